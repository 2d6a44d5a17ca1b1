#include "library/FolderEntries.h"

#include "platform/PathMap.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

namespace
{
void FillFromStatus(const struct stat& status, FOLDER_ENTRY& entry)
{
    entry.bDirectory = S_ISDIR(status.st_mode);
    entry.bReadOnly = (status.st_mode & S_IWUSR) == 0;
    entry.bHidden = !entry.name.empty() && entry.name[0] == '.';
    entry.modified = CTime(static_cast<int64_t>(status.st_mtim.tv_sec));
    entry.modifiedNanoseconds = static_cast<uint32_t>(status.st_mtim.tv_nsec);
    entry.size = static_cast<uint64_t>(status.st_size);
}

bool IsDotEntry(const char* name)
{
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}
} // namespace

CFolderEntries::CFolderEntries(const std::string& folder)
{
    m_pFolder = ::opendir(ResolvePath(folder).c_str());
    m_bFailed = m_pFolder == nullptr;
}

CFolderEntries::~CFolderEntries()
{
    if (m_pFolder)
        ::closedir(m_pFolder);
}

int CFolderEntries::FolderFd() const
{
    return m_pFolder ? ::dirfd(m_pFolder) : -1;
}

bool CFolderEntries::Next(FOLDER_ENTRY& entry)
{
    while (!m_bFailed)
    {
        errno = 0;
        const dirent* item = ::readdir(m_pFolder);
        if (!item)
        {
            m_bFailed = errno != 0;
            return false;
        }
        if (IsDotEntry(item->d_name))
            continue;
        // The status is read inside the open folder: no walk of the folder's path for each entry.
        struct stat status{};
        if (::fstatat(::dirfd(m_pFolder), item->d_name, &status, 0) != 0)
            continue;
        entry.name = item->d_name;
        FillFromStatus(status, entry);
        return true;
    }
    return false;
}

bool CFolderEntries::ReadEntry(const std::string& path, FOLDER_ENTRY& entry)
{
    const std::string resolved = ResolvePath(path);
    entry.name = std::filesystem::path(resolved).filename().string();
    struct stat status{};
    if (::stat(resolved.c_str(), &status) != 0)
        return false;
    FillFromStatus(status, entry);
    return true;
}
