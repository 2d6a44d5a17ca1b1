/*
 * Converts text between Windows-1252 and UTF-8 and upper-cases Windows-1252 bytes. Two 256-entry
 * tables, built at compile time, answer the byte lookups; the way back decodes one code point at a
 * time and searches the 32 special values. Conversion never reports an error: what is malformed or
 * has no byte becomes "?".
 */
#include "core/Windows1252.h"

#include <array>

namespace
{

// Bytes 0x80-0x9F; everything else is its own code point.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr std::array<char16_t, 256> MakeUnicodeTable()
{
    std::array<char16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i)
        table[i] = (i >= 0x80 && i < 0xA0) ? kHighControls[i - 0x80] : static_cast<char16_t>(i);
    return table;
}

// Starts with each byte mapped to itself, then overrides the lower-case letters. 0xF7 is skipped
// because it is the division sign, and 0x20 below it lies the multiplication sign.
constexpr std::array<unsigned char, 256> MakeUpperTable()
{
    std::array<unsigned char, 256> table{};
    for (unsigned i = 0; i < 256; ++i)
        table[i] = static_cast<unsigned char>(i);
    for (unsigned i = 'a'; i <= 'z'; ++i)
        table[i] = static_cast<unsigned char>(i - 0x20);
    for (unsigned i = 0xE0; i <= 0xFE; ++i)
        if (i != 0xF7)
            table[i] = static_cast<unsigned char>(i - 0x20);
    // These four letters do not lie 0x20 above their capitals, so they are set one by one.
    table[0x9A] = 0x8A;
    table[0x9C] = 0x8C;
    table[0x9E] = 0x8E;
    table[0xFF] = 0x9F;
    return table;
}

constexpr auto kUnicode = MakeUnicodeTable();
constexpr auto kUpper = MakeUpperTable();

// Three bytes are enough because the table holds 16-bit values. 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80)
        out += static_cast<char>(c);
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The next code point of UTF-8 text, or 0xFFFFFFFF for a malformed sequence (one byte skipped).
char32_t NextCodePoint(std::string_view text, std::size_t& i)
{
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80)
        return lead;
    // Counts the continuation bytes to follow; -1 marks 0x80-0xBF, which cannot start a character.
    int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (more < 0 || lead > 0xF4)
        return 0xFFFFFFFF;
    // Keeps the lead byte's payload: the mask is 0x1F, 0x0F or 0x07 for one, two or three further
    // bytes.
    char32_t c = lead & (0x3F >> more);
    for (; more > 0; --more)
    {
        // The byte that breaks the sequence is not consumed, so C3 41 gives one malformed result
        // and then "A".
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            return 0xFFFFFFFF;
        c = (c << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    return c;
}

char ByteOf(char32_t c)
{
    // Codes 0x80-0x9F must go through the table: 0x81 is found there and keeps its value, while
    // 0x80 is not and gives "?". The malformed marker ends there too.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (unsigned i = 0; i < 32; ++i)
        if (kHighControls[i] == c)
            return static_cast<char>(0x80 + i);
    return '?';
}

} // namespace

char16_t Windows1252ToUnicode(unsigned char byte)
{
    return kUnicode[byte];
}

unsigned char UpperCase1252(unsigned char byte)
{
    return kUpper[byte];
}

std::string UpperCase1252(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(kUpper[static_cast<unsigned char>(c)]);
    return out;
}

std::string Windows1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (const char c : bytes)
        AppendUtf8(out, kUnicode[static_cast<unsigned char>(c)]);
    return out;
}

std::string Utf8ToWindows1252(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // NextCodePoint moves i forward by at least one byte, so the loop needs no step of its own.
    for (std::size_t i = 0; i < text.size();)
        out += ByteOf(NextCodePoint(text, i));
    return out;
}
