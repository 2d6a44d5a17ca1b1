#pragma once

#include "platform/COleDateTime.h"

#include <cstdint>

// One caller's running figures for the day, week, month and year, as the statistics files keep
// them. Owned by the code that shows them; the sales utility reads and writes them.
struct CallerStats
{
    int32_t DTS = 0; // sold today
    int32_t TD = 0; // dials today
    int32_t WTD = 0; // dials this week
    int32_t MTD = 0; // dials this month
    int32_t WTS = 0; // sold this week
    int32_t MTS = 0; // sold this month
    int32_t YTS = 0; // sold this year
    int32_t MAC = 0; // yes pitches this month
    int32_t MAR = 0; // no pitches this month
    int32_t MonthYesPercent = 0;
    int32_t YAC = 0; // yes pitches this year
    int32_t YAR = 0; // no pitches this year
    int32_t YearYesPercent = 0;
    COleDateTime DailyDate;
    COleDateTime WeeklyDate;
    COleDateTime MonthlyDate;
    COleDateTime YearlyDate;
};

// What a pitch adds to a caller's figures: the dollars sold in each period, and the buys and
// refusals of the month and the year. Negated, it takes them back.
struct CallerStatsChange
{
    int32_t nDay = 0;
    int32_t nWeek = 0;
    int32_t nMonth = 0;
    int32_t nYear = 0;
    int32_t nMonthBuys = 0;
    int32_t nYearBuys = 0;
    int32_t nMonthRefusals = 0;
    int32_t nYearRefusals = 0;

    CallerStatsChange Negated() const
    {
        return {-nDay, -nWeek, -nMonth, -nYear, -nMonthBuys, -nYearBuys, -nMonthRefusals, -nYearRefusals};
    }
    void AddTo(CallerStats& stats) const
    {
        stats.DTS += nDay;
        stats.WTS += nWeek;
        stats.MTS += nMonth;
        stats.YTS += nYear;
        stats.MAC += nMonthBuys;
        stats.YAC += nYearBuys;
        stats.MAR += nMonthRefusals;
        stats.YAR += nYearRefusals;
    }
};

// One pitch read back from an account's old-call file; the fields of a pitch entry, the length
// in whole minutes.
struct SalesCallEntry
{
    int32_t nTime = 0;
    uint16_t nCallLength = 0;
    uint16_t nEventId = 0;
    char chType = 0;
    char szCaller[5] = {};
    char szAmount[5] = {};
    char szNote[11] = {};
};
