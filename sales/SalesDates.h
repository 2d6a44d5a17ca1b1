#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

// Date keys of the sales module: 32-bit seconds since 1970 of a local time, as the record and the
// show spec carry them. A key of 0 means "no date"; nothing here gives a negative key or one that
// wrapped past 32 bits.

// The broken-down local time (year since 1900, month 0..11) as seconds since 1970, converted as
// daylight-saving time first and again as standard time when the date is not in daylight time.
// 0 when the time cannot be converted or lies outside 1970..2038.
int32_t LocalTimeToSeconds(const std::tm& local);

// The days of the month (1..12) of the year.
int SalesDaysInMonth(int year, int month);

// The local time formatted by strftime's format; empty when the time cannot be converted.
std::string LocalTimeText(std::time_t t, const char* format);

// "MM-DD-YY" with an optional "HH" and "MM" after it (years below 80 are 20xx, others 19xx) as
// seconds since 1970 of that local time; 0 for an empty text, blanks or a text that is no date.
int32_t SalesDateKey(std::string_view text);

// A month/day/year text ("1/2/2020", "01-02-20") as "MM-DD-YY"; empty when the text has no month
// and day separated by '-' or '/'.
std::string NormaliseSalesDate(std::string_view text);

// Day order of two times: a set time (> 0) before an unset one, else by local calendar day; -1,
// 0 or 1. Times that cannot be converted count as equal.
int CompareSalesDates(int32_t a, int32_t b);
// Call-back order: a set time before an unset one, else by value; -1, 0 or 1.
int CompareCallBackTimes(int32_t a, int32_t b);
// 1 when the number is greater than 0, else 0.
inline int IsPositive(int64_t n)
{
    return n > 0 ? 1 : 0;
}
