#include "ui/controls/PhoneNumber.h"

#include <cctype>

std::string GetPhoneDigits(std::string_view number)
{
    if (number.size() < 7)
        return std::string(number);
    if (number.substr(0, 2) == "1-")
        number.remove_prefix(2);
    std::string digits;
    for (char c : number)
    {
        if (std::isdigit(static_cast<unsigned char>(c)) && digits.size() < 14)
            digits += c;
    }
    return digits;
}

std::string FormatPhoneNumber(std::string_view digits, std::string_view areaCode)
{
    std::string input(digits);
    if (input.size() == 7)
        input.insert(0, areaCode);
    std::string out;
    size_t next = 0;
    // Output positions 4 and 8 (from 1) are dashes, 13 is the extension marker.
    for (size_t position = 1; next < input.size(); ++position)
    {
        if (position == 4 || position == 8)
            out += '-';
        else if (position == 13)
            out += 'x';
        else
            out += input[next++];
    }
    return out;
}
