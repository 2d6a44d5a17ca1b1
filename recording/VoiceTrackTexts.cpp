/*
 * Turns millisecond counts into the screen's time texts and reads typed seconds back into
 * milliseconds. The divisions drop their remainder, so a time is cut at the last digit shown and
 * not rounded.
 */
#include "recording/VoiceTrackTexts.h"

#include <algorithm>
#include <cctype>
#include <fmt/format.h>

namespace
{
bool IsDigit(char c)
{
    // isdigit is undefined for a negative char, so the character is made unsigned first.
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}
} // namespace

std::string FormatVoiceTrackLength(int64_t nMs)
{
    std::string prefix;
    if (nMs / 3600000 != 0)
        prefix += fmt::format("{:02}:", nMs / 3600000);
    // Tests the total minutes, so 3605000 ms keeps its zero minutes and gives "01:00:05.0".
    if (nMs / 60000 != 0)
        prefix += fmt::format("{:02}:", (nMs % 3600000) / 60000);
    return fmt::format("{}{:02}.{:01}", prefix, (nMs % 60000) / 1000, (nMs % 1000) / 100);
}

std::string FormatSecondsTenths(int64_t nMs)
{
    return fmt::format("{}.{:01}", nMs / 1000, (nMs % 1000) / 100);
}

std::string FormatSeconds(int nMs)
{
    return fmt::format("{}.{:02}", nMs / 1000, (nMs % 1000) / 10);
}

int ParseSecondsToMs(const std::string& text)
{
    const std::string s = text.substr(0, 29);
    size_t i = 0;
    int nSeconds = 0;
    // 29 digits would wrap an int: the seconds stop at 2,000,000, whose ms still fit.
    for (; i < s.size() && IsDigit(s[i]); ++i)
        nSeconds = std::min(nSeconds * 10 + (s[i] - '0'), 2000000);
    int nMs = nSeconds * 1000;
    if (i < s.size() && s[i] == '.')
        ++i;
    if (i < s.size() && IsDigit(s[i]))
    {
        nMs += (s[i] - '0') * 100;
        // "1.05" adds 0 and then 5 * 10, which gives 1050 ms; a third decimal is not read.
        if (i + 1 < s.size() && IsDigit(s[i + 1]))
            nMs += (s[i + 1] - '0') * 10;
    }
    return nMs;
}
