#include "library/FolderEntries.h"

#include "platform/PathMap.h"

#include <sys/stat.h>

namespace
{
bool FillFromStatus(const std::string& path, FOLDER_ENTRY& entry)
{
    struct stat status{};
    if (::stat(path.c_str(), &status) != 0)
        return false;
    entry.bDirectory = S_ISDIR(status.st_mode);
    entry.bReadOnly = (status.st_mode & S_IWUSR) == 0;
    entry.bHidden = !entry.name.empty() && entry.name[0] == '.';
    entry.modified = CTime(static_cast<int64_t>(status.st_mtime));
    entry.size = static_cast<uint64_t>(status.st_size);
    return true;
}
} // namespace

CFolderEntries::CFolderEntries(const std::string& folder)
{
    std::error_code error;
    m_iterator = std::filesystem::directory_iterator(ResolvePath(folder), error);
    m_bFailed = static_cast<bool>(error);
}

bool CFolderEntries::Next(FOLDER_ENTRY& entry)
{
    while (!m_bFailed && m_iterator != std::filesystem::directory_iterator())
    {
        const std::filesystem::path path = m_iterator->path();
        std::error_code error;
        m_iterator.increment(error);
        if (error)
            m_bFailed = true;
        entry.name = path.filename().string();
        if (FillFromStatus(path.string(), entry))
            return true;
    }
    return false;
}

bool CFolderEntries::ReadEntry(const std::string& path, FOLDER_ENTRY& entry)
{
    const std::string resolved = ResolvePath(path);
    entry.name = std::filesystem::path(resolved).filename().string();
    return FillFromStatus(resolved, entry);
}
