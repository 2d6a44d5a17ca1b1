/*
 * Converts text between byte encodings and picks small values out of strings, without keeping
 * state between calls. The functions that work on UTF-8 share one decoder, NextCodePoint, so they
 * agree on where a character ends and on how a bad byte counts. Most of the parsers report bad
 * input through an ordinary value such as 0 or an empty string, so a caller cannot always tell it
 * from a real result.
 */
#include "core/TextEncodings.h"

#include <algorithm>
#include <array>

namespace
{
constexpr char kHexDigits[] = "0123456789ABCDEF";

bool IsWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsWhiteSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsWhiteSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Folds only A to Z; other bytes, such as those of accented letters in UTF-8, must match exactly.
bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

template <std::size_t N>
bool ExtensionInList(std::string_view extension, const std::array<std::string_view, N>& list)
{
    // Drops a single leading dot, so "mp3" and ".mp3" are treated alike.
    if (!extension.empty() && extension.front() == '.')
        extension.remove_prefix(1);
    return std::any_of(list.begin(), list.end(), [&](std::string_view e) { return EqualsNoCase(e, extension); });
}

// The decimal number at the start of a piece, the way atoi reads it (leading white space and a
// sign allowed, reading stops at the first non-digit), clamped to 0-255.
uint32_t DottedNumber(std::string_view piece)
{
    std::size_t i = 0;
    while (i < piece.size() && IsWhiteSpace(piece[i]))
        ++i;
    bool negative = false;
    if (i < piece.size() && (piece[i] == '+' || piece[i] == '-'))
        negative = piece[i++] == '-';
    uint32_t value = 0;
    // Capping at 256 on every digit keeps long input from overflowing, as the largest step is 256
    // * 10 + 9. "999" goes 9, 99, 256 and is returned as 255.
    for (; i < piece.size() && piece[i] >= '0' && piece[i] <= '9'; ++i)
        value = std::min<uint32_t>(value * 10 + static_cast<uint32_t>(piece[i] - '0'), 256);
    if (negative)
        return 0;
    return std::min<uint32_t>(value, 255);
}

// Picks the length by the size of the code: 0x20AC needs three bytes and becomes E2 82 AC. The
// code is not checked here, so callers must pass a valid one.
void AppendUtf8(std::string& out, uint32_t code)
{
    if (code < 0x80)
    {
        out += static_cast<char>(code);
    }
    else if (code < 0x800)
    {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else if (code < 0x10000)
    {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

constexpr uint32_t kReplacementCharacter = 0xFFFD;

// Decodes one code point at text[pos] and advances pos. A byte that does not start a valid,
// shortest-form sequence of a code point outside the surrogate range is one U+FFFD.
uint32_t NextCodePoint(std::string_view text, std::size_t& pos)
{
    // pos moves past the first byte before any check. Each failure below returns with pos right
    // after that byte, so a caller's loop always advances and the following bytes are tried
    // afresh.
    const auto lead = static_cast<uint8_t>(text[pos++]);
    if (lead < 0x80)
        return lead;
    int length = 0;
    uint32_t code = 0;
    uint32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0)
        length = 2, code = lead & 0x1F, minimum = 0x80;
    else if ((lead & 0xF0) == 0xE0)
        length = 3, code = lead & 0x0F, minimum = 0x800;
    else if ((lead & 0xF8) == 0xF0)
        length = 4, code = lead & 0x07, minimum = 0x10000;
    else
        return kReplacementCharacter;
    // pos is already past the lead byte, so only length - 1 more bytes have to be there.
    if (pos + length - 1 > text.size())
        return kReplacementCharacter;
    for (int k = 1; k < length; ++k)
    {
        const auto next = static_cast<uint8_t>(text[pos + k - 1]);
        if ((next & 0xC0) != 0x80)
            return kReplacementCharacter;
        code = (code << 6) | (next & 0x3F);
    }
    // The minimum rejects codes written longer than necessary: C0 80 decodes to 0, below 0x80, so
    // it yields U+FFFD, and the 80 left over yields another.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return kReplacementCharacter;
    pos += length - 1;
    return code;
}

void AppendUnitBE(std::string& out, uint32_t unit)
{
    out += static_cast<char>((unit >> 8) & 0xFF);
    out += static_cast<char>(unit & 0xFF);
}
} // namespace

// Returns -1 for a character that is not a hexadecimal digit; the callers here turn that into 0.
int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string SanitizeFileName(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        if (std::string_view(",'\"*?|;").find(c) != std::string_view::npos)
            c = '_';
    // Trimming comes after the replacement, so a quote at the edge stays as an underscore while
    // outer white space goes.
    return std::string(Trim(result));
}

uint8_t HexPairToByte(std::string_view text)
{
    if (text.size() < 2)
        return 0;
    // A bad digit counts as 0 and does not reject the pair: "G5" gives 5. Characters after the
    // second are ignored.
    const int high = std::max(HexDigitValue(text[0]), 0);
    const int low = std::max(HexDigitValue(text[1]), 0);
    return static_cast<uint8_t>(high * 16 + low);
}

uint8_t HexTextToByte(std::string_view text)
{
    if (text.size() != 2)
        return 0;
    // Stricter than HexPairToByte: the text must be exactly two characters, and lower-case digits
    // count as 0, so "1F" gives 31 but "1f" gives 16.
    auto value = [](char c) { return (c >= 'a' && c <= 'f') ? 0 : std::max(HexDigitValue(c), 0); };
    return static_cast<uint8_t>(value(text[0]) * 16 + value(text[1]));
}

std::string DecodePipeHexEscapes(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // The length test makes sure both digits exist; a cut-off escape at the end is copied as
        // it stands. "|x41" becomes the single byte 'A'.
        if (text[i] == '|' && i + 3 < text.size() && text[i + 1] == 'x')
        {
            bytes += static_cast<char>(HexPairToByte(text.substr(i + 2, 2)));
            // Together with the loop's own step this skips all four characters of the escape.
            i += 3;
        }
        else
        {
            bytes += text[i];
        }
    }
    return bytes;
}

std::string BytesToHexText(std::string_view bytes)
{
    // Input beyond the limit is dropped without notice. Each byte takes three characters, the last
    // one included, so "AB" gives "41 42 " with a closing space.
    bytes = bytes.substr(0, kMaxHexTextBytes);
    std::string text;
    text.reserve(bytes.size() * 3);
    for (char c : bytes)
    {
        const auto b = static_cast<uint8_t>(c);
        text += kHexDigits[b >> 4];
        text += kHexDigits[b & 0x0F];
        text += ' ';
    }
    return text;
}

uint32_t ParseIpAddress(std::string_view text)
{
    // Four one-digit numbers and three dots make seven characters, the shortest full form.
    if (text.size() < 7)
        return 0;
    std::array<std::size_t, 3> dots{};
    std::size_t from = 0;
    for (std::size_t& dot : dots)
    {
        dot = text.find('.', from);
        if (dot == std::string_view::npos)
            return 0;
        from = dot + 1;
    }
    // Requires exactly three dots and a first piece that is not empty; other empty pieces count as
    // 0.
    if (dots[0] == 0 || text.find('.', from) != std::string_view::npos)
        return 0;
    const std::array<std::string_view, 4> pieces = {
        text.substr(0, dots[0]), text.substr(dots[0] + 1, dots[1] - dots[0] - 1),
        text.substr(dots[1] + 1, dots[2] - dots[1] - 1), text.substr(dots[2] + 1)};
    uint32_t address = 0;
    // The first piece ends up in the highest byte: 1, 2, 3 and 4 give 0x01020304. A text of four
    // zeros gives 0, the same as a failure.
    for (std::string_view piece : pieces)
        address = (address << 8) | DottedNumber(piece);
    return address;
}

bool FindBracketedText(std::string_view text, std::string& found, int* opening, int* closing)
{
    found.clear();
    // The closing mark is searched only after the opening one, so "]a[b]" finds "b".
    auto findPair = [text](char open, char close, std::size_t& first, std::size_t& last) {
        first = text.find(open);
        last = first == std::string_view::npos ? first : text.find(close, first + 1);
        return last != std::string_view::npos;
    };
    std::size_t first = 0;
    std::size_t last = 0;
    // Braces are tried only when there is no square pair, wherever they stand: "{a}[b]" finds "b".
    const bool pair = findPair('[', ']', first, last) || findPair('{', '}', first, last);
    if (pair)
        found = Trim(text.substr(first + 1, last - first - 1));
    // The positions describe the pair even when nothing is left after trimming: "[ ]" sets 0 and
    // 2, yet the function returns false.
    if (opening)
        *opening = pair ? static_cast<int>(first) : -1;
    if (closing)
        *closing = pair ? static_cast<int>(last) : -1;
    return pair && !found.empty();
}

std::string GetCommaField(std::string_view text, int n)
{
    if (n < 0)
        return {};
    std::size_t start = 0;
    // Skips n commas, so fields count from 0. In "a,,c" field 1 is empty, which looks the same as
    // a field that does not exist.
    for (int k = 0; k < n; ++k)
    {
        const std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos)
            return {};
        start = comma + 1;
    }
    const std::size_t end = text.find(',', start);
    return std::string(text.substr(start, end == std::string_view::npos ? end : end - start));
}

