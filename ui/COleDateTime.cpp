/*
 * Converts between calendar fields and a count of days, prints such values and reads them from
 * text. The field constructor and ParseDateTime produce the count; Split turns it back into fields
 * for the getters and Format. The parser moves one Scanner over the text, trying a date first and
 * a time alone second. Split does not look at the status, so the getters return fields for an
 * invalid value too.
 */
#include "ui/COleDateTime.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>

namespace
{
using namespace std::chrono;

constexpr int kSecondsPerDay = 86400;

sys_days BaseDay()
{
    return sys_days{year{1899} / December / 30};
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t';
}

// A cursor over the text being parsed.
struct Scanner
{
    // Only a view: the parsed string has to outlive the scanner.
    std::string_view text;
    size_t pos = 0;

    void SkipSpaces()
    {
        while (pos < text.size() && IsSpace(text[pos]))
            ++pos;
    }
    bool AtEnd() const { return pos >= text.size(); }
    char Peek() const { return AtEnd() ? '\0' : text[pos]; }
    bool Take(char c)
    {
        // At the end Peek gives '\0', so taking a separator fails there without a test of its own.
        if (Peek() != c)
            return false;
        ++pos;
        return true;
    }
    // Up to nine digits; false when there is none.
    bool Number(int& value, int& digits)
    {
        value = 0;
        digits = 0;
        // Nine digits fit an int, while a tenth could overflow it; further digits stay unread.
        while (!AtEnd() && std::isdigit(static_cast<unsigned char>(text[pos])) && digits < 9)
        {
            value = value * 10 + (text[pos] - '0');
            ++pos;
            ++digits;
        }
        return digits > 0;
    }
};

struct ParsedDate
{
    int year, month, day;
};

// "M/D/Y" or "Y-M-D" with '/', '-' or '.' between the parts, the same separator twice.
bool ParseDatePart(Scanner& s, ParsedDate& date)
{
    int a = 0, b = 0, c = 0, digitsA = 0, digitsB = 0, digitsC = 0;
    if (!s.Number(a, digitsA))
        return false;
    const char sep = s.Peek();
    if (sep != '/' && sep != '-' && sep != '.')
        return false;
    ++s.pos;
    if (!s.Number(b, digitsB) || !s.Take(sep) || !s.Number(c, digitsC))
        return false;
    // Four digits in front mean year first: 2024-3-5 gives year 2024, month 3, day 5. Otherwise
    // the month leads, so 3/5/24 gives the same date. The ranges are left to the COleDateTime
    // constructor.
    if (digitsA == 4)
    {
        date = {a, b, c};
        return true;
    }
    // 29 becomes 2029 and 30 becomes 1930. The test counts digits, so 0029 stays the year 29,
    // which the constructor rejects.
    if (digitsC <= 2)
        c += c < 30 ? 2000 : 1900;
    date = {c, a, b};
    return true;
}

// "H:M[:S]" with an optional AM or PM; seconds of the day.
bool ParseTimePart(Scanner& s, int& seconds)
{
    int h = 0, m = 0, sec = 0, digits = 0;
    if (!s.Number(h, digits) || !s.Take(':') || !s.Number(m, digits))
        return false;
    // A second colon demands seconds: "10:30:" fails, while "10:30" leaves them at 0.
    if (s.Take(':') && !s.Number(sec, digits))
        return false;
    s.SkipSpaces();
    const char marker = static_cast<char>(std::toupper(static_cast<unsigned char>(s.Peek())));
    if (marker == 'A' || marker == 'P')
    {
        ++s.pos;
        if (std::toupper(static_cast<unsigned char>(s.Peek())) != 'M')
            return false;
        ++s.pos;
        if (h < 1 || h > 12)
            return false;
        // 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13.
        h = h % 12 + (marker == 'P' ? 12 : 0);
    }
    if (h > 23 || m > 59 || sec > 59)
        return false;
    seconds = h * 3600 + m * 60 + sec;
    return true;
}
} // namespace

COleDateTime::COleDateTime(int y, int mo, int d, int h, int mi, int s)
{
    const year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)},
                             day{static_cast<unsigned>(d)}};
    // ok() catches a day beyond the end of its month, such as 30 February. A rejected value keeps
    // a count of 0.0.
    if (y < 100 || y > 9999 || mo < 1 || mo > 12 || d < 1 || !ymd.ok() || h < 0 || h > 23 ||
        mi < 0 || mi > 59 || s < 0 || s > 59)
    {
        m_status = invalid;
        return;
    }
    // 1 January 1900 at 06:00 is 2 days after the base day plus 21600 / 86400, which makes 2.25.
    const double days = static_cast<double>((sys_days{ymd} - BaseDay()).count());
    m_dt = days + (h * 3600 + mi * 60 + s) / static_cast<double>(kSecondsPerDay);
}

