/*
 * Turns control bytes into printable escapes and back; both directions build a new string in one
 * pass and share the same opening text.
 */
#include "core/CAscii2Brackets.h"

#include "core/TextEncodings.h"

#include <string_view>

namespace
{
constexpr std::string_view kOpen = "{0x";
} // namespace

std::string CAscii2Brackets::BracketsToAscii(const std::string& text) const
{
    std::string result;
    result.reserve(text.size());
    std::string_view rest = text;
    for (;;)
    {
        const std::size_t open = rest.find(kOpen);
        if (open == std::string_view::npos)
        {
            result += rest;
            return result;
        }
        result += rest.substr(0, open);
        rest.remove_prefix(open + kOpen.size());
        // The size test comes first so that the three indexed reads stay inside the text.
        if (rest.size() >= 3 && HexDigitValue(rest[0]) >= 0 && HexDigitValue(rest[1]) >= 0 && rest[2] == '}')
        {
            result += static_cast<char>(HexPairToByte(rest));
            rest.remove_prefix(3);
        }
        else
        {
            // Only the opener is kept and the scan resumes right after it, so "{0x{0x41}" becomes
            // "{0xA".
            result += kOpen;
        }
    }
}

std::string CAscii2Brackets::AsciiToBrackets(const std::string& text) const
{
    static constexpr char kLowerHex[] = "0123456789abcdef";
    std::string result;
    result.reserve(text.size());
    for (char c : text)
    {
        // Unsigned, so bytes from 128 up don't turn negative and pass for control bytes.
        const auto b = static_cast<unsigned char>(c);
        if (b >= 32)
        {
            result += c;
            continue;
        }
        result += kOpen;
        result += kLowerHex[b >> 4];
        result += kLowerHex[b & 0x0F];
        result += '}';
    }
    return result;
}
