#pragma once

#include "sales/SalesEntry.h"

#include <cstdint>
#include <ctime>
#include <string>

class SalesConfig;

// Texts of the call-entry screen that files and message boxes carry.

// "$999", "$1,234", "$12,345,678", groups of three from the most significant.
std::string FormatDollars(uint32_t amount);

// The endings of an old-call pitch line: which command wrote it.
enum class OldCallEnding
{
    deleted = 0, // " *DEL <caller>"
    added = 1, // " *NEW <caller>"
    changedBy = 2, // " *CHNG BY: <caller>", the pitch before a change
    changedTo = 3, // " *TO", the pitch after it
};

// One pitch as a line of the account's old-call file, with CR LF: date, caller, time, length in
// minutes, event number and name, type, amount in currency units, note and the ending.
std::string OldCallPitchLine(const SalesPitch& pitch, const SalesConfig* config, int32_t multiplier,
                             OldCallEnding ending, const std::string& currentCaller);

// How a number is blocked: the choices of the block dialog.
enum class BlockChoice
{
    doNotCall = 0,
    badNumber = 1,
    protectedNumber = 2,
};
// The marker number shown in place of a blocked number ("000-000-0000" ...).
const char* BlockMarker(BlockChoice choice);
// The question asked before blocking.
const char* BlockQuestion(BlockChoice choice);
// The old-call file's first line that keeps the number a block replaced, with CR LF.
std::string BlockLine(bool bFax, BlockChoice choice, const std::string& shownNumber, const std::string& caller,
                      std::time_t today);

// accepted / (accepted + refused) in percent, rounded; 0 when accepted is below 1.
int ClosePercentage(int32_t accepted, int32_t refused);
