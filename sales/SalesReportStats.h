#pragma once

#include "sales/SalesEntry.h"
#include "sales/SalesSettings.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Figures of one pitch result (yes, no, undecided or a custom type) in a report.
struct SalesResultFigures
{
    int32_t nCount = 0;
    int64_t nAmount = 0;
    int32_t nSmallest = 0;
    int32_t nLargest = 0;
    bool bSmallestUnset = true; // until the first amount has been kept
    int64_t nAveragePerPitch = 0;

    void Keep(int32_t amount);
};

// One sales rep's row of the quota reports.
struct SalesQuotaRow
{
    int64_t nYes = 0;
    int64_t nSure = 0;
    int64_t nExpected = 0;
    int64_t nHoped = 0;
    int64_t nProjected = 0;
    int32_t nShare = 0; // percent of all rows' projected amounts
};

struct SalesQuotaTotals
{
    int64_t nYes = 0;
    int64_t nSure = 0;
    int64_t nExpected = 0;
    int64_t nHoped = 0;
    int64_t nWeighted = 0;
};

// What the sales reports count of the pitches they walk.
struct SalesReportStats
{
    static constexpr size_t kMaxCallEntries = 3000;

    int32_t nPitches = 0;
    int32_t nQualifiedCalls = 0;
    SalesResultFigures yes;
    SalesResultFigures no;
    SalesResultFigures undecided;
    std::array<SalesResultFigures, kSalesCustomPitches> custom{};
    int64_t nTotalAmount = 0;
    int64_t nTotalSeconds = 0;
    int64_t nQualifiedSeconds = 0;
    int64_t nNonQualifiedSeconds = 0;
    int32_t nNonQualifiedCount = 0;

    double dAverageMinutesPerPitch = 0;
    double dAverageMinutesPerQualifiedCall = 0;
    double dAverageMinutesNonQualified = 0;
    int64_t nAverageYesPerQualifiedCall = 0;
    int64_t nYesPerHour = 0;
    int32_t nClosePercent = 0;

    std::vector<SalesQuotaRow> quotaRows;
    SalesQuotaTotals quotaTotals;
    int32_t nRowsWorked = 0;

    // The pitches a report collected (at most kMaxCallEntries) and, in parallel, their numbers.
    std::vector<SalesPitch> callEntries;
    std::vector<int> entryNumbers;

    // Counts one pitch: its amount text times the multiplier, its call length in seconds.
    void CountPitch(const SalesPitch& pitch, const SalesSettings& settings);
    // Adds a yes or hot-lead pitch to a rep's quota row, the column totals and the weighted total.
    void AddToQuotaRow(size_t row, const SalesPitch& pitch, const SalesSettings& settings);
    // Projected amounts from the weights, then each row's share of their sum.
    void WeightQuotaRows(const SalesSettings& settings);
    void FinishAverages();
    // Earliest first; the entry numbers move with their entries.
    void SortCallEntries();
};

// The report state that the store keeps for the report specification and the reports. The events
// of report 7 are the show spec's event set.
struct SalesReportState
{
    int32_t nReportId = 0; // 0..7
    int32_t nNotesLines = 0;
    int32_t nNotesFromTop = 0;
    std::string strFileName; // without folder and extension
    std::string strCaller; // initials of the caller the report is about
    int32_t nEventSlot = 0; // report 2: event id - 1
    int32_t nRepIndex = 0; // reports 5, 6, 7: the caller's index in the rep list
    int32_t nFromDateKey = 0; // local midnight of the first day
    int32_t nToDateKey = 0; // local midnight of the last day
    int32_t nQuotaMonth = 1; // 1..12, reports 4 and 5
    int32_t nFirstWrite = 1; // until the running report's file was created
    bool bFileFailed = false; // the running report's file could not be made; it stops
    SalesReportStats stats;
};
