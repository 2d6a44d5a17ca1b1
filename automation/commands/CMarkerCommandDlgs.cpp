/*
 * Takes over the time entered for a Set End Time line; an invalid one leaves the old hour, minute
 * and second in place.
 */
#include "automation/commands/CMarkerCommandDlgs.h"

#include "automation/commands/CCommandBeHereAtDlg.h"
#include "platform/COleDateTime.h"

bool CCommandSetEndTimeDlg::OnOK(const COleDateTime& time)
{
    if (!time.IsValid())
    {
        if (MessageBox)
            MessageBox(CCommandBeHereAtDlg::kInvalidTime, "Error");
        return false;
    }
    m_nHour = time.GetHour();
    m_nMinute = time.GetMinute();
    m_nSecond = time.GetSecond();
    return true;
}
