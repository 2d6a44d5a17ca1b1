/*
 * Turns a phone number, the dialer settings and the typed text into the string one of the four
 * buttons dials. Build cuts the text to what the button reads and works out whether prefix and
 * suffix apply. If the text still equals the given number, it is put together again from its Split
 * parts; otherwise the text itself is used. The functions share no state, so they can be called in
 * any order.
 */
#include "sales/entry/SalesDialString.h"

#include "sales/SalesSettings.h"

#include <fmt/printf.h>
#include <strings.h>

namespace SalesDialString
{

namespace
{

// substr throws when the start lies past the end, so a number too short for a part gives an empty
// part instead.
std::string Part(const std::string& phone, size_t first, size_t count)
{
    return first < phone.size() ? phone.substr(first, count) : std::string();
}

bool IsD(const std::string& area)
{
    return area.size() >= 3 && area[2] == 'D';
}

bool SuffixOn(Button button, const SalesSettings& s)
{
    switch (button)
    {
    case Button::asIs: return s.bDialerSuffix10Digit;
    case Button::withoutAreaCode: return s.bDialerSuffix7Digit;
    case Button::onePlusNoArea: return s.bDialerSuffix1Plus7Digit;
    default: return s.bDialerSuffix10Plus1Digit;
    }
}

} // namespace

Parts Split(const std::string& phone)
{
    // The offsets step over positions 3 and 7 without checking what stands there: "555-123-4567"
    // gives 555, 123 and 4567.
    return {Part(phone, 0, 3), Part(phone, 4, 3), Part(phone, 8, 4)};
}

std::string NumberToShow(const Parts& parts)
{
    if (IsD(parts.area))
        return fmt::sprintf("%s-%s", parts.exchange, parts.line);
    return fmt::sprintf("%s-%s-%s", parts.area, parts.exchange, parts.line);
}

size_t TypedLimit(Button button)
{
    return button == Button::asIs ? 29 : 13;
}

bool IsAutoDialOn(const std::string& autoDialer)
{
    return autoDialer.size() >= 3 && strncasecmp(autoDialer.c_str(), "YES", 3) == 0;
}

std::string Build(Button button, const SalesSettings& settings, const std::string& phone, const std::string& typedText)
{
    // The cut comes before the comparison with phone, so only the characters this button reads
    // decide whether the number counts as unchanged.
    const std::string typed = typedText.substr(0, TypedLimit(button));
    const bool bPrefix = strcasecmp(settings.strAutoDialerPrefix.c_str(), "none") != 0;
    const std::string P = bPrefix ? settings.strAutoDialerPrefix : std::string();
    // Only the exact word turns the suffix off; any other spelling is dialled.
    const std::string S =
        settings.strAutoDialerSuffix != "NONE" && SuffixOn(button, settings) ? settings.strAutoDialerSuffix : std::string();
    if (typed == phone)
    {
        const Parts p = Split(phone);
        const std::string& A = p.area;
        const std::string& E = p.exchange;
        const std::string& L = p.line;
        switch (button)
        {
        case Button::asIs:
            // An area such as "55D" is left out of the string, just as NumberToShow leaves it out.
            if (IsD(A))
                return bPrefix ? fmt::sprintf("%s%s-%s-%s", P, E, L, S) : fmt::sprintf("%s-%s-%s", E, L, S);
            // With prefix "9," and the suffix off, "555-123-4567" becomes "9,555-123-4567-": the
            // hyphen before the suffix is part of the format.
            return bPrefix ? fmt::sprintf("%s%s-%s-%s-%s", P, A, E, L, S) : fmt::sprintf("%s-%s-%s-%s", A, E, L, S);
        case Button::withoutAreaCode:
            return bPrefix ? fmt::sprintf("%s%s-%s-%s", P, E, L, S) : fmt::sprintf("%s-%s-%s", E, L, S);
        case Button::onePlusNoArea:
            return bPrefix ? fmt::sprintf("%s1-%s-%s-%s", P, E, L, S) : fmt::sprintf("1-%s-%s-%s", E, L, S);
        case Button::onePlusAreaCode:
            return bPrefix ? fmt::sprintf("%s1-%s-%s-%s-%s", P, A, E, L, S) : fmt::sprintf("1-%s-%s-%s-%s", A, E, L, S);
        }
    }
    const std::string& T = typed;
    switch (button)
    {
    case Button::asIs: return bPrefix ? fmt::sprintf("%s%s-%s", P, T, S) : T;
    case Button::withoutAreaCode: return bPrefix ? fmt::sprintf("%s1%s-%s", P, T, S) : fmt::sprintf("1-%s-%s", T, S);
    case Button::onePlusNoArea: return bPrefix ? fmt::sprintf("%s1-%s-%s", P, T, S) : fmt::sprintf("1-%s", T);
    case Button::onePlusAreaCode: return bPrefix ? fmt::sprintf("%s1%s-%s", P, T, S) : "1" + T;
    }
    return T;
}

} // namespace SalesDialString
