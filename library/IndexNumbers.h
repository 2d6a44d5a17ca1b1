#pragma once

#include "platform/CTime.h"

#include <cstdint>
#include <string_view>

// Numbers and times read back from the texts of a media log index line.

// The leading decimal number of a text (blanks and a sign allowed before it); 0 without digits.
int32_t LeadingNumber(std::string_view text);
// The digits of text[pos, pos + count) up to the first non-digit; 0 when there are none.
int DigitsAt(std::string_view text, size_t pos, size_t count);
// A length text "HH:MM:SS.hh" in hundredths of a second.
int32_t LengthInHundredths(std::string_view text);
// A metadata date (month/day/year with an optional time) as a time: missing parts are the
// earliest, a year before 1980 is 1 January 1980, and with bClamp every field is held to the
// program's date limits.
CTime MetadataDateTime(std::string_view text, bool bClamp);
// A metadata date without its time, at midnight.
CTime MetadataDate(std::string_view text);
