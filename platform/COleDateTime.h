#pragma once

#include "platform/CTime.h"

#include <string>
#include <string_view>

// The calendar date-time of the program's records and date controls: days since 30 December 1899
// as a double, the time of day being the fraction of a day, with a status. Unlike CTime it is not
// tied to a time zone, and fields that name no real moment (31 February) make it invalid instead
// of carrying over. Zero is a valid value (midnight of the base day) that the date edits show as
// empty, and a value parsed from a time alone lies on the base day.
class COleDateTime
{
public:
    enum DateTimeStatus
    {
        valid = 0,
        invalid = 1,
        null = 2,
    };
    // What the field getters return for a date-time that is not valid.
    static constexpr int kError = -1;

    COleDateTime() = default;
    explicit COleDateTime(double dt) : m_dt(dt) {}
    // Invalid when a field is out of range (year 100-9999, day within its month).
    COleDateTime(int year, int month, int day, int hour, int minute, int second);
    // The local date and time of the value.
    explicit COleDateTime(const CTime& time);

    // The local date and time now.
    static COleDateTime GetCurrentTime();

    // As the constructor; returns 0 on success, 1 when the fields leave the value invalid.
    int SetDateTime(int year, int month, int day, int hour, int minute, int second);

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }
    bool IsValid() const { return m_status == valid; }
    double GetValue() const { return m_dt; }

    // Each is kError for a value that is not valid.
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
    bool operator==(const COleDateTime&) const = default;

    double m_dt = 0.0;

private:
    struct Fields
    {
        int year, month, day, hour, minute, second, dayOfWeek;
    };
    // The broken-down value; false when the status is not valid.
    bool Split(Fields& fields) const;

    DateTimeStatus m_status = valid;
};