uint32_t DecodeSyncsafeInt(std::span<const uint8_t, 4> bytes)
{
    // Each byte carries 7 bits, so the shifts are multiples of 7: 00 00 02 01 gives 2 * 128 + 1 =
    // 257. The top bits are not masked and are expected to be 0.
    return (uint32_t{bytes[0]} << 21) + (uint32_t{bytes[1]} << 14) + (uint32_t{bytes[2]} << 7) + bytes[3];
}

std::string TextToUtf16BE(std::string_view text)
{
    std::string out;
    out.reserve(text.size() * 2 + 2);
    for (std::size_t pos = 0; pos < text.size();)
    {
        const uint32_t code = NextCodePoint(text, pos);
        // Codes above 0xFFFF need two units: 0x1F600 less 0x10000 is 0xF600, whose upper ten bits
        // give D83D and lower ten DE00.
        if (code >= 0x10000)
        {
            AppendUnitBE(out, 0xD800 + ((code - 0x10000) >> 10));
            AppendUnitBE(out, 0xDC00 + ((code - 0x10000) & 0x3FF));
        }
        else
        {
            AppendUnitBE(out, code);
        }
    }
    // Ends the text with a zero unit, so even an empty text gives two bytes. Utf16ByteCount does
    // not include them.
    AppendUnitBE(out, 0);
    return out;
}

