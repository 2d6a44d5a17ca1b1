/*
 * Keeps a ring of story records in memory and saves it to, or loads it from, an index file named
 * after the capture file. A new record goes into the slot before m_nHead, so a walk with NextSlot
 * runs from the newest story to the oldest at m_nTail. The ring must be allocated before records
 * are added or loaded. ReadIndexFile takes a file of exactly the ring's size, ReadIndexSequential
 * one of another size, and ValidateFromNewest cuts the list where the block numbers stop making
 * sense. The text getters answer only for listed slots.
 */
#include "news/browser/CWireStoryIndex.h"

#include "platform/CFile.h"

#include <fmt/printf.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <vector>

namespace
{

constexpr unsigned kRecordsPerRead = 1024;
// A slot is free when the first 20 characters of its slug are all "@".
constexpr int kFreeMarkLength = 20;
constexpr char kFree = '@';

// A field may fill its whole size without a terminating zero, so the length is bounded by the
// size.
std::string FieldText(const char* field, std::size_t size)
{
    return std::string(field, ::strnlen(field, size));
}

std::string CodeName(const CONFIG_CODE_ENTRY* table, int32_t count, int32_t capacity, char code)
{
    // The count comes from the configuration; clamping keeps the loop inside the table when it is
    // negative or too large.
    const int32_t n = std::clamp(count, 0, capacity);
    for (int32_t i = 0; i < n; ++i)
        if (table[i].cCode == code)
            return FieldText(table[i].szName, sizeof table[i].szName);
    return {};
}

bool IsFreeRecord(const WIRE_INDEX_RECORD& record)
{
    return std::count(record.szSlug, record.szSlug + kFreeMarkLength, kFree) == kFreeMarkLength;
}

// Reads exactly count bytes, or fewer at the end of the file; a file error counts as none.
unsigned ReadUpTo(CFile& file, void* buffer, unsigned count)
{
    try
    {
        return file.Read(buffer, count);
    }
    catch (const CFileException&)
    {
        return 0;
    }
}

} // namespace

CWireStoryIndex::CWireStoryIndex(uint16_t nRingSize, uint16_t nShareMode)
    : m_pConfig(std::make_unique<STATION_CONFIG>()), m_nRingSize(nRingSize), m_nShareMode(nShareMode)
{
}

CWireStoryIndex::~CWireStoryIndex() = default;

void CWireStoryIndex::SetConfig(const STATION_CONFIG& config)
{
    *m_pConfig = config;
}

// 0 on success, 1 for a ring of size zero or when memory runs out. The records start zeroed, so
// none is listed.
int CWireStoryIndex::AllocateRing()
{
    if (m_nRingSize == 0)
        return 1;
    m_pRing.reset(new (std::nothrow) WIRE_INDEX_RECORD[m_nRingSize]());
    return m_pRing ? 0 : 1;
}

// The list is emptied too, so that no count or slot number refers to the freed ring.
void CWireStoryIndex::FreeRing()
{
    m_pRing.reset();
    EmptyList();
}

// 1 when a is newer, 2 when b is newer, 0 when equal, for numbers that wrap at 16 bits. Within one
// half the larger is newer. Across the halves, 0x0005 is newer than 0xFFF0, which lies above
// 0xC000, but older than 0x9000.
int CWireStoryIndex::CompareSequence(uint16_t a, uint16_t b)
{
    const bool bHighA = (a & 0x8000) != 0;
    const bool bHighB = (b & 0x8000) != 0;
    if (bHighA == bHighB)
        return a > b ? 1 : a == b ? 0 : 2;
    // One of them has wrapped past zero when the other stands far up in the upper half.
    if (bHighA)
        return a > 0xC000 ? 2 : 1;
    return b > 0xC000 ? 1 : 2;
}

void CWireStoryIndex::EmptyList()
{
    m_nHead = 0;
    m_nTail = 0;
    m_nCount = 0;
}

// Mode 0 empties the list, mode 1 adds the record as the newest. A ring of 4 fills slots 3, 2, 1,
// 0; the fifth record overwrites the oldest in slot 3 and the tail moves to slot 2.
int CWireStoryIndex::AddRecord(int nMode, const WIRE_INDEX_RECORD* pRecord)
{
    if (!m_pRing)
        return 0;
    if (nMode == 0)
    {
        EmptyList();
        // Only the flags are cleared: the old records stay, and IsSlotUsed still reports them as
        // used.
        for (uint16_t i = 0; i < m_nRingSize; ++i)
            m_pRing[i].byFlags = 0;
        return 0;
    }
    if (nMode != 1 || !pRecord)
        return 0;
    if (m_nCount == 0)
    {
        m_nHead = m_nTail = m_nRingSize - 1;
        m_nCount = 1;
    }
    else
    {
        m_nHead = PreviousSlot(m_nHead);
        if (m_nCount < m_nRingSize)
            ++m_nCount;
        else
            m_nTail = PreviousSlot(m_nHead);
    }
    m_pRing[m_nHead] = *pRecord;
    // Set after the copy, which brings along whatever flags the source record had.
    m_pRing[m_nHead].byFlags = kWireListed;
    return 0;
}

