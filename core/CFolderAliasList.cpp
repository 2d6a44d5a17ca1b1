/*
 * Loads the named folders from a source function, hides those named in an ignore file, and
 * translates paths into alias form. m_aliases and m_paths run in parallel, so one index names a
 * folder in both and every change must touch both. Lookups compare paths in FolderForm, without
 * regard to letter case or the kind of separator. FindFolderIndex does the matching, and
 * PathToAliasForm and IsListedFolder build on it.
 */
#include "core/CFolderAliasList.h"

#include "core/CFileString.h"
#include "core/PathText.h"

#include <algorithm>

namespace
{
// '\' as '/', and a trailing separator, so that folder prefixes compare whole names.
std::string FolderForm(std::string path)
{
    // The trailing separator keeps "D:\Music" from matching "D:\Musical\a.wav".
    std::replace(path.begin(), path.end(), '\\', '/');
    return AppendBackslash(path);
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

std::string Trim(const std::string& text)
{
    const char* const kSpace = " \t\r\n\f\v";
    const size_t first = text.find_first_not_of(kSpace);
    // A blank text gives an empty string; past this check find_last_not_of is sure to find a
    // character.
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}
} // namespace

CFolderAliasList::CFolderAliasList(int nIgnoreKind, bool bIngest, FolderListSource source, std::string homeFolder)
    : m_nIgnoreKind(nIgnoreKind), m_bIngest(bIngest), m_source(std::move(source)),
      m_strHomeFolder(std::move(homeFolder))
{
    // Must come last, as Load uses the source, the ignore kind and the home folder set above.
    Load();
}

void CFolderAliasList::Load()
{
    m_ignoreEntries.clear();
    m_aliases.clear();
    m_paths.clear();
    // Read first, because the filter below asks IsIgnored, which looks in these entries.
    ReadIgnoreFile();

    if (m_source)
    {
        for (const FOLDER_ALIAS& folder : m_source(m_bIngest))
        {
            m_aliases.push_back(folder.strAlias);
            m_paths.push_back(folder.strPath);
        }
    }
    // Runs backwards so that an erase shifts only entries that were already checked.
    for (size_t i = m_aliases.size(); i-- > 0;)
    {
        if (IsIgnored(m_aliases[i]))
        {
            m_aliases.erase(m_aliases.begin() + static_cast<std::ptrdiff_t>(i));
            m_paths.erase(m_paths.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // Added after the filter, so an ignore entry "C" cannot remove the fallback.
    if (m_aliases.empty())
    {
        m_aliases.push_back("C");
        m_paths.push_back("C:\\");
    }
    m_nCount = static_cast<int>(m_paths.size());
}

void CFolderAliasList::ReadIgnoreFile()
{
    const char* name = nullptr;
    if (m_nIgnoreKind == kIgnoreAudio)
        name = "System/$AUDIGNR.DAT";
    else if (m_nIgnoreKind == kIgnoreText)
        name = "System/$TXTIGNR.DAT";
    // With kIgnoreNone no file is read and no alias is hidden.
    if (!name)
        return;
    CFileString file;
    // An ignore file that cannot be opened is no error; the list is then unfiltered.
    if (!file.Open(AppendBackslash(m_strHomeFolder) + name, CFile::modeRead | CFile::shareDenyWrite))
        return;
    std::string line;
    while (file.ReadString(line))
        m_ignoreEntries.push_back(Trim(line));
    file.Close();
}

bool CFolderAliasList::IsIgnored(const std::string& alias) const
{
    return std::any_of(m_ignoreEntries.begin(), m_ignoreEntries.end(),
                       [&](const std::string& entry) { return CompareNoCase(entry, alias) == 0; });
}

int CFolderAliasList::FindFolderIndex(const std::string& path) const
{
    if (path.empty())
        return -1;
    const std::string wanted = FolderForm(path);
    for (size_t i = 0; i < m_paths.size(); ++i)
    {
        // The first match wins, not the longest: with "D:\Music" listed before "D:\Music\Rock", a
        // path under Rock gets the index of "D:\Music".
        if (StartsWithNoCase(wanted, FolderForm(m_paths[i])))
            return static_cast<int>(i);
    }
    return -1;
}

std::string CFolderAliasList::PathToAliasForm(const std::string& path) const
{
    const int index = FindFolderIndex(path);
    if (index < 0)
        return std::string();
    std::string normalized = path;
    std::replace(normalized.begin(), normalized.end(), '\\', '/');
    // The length counts the trailing separator: "D:\Music" gives 9, so "D:\Music\Rock\a.wav"
    // leaves "Rock/a.wav". The folder itself, 8 characters long, leaves nothing and comes back as
    // the bare alias.
    const size_t folderLength = FolderForm(m_paths[static_cast<size_t>(index)]).size();
    const std::string rest = normalized.size() > folderLength ? normalized.substr(folderLength) : std::string();
    const std::string& alias = m_aliases[static_cast<size_t>(index)];
    return rest.empty() ? alias : RemoveTrailingBackslash(AppendBackslash(alias) + rest);
}

bool CFolderAliasList::IsListedFolder(const std::string& path) const
{
    const int index = FindFolderIndex(path);
    // The index is tested first, since -1 must not reach m_paths.
    return index >= 0 && CompareNoCase(FolderForm(path), FolderForm(m_paths[static_cast<size_t>(index)])) == 0;
}
