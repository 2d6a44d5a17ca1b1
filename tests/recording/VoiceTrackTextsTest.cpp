/*
 * Pins the conversions between milliseconds and the time texts of voice tracking, including
 * cut-off digits, malformed input and overflow.
 */
#include "recording/VoiceTrackTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>

TEST(VoiceTrackTexts, LengthsAndCountdownsAreWrittenInSecondsAndTenths)
{
    // Tenths are cut, not rounded: 99 ms gives 0.0. The length adds minutes and hours when needed,
    // while the countdown stays in plain seconds.
    const std::tuple<int64_t, const char*, const char*> cases[] = {
        {75300, "01:15.3", "75.3"},
        {5300, "05.3", "5.3"},
        {3723400, "01:02:03.4", "3723.4"},
        {3600000, "01:00:00.0", "3600.0"},
        {0, "00.0", "0.0"},
        {99, "00.0", "0.0"},
    };
    for (const auto& [nMs, length, countdown] : cases)
    {
        EXPECT_EQ(FormatVoiceTrackLength(nMs), length) << nMs;
        EXPECT_EQ(FormatSecondsTenths(nMs), countdown) << nMs;
    }
}

TEST(VoiceTrackTexts, SecondsTextsGoBothWays)
{
    const std::pair<int, const char*> written[] = {{10250, "10.25"}, {3500, "3.50"}, {7000, "7.00"}, {5, "0.00"}};
    for (const auto& [nMs, text] : written)
        EXPECT_EQ(FormatSeconds(nMs), text) << nMs;
    // Reading stops at the first unexpected character and keeps two decimals, so "1.234" gives
    // 1230. A number too large is held at 2000000000.
    const std::pair<const char*, int> read[] = {
        {"10.25", 10250}, {"3.5", 3500}, {"7", 7000}, {"", 0},        {"1.234", 1230},
        {"2x5", 2000},    {"2.x5", 2000}, {".5", 500}, {"abc", 0},    {"99999999999999999999999999999", 2000000000},
    };
    for (const auto& [text, nMs] : read)
        EXPECT_EQ(ParseSecondsToMs(text), nMs) << text;
}
