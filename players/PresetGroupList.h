#pragma once

#include <functional>
#include <string>
#include <vector>

// One entry of the preset group selection list: the group it stands for and its text.
struct PRESET_GROUP_ENTRY
{
    int nGroup = 0;
    std::string strText;
};

// The defined groups of the preset table in ascending order as "%03d %s"; with none defined, the
// single entry "001 Preset1" standing for group 1.
std::vector<PRESET_GROUP_ENTRY> PresetGroupEntries(const std::function<std::string(int nGroup)>& nameOf);
// The index of the entry of a group, -1 when none has it.
int FindPresetGroupEntry(const std::vector<PRESET_GROUP_ENTRY>& entries, int nGroup);

class CIniCache;

// The settings section of a preset group: "10Deck Preset%d".
std::string PresetGroupSection(int nGroup);
// The name a preset button shows: the file's name without its folder and its extension.
std::string PresetButtonTitle(const std::string& file);
// Whether a preset's file is a rotation list: ".rot", ".rpl" or ".txt" in any case.
bool IsPresetRotationList(const std::string& file);

// The names of the preset groups in the settings file: "PresetName" of "10Deck Preset%d" from
// group 0 upward until the first empty or missing name (bounded, so a damaged file cannot keep
// the reading going). Nothing is created.
std::vector<std::string> ReadPresetGroupNames(CIniCache& store);
// [10Deck Presets] "CurrentPreset" (default 0) limited to the groups there are: one beyond the
// last is the last group, a negative value (or no group at all) is group 0.
int ReadCurrentPresetGroup(CIniCache& store, int nGroupCount);
