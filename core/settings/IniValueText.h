#pragma once

#include "core/settings/IniTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

// The text forms of typed settings values. A text that does not fit its kind reads as far as
// the conversion takes it; nothing here fails. Number texts never depend on the locale.

// Leading white space, an optional sign, then decimal digits up to the first other character;
// 0 when there are none. Values beyond 32 bits are held to the nearest limit.
int32_t IniTextToInt(std::string_view text);
// Leading white space, then the longest prefix that is a decimal floating-point number.
double IniTextToDouble(std::string_view text);
// Unsigned hexadecimal with an optional "0x"; 0 when there are no hex digits.
uint32_t IniHexTextToUInt(std::string_view text);

// "Yes" or "No".
const char* IniBoolToText(bool value);
// True for "Yes", "True", "On" or "1" in any letter case; anything else is false.
bool IniTextToBool(std::string_view text);

// A setting kept as a flag by some stations and as a number by others: "Yes", "True" and "On" read
// as 1 and "No", "False" and "Off" as 0, in any letter case; anything else as IniTextToInt reads it.
int32_t IniFlagOrNumberToInt(std::string_view text);

std::string IniIntToText(int32_t value);
// "%f": six digits after the point, no exponent.
std::string IniDoubleToText(double value);

// "%03d,%03d,%03d" with red, green and blue.
std::string IniColorToText(COLORREF color);
// Red, green and blue from "r,g,b"; a missing part is 0, a value of 256 or more is 255, and a
// negative one keeps its low byte.
COLORREF IniTextToColor(std::string_view text);

// "%d,%d,%d,%d" with left, top, right and bottom.
std::string IniRectToText(const RECT& rect);
// Four comma-separated numbers; a missing one is 0.
RECT IniTextToRect(std::string_view text);

// The face name and the 13 numeric fields in their order, comma-separated.
std::string IniFontToText(const LOGFONT& font);
// The inverse: fields at commas, runs of commas counting as one; the face is cut to 31
// characters and numbers that are missing read as 0.
LOGFONT IniTextToFont(std::string_view text);

// Copies a face name into a LOGFONT, cut to 31 characters.
void SetLogFontFaceName(LOGFONT& font, std::string_view face);
