/*
 * Checks that calendar fields turned into a day count come back unchanged on both sides of
 * 12/30/1899, and that fields naming no real date or time give an invalid value.
 */
#include "platform/COleDateTime.h"

#include <gtest/gtest.h>

namespace
{

TEST(COleDateTimeTest, FieldsRoundTripAroundTheEpochDay)
{
    const struct
    {
        int year, month, day, hour, minute, second;
        double value;
    } cases[] = {
        {1899, 12, 30, 0, 0, 0, 0.0},
        {1899, 12, 30, 6, 0, 0, 0.25},
        {1899, 12, 29, 6, 0, 0, -1.25}, // before the epoch the fraction keeps the day's sign
        {2000, 2, 29, 18, 0, 0, 36585.75},
        {2037, 12, 31, 23, 59, 59, -1}, // value not checked
    };
    for (const auto& c : cases)
    {
        const COleDateTime date(c.year, c.month, c.day, c.hour, c.minute, c.second);
        ASSERT_EQ(date.GetStatus(), COleDateTime::valid) << c.year;
        if (c.value != -1)
        {
            // For 6:00 on 12/29/1899 the day is -1 and the quarter day is taken away from it,
            // giving -1.25 and not -0.75.
            EXPECT_DOUBLE_EQ(date.m_dt, c.value) << c.year;
        }
        EXPECT_EQ(date.GetYear(), c.year);
        EXPECT_EQ(date.GetMonth(), c.month);
        EXPECT_EQ(date.GetDay(), c.day);
        EXPECT_EQ(date.GetHour(), c.hour);
        EXPECT_EQ(date.GetMinute(), c.minute);
        EXPECT_EQ(date.GetSecond(), c.second);
    }
}

TEST(COleDateTimeTest, ImpossibleFieldsMakeItInvalid)
{
    // Each row has one impossible field. The year 99 is refused and not widened to 1999, unlike a
    // two-digit year in parsed text.
    const int cases[][6] = {{2019, 2, 29, 0, 0, 0}, {2019, 4, 31, 0, 0, 0}, {2019, 13, 1, 0, 0, 0},
                            {2019, 1, 1, 24, 0, 0}, {99, 1, 1, 0, 0, 0}};
    for (const auto& c : cases)
    {
        const COleDateTime date(c[0], c[1], c[2], c[3], c[4], c[5]);
        EXPECT_EQ(date.GetStatus(), COleDateTime::invalid) << c[0] << "-" << c[1] << "-" << c[2];
        EXPECT_EQ(date.GetYear(), COleDateTime::kError);
    }
    COleDateTime leap;
    EXPECT_EQ(leap.SetDateTime(2020, 2, 29, 0, 0, 0), 0);
}

} // namespace
