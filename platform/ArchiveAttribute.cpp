/*
 * Keeps a per-file archive flag by comparing a stored modification time with the current one.
 * Clearing stores the stamp, setting removes it, and both readers report "set" unless the stored
 * stamp equals the present one.
 */
#include "platform/ArchiveAttribute.h"

#include "platform/PathMap.h"

#include <cerrno>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace
{
constexpr const char* kClearedAt = "user.station.archived";

// Seconds and nanoseconds without padding: 12 s and 5 ns give "12.5". That is enough because
// stamps are compared for equality and not read back as numbers.
std::string Stamp(const struct stat& st)
{
    return std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}
} // namespace

bool GetArchiveAttribute(const std::string& path, bool& set)
{
    const std::string resolved = ResolvePath(path);
    struct stat st{};
    if (::stat(resolved.c_str(), &st) != 0)
        return false;
    char value[64];
    const ssize_t length = ::getxattr(resolved.c_str(), kClearedAt, value, sizeof value);
    // A missing, empty or unreadable stamp counts as set.
    set = length <= 0 || std::string(value, static_cast<size_t>(length)) != Stamp(st);
    return true;
}

void GetArchiveAttributeOf(int fd, const struct stat& status, bool& set)
{
    char value[64];
    const ssize_t length = ::fgetxattr(fd, kClearedAt, value, sizeof value);
    set = length <= 0 || std::string(value, static_cast<size_t>(length)) != Stamp(status);
}

bool SetArchiveAttribute(const std::string& path, bool set)
{
    const std::string resolved = ResolvePath(path);
    struct stat st{};
    if (::stat(resolved.c_str(), &st) != 0)
        return false;
    // ENODATA means there was no stamp to remove, so the attribute was set already.
    if (set)
        return ::removexattr(resolved.c_str(), kClearedAt) == 0 || errno == ENODATA;
    const std::string stamp = Stamp(st);
    return ::setxattr(resolved.c_str(), kClearedAt, stamp.data(), stamp.size(), 0) == 0;
}
