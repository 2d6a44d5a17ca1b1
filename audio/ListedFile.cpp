/*
 * Links the listed files alive on a thread into a chain, newest first, through a thread-local head
 * and m_pOuter. For searches that chain by path, Open goes through the folder's descriptor, and
 * IsUnchanged compares a status with the listed values.
 */
#include "audio/ListedFile.h"

#include "platform/CFile.h"
#include "platform/FileShare.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace
{
thread_local CListedFile* t_pListed = nullptr;
} // namespace

CListedFile::CListedFile(std::string path, int folderFd, std::string name, uint64_t size, int64_t modified,
                         uint32_t modifiedNanoseconds)
    : m_strPath(std::move(path)), m_nFolderFd(folderFd), m_strName(std::move(name)), m_nSize(size),
      m_nModified(modified), m_nModifiedNanoseconds(modifiedNanoseconds), m_pOuter(t_pListed)
{
    t_pListed = this;
}

CListedFile::~CListedFile()
{
    // Puts back the head saved at construction, so objects on one thread must end in reverse order
    // of creation; otherwise the head could point at a destroyed one.
    t_pListed = m_pOuter;
}

CListedFile* CListedFile::For(const std::string& path)
{
    for (CListedFile* listed = t_pListed; listed; listed = listed->m_pOuter)
        if (!listed->m_bGivenUp && listed->m_strPath == path)
            return listed;
    return nullptr;
}

bool CListedFile::Open(CFile& file) const
{
    // AT_FDCWD is negative too: without this test openat could look the name up in the working
    // directory.
    if (m_nFolderFd < 0)
        return false;
    const int fd = ::openat(m_nFolderFd, m_strName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // An open that denies reading refuses a shared open; this one must not read past it either.
    if (OthersDenyReading(fd))
    {
        ::close(fd);
        return false;
    }
    file.m_hFile = fd;
    file.SetFilePath(m_strPath);
    return true;
}

bool CListedFile::IsUnchanged(const struct stat& status) const
{
    return static_cast<uint64_t>(status.st_size) == m_nSize && status.st_mtim.tv_sec == m_nModified &&
           static_cast<uint32_t>(status.st_mtim.tv_nsec) == m_nModifiedNanoseconds;
}
