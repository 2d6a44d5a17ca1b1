/*
 * Tests, removes, renames, copies, creates and lists files and folders, choosing for each path
 * between the remote methods and local system calls on the path that ResolvePath gives. A listing
 * is state of the object: FindFirst ends the previous one and starts anew, FindNext steps to the
 * next file, GetFoundLength and GetFoundTime describe the entry reached, and FindClose ends it. A
 * refused logon is remembered in m_bLogonRefused, which stops follow-up attempts in Remove and
 * CreateDirectoryPath.
 */
#include "core/files/CFTPFile.h"

#include "platform/ArchiveAttribute.h"
#include "platform/CFileFind.h"
#include "platform/LocalFileCopy.h"
#include "platform/PathMap.h"

#include <cerrno>
#include <filesystem>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
bool HasWildcard(const std::string& path)
{
    return path.find_first_of("*?") != std::string::npos;
}

// rename(2) replaces an existing target; the station's rename fails instead. A target that is
// the source itself under another letter case is a rename of the case.
int RenameLocal(const std::string& oldPath, const std::string& newPath)
{
    const std::string from = ResolvePath(oldPath);
    const std::string existing = ResolvePath(newPath);
    struct stat fromStat{}, existingStat{};
    if (::lstat(from.c_str(), &fromStat) != 0)
        return -1;
    // The same inode on the same device means that both names lead to one file, which lets a
    // change of letter case through; any other existing target refuses the rename.
    if (::lstat(existing.c_str(), &existingStat) == 0 &&
        (fromStat.st_ino != existingStat.st_ino || fromStat.st_dev != existingStat.st_dev))
        return -1;
    // The new name keeps the case given; only its folder is taken from the resolution.
    const std::string given = MapPath(newPath);
    const size_t nameAt = given.rfind('/') == std::string::npos ? 0 : given.rfind('/') + 1;
    const size_t folderEnd = existing.rfind('/') == std::string::npos ? 0 : existing.rfind('/') + 1;
    // If the folder of "/data/news/New.txt" resolves to "/data/News/", the target is
    // "/data/News/New.txt".
    const std::string target = existing.substr(0, folderEnd) + given.substr(nameAt);
    if (target == from)
        return 0;
    // The kernel checks and renames in one step here, so a target created since the test above is
    // not overwritten.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    // Only these two errors mean that the flag is not supported; others, such as EEXIST, are real
    // failures and must not reach the plain rename.
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // File systems without the no-replace flag: the test above has to do.
    return ::rename(from.c_str(), target.c_str()) == 0 ? 0 : -1;
}
} // namespace

