/*
 * Formats the text lines of an account's printout: the head, the wrapped notes and one line per
 * pitch. The head mixes the record with what the screen shows, so phone, fax, town and callback
 * come from the caller's AccountPrintShown. The three functions share no state and return text
 * without printing it.
 */
#include "sales/entry/SalesAccountPrintout.h"

#include "sales/SalesConfig.h"
#include "sales/SalesEntryText.h"
#include "sales/profile/ProfilePrintout.h"

#include <fmt/printf.h>

std::vector<std::string> AccountPrintHeadLines(const SalesEntry& r, const AccountPrintShown& shown)
{
    const std::string phone = shown.strPhone.empty() ? std::string("None") : shown.strPhone;
    // These widths pad but do not cut: a 30-character account name overruns its 24 columns and
    // pushes the account id to the right.
    return {
        "            **Trovella Record Report**",
        fmt::sprintf("Account: %-24sAcct ID: %-6s", GetSalesText(r.szAccountName), GetSalesText(r.szAccountId)),
        fmt::sprintf("Address: %s", GetSalesText(r.szAddress1)),
        fmt::sprintf("Address2: %s", GetSalesText(r.szAddress2)),
        fmt::sprintf("City: %-27sState: %-10s", GetSalesText(r.szCity), GetSalesText(r.szState)),
        fmt::sprintf("Zip: %s", GetSalesText(r.szZip)),
        fmt::sprintf("Contact: %-24sTitle: %-15s", GetSalesText(r.szContactName), GetSalesText(r.szContactTitle)),
        fmt::sprintf("Email: %s", GetSalesText(r.szEmail)),
        fmt::sprintf("Phone: %-26s", phone) + (shown.strFax.empty() ? std::string("Fax: None") : "Fax: " + shown.strFax),
        fmt::sprintf(shown.bCategoryMode ? "Category: %s" : "Town: %s", shown.strTown),
        shown.strCallbackDate.empty()
            ? std::string("No callback date")
            : fmt::sprintf("Callback Date: %s %s", shown.strCallbackDate, shown.strCallbackTime),
        fmt::sprintf("Notes: %s", GetSalesText(r.szSummaryNotes)),
    };
}

std::vector<std::string> WrapNotesLine(const std::string& line)
{
    std::vector<std::string> pieces = PrintWrapped(line);
    // PrintWrapped may return no pieces; one empty piece keeps a blank line of the notes visible
    // on paper.
    if (pieces.empty())
        pieces.emplace_back();
    return pieces;
}

std::string PrintoutPitchLine(const SalesPitch& pitch, const SalesConfig& config, int32_t multiplier)
{
    const std::time_t t = pitch.nTime;
    std::tm local{};
    localtime_r(&t, &local);
    const SalesEventSlot* event = config.GetEvent(pitch.nEventId);
    // The stored amount is scaled for display: a value of 25 with a multiplier of 10 prints as
    // 250.
    const double amount = AmountTextValue(GetSalesText(pitch.szAmount)) * multiplier;
    // The call length is held in seconds and printed in minutes, so 90 gives 1.5. An event that is
    // not configured leaves its 16 columns blank, and a zero type becomes a blank because %c would
    // put a NUL byte into the line.
    return fmt::sprintf("%s %-4.4s %-5.5s %2.1f    %-3d %-16.16s %c %-6.0f %-10.10s",
                        fmt::sprintf("%02u/%02u/%04u", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900),
                        GetSalesText(pitch.szCaller), fmt::sprintf("%02u:%02u", local.tm_hour, local.tm_min),
                        pitch.nCallLength / 60.0, int{pitch.nEventId}, event ? event->strShortName : std::string(),
                        pitch.chType ? pitch.chType : ' ', amount, GetSalesText(pitch.szNote));
}
