#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>

// While one lives on a thread, that thread's conversions between CTime and local dates and times
// remember, for each day they meet, whether the offset from UTC stays the same around it and
// what it is: a scan or a load that converts thousands of dates asks the time zone a few times a
// day instead of several times a date. The time zone is taken to stay as it is meanwhile. One
// made while another lives on the thread leaves the work to that one; one in a zone that counts
// leap seconds does nothing.
class CLocalTimeMemo
{
public:
    CLocalTimeMemo();
    ~CLocalTimeMemo();
    CLocalTimeMemo(const CLocalTimeMemo&) = delete;
    CLocalTimeMemo& operator=(const CLocalTimeMemo&) = delete;

    struct DAY
    {
        int64_t day = INT64_MIN; // days since 1970 in UTC; INT64_MIN: no day held
        bool bSteady = false;   // one offset from the day before to the day after
        long offset = 0;
        int isDst = 0;
        const char* zone = nullptr;
    };
    // True while a memo works on this thread.
    static bool IsActive();
    // The active memo's entry of the UTC day of the time, filled when new; null without one.
    static const DAY* SteadyDayOf(int64_t utcSeconds);

private:
    static constexpr size_t kDays = 64;
    DAY m_days[kDays];
    bool m_bActive = false;
};
