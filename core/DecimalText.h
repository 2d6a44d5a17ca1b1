#pragma once

#include <charconv>
#include <cstdint>
#include <string>

// Decimal numbers as printf writes them, without its parsing of a format for every field: the
// index files format several numbers for each of thousands of cuts.

// As "%0*d" with the width: at least width characters, zeros after any minus sign.
inline void AppendZeroPadded(std::string& text, int64_t value, int width)
{
    // The two digits of most date and time fields.
    if (width == 2 && value >= 0 && value < 100)
    {
        const char pair[2] = {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
        text.append(pair, 2);
        return;
    }
    char digits[24];
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    const auto end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
    const int count = static_cast<int>(end - digits) + (value < 0 ? 1 : 0);
    if (value < 0)
        text += '-';
    if (count < width)
        text.append(static_cast<size_t>(width - count), '0');
    text.append(digits, end);
}

// As "%*u" with the width: at least width characters, blanks before.
inline void AppendSpacePadded(std::string& text, uint64_t value, int width)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const int count = static_cast<int>(end - digits);
    if (count < width)
        text.append(static_cast<size_t>(width - count), ' ');
    text.append(digits, end);
}
