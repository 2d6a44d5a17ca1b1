#pragma once

#include <string>
#include <string_view>

// Text tests and phone-number handling shared by the sales browse, its sort and the utility.

// 1 when the search text is not empty and occurs in the field, letter case ignored.
int SalesContains(std::string_view field, std::string_view search);
// ASCII letter case ignored.
bool SalesEqualsNoCase(std::string_view a, std::string_view b);
// <0, 0 or >0, ASCII letter case ignored.
int SalesCompareNoCase(std::string_view a, std::string_view b);
// The text with everything but letters and digits removed.
std::string LettersAndDigits(std::string_view text);

struct SalesPhoneParts
{
    std::string strPrefix; // "1" or empty
    std::string strAreaCode;
    std::string strExchange;
    std::string strLine;
};
// Letters and digits only; a leading "1" is the prefix. Seven characters are exchange and line;
// otherwise the area code comes first.
SalesPhoneParts SplitPhoneNumber(std::string_view text);
