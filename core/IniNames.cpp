/*
 * Holds the name rules of the settings code: trimming, comparing, hashing and cutting a line into
 * its parts. Returned names and values are views into the caller's text, so that text must outlive
 * them.
 */
#include "core/IniNames.h"

namespace
{
bool IsIniSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

uint8_t LowerByte(char c)
{
    const auto byte = static_cast<uint8_t>(c);
    return (byte >= 'A' && byte <= 'Z') ? static_cast<uint8_t>(byte + ('a' - 'A')) : byte;
}
} // namespace

std::string_view TrimIniName(std::string_view name)
{
    size_t first = 0;
    while (first < name.size() && IsIniSpace(name[first]))
        ++first;
    size_t last = name.size();
    while (last > first && IsIniSpace(name[last - 1]))
        --last;
    return name.substr(first, last - first);
}

// Packs length, first byte, byte 10 and last byte, from high to low, with letters lowered; "Abc"
// gives 0x03610000, as short names leave the low half 0. Equal names hash alike, but different
// ones may too.
uint32_t HashIniName(std::string_view name)
{
    const size_t n = name.size();
    uint32_t hash = static_cast<uint32_t>(n & 0xFF) << 24;
    if (n > 0)
        hash |= static_cast<uint32_t>(LowerByte(name[0])) << 16;
    // Index 10 of a 10-byte name is its terminator.
    if (n > 10)
        hash |= static_cast<uint32_t>(LowerByte(name[10])) << 8;
    if (n >= 10)
        hash |= LowerByte(name[n - 1]);
    return hash;
}

bool IniNamesEqual(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerByte(a[i]) != LowerByte(b[i]))
            return false;
    return true;
}

std::string_view IniSectionLineName(std::string_view line)
{
    // The last bracket closes the name, so "[a]b]" gives "a]b".
    const size_t close = line.rfind(']');
    if (close == std::string_view::npos || close == 0)
        return {};
    return TrimIniName(line.substr(1, close - 1));
}

// On false, name and value stay untouched. The value keeps its spaces: "a = b" gives "a" and " b".
bool SplitIniKeyLine(std::string_view line, std::string_view& name, std::string_view& value)
{
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos || equals == 0)
        return false;
    name = TrimIniName(line.substr(0, equals));
    value = line.substr(equals + 1);
    return true;
}
