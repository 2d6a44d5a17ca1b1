#include "core/records/CItem.h"

#include "core/CCommonFile.h"
#include "core/DescriptorIo.h"
#include "platform/FileShare.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

// Both reopens keep the object's buffers; only the descriptor changes.
bool CItem::ReopenExclusive()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = OpenShared(m_strFileName, O_RDWR, FileShare::Exclusive);
    return m_fd >= 0;
}

// When even the shared open fails, the object is closed: it has no file to work on.
bool CItem::ReopenShared()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = OpenShared(m_strFileName, O_RDWR, FileShare::DenyNone);
    if (m_fd >= 0)
        return true;
    Close();
    return false;
}

int CItem::Resize(unsigned newCapacity)
{
    if (!m_bOpen)
        return itemNotOpen;
    if (newCapacity < m_nCapacity)
        return itemOutOfRange;
    ITEM_GEOMETRY geometry;
    if (!ComputeItemGeometry(newCapacity, m_geometryElementSize, geometry) ||
        geometry.wPageSize != m_geometryPageSize || geometry.wPerPage != m_geometryPerPage ||
        geometry.wPageCount < m_geometryPageCount)
        return itemOutOfRange;

    // Make sure the larger file can be held before anything on disk changes.
    try
    {
        std::vector<Buffer<unsigned char>> trial;
        for (unsigned p = m_geometryPageCount; p <= geometry.wPageCount; ++p)
        {
            trial.emplace_back(static_cast<unsigned char*>(std::malloc(m_geometryPageSize)));
            if (!trial.back())
                return itemNoMemory;
        }
        std::vector<ITEM_ELEMENT_HEADER*> index(newCapacity);
    }
    catch (const std::bad_alloc&)
    {
        return itemNoMemory;
    }

    if (!ReopenExclusive())
    {
        ReopenShared();
        return itemReopenFailed;
    }
    if (const int code = GrowPages(newCapacity, geometry))
        return ReopenShared() ? code : itemReopenFailed;

    const uint16_t owner = m_nOwner;
    const std::string path = m_strFileName;
    CCommonFile common;
    common.ReadHeader(m_fd);
    Close();
    return Open(path, common.m_nFileType, owner);
}

// With the file to itself: turns the spare slots of the last data page and every page from the
// old journal page on into empty elements, then writes the header with the new geometry. A failed
// page leaves the file at its old length.
int CItem::GrowPages(unsigned newCapacity, const ITEM_GEOMETRY& geometry)
{
    // The header as it stands now that nobody else has the file, not the copy of the last refresh.
    if (const int code = ReadItemHeader())
        return code;
    struct stat st{};
    if (::fstat(m_fd, &st) != 0)
        return itemShortRead;
    const auto cutBack = [&](int code) {
        if (::ftruncate(m_fd, st.st_size) != 0)
        {
            // The pages past the old end stay; the old header still describes the file.
        }
        return code;
    };

    const int lastDataPage = static_cast<int>(m_geometryPageCount) - 2;
    unsigned char* page = m_pPageScratch.get();
    uint64_t pageOffset = 0;
    if (PageOffset(lastDataPage, pageOffset) != itemOk || ReadRegion(pageOffset, page, m_geometryPageSize) != itemOk)
        return cutBack(itemShortRead);
    for (unsigned k = 0; k < m_geometryPerPage; ++k)
    {
        const unsigned number = static_cast<unsigned>(lastDataPage) * m_geometryPerPage + k;
        if (number >= m_nCapacity)
            InitEmptyElement(page + k * m_geometryElementSize, m_geometryElementSize, static_cast<uint16_t>(number));
    }
    if (WritePage(lastDataPage, page) != itemOk)
        return cutBack(itemShortRead);

    Buffer<unsigned char> fresh(static_cast<unsigned char*>(std::malloc(m_geometryPageSize)));
    if (!fresh)
        return cutBack(itemNoMemory);
    for (unsigned p = m_geometryPageCount - 1; p < geometry.wPageCount; ++p)
    {
        for (unsigned k = 0; k < m_geometryPerPage; ++k)
            InitEmptyElement(fresh.get() + k * m_geometryElementSize, m_geometryElementSize,
                             static_cast<uint16_t>(p * m_geometryPerPage + k));
        if (!SeekTo(m_fd, kItemPagesOffset + uint64_t(p) * m_geometryPageSize) ||
            WriteAll(m_fd, fresh.get(), m_geometryPageSize) != m_geometryPageSize)
            return cutBack(itemShortWrite);
    }

    m_pHeader->wCapacity = static_cast<uint16_t>(newCapacity);
    m_pHeader->wPageCount = geometry.wPageCount;
    return WriteItemHeader();
}

