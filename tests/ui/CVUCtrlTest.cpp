/*
 * Checks how a level becomes a meter position from 0 to 60 on a logarithmic scale, and how a meter
 * takes over that range.
 */
#include "ui/controls/CVUCtrl.h"

#include <gtest/gtest.h>

#include <climits>

TEST(CVUCtrlTest, LevelsMapToTheNaturalLogScale)
{
    struct Case
    {
        int nLevel;
        int nPosition;
    };
    const Case cases[] = {
        {32768, 60}, {32767, 60}, {16384, 47}, {3000, 13}, {1632, 1}, {1631, 0},
        {1, 0},      {0, 0},      {-5, 0},     // below 1 counts as 1
        {40000, 57},                           // above full scale moves down again
        {INT_MAX, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LevelToMeterPosition(c.nLevel), c.nPosition) << "level " << c.nLevel;
}

TEST(CVUCtrlTest, FirstLevelSetsTheRangeAndMovesTheBar)
{
    CVUCtrl meter;
    // Starts with another range, so the maximum of 60 below must come from SetLevel.
    meter.setRange(0, 100);
    meter.SetLevel(16384);
    EXPECT_EQ(meter.minimum(), 0);
    EXPECT_EQ(meter.maximum(), 60);
    EXPECT_EQ(meter.value(), 47);

    meter.SetLevel(40000);
    EXPECT_EQ(meter.value(), 57);
}