COleDateTime::COleDateTime(const CTime& time)
{
    // tm_sec can be 60 in a leap second, which the field constructor would reject; hence the limit
    // of 59 below.
    const std::tm t = time.Local();
    *this = COleDateTime(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min,
                         std::min(t.tm_sec, 59));
}

COleDateTime COleDateTime::GetCurrentTime()
{
    return COleDateTime(CTime::GetCurrentTime());
}

COleDateTime::Fields COleDateTime::Split() const
{
    // Whole seconds, rounded, so that sums of fractions do not show as a second too few.
    const long long total = std::llround(m_dt * kSecondsPerDay);
    // 2.25 days are 194400 seconds: 2 whole days and 21600 seconds, or 06:00 on 1 January 1900.
    long long dayCount = total / kSecondsPerDay;
    long long secs = total % kSecondsPerDay;
    // Division truncates towards zero, so a value before the base day can leave a negative
    // remainder. For -0.25 the seconds are -21600 and the day 0; the correction makes them 64800
    // and -1, which is 18:00 on 29 December 1899.
    if (secs < 0)
    {
        secs += kSecondsPerDay;
        --dayCount;
    }
    const sys_days d = BaseDay() + days{dayCount};
    const year_month_day ymd{d};
    return {static_cast<int>(ymd.year()),
            static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day())),
            static_cast<int>(secs / 3600),
            static_cast<int>(secs / 60 % 60),
            static_cast<int>(secs % 60),
            static_cast<int>(weekday{d}.c_encoding()) + 1};
}

int COleDateTime::GetYear() const { return Split().year; }
int COleDateTime::GetMonth() const { return Split().month; }
int COleDateTime::GetDay() const { return Split().day; }
int COleDateTime::GetHour() const { return Split().hour; }
int COleDateTime::GetMinute() const { return Split().minute; }
int COleDateTime::GetSecond() const { return Split().second; }
int COleDateTime::GetDayOfWeek() const { return Split().dayOfWeek; }

std::string COleDateTime::Format(std::string_view format) const
{
    if (!IsValid())
        return {};
    const Fields f = Split();
    std::string out;
    for (size_t i = 0; i < format.size(); ++i)
    {
        // A percent sign at the very end has no letter after it and is copied like ordinary text.
        if (format[i] != '%' || i + 1 == format.size())
        {
            out += format[i];
            continue;
        }
        switch (format[++i])
        {
        case 'd': out += fmt::format("{:02}", f.day); break;
        case 'm': out += fmt::format("{:02}", f.month); break;
        case 'Y': out += fmt::format("{:04}", f.year); break;
        case 'H': out += fmt::format("{:02}", f.hour); break;
        case 'M': out += fmt::format("{:02}", f.minute); break;
        case 'S': out += fmt::format("{:02}", f.second); break;
        case '%': out += '%'; break;
        // An unknown letter is kept together with its percent sign.
        default: out += '%'; out += format[i]; break;
        }
    }
    return out;
}

bool COleDateTime::ParseDateTime(std::string_view text)
{
    // Set to the failed state first, so that each early return below leaves an invalid value of
    // 0.0.
    m_dt = 0.0;
    m_status = invalid;
    Scanner s{text};
    s.SkipSpaces();

    ParsedDate date{1899, 12, 30};
    bool bDate = false;
    int seconds = 0;
    const size_t start = s.pos;
    if (ParseDatePart(s, date))
    {
        bDate = true;
        s.SkipSpaces();
        // A date may stand alone, but whatever follows it must read as a time.
        if (!s.AtEnd() && !ParseTimePart(s, seconds))
            return false;
    }
    else
    {
        // The attempt at a date may have moved the cursor: in "10:30" it has read the 10 before it
        // meets the colon. The time has to be read from the start again.
        s.pos = start;
        if (!ParseTimePart(s, seconds))
            return false;
    }
    s.SkipSpaces();
    if (!s.AtEnd())
        return false;

    COleDateTime value(date.year, date.month, date.day, 0, 0, 0);
    if (bDate && !value.IsValid())
        return false;
    // "1/1/1900 6:00 AM" gives 2 + 0.25 = 2.25, and "6:00" alone gives 0.25.
    m_dt = (bDate ? value.m_dt : 0.0) + seconds / static_cast<double>(kSecondsPerDay);
    m_status = valid;
    return true;
}

COleDateTime COleDateTime::operator+(double d) const
{
    // The copy keeps the status, so adding days to an invalid value gives an invalid one.
    COleDateTime result = *this;
    result.m_dt += d;
    return result;
}
