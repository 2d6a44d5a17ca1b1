/*
 * Turns sales accounts into recipients of one fax job. For each account the stored number is
 * reduced to dial digits, checked, split into area code and local number and added to the engine,
 * whose fields are filled before each AddRecipient. The document and texts are set only after
 * that, and only if at least one recipient was queued.
 */
#include "sales/links/FaxRecipients.h"

#include "sales/CSalesUtility.h"
#include "sales/SalesEntry.h"
#include "sales/links/CFaxEngine.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cctype>

namespace
{

constexpr size_t kLocalDigits = 7;
constexpr size_t kAreaDigits = 3;
constexpr const char* kLockOutNumbers[] = {"0000000000", "1111111111", "2222222222"};
constexpr const char* kUnsetAreaCode = "000";

} // namespace

bool GetUsableFaxDigits(const std::string& storedNumber, std::string& digits)
{
    digits = CSalesUtility::GetDialDigits(storedNumber);
    const bool bAllDigits =
        std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
    // The digits are left in the output even when the number is rejected, so callers go by the
    // result.
    if (digits.size() < kLocalDigits || !bAllDigits)
        return false;
    return std::none_of(std::begin(kLockOutNumbers), std::end(kLockOutNumbers),
                        [&](const char* marker) { return digits == marker; });
}

FaxNumberParts SplitFaxNumber(const std::string& digits, const std::string& defaultAreaCode)
{
    // A split needs ten digits, so eight or nine are also kept whole as the local number.
    // "5551234" with default "000" gives an empty area code.
    if (digits.size() < kAreaDigits + kLocalDigits)
        return {defaultAreaCode == kUnsetAreaCode ? std::string() : defaultAreaCode, digits};
    return {digits.substr(0, kAreaDigits), digits.substr(kAreaDigits, kLocalDigits)};
}

bool QueueFaxRecipient(CFaxEngine& engine, const SalesEntry& record, const std::string& defaultAreaCode, int nKind)
{
    std::string digits;
    if (!GetUsableFaxDigits(GetSalesText(record.szFax), digits))
        return false;
    const FaxNumberParts parts = SplitFaxNumber(digits, defaultAreaCode);
    engine.AreaCode = parts.strAreaCode;
    engine.LocalNumber = parts.strLocalNumber;
    engine.Company = GetSalesText(record.szAccountName);
    engine.RecipientName = GetSalesText(record.szContactName);
    engine.Dispatch19Value = 1;
    engine.RecipientKind = nKind;
    engine.AddRecipient();
    return true;
}

bool FaxToAccounts(CFaxEngine& engine, const std::vector<SalesEntry>& accounts, const FaxRequest& request,
                   const std::string& defaultAreaCode, const std::function<void(const std::string&)>& showMessage)
{
    int nQueued = 0;
    for (const SalesEntry& account : accounts)
    {
        // An account without a number is reported and skipped; the others still get the fax.
        if (QueueFaxRecipient(engine, account, defaultAreaCode, request.nKind))
            ++nQueued;
        else
            showMessage(fmt::sprintf(kNoFaxNumber, GetSalesText(account.szAccountName)));
    }
    // Returning here leaves the engine without attachment or text from this request.
    if (nQueued == 0)
        return false;
    engine.AddAttachment(request.strDocument);
    engine.Subject = request.strSubject;
    engine.FaxText = request.strFaxText;
    engine.FineResolution = request.bFineResolution;
    return engine.Send();
}
