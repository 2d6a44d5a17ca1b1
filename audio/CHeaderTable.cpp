/*
 * Finds an entry by hashing its full path: the hash's low bits pick the first slot, the search
 * walks on slot by slot, and the slot it stops at gives a position in the entry list. The slot
 * count starts at a power of two and only doubles, so a mask can stand for the remainder. The
 * entry list has no gaps, so slots must be corrected whenever an entry changes position.
 */
#include "audio/CHeaderTable.h"

namespace
{
constexpr size_t kFirstHeaderSlots = 64;
// The upper half of a slot holds the upper half of the entry's hash.
constexpr uint64_t kSlotHashBits = 0xFFFFFFFF00000000ULL;
constexpr size_t kNoHeaderEntry = static_cast<size_t>(-1);

// Position plus one keeps 0 free to mean an empty slot: hash 0xABCD123400000007 at position 4
// gives 0xABCD123400000005. The position must fit the lower 32 bits.
uint64_t HeaderSlotValue(size_t nHash, size_t index)
{
    return (static_cast<uint64_t>(nHash) & kSlotHashBits) | (index + 1);
}
} // namespace

CHeaderTable::CHeaderTable(std::pmr::memory_resource* pool) : m_entries(pool), m_slots(kFirstHeaderSlots, 0, pool)
{
}

size_t CHeaderTable::HashOf(std::string_view path)
{
    return std::hash<std::string_view>{}(path);
}

size_t CHeaderTable::IndexOf(std::string_view path, size_t nHash) const
{
    const size_t mask = m_slots.size() - 1;
    const uint64_t tag = static_cast<uint64_t>(nHash) & kSlotHashBits;
    // Only a match or a free slot ends this loop, so the table must never fill up.
    for (size_t slot = nHash & mask;; slot = (slot + 1) & mask)
    {
        const uint64_t value = m_slots[slot];
        if (value == 0)
            return kNoHeaderEntry;
        // A different upper half rules the entry out without reading it.
        if ((value & kSlotHashBits) != tag)
            continue;
        const size_t index = (value & ~kSlotHashBits) - 1;
        if (m_entries[index].nHash == nHash && m_entries[index].strPath == path)
            return index;
    }
}

CHeaderTable::HeaderPtr* CHeaderTable::Find(std::string_view path)
{
    const size_t index = IndexOf(path, HashOf(path));
    return index == kNoHeaderEntry ? nullptr : &m_entries[index].header;
}

void CHeaderTable::Assign(std::string_view path, HeaderPtr header)
{
    if (HeaderPtr* held = Find(path))
    {
        *held = std::move(header);
        return;
    }
    // Never more than half full, so that a search meets a free slot soon.
    if (2 * (m_entries.size() + 1) > m_slots.size())
        Rebuild(2 * m_slots.size());
    const size_t nHash = HashOf(path);
    m_entries.push_back({std::pmr::string(path, m_entries.get_allocator()), std::move(header), nHash});
    Place(nHash, m_entries.size() - 1);
}

void CHeaderTable::Reserve(size_t count)
{
    m_entries.reserve(count);
    size_t slotCount = m_slots.size();
    while (2 * count > slotCount)
        slotCount *= 2;
    if (slotCount != m_slots.size())
        Rebuild(slotCount);
}

bool CHeaderTable::Erase(std::string_view path)
{
    const size_t index = IndexOf(path, HashOf(path));
    if (index == kNoHeaderEntry)
        return false;
    // Vacate reads the entries' hashes, so it runs before any entry moves. It may shift the last
    // entry's slot too, so that slot is looked up only afterwards.
    Vacate(SlotOf(m_entries[index].nHash, index));
    // The last entry takes the place of the one dropped.
    const size_t last = m_entries.size() - 1;
    if (index != last)
    {
        m_slots[SlotOf(m_entries[last].nHash, last)] = HeaderSlotValue(m_entries[last].nHash, index);
        m_entries[index] = std::move(m_entries[last]);
    }
    m_entries.pop_back();
    return true;
}

size_t CHeaderTable::SlotOf(size_t nHash, size_t index) const
{
    const size_t mask = m_slots.size() - 1;
    const uint64_t wanted = HeaderSlotValue(nHash, index);
    size_t slot = nHash & mask;
    while (m_slots[slot] != wanted)
        slot = (slot + 1) & mask;
    return slot;
}

void CHeaderTable::Place(size_t nHash, size_t index)
{
    const size_t mask = m_slots.size() - 1;
    size_t slot = nHash & mask;
    while (m_slots[slot] != 0)
        slot = (slot + 1) & mask;
    m_slots[slot] = HeaderSlotValue(nHash, index);
}

void CHeaderTable::Vacate(size_t slot)
{
    const size_t mask = m_slots.size() - 1;
    for (size_t next = (slot + 1) & mask; m_slots[next] != 0; next = (next + 1) & mask)
    {
        // A later slot moves back when its home is not within the run between the hole and it.
        const size_t home = m_entries[(m_slots[next] & ~kSlotHashBits) - 1].nHash & mask;
        // Both distances are taken modulo the table size, so a run may wrap. With 64 slots, hole
        // 63 and next 0, a home of 63 gives 1 >= 1 and the slot moves; a home of 0 gives 0 >= 1
        // and it stays.
        if (((next - home) & mask) >= ((next - slot) & mask))
        {
            m_slots[slot] = m_slots[next];
            slot = next;
        }
    }
    m_slots[slot] = 0;
}

void CHeaderTable::Rebuild(size_t slotCount)
{
    // The slots are refilled from the stored hashes, so no path is hashed again.
    m_slots.assign(slotCount, 0);
    for (size_t index = 0; index < m_entries.size(); ++index)
        Place(m_entries[index].nHash, index);
}
