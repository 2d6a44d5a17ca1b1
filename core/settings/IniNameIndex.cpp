/*
 * Folds a name's hash to 32 bits and files it with its position in a linearly probed table.
 */
#include "core/settings/IniNameIndex.h"

uint32_t IniNameIndex::SlotHash(std::string_view name)
{
    const uint64_t hash = HashIniNameFully(name);
    return static_cast<uint32_t>(hash ^ (hash >> 32));
}

void IniNameIndex::Insert(uint32_t hash, int position)
{
    // Grows before passing half full: with 16 slots the ninth insert doubles them, re-placing
    // entries by their stored hashes.
    if (static_cast<size_t>(m_used + 1) * 2 > m_slots.size())
    {
        std::vector<SLOT> old = std::move(m_slots);
        m_slots.assign(old.empty() ? 16 : old.size() * 2, SLOT{});
        m_used = 0;
        for (const SLOT& slot : old)
            if (slot.position >= 0)
                Insert(slot.hash, slot.position);
    }
    const size_t mask = m_slots.size() - 1;
    size_t i = hash & mask;
    while (m_slots[i].position >= 0)
        i = (i + 1) & mask;
    m_slots[i] = {hash, position};
    ++m_used;
}
