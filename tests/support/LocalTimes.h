#pragma once

#include <ctime>

// The broken-down local time of a calendar date and time of day (month 1..12), with daylight
// saving time left for the date to decide.
inline std::tm LocalTm(int year, int month, int day, int hour, int minute, int second)
{
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    return local;
}

// The same local time as seconds since 1970.
inline std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm local = LocalTm(year, month, day, hour, minute, second);
    return std::mktime(&local);
}
