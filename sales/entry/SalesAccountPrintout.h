#pragma once

#include "sales/SalesEntry.h"

#include <string>
#include <vector>

class SalesConfig;

// What the call-entry screen shows at the moment of printing: typed, not yet stored changes
// included.
struct AccountPrintShown
{
    std::string strPhone; // as the phone edit shows it
    std::string strFax;
    std::string strCallbackDate; // empty for none
    std::string strCallbackTime;
    bool bCategoryMode = false;
    std::string strTown; // the category name in category mode
};

// The twelve lines at the head of an account's printout.
std::vector<std::string> AccountPrintHeadLines(const SalesEntry& record, const AccountPrintShown& shown);
// A line of the notes in pieces of at most 70 characters broken at blanks; an empty line gives
// one empty piece.
std::vector<std::string> WrapNotesLine(const std::string& line);
// One pitch as the printout lists it: as the old-call line, with a four-digit year and no ending.
std::string PrintoutPitchLine(const SalesPitch& pitch, const SalesConfig& config, int32_t multiplier);
