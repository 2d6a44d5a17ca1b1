#pragma once

#include <functional>
#include <string>
#include <vector>

class CFaxEngine;
struct SalesEntry;

// An account's fax number as the fax program dials it.
struct FaxNumberParts
{
    std::string strAreaCode;
    std::string strLocalNumber;
};

// The dial digits of a stored fax number (a leading "1-" dropped); false when there is nothing to
// dial: no number, fewer than seven digits, or one of the lock-out markers of blocked numbers.
bool GetUsableFaxDigits(const std::string& storedNumber, std::string& digits);

// Seven digits are a local number, in the default area unless that is the unset "000"; longer
// numbers give their first three digits as the area code and the next seven as the number.
FaxNumberParts SplitFaxNumber(const std::string& digits, const std::string& defaultAreaCode);

// Queues the account as a recipient of the engine's next fax; false (nothing queued) when it has
// no usable fax number.
bool QueueFaxRecipient(CFaxEngine& engine, const SalesEntry& record, const std::string& defaultAreaCode, int nKind);

// One document faxed to accounts, as chosen in the fax chooser.
struct FaxRequest
{
    std::string strDocument;
    std::string strSubject;
    std::string strFaxText;
    bool bFineResolution = true;
    int nKind = 0;
};

// Queues every account that has a usable fax number (telling the user of each one without) and
// sends the document to them as one job; false when nothing went out.
bool FaxToAccounts(CFaxEngine& engine, const std::vector<SalesEntry>& accounts, const FaxRequest& request,
                   const std::string& defaultAreaCode, const std::function<void(const std::string&)>& showMessage);

inline constexpr const char* kNoFaxNumber = "%s has no fax number.\nThis record cannot be faxed.";
