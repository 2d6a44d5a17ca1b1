/*
 * Probes through a short-lived read-only descriptor, so the answer describes only the moment of
 * the call.
 */
#include "platform/FileLease.h"

#include "platform/PathMap.h"

#include <fcntl.h>
#include <unistd.h>

bool HasNoWriters(const std::string& path)
{
    // O_NONBLOCK makes open fail where another process's lease would make it wait.
    const int fd = ::open(ResolvePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool bLeased = ::fcntl(fd, F_SETLEASE, F_RDLCK) == 0;
    if (bLeased)
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
    ::close(fd);
    return bLeased;
}
