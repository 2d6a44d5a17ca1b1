/*
 * Supplies the category and status names for carts, and the next free file name in a numbered
 * alias range. A list is read when first asked for and then kept: from an ini file in the user
 * folder or, without one, in the System folder. If that file holds no names, a legacy text file is
 * read and its names are written to the ini. A free name is found by formatting successive numbers
 * and looking each up among the titles already in the range's folder.
 */
#include "shell/app/CQVApp.h"

#include "shell/services/CartNames.h"
#include "core/CFileString.h"
#include "core/PathText.h"
#include "platform/CFileFind.h"

#include <fmt/printf.h>

#include <cctype>
#include <set>

namespace
{

// Passed as the default value, so getting it back means that the key is absent; a stored entry
// with this text ends the list too.
constexpr const char* kEndOfList = "----";

// The titles (names without extension) of the files in the folder, letter case ignored.
std::set<std::string> FileTitles(const std::string& folder)
{
    std::set<std::string> titles;
    CFileFind finder;
    bool bMore = finder.FindFile(folder + "*.*");
    while (bMore)
    {
        // The result tells whether another entry follows, so the current one is still handled when
        // it is false.
        bMore = finder.FindNextFile();
        if (finder.IsDirectory() || finder.IsDots())
            continue;
        std::string title = GetFileTitleFromPath(finder.GetFileName());
        for (char& c : title)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        titles.insert(title);
    }
    return titles;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

// A minimum of 1 to 9 digits pads with zeros: "CT", 7, 4 digits and "x" give "CT0007x"; with 0
// digits they give "CT7x".
std::string FormatCartAliasTitle(const std::string& prepend, int nNumber, int nMinDigits, const std::string& append)
{
    const std::string number = nMinDigits >= 1 && nMinDigits <= 9 ? fmt::sprintf("%0*d", nMinDigits, nNumber)
                                                                  : fmt::sprintf("%d", nNumber);
    return prepend + number + append;
}

// Expects a letter, a space and the name: "A News" gives "News", while "1 News" and "A " give an
// empty string, which the caller skips.
std::string LegacyCartName(const std::string& line)
{
    if (line.size() < 3 || !std::isalpha(static_cast<unsigned char>(line[0])) || line[1] != ' ')
        return std::string();
    return line.substr(2);
}

const std::vector<std::string>& CQVAppServices::LoadCategoryNames()
{
    return LoadCartNames(m_categoryNames, "Category", "$CART.CAT");
}

const std::vector<std::string>& CQVAppServices::LoadStatusNames()
{
    return LoadCartNames(m_statusNames, "Status", "$CART.STS");
}

const std::vector<std::string>& CQVAppServices::LoadCartNames(std::vector<std::string>& names, const char* kind,
                                                              const char* legacyFile)
{
    if (!names.empty())
        return names;
    CQVApp& app = App();
    std::string namesFile = fmt::sprintf("%s%s.ini", app.m_stationConfig.szUserFolder, kind);
    if (!app.m_fileAccess.FileExists(namesFile))
        namesFile = fmt::sprintf("%sSystem/%s.ini", app.m_stationConfig.szHomeFolder, kind);
    app.m_iniCache.GetFileIndex(namesFile);
    // Keys count from 1 without a gap: if Category1 and Category3 exist but not Category2, only
    // the first is read.
    for (int i = 1;; ++i)
    {
        std::string name = app.m_iniCache.GetStringFromFile(kind, fmt::sprintf("%s%d", kind, i), kEndOfList,
                                                            namesFile, false);
        if (name == kEndOfList)
            break;
        names.push_back(std::move(name));
    }
    if (names.empty())
    {
        CFileString legacy;
        if (legacy.Open(fmt::sprintf("%s%s", app.m_stationConfig.values.szFolderAG, legacyFile),
                        CFile::modeRead | CFile::shareDenyNone))
        {
            std::string line;
            while (legacy.ReadString(line))
            {
                std::string name = LegacyCartName(line);
                if (name.empty())
                    continue;
                names.push_back(name);
                // The size after the push is the key's number, so skipped lines leave no gap that
                // would end the loop above early.
                app.m_iniCache.PutStringFromFile(kind, fmt::sprintf("%s%d", kind, static_cast<int>(names.size())),
                                                 name, namesFile);
            }
            legacy.Close();
        }
    }
    // Held in memory only; it also makes the list non-empty, so later calls return at once.
    if (names.empty())
        names.push_back("None");
    return names;
}

// Sets name and folder only on success. The name is not reserved: until a file with that title
// exists, another call finds the same one.
bool CQVAppServices::GetCartAliasFileName(int nIndex, const std::string& extension, std::string& name,
                                          std::string& folder)
{
    if (m_cartAliases.empty())
        return false;
    if (nIndex < 0 || nIndex >= static_cast<int>(m_cartAliases.size()))
        nIndex = 0;
    tagASSIGN_CART_ALIAS_STRUCT& range = m_cartAliases[static_cast<size_t>(nIndex)];
    // Each search starts over, so numbers freed by deleted files are found again. With nStart 100
    // and nEnd 103 it tries 101, then 102, then gives up.
    range.nCurrent = range.nStart;
    const std::set<std::string> titles = FileTitles(range.strPath);
    std::string title;
    for (;;)
    {
        const int64_t next = static_cast<int64_t>(range.nCurrent) + 1;
        if (next < range.nStart || next >= range.nEnd)
        {
            App().m_uiHooks.MessageBoxCaptioned(
                "Error, there are no available filenames in this range. Please select a different range.", "ERROR");
            return false;
        }
        range.nCurrent = static_cast<int32_t>(next);
        title = FormatCartAliasTitle(range.strPrepend, range.nCurrent, range.nMinDigits, range.strAppend);
        if (!titles.count(Lower(title)))
            break;
    }
    name = title + extension;
    folder = range.strPath;
    return true;
}
