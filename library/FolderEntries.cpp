#include "library/FolderEntries.h"

#include "core/ClaimingThreads.h"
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

// The status is read inside the open folder: no walk of the folder's path for each entry.
bool ReadStatusInFolder(int folderFd, FOLDER_ENTRY& entry)
{
    struct stat status{};
    if (::fstatat(folderFd, entry.name.c_str(), &status, 0) != 0)
        return false;
    FillFromStatus(status, entry);
    return true;
}

// Three helpers and the caller: a refresh of 10,000 cuts by the chooser went from 0.43 of a plain
// walk that reads each file to 0.20 (one helper gave 0.28, two 0.22), and the media log's rescan
// lists them in 12 ms instead of 14 with two. Fewer on a smaller machine.
constexpr unsigned kStatusHelpers = 3;
// Entries a thread takes at a time from a batch: few enough claims that they cost nothing, small
// enough that the threads end together.
constexpr size_t kStatusClaim = 32;
} // namespace

// The names read ahead with their statuses, and the threads that take those statuses.
struct CFolderEntries::BATCH
{
    // Slots beyond count are left from a larger batch, for their names' memory.
    std::vector<FOLDER_ENTRY> entries;
    std::vector<uint8_t> found;
    size_t count = 0;
    size_t next = 0;
    // The batch's statuses were taken together; otherwise each is read as it is handed out.
    bool bTaken = false;
    bool bEnd = false;
    bool bReadFailed = false;
    std::unique_ptr<CClaimingThreads> pWorkers;
};

CFolderEntries::CFolderEntries(const std::string& folder)
{
    m_pFolder = ::opendir(ResolvePath(folder).c_str());
    m_bFailed = m_pFolder == nullptr;
    if (m_pFolder)
        m_pBatch = std::make_unique<BATCH>();
}

CFolderEntries::~CFolderEntries()
{
    m_pBatch.reset();
    if (m_pFolder)
        ::closedir(m_pFolder);
}

int CFolderEntries::FolderFd() const
{
    return m_pFolder ? ::dirfd(m_pFolder) : -1;
}

bool CFolderEntries::ReadBatch()
{
    BATCH& batch = *m_pBatch;
    batch.count = 0;
    batch.next = 0;
    batch.bTaken = false;
    while (batch.count < kBatchEntries)
    {
        errno = 0;
        const dirent* item = ::readdir(m_pFolder);
        if (!item)
        {
            batch.bEnd = true;
            batch.bReadFailed = errno != 0;
            break;
        }
        if (IsDotEntry(item->d_name))
            continue;
        if (batch.count == batch.entries.size())
            batch.entries.emplace_back();
        // Counted once its name is in: a failed copy must not leave an earlier name in the slot.
        batch.entries[batch.count].name = item->d_name;
        ++batch.count;
    }
    if (batch.count == 0)
        return false;
    // A folder of more than a batch pays for the threads once; a smaller one starts none.
    if (batch.count == kBatchEntries || batch.pWorkers)
    {
        if (!batch.pWorkers)
            batch.pWorkers = std::make_unique<CClaimingThreads>(kStatusHelpers);
        batch.found.resize(batch.count);
        const int folderFd = ::dirfd(m_pFolder);
        batch.pWorkers->Run(batch.count, kStatusClaim, [&](size_t first, size_t last) {
            for (size_t i = first; i < last; ++i)
                batch.found[i] = ReadStatusInFolder(folderFd, batch.entries[i]) ? 1 : 0;
        });
        batch.bTaken = true;
    }
    return true;
}

bool CFolderEntries::Next(FOLDER_ENTRY& entry)
{
    if (m_bFailed)
        return false;
    BATCH& batch = *m_pBatch;
    for (;;)
    {
        if (batch.next == batch.count && (batch.bEnd || !ReadBatch()))
        {
            m_bFailed = batch.bReadFailed;
            return false;
        }
        const size_t i = batch.next++;
        // An entry gone since its name was read has no status: it is passed over.
        if (batch.bTaken ? batch.found[i] == 0 : !ReadStatusInFolder(::dirfd(m_pFolder), batch.entries[i]))
            continue;
        // The caller's entry goes back into the slot, its name's memory used again for a later name.
        std::swap(entry, batch.entries[i]);
        return true;
    }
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
