/*
 * Checks the parsing and formatting of dates, times, durations and frame counts, mostly through
 * tables of text and expected values. The date and time parsers write through their arguments,
 * which the tests fill beforehand with known values, so a case shows what was read and also what
 * was left alone. The fill mode decides what a missing part becomes: its earliest value, its
 * latest or, in most parsers, the one already held. Durations are in milliseconds and frame rates
 * in thousandths of a frame per second, so 30000 means 30.
 */
#include "core/DateText.h"
#include "core/TimeConversions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace
{
// Local-time results depend on the zone: pin one with daylight saving and restore the old one.
class DateTextLocal : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The text is copied because the pointer from getenv may no longer be valid after setenv
        // changes the variable.
        if (const char* old = std::getenv("TZ"))
            m_oldZone = old;
        // Daylight saving runs from the second Sunday of March to the first Sunday of November, so
        // the 5 March cases fall in standard time and the 4 July case in summer time.
        setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
        // The C library takes over a changed TZ for certain only after tzset; the same call is
        // needed after restoring.
        tzset();
    }
    void TearDown() override
    {
        if (m_oldZone)
            setenv("TZ", m_oldZone->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Empty when TZ was not set at all, which differs from a TZ set to empty text: the first is
    // restored by unsetenv, the second by setenv.
    std::optional<std::string> m_oldZone;
};

struct Date
{
    int month, day, year;
    bool operator==(const Date&) const = default;
};
} // namespace

TEST(ParseDate, FillsLimitsAndYearModes)
{
    // Months are limited to 1-12 and days to 1-31 whatever the month, so "6" with fillLatest gives
    // 6/31. A year before 1980 becomes 1980 with fillEarliest. A year past 2036 depends on the
    // mode: 2050 becomes 2000 with fillEarliest, 2036 with fillLatest, and stays with fillKeep. A
    // number too long for an int must still end at the limit, here month 12.
    const struct
    {
        const char* text;
        int mode;
        Date expected;
    } cases[] = {
        {"3/5/19", fillEarliest, {3, 5, 2019}},
        {"03/05/2019", fillLatest, {3, 5, 2019}},
        {"13/40/1975", fillEarliest, {12, 31, 1980}},
        {"0/0/2050", fillEarliest, {1, 1, 2000}},
        {"0/0/2050", fillLatest, {1, 1, 2036}},
        {"0/0/2050", fillKeep, {1, 1, 2050}},
        {"3/5/99", fillEarliest, {3, 5, 2000}}, // 2099 is past the last year
        {"", fillEarliest, {1, 1, 1980}},
        {"", fillLatest, {12, 31, 2036}},
        {"", fillKeep, {7, 4, 2001}},
        {"/5/2010", fillKeep, {7, 5, 2010}},
        {"6", fillLatest, {6, 31, 2036}},
        {"99999999999999999999/1/2020", fillEarliest, {12, 1, 2020}},
    };
    for (const auto& c : cases)
    {
        // Differs from both the earliest and the latest date, so that parts kept by fillKeep can
        // be told from filled ones.
        Date date{7, 4, 2001};
        ParseDate(c.text, date.month, date.day, date.year, c.mode);
        EXPECT_EQ(date, c.expected) << '"' << c.text << "\" mode " << c.mode;
    }
}

