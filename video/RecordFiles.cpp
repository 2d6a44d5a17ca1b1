/*
 * Answers questions about recording files and removes or renames them with direct POSIX calls,
 * putting each path through ResolvePath first. The functions share no state: each call looks at
 * the disk afresh, so an answer can be out of date once it is returned.
 */
#include "video/RecordFiles.h"

#include "platform/PathMap.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr int kOpenTries = 10;

} // namespace

bool RecordFileExists(const std::string& path)
{
    struct stat info{};
    return !path.empty() && ::stat(ResolvePath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

uint64_t RecordFileSize(const std::string& path)
{
    struct stat info{};
    if (path.empty() || ::stat(ResolvePath(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return 0;
    return static_cast<uint64_t>(info.st_size);
}

int RemoveRecordFile(const std::string& path)
{
    // An empty path counts as nothing to delete and returns 0, just as a missing file does.
    if (path.empty() || ::unlink(ResolvePath(path).c_str()) == 0 || errno == ENOENT)
        return 0;
    return errno;
}

int RenameRecordFile(const std::string& from, const std::string& to)
{
    if (from.empty() || to.empty())
        return EINVAL;
    if (::rename(ResolvePath(from).c_str(), ResolvePath(to).c_str()) == 0)
        return 0;
    return errno;
}

bool ReadFrameCounter(const std::string& path, int32_t& count)
{
    const std::string resolved = ResolvePath(path);
    for (int nTry = 0; nTry < kOpenTries; ++nTry)
    {
        // Non-blocking: a FIFO in the file's place must not hold the caller.
        const int fd = ::open(resolved.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
        {
            // Only a missing file ends the tries at once; any other open error uses up one of the
            // ten.
            if (errno == ENOENT)
                return false;
            continue;
        }
        unsigned char bytes[4] = {};
        const ssize_t got = ::read(fd, bytes, sizeof bytes);
        ::close(fd);
        if (got != static_cast<ssize_t>(sizeof bytes))
            return false;
        // Bytes 01 02 00 00 give 1 + 2 x 256 = 513. Each byte is widened to unsigned before the
        // shift, so a top byte of 128 or more does not shift into a sign bit.
        count = static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                                     static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
        return true;
    }
    return false;
}

bool IsFileFreeForExclusiveUse(const std::string& path)
{
    const int fd = ::open(ResolvePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    // LOCK_NB makes a lock held elsewhere fail at once instead of blocking the caller.
    const bool bFree = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (bFree)
        ::flock(fd, LOCK_UN);
    ::close(fd);
    return bFree;
}
