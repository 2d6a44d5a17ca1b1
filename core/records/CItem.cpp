#include "core/records/CItem.h"

#include "core/CCommonFile.h"
#include "core/DebugLog.h"
#include "core/TickCount.h"
#include "platform/FileShare.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

CItem::CItem() : m_tick(&GetTickCount64Ms) {}

CItem::~CItem()
{
    // Closing here too keeps a forgotten descriptor from holding the file's share marks.
    Close();
}

int CItem::Open(const std::string& path, uint32_t fileType, uint16_t owner)
{
    if (m_bOpen)
        return itemAlreadyOpen;
    m_fd = OpenShared(path, O_RDWR, FileShare::DenyNone);
    if (m_fd < 0)
    {
        Close();
        return itemOpenFailed;
    }
    m_bOpen = true;
    m_strFileName = path;
    if (const int code = LoadOpened(fileType, owner))
    {
        Close();
        return code;
    }
    // A page that cannot be read leaves nothing open: the elements in memory would be partly zero.
    if (const int code = Reload())
    {
        Close();
        return code;
    }
    RepairSlotMap();
    return itemOk;
}

int CItem::LoadOpened(uint32_t fileType, uint16_t owner)
{
    CCommonFile common;
    if (common.ReadHeader(m_fd) != 0 || common.m_nFileType != fileType)
        return itemBadHeader;
    m_pHeader.reset(static_cast<ITEM_HEADER*>(std::calloc(1, sizeof(ITEM_HEADER))));
    if (!m_pHeader)
        return itemNoMemory;
    if (const int code = ReadItemHeader())
        return code;
    if (const int code = CheckGeometry())
        return code;
    m_geometryElementSize = m_pHeader->wElementSize;
    m_geometryPerPage = m_pHeader->wPerPage;
    m_geometryPageSize = m_pHeader->wPageSize;
    m_geometryPageCount = m_pHeader->wPageCount;
    m_nCapacity = m_pHeader->wCapacity;
    if (const int code = AllocateBuffers())
        return code;
    m_nOwner = owner;
    m_nInUse = 0;
    m_nChosen = 0;
    m_bStale = false;
    m_nLastChange = m_pHeader->nChangeCounter;
    m_bLocksLeftHeld = false;
    return itemOk;
}

// A damaged header must not steer the page arithmetic: the geometry has to be the one that
// creation and growth give for its capacity and element size, and the file must hold the pages.
int CItem::CheckGeometry() const
{
    const ITEM_HEADER& header = *m_pHeader;
    if (header.wCapacity > kItemMaxCapacity)
        return itemOutOfRange;
    ITEM_GEOMETRY expected;
    if (!ComputeItemGeometry(header.wCapacity, header.wElementSize, expected) ||
        expected.wPerPage != header.wPerPage || expected.wPageSize != header.wPageSize ||
        expected.wPageCount != header.wPageCount)
        return itemOutOfRange;
    struct stat st{};
    if (::fstat(m_fd, &st) != 0 ||
        static_cast<uint64_t>(st.st_size) <
            kItemPagesOffset + uint64_t{header.wPageSize} * header.wPageCount)
        return itemOutOfRange;
    return itemOk;
}

int CItem::AllocateBuffers()
{
    m_pScratch.reset(static_cast<unsigned char*>(std::calloc(1, m_geometryElementSize)));
    m_pPageScratch.reset(static_cast<unsigned char*>(std::malloc(m_geometryPageSize)));
    m_pScanScratch.reset(static_cast<unsigned char*>(std::malloc(size_t{ScanRunPages()} * m_geometryPageSize)));
    // Not cleared: it is read before its entries are looked at.
    m_pJournal.reset(static_cast<unsigned char*>(std::malloc(m_geometryPageSize)));
    if (!m_pScratch || !m_pPageScratch || !m_pScanScratch || !m_pJournal)
        return itemNoMemory;
    try
    {
        m_blocks.clear();
        m_nBlockFree = 0;
        m_slotBytes.assign(m_nCapacity, nullptr);
        m_index.resize(m_nCapacity);
        m_heads.assign(m_nCapacity, ITEM_ELEMENT_HEADER{});
        m_whole.assign(m_nCapacity, 0);
    }
    catch (const std::bad_alloc&)
    {
        return itemNoMemory;
    }
    m_bIndexBehind = false;
    for (unsigned slot = 0; slot < m_nCapacity; ++slot)
    {
        m_heads[slot].wFlags = kElementFree;
        m_heads[slot].wIndex = static_cast<uint16_t>(slot);
        m_index[slot] = &m_heads[slot];
    }
    return itemOk;
}

