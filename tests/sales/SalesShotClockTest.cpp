/*
 * Drives the shot clock by hand on a plain SalesSmartDialState, so no test waits for real time:
 * each Tick counts as one second. Started brings a state into the running mode with Start followed
 * by Run, and the tests go on from there with ticks, breaks and lunch. The checks look at the
 * mode, counters and texts that these calls leave in the one shared state.
 */
#include "sales/CSalesUtility.h"
#include "sales/SalesSettings.h"
#include "sales/SalesShotClock.h"

#include <gtest/gtest.h>

namespace
{

SalesSmartDialState Started(const SalesSmartDialSettings& settings = {})
{
    SalesSmartDialState state;
    SalesShotClock::Start(state, settings);
    SalesShotClock::Run(state, false);
    return state;
}

// Ticks until the first penalty; the number of ticks it took.
int TicksToPenalty(SalesSmartDialState& state)
{
    // The bound keeps a clock that gives no penalty from hanging the test; the -1 then matches no
    // expected tick count.
    for (int tick = 1; tick <= 10000; ++tick)
        if (SalesShotClock::Tick(state))
            return tick;
    return -1;
}

} // namespace

TEST(SalesShotClockTest, TheFirstPeriodLastsThreeHundredSecondsWhateverTheLimitAndLaterOnesTheLimit)
{
    for (int limit : {60, 400})
    {
        SalesSmartDialSettings settings;
        settings.nShotClockSeconds = limit;
        SalesSmartDialState state = Started(settings);
        // The period has to be overrun, not just reached: tick 300 still passes and tick 301 gives
        // the penalty. With a limit of 60 the next one takes 61 more ticks.
        EXPECT_EQ(TicksToPenalty(state), 301) << limit;
        EXPECT_EQ(state.nPenaltiesDay, 1);
        EXPECT_EQ(state.nPenaltiesWeek, 1);
        EXPECT_EQ(state.nPenaltiesMonth, 1);
        EXPECT_EQ(state.nPenaltiesYear, 1);
        EXPECT_EQ(TicksToPenalty(state), limit + 1) << "the bonus is spent";
    }
    SalesSmartDialState state = Started();
    TicksToPenalty(state);
    EXPECT_EQ(state.strText1, " P:1 B:0 L:N SC: 01:00  Shot Clock Active");
    EXPECT_EQ(state.shotClockLeft.Format("%M:%S"), "01:00");
}

TEST(SalesShotClockTest, AFullBreakCountsAPenaltyAtItsEndAndAnotherAfterEndBreak)
{
    SalesSmartDialState state = Started();
    ASSERT_EQ(SalesShotClock::StartBreak(state), SalesShotClock::BreakStart::started);
    EXPECT_EQ(SalesShotClock::StartBreak(state), SalesShotClock::BreakStart::alreadyOnBreak);
    EXPECT_EQ(state.nBreaksToday, 1);
    // A break is penalised on the tick that reaches ten minutes, not one tick later as in a shot
    // clock period.
    EXPECT_EQ(TicksToPenalty(state), 600);
    EXPECT_EQ(state.nMode, SalesSmartDialState::modeFrozen);
    SalesShotClock::Tick(state);
    EXPECT_EQ(state.strText2, "Shot Clock Frozen");
    EXPECT_EQ(state.nPenaltiesDay, 1) << "nothing counts while frozen";
    SalesShotClock::Run(state, false); // "End Break"
    EXPECT_TRUE(SalesShotClock::Tick(state)) << "the break's seconds overran the shot clock";
    EXPECT_EQ(state.nPenaltiesDay, 2);
}

TEST(SalesShotClockTest, BreaksAndLunchAreLimitedPerDay)
{
    SalesSmartDialState state = Started();
    for (int n = 0; n < 3; ++n)
    {
        ASSERT_EQ(SalesShotClock::StartBreak(state), SalesShotClock::BreakStart::started);
        // Without ending the break here, the next StartBreak would answer alreadyOnBreak instead
        // of counting a new one.
        SalesShotClock::Run(state, false);
    }
    EXPECT_EQ(SalesShotClock::StartBreak(state), SalesShotClock::BreakStart::allotmentUsed);
    EXPECT_EQ(state.nBreaksToday, 3);

    ASSERT_EQ(SalesShotClock::StartLunch(state), SalesShotClock::LunchStart::started);
    EXPECT_EQ(state.nMode, SalesSmartDialState::modeLunch);
    SalesShotClock::Tick(state);
    EXPECT_EQ(state.strText1, " P:0 B:3 L:Y SC: 29:59  Lunch Active");
    EXPECT_EQ(SalesShotClock::RemainingText(state, true), "00:29:59");
    EXPECT_EQ(SalesShotClock::StartLunch(state), SalesShotClock::LunchStart::alreadyTaken);

    SalesSmartDialSettings noLunch;
    noLunch.bAllowLunch = false;
    SalesSmartDialState other = Started(noLunch);
    EXPECT_EQ(SalesShotClock::StartLunch(other), SalesShotClock::LunchStart::notAllowed);
    EXPECT_EQ(other.nLunchTaken, 0);
}

TEST(SalesShotClockTest, ABreakDuringLunchStartsItsOwnCountAndLunchStaysTaken)
{
    SalesSmartDialState state = Started();
    ASSERT_EQ(SalesShotClock::StartLunch(state), SalesShotClock::LunchStart::started);
    for (int n = 0; n < 100; ++n)
        SalesShotClock::Tick(state);
    ASSERT_EQ(SalesShotClock::StartBreak(state), SalesShotClock::BreakStart::started);
    EXPECT_EQ(state.nElapsed, 0);
    EXPECT_EQ(state.nLunchTaken, 1);
    SalesShotClock::Tick(state);
    // Ten minutes less the one tick since the break began. Had the 100 lunch ticks carried over,
    // 08:19 would be left.
    EXPECT_EQ(SalesShotClock::RemainingText(state, true), "00:09:59");
}
