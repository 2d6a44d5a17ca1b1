#pragma once

#include <cstdint>
#include <ctime>

// A point in time as seconds since the epoch, broken down in local time on request; the
// date-time type of the program's files and texts.
class CTime
{
public:
    CTime() = default;
    explicit CTime(int64_t seconds) : m_time(seconds) {}
    // Local time; the daylight-saving choice is automatic. Fields outside their ranges carry
    // over the way the C library's mktime normalises them (hour 25 is 01:00 the next day).
    CTime(int year, int month, int day, int hour, int minute, int second);

    static CTime GetCurrentTime();

    int64_t GetTime() const { return m_time; }
    int GetYear() const { return Local().tm_year + 1900; }
    int GetMonth() const { return Local().tm_mon + 1; }
    int GetDay() const { return Local().tm_mday; }
    int GetHour() const { return Local().tm_hour; }
    int GetMinute() const { return Local().tm_min; }
    int GetSecond() const { return Local().tm_sec; }
    // 1 = Sunday to 7 = Saturday.
    int GetDayOfWeek() const { return Local().tm_wday + 1; }
    std::tm Local() const;

    CTime operator+(int64_t seconds) const { return CTime(m_time + seconds); }
    CTime operator-(int64_t seconds) const { return CTime(m_time - seconds); }
    int64_t operator-(CTime other) const { return m_time - other.m_time; }
    auto operator<=>(const CTime&) const = default;

private:
    int64_t m_time = 0;
};