CFTPFile::Presence CFTPFile::ProbeExists(const std::string& normalizedPath)
{
    if (IsRemotePath(normalizedPath))
        return ProbeRemote(normalizedPath);
    std::string path = normalizedPath;
    // A trailing slash would make stat fail with ENOTDIR on a plain file, so "/a/b/" is tested as
    // "/a/b". A lone "/" stays.
    if (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (HasWildcard(path))
    {
        CFileFind finder;
        return finder.FindFile(path) ? Presence::present : Presence::absent;
    }
    struct stat st{};
    if (::stat(ResolvePath(path).c_str(), &st) == 0)
        return Presence::present;
    // Only these errors prove that nothing is there. Others, such as a denied permission, leave
    // the answer open, and Remove must not take them for a successful removal.
    return errno == ENOENT || errno == ENOTDIR ? Presence::absent : Presence::unknown;
}

bool CFTPFile::FileExists(std::string path)
{
    return ProbeExists(NormalizeSlashes(path)) == Presence::present;
}

// Gives 0 also for a file that was never there, because a failed removal is followed by a probe of
// the path.
int CFTPFile::Remove(std::string path)
{
    int result = -1;
    SetCredentialsFromPath(path);
    path = NormalizeSlashes(path);
    if (IsRemotePath(path))
    {
        result = RemoveRemote(path);
        if (m_bLogonRefused)
            return result; // no second logon to look
    }
    else
        result = ::unlink(ResolvePath(path).c_str()) == 0 ? 0 : -1;
    // What is gone counts as removed, but only when the test really saw it gone.
    if (result != 0 && ProbeExists(path) == Presence::absent)
        result = 0;
    return result;
}

int CFTPFile::Rename(std::string oldPath, std::string newPath)
{
    oldPath = NormalizeSlashes(oldPath);
    newPath = NormalizeSlashes(newPath);
    if (oldPath.find('|') != std::string::npos)
        SetCredentialsFromPath(oldPath);
    std::string unusedId, unusedPassword;
    // Parsing serves only to strip the credentials from the new path; the values themselves are
    // dropped, and those of this object stay in force.
    ParseCredentialPath(newPath, unusedId, unusedPassword);
    if (IsRemotePath(oldPath))
        return RenameRemote(oldPath, newPath);
    return RenameLocal(oldPath, newPath);
}

bool CFTPFile::CopyFile(std::string source, std::string destination, CFTPFile& destinationSide, bool /*bText*/,
                        bool bFailIfExists)
{
    source = NormalizeSlashes(source);
    destination = NormalizeSlashes(destination);
    if (!IsRemotePath(source) && !IsRemotePath(destination))
        return CopyLocalFile(source, destination, bFailIfExists);
    return CopyWithRemoteSide(source, destination, destinationSide);
}

// An existing folder gives -1 as well, since mkdir fails on it, so the result alone does not tell
// whether the folder is there.
int CFTPFile::CreateDirectory(const std::string& path)
{
    if (IsRemotePath(path))
        return CreateRemoteDirectory(path);
    return ::mkdir(ResolvePath(path).c_str(), 0777) == 0 ? 0 : -1;
}

// The result is 0 in every case, so a caller that depends on the folder has to test for it
// separately.
int CFTPFile::CreateDirectoryPath(std::string path)
{
    path = NormalizeSlashes(path);
    if (path.find('|') != std::string::npos)
        SetCredentialsFromPath(path);
    if (path.empty())
        return 0;
    if (!IsRemotePath(path))
    {
        // A drive letter or share maps to a folder that may not exist yet either.
        std::error_code ignored;
        std::filesystem::create_directories(ResolvePath(path), ignored);
        return 0;
    }
    if (path.back() != '/')
        path += '/';
    // Each folder of the chain in turn; those that exist already just fail. A refused logon
    // ends the chain.
    const size_t start = path.find("://") + 3;
    for (size_t separator = path.find('/', start); separator != std::string::npos;
         separator = path.find('/', separator + 1))
        if (CreateDirectory(path.substr(0, separator)) != 0 && m_bLogonRefused)
            break;
    return 0;
}

std::string CFTPFile::FindFirst(std::string path)
{
    m_bLogonRefused = false;
    if (path.find('|') != std::string::npos && !SetCredentialsFromPath(path))
        return {};
    path = NormalizeSlashes(path);
    m_bRemoteListing = IsRemotePath(path);
    FindClose();
    m_bMoreEntries = false;
    if (m_bRemoteListing)
        return FindFirstRemote(path);
    m_pFinder = std::make_unique<CFileFind>();
    m_bMoreEntries = m_pFinder->FindFile(path);
    return FindNext();
}

// Local folders are skipped, and an empty name marks the end of the listing.
std::string CFTPFile::FindNext()
{
    std::string name;
    while (m_bMoreEntries)
    {
        if (m_bRemoteListing)
        {
            if (NextRemoteEntry(name))
                break;
            continue;
        }
        if (!m_pFinder)
        {
            m_bMoreEntries = false;
            break;
        }
        // The result tells whether more entries follow, not whether this one is valid. With a
        // single match the flag is already false while its name is still to be returned.
        m_bMoreEntries = m_pFinder->FindNextFile();
        if (!m_pFinder->IsDirectory())
        {
            name = m_pFinder->GetFileName();
            break;
        }
    }
    SetFilePath(name);
    return name;
}

void CFTPFile::FindClose()
{
    if (!m_pFinder)
        return;
    m_pFinder.reset();
    // The connection of a remote file still open stays for its Close, which sends it back.
    if (!m_bRemoteFile)
        ReleaseConnection();
}

uint64_t CFTPFile::GetFoundLength() const
{
    if (m_bRemoteListing)
        return RemoteFoundLength();
    return m_pFinder ? m_pFinder->GetLength() : 0;
}

CTime CFTPFile::GetFoundTime() const
{
    if (m_bRemoteListing)
        return RemoteFoundTime();
    return m_pFinder ? m_pFinder->GetLastWriteTime() : CTime();
}

// A missing file and an empty one both give 0. The lookup uses the object's own listing, so one in
// progress is lost.
uint64_t CFTPFile::GetFileSize(const std::string& path)
{
    const uint64_t size = FindFirst(path).empty() ? 0 : GetFoundLength();
    FindClose();
    return size;
}

// Remote paths always count as having the attribute set, while SetFileStatus always fails for
// them.
bool CFTPFile::IsArchiveSet(const std::string& path)
{
    if (IsRemotePath(path))
        return true;
    bool bSet = false;
    return GetArchiveAttribute(path, bSet) && bSet;
}

bool CFTPFile::SetFileStatus(const std::string& path, bool bArchive)
{
    if (IsRemotePath(path) || !SetArchiveAttribute(path, bArchive))
        return false;
    // Starting from the opposite value keeps a read that stores nothing from passing as
    // confirmation. The attribute is read back because success of the setting call alone is not
    // relied on.
    bool bSet = !bArchive;
    return GetArchiveAttribute(path, bSet) && bSet == bArchive;
}
