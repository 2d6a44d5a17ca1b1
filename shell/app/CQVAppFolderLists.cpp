/*
 * Supplies the program's folder lists, one for custom folders and one for ingest, each kept as a
 * pair of alias and path vectors in which equal indexes belong together. LoadCustomDirectories
 * refreshes a pair from its list file, or builds it from the folders on disk when there is neither
 * a file nor an earlier list. GetFolderList and GetArchiveFolder go through it without asking the
 * user. GetIngestSubFolders reads the ingest file itself, because the extra folders of a line are
 * not kept in the members.
 */
#include "shell/app/CQVApp.h"

#include "core/FolderListFile.h"
#include "core/CFileString.h"
#include "core/PathText.h"

#include <fmt/printf.h>

namespace
{

constexpr const char* kAskRootText =
    "We could not open your CusDir32.dat file.\nPlease select a folder to use as the root of your folders.";

// The folder that holds the home folder.
std::string HomeParent(const std::string& home)
{
    // The trailing separator goes first, or the cut below would give back the home folder itself.
    // Trimmed to "/srv/qv", the result is "/srv/"; a text without a separator gives an empty one.
    const std::string trimmed = RemoveTrailingBackslash(home);
    const size_t last = trimmed.find_last_of("/\\");
    return last == std::string::npos ? std::string() : trimmed.substr(0, last + 1);
}

} // namespace

std::string CQVAppServices::GetCustomDirFile() const
{
    // A file name set in the member wins over the default under the home folder.
    if (!m_strCustomDirFile.empty())
        return m_strCustomDirFile;
    return fmt::sprintf("%sSystem/CusDir32.dat", static_cast<const CQVApp&>(*this).m_stationConfig.szHomeFolder);
}

std::string CQVAppServices::GetIngestDirFile() const
{
    if (!m_strIngestDirFile.empty())
        return m_strIngestDirFile;
    return fmt::sprintf("%sSystem/Ingest32.dat", static_cast<const CQVApp&>(*this).m_stationConfig.szHomeFolder);
}

// A list file that opens replaces the members, even when it yields no entries. If it does not
// open, an earlier list stays in use, and only an empty one is rebuilt from the leaf folders under
// a root: the parent of the home folder, or the user's choice when bAsk is set.
void CQVAppServices::LoadCustomDirectories(std::vector<std::string>& aliases, std::vector<std::string>& paths,
                                           bool bAsk, bool bIngest)
{
    std::vector<std::string>& memberAliases = bIngest ? m_ingestDirAliases : m_customDirAliases;
    std::vector<std::string>& memberPaths = bIngest ? m_ingestDirPaths : m_customDirPaths;
    CFileString file;
    if (file.Open(bIngest ? GetIngestDirFile() : GetCustomDirFile(), CFile::modeRead | CFile::shareDenyWrite))
    {
        memberAliases.clear();
        memberPaths.clear();
        std::string line;
        while (file.ReadString(line))
        {
            // Lines that do not parse are skipped, and alias and path are added together to keep
            // the indexes matched.
            if (const auto parsed = ParseFolderListLine(line))
            {
                memberAliases.push_back(parsed->strAlias);
                memberPaths.push_back(parsed->strPath);
            }
        }
        file.Close();
    }
    else if (memberAliases.empty())
    {
        std::string root = HomeParent(App().m_stationConfig.szHomeFolder);
        if (bAsk)
        {
            std::string chosen;
            // A cancelled choice returns before the copies at the end, so the caller's vectors
            // stay as they were.
            if (!m_shellHooks.ChooseFolder(kAskRootText, root, chosen))
                return;
            root = chosen;
        }
        for (const FOLDER_ALIAS& leaf : FindLeafFolders(root))
        {
            memberAliases.push_back(leaf.strAlias);
            memberPaths.push_back(leaf.strPath);
        }
    }
    aliases = memberAliases;
    paths = memberPaths;
}

std::vector<FOLDER_ALIAS> CQVAppServices::GetFolderList(bool bIngest)
{
    std::vector<std::string> aliases;
    std::vector<std::string> paths;
    LoadCustomDirectories(aliases, paths, false, bIngest);
    std::vector<FOLDER_ALIAS> folders;
    for (size_t i = 0; i < aliases.size() && i < paths.size(); ++i)
        folders.push_back({aliases[i], paths[i]});
    return folders;
}

std::string CQVAppServices::GetArchiveFolder()
{
    std::vector<std::string> aliases;
    std::vector<std::string> paths;
    LoadCustomDirectories(aliases, paths, false, false);
    if (paths.empty())
        return std::string();
    // The search can start at 1 because entry 0 is the fallback below: an "Archive" there is
    // returned either way.
    for (size_t i = 1; i < aliases.size(); ++i)
        if (CompareNoCase(aliases[i], "Archive") == 0)
            return paths[i];
    return paths[0];
}

void CQVAppServices::GetIngestSubFolders(const std::string& path, std::vector<std::string>& list)
{
    list.clear();
    CFileString file;
    if (!file.Open(GetIngestDirFile(), CFile::modeRead | CFile::shareDenyWrite))
        return;
    // The path gets its trailing separator before it is compared, ignoring case, with the parsed
    // paths. The first matching line ends the search; no match or no file leaves the list empty.
    const std::string wanted = AppendBackslash(path);
    std::string line;
    while (file.ReadString(line))
    {
        const auto parsed = ParseFolderListLine(line);
        if (parsed && CompareNoCase(parsed->strPath, wanted) == 0)
        {
            list.insert(list.end(), parsed->extraFolders.begin(), parsed->extraFolders.end());
            break;
        }
    }
}
