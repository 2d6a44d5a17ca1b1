#include "platform/CFile.h"

#include "platform/FileShare.h"
#include "platform/PathMap.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

CFile::~CFile()
{
    Abort();
}

namespace
{
// The share flags that ask for share marks; shareCompat (0) opens without them.
bool HasShareMode(unsigned flags, FileShare& share)
{
    switch (flags & 0x70)
    {
    case CFile::shareExclusive: share = FileShare::Exclusive; return true;
    case CFile::shareDenyWrite: share = FileShare::DenyWrite; return true;
    case CFile::shareDenyRead: share = FileShare::DenyRead; return true;
    case CFile::shareDenyNone: share = FileShare::DenyNone; return true;
    default: return false;
    }
}

// Opens the path as it stands, with the share marks when asked; -1 and errno on failure.
int OpenPlain(const std::string& path, int mode, bool bShared, FileShare share)
{
    if (bShared)
        return OpenSharedAt(AT_FDCWD, path.c_str(), mode, share);
    const int fd = ::open(path.c_str(), mode | O_CLOEXEC, 0666);
    struct stat st{};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode))
    {
        ::close(fd);
        errno = EISDIR;
        return -1;
    }
    return fd;
}
} // namespace

bool CFile::Open(const std::string& path, unsigned flags, CFileException* pError)
{
    Abort();
    int mode = O_RDONLY;
    if ((flags & 3) == modeWrite)
        mode = O_WRONLY;
    else if ((flags & 3) == modeReadWrite)
        mode = O_RDWR;
    if (flags & modeCreate)
        mode |= O_CREAT | ((flags & modeNoTruncate) ? 0 : O_TRUNC);
    FileShare share = FileShare::DenyNone;
    const bool bShared = HasShareMode(flags, share);
    // The share marks are read locks, so even a write-only open needs read access.
    if (bShared && (mode & O_ACCMODE) == O_WRONLY)
        mode = (mode & ~O_ACCMODE) | O_RDWR;
    // A file that is there as named is opened without looking for its letter case first; a
    // create always takes the letter case of a file that is there.
    const std::string mapped = MapPath(path);
    const bool bCreates = (mode & O_CREAT) != 0;
    const std::string first = bCreates ? ResolvePath(path) : mapped;
    int fd = OpenPlain(first, mode, bShared, share);
    if (fd < 0 && !bCreates && (errno == ENOENT || errno == ENOTDIR))
    {
        const std::string resolved = ResolvePath(path);
        if (resolved != first)
            fd = OpenPlain(resolved, mode, bShared, share);
    }
    if (fd < 0)
    {
        if (pError)
        {
            const int error = errno;
            pError->SetFromErrno(error, path);
            if (error == kSharingViolation)
                pError->m_cause = CFileException::sharingViolation;
        }
        return false;
    }
    // The name stays as the caller gave it; only the open used the mapped path.
    m_hFile = fd;
    m_strFileName = path;
    return true;
}

void CFile::ThrowErrno(int error) const
{
    throw CFileException(CFileException::CauseFromErrno(error), error, m_strFileName);
}

bool CFile::PositionedWriteWentThrough(ssize_t written) const
{
    if (written < 0)
    {
        if (errno == EINTR)
            return false;
        ThrowErrno(errno);
    }
    if (written == 0)
        ThrowErrno(ENOSPC);
    return true;
}

uint64_t CFile::Seek(int64_t offset, unsigned from)
{
    const int whence = from == current ? SEEK_CUR : from == end ? SEEK_END : SEEK_SET;
    const off_t pos = ::lseek(m_hFile, offset, whence);
    if (pos < 0)
        ThrowErrno(errno);
    return static_cast<uint64_t>(pos);
}

void CFile::SetLength(uint64_t newLength)
{
    if (::ftruncate(m_hFile, static_cast<off_t>(newLength)) != 0)
        ThrowErrno(errno);
}

uint64_t CFile::GetLength() const
{
    struct stat st{};
    if (::fstat(m_hFile, &st) != 0)
        ThrowErrno(errno);
    return static_cast<uint64_t>(st.st_size);
}

