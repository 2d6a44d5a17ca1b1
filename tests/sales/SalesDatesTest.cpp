/*
 * Checks how sales date text and local times turn into 32-bit second keys, and how sales text is
 * split and searched. The date tests share a fixture that pins Eastern time, since keys and times
 * are local. Several tests walk a table and print the failing input. A result of 0 stands for no
 * usable time throughout the conversions.
 */
#include "sales/CSalesUtility.h"
#include "sales/SalesDates.h"
#include "sales/SalesText.h"

#include "SalesTimeZone.h"

#include <gtest/gtest.h>

namespace
{

class SalesDatesTest : public ::testing::Test
{
protected:
    // A member rather than a local, so the zone is in force before the test body builds its table
    // and until the body ends.
    ScopedEasternTime m_zone;
};

TEST_F(SalesDatesTest, DateKeysAreLocalTimesAndZeroForWhatIsNoDate)
{
    // Four digits for hour and minute may follow the year without a gap: "03-05-251407" is 5 March
    // 2025, 14:07. A signed 32-bit key ends at 03:14:07 UTC on 19 January 2038, which is 22:14:07
    // Eastern on the 18th, so midnight of the 18th still has a key.
    const struct
    {
        const char* text;
        int32_t key;
    } cases[] = {
        {"01-02-20", LocalSeconds(2020, 1, 2)},
        {"07-04-21", LocalSeconds(2021, 7, 4)}, // daylight time
        {"03-05-251407", LocalSeconds(2025, 3, 5, 14, 7)},
        {"12-31-85", LocalSeconds(1985, 12, 31)},
        {"01-01-80", LocalSeconds(1980, 1, 1)},
        {"", 0},
        {"        ", 0},
        {"13-01-20", 0},
        {"02-30-20", 0},
        {"ab-cd-ef", 0},
        {"01-02", 0},
        {"01-02-2025", 0}, // hour "25"
        // Outside what 32 bits of seconds since 1970 hold: no negative or wrapped keys.
        {"01-01-50", 0},
        {"01-18-38", LocalSeconds(2038, 1, 18)},
        {"01-19-38", 0}, // local midnight lies past the last second
    };
    for (const auto& c : cases)
        EXPECT_EQ(SalesDateKey(c.text), c.key) << '"' << c.text << '"';
}

TEST_F(SalesDatesTest, TheLocalTimeConversionTriesDaylightTimeFirst)
{
    // tm_year counts from 1900 and tm_mon from 0. tm_isdst stays 0 in every copy below, yet the
    // July time must come out as 9:00 daylight time, so the conversion cannot take that flag as
    // given.
    std::tm winter{};
    winter.tm_year = 120;
    winter.tm_mon = 0;
    winter.tm_mday = 2;
    winter.tm_hour = 9;
    EXPECT_EQ(LocalTimeToSeconds(winter), LocalSeconds(2020, 1, 2, 9));
    std::tm summer = winter;
    summer.tm_mon = 6;
    EXPECT_EQ(LocalTimeToSeconds(summer), LocalSeconds(2020, 7, 2, 9));
    // 1:30 on 1 November 2020 happens twice; the daylight reading (5:30 UTC) is the first.
    std::tm repeated = winter;
    repeated.tm_mon = 10;
    repeated.tm_mday = 1;
    repeated.tm_hour = 1;
    repeated.tm_min = 30;
    EXPECT_EQ(LocalTimeToSeconds(repeated), 1604208600);
    std::tm early = winter;
    early.tm_year = 60;
    EXPECT_EQ(LocalTimeToSeconds(early), 0);
}

TEST_F(SalesDatesTest, DatesAreNormalisedToTwoDigitFields)
{
    // The year is cut to its last two digits and short fields are padded. Text without separators,
    // or with an empty month or day, gives an empty string.
    const struct
    {
        const char* text;
        const char* normal;
    } cases[] = {
        {"1/2/2020", "01-02-20"}, {"12/31/1999", "12-31-99"}, {"01-02-20", "01-02-20"},
        {"3/15/25", "03-15-25"},  {"", ""},                   {"20200102", ""},
        {"/1/20", ""},            {"1//20", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormaliseSalesDate(c.text), c.normal) << c.text;
}

// CompareSalesDates looks at the calendar day only, so 00:01 and 23:59 of one day are equal, while
// CompareCallBackTimes tells them apart. A time of zero or less counts as unset and sorts after a
// real one.
TEST_F(SalesDatesTest, DayComparisonPutsUnsetTimesLast)
{
    const int32_t morning = LocalSeconds(2020, 1, 2, 0, 1);
    const int32_t evening = LocalSeconds(2020, 1, 2, 23, 59);
    const int32_t nextDay = LocalSeconds(2020, 1, 3, 0, 1);
    EXPECT_EQ(CompareSalesDates(morning, evening), 0);
    EXPECT_EQ(CompareSalesDates(evening, nextDay), -1);
    EXPECT_EQ(CompareSalesDates(nextDay, morning), 1);
    EXPECT_EQ(CompareSalesDates(morning, 0), -1);
    EXPECT_EQ(CompareSalesDates(-5, morning), 1);
    EXPECT_EQ(CompareCallBackTimes(morning, evening), -1);
    EXPECT_EQ(CompareCallBackTimes(0, evening), 1);
    EXPECT_EQ(CompareCallBackTimes(evening, evening), 0);
    EXPECT_EQ(IsPositive(1), 1);
    EXPECT_EQ(IsPositive(0), 0);
    EXPECT_EQ(IsPositive(-1), 0);
}

TEST_F(SalesDatesTest, ToTimeTGivesLocalSecondsOrZero)
{
    EXPECT_EQ(CSalesUtility::ToTimeT(COleDateTime(2025, 3, 5, 14, 7, 30)), LocalSeconds(2025, 3, 5, 14, 7) + 30);
    EXPECT_EQ(CSalesUtility::ToTimeT(COleDateTime(2021, 7, 4, 12, 0, 0)), LocalSeconds(2021, 7, 4, 12));
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    COleDateTime null;
    null.SetStatus(COleDateTime::null);
    EXPECT_EQ(CSalesUtility::ToTimeT(invalid), 0);
    EXPECT_EQ(CSalesUtility::ToTimeT(null), 0);
    // COleDateTime holds 1960 and 2100 as valid dates, so here the 32-bit range, not the status,
    // makes the result 0.
    EXPECT_EQ(CSalesUtility::ToTimeT(COleDateTime(1960, 1, 1, 0, 0, 0)), 0);
    EXPECT_EQ(CSalesUtility::ToTimeT(COleDateTime(2100, 1, 1, 0, 0, 0)), 0);
}

TEST(SalesTextTest, PhoneNumbersSplitIntoPrefixAreaExchangeAndLine)
{
    // Separators decide where digits go: "555-1234" is an exchange and a line, but "1234567" is
    // cut from the left into 1, 234 and 567, which leaves the line empty.
    const struct
    {
        const char* text;
        SalesPhoneParts parts;
    } cases[] = {
        {"1 (555) 123-4567", {"1", "555", "123", "4567"}},
        {"555-123-4567", {"", "555", "123", "4567"}},
        {"555-1234", {"", "", "555", "1234"}},
        {"1-555-1234", {"1", "", "555", "1234"}},
        {"(555)1234", {"", "", "555", "1234"}},
        {"1234567", {"1", "234", "567", ""}},
        {"55", {"", "55", "", ""}},
        {"", {"", "", "", ""}},
    };
    for (const auto& c : cases)
    {
        const SalesPhoneParts parts = SplitPhoneNumber(c.text);
        EXPECT_EQ(parts.strPrefix, c.parts.strPrefix) << c.text;
        EXPECT_EQ(parts.strAreaCode, c.parts.strAreaCode) << c.text;
        EXPECT_EQ(parts.strExchange, c.parts.strExchange) << c.text;
        EXPECT_EQ(parts.strLine, c.parts.strLine) << c.text;
    }
    EXPECT_EQ(LettersAndDigits("(A1) b-2.c_3"), "A1b2c3");
    EXPECT_EQ(SalesContains("Main Street", "STREET"), 1);
    // An empty search text matches nothing, unlike std::string::find, which finds it at position
    // 0.
    EXPECT_EQ(SalesContains("Main Street", ""), 0);
    EXPECT_EQ(SalesContains("", "x"), 0);
}

} // namespace
