#include "platform/WriteFileReplacing.h"

#include "platform/PathMap.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <vector>

namespace
{
// The process's file creation mask, read without changing it (umask(2) can only set it, which
// would race with other threads creating files).
mode_t CurrentUmask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("Umask:"))
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    return 022;
}
} // namespace

bool WriteFileReplacing(const std::string& path, const std::string& bytes)
{
    // Shared files are read by other programs: the usual permissions, not mkstemp's private ones.
    return WriteFileReplacing(path, bytes, 0644, nullptr);
}

namespace
{
// Reasons, beside the folder's refusals, to rewrite a held file in place rather than rename.
constexpr int kNotRenamable = -1;
constexpr int kIdentityNotKept = -2;

// Writes the bytes to a new temporary file beside target; prepare gives it its permissions and
// may refuse (an errno), and then nothing is left behind. 0 or the errno of the failure.
int WriteTemporary(const std::string& target, const std::string& bytes, std::string& tmpPath,
                   const std::function<int(int fd)>& prepare)
{
    std::vector<char> name(target.begin(), target.end());
    const std::string suffix = ".XXXXXX";
    name.insert(name.end(), suffix.begin(), suffix.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return errno;
    tmpPath = name.data();
    int error = 0;
    for (size_t written = 0; !error && written < bytes.size();)
    {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0)
            error = n < 0 ? errno : EIO;
        else
            written += static_cast<size_t>(n);
    }
    if (!error)
        error = prepare(fd);
    if (!error && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && !error)
        error = errno;
    if (error)
        std::remove(tmpPath.c_str());
    return error;
}

int RenameOver(const std::string& tmpPath, const std::string& target)
{
    if (std::rename(tmpPath.c_str(), target.c_str()) == 0)
        return 0;
    const int error = errno;
    std::remove(tmpPath.c_str());
    return error;
}

bool Failed(int error, std::string* pError)
{
    if (error && pError)
        *pError = std::strerror(error);
    return error != 0;
}

// The rename route is closed, but the held file itself may still be written. A temporary file
// that could not be written for lack of space or size is no such case: in place it would fail
// the same way, half-way through the list.
bool RewriteInPlaceInstead(int error)
{
    return error == kNotRenamable || error == kIdentityNotKept || error == EACCES || error == EPERM ||
           error == EROFS;
}

// Gives the temporary file the held file's owner, group, permission bits and access list;
// kIdentityNotKept when any of them cannot be kept.
int TakeIdentity(int fd, const struct stat& held, int heldFd)
{
    if (::fchown(fd, held.st_uid, held.st_gid) != 0)
        ::fchown(fd, static_cast<uid_t>(-1), held.st_gid); // a member of the group may keep it
    struct stat made{};
    if (::fstat(fd, &made) != 0 || made.st_uid != held.st_uid || made.st_gid != held.st_gid ||
        ::fchmod(fd, held.st_mode & 07777) != 0)
        return kIdentityNotKept;
    constexpr const char* kAccessList = "system.posix_acl_access";
    std::vector<char> acl(4096);
    const ssize_t n = ::fgetxattr(heldFd, kAccessList, acl.data(), acl.size());
    if (n < 0)
        return errno == ENODATA || errno == ENOTSUP ? 0 : kIdentityNotKept;
    return ::fsetxattr(fd, kAccessList, acl.data(), static_cast<size_t>(n), 0) == 0 ? 0 : kIdentityNotKept;
}

// The file's content replaced through its descriptor: written from the start, then cut.
int RewriteInPlace(int fd, const std::string& bytes)
{
    for (size_t written = 0; written < bytes.size();)
    {
        const ssize_t n = ::pwrite(fd, bytes.data() + written, bytes.size() - written, static_cast<off_t>(written));
        if (n <= 0)
            return n < 0 ? errno : EIO;
        written += static_cast<size_t>(n);
    }
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 || ::fsync(fd) != 0)
        return errno;
    return 0;
}
} // namespace

bool WriteFileReplacing(const std::string& path, const std::string& bytes, unsigned mode, std::string* pError)
{
    const std::string target = ResolvePath(path);
    std::string tmpPath;
    // Permissions are kept where the file system has them; a share without them still works.
    int error = WriteTemporary(target, bytes, tmpPath, [mode](int fd) {
        ::fchmod(fd, static_cast<mode_t>(mode));
        return 0;
    });
    if (!error)
        error = RenameOver(tmpPath, target);
    return !Failed(error, pError);
}

bool DescriptorNamesPath(int fd, const std::string& path)
{
    struct stat opened{};
    struct stat named{};
    return ::fstat(fd, &opened) == 0 && ::stat(ResolvePath(path).c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

bool ReplaceHeldFile(int fd, const std::string& path, const std::string& bytes, std::string* pError)
{
    const std::string target = ResolvePath(path);
    struct stat held{};
    struct stat named{};
    if (::fstat(fd, &held) != 0)
        return !Failed(errno, pError);
    const bool bRenamable = ::lstat(target.c_str(), &named) == 0 && S_ISREG(named.st_mode) &&
                            named.st_dev == held.st_dev && named.st_ino == held.st_ino;
    std::string tmpPath;
    int error = bRenamable ? WriteTemporary(target, bytes, tmpPath, [&](int tmp) { return TakeIdentity(tmp, held, fd); })
                           : kNotRenamable;
    if (error == 0)
    {
        if (RenameOver(tmpPath, target) == 0)
            return true;
        error = kNotRenamable;
    }
    if (!RewriteInPlaceInstead(error))
        return !Failed(error, pError);
    return !Failed(RewriteInPlace(fd, bytes), pError);
}

bool WriteFileReplacingKeepingMode(const std::string& path, const std::string& bytes)
{
    struct stat existing{};
    const unsigned mode = ::stat(ResolvePath(path).c_str(), &existing) == 0 ? existing.st_mode & 07777
                                                                            : 0666 & ~CurrentUmask();
    return WriteFileReplacing(path, bytes, mode, nullptr);
}
