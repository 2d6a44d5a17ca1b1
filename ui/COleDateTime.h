#pragma once

#include "platform/CTime.h"

#include <string>
#include <string_view>

// A date and time as a count of days since 30 December 1899, the time of day being the fraction
// of a day; the value type that the date and time edits and their dialogs exchange. Zero is a
// valid value (midnight of the base day) that the edits show as empty, and a value parsed from
// a time alone lies on the base day.
class COleDateTime
{
public:
    enum DateTimeStatus
    {
        valid = 0,
        invalid = 1,
        null = 2,
    };

    COleDateTime() = default;
    explicit COleDateTime(double dt) : m_dt(dt) {}
    // Invalid when a field is out of range (year 100-9999, day within its month).
    COleDateTime(int year, int month, int day, int hour, int minute, int second);
    // The local date and time of the value.
    explicit COleDateTime(const CTime& time);

    // The local date and time now.
    static COleDateTime GetCurrentTime();

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }
    bool IsValid() const { return m_status == valid; }
    double GetValue() const { return m_dt; }

    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    // 1 = Sunday to 7 = Saturday.
    int GetDayOfWeek() const;

    // strftime-like: %d %m %Y %H %M %S and %%. Empty for a value that is not valid.
    std::string Format(std::string_view format) const;

    // Reads "M/D/Y", "Y-M-D", "H:M[:S]" with an optional AM or PM, or a date followed by a
    // time. Dates are month first, the program's convention; a two-digit year below 30 is in
    // the 2000s, any other in the 1900s; a time alone lies on the base day. On failure the
    // value becomes invalid.
    bool ParseDateTime(std::string_view text);

    // Adds days; fractions are parts of a day.
    COleDateTime operator+(double days) const;

private:
    struct Fields
    {
        int year, month, day, hour, minute, second, dayOfWeek;
    };
    Fields Split() const;

    double m_dt = 0.0;
    DateTimeStatus m_status = valid;
};
