/*
 * Byte-level text helpers that compare, cut, trim, rewrite and parse metadata values. They share
 * no state, and letter case and blanks are decided by fixed ASCII tests, not the locale. Functions
 * that return a view point into the caller's bytes, so those bytes must outlive the result; the
 * others return their own string.
 */
#include "audio/MetadataText.h"

#include <climits>

namespace
{
char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
} // namespace

// The search resumes behind each match in the source, so inserted text is never matched again:
// "aaa" with "aa" to "b" gives "ba". An empty from matches nothing and returns the text unchanged.
std::string ReplaceAllText(std::string_view text, std::string_view from, std::string_view to)
{
    std::string result;
    size_t start = 0;
    for (size_t at = text.find(from); !from.empty() && at != std::string_view::npos; at = text.find(from, start))
    {
        result.append(text.substr(start, at - start)).append(to);
        start = at + from.size();
    }
    result.append(text.substr(start));
    return result;
}

std::string EncodeLineBreaks(std::string_view value)
{
    std::string text;
    for (size_t i = 0; i < value.size(); ++i)
    {
        if (value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n')
        {
            text.append("<BR>");
            // Skips the LF of the pair, so CR LF gives one "<BR>" and not two.
            ++i;
        }
        else if (value[i] == '\r' || value[i] == '\n')
            text.append("<BR>");
        else
            text.push_back(value[i]);
    }
    return text;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (LowerAscii(text[i]) != LowerAscii(prefix[i]))
            return false;
    return true;
}

std::string_view Mid(std::string_view text, size_t pos, size_t count)
{
    // substr throws when pos is past the end, hence the test first.
    return pos >= text.size() ? std::string_view() : text.substr(pos, count);
}

std::string FixedText(std::string_view bytes, size_t offset, size_t width)
{
    std::string_view field = Mid(bytes, offset, width);
    // Without a NUL, find gives npos and substr keeps the full width.
    return std::string(field.substr(0, field.find('\0')));
}

std::string TrimTrailingBlanks(std::string text)
{
    while (!text.empty() && IsBlank(text.back()))
        text.pop_back();
    return text;
}

int64_t LeadingDecimal(std::string_view text)
{
    size_t pos = 0;
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    const bool bNegative = pos < text.size() && text[pos] == '-';
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
        ++pos;
    int64_t value = 0;
    // The limit is tested before multiplying, so neither the product nor the added digit
    // overflows. Once at INT64_MAX, further digits leave it there, and its negation still fits.
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos)
        value = value > (INT64_MAX - 9) / 10 ? INT64_MAX : value * 10 + (text[pos] - '0');
    return bNegative ? -value : value;
}
