#include "platform/CFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CFile::~CFile()
{
    Abort();
}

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
    mode |= O_CLOEXEC;
    const int fd = ::open(path.c_str(), mode, 0666);
    if (fd < 0)
    {
        if (pError)
            pError->SetFromErrno(errno, path);
        return false;
    }
    struct stat st{};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode))
    {
        ::close(fd);
        if (pError)
            pError->SetFromErrno(EISDIR, path);
        return false;
    }
    m_hFile = fd;
    m_strFileName = path;
    return true;
}

void CFile::ThrowErrno(int error) const
{
    throw CFileException(CFileException::CauseFromErrno(error), error, m_strFileName);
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

// Returns 0 or the errno of the failed lock call.
static int SetRangeLock(int fd, short type, uint64_t position, uint64_t count)
{
    struct flock lock{};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(position);
    lock.l_len = static_cast<off_t>(count);
    // Open-file-description locks belong to this open file, not to the process, so two opens of
    // one file in the same program exclude each other as they do between workstations.
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 0 : errno;
}

void CFile::LockRange(uint64_t position, uint64_t count)
{
    if (const int error = SetRangeLock(m_hFile, F_WRLCK, position, count))
        ThrowErrno(error == EACCES ? EAGAIN : error);
}

void CFile::UnlockRange(uint64_t position, uint64_t count)
{
    if (const int error = SetRangeLock(m_hFile, F_UNLCK, position, count))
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
