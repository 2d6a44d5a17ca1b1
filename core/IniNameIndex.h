#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

// Positions of names in an array of sections or keys, found by hashing instead of walking the
// array. Names match under the settings files' name rule (ASCII letter case ignored); the
// callers trim them. A name keeps the position it was first added with, so the first of two
// equal names wins, as in a walk from the first entry.
class IniNameIndex
{
public:
    // Position of the name, or -1.
    int Find(std::string_view trimmedName) const;
    // Records the name at the position unless it is there already.
    void Add(std::string_view trimmedName, int position);
    // How many positions have been added; callers compare it with their array's size.
    int Count() const { return m_count; }
    void Clear();

private:
    struct NoCaseHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view name) const;
    };
    struct NoCaseEqual
    {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };

    // Keyed by the lower-cased name.
    std::unordered_map<std::string, int, NoCaseHash, NoCaseEqual> m_positions;
    int m_count = 0;
};
