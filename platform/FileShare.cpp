#include "platform/FileShare.h"
#include "platform/PathMap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

namespace
{

// One marker byte each for "has it open for reading", "for writing", "denies reading" and
// "denies writing". Every open holds shared locks on the markers that describe it.
constexpr off_t kMarkerBase = off_t{1} << 62;
enum Marker : off_t
{
    accessRead = 0,
    accessWrite = 1,
    denyRead = 2,
    denyWrite = 3
};

int SetLock(int fd, int command, short type, off_t position, off_t length)
{
    struct flock lock{};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = position;
    lock.l_len = length;
    return ::fcntl(fd, command, &lock) == 0 ? 0 : errno;
}

bool DeclareMarker(int fd, Marker marker)
{
    return SetLock(fd, F_OFD_SETLK, F_RDLCK, kMarkerBase + marker, 1) == 0;
}

// True when another open holds one of count markers from the first. Our own locks never
// conflict with our own test.
bool OthersHoldMarkers(int fd, off_t first, off_t count)
{
    struct flock lock{};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kMarkerBase + first;
    lock.l_len = count;
    if (::fcntl(fd, F_OFD_GETLK, &lock) != 0)
        return true;
    return lock.l_type != F_UNLCK;
}

// Declares first and tests afterwards, so of two opens racing each other at least one sees the
// other; both may be refused, never both admitted.
int TakeShareMarks(int fd, bool reads, bool writes, FileShare share)
{
    const bool deniesRead = share == FileShare::DenyRead || share == FileShare::Exclusive;
    const bool deniesWrite = share == FileShare::DenyWrite || share == FileShare::Exclusive;
    const struct
    {
        bool wanted;
        Marker marker;
        Marker conflicting;
    } marks[] = {
        {reads, accessRead, denyRead},
        {writes, accessWrite, denyWrite},
        {deniesRead, denyRead, accessRead},
        {deniesWrite, denyWrite, accessWrite},
    };
    for (const auto& mark : marks)
        if (mark.wanted && !DeclareMarker(fd, mark.marker))
            return errno ? errno : EIO;
    // Neighbouring markers are tested together: one test finds another open on any of them.
    bool conflicting[denyWrite + 1] = {};
    for (const auto& mark : marks)
        if (mark.wanted)
            conflicting[mark.conflicting] = true;
    for (off_t first = accessRead; first <= denyWrite;)
    {
        off_t end = first;
        while (end <= denyWrite && conflicting[end])
            ++end;
        if (end > first && OthersHoldMarkers(fd, first, end - first))
            return kSharingViolation;
        first = end > first ? end : first + 1;
    }
    return 0;
}

} // namespace

int OpenShared(const std::string& path, int flags, FileShare share, unsigned mode)
{
    return OpenSharedAt(AT_FDCWD, ResolvePath(path).c_str(), flags, share, nullptr, mode);
}

int OpenSharedAt(int dirFd, const char* name, int flags, FileShare share, struct stat* status, unsigned mode)
{
    const int access = flags & O_ACCMODE;
    if (access == O_WRONLY)
    {
        // The share marks are read locks, which need a descriptor open for reading.
        errno = EINVAL;
        return -1;
    }
    const bool truncate = (flags & O_TRUNC) != 0;
    const int fd = ::openat(dirFd, name, (flags & ~O_TRUNC) | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0)
        return -1;
    struct stat st{};
    int error = ::fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
    if (status)
        *status = st;
    if (!error)
        error = TakeShareMarks(fd, true, access == O_RDWR, share);
    // A file that is already empty is not truncated, only marked changed now: on ext4 a
    // truncation, even of an empty file, makes the close write out everything written since, a
    // wait of a second or more for a long recording into a new file. Both times are set to now,
    // which any writer of the file may do (a time of its own choosing only the file's owner
    // may set); where even that is refused the file is truncated as any other.
    if (!error && truncate)
    {
        struct stat now{};
        const bool bMarked = ::fstat(fd, &now) == 0 && now.st_size == 0 && ::futimens(fd, nullptr) == 0;
        if (!bMarked && ::ftruncate(fd, 0) != 0)
            error = errno;
    }
    if (error)
    {
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

bool OthersDenyReading(int fd)
{
    return OthersHoldMarkers(fd, denyRead, 1);
}

bool PathNamesOpenFile(const std::string& path, int fd)
{
    struct stat named{};
    struct stat open{};
    return ::stat(path.c_str(), &named) == 0 && ::fstat(fd, &open) == 0 && named.st_dev == open.st_dev &&
           named.st_ino == open.st_ino;
}

int LockFileRegion(int fd, uint64_t position, uint64_t length)
{
    // A length of 0 would mean "to the end of all offsets" to fcntl, share marks included.
    if (length == 0)
        return 0;
    const int error = SetLock(fd, F_OFD_SETLK, F_WRLCK, static_cast<off_t>(position),
                              static_cast<off_t>(length));
    return error == EACCES ? EAGAIN : error;
}

int LockFileRegionWaiting(int fd, uint64_t position, uint64_t length, std::chrono::milliseconds wait)
{
    // Polled: a blocking lock request could not be given up when the wait has passed.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;)
    {
        const int error = LockFileRegion(fd, position, length);
        if (error != EAGAIN || std::chrono::steady_clock::now() >= deadline)
            return error;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

int UnlockFileRegion(int fd, uint64_t position, uint64_t length)
{
    if (length == 0)
        return 0;
    return SetLock(fd, F_OFD_SETLK, F_UNLCK, static_cast<off_t>(position), static_cast<off_t>(length));
}