// Replaces everything from the first dot that follows a character other than a dot. In
// "..\wire.cap" the two leading dots are skipped, giving "..\wire.idx"; a name without such a dot
// just gets the extension added.
std::string CWireStoryIndex::GetIndexPath() const
{
    const std::string capture = FieldText(m_pConfig->values.szCapturePath, sizeof m_pConfig->values.szCapturePath);
    std::size_t cut = capture.size();
    for (std::size_t i = 1; i < capture.size(); ++i)
        if (capture[i] == '.' && capture[i - 1] != '.')
        {
            cut = i;
            break;
        }
    return capture.substr(0, cut) + ".idx";
}

unsigned CWireStoryIndex::WriteShareFlag() const
{
    return m_nShareMode == 2 ? CFile::shareDenyWrite : CFile::shareDenyNone;
}

// Writes one record for every ring slot, the listed ones first and from newest to oldest: 1 on
// success, 0 on failure.
int CWireStoryIndex::WriteIndexFile()
{
    if (!m_pRing)
        return 0;
    CFile file;
    if (!file.Open(GetIndexPath(), CFile::modeWrite | CFile::modeCreate | WriteShareFlag()))
        return 0;
    std::vector<WIRE_INDEX_RECORD> records(m_nRingSize);
    // Filling with the free mark first makes the records behind the last story read back as free
    // slots.
    std::memset(records.data(), kFree, records.size() * sizeof(WIRE_INDEX_RECORD));
    uint16_t nSlot = m_nHead;
    for (uint16_t j = 0; j < m_nCount; ++j, nSlot = NextSlot(nSlot))
        records[j] = m_pRing[nSlot];
    try
    {
        file.Write(records.data(), static_cast<unsigned>(records.size() * sizeof(WIRE_INDEX_RECORD)));
        file.Close();
    }
    catch (const CFileException&)
    {
        return 0;
    }
    return 1;
}

// Returns the newest story's slot, or kWireNoSlot. A refused file may already have overwritten
// part of the ring, while head, tail and count stay as they were.
uint16_t CWireStoryIndex::ReadIndexFile()
{
    if (!m_pRing)
        return kWireNoSlot;
    CFile file;
    if (!file.Open(GetIndexPath(), CFile::modeRead | CFile::shareDenyNone))
        return kWireNoSlot;
    // Chunks never reach past the N slots; a short chunk or a byte behind them refuses the file.
    for (unsigned i = 0; i < m_nRingSize; i += kRecordsPerRead)
    {
        // With 2500 slots the chunks are 1024, 1024 and 452 records.
        const unsigned nWanted = std::min(kRecordsPerRead, m_nRingSize - i) * kWireRecordSize;
        if (ReadUpTo(file, &m_pRing[i], nWanted) != nWanted)
            return kWireNoSlot;
    }
    char extra = 0;
    if (ReadUpTo(file, &extra, 1) != 0)
        return kWireNoSlot;
    file.Abort();

    bool bFound = false;
    uint16_t nNewest = 0;
    for (uint16_t i = 0; i < m_nRingSize; ++i)
        if (IsSlotUsed(i) && (!bFound || CompareSequence(m_pRing[i].Sequence(), m_pRing[nNewest].Sequence()) == 1))
        {
            nNewest = i;
            bFound = true;
        }
    EmptyList();
    if (!bFound)
        return kWireNoSlot;
    m_nHead = nNewest;
    uint16_t nSlot = nNewest;
    // The list is the unbroken run of used slots from the newest on; the first free slot ends it.
    // The counter stops the walk when the ring has no free slot.
    for (unsigned n = 0; n < m_nRingSize && IsSlotUsed(nSlot); ++n, nSlot = NextSlot(nSlot))
    {
        ++m_nCount;
        m_nTail = nSlot;
    }
    return m_nHead;
}

// Rebuilds the list from nStart and sets the flags anew. First blocks 50, 30, 10, 90, 70, 40 keep
// five stories: 90 shows the wrap, and 40 is no longer above 50.
void CWireStoryIndex::ValidateFromNewest(uint16_t nStart)
{
    if (!m_pRing || nStart >= m_nRingSize || !IsSlotUsed(nStart))
    {
        EmptyList();
        return;
    }
    const uint16_t nFirst = m_pRing[nStart].FirstBlock();
    uint16_t nLast = nFirst;
    m_nHead = m_nTail = nStart;
    m_nCount = 0;
    bool bStopped = false;
    bool bWrapped = false;
    uint16_t nSlot = nStart;
    for (unsigned n = 0; n < m_nRingSize; ++n, nSlot = NextSlot(nSlot))
    {
        WIRE_INDEX_RECORD& record = m_pRing[nSlot];
        if (!IsSlotUsed(nSlot))
            bStopped = true;
        else
        {
            // Walking from new to old, the first blocks fall until the walk crosses the point
            // where the capture file starts again; past it they may not reach the newest's again.
            const uint16_t nBlock = record.FirstBlock();
            if (nBlock > nLast)
                bWrapped = true;
            nLast = nBlock;
            if (bWrapped && nBlock <= nFirst)
                bStopped = true;
        }
        if (bStopped)
        {
            // Once stopped, the walk still goes round the whole ring, so that no later slot keeps
            // a listed flag.
            record.byFlags = 0;
            continue;
        }
        ++m_nCount;
        m_nTail = nSlot;
        record.byFlags = kWireListed | kWireMatches;
    }
}

