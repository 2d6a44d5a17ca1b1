/*
 * Converts typed dollar amounts to the short texts a record stores and back, and keeps an
 * account's totals and the callers' period figures in step with its pitches. Amounts are stored
 * divided by the multiplier, so reading one back needs the same multiplier. The account functions
 * change only the record passed in, while caller figures are kept and written through
 * CSalesUtility. UpdateCallerStatsForPitch turns a pitch into a signed change, and
 * AddToCallerStats applies it.
 */
#include "sales/entry/SalesPitchCommands.h"

#include "sales/CSalesUtility.h"

#include <fmt/printf.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

int32_t TypedDollars(const std::string& typed)
{
    return static_cast<int32_t>(std::strtol(typed.c_str(), nullptr, 10));
}

std::string StoredAmountOfNewPitch(const std::string& typed, int32_t multiplier, bool bSmallIsZero)
{
    const int32_t dollars = TypedDollars(typed);
    if (bSmallIsZero && (dollars == 0 || dollars == 1))
        return "0";
    const double quotient = AmountTextValue(typed) / multiplier;
    // The text is cut, not rounded: 12345 at 100 becomes "123.450000" and is stored as "123.".
    return fmt::sprintf("%f", quotient).substr(0, 4);
}

std::string StoredAmountOfChangedPitch(const std::string& typed, int32_t multiplier)
{
    const int32_t dollars = TypedDollars(typed);
    if (dollars == 0 || dollars == 1)
        return "0";
    return fmt::sprintf("%d", static_cast<int32_t>(AmountTextValue(typed) / multiplier));
}

std::string ShownAmountOfStored(const std::string& stored, int32_t multiplier)
{
    // The fraction is dropped before the multiplication, so "12.5" at 100 shows 1200.
    return fmt::sprintf("%d", static_cast<int32_t>(AmountTextValue(stored)) * multiplier);
}

int AmountLengthLimit(int32_t multiplier)
{
    // The limit keeps the whole part of the quotient within 4 digits: 99999 / 10 and 999999 / 100
    // both start with 9999.
    if (multiplier == 10)
        return 5;
    return multiplier == 100 ? 6 : 4;
}

int PitchEventOfText(const std::string& text)
{
    if (text.empty())
        return 1;
    // Without a blank, find gives npos and the whole text is read; a text that does not start with
    // a number gives 0.
    return std::atoi(text.substr(0, text.find(' ')).c_str());
}

bool IsYesPitch(char type)
{
    return type == 'Y' || type == 'y';
}

bool IsNoPitch(char type)
{
    return type == 'N' || type == 'n';
}

bool IsQualifiedPitch(char type)
{
    return IsYesPitch(type) || IsNoPitch(type) || type == '?';
}

void AddYesTotals(SalesEntry& record, int32_t amount)
{
    // The amount must not be negative, since the unsigned cast would turn it into a huge total.
    const auto dollars = static_cast<uint32_t>(amount);
    ++record.nTotalBuys;
    record.nTotalAmountBought += dollars;
    if (record.nTotalAmountBought > 0 && record.nTotalCalls > 0)
        record.nAmountPerCall = record.nTotalAmountBought / record.nTotalCalls;
    if (dollars > record.nLargestYesAmount)
        record.nLargestYesAmount = dollars;
    // A smallest amount of 0 means that none is recorded yet; without that test the first sale
    // could never replace it.
    if (dollars < record.nSmallestYesAmount || record.nSmallestYesAmount == 0)
        record.nSmallestYesAmount = dollars;
}

void UpdateCloseRatio(SalesEntry& record)
{
    // With no pitches the old ratio stays, which also avoids dividing by zero. Raise the buys and
    // pitches before calling this: 1 buy in 3 pitches gives 33.
    if (record.nTotalPitches == 0)
        return;
    const float ratio = static_cast<float>(record.nTotalBuys) / static_cast<float>(record.nTotalPitches) * 100.0f;
    record.nCloseRatio = static_cast<uint16_t>(ratio);
}

