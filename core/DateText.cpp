#include "core/DateText.h"

#include "core/TimeConversions.h"

#include <fmt/printf.h>

#include <algorithm>
#include <climits>
#include <ctime>
#include <locale>
#include <sstream>
#include <stdexcept>

namespace
{
// The parsers read their texts as C strings: nothing after a NUL counts.
std::string_view AsCString(std::string_view text)
{
    return text.substr(0, text.find('\0'));
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Walks the first `limit` characters of a text; past them every character reads as NUL.
class CTextCursor
{
public:
    CTextCursor(std::string_view text, size_t limit) : m_text(AsCString(text).substr(0, limit)) {}

    char Peek() const { return m_pos < m_text.size() ? m_text[m_pos] : '\0'; }
    bool AtDigit() const { return IsDigit(Peek()); }
    int TakeDigit() { return m_text[m_pos++] - '0'; }
    bool SkipIf(char c)
    {
        if (c == '\0' || Peek() != c)
            return false;
        ++m_pos;
        return true;
    }
    // The run of digits at the cursor, held at INT_MAX so that long runs cannot overflow.
    int TakeNumber()
    {
        int64_t value = 0;
        while (AtDigit())
            value = std::min<int64_t>(value * 10 + TakeDigit(), INT_MAX);
        return static_cast<int>(value);
    }

private:
    std::string_view m_text;
    size_t m_pos = 0;
};

// The value a missing part takes under a fill mode; in keep mode the stored one.
int MissingValue(int mode, int low, int high, const int* current)
{
    if (mode == fillEarliest)
        return low;
    if (mode == fillLatest)
        return high;
    return current ? *current : 0;
}

// A month or day: the number at the cursor limited to its range, or the mode's default.
void ReadDatePart(CTextCursor& cursor, int& field, int low, int high, int mode)
{
    if (cursor.AtDigit())
        field = Clamp(low, high, cursor.TakeNumber());
    else
        field = MissingValue(mode, low, high, &field);
}

struct TimePart
{
    bool bFound = false;
    int value = 0;
};

// Up to two digits; a space may stand for a missing leading digit.
TimePart ReadTwoDigits(CTextCursor& cursor)
{
    TimePart part;
    if (cursor.AtDigit())
    {
        part.value = cursor.TakeDigit();
        part.bFound = true;
    }
    else
        cursor.SkipIf(' ');
    if (cursor.AtDigit())
    {
        part.value = part.value * 10 + cursor.TakeDigit();
        part.bFound = true;
    }
    else if (!part.bFound)
        cursor.SkipIf(' ');
    return part;
}

// Hundredths: the first digit counts tens, so ".5" is 50.
TimePart ReadHundredths(CTextCursor& cursor)
{
    TimePart part;
    if (cursor.AtDigit())
    {
        part.value = cursor.TakeDigit() * 10;
        part.bFound = true;
    }
    else
        cursor.SkipIf(' ');
    if (cursor.AtDigit())
    {
        part.value += cursor.TakeDigit();
        part.bFound = true;
    }
    return part;
}

// A NUL separator is found once, at the end of a text that is not empty.
int CountSeparators(std::string_view text, char separator)
{
    text = AsCString(text);
    if (separator == '\0')
        return text.empty() ? 0 : 1;
    return static_cast<int>(std::count(text.begin(), text.end(), separator));
}

int PartValue(const TimePart& part, int mode, int low, int high, const int* field)
{
    return part.bFound ? part.value : MissingValue(mode, low, high, field);
}

// Stores a value when it lies in its range; false stops the parse.
bool AcceptValue(int value, int low, int high, int* field)
{
    if (value < low || value > high)
        return false;
    if (field)
        *field = value;
    return true;
}

// Digits up to the first of `stops` (or the end), taken as character minus '0' without a
// check; unsigned so that stray characters give a wrong number, never an overflow.
uint64_t TakeDigitsUpTo(std::string_view text, size_t& pos, std::string_view stops)
{
    uint64_t value = 0;
    for (; pos < text.size() && stops.find(text[pos]) == std::string_view::npos; ++pos)
        value = value * 10 + static_cast<uint64_t>(text[pos] - '0');
    return value;
}

// The decimal number at the start of a field, with an optional sign; 0 without digits.
int LeadingNumber(std::string_view field)
{
    size_t pos = 0;
    const bool bNegative = !field.empty() && field[0] == '-';
    if (!field.empty() && (field[0] == '-' || field[0] == '+'))
        ++pos;
    int value = 0;
    for (; pos < field.size() && IsDigit(field[pos]); ++pos)
        value = value * 10 + (field[pos] - '0');
    return bNegative ? -value : value;
}
} // namespace

void ParseDate(std::string_view text, int& month, int& day, int& year, int mode)
{
    CTextCursor cursor(text, 30);
    ReadDatePart(cursor, month, 1, 12, mode);
    cursor.SkipIf('/');
    ReadDatePart(cursor, day, 1, 31, mode);
    cursor.SkipIf('/');

    if (!cursor.AtDigit())
    {
        if (mode == fillEarliest)
            year = 1980;
        else if (mode == fillLatest)
            year = 2036;
        return;
    }
    int value = cursor.TakeNumber();
    if (value < 100)
        value += 2000;
    if (value < 1980)
        value = 1980;
    if (value > 2037 && mode == fillEarliest)
        value = 2000;
    else if (value > 2037 && mode == fillLatest)
        value = 2036;
    year = value;
}

bool ParseTime(std::string_view text, int* hour, int* minute, int* second, int* hundredths,
               int mode, char separator, bool bLimitMinutes)
{
    const int separators = CountSeparators(text, separator);
    CTextCursor cursor(text, 30);
    auto skipSeparator = [&](const TimePart& part) {
        if (separator != '\0' && !cursor.SkipIf(separator) && !part.bFound)
            cursor.SkipIf(' ');
    };

    const TimePart hourPart = ReadTwoDigits(cursor);
    skipSeparator(hourPart);
    if (!AcceptValue(PartValue(hourPart, mode, 0, 23, hour), 0, 23, hour))
        return false;

    TimePart minutePart;
    if (separators >= 1)
    {
        minutePart = ReadTwoDigits(cursor);
        skipSeparator(minutePart);
    }
    int minuteValue = PartValue(minutePart, mode, 0, 59, minute);
    if (bLimitMinutes && minuteValue > 59)
        minuteValue = 59;
    if (!AcceptValue(minuteValue, 0, 59, minute))
        return false;

    TimePart secondPart;
    if (separators >= 2)
        secondPart = ReadTwoDigits(cursor);
    if (separator != '\0' && !cursor.SkipIf('.') && !secondPart.bFound)
        cursor.SkipIf(' ');
    if (!AcceptValue(PartValue(secondPart, mode, 0, 59, second), 0, 59, second))
        return false;

    return AcceptValue(PartValue(ReadHundredths(cursor), mode, 0, 99, hundredths), 0, 99, hundredths);
}

void ParseDateTime(std::string_view text, int& month, int& day, int& year, int& hour, int& minute,
                   int& second, int mode, char separator)
{
    text = AsCString(text);
    ParseDate(text, month, day, year, mode);

    const size_t space = text.find(' ');
    std::string timeText;
    if (space != std::string_view::npos && space >= 2)
        timeText = text.substr(space + 1);
    else if (mode == fillEarliest)
        timeText = {'0', '0', separator, '0', '0', separator, '0', '0'};
    else
        timeText = {'2', '3', separator, '5', '9', separator, '5', '9'};
    ParseTime(timeText, &hour, &minute, &second, nullptr, mode, separator, false);
}

CTime ParseFixedDateTime(std::string_view text)
{
    // Only the first 19 columns are read; those past the text read as blanks.
    constexpr size_t kColumns = 19;
    const std::string_view given = AsCString(text.substr(0, kColumns));
    char padded[kColumns];
    std::fill(std::copy(given.begin(), given.end(), padded), padded + kColumns, ' ');
    const std::string_view columns(padded, kColumns);

    int year = std::max(LeadingNumber(columns.substr(6, 4)), 2000);
    int month = LeadingNumber(columns.substr(0, 2));
    int day = LeadingNumber(columns.substr(3, 2));
    int hour = LeadingNumber(columns.substr(11, 2));
    int minute = LeadingNumber(columns.substr(14, 2));
    int second = LeadingNumber(columns.substr(17, 2));
    if (month <= 0)
        month = 1;
    if (day <= 0)
        day = 1;
    ClampDateTimeFields(&year, &month, &day, &hour, &minute, &second);
    return CTime(year, month, day, hour, minute, second);
}

int ParseSecondsToMs(std::string_view text)
{
    text = AsCString(text);
    size_t pos = 0;
    int seconds = 0;
    for (; pos < text.size() && IsDigit(text[pos]); ++pos)
        seconds = seconds * 10 + (text[pos] - '0');
    if (pos >= text.size() || text[pos] != '.')
        return seconds * 1000;
    ++pos;
    int ms = 0;
    for (int place = 0; place < 3; ++place)
    {
        int digit = 0;
        if (pos < text.size() && IsDigit(text[pos]))
            digit = text[pos++] - '0';
        else
            pos = text.size();
        ms = ms * 10 + digit;
    }
    return seconds * 1000 + ms;
}

int64_t ParseDurationMs(std::string_view text, int frameRate)
{
    text = AsCString(text);
    const auto colons = std::count(text.begin(), text.end(), ':');
    size_t pos = 0;
    uint64_t hours = 0;
    uint64_t minutes = 0;
    if (colons >= 2)
    {
        hours = TakeDigitsUpTo(text, pos, ":");
        ++pos;
    }
    if (colons >= 1)
    {
        minutes = TakeDigitsUpTo(text, pos, ":");
        ++pos;
    }
    const uint64_t seconds = TakeDigitsUpTo(text, pos, ".;");

    uint64_t fraction = 0;
    if (pos < text.size() && text[pos] == ';')
    {
        ++pos;
        const auto frames = static_cast<int64_t>(TakeDigitsUpTo(text, pos, ""));
        fraction = static_cast<uint64_t>(FramesToMs(frames, frameRate));
    }
    else if (pos < text.size() && text[pos] == '.')
    {
        ++pos;
        for (uint64_t weight = 100; weight > 0 && pos < text.size(); weight /= 10, ++pos)
            fraction += weight * static_cast<uint64_t>(text[pos] - '0');
    }
    return static_cast<int64_t>(hours * 3600000 + minutes * 60000 + seconds * 1000 + fraction);
}

std::string FormatDuration(int64_t ms, bool bAlwaysHours, int digits, bool bFrames, int frameRate)
{
    const int64_t h = ms / 3600000;
    const int64_t m = (ms / 60000) % 60;
    const int64_t s = (ms / 1000) % 60;
    const int64_t f = ms % 1000;

    std::string text;
    if (bFrames && bAlwaysHours)
        text = fmt::sprintf("%02d:%02d:%02d", h, m, s);
    else if (h != 0 || bAlwaysHours)
        text = fmt::sprintf("%d:%02d:%02d", h, m, s);
    else if (m != 0)
        text = fmt::sprintf("%d:%02d", m, s);
    else
        text = fmt::sprintf("%d", s);

    if (bFrames)
    {
        // Round the frame up so that it never starts before the milliseconds it stands for.
        int64_t frame = MsToFrames(f, frameRate);
        if (FramesToMs(frame, frameRate) < f)
            ++frame;
        text += fmt::sprintf(";%02d", frame);
    }
    else if (f != 0 && digits > 0)
    {
        // Digits are cut, not rounded, and trailing zeros are left out.
        text += '.';
        int64_t rest = f;
        for (int64_t weight = 100; weight > 0 && digits > 0 && rest != 0; weight /= 10, --digits)
        {
            text += static_cast<char>('0' + rest / weight);
            rest %= weight;
        }
    }
    return text;
}

int64_t MsToFrames(int64_t ms, int frameRate)
{
    return (ms + 1) * frameRate / 1000000;
}

int64_t FramesToMs(int64_t frames, int frameRate)
{
    // A rate of 0 (an unset header field) would divide by zero.
    if (frames == 0 || frameRate == 0)
        return 0;
    int64_t ms = frames * 1000000 / frameRate + 1;
    // Snap to a whole second when within 32 ms of one, below or above.
    if (1000 - ms % 1000 <= 32)
        ms += 1000 - ms % 1000;
    if (ms % 1000 <= 32)
        ms -= ms % 1000;
    return ms;
}

namespace
{

void ReplaceEvery(std::string& text, const std::string& what, const std::string& with)
{
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

} // namespace

std::string LocaleWeekdayName(int nDay)
{
    std::locale locale = std::locale::classic();
    try
    {
        locale = std::locale("");
    }
    catch (const std::runtime_error&)
    {
    }
    std::tm when{};
    when.tm_wday = ((nDay % 7) + 7) % 7;
    std::ostringstream out;
    out.imbue(locale);
    const char pattern[] = "%A";
    std::use_facet<std::time_put<char>>(locale).put(out, out, ' ', &when, pattern, pattern + 2);
    return out.str();
}

std::string ExpandDateMacros(const std::string& name, const CTime& now,
                             const std::function<std::string(int nDay)>& weekdayName)
{
    if (name.find('!') == std::string::npos)
        return name;
    std::string text = name;
    ReplaceEvery(text, "!D", fmt::sprintf("%02d", now.GetDay()));
    const int nDay = now.GetDayOfWeek() - 1;
    ReplaceEvery(text, "!d", weekdayName ? weekdayName(nDay) : LocaleWeekdayName(nDay));
    ReplaceEvery(text, "!M", fmt::sprintf("%02d", now.GetMonth()));
    ReplaceEvery(text, "!Y", fmt::sprintf("%04d", now.GetYear()));
    ReplaceEvery(text, "!y", fmt::sprintf("%02d", now.GetYear() % 100));
    return text;
}

std::string FormatHms(int64_t ms)
{
    const int64_t seconds = std::max<int64_t>(0, ms) / 1000;
    return fmt::sprintf("%02d:%02d:%02d", seconds / 3600 % 24, seconds / 60 % 60, seconds % 60);
}
