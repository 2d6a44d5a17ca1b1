/*
 * Runs the smart dialer's clock as a small state machine on a state the caller owns. Start copies
 * the settings in and leaves the clock idle; Run, StartBreak, StartLunch and Freeze then choose
 * the mode, and Tick advances that mode by one step and rebuilds the title text. Time is simply
 * the number of Tick calls, so the caller must make them once a second. Because the limits are
 * copied, changed settings take effect only at the next Start.
 */
#include "sales/SalesShotClock.h"

#include "sales/CSalesUtility.h"
#include "sales/SalesSettings.h"

#include <fmt/printf.h>

namespace SalesShotClock
{

namespace
{

// The first period of a window lasts this long, the limit plus the initial bonus.
constexpr int kFirstPeriodSeconds = 300;

void CountPenalty(SalesSmartDialState& state)
{
    ++state.nPenaltiesDay;
    ++state.nPenaltiesWeek;
    ++state.nPenaltiesMonth;
    ++state.nPenaltiesYear;
}

// Lunch and break: a countdown that freezes the clock with a penalty when it runs out.
bool TickCountdown(SalesSmartDialState& state, int length, const char* status)
{
    ++state.nElapsed;
    state.strText2 = status;
    bool penalty = false;
    // The penalty falls on the tick that reaches the length, so a break of 600 seconds is
    // penalised at tick 600. Switching to the frozen mode stops the count, so one overrun costs
    // one penalty.
    if (state.nElapsed >= length)
    {
        CountPenalty(state);
        state.nMode = SalesSmartDialState::modeFrozen;
        penalty = true;
    }
    state.nRemainingSeconds = length - state.nElapsed;
    return penalty;
}

} // namespace

void Start(SalesSmartDialState& state, const SalesSmartDialSettings& settings)
{
    state.nSmartDialOn = 1;
    state.bLunchAllowed = settings.bAllowLunch;
    state.nShotClockLimit = settings.nShotClockSeconds;
    state.nBreakLength = settings.nBreakTimeMinutes * 60;
    state.nLunchLength = settings.nLunchTimeMinutes * 60;
    state.nAllowedBreaks = settings.nAllowedBreaksPerDay;
    state.nBonusPerPitch = settings.nBonusYPitchSeconds;
    // A limit of 60 gets a bonus of 240. A limit above 300 gets a negative bonus, which still
    // brings the first period to 300.
    state.nBonusSeconds = kFirstPeriodSeconds - settings.nShotClockSeconds;
    state.nElapsed = 0;
    state.nMode = SalesSmartDialState::modeIdle;
    state.nRemainingSeconds = state.nShotClockLimit + state.nBonusSeconds;
}

bool Tick(SalesSmartDialState& state)
{
    bool penalty = false;
    switch (state.nMode)
    {
    case SalesSmartDialState::modeShotClock:
        ++state.nElapsed;
        state.strText2 = " Shot Clock Active";
        // The clock may stand at zero for one tick: with 60 + 240 seconds the penalty comes at
        // tick 301. The bonus is then gone, and the following penalties come every 61 ticks while
        // the clock runs on undisturbed.
        if (state.nElapsed > state.nShotClockLimit + state.nBonusSeconds)
        {
            CountPenalty(state);
            state.nElapsed = 0;
            state.nBonusSeconds = 0;
            penalty = true;
        }
        state.nRemainingSeconds = state.nShotClockLimit + state.nBonusSeconds - state.nElapsed;
        break;
    case SalesSmartDialState::modeLunch: penalty = TickCountdown(state, state.nLunchLength, " Lunch Active"); break;
    case SalesSmartDialState::modeBreak: penalty = TickCountdown(state, state.nBreakLength, " Break Active"); break;
    case SalesSmartDialState::modeFrozen: state.strText2 = "Shot Clock Frozen"; break;
    // An idle clock counts nothing, but its title is still refreshed below.
    default: break;
    }
    UpdateTitleSuffix(state);
    return penalty;
}

void UpdateTitleSuffix(SalesSmartDialState& state)
{
    // COleDateTime counts in days, so the seconds are divided by 86400.0: 43200 gives 0.5, noon.
    state.shotClockLeft = COleDateTime((state.nRemainingSeconds > 0 ? state.nRemainingSeconds : 0) / 86400.0);
    state.strText1 = fmt::sprintf(" P:%d B:%d L:%c SC: %s %s", state.nPenaltiesDay, state.nBreaksToday,
                                  state.nLunchTaken == 1 ? 'Y' : 'N', RemainingText(state, false), state.strText2);
}

BreakStart StartBreak(SalesSmartDialState& state)
{
    // Tested before the mode, so asking again during the last allowed break answers allotmentUsed
    // and not alreadyOnBreak.
    if (state.nBreaksToday >= state.nAllowedBreaks)
        return BreakStart::allotmentUsed;
    if (state.nMode == SalesSmartDialState::modeBreak)
        return BreakStart::alreadyOnBreak;
    state.nMode = SalesSmartDialState::modeBreak;
    state.nElapsed = 0;
    // The break is used up when it starts; ending it early does not give it back.
    ++state.nBreaksToday;
    state.nRemainingSeconds = state.nBreakLength;
    return BreakStart::started;
}

LunchStart StartLunch(SalesSmartDialState& state)
{
    if (!state.bLunchAllowed)
        return LunchStart::notAllowed;
    if (state.nLunchTaken != 0)
        return LunchStart::alreadyTaken;
    if (state.nMode == SalesSmartDialState::modeLunch)
        return LunchStart::alreadyAtLunch;
    state.nMode = SalesSmartDialState::modeLunch;
    state.nElapsed = 0;
    // Marked as taken at the start, so a second request during this lunch already returns
    // alreadyTaken.
    state.nLunchTaken = 1;
    state.nRemainingSeconds = state.nLunchLength;
    return LunchStart::started;
}

// Leaves the bonus and nRemainingSeconds alone, so the time shown follows at the next Tick.
// Without a reset, 45 seconds spent on a break count as 45 seconds of the shot clock.
void Run(SalesSmartDialState& state, bool resetElapsed)
{
    state.nMode = SalesSmartDialState::modeShotClock;
    if (resetElapsed)
        state.nElapsed = 0;
}

void Freeze(SalesSmartDialState& state)
{
    // nElapsed is kept, so Run without a reset resumes where the clock stopped.
    state.nMode = SalesSmartDialState::modeFrozen;
}

void SetBonus(SalesSmartDialState& state, int seconds)
{
    // Replaces the bonus instead of adding to it. It holds until a shot clock penalty clears it or
    // it is set again.
    state.nBonusSeconds = seconds;
}

std::string RemainingText(const SalesSmartDialState& state, bool withHours)
{
    const int seconds = state.nRemainingSeconds > 0 ? state.nRemainingSeconds : 0;
    if (withHours)
        return fmt::sprintf("%02d:%02d:%02d", seconds / 3600 % 24, seconds / 60 % 60, seconds % 60);
    // Without hours the minutes wrap at 60: 3660 seconds show as "01:00", against "01:01:00" with
    // hours.
    return fmt::sprintf("%02d:%02d", seconds / 60 % 60, seconds % 60);
}

} // namespace SalesShotClock
