#pragma once

// The calendar date-time of the program's records and date controls: days since
// 1899-12-30 as a double (the fraction is the time of day) with a status. Unlike CTime it is
// not tied to a time zone, and fields that name no real moment (31 February) make it invalid
// instead of carrying over.
class COleDateTime
{
public:
    enum DateTimeStatus
    {
        valid = 0,
        invalid = 1,
        null = 2
    };
    // What the field getters return for a date-time that is not valid.
    static constexpr int kError = -1;

    COleDateTime() = default;
    explicit COleDateTime(double value) : m_dt(value) {}
    COleDateTime(int year, int month, int day, int hour, int minute, int second);

    // Years 100 to 9999, real days only, hours 0-23, minutes and seconds 0-59; anything else
    // leaves the value invalid. Returns 0 on success, 1 otherwise.
    int SetDateTime(int year, int month, int day, int hour, int minute, int second);

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }

    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;

    double m_dt = 0.0;

private:
    struct Fields
    {
        int year, month, day, hour, minute, second;
    };
    // The broken-down value; false when the status is not valid.
    bool Split(Fields& fields) const;

    DateTimeStatus m_status = valid;
};
