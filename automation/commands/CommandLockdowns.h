#pragma once

// How an editing operation groups the type ids for the deck's command lockdowns. The groupings
// differ on purpose: each operation keeps the one its users have learnt.
enum class LOCK_GROUPING
{
    // The Command-menu inserts: the play lines 0, 23, 36, 41, 59, 63, 65 and 71 are guarded by the
    // play lockdown, a Skip line only by the all-commands lockdown, every other line by the logic
    // lockdown.
    Insert,
    // Changing or editing a line, the new play line and the lines a paste pushes off the end: a
    // Skip line counts among the play lines.
    Edit,
    // The records of a pasted block: 0, 10, 23, 36, 41 and 71 are play lines; the video lines 59,
    // 63 and 65 count as logic lines.
    PastedRecord,
    // Deleting lines: nothing is locked unless the logic lockdown is on; then as Insert.
    Delete,
};

constexpr const char* kCommandLockText = "These commands have been locked and can not be changed.";
constexpr const char* kCommandLockCaption = "Command Lock";

// One deck window's copy of the three command lockdowns.
struct CommandLockdowns
{
    bool bLogic = false; // [Automation] "Logic Lockdown"
    bool bPlay = false;  // [Automation] "Lockdown Play Commands"
    bool bAll = false;   // [Automation] "Lockdown All Commands"

    bool AnyOn() const { return bLogic || bPlay || bAll; }
    // True when an operation of that grouping may not change a line of the type.
    bool IsLocked(int nType, LOCK_GROUPING grouping) const;
};
