#pragma once

#include "support/LocalTimes.h"

#include <cstdlib>
#include <ctime>
#include <string>

// Runs a test in a zone with daylight time (US Eastern, as a POSIX rule so that no zone database
// is needed) and puts the previous zone back afterwards.
class ScopedEasternTime
{
public:
    ScopedEasternTime()
    {
        if (const char* tz = std::getenv("TZ"))
            m_previous = tz, m_bHadZone = true;
        setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
        tzset();
    }
    ~ScopedEasternTime()
    {
        if (m_bHadZone)
            setenv("TZ", m_previous.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string m_previous;
    bool m_bHadZone = false;
};

// Seconds since 1970 of a local time in the current zone.
inline int32_t LocalSeconds(int year, int month, int day, int hour = 0, int minute = 0)
{
    return static_cast<int32_t>(LocalTime(year, month, day, hour, minute, 0));
}
