#pragma once

#include "platform/CTime.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Forgiving parsers and fixed formatters for dates (month first), times and durations. The
// parsers never fail on bad input: a missing part takes a default chosen by the fill mode.

// What a missing part of a date or time becomes.
enum DateFillMode : int
{
    fillEarliest = 0, // the part's lowest value
    fillLatest = 1,   // the part's highest value
    fillKeep = 2,     // the value already stored stays
};

// "M/D/Y"; a two-digit year is in the 2000s, years are limited to 1980-2037.
void ParseDate(std::string_view text, int& month, int& day, int& year, int mode);
// "hh<sep>mm<sep>ss.hh"; any of the addresses may be null. False when a part is out of range
// (the parts after it are left alone).
bool ParseTime(std::string_view text, int* hour, int* minute, int* second, int* hundredths,
               int mode, char separator, bool bLimitMinutes);
// A date, then a time after the first space; without a time the day's start (earliest) or end.
void ParseDateTime(std::string_view text, int& month, int& day, int& year, int& hour, int& minute,
                   int& second, int mode, char separator);
// Reads the fixed columns that FormatDateTime writes. Fields out of range are limited, never
// rejected: the text comes from files.
CTime ParseFixedDateTime(std::string_view text);

// Whole seconds and up to three decimal places: "1.25" gives 1250; a non-digit ends the places
// and counts as zeros with everything after it ("3.x5" gives 3000).
int ParseSecondsToMs(std::string_view text);

// "[[h:]m:]s[.fff|;ff]" with frames at the given rate (frames per thousand seconds).
int64_t ParseDurationMs(std::string_view text, int frameRate);
// "h:mm:ss", "m:ss" or "s", with up to `digits` fraction digits or ";ff" frames.
std::string FormatDuration(int64_t ms, bool bAlwaysHours, int digits, bool bFrames, int frameRate);
// "hh:mm:ss" of a millisecond count, whole days dropped; a count below zero shows as zero.
std::string FormatHms(int64_t ms);
int64_t MsToFrames(int64_t ms, int frameRate);
int64_t FramesToMs(int64_t frames, int frameRate);

// The full weekday name (0 = Sunday) of the user's locale; the classic one when the environment
// names none that this system has.
std::string LocaleWeekdayName(int nDay);
// "!D" day, "!d" weekday name, "!M" month, "!Y" year and "!y" two-digit year of the time, in
// that order and case-sensitive; weekdayName (0 = Sunday) may be empty for the locale's names.
std::string ExpandDateMacros(const std::string& text, const CTime& now,
                             const std::function<std::string(int nDay)>& weekdayName);
