#include "core/IniStructures.h"

#include "core/IniNames.h"

INI_KEY* INI_SECTION::FindKey(std::string_view trimmedName, uint32_t keyHash)
{
    for (INI_KEY& key : keys)
        if (key.hash == keyHash && IniNamesEqual(key.name, trimmedName))
            return &key;
    return nullptr;
}

INI_KEY& INI_SECTION::AddKey(std::string_view trimmedName, uint32_t keyHash, std::string_view value)
{
    INI_KEY& key = keys.emplace_back();
    key.name = trimmedName;
    key.value = value;
    key.hash = keyHash;
    return key;
}

int INI_FILE::FindOrAddSection(std::string_view name)
{
    const std::string_view trimmed = TrimIniName(name);
    const uint32_t sectionHash = HashIniName(trimmed);
    for (size_t i = 0; i < sections.size(); ++i)
        if (sections[i].hash == sectionHash && IniNamesEqual(sections[i].name, trimmed))
            return static_cast<int>(i);
    INI_SECTION& section = sections.emplace_back();
    section.name = trimmed;
    section.hash = sectionHash;
    return static_cast<int>(sections.size() - 1);
}
