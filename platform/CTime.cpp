#include "platform/CTime.h"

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
