/*
 * Gathers the figures of a sales report one pitch at a time and then derives averages, shares and
 * order from them. CountPitch fills the per-result figures and the times, which FinishAverages
 * divides once the last pitch is in. AddToQuotaRow fills the quota rows and column totals
 * separately, and WeightQuotaRows projects the rows afterwards. Nothing here clears the counters,
 * so a new report needs a fresh SalesReportStats.
 */
#include "sales/SalesReportStats.h"

#include <cmath>
#include <utility>

namespace
{

// The unused name is ruled out by its full text because it begins with a space, which would
// otherwise match a pitch whose type is a space.
bool IsCustomKey(const std::string& name, char type)
{
    return !name.empty() && name != kUnusedCustomPitch && name[0] == type;
}

// Multiplies before dividing to keep precision, and drops the fraction: 70 percent of 155 is 108.
int64_t Weighted(int64_t amount, int32_t percent)
{
    return amount * percent / 100;
}

} // namespace

void SalesResultFigures::Keep(int32_t amount)
{
    // nSmallest starts at 0, so without the flag a first amount of 500 would leave 0 as the
    // smallest.
    if (bSmallestUnset || amount < nSmallest)
        nSmallest = amount;
    bSmallestUnset = false;
    if (amount > nLargest)
        nLargest = amount;
}

void SalesReportStats::CountPitch(const SalesPitch& pitch, const SalesSettings& settings)
{
    const int32_t amount = PitchAmount(pitch, settings.nPitchAmountMultiplier);
    const int64_t length = pitch.nCallLength;
    // Counts the pitch whatever its type, even when it matches no result below and adds no time.
    ++nPitches;
    SalesResultFigures* qualified = nullptr;
    switch (pitch.chType)
    {
    case 'Y':
    case 'y':
    // The hot leads 1, 2 and 3 count as yes here, while AddToQuotaRow keeps them in columns of
    // their own.
    case '1':
    case '2':
    case '3':
        qualified = &yes;
        break;
    case '?':
        qualified = &undecided;
        break;
    case 'N':
    case 'n':
        qualified = &no;
        break;
    default:
        break;
    }
    if (qualified)
    {
        ++qualified->nCount;
        qualified->nAmount += amount;
        qualified->Keep(amount);
        nTotalAmount += amount;
        nTotalSeconds += length;
        nQualifiedSeconds += length;
        ++nQualifiedCalls;
        // Leaving here keeps a qualified pitch out of a custom type whose name starts with the
        // same character, such as N.
        return;
    }
    // A non-qualified pitch counts with each custom type of its key, time included, and not in the
    // total amount.
    for (size_t i = 0; i < custom.size(); ++i)
    {
        // With two custom types sharing a key, a pitch of 120 seconds adds 240 to the times and 2
        // to nNonQualifiedCount.
        if (!IsCustomKey(settings.strCustomPitches[i], pitch.chType))
            continue;
        ++custom[i].nCount;
        custom[i].nAmount += amount;
        custom[i].Keep(amount);
        ++nNonQualifiedCount;
        nTotalSeconds += length;
        nNonQualifiedSeconds += length;
    }
}

void SalesReportStats::AddToQuotaRow(size_t row, const SalesPitch& pitch, const SalesSettings& settings)
{
    // Rows appear on demand: index 4 on an empty list makes five rows, the first four all zero.
    // The reference below is taken only after this, as resizing may move the rows.
    if (row >= quotaRows.size())
        quotaRows.resize(row + 1);
    SalesQuotaRow& quota = quotaRows[row];
    const int64_t amount = PitchAmount(pitch, settings.nPitchAmountMultiplier);
    switch (pitch.chType)
    {
    case 'Y':
    case 'y':
        quota.nYes += amount;
        quotaTotals.nYes += amount;
        quotaTotals.nWeighted += amount;
        break;
    case '1':
        quota.nSure += amount;
        quotaTotals.nSure += amount;
        // Rounded down per pitch, whereas WeightQuotaRows rounds once per row. Two sure pitches of
        // 155 at 70 percent add 108 + 108 = 216 here, but project to 217 in the row.
        quotaTotals.nWeighted += Weighted(amount, settings.nSurePercent);
        break;
    case '2':
        quota.nExpected += amount;
        quotaTotals.nExpected += amount;
        quotaTotals.nWeighted += Weighted(amount, settings.nExpectedPercent);
        break;
    case '3':
        quota.nHoped += amount;
        quotaTotals.nHoped += amount;
        quotaTotals.nWeighted += Weighted(amount, settings.nHopePercent);
        break;
    default:
        break;
    }
    // Goes up with each call, including types that add no amount, and is not a count of distinct
    // rows.
    ++nRowsWorked;
}

