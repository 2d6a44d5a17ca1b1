#include "shell/app/CQVApp.h"

#include "shell/app/IFileLogView.h"
#include "shell/startup/StartupKeys.h"
#include "shell/services/StoryHeaderRewrite.h"
#include "core/PathText.h"
#include "core/CTextFileHeader.h"
#include "platform/CFileFind.h"
#include "platform/PathMap.h"

#include <fmt/printf.h>

#include <cctype>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>

namespace
{

constexpr const char* kAliasSection = "Assign Cart Aliases";

// The section explains itself to whoever edits the system file by hand.
constexpr const char* kAliasComments[] = {
    "Name = the name of the alias.",
    "Path is the path to put the file. It must be fully qualified.",
    "Prepeded String = the text that goes before the number when making the filename.",
    "Starting Number = the first number iun the range.",
    "Ending number = the last number in the range. This MUST be greater than the starting number.",
    "Min Digits = the minimum number of digits that the number must occupy. It will be padded with leading "
    "zeros if needed.",
    "Last Number = the last number that was found.",
    "Appended String = the  text that goes after the number when making the filename.",
    "The first entry that has nothing in the name field will mark the end of the array.",
};

// A time set on a file lands this many seconds after the one given.
constexpr int64_t kModifiedTimeOffset = 10;

// Entry n of the section; every key missing is written with its default.
tagASSIGN_CART_ALIAS_STRUCT ReadCartAlias(CIniCache& store, int n)
{
    const auto key = [n](const char* name) { return fmt::sprintf("%d%s", n, name); };
    tagASSIGN_CART_ALIAS_STRUCT alias;
    alias.strName = TrimText(store.GetSystemString(kAliasSection, key("Name"), "", true));
    alias.strPath = store.GetSystemString(kAliasSection, key("Path"), "", true);
    alias.strPrepend = store.GetSystemString(kAliasSection, key("Prepended String"), "", true);
    alias.nStart = store.GetSystemInt(kAliasSection, key("Starting Number"), 0, true);
    alias.nEnd = store.GetSystemInt(kAliasSection, key("Ending Number"), 9999, true);
    alias.nMinDigits = store.GetSystemInt(kAliasSection, key("Min Digits"), 4, true);
    alias.nCurrent = store.GetSystemInt(kAliasSection, key("Last Number"), alias.nStart, true);
    alias.strAppend = store.GetSystemString(kAliasSection, key("Appended String"), "", true);
    return alias;
}

// Holds the numbers to a usable range: digits 1 to 9, a start from 0, an end after the start
// and a last number within start to end - 1.
void ClampCartAlias(tagASSIGN_CART_ALIAS_STRUCT& alias)
{
    if (alias.nMinDigits < 1 || alias.nMinDigits > 9)
        alias.nMinDigits = 4;
    if (alias.nStart < 0)
        alias.nStart = 0;
    if (alias.nEnd <= alias.nStart)
        alias.nEnd = alias.nStart == INT32_MAX ? INT32_MAX : alias.nStart + 1;
    if (alias.nCurrent < alias.nStart || alias.nCurrent >= alias.nEnd)
        alias.nCurrent = alias.nStart;
}

// The folder part with '/' as separator and without letter case, for comparing folders.
std::string FolderKey(const std::string& folder)
{
    std::string key = AppendBackslash(folder);
    for (char& c : key)
        c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

} // namespace

void CQVAppShellData::LoadCartAliases(bool bForce)
{
    CQVApp& app = App();
    std::vector<tagASSIGN_CART_ALIAS_STRUCT>& aliases = app.m_cartAliases;
    if (!bForce && !aliases.empty())
        return;
    aliases.clear();

    // Read fresh from the disk, where the alias editor of any workstation may have changed it;
    // what this program still holds unwritten goes out first. When it cannot, the file stays
    // as this program holds it, for the next write-back.
    CIniCache& store = app.m_iniCache;
    store.FlushAndUnload(store.m_strSystemFile, false);

    for (size_t i = 0; i < std::size(kAliasComments); ++i)
        store.GetSystemString(kAliasSection, fmt::sprintf("Comment%d", static_cast<int>(i + 1)), kAliasComments[i],
                              true);
    for (int n = 1;; ++n)
    {
        tagASSIGN_CART_ALIAS_STRUCT alias = ReadCartAlias(store, n);
        if (alias.strName.empty())
            break;
        alias.strPath = AppendBackslash(alias.strPath);
        ClampCartAlias(alias);
        aliases.push_back(std::move(alias));
    }
}

bool CQVAppShellData::SetCartOwner(const std::string& path, const std::string& owner)
{
    CQVApp& app = App();
    if (!IsStoryTextPath(path))
        return false;
    timespec modified{};
    const auto setOwner = [&owner](CTextFileHeader& header) { header.Owner = owner; };
    if (!RewriteStoryHeader(path, CFile::shareDenyWrite, setOwner, "File error trying to Set Owner.",
                            app.m_uiHooks.MessageBox, &modified))
        return false;
    SetFileModifiedTime(path, CTime(modified.tv_sec));
    return true;
}

void CQVAppShellData::SetFileModifiedTime(const std::string& path, const CTime& time)
{
    if (!path.empty() && time.GetTime() != 0)
    {
        // The access time stays; a file that cannot be touched keeps its time.
        const timespec times[2] = {{0, UTIME_OMIT}, {time.GetTime() + kModifiedTimeOffset, 0}};
        ::utimensat(AT_FDCWD, ResolvePath(path).c_str(), times, 0);
    }
    RefreshFileLogEntry(path);
}

void CQVAppShellData::RefreshFileLogEntry(const std::string& path)
{
    const size_t separator = path.find_last_of("/\\");
    if (separator == std::string::npos)
        return;
    const std::string folder = FolderKey(path.substr(0, separator + 1));
    for (IFileLogView* pView : m_fileLogViews)
        if (pView && FolderKey(pView->GetCurrentFolder()) == folder)
            pView->RefreshFileRow(path);
}

bool CQVAppShellData::ListFolderFiles(const std::string& folder, std::set<std::string>& files)
{
    files.clear();
    CFileFind finder;
    bool bMore = finder.FindFile(AppendBackslash(folder) + "*.*");
    const bool bSearched = bMore;
    while (bMore)
    {
        bMore = finder.FindNextFile();
        if (!finder.IsDirectory() && !finder.IsDots())
            files.insert(finder.GetFileName());
    }
    return bSearched;
}
