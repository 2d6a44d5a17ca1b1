/*
 * Writes the bytes to a temporary file beside the target, flushes it to disk and renames it over
 * the target, so readers find either the old content or the new.
 */
#include "app/WriteFileReplacing.h"

#include "platform/PathMap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

bool WriteFileReplacing(const std::string& path, const std::string& bytes)
{
    const std::string target = ResolvePath(path);
    // mkstemp fills in the name in place, so it needs a writable, zero-terminated buffer. Staying
    // in the target's folder keeps the rename within one file system.
    std::vector<char> tmpPath(target.begin(), target.end());
    const std::string suffix = ".XXXXXX";
    tmpPath.insert(tmpPath.end(), suffix.begin(), suffix.end());
    tmpPath.push_back('\0');
    const int fd = ::mkstemp(tmpPath.data());
    if (fd < 0)
        return false;
    size_t written = 0;
    while (written < bytes.size())
    {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    // Shared files are read by other programs: the usual permissions, not mkstemp's private ones.
    ::fchmod(fd, 0644);
    const bool bOk = written == bytes.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!bOk || std::rename(tmpPath.data(), target.c_str()) != 0)
    {
        std::remove(tmpPath.data());
        return false;
    }
    return true;
}
