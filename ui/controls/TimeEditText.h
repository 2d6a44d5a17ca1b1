#pragma once

#include <string>
#include <string_view>

// The time format codes of the time edit and the reading of its text.

struct TimeFormat
{
    int code;
    const char* mask;
    const char* literal;
    const char* format; // printf format of hours, minutes, seconds and the fraction
};

// Codes 5 (hours and minutes), 7 and 8 (with seconds), 11 (hundredths), 12 (milliseconds) and
// 13 (frames at 29.97 a second); null for any other code.
const TimeFormat* FindTimeFormat(int code);
std::string FormatTimeFields(const TimeFormat& format, int hours, int minutes, int seconds,
                             int fraction);

// The decimal value of up to `count` characters from `first`, read up to the first non-digit;
// 0 when there is none.
int TimeTextField(std::string_view text, size_t first, size_t count);
// Hours, minutes, seconds when the text is longer than 6 characters, and then either frames
// after ';' or milliseconds after any other character at position 8.
int TimeTextToMs(std::string_view text);
