/*
 * Builds comparable identities from a stat result, either one the caller already holds or one
 * fetched for a path.
 */
#include "platform/FileIdentity.h"

#include "platform/PathMap.h"

#include <sys/stat.h>

namespace
{
int64_t Nanoseconds(const timespec& time)
{
    // Widened to 64 bits before the multiplication; 2 s and 5 ns give 2000000005.
    return static_cast<int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}
} // namespace

FILE_IDENTITY FILE_IDENTITY::FromStatus(const struct stat& status)
{
    FILE_IDENTITY identity;
    identity.device = static_cast<uint64_t>(status.st_dev);
    identity.inode = static_cast<uint64_t>(status.st_ino);
    identity.size = static_cast<int64_t>(status.st_size);
    identity.modifiedNs = Nanoseconds(status.st_mtim);
    identity.changedNs = Nanoseconds(status.st_ctim);
    return identity;
}

std::optional<FILE_IDENTITY> FILE_IDENTITY::Of(const std::string& path)
{
    struct stat status{};
    // stat follows symbolic links, so a link yields its target's identity.
    if (::stat(ResolvePath(path).c_str(), &status) != 0)
        return std::nullopt;
    return FromStatus(status);
}
