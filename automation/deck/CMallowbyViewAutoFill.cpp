// The deck's AutoFill settings as its break lines see them.
#include "automation/deck/CMallowbyView.h"

DECK_AUTOFILL_SETTINGS CMallowbyView::GetAutoFillSettings() const
{
    DECK_AUTOFILL_SETTINGS settings;
    settings.strAutoFillPath = m_strAutoFillPath;
    settings.bAllowDynamicAutoFill = m_bAllowDynamicAutoFill;
    settings.nScheduledBreakTolerance = m_nScheduledBreakTolerance;
    settings.nScheduledMusicSweepTolerance = m_nScheduledMusicSweepTolerance;
    return settings;
}
