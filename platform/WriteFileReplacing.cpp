#include "platform/WriteFileReplacing.h"

#include "platform/PathMap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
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

bool WriteFileReplacing(const std::string& path, const std::string& bytes, unsigned mode, std::string* pError)
{
    const std::string target = ResolvePath(path);
    std::vector<char> tmpPath(target.begin(), target.end());
    const std::string suffix = ".XXXXXX";
    tmpPath.insert(tmpPath.end(), suffix.begin(), suffix.end());
    tmpPath.push_back('\0');
    const int fd = ::mkstemp(tmpPath.data());
    int error = fd < 0 ? errno : 0;
    for (size_t written = 0; !error && written < bytes.size();)
    {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0)
            error = n < 0 ? errno : EIO;
        else
            written += static_cast<size_t>(n);
    }
    if (fd >= 0)
    {
        // Permissions are kept where the file system has them; a share without them still works.
        ::fchmod(fd, static_cast<mode_t>(mode));
        if (!error && ::fsync(fd) != 0)
            error = errno;
        if (::close(fd) != 0 && !error)
            error = errno;
    }
    if (!error && std::rename(tmpPath.data(), target.c_str()) != 0)
        error = errno;
    if (error)
    {
        if (pError)
            *pError = std::strerror(error);
        if (fd >= 0)
            std::remove(tmpPath.data());
        return false;
    }
    return true;
}

bool WriteFileReplacingKeepingMode(const std::string& path, const std::string& bytes)
{
    struct stat existing{};
    const unsigned mode = ::stat(ResolvePath(path).c_str(), &existing) == 0 ? existing.st_mode & 07777
                                                                            : 0666 & ~CurrentUmask();
    return WriteFileReplacing(path, bytes, mode, nullptr);
}
