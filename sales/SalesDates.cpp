/*
 * Turns date texts into 32-bit keys of local seconds and puts such keys in order. SalesDateKey
 * reads fixed character positions, checks the ranges and leaves the time-zone work to
 * LocalTimeToSeconds; NormaliseSalesDate brings looser texts to the layout those positions need.
 * The comparisons take finished keys, one by calendar day and one to the second. Conversions use
 * the process's local time zone, so a key and its text agree only while that zone stays the same.
 */
#include "sales/SalesDates.h"

#include <cctype>
#include <limits>
#include <optional>

namespace
{

bool IsLeap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The two-character field at the position as a number; nullopt unless it holds digits only (a
// single digit followed by a blank counts, as "1 " is one).
std::optional<int> TwoDigits(std::string_view text, size_t at)
{
    if (at + 2 > text.size())
        return std::nullopt;
    const char a = text[at];
    const char b = text[at + 1];
    if (!std::isdigit(static_cast<unsigned char>(a)))
        return std::nullopt;
    if (std::isdigit(static_cast<unsigned char>(b)))
        return (a - '0') * 10 + (b - '0');
    if (b == ' ')
        return a - '0';
    return std::nullopt;
}

std::optional<std::tm> LocalDay(int32_t seconds)
{
    const std::time_t t = seconds;
    std::tm local{};
    if (!localtime_r(&t, &local))
        return std::nullopt;
    return local;
}

int Sign(int64_t n)
{
    return n < 0 ? -1 : n > 0 ? 1 : 0;
}

} // namespace

std::string LocalTimeText(std::time_t t, const char* format)
{
    std::tm local{};
    if (!localtime_r(&t, &local))
        return {};
    char text[64] = {};
    std::strftime(text, sizeof text, format, &local);
    return text;
}

int SalesDaysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : days[month - 1];
}

int32_t LocalTimeToSeconds(const std::tm& local)
{
    std::tm asDaylight = local;
    asDaylight.tm_isdst = 1;
    std::time_t result = std::mktime(&asDaylight);
    // mktime clears tm_isdst when the date is not in daylight time, and its result is then an hour
    // off: 10:00 in January, taken as daylight time, becomes 09:00. The second pass starts from a
    // fresh copy because mktime rewrites its argument.
    if (result == static_cast<std::time_t>(-1) || asDaylight.tm_isdst == 0)
    {
        std::tm asStandard = local;
        asStandard.tm_isdst = 0;
        result = std::mktime(&asStandard);
    }
    // Catches a failed second conversion (-1) too, and keeps the cast from wrapping after January
    // 2038.
    if (result <= 0 || result > std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<int32_t>(result);
}

int32_t SalesDateKey(std::string_view text)
{
    if (text.find_first_not_of(' ') == std::string_view::npos)
        return 0;
    const auto month = TwoDigits(text, 0);
    const auto day = TwoDigits(text, 3);
    const auto year = TwoDigits(text, 6);
    if (!month || !day || !year || *month < 1 || *month > 12)
        return 0;
    // 80 becomes 1980, while 79 becomes 2079, which LocalTimeToSeconds then turns into 0 as too
    // late.
    const int fullYear = *year < 80 ? 2000 + *year : 1900 + *year;
    // Without this check mktime would roll February 30 over into March instead of refusing it.
    if (*day < 1 || *day > SalesDaysInMonth(fullYear, *month))
        return 0;
    int hour = 0;
    int minute = 0;
    // "03-15-241530" has its hour at 8 and its minute at 10; a lone ninth character makes the
    // whole text no date.
    if (text.size() > 8)
    {
        const auto h = TwoDigits(text, 8);
        if (!h || *h > 23)
            return 0;
        hour = *h;
    }
    if (text.size() > 10)
    {
        const auto m = TwoDigits(text, 10);
        if (!m || *m > 59)
            return 0;
        minute = *m;
    }
    std::tm local{};
    local.tm_year = fullYear - 1900;
    local.tm_mon = *month - 1;
    local.tm_mday = *day;
    local.tm_hour = hour;
    local.tm_min = minute;
    return LocalTimeToSeconds(local);
}

std::string NormaliseSalesDate(std::string_view text)
{
    const size_t first = text.find_first_of("-/");
    if (first == std::string_view::npos || first == 0 || first > 2)
        return {};
    // The day's separator is looked for up to position 6.
    const size_t second = text.substr(0, 7).find_first_of("-/", first + 1);
    // At least two characters must follow the second separator, since the year is the text's last
    // two: "1/2/2020" gives "01-02-20".
    if (second == std::string_view::npos || second == first + 1 || text.size() < second + 3)
        return {};
    std::string month(text.substr(0, first));
    std::string day(text.substr(first + 1, second - first - 1));
    const std::string year(text.substr(text.size() - 2));
    if (month.size() == 1)
        month.insert(0, 1, '0');
    if (day.size() == 1)
        day.insert(0, 1, '0');
    return month + "-" + day + "-" + year;
}

int CompareSalesDates(int32_t a, int32_t b)
{
    if (IsPositive(a) != IsPositive(b))
        return IsPositive(a) ? -1 : 1;
    const auto dayA = LocalDay(a);
    const auto dayB = LocalDay(b);
    if (!dayA || !dayB)
        return 0;
    if (dayA->tm_year != dayB->tm_year)
        return Sign(dayA->tm_year - dayB->tm_year);
    return Sign(dayA->tm_yday - dayB->tm_yday);
}

int CompareCallBackTimes(int32_t a, int32_t b)
{
    if (IsPositive(a) != IsPositive(b))
        return IsPositive(a) ? -1 : 1;
    // Widened to 64 bits because the difference of two 32-bit values can overflow.
    return Sign(int64_t{a} - b);
}
