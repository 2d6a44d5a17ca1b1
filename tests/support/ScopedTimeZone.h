#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

// Runs a test in a named zone (of the zone database or a POSIX rule) and puts the previous zone
// back at the end of the scope.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const char* zone)
    {
        if (const char* tz = std::getenv("TZ"))
            m_previous = tz, m_bHadZone = true;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_bHadZone)
            setenv("TZ", m_previous.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::string m_previous;
    bool m_bHadZone = false;
};
