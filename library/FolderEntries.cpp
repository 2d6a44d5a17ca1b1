#include "library/FolderEntries.h"

#include "platform/PathMap.h"

#include <algorithm>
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

// The positions are sorted, and the entries moved once into their places.
void CFolderEntryTable::Sort()
{
    std::vector<uint32_t> order(m_items.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<uint32_t>(i);
    std::stable_sort(order.begin(), order.end(),
                     [this](uint32_t a, uint32_t b) { return m_items[a].first < m_items[b].first; });
    std::vector<Item> sorted;
    sorted.reserve(m_items.size());
    for (const uint32_t i : order)
        if (sorted.empty() || sorted.back().first != m_items[i].first)
            sorted.push_back(std::move(m_items[i]));
    m_items = std::move(sorted);
}

FOLDER_ENTRY* CFolderEntryTable::Find(std::string_view name)
{
    const auto found = std::lower_bound(m_items.begin(), m_items.end(), name,
                                        [](const Item& item, std::string_view key) { return item.first < key; });
    return found != m_items.end() && found->first == name ? &found->second : nullptr;
}
