/*
 * Keeps a POSIX write lock through an open descriptor and, apart from that, remembers the
 * modification time of the data file. SetPaths gives up a held lock before it changes the paths,
 * and m_fd is set only once the lock is taken and the name written.
 */
#include "news/browser/CSearchFileLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

CSearchFileLock::~CSearchFileLock()
{
    Unlock();
}

void CSearchFileLock::SetPaths(const std::string& lockPath, const std::string& dataPath)
{
    Unlock();
    m_strLockPath = lockPath;
    m_strDataPath = dataPath;
}

bool CSearchFileLock::Lock(const std::string& userName, std::string& holder)
{
    holder.clear();
    if (IsHeld())
        return true;
    const int fd = ::open(m_strLockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd >= 0)
    {
        struct flock lock{};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        // F_SETLK fails at once when another process holds the lock instead of waiting for it.
        if (::fcntl(fd, F_SETLK, &lock) == 0 && ::ftruncate(fd, 0) == 0 &&
            ::pwrite(fd, userName.data(), userName.size(), 0) == static_cast<ssize_t>(userName.size()))
        {
            ::fsync(fd);
            m_fd = fd;
            return true;
        }
        ::close(fd);
    }
    std::ifstream file(m_strLockPath, std::ios::binary);
    std::getline(file, holder);
    if (!holder.empty() && holder.back() == '\r')
        holder.pop_back();
    return false;
}

void CSearchFileLock::Unlock()
{
    // Closing the descriptor releases the lock; the file and the name in it stay.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool CSearchFileLock::ModifiedTime(const std::string& path, int64_t& time)
{
    struct stat status{};
    if (::stat(path.c_str(), &status) != 0)
        return false;
    // One number in nanoseconds can tell apart two edits within the same second.
    time = static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    return true;
}

void CSearchFileLock::RememberDataTime()
{
    m_bTimeKnown = ModifiedTime(m_strDataPath, m_nDataTime);
}

bool CSearchFileLock::IsDataChanged() const
{
    int64_t time = 0;
    return !m_bTimeKnown || !ModifiedTime(m_strDataPath, time) || time != m_nDataTime;
}
