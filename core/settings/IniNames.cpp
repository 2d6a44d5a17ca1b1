#include "core/settings/IniNames.h"

#include <cstring>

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

// Names are compared and hashed eight bytes at a time: every lookup of a setting does both.

uint64_t LoadWord(const char* bytes)
{
    uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// A name shorter than eight bytes as one word, zeros behind its end.
uint64_t LoadShortName(std::string_view name)
{
    uint64_t word = 0;
    for (size_t i = 0; i < name.size(); ++i)
        word |= static_cast<uint64_t>(static_cast<uint8_t>(name[i])) << (8 * i);
    return word;
}

// Each byte 'A' to 'Z' of the word lower-cased; every other byte, those above 127 included, kept.
uint64_t LowerWord(uint64_t word)
{
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    const uint64_t low7 = word & kLow7;
    const uint64_t atLeastA = low7 + 0x3F3F3F3F3F3F3F3Full; // top bit set from 'A' (0x41) on
    const uint64_t aboveZ = low7 + 0x2525252525252525ull;   // top bit set from 'Z' + 1 on
    const uint64_t upper = atLeastA & ~aboveZ & ~word & kHigh;
    return word | (upper >> 2);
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

// Longer names go in whole words; the last word, when the length is not a multiple of eight,
// is the name's last eight bytes, overlapping the word before.
uint64_t HashIniNameFully(std::string_view name)
{
    constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    const size_t n = name.size();
    uint64_t hash = n * kMultiplier;
    const auto mix = [&hash](uint64_t word) {
        hash = (hash ^ LowerWord(word)) * kMultiplier;
        hash ^= hash >> 29;
    };
    if (n < 8)
        mix(LoadShortName(name));
    else
    {
        for (size_t at = 0; at + 8 <= n; at += 8)
            mix(LoadWord(name.data() + at));
        if (n % 8)
            mix(LoadWord(name.data() + n - 8));
    }
    return hash;
}

bool IniNamesEqual(std::string_view a, std::string_view b)
{
    const size_t n = a.size();
    if (n != b.size())
        return false;
    if (n < 8)
        return LowerWord(LoadShortName(a)) == LowerWord(LoadShortName(b));
    for (size_t at = 0; at + 8 <= n; at += 8)
        if (LowerWord(LoadWord(a.data() + at)) != LowerWord(LoadWord(b.data() + at)))
            return false;
    return LowerWord(LoadWord(a.data() + n - 8)) == LowerWord(LoadWord(b.data() + n - 8));
}

std::string_view IniSectionLineName(std::string_view line)
{
    const size_t close = line.rfind(']');
    if (close == std::string_view::npos || close == 0)
        return {};
    return TrimIniName(line.substr(1, close - 1));
}

bool SplitIniKeyLine(std::string_view line, std::string_view& name, std::string_view& value)
{
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos || equals == 0)
        return false;
    name = TrimIniName(line.substr(0, equals));
    value = line.substr(equals + 1);
    return true;
}
