#pragma once

#include <string>
#include <string_view>

// North American phone numbers as the phone edit shows them: "212-456-1234x5678".

// The digits of a shown number without a leading "1-", at most 14; a number shorter than 7
// characters comes back unchanged.
std::string GetPhoneDigits(std::string_view number);
// Dashes after the third and sixth digits and "x" before the extension; seven digits get the
// area code in front. Characters are not checked.
std::string FormatPhoneNumber(std::string_view digits, std::string_view areaCode);
