/*
 * Decides whether a production order leaves enough working time, counted in shifts of two to a
 * day. LoadProductionSettings reads the cutoffs, days off and job types from a settings file;
 * CheckLeadTime weighs the shifts left until the day needed against those the job takes, and names
 * an earliest moment. The date helpers work in local time and let mktime carry overflowing fields.
 * CheckContractDates is a separate test of the order's dates against each other and needs no
 * settings.
 */
#include "sales/orders/ProductionRules.h"

#include "core/settings/CIniCache.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace
{

// Tells a missing key from any value a file can hold.
constexpr const char* kMissing = "\x01";

std::tm LocalTm(std::time_t t)
{
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

// Gives seconds after midnight: "12:30" becomes 45000. Both numbers are needed, so "12" alone or
// the missing-key mark means no cutoff.
std::optional<int> ParseCutoff(const std::string& value)
{
    int nHour = 0;
    int nMinute = 0;
    if (std::sscanf(value.c_str(), "%d:%d", &nHour, &nMinute) != 2)
        return std::nullopt;
    return nHour * 3600 + nMinute * 60;
}

int SecondsOfDay(std::time_t t)
{
    const std::tm local = LocalTm(t);
    return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

bool IsWeekend(const OrderDate& date)
{
    // Noon keeps the moment on the given day even when the clocks change; tm_wday counts from 0
    // for Sunday to 6 for Saturday.
    const std::time_t t = LocalMoment(date, 12 * 3600);
    const int nWeekday = LocalTm(t).tm_wday;
    return nWeekday == 0 || nWeekday == 6;
}

} // namespace

OrderDate LocalOrderDate(std::time_t t)
{
    const std::tm local = LocalTm(t);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// Splits the seconds into clock fields, so 45000 gives 12:30:00. A tm_isdst of -1 lets mktime find
// out whether daylight time applies on that day; a fixed 0 could shift summer times by an hour.
std::time_t LocalMoment(const OrderDate& date, int nSecondsOfDay)
{
    std::tm local{};
    local.tm_year = date.nYear - 1900;
    local.tm_mon = date.nMonth - 1;
    local.tm_mday = date.nDay;
    local.tm_hour = nSecondsOfDay / 3600;
    local.tm_min = nSecondsOfDay / 60 % 60;
    local.tm_sec = nSecondsOfDay % 60;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

OrderDate AddDays(const OrderDate& date, int nDays)
{
    std::tm local{};
    local.tm_year = date.nYear - 1900;
    local.tm_mon = date.nMonth - 1;
    // The day may run past the end of the month, or below 1 with negative nDays: mktime turns
    // January 32 into February 1. Noon keeps a clock change from moving the result to a
    // neighboring day.
    local.tm_mday = date.nDay + nDays;
    local.tm_hour = 12;
    local.tm_isdst = -1;
    const std::time_t t = std::mktime(&local);
    return LocalOrderDate(t);
}

// Both folders must end with a separator, as none is added.
std::string ProductionSettingsFile(bool bUseAlternatePath, const std::string& alternateFolder,
                                   const std::string& homeFolder)
{
    if (bUseAlternatePath)
        return fmt::sprintf("%sSales.ini", alternateFolder);
    return fmt::sprintf("%sSystem/System.ini", homeFolder);
}

std::optional<ProductionJobType> ParseJobType(const std::string& value)
{
    // The name needs at least two characters, so a semicolon at index 0 or 1 is refused. "Dub;2"
    // gives the name "Dub" and 2 shifts; text without a number after the semicolon gives 0.
    const size_t semicolon = value.find(';');
    if (semicolon == std::string::npos || semicolon < 2)
        return std::nullopt;
    return ProductionJobType{value.substr(0, semicolon), std::atoi(value.c_str() + semicolon + 1)};
}

// Also reads the career fair dates. It asks for three numbers parted by slashes and ignores text
// after them.
std::optional<OrderDate> ParseSlashDate(const std::string& value)
{
    OrderDate date;
    if (std::sscanf(value.c_str(), "%d/%d/%d", &date.nMonth, &date.nDay, &date.nYear) != 3)
        return std::nullopt;
    return date;
}

ProductionSettings LoadProductionSettings(CIniCache& store, const std::string& file)
{
    ProductionSettings settings;
    const int nFile = store.GetFileIndex(file);
    auto read = [&](const std::string& key, const char* defaultText) {
        return store.GetStringByFileIndex(nFile, "sales", key, defaultText, false);
    };
    for (int i = 0; i < ProductionSettings::kStations; ++i)
        settings.strLabels[static_cast<size_t>(i)] = read(fmt::sprintf("ProductionEntryLbl%d", i + 1), "     ");
    // No built-in password: without one configured, no supervisor can override the lead time.
    // An empty value is none either, or an empty entry would pass for it.
    if (std::string password = read("ProductionPwd", kMissing); password != kMissing && !password.empty())
        settings.strPassword = std::move(password);
    settings.bSkipSaturday = store.GetBoolByFileIndex(nFile, "sales", "ProductionSkipSaturday", false, false);
    settings.bSkipSunday = store.GetBoolByFileIndex(nFile, "sales", "ProductionSkipSunday", false, false);
    // Numbers without a usable entry are skipped and do not end the list; the same holds for the
    // days off below.
    for (int i = 1; i <= ProductionSettings::kMaxJobTypes; ++i)
        if (auto job = ParseJobType(read(fmt::sprintf("ProductionJobType%d", i), kMissing)))
            settings.jobTypes.push_back(std::move(*job));
    for (int i = 1; i <= ProductionSettings::kMaxDaysOff; ++i)
        if (auto date = ParseSlashDate(read(fmt::sprintf("ProductionDayOff%d", i), kMissing)))
            settings.daysOff.push_back(*date);
    // A missing mid-day key means 12:00, but a value that does not parse means no mid-day cutoff
    // at all. The end-of-day cutoff has no default.
    settings.nMidDayCutoff = ParseCutoff(read("ProductionMidDayCutoff", "12:00"));
    settings.nEndOfDayCutoff = ParseCutoff(read("ProductionEndOfDayCutoff", kMissing));
    return settings;
}

// For example, with cutoffs at 12:00 and 17:00, a form opened and checked on Monday at 10:00 for
// Wednesday 15:00 has 2 shifts today, 4 for two full days and 1 for a time past mid-day, 7 in all.
// A job of 3 shifts is accepted, and its earliest moment is Tuesday 17:00. The earliest moment is
// filled in for accepted orders too.
LeadTimeAnswer CheckLeadTime(const ProductionSettings& settings, const LeadTimeOrder& order)
{
    const OrderDate today = LocalOrderDate(order.now);
    const OrderDate opened = LocalOrderDate(order.opened);
    // The cutoffs are moments of the day the form opened; a missing mid-day cutoff lies before
    // every moment.
    const std::time_t midDay =
        settings.nMidDayCutoff ? LocalMoment(opened, *settings.nMidDayCutoff) : std::numeric_limits<std::time_t>::min();
    const std::time_t endOfDay =
        settings.nEndOfDayCutoff ? LocalMoment(opened, *settings.nEndOfDayCutoff) : order.opened;
    const int nEndOfDaySeconds = settings.nEndOfDayCutoff ? *settings.nEndOfDayCutoff : SecondsOfDay(order.opened);
    const int nMidDaySeconds = settings.nMidDayCutoff ? *settings.nMidDayCutoff : 0;

    const std::time_t needed = LocalMoment(order.dateNeeded, order.nTimeNeeded);
    const double fDays = std::difftime(needed, order.now) / 86400.0;
    // Counts full 24-hour spans, not calendar days. Half a second is added before truncating so
    // that rounding in the division cannot lose a whole day: 172800 seconds gives 2, while 172799
    // still gives 1.
    const int nDays = static_cast<int>(std::trunc(fDays + (fDays < 0 ? -0.5 : 0.5) / 86400.0));

    auto isDayOff = [&](const OrderDate& date) {
        return std::find(settings.daysOff.begin(), settings.daysOff.end(), date) != settings.daysOff.end();
    };

    LeadTimeAnswer answer;
    // A reference into the answer, so later changes to the count reach the caller.
    int& nAvailable = answer.nAvailableShifts;
    if (!IsWeekend(today) && !isDayOff(today))
        nAvailable = order.now < midDay ? 2 : order.now < endOfDay ? 1 : 0;
    if (nDays >= 1)
        nAvailable += 2 * nDays;
    // Only the clock time needed matters here, so it is set on the day the form opened, where both
    // cutoffs lie.
    const std::time_t timeNeeded = LocalMoment(opened, order.nTimeNeeded);
    if (timeNeeded > midDay)
        ++nAvailable;
    if (timeNeeded > endOfDay)
        ++nAvailable;

    // The lead window: the days after today up to the day needed; today counted above.
    int& nRequired = answer.nRequiredShifts;
    nRequired = order.nJobShifts;
    for (int i = 1; i <= nDays; ++i)
    {
        const OrderDate day = AddDays(today, i);
        // Either weekend day adds one shift for each flag set. A whole weekend with one flag set
        // thus adds 2, the shifts of one day. A day off adds its own shift on top.
        if (IsWeekend(day))
            nRequired += (settings.bSkipSaturday ? 1 : 0) + (settings.bSkipSunday ? 1 : 0);
        if (isDayOff(day))
            ++nRequired;
    }

    const bool bNeededToday = order.dateNeeded.nMonth == today.nMonth && order.dateNeeded.nDay == today.nDay;
    // Two shifts make a day and an odd one is dropped by the division: 5 shifts move the date by 2
    // days.
    const std::time_t earliest = order.now + static_cast<std::time_t>(nRequired / 2) * 86400;
    const OrderDate earliestDay = LocalOrderDate(earliest);
    if (earliest <= midDay)
        answer.earliest = LocalMoment(earliestDay, bNeededToday ? nEndOfDaySeconds : nMidDaySeconds);
    else if (bNeededToday)
        answer.earliest = LocalMoment(AddDays(earliestDay, 1), nMidDaySeconds);
    else
        answer.earliest = LocalMoment(earliestDay, nEndOfDaySeconds);

    if (bNeededToday)
    {
        --nAvailable;
        // When the present and the time needed lie on the same side of a cutoff, nothing counts as
        // available. In the example above, Monday 15:00 would have 2 shifts left and drops to 0,
        // while Monday 18:00 keeps 3.
        if ((order.now <= midDay && timeNeeded <= midDay) || (order.now <= endOfDay && timeNeeded <= endOfDay))
            nAvailable = 0;
    }
    // Equal counts are enough, so a job that needs 0 shifts passes even with none available.
    answer.result = nAvailable < nRequired ? LeadTimeResult::tooEarly : LeadTimeResult::accepted;
    return answer;
}

std::string EarliestDateMessage(std::time_t earliest)
{
    const std::tm local = LocalTm(earliest);
    char date[32];
    char time[16];
    std::strftime(date, sizeof date, "%m/%d/%Y", &local);
    std::strftime(time, sizeof time, "%H:%M", &local);
    return fmt::sprintf("Earliest Available Date:\r\n%s @ %s", date, time);
}

// Stops at the first failure, so the order's own dates are judged before the contracts. The number
// returned with it is 0 for the order itself and counts contracts from 1, as the messages do.
DateCheckFailure CheckContractDates(const ContractDates& dates)
{
    if (dates.dateNeeded > dates.startDate)
        return {DateField::startDate, 0, "Start Date is before Date Needed.\nPlease Correct"};
    if (dates.dateNeeded == dates.startDate && dates.nTimeNeeded > dates.nStartTime)
        return {DateField::startTime, 0, "Start Time is before Time Needed.\nPlease Correct"};
    for (int k = 1; k <= ProductionSettings::kStations; ++k)
    {
        const OrderContract& contract = dates.contracts[static_cast<size_t>(k - 1)];
        // A contract without a number is unused, and its dates are not judged.
        if (contract.strNumber.empty())
            continue;
        if (contract.start < dates.startDate)
            return {DateField::contractStart, k,
                    fmt::sprintf("Contract %d Start Time is before Date Needed.\nPlease Correct", k)};
        if (contract.end < contract.start)
            return {DateField::contractEnd, k,
                    fmt::sprintf("Contract %d End Time is before Contract Start Time.\nPlease Correct", k)};
    }
    return {};
}
