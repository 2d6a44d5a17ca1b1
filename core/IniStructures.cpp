#include "core/IniStructures.h"

#include "core/IniNames.h"

namespace
{
// Brings an index up to date with its array when something other than AddKey or
// FindOrAddSection changed the array; adding in array order keeps the first of two equal names.
template <typename Entries>
void SyncPositions(IniNameIndex& positions, const Entries& entries)
{
    if (static_cast<size_t>(positions.Count()) == entries.size())
        return;
    positions.Clear();
    for (size_t i = 0; i < entries.size(); ++i)
        positions.Add(entries[i].name, static_cast<int>(i));
}
} // namespace

// The quick hash follows from the name, so the index needs only the name.
INI_KEY* INI_SECTION::FindKey(std::string_view trimmedName, uint32_t /*hash*/)
{
    SyncPositions(keyPositions, keys);
    const int position = keyPositions.Find(trimmedName);
    return position < 0 ? nullptr : &keys[static_cast<size_t>(position)];
}

INI_KEY& INI_SECTION::AddKey(std::string_view trimmedName, uint32_t keyHash, std::string_view value)
{
    SyncPositions(keyPositions, keys);
    INI_KEY& key = keys.emplace_back();
    key.name = trimmedName;
    key.value = value;
    key.hash = keyHash;
    keyPositions.Add(key.name, static_cast<int>(keys.size() - 1));
    return key;
}

int INI_FILE::FindOrAddSection(std::string_view name)
{
    const std::string_view trimmed = TrimIniName(name);
    SyncPositions(sectionPositions, sections);
    const int found = sectionPositions.Find(trimmed);
    if (found >= 0)
        return found;
    INI_SECTION& section = sections.emplace_back();
    section.name = trimmed;
    section.hash = HashIniName(trimmed);
    const int position = static_cast<int>(sections.size() - 1);
    sectionPositions.Add(section.name, position);
    return position;
}
