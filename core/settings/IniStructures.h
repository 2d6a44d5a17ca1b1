#pragma once

#include "core/settings/IniNameIndex.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The in-memory copy of one settings file. Keys and sections keep the order in which they were
// first met (in the file, then as created); nothing is ever removed from them, so an index stays
// valid as long as its file is cached. Each array has a name index beside it, so that a lookup
// does not walk the array; AddKey and FindOrAddSection keep it, and a lookup rebuilds it when
// the array was changed some other way.

struct INI_KEY
{
    std::string name;  // trimmed, in the letter case of its first appearance
    std::string value; // as read or last stored, never trimmed
    uint32_t hash = 0; // HashIniName of the name
    bool written = false; // used only while a write-back merges the file
};

struct INI_SECTION
{
    std::string name;
    uint32_t hash = 0;
    std::vector<INI_KEY> keys;
    IniNameIndex keyPositions; // of keys

    // The key matching a trimmed name (hash from HashIniName), or nullptr.
    INI_KEY* FindKey(std::string_view trimmedName, uint32_t hash);
    // Appends a key; the caller has made sure none of that name exists.
    INI_KEY& AddKey(std::string_view trimmedName, uint32_t hash, std::string_view value);
};

struct INI_FILE
{
    std::string path; // as given at first use; looked up without regard to case
    std::vector<INI_SECTION> sections;
    IniNameIndex sectionPositions; // of sections
    bool dirty = false;
    // Counts every change that set the dirty flag, so that a write-back can tell whether the
    // cache changed while it wrote a copy of it.
    uint64_t changeCount = 0;

    // Index of the section matching the name, appended (empty) when there is none.
    int FindOrAddSection(std::string_view name);
    void MarkDirty()
    {
        dirty = true;
        ++changeCount;
    }
};
