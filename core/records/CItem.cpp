#include "core/records/CItem.h"

#include "core/CCommonFile.h"
#include "core/TickCount.h"
#include "platform/FileShare.h"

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
    if (!m_pScratch)
        return itemNoMemory;
    try
    {
        m_pageBuffers.clear();
        m_pages.clear();
        m_pageBuffers.reserve(m_geometryPageCount);
        m_pages.reserve(m_geometryPageCount);
        // Not cleared: an open reads every page whole into its buffer or closes the file again.
        for (unsigned page = 0; page < m_geometryPageCount; ++page)
        {
            m_pageBuffers.emplace_back(static_cast<unsigned char*>(std::malloc(m_geometryPageSize)));
            if (!m_pageBuffers.back())
                return itemNoMemory;
            m_pages.push_back(m_pageBuffers.back().get());
        }
        m_index.resize(m_nCapacity);
    }
    catch (const std::bad_alloc&)
    {
        return itemNoMemory;
    }
    for (unsigned slot = 0; slot < m_nCapacity; ++slot)
        m_index[slot] = reinterpret_cast<ITEM_ELEMENT_HEADER*>(ElementBytes(static_cast<int>(slot)));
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
    m_pages.clear();
    m_pageBuffers.clear();
    m_index.clear();
    m_nCapacity = 0;
    m_nInUse = 0;
    m_nChosen = 0;
    return itemOk;
}

// The pages are read without the slots' locks: an element another workstation was writing at the
// time is read again under its lock. They are read many at a time, and each run's elements are
// summed and tested while they are still in the processor's cache.
int CItem::Reload()
{
    int code = ReadItemHeader();
    constexpr unsigned kRunBytes = 1u << 20;
    const unsigned pagesPerRun = std::max(1u, kRunBytes / m_geometryPageSize);
    bool torn = false;
    for (unsigned page = 0; code == itemOk && page < m_geometryPageCount; page += pagesPerRun)
    {
        const unsigned count = std::min(pagesPerRun, m_geometryPageCount - page);
        code = ReadPages(page, count);
        if (code == itemOk && !TestLoadedSlots(page, count))
            torn = true;
    }
    if (code != itemOk)
    {
        RefreshSelection();
        return code;
    }
    SortWholeIndex();
    CountIndex();
    if (torn)
        RepairTornElements(true);
    return code;
}

// Sets the chosen bits of the slots on the pages just read; false when one of them, free or in
// use, does not add up.
bool CItem::TestLoadedSlots(unsigned firstPage, unsigned pageCount)
{
    const unsigned first = firstPage * m_geometryPerPage;
    const unsigned end = std::min<unsigned>((firstPage + pageCount) * m_geometryPerPage, m_nCapacity);
    bool whole = true;
    for (unsigned slot = first; slot < end; ++slot)
    {
        ITEM_ELEMENT_HEADER* element = GetElement(static_cast<int>(slot));
        const bool holds = ElementChecksumHolds(reinterpret_cast<const unsigned char*>(element), m_geometryElementSize);
        whole = whole && holds;
        UpdateChosen(element, holds);
    }
    return whole;
}

int CItem::Refresh()
{
    if (const int code = ReadItemHeader())
        return code;
    if (!m_bStale)
        return itemOk;
    const auto missed = static_cast<int32_t>(m_pHeader->nChangeCounter - m_nLastChange);
    const int code = missed >= 0 && static_cast<unsigned>(missed) < m_geometryPerPage ? ApplyJournal()
                                                                                       : Reload();
    if (code == itemOk)
    {
        m_bStale = false;
        m_nLastChange = m_pHeader->nChangeCounter;
    }
    return code;
}

// Every change wrote its element a second time into the journal entry of its change number, so
// fewer changes than a page holds are all still there. An entry tells which elements changed; the
// element is then read from its slot. A save writes its copy before the element, so a save killed
// in between leaves a whole copy of a change that the element never got: taking the copy would
// show this workstation what no other one sees, and what a check-out would not find.
int CItem::ApplyJournal()
{
    const int journalPage = static_cast<int>(m_geometryPageCount) - 1;
    if (const int code = ReadPage(journalPage))
        return code;
    const unsigned char* journal = m_pages[static_cast<size_t>(journalPage)];
    int code = itemOk;
    for (unsigned entry = 0; code == itemOk && entry < m_geometryPerPage; ++entry)
    {
        const unsigned char* bytes = journal + entry * m_geometryElementSize;
        const auto* logged = reinterpret_cast<const ITEM_ELEMENT_HEADER*>(bytes);
        // An entry cut short by a death is no change that anybody made.
        if (logged->wIndex >= m_nCapacity || !ElementChecksumHolds(bytes, m_geometryElementSize))
            continue;
        // An element read half-written, its lock then not to be had, is read again too.
        const auto* held = GetElement(logged->wIndex);
        if (logged->nChange > held->nChange ||
            !ElementChecksumHolds(reinterpret_cast<const unsigned char*>(held), m_geometryElementSize))
            code = ReadSlotIntoMemory(logged->wIndex);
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
    const int code = ReadSlotLocked(slot, stored);
    if (code == itemOk)
    {
        auto* element = GetElement(slot);
        std::memcpy(element, stored, m_geometryElementSize);
        UpdateChosen(element);
    }
    return code;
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
    return ReadSlotLocked(held->wIndex, copy) == itemOk && !(copy->wFlags & kElementFree) &&
           ElementChecksumHolds(static_cast<const unsigned char*>(buffer), m_geometryElementSize);
}

int CItem::RefreshSelection()
{
    if (!m_bOpen)
        return itemNotOpen;
    for (int slot = 0; slot < m_nCapacity; ++slot)
        UpdateChosen(GetElement(slot));
    SortWholeIndex();
    CountIndex();
    return itemOk;
}

unsigned char* CItem::ElementBytes(int slot) const
{
    const auto number = static_cast<unsigned>(slot);
    return m_pages[number / m_geometryPerPage] + (number % m_geometryPerPage) * m_geometryElementSize;
}

ITEM_ELEMENT_HEADER* CItem::GetElement(int slot) const
{
    if (!m_bOpen || slot < 0 || slot >= m_nCapacity)
        return nullptr;
    return reinterpret_cast<ITEM_ELEMENT_HEADER*>(ElementBytes(slot));
}

ITEM_ELEMENT_HEADER* CItem::GetSortedElement(int position) const
{
    if (position < 0 || static_cast<size_t>(position) >= m_index.size())
        return nullptr;
    return m_index[static_cast<size_t>(position)];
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
