#pragma once

#include "sales/CallerStats.h"
#include "sales/SalesEntry.h"

#include <cstdint>
#include <ctime>
#include <string>

class CSalesUtility;

// The arithmetic of the call-entry screen's pitch commands on a record copy: how a typed amount is
// stored, the account's running totals and the call clock. No windows here; the screen asks and
// shows, these change the record.

// What the pitch entry dialog hands back to the command that opened it.
struct PitchEntryValues
{
    char chType = 0;
    std::string strAmount; // as typed, whole dollars
    std::string strNote;
    std::string strEvent; // "%d %s": the event number before the first blank
    std::string strCallbackDate; // "%m/%d/%Y", empty for no callback
    std::string strCallbackTime; // "%H:%M"
};

// A typed amount read as a whole number of dollars (what the totals and statistics count).
int32_t TypedDollars(const std::string& typed);
// New Pitch and Schedule: the quotient typed / multiplier as "%f" cut to 4 characters (2500 at
// 100 gives "25.0"). With bSmallIsZero a typed 0 or 1 stores "0".
std::string StoredAmountOfNewPitch(const std::string& typed, int32_t multiplier, bool bSmallIsZero);
// Change Pitch: the quotient cut to a whole number; a typed 0 or 1 stores "0".
std::string StoredAmountOfChangedPitch(const std::string& typed, int32_t multiplier);
// The amount a stored text shows in the pitch dialog: its whole-number value times the multiplier.
std::string ShownAmountOfStored(const std::string& stored, int32_t multiplier);
// Characters the dialog lets the operator type for a multiplier: the quotient must fit 4.
int AmountLengthLimit(int32_t multiplier);
// The event number of a pitch: 1 for an empty text, else the number before the first blank.
int PitchEventOfText(const std::string& text);

bool IsYesPitch(char type);
bool IsNoPitch(char type);
// Y, N and ?: the qualified call types, which count as decided pitches.
bool IsQualifiedPitch(char type);

// The totals a bought pitch adds: buys, total and earned per call, largest and smallest.
void AddYesTotals(SalesEntry& record, int32_t amount);
// buys / pitches x 100 in single precision, cut to a whole number.
void UpdateCloseRatio(SalesEntry& record);

// "01:02:05" for 3725 seconds; hours take as many digits as they need.
std::string FormatCallClock(int seconds);

// The ring slot the n-th row of the pitch list shows (newest first), or -1 past the pitches.
int PitchSlotOfRow(const SalesEntry& record, int row);

// The dial counters of a started call: today's, this week's and this month's + 1, or 1 when the
// period of the statistics is over.
void CountDial(CSalesUtility& utility, CallerStats& stats);
// The current caller's statistics take in (or give back, bRemove) the pitch of a slot and are
// written to the caller's four files. A pitch of another caller goes to that caller's files. The
// change made to the pitch caller's figures.
CallerStatsChange UpdateCallerStatsForPitch(CSalesUtility& utility, const std::string& currentCaller,
                                            const SalesEntry& record, int slot, bool bRemove);
// Adds the change to the caller's figures as UpdateCallerStatsForPitch does: the current caller's
// kept here, period resets first, and written; another caller's in that caller's files.
void AddToCallerStats(CSalesUtility& utility, const std::string& currentCaller, const std::string& caller,
                      const CallerStatsChange& change);