TEST(ParseTime, PartsFillsAndLimits)
{
    // The fraction is read as decimal places, so ".5" is 50 hundredths and not 5. A null separator
    // means fixed columns of two digits, as in "1005". With bLimitMinutes, 75 minutes become 59
    // and the parse goes on; without it the parse returns false, though the hour read before is
    // already stored.
    const struct
    {
        const char* text;
        char separator;
        int mode;
        bool bLimitMinutes;
        bool bResult;
        int hour, minute, second, hundredths;
    } cases[] = {
        {"10:05", ':', fillEarliest, false, true, 10, 5, 0, 0},
        {"10:05", ':', fillLatest, false, true, 10, 5, 59, 99},
        {"10:05:30.25", ':', fillEarliest, false, true, 10, 5, 30, 25},
        {"10:05:30.5", ':', fillEarliest, false, true, 10, 5, 30, 50},
        {" 9: 5", ':', fillEarliest, false, true, 9, 5, 0, 0},
        {"10.05.30", '.', fillEarliest, false, true, 10, 5, 30, 0},
        {"1005", '\0', fillEarliest, false, true, 10, 5, 0, 0},
        {"", ':', fillKeep, false, true, 1, 2, 3, 4},
        {"10:75", ':', fillEarliest, true, true, 10, 59, 0, 0},
        // Out of range: the parse stops and the later parts keep what they held.
        {"10:75", ':', fillEarliest, false, false, 10, 2, 3, 4},
        {"25:00", ':', fillEarliest, false, false, 1, 2, 3, 4},
    };
    for (const auto& c : cases)
    {
        // Four different values, so a failed case shows which parts were written before the parse
        // stopped.
        int hour = 1, minute = 2, second = 3, hundredths = 4;
        const bool bResult = ParseTime(c.text, &hour, &minute, &second, &hundredths, c.mode,
                                       c.separator, c.bLimitMinutes);
        SCOPED_TRACE(std::string("\"") + c.text + "\" mode " + std::to_string(c.mode));
        EXPECT_EQ(bResult, c.bResult);
        EXPECT_EQ(hour, c.hour);
        EXPECT_EQ(minute, c.minute);
        EXPECT_EQ(second, c.second);
        EXPECT_EQ(hundredths, c.hundredths);
    }
}

TEST(ParseTime, NullAddressesAreSkipped)
{
    int minute = 0;
    // Parts without an address are still read past: the minute comes from the second field
    // although the hour is not stored.
    EXPECT_TRUE(ParseTime("10:05:30.25", nullptr, &minute, nullptr, nullptr, fillKeep, ':', false));
    EXPECT_EQ(minute, 5);
}

TEST(ParseDateTime, TimeAfterTheFirstSpaceOrTheDaysEdge)
{
    // A date without a time gets the start of the day with fillEarliest and its last second with
    // the other two modes. Even fillKeep gives 23:59:59 here and does not keep the 9s set below.
    const struct
    {
        const char* text;
        int mode;
        int expected[6];
    } cases[] = {
        {"03/05/2019 14:07:09", fillEarliest, {3, 5, 2019, 14, 7, 9}},
        {"03/05/2019", fillEarliest, {3, 5, 2019, 0, 0, 0}},
        {"03/05/2019", fillLatest, {3, 5, 2019, 23, 59, 59}},
        {"03/05/2019", fillKeep, {3, 5, 2019, 23, 59, 59}},
        {" 14:07:09", fillEarliest, {1, 1, 1980, 0, 0, 0}}, // a space at the start is no time
    };
    for (const auto& c : cases)
    {
        int f[6] = {9, 9, 2009, 9, 9, 9};
        ParseDateTime(c.text, f[0], f[1], f[2], f[3], f[4], f[5], c.mode, ':');
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(f[i], c.expected[i]) << '"' << c.text << "\" mode " << c.mode << " field " << i;
    }
}

TEST_F(DateTextLocal, ParseFixedDateTimeReadsTheColumnsFormatDateTimeWrites)
{
    // Years are limited to 2000-2037 here, a narrower range than in ParseDate. Unreadable or
    // missing columns count as 0, which is then raised to 1 for month and day: "00/00/2050 xx:07"
    // becomes 01/01/2037 00:07:00.
    const struct
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"03/05/2019 14:07:09", "03/05/2019 14:07:09"},
        {"07/04/2021 12:30:00", "07/04/2021 12:30:00"}, // summer time
        {"03/05/1999 14:07:09", "03/05/2000 14:07:09"},
        {"13/32/2019 24:60:60", "12/31/2019 23:59:59"}, // limited, not rejected
        {"00/00/2050 xx:07", "01/01/2037 00:07:00"},
        {"03/05/2019", "03/05/2019 00:00:00"},
        {"", "01/01/2000 00:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDateTime(ParseFixedDateTime(c.text)), c.expected) << '"' << c.text << '"';

    // Reading the fields directly catches an error that parsing and formatting might share, which
    // would cancel out in the comparison above.
    const CTime time = ParseFixedDateTime("03/05/2019 14:07:09");
    EXPECT_EQ(time.GetYear(), 2019);
    EXPECT_EQ(time.GetMonth(), 3);
    EXPECT_EQ(time.GetDay(), 5);
    EXPECT_EQ(time.GetHour(), 14);
}

