#include "core/settings/IniFileAccess.h"

#include "core/files/CFTPFile.h"
#include "platform/FileShare.h"
#include "platform/PathMap.h"
#include "platform/WriteFileReplacing.h"

#include <fmt/printf.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool IniFileExists(const std::string& path)
{
    return CFTPFile().FileExists(path);
}

bool ReadAllLines(const std::string& path, std::vector<std::string>& lines)
{
    CFTPFile in;
    if (!in.Open(path, CFile::modeRead | CFile::shareDenyNone))
        return false;
    std::string line;
    while (in.ReadString(line))
        lines.push_back(line);
    in.Close();
    return true;
}

namespace
{
bool IsRemote(const std::string& path)
{
    return CFTPFile::IsRemotePath(CFTPFile::NormalizeSlashes(path));
}

std::string WithCrLf(const std::string& text)
{
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 8);
    for (const char c : text)
    {
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }
    return bytes;
}

// Creates the file exclusively and writes the bytes; true only when every byte arrived.
bool WriteWholeFile(const std::string& path, const std::string& bytes)
{
    CFTPFile out;
    if (!out.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive))
        return false;
    // The file class swallows write errors; the length on disk tells whether all arrived.
    out.Write(bytes.data(), static_cast<unsigned>(bytes.size()));
    bool complete = false;
    try
    {
        complete = out.GetLength() == bytes.size();
        if (complete)
            out.CFile::Flush(); // to the disk, not just the read-ahead
    }
    catch (const CFileException&)
    {
        complete = false;
    }
    return out.CloseWithResult() && complete;
}

// A server has no atomic replace and no locks: the copy is sent under "<path>.qvz" first, so the
// file is replaced only once all of it has arrived.
bool ReplaceRemoteFile(const std::string& path, const std::string& bytes)
{
    const std::string tempPath = fmt::sprintf("%s.qvz", path);
    CFTPFile files;
    bool replaced = WriteWholeFile(tempPath, bytes);
    // A server may refuse to rename onto an existing name.
    if (replaced && files.Rename(tempPath, path) != 0)
        replaced = files.Remove(path) == 0 && files.Rename(tempPath, path) == 0;
    if (!replaced)
        files.Remove(tempPath);
    return replaced;
}

// Whoever may write the settings file may take its lock: a new lock file gets the file's
// permissions, not only those the creating process's umask leaves.
int OpenLockFile(const std::string& lockPath, const std::string& settingsPath)
{
    // Without a settings file yet, the umask decides, as it does for the settings file itself.
    struct stat settings{};
    const bool haveSettings = ::stat(settingsPath.c_str(), &settings) == 0;
    const mode_t mode = haveSettings ? (settings.st_mode & 0666) : 0666;
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 && haveSettings)
        ::fchmod(fd, mode);
    else if (errno == EEXIST)
        fd = ::open(lockPath.c_str(), O_RDWR | O_CLOEXEC);
    return fd;
}
} // namespace

CIniWriteLock::CIniWriteLock(const std::string& path, std::chrono::milliseconds wait)
{
    if (IsRemote(path))
    {
        m_held = true;
        return;
    }
    const std::string settingsPath = ResolvePath(path);
    m_fd = OpenLockFile(ResolvePath(path + ".lck"), settingsPath);
    m_held = m_fd >= 0 && LockFileRegionWaiting(m_fd, 0, 1, wait) == 0;
}

CIniWriteLock::~CIniWriteLock()
{
    // Closing the lock file's only descriptor ends the lock.
    if (m_fd >= 0)
        ::close(m_fd);
}

bool ReplaceIniFile(const std::string& path, const std::string& text)
{
    const std::string bytes = WithCrLf(text);
    if (IsRemote(path))
        return ReplaceRemoteFile(path, bytes);
    return WriteFileReplacingKeepingMode(path, bytes);
}

bool CopyIniFile(const std::string& from, const std::string& to)
{
    CFTPFile destinationSide;
    return CFTPFile().CopyFile(from, to, destinationSide, true, true);
}
