#include "platform/CTime.h"

namespace
{
constexpr std::time_t kDay = 86400;

long OffsetAt(std::time_t t)
{
    std::tm parts{};
    localtime_r(&t, &parts);
    return parts.tm_gmtoff;
}
} // namespace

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
    const std::time_t asUtc = timegm(&utc);
    if (asUtc != static_cast<std::time_t>(-1))
    {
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
    const std::time_t t = static_cast<std::time_t>(m_time);
    std::tm parts{};
    localtime_r(&t, &parts);
    return parts;
}
