/*
 * Parses numbers, lengths and dates out of index text with no error result: a number that cannot
 * be read comes back as zero. LengthInHundredths is built on DigitsAt, and both date functions put
 * the same floor of 1980 under the year.
 */
#include "library/IndexNumbers.h"

#include "core/DateText.h"
#include "core/TimeConversions.h"

#include <algorithm>

int32_t LeadingNumber(std::string_view text)
{
    size_t pos = text.find_first_not_of(' ');
    if (pos == std::string_view::npos)
        return 0;
    const bool bNegative = text[pos] == '-';
    if (text[pos] == '-' || text[pos] == '+')
        ++pos;
    int64_t value = 0;
    // Held at INT32_MAX on each step, so a long run of digits overflows neither the 64-bit value
    // nor the final cast; the lowest result is -2147483647.
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos)
        value = std::min<int64_t>(value * 10 + (text[pos] - '0'), INT32_MAX);
    return static_cast<int32_t>(bNegative ? -value : value);
}

int DigitsAt(std::string_view text, size_t pos, size_t count)
{
    int value = 0;
    for (size_t i = pos; i < pos + count && i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

int32_t LengthInHundredths(std::string_view text)
{
    const int hundredths = text.size() >= 10 ? DigitsAt(text, 9, 2) : 0;
    if (text.size() < 8)
        return hundredths;
    // "01:02:03.45" gives 360000 + 12000 + 300 + 45 = 372345.
    return DigitsAt(text, 0, 2) * 360000 + DigitsAt(text, 3, 2) * 6000 + DigitsAt(text, 6, 2) * 100 + hundredths;
}

CTime MetadataDateTime(std::string_view text, bool bClamp)
{
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    ParseDateTime(text, month, day, year, hour, minute, second, fillEarliest, ':');
    // Only the date is replaced; the time of day stays as parsed. This runs before the clamp,
    // which then sees 1 January 1980.
    if (year < 1980)
    {
        year = 1980;
        month = 1;
        day = 1;
    }
    if (bClamp)
        ClampDateTimeFields(&year, &month, &day, &hour, &minute, &second);
    return CTime(year, month, day, hour, minute, second);
}

CTime MetadataDate(std::string_view text)
{
    int month = 0, day = 0, year = 0;
    ParseDate(text, month, day, year, fillEarliest);
    if (year < 1980)
    {
        year = 1980;
        month = 1;
        day = 1;
    }
    return CTime(year, month, day, 0, 0, 0);
}
