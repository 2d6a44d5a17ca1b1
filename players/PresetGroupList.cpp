#include "players/PresetGroupList.h"

#include <fmt/printf.h>

std::vector<PRESET_GROUP_ENTRY> PresetGroupEntries(const std::function<std::string(int nGroup)>& nameOf)
{
    std::vector<PRESET_GROUP_ENTRY> entries;
    for (int nGroup = 0; nGroup < 1000 && nameOf; ++nGroup)
        if (const std::string name = nameOf(nGroup); !name.empty())
            entries.push_back({nGroup, fmt::sprintf("%03d %s", nGroup, name)});
    if (entries.empty())
        entries.push_back({1, "001 Preset1"});
    return entries;
}

int FindPresetGroupEntry(const std::vector<PRESET_GROUP_ENTRY>& entries, int nGroup)
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].nGroup == nGroup)
            return static_cast<int>(i);
    return -1;
}
