/*
 * Finds names through a hash map instead of a walk. Hash and equality both ignore ASCII case, as
 * the map needs equal names to hash alike, and both take views, so a lookup builds no string.
 */
#include "core/IniNameIndex.h"

#include "core/IniNames.h"

namespace
{
char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}
} // namespace

size_t IniNameIndex::NoCaseHash::operator()(std::string_view name) const
{
    // FNV-1a over the lower-cased bytes.
    uint64_t hash = 14695981039346656037ull;
    for (const char c : name)
    {
        hash ^= static_cast<uint8_t>(LowerAscii(c));
        hash *= 1099511628211ull;
    }
    return static_cast<size_t>(hash);
}

bool IniNameIndex::NoCaseEqual::operator()(std::string_view a, std::string_view b) const
{
    return IniNamesEqual(a, b);
}

int IniNameIndex::Find(std::string_view trimmedName) const
{
    const auto found = m_positions.find(trimmedName);
    return found == m_positions.end() ? -1 : found->second;
}

void IniNameIndex::Add(std::string_view trimmedName, int position)
{
    // Counts duplicates too, which the map drops: three adds with two equal names give 3, matching
    // the caller's array size.
    ++m_count;
    std::string lowered(trimmedName);
    for (char& c : lowered)
        c = LowerAscii(c);
    m_positions.try_emplace(std::move(lowered), position);
}

void IniNameIndex::Clear()
{
    m_positions.clear();
    m_count = 0;
}
