// Slots the open left in part: the filter did not choose them, so only their element header was
// kept. Whatever needs one of them whole reads its page; whatever needs all of them reads the rest.
#include "core/records/CItem.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>

const ITEM_ELEMENT_HEADER* CItem::SlotHeader(int slot) const
{
    const auto at = static_cast<size_t>(slot);
    return m_whole[at] ? reinterpret_cast<const ITEM_ELEMENT_HEADER*>(ElementBytes(slot)) : &m_heads[at];
}

int CItem::HeadSlot(const ITEM_ELEMENT_HEADER* entry) const
{
    const std::less<const ITEM_ELEMENT_HEADER*> before;
    if (m_heads.empty() || before(entry, m_heads.data()) || !before(entry, m_heads.data() + m_heads.size()))
        return -1;
    return static_cast<int>(entry - m_heads.data());
}

bool CItem::AllWhole() const
{
    return std::find(m_whole.begin(), m_whole.end(), 0) == m_whole.end();
}

ITEM_ELEMENT_HEADER* CItem::WholeElement(int slot)
{
    return reinterpret_cast<ITEM_ELEMENT_HEADER*>(ElementBytes(slot));
}

// The index keeps its order: the element is in use and not chosen, as its header said, until a
// refresh or a new selection looks at it again. One whose sum does not add up is read again
// under its slot's lock, as at an open.
int CItem::LoadPage(unsigned page)
{
    uint64_t offset = 0;
    if (const int code = PageOffset(static_cast<int>(page), offset))
        return code;
    if (const int code = ReadRegion(offset, m_pPageScratch.get(), m_geometryPageSize))
        return code;
    const unsigned first = page * m_geometryPerPage;
    const unsigned end = std::min<unsigned>(first + m_geometryPerPage, m_nCapacity);
    for (unsigned slot = first; slot < end; ++slot)
    {
        if (m_whole[slot])
            continue;
        const unsigned char* bytes = m_pPageScratch.get() + (slot - first) * m_geometryElementSize;
        auto* stored = reinterpret_cast<ITEM_ELEMENT_HEADER*>(m_pScratch.get());
        const bool holds = ElementChecksumHolds(bytes, m_geometryElementSize);
        if (holds)
            std::memcpy(stored, bytes, m_geometryElementSize);
        else if (ReadSlotLocked(static_cast<int>(slot), stored) != itemOk)
            std::memcpy(stored, bytes, m_geometryElementSize);
        stored->wFlags &= static_cast<uint16_t>(~kElementChosen);
        TakeWhole(static_cast<int>(slot), stored);
    }
    return itemOk;
}

bool CItem::InUseInPart(unsigned slot) const
{
    return !m_whole[slot] && !(m_heads[slot].wFlags & kElementFree);
}

int CItem::EnsureWhole()
{
    for (unsigned page = 0; page + 1 < m_geometryPageCount; ++page)
    {
        const unsigned first = page * m_geometryPerPage;
        const unsigned end = std::min<unsigned>(first + m_geometryPerPage, m_nCapacity);
        if (std::find(m_whole.begin() + first, m_whole.begin() + end, 0) == m_whole.begin() + end)
            continue;
        if (const int code = LoadPage(page))
            return code;
    }
    PointIndexAtWholeSlots();
    // A slot that got no memory is still held by its header.
    return AllWhole() ? itemOk : itemNoMemory;
}

// A slot keeps the memory it was once given, so that index entries pointing at it stay good.
unsigned char* CItem::SlotMemory(int slot)
{
    unsigned char*& bytes = m_slotBytes[static_cast<size_t>(slot)];
    if (bytes)
        return bytes;
    constexpr unsigned kBlockBytes = 1u << 20;
    const unsigned perBlock = std::max(1u, kBlockBytes / m_geometryElementSize);
    if (m_nBlockFree == 0)
    {
        try
        {
            m_blocks.emplace_back(static_cast<unsigned char*>(std::malloc(size_t{perBlock} * m_geometryElementSize)));
        }
        catch (const std::bad_alloc&)
        {
            return nullptr;
        }
        if (!m_blocks.back())
        {
            m_blocks.pop_back();
            return nullptr;
        }
        m_nBlockFree = perBlock;
    }
    bytes = m_blocks.back().get() + size_t{perBlock - m_nBlockFree} * m_geometryElementSize;
    --m_nBlockFree;
    return bytes;
}

// The index entry still points at the slot's header until PointIndexAtWholeSlots: looking for it
// at every slot read would cost a walk of the index each time.
// Without memory for it the slot is held by the element's header, as one the filter left.
void CItem::TakeWhole(int slot, const void* element)
{
    unsigned char* bytes = SlotMemory(slot);
    if (!bytes)
    {
        std::memcpy(&m_heads[static_cast<size_t>(slot)], element, sizeof(ITEM_ELEMENT_HEADER));
        m_heads[static_cast<size_t>(slot)].wFlags &= static_cast<uint16_t>(~kElementChosen);
        m_whole[static_cast<size_t>(slot)] = 0;
        return;
    }
    if (element != bytes)
        std::memcpy(bytes, element, m_geometryElementSize);
    if (m_whole[static_cast<size_t>(slot)])
        return;
    m_whole[static_cast<size_t>(slot)] = 1;
    m_bIndexBehind = true;
}

void CItem::PointIndexAtWholeSlots()
{
    if (!m_bIndexBehind)
        return;
    for (ITEM_ELEMENT_HEADER*& entry : m_index)
    {
        const int slot = HeadSlot(entry);
        if (slot >= 0 && m_whole[static_cast<size_t>(slot)])
            entry = WholeElement(slot);
    }
    m_bIndexBehind = false;
}