std::size_t Utf16ByteCount(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size();)
        count += NextCodePoint(text, pos) >= 0x10000 ? 4 : 2;
    return count;
}

std::size_t Utf8Length(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count)
        NextCodePoint(text, pos);
    return count;
}

std::string Utf8Left(std::string_view text, std::size_t count)
{
    std::size_t pos = 0;
    // Stops between code points, so a valid character is never split; an invalid byte counts as
    // one. A count beyond the end returns the whole text.
    for (std::size_t taken = 0; taken < count && pos < text.size(); ++taken)
        NextCodePoint(text, pos);
    return std::string(text.substr(0, pos));
}

std::string Utf8FromCodePoint(uint32_t code)
{
    std::string out;
    AppendUtf8(out, code);
    return out;
}

std::string Utf16BEToText(std::string_view bytes, std::size_t count)
{
    // count is in 16-bit units and is limited to the whole units present, so an odd last byte is
    // never read.
    count = std::min(count, bytes.size() / 2);
    auto unitAt = [bytes](std::size_t i) {
        return (uint32_t{static_cast<uint8_t>(bytes[2 * i])} << 8) | static_cast<uint8_t>(bytes[2 * i + 1]);
    };
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
    {
        const uint32_t unit = unitAt(i);
        if (unit == 0)
            break;
        // A pair is joined only when its second half lies within count. A half left alone becomes
        // U+FFFD, since surrogates have no valid UTF-8 form.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < count && unitAt(i + 1) >= 0xDC00 && unitAt(i + 1) <= 0xDFFF)
        {
            AppendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) + (unitAt(i + 1) - 0xDC00));
            ++i;
        }
        else
        {
            AppendUtf8(text, (unit >= 0xD800 && unit <= 0xDFFF) ? kReplacementCharacter : unit);
        }
    }
    return text;
}

std::string UrlEncode(std::string_view text, std::size_t maximum)
{
    maximum = std::min(maximum, kMaxUrlEncodedLength);
    std::string out;
    for (char c : text)
    {
        if (out.size() >= maximum)
            break;
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || c == '.' || c == '~';
        if (plain)
        {
            out += c;
            continue;
        }
        // An escape is written whole or not at all: with a maximum of 4, "ab c" gives "ab",
        // because "%20" would make 5.
        if (out.size() + 3 > maximum)
            break;
        const auto b = static_cast<uint8_t>(c);
        out += '%';
        out += kHexDigits[b >> 4];
        out += kHexDigits[b & 0x0F];
    }
    return out;
}

bool IsAudioExtension(std::string_view extension)
{
    // Unlike the list in IsAudioExtensionEx, this one has wav, rpl and rot but not mp4, mpg, avi
    // or mov.
    static constexpr std::array<std::string_view, 9> kList = {"wav", "rpl", "rot", "mp1", "mp2",
                                                              "mp3", "3gp", "AIFF", "OGG"};
    return ExtensionInList(extension, kList);
}

bool IsAudioExtensionEx(std::string_view extension)
{
    static constexpr std::array<std::string_view, 10> kList = {"mp1", "mp2", "mp3", "mp4", "3gp",
                                                               "AIFF", "OGG", "mpg", "avi", "mov"};
    return ExtensionInList(extension, kList);
}

bool StringArrayContainsNoCase(std::string_view text, const std::vector<std::string>& array)
{
    return std::any_of(array.begin(), array.end(), [&](const std::string& s) { return EqualsNoCase(s, text); });
}
