#pragma once

#include "platform/CTime.h"

#include <cstdint>
#include <string>

// Conversions between millisecond counts and date-times, the program's fixed date-time text,
// and the field limits applied to every date read from a file.

// 2000-01-01 plus the given time of day, in local time. Hours of 24 or more carry over into
// the following days.
CTime MsToTime(int64_t ms);
// Milliseconds since local midnight of the value's day; the date is ignored.
int TimeOfDayMs(const CTime& time);
// "hh:mm:ss" of a millisecond count, hours reduced modulo 24, milliseconds dropped.
std::string FormatMsAsTime(int ms);
// "MM/DD/YYYY hh:mm:ss" in local time, the form ParseFixedDateTime reads back.
std::string FormatDateTime(const CTime& time);

// True when the two times differ by at most a second, or by an hour or half an hour give or
// take a second, so that a file time shifted by a time-zone or daylight-saving step still
// counts as unchanged.
bool IsTimeInWindow(const CTime& reference, const CTime& candidate);
// IsTimeInWindow on the file's modification time. When the file's status cannot be read the
// result is !bMissing.
bool IsFileTimeInWindow(const std::string& path, const CTime& reference, bool bMissing);

// Limits each given field (null pointers are skipped) to year 1980-2037, month 1-12, day 1-31,
// hour 0-23, minute 0-59 and second 0-59.
void ClampDateTimeFields(int* year, int* month, int* day, int* hour, int* minute, int* second);
// value raised to low, then lowered to high.
int Clamp(int low, int high, int value);
