#pragma once

#include <string>

struct SalesSmartDialSettings;
struct SalesSmartDialState;

// The smart dialer's pacing clock on the caller's SalesSmartDialState: the Sales frame steps it
// once a second and starts breaks and lunches; the call-entry screen freezes, restarts and
// rewards it while calls are made. No timers here: the windows own them.
namespace SalesShotClock
{

// The state as a Sales window starts it: copies of the settings, an initial bonus that makes the
// first period last 300 seconds whatever the limit, the clock idle. The day's breaks, lunch and
// penalties are left to the caller's statistics files.
void Start(SalesSmartDialState& state, const SalesSmartDialSettings& settings);

// One second. True when a penalty was counted: the caller's statistics files are due.
bool Tick(SalesSmartDialState& state);

// The title suffix " P:%d B:%d L:%c SC: %s %s" of the state as it stands.
void UpdateTitleSuffix(SalesSmartDialState& state);

enum class BreakStart
{
    started,
    allotmentUsed, // every break of the day is taken
    alreadyOnBreak,
};
BreakStart StartBreak(SalesSmartDialState& state);

enum class LunchStart
{
    started,
    notAllowed,
    alreadyTaken,
    alreadyAtLunch,
};
LunchStart StartLunch(SalesSmartDialState& state);

// The clock runs again (the countdown box's "End Break", a call ended); the count of the mode
// goes on unless resetElapsed.
void Run(SalesSmartDialState& state, bool resetElapsed);
// A call in progress: nothing counts.
void Freeze(SalesSmartDialState& state);
void SetBonus(SalesSmartDialState& state, int seconds);

// The remaining time as "%M:%S" (minutes within the hour) or "%H:%M:%S"; a time already run out
// shows as zero.
std::string RemainingText(const SalesSmartDialState& state, bool withHours);

inline constexpr const char* kBreaksUsed = "Total allotment of breaks has been used.  No more breaks allowed";
inline constexpr const char* kLunchNotAllowed =
    "User not not configured for lunch.\n  Please ask your supervisor is lunch should be enabled.";
inline constexpr const char* kLunchTaken = "Lunch has already been taken.  Only one lunch per day allowed.";
inline constexpr const char* kNoTimer = "Out of timer resource.\n Cannot start SmartDialer";

} // namespace SalesShotClock
