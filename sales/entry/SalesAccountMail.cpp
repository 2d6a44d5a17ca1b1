/*
 * Turns an account record into the subject and the plain text body of a mail. The body formats the
 * callback time first, then joins labelled lines of contact fields. The record is only read, and
 * sending is left to the caller.
 */
#include "sales/entry/SalesAccountMail.h"

#include "sales/SalesEntry.h"

#include <fmt/printf.h>

#include <ctime>

namespace
{

std::string CallbackText(int32_t nCallbackTime)
{
    // Zero or a negative time counts as no callback; the empty text makes the body print the bare
    // label.
    if (nCallbackTime <= 0)
        return {};
    const std::time_t when = nCallbackTime;
    std::tm local{};
    if (!localtime_r(&when, &local))
        return {};
    char text[32];
    std::strftime(text, sizeof text, "%m/%d/%Y %H:%M", &local);
    return text;
}

} // namespace

std::string AccountMailSubject(const SalesEntry& record)
{
    return fmt::sprintf("Trovella Contact: %s", GetSalesText(record.szAccountName));
}

std::string AccountMailBody(const SalesEntry& record)
{
    const std::string callback = CallbackText(record.nCallBackTime);
    // A width with a precision both pads and cuts: %-25.25s adds 20 blanks to a 5-character name
    // and drops the last 5 characters of a 30-character one.
    return fmt::sprintf("Account Name: %-25.25s Account ID: %s\r\n", GetSalesText(record.szAccountName),
                        GetSalesText(record.szAccountId)) +
           fmt::sprintf("Contact: %-30.30s Title: %s\r\n", GetSalesText(record.szContactName),
                        GetSalesText(record.szContactTitle)) +
           (callback.empty() ? std::string("Callback:\r\n") : fmt::sprintf("Callback: %s\r\n", callback)) +
           fmt::sprintf("Address 1: %s\r\n", GetSalesText(record.szAddress1)) +
           fmt::sprintf("Address 2: %s\r\n", GetSalesText(record.szAddress2)) +
           fmt::sprintf("City: %-20.20s State: %-10.10s Zip: %s\r\n", GetSalesText(record.szCity),
                        GetSalesText(record.szState), GetSalesText(record.szZip)) +
           fmt::sprintf("Phone: %-19.19s Fax: %-14.14s\r\n", GetSalesText(record.szPhone), GetSalesText(record.szFax)) +
           fmt::sprintf("Email: %s\r\n", GetSalesText(record.szEmail));
}
