#include "core/DescriptorIo.h"

#include <cerrno>
#include <unistd.h>

size_t ReadAll(int fd, void* buffer, size_t count)
{
    size_t done = 0;
    while (done < count)
    {
        errno = 0;
        const ssize_t n = ::read(fd, static_cast<char*>(buffer) + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    return done;
}

size_t WriteAll(int fd, const void* buffer, size_t count)
{
    size_t done = 0;
    while (done < count)
    {
        errno = 0;
        const ssize_t n = ::write(fd, static_cast<const char*>(buffer) + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    return done;
}

bool WriteWhole(int fd, std::string_view bytes)
{
    return WriteAll(fd, bytes.data(), bytes.size()) == bytes.size();
}

bool SeekTo(int fd, uint64_t position)
{
    if (fd < 0)
        return false;
    const off_t target = static_cast<off_t>(position);
    return target >= 0 && ::lseek(fd, target, SEEK_SET) == target;
}
