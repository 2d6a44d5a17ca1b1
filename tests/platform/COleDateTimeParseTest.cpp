/*
 * Checks how COleDateTime reads text, refuses malformed or impossible input, and calculates with
 * its value. That value counts days from 12/30/1899 with the time of day as a fraction, so a time
 * without a date falls on that day and adding 1.0 / 24 moves the clock on by an hour. An invalid
 * object formats as empty text.
 */
#include "platform/COleDateTime.h"

#include <gtest/gtest.h>

TEST(COleDateTimeTest, ParsesDatesTimesAndBoth)
{
    struct Case
    {
        const char* text;
        int year, month, day, hour, minute, second;
    };
    const Case cases[] = {
        {"12/31/2024", 2024, 12, 31, 0, 0, 0},
        {" 1/2/24 ", 2024, 1, 2, 0, 0, 0},   // two-digit year below 30
        {"1/2/95", 1995, 1, 2, 0, 0, 0},     // and from 30 on
        {"2024-02-29", 2024, 2, 29, 0, 0, 0},
        {"12/31/2024 23:59:58", 2024, 12, 31, 23, 59, 58},
        {"03/04/2025 1:05 PM", 2025, 3, 4, 13, 5, 0},
        {"19:45", 1899, 12, 30, 19, 45, 0}, // a time alone lies on the base day
        {"12:00:01 am", 1899, 12, 30, 0, 0, 1},
    };
    for (const Case& c : cases)
    {
        COleDateTime value;
        ASSERT_TRUE(value.ParseDateTime(c.text)) << c.text;
        EXPECT_EQ(value.GetYear(), c.year) << c.text;
        EXPECT_EQ(value.GetMonth(), c.month) << c.text;
        EXPECT_EQ(value.GetDay(), c.day) << c.text;
        EXPECT_EQ(value.GetHour(), c.hour) << c.text;
        EXPECT_EQ(value.GetMinute(), c.minute) << c.text;
        EXPECT_EQ(value.GetSecond(), c.second) << c.text;
    }
}

TEST(COleDateTimeTest, RejectsTextThatIsNoDateOrTime)
{
    // Some of these begin well: "12/31/2024 x" has text left over after a good date, and "13:00
    // PM" puts a 24-hour value beside a 12-hour mark.
    for (const char* text : {"", "   ", "02/30/2024", "13/01/2024", "12/31", "12/31/", "24:00",
                             "10:60", "13:00 PM", "00:00:01;15", "12/31/2024 x", "12-31/2024",
                             "next week"})
    {
        // Starts out valid, so the invalid status below can only come from the failed parse.
        COleDateTime value(2020, 1, 1, 0, 0, 0);
        EXPECT_FALSE(value.ParseDateTime(text)) << text;
        EXPECT_EQ(value.GetStatus(), COleDateTime::invalid) << text;
    }
}

TEST(COleDateTimeTest, ZeroIsTheBaseDayAndValid)
{
    const COleDateTime zero;
    EXPECT_TRUE(zero.IsValid());
    EXPECT_EQ(zero.Format("%m/%d/%Y %H:%M:%S"), "12/30/1899 00:00:00");
    EXPECT_EQ(COleDateTime(1899, 12, 30, 0, 0, 0).GetValue(), 0.0);
    EXPECT_FALSE(COleDateTime(2023, 2, 29, 0, 0, 0).IsValid());
    // 2024 is a leap year, so February 29 lies between the two dates and makes the difference 2.
    EXPECT_EQ(COleDateTime(2024, 3, 1, 0, 0, 0).GetValue() -
                  COleDateTime(2024, 2, 28, 0, 0, 0).GetValue(),
              2.0);
}

TEST(COleDateTimeTest, AddingCarriesOverMidnightAndKnowsTheWeekday)
{
    const COleDateTime late(2024, 6, 9, 23, 30, 0); // a Sunday
    // Weekdays count from 1 for Sunday, so the Monday after midnight gives 2.
    EXPECT_EQ(late.GetDayOfWeek(), 1);
    const COleDateTime later = late + 1.0 / 24;
    EXPECT_EQ(later.Format("%m/%d/%Y %H:%M"), "06/10/2024 00:30");
    EXPECT_EQ(later.GetDayOfWeek(), 2);
    EXPECT_EQ((late + 8).Format("%m/%d/%Y"), "06/17/2024");

    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    EXPECT_EQ(invalid.Format("%m/%d/%Y"), "");
}
