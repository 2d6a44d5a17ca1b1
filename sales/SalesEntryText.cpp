/*
 * Builds the fixed texts of the call-entry screen: dollar amounts, old-call file lines and the
 * wording for blocked numbers. OldCallPitchLine and BlockLine return complete lines ending in CR
 * LF and leave the writing to the caller. The three block functions switch on the same
 * BlockChoice, so a new choice has to be added to each.
 */
#include "sales/SalesEntryText.h"

#include "sales/CSalesUtility.h"
#include "sales/SalesConfig.h"

#include <fmt/printf.h>

std::string FormatDollars(uint32_t amount)
{
    if (amount < 1000)
        return fmt::sprintf("$%u", amount);
    // Lower groups are zero-padded, so 1005 gives "$1,005". Four groups are enough, as a uint32_t
    // ends at 4,294,967,295.
    if (amount < 1000000)
        return fmt::sprintf("$%u,%03u", amount / 1000, amount % 1000);
    if (amount < 1000000000)
        return fmt::sprintf("$%u,%03u,%03u", amount / 1000000, amount / 1000 % 1000, amount % 1000);
    return fmt::sprintf("$%u,%03u,%03u,%03u", amount / 1000000000, amount / 1000000 % 1000, amount / 1000 % 1000,
                        amount % 1000);
}

std::string OldCallPitchLine(const SalesPitch& pitch, const SalesConfig* config, int32_t multiplier,
                             OldCallEnding ending, const std::string& currentCaller)
{
    const std::time_t t = pitch.nTime;
    std::tm local{};
    localtime_r(&t, &local);
    // Without a configuration or a matching event the name column stays blank, and the event
    // number is still printed.
    const SalesEventSlot* event = config ? config->GetEvent(pitch.nEventId) : nullptr;
    // Kept as a double and rounded by the format, unlike PitchAmount, which truncates: "1.29"
    // times 10 prints as 13 here and is 12 there.
    const double amount = AmountTextValue(GetSalesText(pitch.szAmount)) * multiplier;
    // Text columns are both padded and cut to their width so that lines stay aligned. A call of 90
    // seconds prints as 1.5, and an unset type becomes a blank to keep a zero byte out of the
    // line.
    std::string line = fmt::sprintf(
        "%s %-4.4s %-5.5s %2.1f    %-3d %-16.16s %c %-6.0f %-10.10s",
        fmt::sprintf("%02u/%02u/%02u", local.tm_mon + 1, local.tm_mday, (local.tm_year + 1900) % 100),
        GetSalesText(pitch.szCaller), fmt::sprintf("%02u:%02u", local.tm_hour, local.tm_min),
        pitch.nCallLength / 60.0, int{pitch.nEventId}, event ? event->strShortName : std::string(),
        pitch.chType ? pitch.chType : ' ', amount, GetSalesText(pitch.szNote));
    switch (ending)
    {
    case OldCallEnding::deleted: return line + fmt::sprintf(" *DEL %s\r\n", currentCaller);
    case OldCallEnding::added: return line + fmt::sprintf(" *NEW %s\r\n", currentCaller);
    case OldCallEnding::changedBy: return line + fmt::sprintf(" *CHNG BY: %s\r\n", currentCaller);
    case OldCallEnding::changedTo: break;
    }
    return line + " *TO\r\n";
}

// Each marker, with its hyphens removed, is one that ClassifyPhone recognises; change the two
// together.
const char* BlockMarker(BlockChoice choice)
{
    switch (choice)
    {
    case BlockChoice::doNotCall: return "000-000-0000";
    case BlockChoice::badNumber: return "111-111-1111";
    case BlockChoice::protectedNumber: break;
    }
    return "222-222-2222";
}

const char* BlockQuestion(BlockChoice choice)
{
    switch (choice)
    {
    case BlockChoice::doNotCall: return "Are you sure you want to make this number\nDo Not Call?";
    case BlockChoice::badNumber: return "Are you sure you want to classify this number\nas BAD?";
    case BlockChoice::protectedNumber: break;
    }
    return "Are you sure you want to make this number\nProtected?";
}

std::string BlockLine(bool bFax, BlockChoice choice, const std::string& shownNumber, const std::string& caller,
                      std::time_t today)
{
    const char* kind = choice == BlockChoice::doNotCall   ? "Do Not Call"
                       : choice == BlockChoice::badNumber ? "Bad Number"
                                                          : "Protected";
    std::tm local{};
    localtime_r(&today, &local);
    // Room for the eight characters of "%m/%d/%y" and the terminator.
    char date[16] = {};
    std::strftime(date, sizeof date, "%m/%d/%y", &local);
    return fmt::sprintf("%s Number: %s Made \"%s\" By Caller %s On - %s\r\n", bFax ? "Fax" : "Phone", shownNumber,
                        kind, caller, date);
}

// Rounding and the zero case are left to CSalesUtility::Percentage.
int ClosePercentage(int32_t accepted, int32_t refused)
{
    return CSalesUtility::Percentage(accepted, refused);
}
