#pragma once

#include <array>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

class CIniCache;

// A calendar date; ordered by year, month and day.
struct OrderDate
{
    int nYear = 0;
    int nMonth = 0; // 1..12
    int nDay = 0;
    auto operator<=>(const OrderDate&) const = default;
};

// The local calendar date of a moment.
OrderDate LocalOrderDate(std::time_t t);
// The local moment of the date at the seconds after midnight; -1 when it cannot be formed.
std::time_t LocalMoment(const OrderDate& date, int nSecondsOfDay);
// The date nDays calendar days later (earlier when negative).
OrderDate AddDays(const OrderDate& date, int nDays);

struct ProductionJobType
{
    std::string strName;
    int nShifts = 0;
};

// The production department's rules for an order, read from the sales settings file each time
// the order form opens.
struct ProductionSettings
{
    static constexpr int kStations = 10;
    static constexpr int kMaxJobTypes = 24;
    static constexpr int kMaxDaysOff = 51;

    std::array<std::string, kStations> strLabels;
    // The supervisor's override password; none configured (or an empty one) means no override
    // is offered.
    std::optional<std::string> strPassword;
    bool bSkipSaturday = false;
    bool bSkipSunday = false;
    std::vector<ProductionJobType> jobTypes;
    std::vector<OrderDate> daysOff;
    // Seconds after midnight; no mid-day cutoff compares earlier than any moment, no end-of-day
    // cutoff means the moment the form opened.
    std::optional<int> nMidDayCutoff;
    std::optional<int> nEndOfDayCutoff;
};

// The settings file: "Sales.ini" of the alternate sales data folder when that is in use, else
// the station's "System/System.ini" under the home folder (folders end with a separator).
std::string ProductionSettingsFile(bool bUseAlternatePath, const std::string& alternateFolder,
                                   const std::string& homeFolder);
// Reads section "sales" of the file without creating anything.
ProductionSettings LoadProductionSettings(CIniCache& store, const std::string& file);
// One "ProductionJobType%d" value: a name of two characters or more, ";" and the shifts.
std::optional<ProductionJobType> ParseJobType(const std::string& value);
// "M/D/YYYY"; nothing unless three numbers are given.
std::optional<OrderDate> ParseSlashDate(const std::string& value);

enum class LeadTimeResult
{
    accepted,
    tooEarly,
};

// What the lead-time check looks at: the moment OK was pressed, the moment the form opened (the
// cutoffs carry its date), the date and time needed and the chosen job's shifts.
struct LeadTimeOrder
{
    std::time_t now = 0;
    std::time_t opened = 0;
    OrderDate dateNeeded;
    int nTimeNeeded = 0; // seconds after midnight
    int nJobShifts = 0;
};

struct LeadTimeAnswer
{
    LeadTimeResult result = LeadTimeResult::accepted;
    int nAvailableShifts = 0;
    int nRequiredShifts = 0;
    // When the order could be done at the earliest.
    std::time_t earliest = 0;
};

// Two shifts per working day, split at the mid-day and the end-of-day cutoff; weekend days that
// the settings skip and configured days off in the lead window cost one shift each.
LeadTimeAnswer CheckLeadTime(const ProductionSettings& settings, const LeadTimeOrder& order);
// "Earliest Available Date:\r\nMM/DD/YYYY @ HH:MM".
std::string EarliestDateMessage(std::time_t earliest);

// The dates of the order form that must agree with each other.
struct OrderContract
{
    std::string strNumber;
    OrderDate start;
    OrderDate end;
};

struct ContractDates
{
    OrderDate dateNeeded;
    int nTimeNeeded = 0;
    OrderDate startDate;
    int nStartTime = 0;
    std::array<OrderContract, ProductionSettings::kStations> contracts;
};

// Which control a failed date check points at.
enum class DateField
{
    none,
    startDate,
    startTime,
    contractStart, // of contract nContract
    contractEnd,
};

struct DateCheckFailure
{
    DateField field = DateField::none;
    int nContract = 0; // 1..10
    std::string strMessage;
};

// The first date that does not fit, or a failure with field none when all fit. Contracts
// without a number are not checked.
DateCheckFailure CheckContractDates(const ContractDates& dates);