int CItem::Close()
{
    m_bOpen = false;
    m_strFileName.clear();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_pHeader.reset();
    m_pScratch.reset();
    m_pPageScratch.reset();
    m_pScanScratch.reset();
    m_pJournal.reset();
    m_slotBytes.clear();
    m_blocks.clear();
    m_nBlockFree = 0;
    m_index.clear();
    m_heads.clear();
    m_whole.clear();
    m_bIndexBehind = false;
    m_nCapacity = 0;
    m_nInUse = 0;
    m_nChosen = 0;
    return itemOk;
}

// The pages are read without the slots' locks, one at a time into a buffer that stays in the
// processor's cache, and each slot is kept whole only when the filter chooses it: the others keep
// their element header, and the rest of their bytes is read when first asked for.
int CItem::Reload()
{
    int code = ReadItemHeader();
    std::vector<int> torn;
    const unsigned dataPages = m_geometryPageCount - 1;
    for (unsigned page = 0; code == itemOk && page < dataPages; page += ScanRunPages())
        code = ScanPages(page, std::min(ScanRunPages(), dataPages - page), false, torn);
    if (code == itemOk)
        code = ReadSlotsTheJournalNames(torn);
    BuildIndex();
    return code;
}

// After a scan of pages: the journal is read last, so an element another workstation was writing
// meanwhile has its copy there by then, and each slot held in part that it names is read again
// whole, under its lock when its sum does not add up, as is each torn one the scan kept.
int CItem::ReadSlotsTheJournalNames(std::vector<int>& torn)
{
    int code = ReadJournal();
    if (code != itemOk)
        return code;
    const unsigned char* journal = m_pJournal.get();
    for (unsigned entry = 0; entry < m_geometryPerPage; ++entry)
    {
        const unsigned char* bytes = journal + entry * m_geometryElementSize;
        const auto* logged = reinterpret_cast<const ITEM_ELEMENT_HEADER*>(bytes);
        const int slot = logged->wIndex;
        if (slot >= m_nCapacity || m_whole[static_cast<size_t>(slot)] ||
            !ElementChecksumHolds(bytes, m_geometryElementSize))
            continue;
        auto* stored = reinterpret_cast<ITEM_ELEMENT_HEADER*>(m_pScratch.get());
        if (ReadSlot(slot, stored) == itemOk && ElementChecksumHolds(m_pScratch.get(), m_geometryElementSize))
        {
            TakeWhole(slot, stored);
            if (m_whole[static_cast<size_t>(slot)])
                UpdateChosen(WholeElement(slot), true);
            else
                code = itemNoMemory;
        }
        else
            torn.push_back(slot);
    }
    std::sort(torn.begin(), torn.end());
    torn.erase(std::unique(torn.begin(), torn.end()), torn.end());
    // A slot whose lock is not to be had stays torn, busy; one that gets no memory fails the
    // read, as a chosen one does in the scan.
    for (int slot : torn)
        if (ReadSlotIntoMemory(slot) == itemNoMemory)
            code = itemNoMemory;
    return code;
}

// A few pages a read: fewer calls, and the run still fits the processor's cache.
unsigned CItem::ScanRunPages() const
{
    constexpr unsigned kRunBytes = 256u << 10;
    return std::max(1u, kRunBytes / m_geometryPageSize);
}