// Loads an index of any length in either order: 1 when the file could be opened, even if it holds
// no story, else 0.
int CWireStoryIndex::ReadIndexSequential()
{
    if (!m_pRing)
        return 0;
    CFile file;
    if (!file.Open(GetIndexPath(), CFile::modeRead | CFile::shareDenyNone))
        return 0;
    AddRecord(0);
    // A ring index of another size lists the newest first: its first N records are kept, to be
    // added the other way round once the file's order is known.
    std::vector<WIRE_INDEX_RECORD> first;
    WIRE_INDEX_RECORD last{};
    std::vector<WIRE_INDEX_RECORD> chunk(kRecordsPerRead);
    for (;;)
    {
        const unsigned nRead = ReadUpTo(file, chunk.data(), kRecordsPerRead * kWireRecordSize);
        // An incomplete record at the end of the file is left out.
        const unsigned nRecords = nRead / kWireRecordSize;
        for (unsigned i = 0; i < nRecords; ++i)
            if (!IsFreeRecord(chunk[i]))
            {
                // Adds as if the file ran from old to new, which leaves its last N stories in the
                // ring.
                AddRecord(1, &chunk[i]);
                if (first.size() < m_nRingSize)
                    first.push_back(chunk[i]);
                last = chunk[i];
            }
        if (nRead < kRecordsPerRead * kWireRecordSize)
            break;
    }
    // The first story being newer than the last shows the opposite order. With 3 slots and a file
    // of 9, 8, 7, 6, 5, the first pass leaves 7, 6, 5; the list is emptied and 7, 8, 9 are added,
    // so that 9 is the newest.
    if (!first.empty() && CompareSequence(first.front().Sequence(), last.Sequence()) == 1)
    {
        AddRecord(0);
        for (auto record = first.rbegin(); record != first.rend(); ++record)
            AddRecord(1, &*record);
    }
    return 1;
}

// Keeps the file open in m_pHeldIndex, so the share mode stays in force after the call. The file
// must exist, as it is not created here.
int CWireStoryIndex::HoldIndexFile()
{
    auto file = std::make_unique<CFile>();
    if (!file->Open(GetIndexPath(), CFile::modeReadWrite | WriteShareFlag()))
        return 0;
    m_pHeldIndex = std::move(file);
    return 1;
}

// Judges by the slug, not the flags: a slot dropped from the list can still count as used.
bool CWireStoryIndex::IsSlotUsed(uint16_t nSlot) const
{
    if (!m_pRing || nSlot >= m_nRingSize)
        return false;
    return !IsFreeRecord(m_pRing[nSlot]);
}

bool CWireStoryIndex::IsListed(uint16_t nSlot) const
{
    // The browser's search worker sets other bits of the byte meanwhile.
    return m_pRing && nSlot < m_nRingSize &&
           (std::atomic_ref<uint8_t>(m_pRing[nSlot].byFlags).load(std::memory_order_relaxed) & kWireListed) != 0;
}

std::string CWireStoryIndex::GetSlug(uint16_t nSlot) const
{
    if (!IsListed(nSlot))
        return {};
    return FieldText(m_pRing[nSlot].szSlug, kWireSlugSize);
}

// Empty when the slot is not listed or the configuration has no entry for its code.
std::string CWireStoryIndex::GetCategoryName(uint16_t nSlot) const
{
    if (!IsListed(nSlot))
        return {};
    const CONFIG_FILE_VALUES& values = m_pConfig->values;
    return CodeName(values.wireCategories, values.nWireCategoryCount, kMaxWireCategories, m_pRing[nSlot].cCategory);
}

std::string CWireStoryIndex::GetPriorityName(uint16_t nSlot) const
{
    if (!IsListed(nSlot))
        return {};
    const CONFIG_FILE_VALUES& values = m_pConfig->values;
    return CodeName(values.wirePriorities, values.nWirePriorityCount, kMaxWirePriorities, m_pRing[nSlot].cPriority);
}

std::string CWireStoryIndex::GetDateTimeText(uint16_t nSlot) const
{
    if (!IsListed(nSlot))
        return {};
    return FormatDate(m_pRing[nSlot]) + " " + FormatTime(m_pRing[nSlot]);
}

std::string CWireStoryIndex::FormatDate(const WIRE_INDEX_RECORD& record)
{
    // The year byte counts from 1900, so 102 is shown as 2002.
    return fmt::sprintf("%02d/%02d/%04d", record.byMonth, record.byDay, record.byYear + 1900);
}

std::string CWireStoryIndex::FormatTime(const WIRE_INDEX_RECORD& record)
{
    return fmt::sprintf("%02d:%02d", record.byHour, record.byMinute);
}
