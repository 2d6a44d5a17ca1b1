/*
 * Finds and appends keys and sections by name through the position index kept beside each array.
 * Each operation first syncs that index with its array, and an append then enters the new
 * position, so the two stay in step. Nothing here sets the dirty flag.
 */
#include "core/settings/IniStructures.h"

#include "core/settings/IniNames.h"

// The quick hash follows from the name, so the index needs only the name.
INI_KEY* INI_SECTION::FindKey(std::string_view trimmedName, uint32_t /*hash*/)
{
    keyPositions.Sync(keys);
    const int position = keyPositions.Find(trimmedName, keys);
    return position < 0 ? nullptr : &keys[static_cast<size_t>(position)];
}

INI_KEY& INI_SECTION::AddKey(std::string_view trimmedName, uint32_t keyHash, std::string_view value)
{
    keyPositions.Sync(keys);
    // This reference, like a pointer from FindKey, holds only until keys next grows.
    INI_KEY& key = keys.emplace_back();
    key.name = trimmedName;
    key.value = value;
    key.hash = keyHash;
    keyPositions.Add(static_cast<int>(keys.size() - 1), keys);
    return key;
}

int INI_FILE::FindOrAddSection(std::string_view name)
{
    const std::string_view trimmed = TrimIniName(name);
    sectionPositions.Sync(sections);
    const int found = sectionPositions.Find(trimmed, sections);
    if (found >= 0)
        return found;
    INI_SECTION& section = sections.emplace_back();
    section.name = trimmed;
    section.hash = HashIniName(trimmed);
    const int position = static_cast<int>(sections.size() - 1);
    sectionPositions.Add(position, sections);
    return position;
}