// The chosen bit is worked out here: a slot left in part is never chosen. With skipWhole a slot
// already held whole keeps what memory holds.
int CItem::ScanPages(unsigned page, unsigned count, bool skipWhole, std::vector<int>& torn)
{
    uint64_t offset = 0;
    if (const int code = PageOffset(static_cast<int>(page), offset))
        return code;
    unsigned char* bytes = m_pScanScratch.get();
    if (const int code = ReadRegion(offset, bytes, count * m_geometryPageSize))
        return code;
    const unsigned first = page * m_geometryPerPage;
    const unsigned end = std::min<unsigned>(first + count * m_geometryPerPage, m_nCapacity);
    for (unsigned slot = first; slot < end; ++slot, bytes += m_geometryElementSize)
    {
        if (skipWhole && m_whole[slot])
            continue;
        const auto* element = reinterpret_cast<const ITEM_ELEMENT_HEADER*>(bytes);
        // An element that claims another slot is kept whole too, for the repairs to look at.
        const bool keep = !(element->wFlags & kElementFree) &&
                          (element->wIndex != slot || IsElementSelected(element));
        if (!keep)
        {
            m_whole[slot] = 0;
            std::memcpy(&m_heads[slot], element, sizeof *element);
            m_heads[slot].wFlags &= static_cast<uint16_t>(~kElementChosen);
            continue;
        }
        auto* held = reinterpret_cast<ITEM_ELEMENT_HEADER*>(SlotMemory(static_cast<int>(slot)));
        if (!held)
            return itemNoMemory;
        m_whole[slot] = 1;
        std::memcpy(held, bytes, m_geometryElementSize);
        const bool holds = ElementChecksumHolds(bytes, m_geometryElementSize);
        UpdateChosen(held, holds);
        if (!holds)
            torn.push_back(static_cast<int>(slot));
    }
    return itemOk;
}

// The index anew, each slot in it by its whole element or by its header.
void CItem::BuildIndex()
{
    for (int slot = 0; slot < m_nCapacity; ++slot)
        m_index[static_cast<size_t>(slot)] = const_cast<ITEM_ELEMENT_HEADER*>(SlotHeader(slot));
    m_bIndexBehind = false;
    SortWholeIndex();
    CountIndex();
}

// The journal serves only when it holds an entry for every change missed: a change whose copy
// never reached it (its writer killed, or the write failed, after the element) names no slot, and
// only a full read finds it. A save lets the header go before it writes its copy, so an entry
// missing may be one under way: once the changes under way are waited for, the journal is looked
// at again before the whole file is read.
int CItem::Refresh()
{
    if (const int code = ReadItemHeader())
        return code;
    if (!m_bStale)
        return itemOk;
    uint32_t upTo = m_pHeader->nChangeCounter;
    bool byJournal = false;
    if (const int code = JournalHoldsChangesUpTo(upTo, byJournal))
        return code;
    bool settled = true;
    if (!byJournal)
    {
        settled = WaitForChangesUnderWay(upTo);
        if (settled)
            if (const int code = JournalHoldsChangesUpTo(upTo, byJournal))
                return code;
    }
    const int code = byJournal ? ApplyJournal() : Reload();
    if (code == itemOk && settled)
    {
        m_nLastChange = upTo;
        m_bStale = m_pHeader->nChangeCounter != upTo;
    }
    return code;
}

// Fewer changes than a page holds can all still be in the journal; the journal is read to see.
int CItem::JournalHoldsChangesUpTo(uint32_t upTo, bool& holds)
{
    holds = false;
    const auto missed = static_cast<int32_t>(upTo - m_nLastChange);
    if (missed < 0 || static_cast<unsigned>(missed) >= m_geometryPerPage)
        return itemOk;
    if (const int code = ReadJournal())
        return code;
    for (uint32_t change = m_nLastChange + 1; change != upTo + 1; ++change)
    {
        const unsigned char* bytes = m_pJournal.get() + change % m_geometryPerPage * m_geometryElementSize;
        const auto* logged = reinterpret_cast<const ITEM_ELEMENT_HEADER*>(bytes);
        if (logged->nChange != change || logged->wIndex >= m_nCapacity ||
            !ElementChecksumHolds(bytes, m_geometryElementSize))
            return itemOk;
    }
    holds = true;
    return itemOk;
}

