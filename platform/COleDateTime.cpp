#include "platform/COleDateTime.h"

#include <cmath>
#include <cstdint>

namespace
{
bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Days from 1970-01-01 to the civil date, and back (proleptic Gregorian calendar).
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day)
{
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(year - era * 400);
    const unsigned doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (month <= 2));
}

// 1899-12-30, the day the value counts from.
const int64_t kEpochDays = DaysFromCivil(1899, 12, 30);
} // namespace

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second)
{
    SetDateTime(year, month, day, hour, minute, second);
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
    const double wholeDays = std::trunc(m_dt);
    int64_t seconds = std::llround(std::fabs(m_dt - wholeDays) * 86400.0);
    if (seconds > 86399)
        seconds = 86399;
    CivilFromDays(static_cast<int64_t>(wholeDays) + kEpochDays, fields.year, fields.month, fields.day);
    fields.hour = static_cast<int>(seconds / 3600);
    fields.minute = static_cast<int>(seconds / 60 % 60);
    fields.second = static_cast<int>(seconds % 60);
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
