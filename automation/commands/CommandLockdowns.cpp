/*
 * Sorts a line's type id into play or logic lines, as the operation's grouping asks, and answers
 * from the lockdown flag that guards that kind.
 */
#include "automation/commands/CommandLockdowns.h"

#include "automation/commands/CommandTypes.h"

namespace
{
bool IsPlayLine(int nType)
{
    return IsAudioPlayType(nType) || nType == kTypePlayVideo || nType == kTypePlayVideoLowLevel ||
           nType == kTypePlayVideoSegment;
}
} // namespace

bool CommandLockdowns::IsLocked(int nType, LOCK_GROUPING grouping) const
{
    // Tested before bAll, so while the logic lockdown is off even the all-commands lockdown leaves
    // deleting free.
    if (grouping == LOCK_GROUPING::Delete && !bLogic)
        return false;
    if (bAll)
        return true;
    switch (grouping)
    {
    case LOCK_GROUPING::Insert:
    case LOCK_GROUPING::Delete:
        if (nType == kTypeSkip)
            return false;
        return IsPlayLine(nType) ? bPlay : bLogic;
    case LOCK_GROUPING::Edit: return IsPlayLine(nType) || nType == kTypeSkip ? bPlay : bLogic;
    case LOCK_GROUPING::PastedRecord: return IsAudioPlayType(nType) || nType == kTypeSkip ? bPlay : bLogic;
    }
    return bLogic;
}
