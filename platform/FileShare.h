#pragma once

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>

struct stat;

// What an open of a shared data file denies to other opens, as the station's record files expect
// of the file system: a file opened exclusively cannot be opened again until it is closed, and an
// exclusive open is refused while anyone else has the file open.
//
// The marks are open-file-description locks on a few bytes far beyond any data: they end with the
// descriptor, hold between processes and between two opens in one process, and never meet the
// byte-range locks that the record engines take on their headers and records.
enum class FileShare
{
    DenyNone,
    DenyWrite,
    DenyRead,
    Exclusive
};

// errno of an open refused because another open's share mode conflicts with it.
inline constexpr int kSharingViolation = EBUSY;

// Opens the path with open(2) flags (O_RDONLY or O_RDWR, with O_CREAT and O_TRUNC as needed) and
// takes the share marks. A truncation waits until the marks are held, so a refused open never
// cuts a file that someone else is using. Returns the descriptor, or -1 with errno set.
int OpenShared(const std::string& path, int flags, FileShare share, unsigned mode = 0666);
// OpenShared of a name inside an open folder, as a listing of that folder gives it (no path
// mapping); the status of the opened file goes to status when one is given.
int OpenSharedAt(int dirFd, const char* name, int flags, FileShare share, struct stat* status = nullptr,
                 unsigned mode = 0666);

// True when another open of the file denies reading it (or its marks cannot be tested): what an
// open for reading would be refused for, asked of a descriptor that takes no marks of its own.
bool OthersDenyReading(int fd);

// True while the path names the file open on fd (same device and inode); false once the file
// was deleted, moved away or replaced.
bool PathNamesOpenFile(const std::string& path, int fd);

// A non-blocking exclusive lock of a byte range of this open file: 0, or the errno of the failure
// (EAGAIN when another open holds part of the range).
int LockFileRegion(int fd, uint64_t position, uint64_t length);
// LockFileRegion, tried again while another open holds the range, until the wait has passed:
// 0, or the errno of the last try (EAGAIN when the range was still held).
int LockFileRegionWaiting(int fd, uint64_t position, uint64_t length, std::chrono::milliseconds wait);
// Releases a byte range locked through this open file: 0 or the errno.
int UnlockFileRegion(int fd, uint64_t position, uint64_t length);
