/*
 * Converts settings values between their stored text and numbers, flags, colours, rectangles and
 * fonts. The readers of composite values split at commas and hand each number to IniTextToInt, so
 * its limits and its 0 for non-numeric text hold for them too. Colours and rectangles read an
 * empty field as 0 in its place, whereas a font's empty fields are dropped and the later ones move
 * up.
 */
#include "core/settings/IniValueText.h"

#include <fmt/printf.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <vector>

namespace
{
bool IsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x + ('a' - 'A'));
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y + ('a' - 'A'));
        if (x != y)
            return false;
    }
    return true;
}

// A colour part: values of 256 and more are held at 255; the caller keeps the low byte.
uint32_t ColorPart(std::string_view text)
{
    // The mask matters for negative numbers: 300 gives 255, -1 gives 255 and -256 gives 0.
    const int32_t value = IniTextToInt(text);
    return static_cast<uint32_t>(value >= 256 ? 255 : value) & 0xFF;
}

// Fields between commas, as the platform's tokenizer gives them: empty fields are skipped.
std::vector<std::string_view> CommaTokens(std::string_view text)
{
    std::vector<std::string_view> tokens;
    size_t pos = 0;
    while (pos < text.size())
    {
        // Without a further comma, find gives npos and min turns it into the end of the text, so
        // the last field is taken and the loop ends. "Arial,,-12" gives "Arial" and "-12", as
        // views into text, which must outlive them.
        const size_t comma = std::min(text.find(',', pos), text.size());
        if (comma > pos)
            tokens.push_back(text.substr(pos, comma - pos));
        pos = comma + 1;
    }
    return tokens;
}
} // namespace

int32_t IniTextToInt(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int64_t value = 0;
    // One above the largest int32_t, so that the negated value can still reach the smallest.
    // Capping at each digit keeps value * 10 inside 64 bits however long the text is:
    // "-3000000000" stops at 2147483648 and gives -2147483648.
    constexpr int64_t limit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(value * 10 + (text[i] - '0'), limit);
    if (negative)
        value = -value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

double IniTextToDouble(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    // from_chars accepts a minus sign but no plus sign.
    if (i < text.size() && text[i] == '+')
        ++i;
    double value = 0.0;
    const auto result = std::from_chars(text.data() + i, text.data() + text.size(), value);
    if (result.ec == std::errc::invalid_argument)
        return 0.0;
    return value;
}

uint32_t IniHexTextToUInt(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    // from_chars does not accept the prefix in base 16. A bare "0x" leaves no digits and reads as
    // 0.
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X'))
        i += 2;
    uint32_t value = 0;
    // On failure value stays untouched, so a number beyond 32 bits, such as "1FFFFFFFF", reads as
    // 0 and is not held at the limit.
    std::from_chars(text.data() + i, text.data() + text.size(), value, 16);
    return value;
}

const char* IniBoolToText(bool value)
{
    return value ? "Yes" : "No";
}

bool IniTextToBool(std::string_view text)
{
    return EqualsNoCase(text, "Yes") || EqualsNoCase(text, "True") || EqualsNoCase(text, "On") ||
           text == "1";
}

int32_t IniFlagOrNumberToInt(std::string_view text)
{
    if (IniTextToBool(text))
        return 1;
    if (EqualsNoCase(text, "No") || EqualsNoCase(text, "False") || EqualsNoCase(text, "Off"))
        return 0;
    return IniTextToInt(text);
}

std::string IniIntToText(int32_t value)
{
    return std::to_string(value);
}

std::string IniDoubleToText(double value)
{
    return fmt::sprintf("%f", value);
}

std::string IniColorToText(COLORREF color)
{
    return fmt::sprintf("%03d,%03d,%03d", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

COLORREF IniTextToColor(std::string_view stored)
{
    // The added text guarantees both commas, so neither search below can fail. "10" becomes
    // "10,,0": red 10, green empty and so 0, blue 0. For "10,20,30" blue is read from "30,,0" and
    // stops at the comma.
    const std::string text = std::string(stored) + ",,0";
    const size_t first = text.find(',');
    const uint32_t red = first > 0 ? ColorPart(text.substr(0, first)) : 0;
    const size_t second = text.find(',', first + 1);
    const uint32_t green = second > first + 1 ? ColorPart(text.substr(first + 1, second - first - 1)) : 0;
    const uint32_t blue = ColorPart(std::string_view(text).substr(second + 1));
    return red | (green << 8) | (blue << 16);
}

std::string IniRectToText(const RECT& rect)
{
    return fmt::sprintf("%d,%d,%d,%d", rect.left, rect.top, rect.right, rect.bottom);
}

RECT IniTextToRect(std::string_view stored)
{
    // The added commas end the given fields, a fourth one included. "1,2" becomes "1,2,,,0" and
    // gives 1, 2, 0, 0. An empty text has three commas in all, so the fourth search breaks out
    // with that field still 0.
    const std::string text = std::string(stored) + ",,,0";
    int32_t fields[4] = {};
    size_t pos = 0;
    for (int32_t& field : fields)
    {
        const size_t comma = text.find(',', pos);
        if (comma == std::string::npos)
            break;
        if (comma > pos)
            field = IniTextToInt(std::string_view(text).substr(pos, comma - pos));
        pos = comma + 1;
    }
    return RECT{fields[0], fields[1], fields[2], fields[3]};
}

std::string IniFontToText(const LOGFONT& f)
{
    return fmt::sprintf("%s,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", f.lfFaceName, f.lfHeight, f.lfWidth,
                        f.lfEscapement, f.lfOrientation, f.lfWeight, f.lfItalic, f.lfUnderline,
                        f.lfStrikeOut, f.lfCharSet, f.lfOutPrecision, f.lfClipPrecision, f.lfQuality,
                        f.lfPitchAndFamily);
}

LOGFONT IniTextToFont(std::string_view text)
{
    const std::vector<std::string_view> tokens = CommaTokens(text);
    LOGFONT font;
    if (!tokens.empty())
        SetLogFontFaceName(font, tokens[0]);
    int32_t numbers[13] = {};
    for (size_t i = 1; i < tokens.size() && i <= 13; ++i)
        numbers[i - 1] = IniTextToInt(tokens[i]);
    font.lfHeight = numbers[0];
    font.lfWidth = numbers[1];
    font.lfEscapement = numbers[2];
    font.lfOrientation = numbers[3];
    font.lfWeight = numbers[4];
    uint8_t* bytes[] = {&font.lfItalic, &font.lfUnderline, &font.lfStrikeOut, &font.lfCharSet,
                        &font.lfOutPrecision, &font.lfClipPrecision, &font.lfQuality,
                        &font.lfPitchAndFamily};
    // The pointers stand in the order IniFontToText writes; numbers[5] to numbers[12] each keep
    // their low byte.
    for (size_t i = 0; i < std::size(bytes); ++i)
        *bytes[i] = static_cast<uint8_t>(numbers[5 + i] & 0xFF);
    return font;
}

void SetLogFontFaceName(LOGFONT& font, std::string_view face)
{
    const size_t length = std::min(face.size(), static_cast<size_t>(LF_FACESIZE - 1));
    std::copy_n(face.begin(), length, font.lfFaceName);
    font.lfFaceName[length] = '\0';
}
