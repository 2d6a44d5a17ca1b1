#include "sales/SalesText.h"

#include <algorithm>
#include <cctype>

namespace
{

char Upper(char c)
{
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

} // namespace

int SalesContains(std::string_view field, std::string_view search)
{
    if (search.empty())
        return 0;
    const auto found = std::search(field.begin(), field.end(), search.begin(), search.end(),
                                   [](char a, char b) { return Upper(a) == Upper(b); });
    return found != field.end() ? 1 : 0;
}

bool SalesEqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && SalesCompareNoCase(a, b) == 0;
}

int SalesCompareNoCase(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
    {
        const auto ca = static_cast<unsigned char>(Upper(a[i]));
        const auto cb = static_cast<unsigned char>(Upper(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

std::string LettersAndDigits(std::string_view text)
{
    std::string kept;
    for (char c : text)
        if (std::isalnum(static_cast<unsigned char>(c)))
            kept += c;
    return kept;
}

SalesPhoneParts SplitPhoneNumber(std::string_view text)
{
    SalesPhoneParts parts;
    std::string rest = LettersAndDigits(text);
    if (!rest.empty() && rest[0] == '1')
    {
        parts.strPrefix = "1";
        rest.erase(0, 1);
    }
    if (rest.size() == 7)
    {
        parts.strExchange = rest.substr(0, 3);
        parts.strLine = rest.substr(3, 4);
        return parts;
    }
    parts.strAreaCode = rest.substr(0, 3);
    if (rest.size() >= 3)
        parts.strExchange = rest.substr(3, 3);
    if (rest.size() >= 6)
        parts.strLine = rest.substr(6, 4);
    return parts;
}
