#pragma once

#include "audio/CAudioFileHeader.h"

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

// One folder's headers by full path (exact text). The entries (path, hash, header) lie side by
// side in one list, and an open-addressed table of slots points into it: a look-up reads one or
// two neighbouring slots and the entry it finds, so that it touches about the same memory in a
// folder of 40,000 headers as in one of 10,000.
class CHeaderTable
{
public:
    using HeaderPtr = std::shared_ptr<CAudioFileHeader>;

    struct tagEntry
    {
        std::pmr::string strPath;
        HeaderPtr header;
        size_t nHash = 0;
    };

    // The entries and their paths are taken from the pool.
    explicit CHeaderTable(std::pmr::memory_resource* pool);

    // The header held for the path, or null.
    HeaderPtr* Find(std::string_view path);
    // Holds the header under the path, in place of any held before.
    void Assign(std::string_view path, HeaderPtr header);
    // Room for that many entries without growing.
    void Reserve(size_t count);
    // Drops the path's entry; false when there was none.
    bool Erase(std::string_view path);
    // Drops every entry whose header the predicate accepts.
    template <class Predicate>
    void EraseIf(Predicate predicate)
    {
        if (std::erase_if(m_entries, [&](const tagEntry& entry) { return predicate(entry.header); }) != 0)
            Rebuild(m_slots.size());
    }

    size_t size() const { return m_entries.size(); }
    auto begin() { return m_entries.begin(); }
    auto end() { return m_entries.end(); }

private:
    static size_t HashOf(std::string_view path);
    // The position of the path's entry, or -1.
    size_t IndexOf(std::string_view path, size_t nHash) const;
    // The slot holding the entry at that position.
    size_t SlotOf(size_t nHash, size_t index) const;
    void Place(size_t nHash, size_t index);
    // Empties the slot and moves later slots of the same run back, so that no search stops short.
    void Vacate(size_t slot);
    void Rebuild(size_t slotCount);

    std::pmr::vector<tagEntry> m_entries;
    // 0 for a free slot, otherwise the hash's upper half and the entry's position plus one.
    std::pmr::vector<uint64_t> m_slots;
};
