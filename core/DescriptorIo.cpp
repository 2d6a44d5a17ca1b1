/*
 * Turns the partial transfers of read, pread and write into whole ones. The reading and writing
 * functions pass a lambda to one shared loop, which hands it the count already done, so each call
 * resumes at the right place in the buffer and, for pread, in the file.
 */
#include "core/DescriptorIo.h"

#include <cerrno>
#include <unistd.h>

namespace
{

// Calls a transfer of the bytes still to go (given how many are done) until all went or it fails.
template <typename Transfer>
size_t Whole(size_t count, Transfer transfer)
{
    size_t done = 0;
    while (done < count)
    {
        // Cleared before each call so that a stop on a result of 0 leaves errno 0, which tells end
        // of file from an error.
        errno = 0;
        const ssize_t n = transfer(done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    return done;
}

} // namespace

size_t ReadAll(int fd, void* buffer, size_t count)
{
    return Whole(count, [&](size_t done) { return ::read(fd, static_cast<char*>(buffer) + done, count - done); });
}

size_t ReadAllAt(int fd, void* buffer, size_t count, uint64_t position)
{
    return Whole(count, [&](size_t done) {
        return ::pread(fd, static_cast<char*>(buffer) + done, count - done, static_cast<off_t>(position + done));
    });
}

size_t WriteAll(int fd, const void* buffer, size_t count)
{
    return Whole(count,
                 [&](size_t done) { return ::write(fd, static_cast<const char*>(buffer) + done, count - done); });
}

bool WriteWhole(int fd, std::string_view bytes)
{
    return WriteAll(fd, bytes.data(), bytes.size()) == bytes.size();
}

bool SeekTo(int fd, uint64_t position)
{
    if (fd < 0)
        return false;
    // A position too large for off_t turns negative and is refused below.
    const off_t target = static_cast<off_t>(position);
    return target >= 0 && ::lseek(fd, target, SEEK_SET) == target;
}