int CItem::Maintain()
{
    if (!m_bOpen)
        return itemNotOpen;
    if (!ReopenExclusive())
        return ReopenShared() ? itemExclusiveRefused : itemReopenFailed;

    int code = ReadItemHeader();
    if (code == itemOk)
        code = Refresh();
    if (code == itemOk)
        code = EnsureWhole();
    if (code == itemOk)
    {
        ++m_pHeader->nMaintains;
        RepairTornElements();
        // The map is written with the elements as they will be written.
        for (int slot = 0; slot < m_nCapacity; ++slot)
            if (!SlotMapAgrees(slot, GetElement(slot)))
                MendSlotBit(slot, GetElement(slot));
        // Nobody else has the file open, so no check-out can still be in use.
        for (ITEM_ELEMENT_HEADER* element : m_index)
        {
            element->wOwner = 0;
            if (!(element->wFlags & kElementFree))
                OnMaintainElement(element);
        }
        code = WriteItemHeader();
        for (unsigned p = 0; code == itemOk && p + 1 < m_geometryPageCount; ++p)
            code = WriteWholePage(p);
        // The journal starts again as a copy of the first page.
        if (code == itemOk)
            code = WriteWholePage(0, static_cast<int>(m_geometryPageCount) - 1);
    }

    if (!ReopenShared())
        return itemReopenFailed;
    const int refreshed = RefreshSelection();
    m_bStale = false;
    m_nLastChange = m_pHeader->nChangeCounter;
    return code ? code : refreshed;
}

// A page as the file holds it with the elements in memory laid over it: slots past the capacity
// on the last data page keep their bytes.
int CItem::WriteWholePage(unsigned page, int to)
{
    uint64_t offset = 0;
    unsigned char* bytes = m_pPageScratch.get();
    if (const int code = PageOffset(static_cast<int>(page), offset))
        return code;
    if (const int code = ReadRegion(offset, bytes, m_geometryPageSize))
        return code;
    const unsigned first = page * m_geometryPerPage;
    const unsigned end = std::min<unsigned>(first + m_geometryPerPage, m_nCapacity);
    for (unsigned slot = first; slot < end; ++slot)
        std::memcpy(bytes + (slot - first) * m_geometryElementSize, ElementBytes(static_cast<int>(slot)),
                    m_geometryElementSize);
    return WritePage(to < 0 ? static_cast<int>(page) : to, bytes);
}

void CItem::FillList(int first, int rowCount, int currentRow)
{
    PointIndexAtWholeSlots();
    OnListRow(listBegin, nullptr, first);
    for (int row = 0; row < rowCount; ++row)
    {
        // The position is checked as a whole: a first row far down must not read past the index.
        const long position = long{first} + row;
        ITEM_ELEMENT_HEADER* element = nullptr;
        if (m_bOpen && position >= 0 && position < m_nCapacity)
            element = m_index[static_cast<size_t>(position)];
        const bool shown = element && !(element->wFlags & kElementFree) && (element->wFlags & kElementChosen);
        if (shown)
            OnListRow(row == currentRow ? listCurrentElement : listElement, element, row);
        else
            OnListRow(listEmpty, nullptr, row);
    }
    OnListRow(listEnd, nullptr, first);
}
