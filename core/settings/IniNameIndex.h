#pragma once

#include "core/settings/IniNames.h"

#include <cstdint>
#include <string_view>
#include <vector>

// Positions of names in an array of sections or keys (anything with a trimmed `name`), found by
// hashing instead of walking the array. The index holds only hashes and positions and compares
// the names in the array itself, under the settings files' name rule. A name keeps the position
// it was first added with, so the first of two equal names wins, as in a walk from the first
// entry.
class IniNameIndex
{
public:
    // Position of the trimmed name in the entries, or -1.
    template <typename Entry>
    int Find(std::string_view name, const std::vector<Entry>& entries) const
    {
        return FindHashed(name, SlotHash(name), entries);
    }

    // Takes in the entry at the position unless an entry of that name is there already.
    template <typename Entry>
    void Add(int position, const std::vector<Entry>& entries)
    {
        ++m_count;
        const std::string_view name = entries[static_cast<size_t>(position)].name;
        const uint32_t hash = SlotHash(name);
        if (FindHashed(name, hash, entries) < 0)
            Insert(hash, position);
    }

    // Indexes the entries anew when the array was changed other than through Add.
    template <typename Entry>
    void Sync(const std::vector<Entry>& entries)
    {
        if (static_cast<size_t>(m_count) == entries.size())
            return;
        m_slots.clear();
        m_used = 0;
        m_count = 0;
        for (size_t i = 0; i < entries.size(); ++i)
            Add(static_cast<int>(i), entries);
    }

private:
    struct SLOT
    {
        uint32_t hash = 0;
        int32_t position = -1; // -1: empty
    };

    static uint32_t SlotHash(std::string_view name);
    // Open addressing: the table is never more than half full, so a probe always ends.
    void Insert(uint32_t hash, int position);

    template <typename Entry>
    int FindHashed(std::string_view name, uint32_t hash, const std::vector<Entry>& entries) const
    {
        if (m_slots.empty())
            return -1;
        const size_t mask = m_slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask)
        {
            const SLOT& slot = m_slots[i];
            if (slot.position < 0)
                return -1;
            if (slot.hash == hash && IniNamesEqual(entries[static_cast<size_t>(slot.position)].name, name))
                return slot.position;
        }
    }

    std::vector<SLOT> m_slots; // a power of two in size
    int m_used = 0;            // slots taken
    int m_count = 0;           // entries added, names already there included
};
