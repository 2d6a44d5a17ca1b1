/*
 * Converts between stored numbers and the texts that windows show or read: times, measurements in
 * twips and metadata field names. The conversions are static and keep nothing between calls, so
 * they can be used in any order. Time texts and the lookup of a field by its name are passed on to
 * shared functions, while the twips arithmetic is done here.
 */
#include "shell/app/CQVAppHelpers.h"

#include "shell/app/CQVApp.h"
#include "core/DateText.h"

#include <fmt/printf.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace
{

constexpr int kTwipsPerInch = 1440;

constexpr std::array<const char*, 8> kMetadataFieldNames = {"Description", "OutCue", "Artist", "Album",
                                                            "Year",        "ISRC",   "ISCII",  "Tag1"};

} // namespace

CQVApp& CQVAppHelpers::App()
{
    return static_cast<CQVApp&>(*this);
}

int CQVAppHelpers::SecondsTextToMs(const std::string& text)
{
    // The leading :: matters: unqualified, the name would find the class's own ParseSecondsToMs,
    // which calls this method again without end.
    return ::ParseSecondsToMs(text);
}

std::string CQVAppHelpers::FormatHms(int ms)
{
    return ::FormatHms(ms);
}

void CQVAppHelpers::TwipsToDecimal(std::string& text, int twips, int nDecimals)
{
    const long long magnitude = std::llabs(static_cast<long long>(twips));
    // Long division finds how many places the rounded value needs: 719 twips with two places give
    // the digits 49, round up to 50 and are cut to 5, so one place is printed, 0.5".
    std::string digits;
    long long remainder = magnitude % kTwipsPerInch;
    for (int place = 0; place < nDecimals; ++place)
    {
        remainder *= 10;
        digits += static_cast<char>('0' + remainder / kTwipsPerInch);
        remainder %= kTwipsPerInch;
    }
    // Rounds the last place at half of it; a carry past the first place only turns places to zero.
    if (!digits.empty() && remainder * 2 >= kTwipsPerInch)
        for (size_t i = digits.size(); i-- > 0;)
        {
            if (digits[i] != '9')
            {
                ++digits[i];
                break;
            }
            digits[i] = '0';
        }
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    text = fmt::sprintf("%.*f\"", static_cast<int>(digits.size()), static_cast<double>(twips) / kTwipsPerInch);
}

bool CQVAppHelpers::DecimalToTwips(const std::string& text, int& twips)
{
    if (text.empty())
        return false;
    const char* start = text.c_str();
    char* end = nullptr;
    const double value = std::strtod(start, &end);
    while (*end == ' ')
        ++end;
    if (*end == '"')
        ++end;
    if (*end != '\0')
        return false;
    // Infinities, not-a-number and values beyond an int have no twips.
    const double scaled = value * kTwipsPerInch;
    // The range is tested before rounding because the result of converting a value that does not
    // fit is not defined. On false, twips keeps its old value.
    if (!std::isfinite(scaled) || std::fabs(scaled) > std::numeric_limits<int>::max())
        return false;
    twips = static_cast<int>(std::lround(scaled));
    return true;
}

int CQVAppHelpers::MetadataFieldFromName(const std::string& name)
{
    return CQVAppStartup::InfoFieldFromName(name);
}

std::string CQVAppHelpers::MetadataFieldName(int index)
{
    return index >= 1 && index <= 7 ? kMetadataFieldNames[static_cast<size_t>(index)] : kMetadataFieldNames[0];
}
