#include "platform/CTime.h"

#include "platform/LocalTimeMemo.h"

namespace
{
constexpr std::time_t kDay = 86400;

thread_local CLocalTimeMemo* t_pMemo = nullptr;

long OffsetAt(std::time_t t)
{
    std::tm parts{};
    localtime_r(&t, &parts);
    return parts.tm_gmtoff;
}

int64_t FloorDiv(int64_t value, int64_t divisor)
{
    const int64_t quotient = value / divisor;
    return quotient * divisor > value ? quotient - 1 : quotient;
}

// Days from 1970-01-01 to the date of the proleptic Gregorian calendar; the day may lie outside
// its month and carries over as timegm's does.
int64_t DaysFromCivil(int64_t year, int month, int64_t day)
{
    year -= month <= 2;
    const int64_t era = FloorDiv(year, 400);
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468 + (day - 1);
}

// The UTC fields of the time, as gmtime_r fills them.
void CivilFromSeconds(int64_t seconds, std::tm& parts)
{
    const int64_t days = FloorDiv(seconds, kDay);
    const int64_t inDay = seconds - days * kDay;
    const int64_t shifted = days + 719468;
    const int64_t era = FloorDiv(shifted, 146097);
    const int64_t dayOfEra = shifted - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    const int month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    const int64_t year = yearOfEra + era * 400 + (month <= 2);
    parts.tm_year = static_cast<int>(year - 1900);
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = static_cast<int>(inDay / 3600);
    parts.tm_min = static_cast<int>(inDay / 60 % 60);
    parts.tm_sec = static_cast<int>(inDay % 60);
    parts.tm_wday = static_cast<int>(FloorDiv(days + 4, 7) * -7 + days + 4);
    parts.tm_yday = static_cast<int>(days - DaysFromCivil(year, 1, 1));
}

bool IsPlainDate(int year, int month)
{
    return year >= 1900 && year <= 9999 && month >= 1 && month <= 12;
}
} // namespace

CLocalTimeMemo::CLocalTimeMemo()
{
    if (t_pMemo)
        return;
    // Local fields are the UTC fields of the time plus its offset, unless the zone counts leap
    // seconds.
    const std::time_t probe = 1700000000;
    std::tm local{};
    std::tm shifted{};
    localtime_r(&probe, &local);
    CivilFromSeconds(probe + local.tm_gmtoff, shifted);
    if (local.tm_sec != shifted.tm_sec || local.tm_min != shifted.tm_min || local.tm_hour != shifted.tm_hour ||
        local.tm_mday != shifted.tm_mday)
        return;
    t_pMemo = this;
    m_bActive = true;
}

bool CLocalTimeMemo::IsActive()
{
    return t_pMemo != nullptr;
}

CLocalTimeMemo::~CLocalTimeMemo()
{
    if (m_bActive)
        t_pMemo = nullptr;
}

// Steady: the offset is the same at the start of the day before, of the day, of the next day and
// of the one after, so the one-day look around any time of the day sees no change.
const CLocalTimeMemo::DAY* CLocalTimeMemo::SteadyDayOf(int64_t utcSeconds)
{
    // A garbled time far past any year the zone can break down is left to it as without a memo:
    // its day's start and the days around it could lie beyond the time type's range.
    constexpr int64_t kFarthest = int64_t{1} << 55; // about a billion years
    if (!t_pMemo || utcSeconds > kFarthest || utcSeconds < -kFarthest)
        return nullptr;
    const int64_t day = FloorDiv(utcSeconds, kDay);
    DAY& entry = t_pMemo->m_days[static_cast<size_t>(day) % kDays];
    if (entry.day != day)
    {
        const std::time_t start = static_cast<std::time_t>(day * kDay);
        std::tm parts{};
        localtime_r(&start, &parts);
        entry.day = day;
        entry.offset = parts.tm_gmtoff;
        entry.isDst = parts.tm_isdst;
        entry.zone = parts.tm_zone;
        entry.bSteady = OffsetAt(start - kDay) == entry.offset && OffsetAt(start + kDay) == entry.offset &&
                        OffsetAt(start + 2 * kDay) == entry.offset;
    }
    return &entry;
}

// mktime reads the time-zone setting again on every call (a file status per call when TZ is not
// set), which makes it slow where thousands of index dates are read. Away from an offset change
// the local time is the same fields taken as UTC less the zone's offset; within a day of a change
// (where a time may be missing or doubled) mktime decides as before.
CTime::CTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    parts.tm_isdst = -1;
    std::tm utc = parts;
    const std::time_t asUtc =
        CLocalTimeMemo::IsActive() && IsPlainDate(year, month)
            ? static_cast<std::time_t>(DaysFromCivil(year, month, day) * kDay + int64_t{hour} * 3600 +
                                       int64_t{minute} * 60 + second)
            : timegm(&utc);
    if (asUtc != static_cast<std::time_t>(-1))
    {
        if (const CLocalTimeMemo::DAY* memo = CLocalTimeMemo::SteadyDayOf(asUtc); memo && memo->bSteady)
        {
            m_time = static_cast<int64_t>(asUtc - memo->offset);
            return;
        }
        const long offset = OffsetAt(asUtc - kDay);
        if (offset == OffsetAt(asUtc + kDay) && offset == OffsetAt(asUtc))
        {
            m_time = static_cast<int64_t>(asUtc - offset);
            return;
        }
    }
    m_time = static_cast<int64_t>(std::mktime(&parts));
}

CTime CTime::GetCurrentTime()
{
    return CTime(static_cast<int64_t>(std::time(nullptr)));
}

std::tm CTime::Local() const
{
    std::tm parts{};
    if (const CLocalTimeMemo::DAY* memo = CLocalTimeMemo::SteadyDayOf(m_time); memo && memo->bSteady)
    {
        CivilFromSeconds(m_time + memo->offset, parts);
        parts.tm_isdst = memo->isDst;
        parts.tm_gmtoff = memo->offset;
        parts.tm_zone = memo->zone;
        return parts;
    }
    const std::time_t t = static_cast<std::time_t>(m_time);
    localtime_r(&t, &parts);
    return parts;
}
