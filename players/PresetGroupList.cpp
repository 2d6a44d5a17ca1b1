/*
 * Turns preset files and group numbers into the text the screens show, and reads the group names
 * and the current group back from the settings store. Groups count from 0, so an index into the
 * names that ReadPresetGroupNames returns is also the group's number. The selection list differs:
 * PresetGroupEntries skips unnamed groups and keeps the number in the entry, so
 * FindPresetGroupEntry is needed to get from a group to its row.
 */
#include "players/PresetGroupList.h"

#include "core/settings/CIniCache.h"

#include <fmt/printf.h>

#include <algorithm>

std::string PresetGroupSection(int nGroup)
{
    return fmt::sprintf("10Deck Preset%d", nGroup);
}

std::string PresetButtonTitle(const std::string& file)
{
    const size_t nSlash = file.find_last_of("\\/");
    const size_t nDot = file.rfind('.');
    const size_t nStart = nSlash == std::string::npos ? 0 : nSlash + 1;
    // A dot before the last slash belongs to a folder: in "C:\a.b\song" the dot is at 4 and the
    // name starts at 7, so the title is "song".
    if (nDot == std::string::npos || nDot < nStart)
        return file.substr(nStart);
    return file.substr(nStart, nDot - nStart);
}

bool IsPresetRotationList(const std::string& file)
{
    const size_t nDot = file.rfind('.');
    std::string extension = nDot == std::string::npos ? std::string() : file.substr(nDot + 1);
    for (char& c : extension)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return extension == "rot" || extension == "rpl" || extension == "txt";
}

std::vector<PRESET_GROUP_ENTRY> PresetGroupEntries(const std::function<std::string(int nGroup)>& nameOf)
{
    std::vector<PRESET_GROUP_ENTRY> entries;
    // An empty nameOf ends the loop before its first call, which would otherwise throw, and leaves
    // the default entry.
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

namespace
{
// Far more groups than any station keeps.
constexpr int kMaxPresetGroups = 1000;
} // namespace

std::vector<std::string> ReadPresetGroupNames(CIniCache& store)
{
    std::vector<std::string> names;
    for (int n = 0; n < kMaxPresetGroups; ++n)
    {
        std::string name = store.GetString(PresetGroupSection(n), "PresetName", "", false);
        // Names for groups 0, 1 and 3 give two names, as the gap at 2 ends the reading.
        if (name.empty())
            break;
        names.push_back(std::move(name));
    }
    return names;
}

int ReadCurrentPresetGroup(CIniCache& store, int nGroupCount)
{
    // With 3 groups a stored 7 becomes 2; with none the limit is -1, which the next line turns
    // into 0.
    const int nCurrent = std::min(store.GetInt("10Deck Presets", "CurrentPreset", 0, false), nGroupCount - 1);
    return nCurrent < 0 ? 0 : nCurrent;
}
