/*
 * Creates the file of saved folder searches, builds the list that the dialogs show and sets up a
 * search for one story category. CreateFile stands apart and needs no object, while the list comes
 * from the wire search held in m_search, which must have the file open when BuildList runs.
 * OpenAndList wraps that order of calls: open, build, close.
 */
#include "news/filelog/CFileLogSearch.h"

#include "core/CScorecard.h"
#include "core/DescriptorIo.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <fmt/printf.h>
#include <unistd.h>
#include <vector>

namespace
{

// The wire list's own four built-in searches come first there.
constexpr int kWireBuiltIns = 4;
constexpr uint32_t kHeaderSize = 512;
constexpr size_t kNameLength = 15;

void PutU16(std::vector<char>& bytes, size_t at, uint16_t value)
{
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

void PutU32(std::vector<char>& bytes, size_t at, uint32_t value)
{
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

} // namespace

bool CFileLogSearch::CreateFile(const std::string& path)
{
    // The parts follow one another: header, data blocks, slot table, then a block map of one byte
    // per block. The data starts at 512, so the slot table starts at 512 plus the data size.
    const uint32_t dataSize = kCreatedBlocks * kRecordBlockSize;
    const uint32_t slotTable = kHeaderSize + dataSize;
    const uint32_t blockMap = slotTable + kCreatedSlots * sizeof(RECORD_SLOT);
    std::vector<char> bytes(blockMap + kCreatedBlocks, '\0');
    PutU16(bytes, 2, kRecordVersion);
    PutU16(bytes, 6, 2);
    PutU16(bytes, 8, 1);
    PutU32(bytes, 10, kHeaderSize);
    PutU32(bytes, 14, dataSize);
    PutU32(bytes, 18, slotTable);
    PutU32(bytes, 22, sizeof(RECORD_SLOT));
    PutU32(bytes, 26, blockMap);
    PutU32(bytes, 30, kCreatedBlocks);
    PutU32(bytes, 34, kCreatedSlots);
    const std::string layout = fmt::sprintf("  do%ld io%ld mo%ld", long{kHeaderSize}, long{slotTable}, long{blockMap});
    std::memcpy(bytes.data() + 62, layout.c_str(), layout.size() + 1);
    // The fill covers the data blocks and the slot table together. The header and the block map
    // keep the zeros from the vector's construction.
    std::memset(bytes.data() + kHeaderSize, 0x40, blockMap - kHeaderSize);

    // The file is written whole beside its name and then linked to it, which fails when the name
    // exists: another workstation never opens a file that is only partly written.
    const std::string temporary = fmt::sprintf("%s.%d.tmp", path, static_cast<int>(::getpid()));
    ::unlink(temporary.c_str());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, bytes.data(), bytes.size()) == bytes.size() && ::fsync(fd) == 0;
    // The descriptor is closed even after a failed write, and a failing close also counts as
    // failure, so a file with lost data is not linked to its name.
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::link(temporary.c_str(), path.c_str()) == 0;
    ::unlink(temporary.c_str());
    return ok;
}

void CFileLogSearch::OpenAndList()
{
    // When the file cannot be opened, the list keeps what it held before.
    if (OpenFile() != 0)
        return;
    BuildList();
    CloseFile();
}

// The wire search reads the slots; its four built-ins give way to the folders' three.
void CFileLogSearch::BuildList()
{
    m_search.BuildList();
    m_list.clear();
    for (int i = 0; i < 3; ++i)
    {
        SEARCH_LIST_ENTRY entry{};
        // "Category Search" is exactly 15 characters, so strncpy copies it without a terminator of
        // its own; the entry was zeroed first.
        std::strncpy(entry.szName, kOneOffNames[i], kNameLength);
        // The three entries get the numbers -3, -2 and -1, which cannot collide with 0-based
        // slots.
        entry.nNumber = static_cast<int16_t>(i - 3);
        m_list.push_back(entry);
    }
    for (int i = kWireBuiltIns; i < m_search.GetListCount(); ++i)
        m_list.push_back(m_search.GetListEntry(i));
}

std::string CFileLogSearch::GetListName(int i) const
{
    const SEARCH_LIST_ENTRY& entry = GetListEntry(i);
    return std::string(entry.szName, ::strnlen(entry.szName, sizeof entry.szName));
}

void CFileLogSearch::MakeSetSearch(int nIndex)
{
    m_search.MakeSetSearch(nIndex, CWireSearch::kCategory);
    WIRE_SEARCH_RECORD& search = m_search.Search();
    // The bits that the wire search set are dropped, because its category table may be shorter
    // than the story table.
    std::memset(search.byCategories, 0, sizeof search.byCategories);
    // The index must lie inside the configured count, the table and the bit field, so the smallest
    // of them is the limit.
    const int bits = std::min({m_nStoryCategoryCount, kMaxStoryCategories, kSearchCategoryBytes * 8});
    if (nIndex >= 0 && nIndex < bits)
        CScorecard::Set(search.byCategories, nIndex);
}