// A writer takes its slot's lock before it lets the header go and writes the element before it
// lets the slot go; a save lets the header go before its element is written. So with the counter
// read under the header's lock, once every slot's lock has been had each change up to it is in
// its slot. Without the locks (another workstation holding one too long) nothing is sure: the
// changes are read but not taken as seen, and the next refresh tries again.
//
// A lock left behind by a workstation that died on a shared folder is held for good: once a wait
// has been given up, later refreshes try the locks once, without waiting, until they are had again,
// so that every refresh does not stop the program for the whole wait.
bool CItem::WaitForChangesUnderWay(uint32_t& upTo)
{
    const auto lock = [this](uint64_t offset, unsigned length) {
        return m_bLocksLeftHeld ? TryLockRegion(offset, length) : LockRegion(offset, length);
    };
    const unsigned slots = unsigned{m_nCapacity} * m_geometryElementSize;
    const char* held = "header";
    int code = lock(kItemHeaderOffset, kItemHeaderSize);
    if (code == itemOk)
    {
        code = ReadItemHeader();
        UnlockHeader();
        if (code != itemOk)
            return false;
        upTo = m_pHeader->nChangeCounter;
        held = "slots";
        code = lock(kItemPagesOffset, slots);
    }
    if (code == itemOk)
    {
        UnlockRegion(kItemPagesOffset, slots);
        m_bLocksLeftHeld = false;
        return true;
    }
    if (code == itemTimedOut && !m_bLocksLeftHeld)
    {
        m_bLocksLeftHeld = true;
        WriteDebugLog(fmt::sprintf("Item file %s: a lock on its %s was held elsewhere for the whole wait of a "
                                   "refresh; refreshes do not wait for it again until it is let go",
                                   m_strFileName, held));
    }
    return false;
}

// Every change wrote its element a second time into the journal entry of its change number, so
// fewer changes than a page holds are all still there. An entry tells which elements changed; the
// element is then read from its slot. A save writes its copy before the element, so a save killed
// in between leaves a whole copy of a change that the element never got: taking the copy would
// show this workstation what no other one sees, and what a check-out would not find. The journal
// is the one Refresh has just read.
int CItem::ApplyJournal()
{
    const unsigned char* journal = m_pJournal.get();
    int code = itemOk;
    for (unsigned entry = 0; code == itemOk && entry < m_geometryPerPage; ++entry)
    {
        const unsigned char* bytes = journal + entry * m_geometryElementSize;
        const auto* logged = reinterpret_cast<const ITEM_ELEMENT_HEADER*>(bytes);
        // An entry cut short by a death is no change that anybody made.
        if (logged->wIndex >= m_nCapacity || !ElementChecksumHolds(bytes, m_geometryElementSize))
            continue;
        // An element read half-written, its lock then not to be had, is read again too, as is
        // one held by its header only. One read whole since the change is looked at again: it
        // was left unchosen when read.
        auto* held = m_whole[logged->wIndex] ? WholeElement(logged->wIndex) : nullptr;
        if (!held || logged->nChange > held->nChange ||
            !ElementChecksumHolds(reinterpret_cast<const unsigned char*>(held), m_geometryElementSize))
            code = ReadSlotIntoMemory(logged->wIndex);
        else if (logged->nChange == held->nChange)
            UpdateChosen(held);
    }
    SortIndex();
    CountIndex();
    return code;
}

// Under the slot's lock, so that a change under way on another workstation is waited for; a
// half-written element is finished from its journal copy, as a check-out would.
int CItem::ReadSlotIntoMemory(int slot)
{
    auto* stored = reinterpret_cast<ITEM_ELEMENT_HEADER*>(m_pScratch.get());
    if (const int code = ReadSlotLocked(slot, stored))
        return code;
    // Without memory for it the slot keeps the header just read, unchosen.
    TakeWhole(slot, stored);
    if (!m_whole[static_cast<size_t>(slot)])
        return itemNoMemory;
    UpdateChosen(WholeElement(slot));
    return itemOk;
}

int CItem::ReadSlotLocked(int slot, ITEM_ELEMENT_HEADER* stored)
{
    if (const int code = LockSlot(slot))
        return code;
    const int code = ReadSlot(slot, stored);
    if (code == itemOk)
        MendStoredElement(slot, stored);
    UnlockSlot(slot);
    return code;
}