void SalesReportStats::WeightQuotaRows(const SalesSettings& settings)
{
    int64_t sum = 0;
    for (SalesQuotaRow& row : quotaRows)
    {
        row.nProjected = row.nYes + Weighted(row.nSure, settings.nSurePercent) +
                         Weighted(row.nExpected, settings.nExpectedPercent) + Weighted(row.nHoped, settings.nHopePercent);
        sum += row.nProjected;
    }
    // A second pass, because a share needs the finished sum. Shares are rounded down, so three
    // equal rows get 33 each and make 99 together.
    for (SalesQuotaRow& row : quotaRows)
        row.nShare = row.nProjected == 0 || sum == 0 ? 0 : static_cast<int32_t>(row.nProjected * 100 / sum);
}

void SalesReportStats::FinishAverages()
{
    auto minutesPer = [](int64_t seconds, int64_t count) {
        // 600 seconds over 4 pitches give 2.5 minutes; a zero count gives 0 instead of a division
        // by zero.
        return seconds == 0 || count == 0 ? 0.0 : static_cast<double>(seconds) / 60.0 / static_cast<double>(count);
    };
    dAverageMinutesPerPitch = minutesPer(nTotalSeconds, nPitches);
    dAverageMinutesPerQualifiedCall = minutesPer(nQualifiedSeconds, nQualifiedCalls);
    dAverageMinutesNonQualified = minutesPer(nNonQualifiedSeconds, nNonQualifiedCount);
    if (yes.nAmount != 0)
    {
        nAverageYesPerQualifiedCall = nQualifiedCalls ? yes.nAmount / nQualifiedCalls : 0;
        // A yes amount of 500 in 1800 seconds makes 1000 per hour.
        nYesPerHour = nTotalSeconds ? static_cast<int64_t>(static_cast<double>(yes.nAmount) * 3600.0 /
                                                           static_cast<double>(nTotalSeconds))
                                    : 0;
        // Rounded to the nearest percent, unlike the integer divisions around it: 2 yes results in
        // 3 qualified calls give 67.
        nClosePercent = nQualifiedCalls ? static_cast<int32_t>(std::lround(100.0 * yes.nCount / nQualifiedCalls)) : 0;
    }
    auto perPitch = [](SalesResultFigures& figures) {
        figures.nAveragePerPitch = figures.nCount ? figures.nAmount / figures.nCount : 0;
    };
    perPitch(yes);
    perPitch(no);
    perPitch(undecided);
    for (SalesResultFigures& figures : custom)
        perPitch(figures);
}

void SalesReportStats::SortCallEntries()
{
    // The swaps below index both lists alike, so missing numbers are filled with zeros first.
    if (entryNumbers.size() < callEntries.size())
        entryNumbers.resize(callEntries.size());
    for (bool bSwapped = true; bSwapped;)
    {
        bSwapped = false;
        for (size_t i = 1; i < callEntries.size(); ++i)
        {
            // Equal times must not be swapped: they keep their collected order, and the loop could
            // otherwise go on swapping them forever.
            if (callEntries[i - 1].nTime <= callEntries[i].nTime)
                continue;
            std::swap(callEntries[i - 1], callEntries[i]);
            std::swap(entryNumbers[i - 1], entryNumbers[i]);
            bSwapped = true;
        }
    }
}
