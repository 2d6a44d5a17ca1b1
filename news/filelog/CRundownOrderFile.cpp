#include "news/filelog/CFileLogFolder.h"

#include "core/DescriptorIo.h"
#include "platform/FileShare.h"

#include <fmt/printf.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

// The rundown's shared order file: its lock file, the write through ".tmp" and the dated copy.

std::string CFileLogFolder::GetOrderFilePath() const
{
    const std::string version = m_owner.VersionText.size() > 8 ? m_owner.VersionText.substr(8) : std::string();
    return m_strFolder + "$Filerun_" + version + ".idx";
}

namespace
{

// The lock file may have been deleted and made anew by another workstation between our open and
// our lock: then we hold a file nobody else will ever open.
bool IsSameFile(int fd, const std::string& path)
{
    struct stat opened{};
    struct stat named{};
    return ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

int64_t ModificationTime(const struct stat& st)
{
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

} // namespace

bool CFileLogFolder::LockRundown(bool bOnce, bool bWarn)
{
    if (m_nRundownLockCount > 0)
    {
        ++m_nRundownLockCount;
        return true;
    }
    const std::string lockPath = GetOrderFilePath() + ".Lock";
    const uint64_t start = m_owner.Tick();
    for (;;)
    {
        const int fd = OpenShared(lockPath, O_RDWR | O_CREAT, FileShare::Exclusive);
        if (fd >= 0 && m_owner.LockFileOpened)
            m_owner.LockFileOpened(lockPath);
        if (fd >= 0 && IsSameFile(fd, lockPath))
        {
            m_nLockFd = fd;
            m_nRundownLockCount = 1;
            break;
        }
        const int cause = fd >= 0 ? ESTALE : errno;
        if (fd >= 0)
            ::close(fd);
        Log(fmt::sprintf("%d CFileLogView::LockRundown Lock of Rundown file failed. File: %s Reason:%u.",
                         static_cast<int64_t>(m_owner.Tick()), lockPath, static_cast<unsigned>(cause)));
        if (bOnce || m_owner.Tick() - start >= kLockWaitMs)
            break;
        m_owner.Sleep(kLockRetryMs);
    }
    if (m_nRundownLockCount == 0 && bWarn && m_owner.Hooks.MessageBoxCaptioned)
        m_owner.Hooks.MessageBoxCaptioned(kLockFailedText, kLockFailedCaption);
    return m_nRundownLockCount > 0;
}

// The lock file stays on disk: deleting it would let a workstation that opened it just before
// lock a file that is no longer the one the others open.
void CFileLogFolder::UnLockRundown()
{
    if (m_nRundownLockCount < 1 || m_nLockFd < 0)
    {
        Log(fmt::sprintf("%d CFileLogView::UnLockRundown UnLock of Rundown file failed because it wasn't already "
                         "locked. m_nRundownLockCount: %d.",
                         static_cast<int64_t>(m_owner.Tick()), m_nRundownLockCount));
        return;
    }
    if (--m_nRundownLockCount == 0)
    {
        ::close(m_nLockFd);
        m_nLockFd = -1;
    }
}

bool CFileLogFolder::WriteRundownOrder(const std::string& path)
{
    std::lock_guard<std::recursive_mutex> guard(RundownMutex());
    Log(fmt::sprintf("CFileLogView::WriteRundownOrder Locking Mutex for %s. ", path));
    const bool written = WriteRundownOrderInt(path);
    Log(fmt::sprintf("CFileLogView::WriteRundownOrder unlocking Mutex for %s. ", path));
    return written;
}

// Waits for another writer's ".tmp" to go; one left behind by a writer that died is removed once
// the wait is over.
bool CFileLogFolder::OpenOrderTemporary(const std::string& path, const std::string& temporary, int& fd)
{
    const int flags = O_RDWR | O_CREAT | O_EXCL;
    const uint64_t start = m_owner.Tick();
    while (m_owner.Tick() - start < kOrderWaitMs)
    {
        if (::access(temporary.c_str(), F_OK) == 0)
            Log(fmt::sprintf("CFileLogView::WriteRundownOrderInt Rundown tmp file Exists. Waiting. for %s. ", path));
        else if ((fd = OpenShared(temporary, flags, FileShare::Exclusive)) >= 0)
            return true;
        else
            Log(fmt::sprintf("CFileLogView::WriteRundownOrderInt Can't create Rundown tmp file.  Reason:%u. Waiting. "
                             "for %s. ",
                             static_cast<unsigned>(errno), path));
        m_owner.Sleep(kOrderRetryMs);
    }
    // A writer that is only slow still holds its ".tmp": only one that nobody holds is orphaned.
    const int orphan = OpenShared(temporary, O_RDWR, FileShare::Exclusive);
    if (orphan < 0 && errno != ENOENT)
    {
        Log(fmt::sprintf("CFileLogView::WriteRundownOrderInt Timed out while still unable to open the rundown file  "
                         "Reason: %u file %s.",
                         static_cast<unsigned>(errno), path));
        return false;
    }
    if (orphan >= 0)
        ::close(orphan);
    Log(fmt::sprintf("CFileLogView::WriteRundownOrderInt Attempting to delete an orphaned tmp rundown file %s.", path));
    ::unlink(temporary.c_str());
    fd = OpenShared(temporary, flags, FileShare::Exclusive);
    Log(fmt::sprintf("CFileLogView::WriteRundownOrderInt File.Open returned %d file %s.", fd >= 0 ? 1 : 0, path));
    if (fd >= 0)
        return true;
    Log(fmt::sprintf("CFileLogView::WriteRundownOrderInt Timed out while still unable to open the rundown file  "
                     "Reason: %u file %s.",
                     static_cast<unsigned>(errno), path));
    return false;
}

bool CFileLogFolder::WriteRundownOrderInt(const std::string& path)
{
    Log(fmt::sprintf("CFileLogView::WriteRundownOrderInt Starting for %s. ", path));
    const std::string temporary = path + ".tmp";
    int fd = -1;
    if (!OpenOrderTemporary(path, temporary, fd))
        return false;

    Log(fmt::sprintf("CFileLogView::WriteRundownOrderInt Dump for %s.", m_strFolder));
    std::string text;
    std::string dump;
    for (const std::string& name : m_RundownOrder)
    {
        text += name + "\r\n";
        dump += "\t" + name;
    }
    Log(dump);
    bool ok = WriteAll(fd, text.data(), text.size()) == text.size() && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    Log(fmt::sprintf("CFileLogView::WriteRundownOrderInt Closing file %s.", path));

    // The rename alone replaces the order file, so a reader finds the old order or the new one,
    // never none.
    Log(fmt::sprintf("CFileLogView::WriteRundownOrderInt Doing Remove and Rename file %s.", path));
    if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0)
    {
        ::unlink(temporary.c_str());
        Log(fmt::sprintf("CFileLogView::WriteRundownOrderInt Ending file %s.", path));
        return false;
    }
    struct stat st{};
    const int found = ::stat(path.c_str(), &st);
    if (found == 0)
    {
        m_nOrderFileSize = static_cast<uint32_t>(st.st_size);
        m_OrderFileTime = ModificationTime(st);
    }
    Log(fmt::sprintf("CFileLogView::WriteRundownOrderInt _findfirst returned=%d file %s.", found, path));
    Log(fmt::sprintf("CFileLogView::WriteRundownOrderInt File written file %s.", path));
    Log(fmt::sprintf("CFileLogView::WriteRundownOrderInt Ending file %s.", path));
    return true;
}

// A ".tmp" older than a writer's wait, with no order file beside it, is the last order a writer
// finished before it died between its write and its rename: it becomes the order file.
bool CFileLogFolder::AdoptOrphanedTemporary(const std::string& path)
{
    const std::string temporary = path + ".tmp";
    struct stat st{};
    if (::access(path.c_str(), F_OK) == 0 || ::stat(temporary.c_str(), &st) != 0)
        return false;
    const int64_t ageMs = (static_cast<int64_t>(std::time(nullptr)) - st.st_mtime) * 1000;
    if (ageMs <= static_cast<int64_t>(kOrderWaitMs))
        return false;
    return ::rename(temporary.c_str(), path.c_str()) == 0;
}

bool CFileLogFolder::SaveRundownOrder()
{
    {
        std::lock_guard<std::mutex> guard(m_RowMutex);
        if (m_RowKeys.empty())
            return false;
    }
    return WriteRundownOrder(GetOrderFilePath());
}

std::string CFileLogFolder::DatedCopyName(std::time_t now)
{
    std::tm local{};
    ::localtime_r(&now, &local);
    return fmt::sprintf("$Filerun_%04d_%02d_%02d__%02d_%02d_%02d.idx", local.tm_year + 1900, local.tm_mon + 1,
                        local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

bool CFileLogFolder::SaveDatedCopy(std::time_t now)
{
    {
        std::lock_guard<std::mutex> guard(m_RowMutex);
        if (m_RowKeys.empty())
            return false;
    }
    const uint32_t size = m_nOrderFileSize;
    const int64_t time = m_OrderFileTime;
    const bool written = WriteRundownOrder(m_strFolder + DatedCopyName(now));
    m_nOrderFileSize = size;
    m_OrderFileTime = time;
    return written;
}