// The copy in memory stays as it is: the index is not disturbed under a caller walking it.
bool CItem::ReadSortedElement(int position, void* buffer)
{
    const ITEM_ELEMENT_HEADER* held = GetSortedElement(position);
    if (!held || (held->wFlags & kElementFree))
        return false;
    auto* copy = static_cast<ITEM_ELEMENT_HEADER*>(buffer);
    if (ElementChecksumHolds(reinterpret_cast<const unsigned char*>(held), m_geometryElementSize))
    {
        std::memcpy(copy, held, m_geometryElementSize);
        return true;
    }
    return ReadStoredElement(held->wIndex, buffer);
}

bool CItem::ReadStoredElement(int slot, void* buffer)
{
    auto* copy = static_cast<ITEM_ELEMENT_HEADER*>(buffer);
    return m_bOpen && ReadSlotLocked(slot, copy) == itemOk && !(copy->wFlags & kElementFree) &&
           ElementChecksumHolds(static_cast<const unsigned char*>(buffer), m_geometryElementSize);
}

// Every element in use is judged again: one held whole from memory, one held in part from its
// page, read as an open reads it, a few pages a call, then the journal. A free slot needs nothing.
// Catching up with what other workstations changed is Refresh's work, not this.
int CItem::RefreshSelection()
{
    if (!m_bOpen)
        return itemNotOpen;
    for (int slot = 0; slot < m_nCapacity; ++slot)
        if (m_whole[static_cast<size_t>(slot)])
            UpdateChosen(WholeElement(slot));
    const unsigned dataPages = m_geometryPageCount - 1;
    const auto needed = [this](unsigned page) {
        const unsigned first = page * m_geometryPerPage;
        const unsigned end = std::min<unsigned>(first + m_geometryPerPage, m_nCapacity);
        for (unsigned slot = first; slot < end; ++slot)
            if (InUseInPart(slot))
                return true;
        return false;
    };
    std::vector<int> torn;
    bool scanned = false;
    int code = itemOk;
    for (unsigned page = 0; code == itemOk && page < dataPages;)
    {
        if (!needed(page))
        {
            ++page;
            continue;
        }
        unsigned count = 1;
        while (count < ScanRunPages() && page + count < dataPages && needed(page + count))
            ++count;
        code = ScanPages(page, count, true, torn);
        scanned = true;
        page += count;
    }
    if (code == itemOk && scanned)
        code = ReadSlotsTheJournalNames(torn);
    BuildIndex();
    return code;
}

unsigned char* CItem::ElementBytes(int slot) const
{
    return m_slotBytes[static_cast<size_t>(slot)];
}

// Reading the rest of a slot held in part changes what the object holds, not what it shows. A
// page that cannot be read gives the slot's header over the empty fill, whose sum does not add
// up: busy, no record, as a torn element; the page is tried again at the next call.
ITEM_ELEMENT_HEADER* CItem::GetElement(int slot) const
{
    if (!m_bOpen || slot < 0 || slot >= m_nCapacity)
        return nullptr;
    const auto at = static_cast<size_t>(slot);
    auto* self = const_cast<CItem*>(this);
    if (!m_whole[at])
        self->LoadPage(static_cast<unsigned>(slot) / m_geometryPerPage);
    if (m_whole[at])
        return self->WholeElement(slot);
    unsigned char* bytes = self->SlotMemory(slot);
    if (!bytes)
        return nullptr;
    std::memset(bytes, kEmptyFill, m_geometryElementSize);
    std::memcpy(bytes, &m_heads[at], sizeof m_heads[at]);
    return reinterpret_cast<ITEM_ELEMENT_HEADER*>(bytes);
}

ITEM_ELEMENT_HEADER* CItem::GetSortedElement(int position) const
{
    if (position < 0 || static_cast<size_t>(position) >= m_index.size())
        return nullptr;
    ITEM_ELEMENT_HEADER* entry = m_index[static_cast<size_t>(position)];
    const int slot = HeadSlot(entry);
    return slot < 0 ? entry : GetElement(slot);
}

int CItem::IsElementSelected(const ITEM_ELEMENT_HEADER*) const
{
    return 1;
}

int CItem::OnMaintainElement(ITEM_ELEMENT_HEADER*)
{
    return 0;
}

void CItem::OnListRow(int, ITEM_ELEMENT_HEADER*, int) {}
