/*
 * Copies a file's bytes through a 64 KiB buffer, then carries over its access and modification
 * times. Once the destination is open, a failure in any step, its close included, deletes it and
 * returns false.
 */
#include "platform/LocalFileCopy.h"

#include "platform/PathMap.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
bool CopyContents(int from, int to)
{
    char buffer[65536];
    for (;;)
    {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got == 0;
        // write may accept less than asked: if 40000 of 65536 bytes go out, the next round sends
        // the other 25536.
        for (ssize_t done = 0; done < got;)
        {
            const ssize_t n = ::write(to, buffer + done, static_cast<size_t>(got - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += n;
        }
    }
}
} // namespace

bool CopyLocalFile(const std::string& source, const std::string& destination, bool bFailIfExists)
{
    const int from = ::open(ResolvePath(source).c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st{};
    if (from < 0 || ::fstat(from, &st) != 0 || S_ISDIR(st.st_mode))
    {
        if (from >= 0)
            ::close(from);
        return false;
    }
    const std::string target = ResolvePath(destination);
    const int to = ::open(target.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (bFailIfExists ? O_EXCL : O_TRUNC),
                          st.st_mode & 0777);
    if (to < 0)
    {
        ::close(from);
        return false;
    }
    bool ok = CopyContents(from, to);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    // Set after the last write, which would otherwise change the modification time again.
    ok = ::futimens(to, times) == 0 && ok;
    // close stands before ok so that it runs even after a failure; some file systems report a
    // failed write only here.
    ok = ::close(to) == 0 && ok;
    ::close(from);
    if (!ok)
        ::unlink(target.c_str());
    return ok;
}
