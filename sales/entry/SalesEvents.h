#pragma once

#include "platform/COleDateTime.h"

#include <string>
#include <vector>

class SalesConfig;
struct SalesEventSlot;

// Events as the sales dialogs list, number and clean them.
namespace SalesEvents
{

inline constexpr int kHighestId = 999;
inline constexpr int kHighestNationalId = 200;
inline constexpr const char* kAutoNational = "Auto National";
inline constexpr const char* kAutoLocal = "Auto Local";
inline constexpr const char* kNoAutoId = "Auto ID couldn't be generated.\nPlease manually select an event id";
inline constexpr const char* kIdInUse = "Event id %d is already in use.\nPlease select another event id";

// "%d %s" (id, short name) for each named event, ids 1 to the highest in use; with a filter only
// the entries that contain it, both compared in capitals.
std::vector<std::string> ListText(const SalesConfig& config, const std::string& filter);
// The id before the first blank of a list entry; 0 when there is none.
int IdOf(const std::string& entry);

// The id a new event takes from the editor's id list text ("Auto National", "Auto Local" or a
// number); 0 with the message to show when none can be had. Ids 0 and below and ids in use are
// refused as well as those above 999.
int ChooseNewId(const SalesConfig& config, const std::string& text, std::string& message);

// Names live in comma-separated lines: commas become "-".
void ReplaceCommas(std::string& text);
// Short names, brands and teams are single words: blanks, "\", "?", "/" and "*" become "-".
void CleanName(std::string& text);

// On air today (start and stop air both set, days included) / in its sell period.
bool IsOnAir(const SalesEventSlot& event, const COleDateTime& today);
bool IsSelling(const SalesEventSlot& event, const COleDateTime& today);

// A date typed as MM/DD/YYYY; no date when empty or unreadable.
COleDateTime ParseDate(const std::string& text);
std::string DateText(const COleDateTime& date);

} // namespace SalesEvents