std::string FormatCallClock(int seconds)
{
    const auto part = [](int value) { return value > 9 ? fmt::sprintf("%d", value) : fmt::sprintf("0%d", value); };
    return fmt::sprintf("%s:%s:%s", part(seconds / 3600), part(seconds / 60 % 60), part(seconds % 60));
}

int PitchSlotOfRow(const SalesEntry& record, int row)
{
    // The count may exceed the ring, but rows are only given for slots that exist.
    const int rows = std::min<int>(record.nPitchCount, kPitchRingSize);
    if (row < 0 || row >= rows)
        return -1;
    return SalesPitchSlot(record.nPitchWritePosition, row);
}

void CountDial(CSalesUtility& utility, CallerStats& stats)
{
    stats.TD = utility.IsToday(stats) ? stats.TD + 1 : 1;
    stats.WTD = utility.IsThisWeek(stats) ? stats.WTD + 1 : 1;
    stats.MTD = utility.IsThisMonth(stats) ? stats.MTD + 1 : 1;
}

CallerStatsChange UpdateCallerStatsForPitch(CSalesUtility& utility, const std::string& currentCaller,
                                            const SalesEntry& record, int slot, bool bRemove)
{
    // Also takes the -1 that PitchSlotOfRow gives for a row without a pitch.
    if (slot < 0 || slot >= kPitchRingSize)
        return {};
    const SalesPitch& pitch = record.pitches[static_cast<size_t>(slot)];
    const std::string caller = GetSalesText(pitch.szCaller);
    if (caller != currentCaller)
        return utility.UpdateCallerStats(caller, slot, record, bRemove ? 1 : 0);
    const int32_t value = PitchAmount(pitch, utility.GetSettings().nPitchAmountMultiplier);
    // An added pitch counts in all four periods, so it is treated as made today.
    int32_t day = value, week = value, month = value, year = value;
    int32_t monthCount = 1, yearCount = 1;
    if (bRemove)
    {
        // The periods are nested: removing a 500 pitch of period 2 leaves the day alone and takes
        // 500 from week, month and year. A value outside 1 to 4 takes nothing back.
        const int period = utility.ClassifyPitchDate(slot, record);
        day = period == 1 ? -value : 0;
        week = period >= 1 && period <= 2 ? -value : 0;
        month = period >= 1 && period <= 3 ? -value : 0;
        year = period >= 1 && period <= 4 ? -value : 0;
        monthCount = period >= 1 && period <= 3 ? -1 : 0;
        yearCount = period >= 1 && period <= 4 ? -1 : 0;
    }
    CallerStatsChange change;
    // A yes moves amounts and its own two counts, a no only the last two counts; other types keep
    // the default change.
    if (IsYesPitch(pitch.chType))
        change = {day, week, month, year, monthCount, yearCount, 0, 0};
    else if (IsNoPitch(pitch.chType))
        change = {0, 0, 0, 0, 0, 0, monthCount, yearCount};
    AddToCallerStats(utility, currentCaller, caller, change);
    return change;
}

void AddToCallerStats(CSalesUtility& utility, const std::string& currentCaller, const std::string& caller,
                      const CallerStatsChange& change)
{
    if (caller != currentCaller)
    {
        utility.AddCallerStats(caller, change);
        return;
    }
    CallerStats& stats = utility.GetCurrentCallerStats();
    // Figures of a finished period must be cleared before the change is added, or the new amount
    // would land on top of the old period's sum.
    if (!utility.IsToday(stats))
        stats.DTS = 0;
    if (!utility.IsThisWeek(stats))
        stats.WTS = 0;
    if (!utility.IsThisMonth(stats))
        stats.MTS = stats.MAC = stats.MAR = 0;
    if (!utility.IsThisYear(stats))
        stats.YTS = stats.YAC = stats.YAR = 0;
    change.AddTo(stats);
    // All four are written even where the change is zero, so that a reset made above is stored
    // too.
    utility.WriteDailyStats(currentCaller, stats);
    utility.WriteWeeklyStats(currentCaller, stats);
    utility.WriteMonthlyStats(currentCaller, stats);
    utility.WriteYearlyStats(currentCaller, stats);
}