TEST(ParseDurationMs, HoursMinutesSecondsFractionAndFrames)
{
    // Fields count from the right, so "1:30" is 90 seconds. Digits after the third decimal are
    // dropped. A part after ';' is frames: "2:03;15" is 123000 ms plus 501 for frame 15, and 30
    // frames at rate 30000 make one whole second.
    const struct
    {
        const char* text;
        int rate;
        int64_t expected;
    } cases[] = {
        {"1:02:03.5", 30000, 3723500},
        {"2:03;15", 30000, 123501},
        {"45", 30000, 45000},
        {"1:30", 30000, 90000},
        {"0.1234", 30000, 123},
        {"10;00", 29970, 10000},
        {"1:00:00;30", 30000, 3601000},
        {"", 30000, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDurationMs(c.text, c.rate), c.expected) << '"' << c.text << '"';
}

TEST(FormatDuration, ShapesFractionsAndFrames)
{
    // The digits value is an upper limit, since trailing zeros are left out: 500 ms with 3 digits
    // gives ".5", and a whole second gives no fraction. Leading zero parts are dropped unless
    // bAlwaysHours is set. With bFrames the frame number takes the fraction's place, so 500 ms at
    // rate 30000 ends in ";15".
    const struct
    {
        int64_t ms;
        bool bAlwaysHours;
        int digits;
        bool bFrames;
        const char* expected;
    } cases[] = {
        {3723500, false, 3, false, "1:02:03.5"},
        {63000, false, 3, false, "1:03"},
        {5000, false, 3, false, "5"},
        {5250, false, 1, false, "5.2"},
        {5999, false, 2, false, "5.99"}, // cut, not rounded
        {5250, false, 0, false, "5"},
        {5000, true, 3, false, "0:00:05"},
        {90000000, false, 0, false, "25:00:00"}, // hours are not reduced to a day
        {3723500, true, 0, true, "01:02:03;15"},
        {5000, false, 0, true, "5;00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDuration(c.ms, c.bAlwaysHours, c.digits, c.bFrames, 30000), c.expected)
            << c.ms << " ms";
}

TEST(Frames, ConversionsAndSnapToWholeSeconds)
{
    EXPECT_EQ(FramesToMs(30, 30000), 1000); // 1001 snapped down
    EXPECT_EQ(FramesToMs(15, 30000), 501);
    EXPECT_EQ(FramesToMs(29, 30000), 967);
    EXPECT_EQ(FramesToMs(0, 30000), 0);
    EXPECT_EQ(FramesToMs(30, 29970), 1000);
    // Belongs to frame 30, not 29, and FramesToMs turns that back into the whole second.
    EXPECT_EQ(MsToFrames(999, 30000), 30);
    EXPECT_EQ(MsToFrames(500, 30000), 15);
    // A header without a rate must not bring the program down.
    EXPECT_EQ(FramesToMs(15, 0), 0);
    EXPECT_EQ(MsToFrames(500, 0), 0);
}

TEST(Frames, EveryFrameSurvivesTheRoundTripThroughText)
{
    for (const int rate : {30000, 29970, 25000})
    {
        // Covers the frames of one second. The integer division gives 29 for 29970, so frames 0 to
        // 28 are tried at that rate.
        for (int64_t frame = 0; frame < rate / 1000; ++frame)
        {
            // The 7 seconds put each frame inside a known second: frame 15 at rate 30000 is 7501
            // ms, which must come back unchanged from its text.
            const int64_t ms = 7000 + FramesToMs(frame, rate);
            const std::string text = FormatDuration(ms, true, 0, true, rate);
            EXPECT_EQ(ParseDurationMs(text, rate), ms) << text << " at " << rate;
            // The opposite direction: parsing the text and formatting it again must not move it to
            // a neighbouring frame.
            EXPECT_EQ(text, FormatDuration(ParseDurationMs(text, rate), true, 0, true, rate));
        }
    }
}
