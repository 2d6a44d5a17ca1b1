/*
 * Converts between calendar fields and a signed count of days since 30 December 1899, and reads
 * and writes such values as text. SetDateTime checks the fields and packs them into m_dt; Split
 * does the reverse, and the getters and Format draw on it, so they share one rounding to whole
 * seconds. ParseDateTime runs a Scanner over the text, trying a date first and a lone time second.
 * Day arithmetic goes through DaysFromCivil and CivilFromDays, which count from 1970 and are
 * shifted by kEpochDays.
 */
#include "platform/COleDateTime.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

namespace
{
bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, since it indexes the table; SetDateTime tests it before the call.
int DaysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Days from 1970-01-01 to the civil date, and back (proleptic Gregorian calendar).
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day)
{
    // Years are taken to begin in March, which puts the leap day last; January and February belong
    // to the year before.
    year -= month <= 2;
    // Rounds down for negative years too, so that the year within the 400-year era stays 0 to 399.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(year - era * 400);
    // Five months from March on have 153 days, which gives the day of the March-based year: 30
    // December is (153 * 9 + 2) / 5 + 29 = 304.
    const unsigned doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era has 146097 days, and 719468 moves the zero from 1 March of year 0 to 1 January 1970.
    // That date is day 135080 of era 4: 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365; otherwise they would add up and push late
    // dates into the next year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February go back to the calendar year they open, so the month has to be settled
    // first.
    year = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (month <= 2));
}

// 1899-12-30, the day the value counts from.
const int64_t kEpochDays = DaysFromCivil(1899, 12, 30);

constexpr int kSecondsPerDay = 86400;

bool IsSpace(char c)
{
    return c == ' ' || c == '\t';
}

// A cursor over the text being parsed.
struct Scanner
{
    std::string_view text;
    size_t pos = 0;

    void SkipSpaces()
    {
        while (pos < text.size() && IsSpace(text[pos]))
            ++pos;
    }
    bool AtEnd() const { return pos >= text.size(); }
    // The zero at the end matches no separator or marker, so callers can look without testing for
    // the end.
    char Peek() const { return AtEnd() ? '\0' : text[pos]; }
    bool Take(char c)
    {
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
        // Nine digits always fit an int, so the value cannot overflow; further digits are left
        // unread.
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
    if (digitsA == 4)
    {
        date = {a, b, c};
        return true;
    }
    // Only years written with one or two digits get a century: 29 becomes 2029, 30 becomes 1930,
    // and 100 stays as written.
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
        // 12 AM becomes 0 and 12 PM stays 12, while 3 PM becomes 15.
        h = h % 12 + (marker == 'P' ? 12 : 0);
    }
    if (h > 23 || m > 59 || sec > 59)
        return false;
    seconds = h * 3600 + m * 60 + sec;
    return true;
}
} // namespace

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second)
{
    SetDateTime(year, month, day, hour, minute, second);
}

COleDateTime::COleDateTime(const CTime& time)
{
    const std::tm t = time.Local();
    // tm_sec can be 60 in a leap second, which SetDateTime would refuse.
    SetDateTime(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, std::min(t.tm_sec, 59));
}

COleDateTime COleDateTime::GetCurrentTime()
{
    return COleDateTime(CTime::GetCurrentTime());
}

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second)
{
    const bool fieldsValid = year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
                             day <= DaysInMonth(year, month) && hour >= 0 && hour <= 23 &&
                             minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
    if (!fieldsValid)
    {
        m_dt = 0.0;
        m_status = invalid;
        return 1;
    }
    // 1 January 1900 gives 2 and 29 December 1899 gives -1; with 06:00 the latter is stored as
    // -1.25.
    const double days = static_cast<double>(DaysFromCivil(year, month, day) - kEpochDays);
    const double fraction = (hour * 3600 + minute * 60 + second) / 86400.0;
    // Before the epoch the fraction still counts forward within the day, so it is stored with
    // the day's sign.
    m_dt = days < 0 ? days - fraction : days + fraction;
    m_status = valid;
    return 0;
}

bool COleDateTime::Split(Fields& fields) const
{
    if (m_status != valid || !std::isfinite(m_dt))
        return false;
    // Whole seconds, rounded, so that sums of fractions do not show as a second too few.
    int64_t wholeDays = static_cast<int64_t>(std::trunc(m_dt));
    // The distance from the whole day ignores the sign, so -1.25 gives 21600 seconds, 06:00 on 29
    // December 1899.
    int64_t seconds = std::llround(std::fabs(m_dt - static_cast<double>(wholeDays)) * kSecondsPerDay);
    // Rounding can reach a full day: 2.999999 gives 86400 seconds and becomes day 3 at midnight.
    if (seconds >= kSecondsPerDay)
    {
        seconds -= kSecondsPerDay;
        wholeDays += m_dt < 0 ? -1 : 1;
    }
    const int64_t civilDays = wholeDays + kEpochDays;
    CivilFromDays(civilDays, fields.year, fields.month, fields.day);
    fields.hour = static_cast<int>(seconds / 3600);
    fields.minute = static_cast<int>(seconds / 60 % 60);
    fields.second = static_cast<int>(seconds % 60);
    // 1970-01-01 was a Thursday (5 when Sunday is 1).
    fields.dayOfWeek = static_cast<int>(((civilDays + 4) % 7 + 7) % 7) + 1;
    return true;
}

int COleDateTime::GetYear() const
{
    Fields f{};
    return Split(f) ? f.year : kError;
}

int COleDateTime::GetMonth() const
{
    Fields f{};
    return Split(f) ? f.month : kError;
}

int COleDateTime::GetDay() const
{
    Fields f{};
    return Split(f) ? f.day : kError;
}

int COleDateTime::GetHour() const
{
    Fields f{};
    return Split(f) ? f.hour : kError;
}

int COleDateTime::GetMinute() const
{
    Fields f{};
    return Split(f) ? f.minute : kError;
}

int COleDateTime::GetSecond() const
{
    Fields f{};
    return Split(f) ? f.second : kError;
}

int COleDateTime::GetDayOfWeek() const
{
    Fields f{};
    return Split(f) ? f.dayOfWeek : kError;
}

std::string COleDateTime::Format(std::string_view format) const
{
    Fields f{};
    if (!Split(f))
        return {};
    std::string out;
    for (size_t i = 0; i < format.size(); ++i)
    {
        // A percent sign at the very end has no letter after it and is copied as it stands.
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
        // An unknown letter keeps its percent sign, so %y comes out as %y.
        default: out += '%'; out += format[i]; break;
        }
    }
    return out;
}

bool COleDateTime::ParseDateTime(std::string_view text)
{
    // Set first, so that an early return leaves the value invalid.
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
        if (!s.AtEnd() && !ParseTimePart(s, seconds))
            return false;
    }
    else
    {
        // A lone time such as 8:30 fails as a date only after its 8 has been read, so the scan
        // goes back to the start.
        s.pos = start;
        if (!ParseTimePart(s, seconds))
            return false;
    }
    s.SkipSpaces();
    if (!s.AtEnd())
        return false;

    // The parts have only been read so far, not checked; this is where 2/31/2024 is found out.
    COleDateTime value(date.year, date.month, date.day, 0, 0, 0);
    if (bDate && !value.IsValid())
        return false;
    m_dt = (bDate ? value.m_dt : 0.0) + seconds / static_cast<double>(kSecondsPerDay);
    m_status = valid;
    return true;
}

COleDateTime COleDateTime::operator+(double d) const
{
    // The copy carries the status along, so adding to an invalid value gives an invalid one.
    COleDateTime result = *this;
    result.m_dt += d;
    return result;
}
