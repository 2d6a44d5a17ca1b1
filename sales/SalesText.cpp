/*
 * Matches and orders account texts regardless of letter case, and takes phone numbers apart. The
 * search and the comparison fold letters through one shared table, byte for byte, so folding never
 * changes a length; equality is built on the ordering. The phone split strips punctuation first
 * and then cuts by position.
 */
#include "sales/SalesText.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace
{

// The browse's filter and sort look at every account's texts a letter at a time: the C library's
// upper case of each byte is looked up once, in the locale the program set at its start.
char Upper(char c)
{
    // Filled on the first call and fixed from then on, so the locale has to be set before the
    // first text is compared.
    static const std::array<char, 256> upper = [] {
        std::array<char, 256> table{};
        for (int b = 0; b < 256; ++b)
            table[static_cast<size_t>(b)] = static_cast<char>(std::toupper(b));
        return table;
    }();
    return upper[static_cast<unsigned char>(c)];
}

} // namespace

int SalesContains(std::string_view field, std::string_view search)
{
    if (search.empty() || search.size() > field.size())
        return 0;
    std::string wanted(search);
    for (char& c : wanted)
        c = Upper(c);
    // The bound keeps field[at + n] inside the field, and wanted[0] exists because an empty search
    // has already returned.
    for (size_t at = 0; at + wanted.size() <= field.size(); ++at)
    {
        if (Upper(field[at]) != wanted[0])
            continue;
        size_t n = 1;
        while (n < wanted.size() && Upper(field[at + n]) == wanted[n])
            ++n;
        if (n == wanted.size())
            return 1;
    }
    return 0;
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
    // When the common part is equal the shorter text comes first: "Oak" sorts before "Oakland".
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
    // substr throws when its start lies past the end, hence the length tests. Short input leaves
    // the later parts empty, and characters after the tenth are dropped.
    if (rest.size() >= 3)
        parts.strExchange = rest.substr(3, 3);
    if (rest.size() >= 6)
        parts.strLine = rest.substr(6, 4);
    return parts;
}