unsigned CFile::Read(void* buffer, unsigned count)
{
    unsigned done = 0;
    auto* out = static_cast<char*>(buffer);
    while (done < count)
    {
        const ssize_t n = ::read(m_hFile, out + done, count - done);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            ThrowErrno(errno);
        }
        if (n == 0)
            break;
        done += static_cast<unsigned>(n);
    }
    return done;
}

void CFile::Write(const void* buffer, unsigned count)
{
    unsigned done = 0;
    const auto* in = static_cast<const char*>(buffer);
    while (done < count)
    {
        const ssize_t n = ::write(m_hFile, in + done, count - done);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            ThrowErrno(errno);
        }
        done += static_cast<unsigned>(n);
    }
}

void CFile::WriteAt(uint64_t offset, const void* buffer, unsigned count)
{
    unsigned done = 0;
    const auto* in = static_cast<const char*>(buffer);
    while (done < count)
    {
        const ssize_t n = ::pwrite(m_hFile, in + done, count - done, static_cast<off_t>(offset + done));
        if (!PositionedWriteWentThrough(n))
            continue;
        done += static_cast<unsigned>(n);
    }
}

void CFile::WriteGatheredAt(uint64_t offset, std::span<const std::span<const uint8_t>> pieces)
{
    std::vector<iovec> vectors;
    vectors.reserve(pieces.size());
    for (const std::span<const uint8_t> piece : pieces)
        if (!piece.empty())
            vectors.push_back({const_cast<uint8_t*>(piece.data()), piece.size()});
    std::span<iovec> rest(vectors);
    while (!rest.empty())
    {
        const auto count = static_cast<int>(std::min<size_t>(rest.size(), IOV_MAX));
        const ssize_t n = ::pwritev(m_hFile, rest.data(), count, static_cast<off_t>(offset));
        if (!PositionedWriteWentThrough(n))
            continue;
        offset += static_cast<uint64_t>(n);
        // A short write leaves the rest of the pieces, the first one perhaps in part.
        auto written = static_cast<size_t>(n);
        while (!rest.empty() && written >= rest.front().iov_len)
        {
            written -= rest.front().iov_len;
            rest = rest.subspan(1);
        }
        if (written > 0)
        {
            rest.front().iov_base = static_cast<uint8_t*>(rest.front().iov_base) + written;
            rest.front().iov_len -= written;
        }
    }
}

// Open-file-description locks belong to this open file, not to the process, so two opens of one
// file in the same program exclude each other as they do between workstations. A count of 0
// locks nothing (to fcntl it would mean "to the end of all offsets", share marks included).
void CFile::LockRange(uint64_t position, uint64_t count)
{
    if (const int error = LockFileRegion(m_hFile, position, count))
        ThrowErrno(error);
}

void CFile::UnlockRange(uint64_t position, uint64_t count)
{
    if (const int error = UnlockFileRegion(m_hFile, position, count))
        ThrowErrno(error);
}

void CFile::Abort()
{
    if (m_hFile != hFileNull)
    {
        ::close(m_hFile);
        m_hFile = hFileNull;
    }
}

void CFile::Flush()
{
    if (m_hFile != hFileNull && ::fsync(m_hFile) != 0 && errno != EINVAL)
        ThrowErrno(errno);
}

void CFile::Close()
{
    if (m_hFile == hFileNull)
        return;
    const int fd = m_hFile;
    m_hFile = hFileNull;
    if (::close(fd) != 0 && errno != EINTR)
        ThrowErrno(errno);
}

uint64_t CFile::GetPosition() const
{
    const off_t pos = ::lseek(m_hFile, 0, SEEK_CUR);
    if (pos < 0)
        ThrowErrno(errno);
    return static_cast<uint64_t>(pos);
}

std::string CFile::GetFileName() const
{
    const auto slash = m_strFileName.find_last_of("/\\");
    return slash == std::string::npos ? m_strFileName : m_strFileName.substr(slash + 1);
}
