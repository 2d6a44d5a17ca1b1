/*
 * Keeps the time and options of the dialog while it is being edited. The constructor and every
 * choice click leave at most one of the three choice flags set, and OK takes over the time only
 * once it has proved valid.
 */
#include "automation/commands/CCommandBeHereAtDlg.h"

#include "platform/COleDateTime.h"

CCommandBeHereAtDlg::CCommandBeHereAtDlg(int nHour, int nMinute, int nSecond, bool bSkipIncomplete,
                                         bool bCompleteStarted, bool bAllowOverlapping)
    : CCommandDlg(IDD, "Be Here At"),
      m_nHour(nHour),
      m_nMinute(nMinute),
      m_nSecond(nSecond),
      m_bSkipIncomplete(bSkipIncomplete),
      m_bCompleteStarted(bCompleteStarted),
      m_bAllowOverlapping(bAllowOverlapping)
{
    // A record may set both options; skipping wins.
    if (m_bSkipIncomplete)
        m_bCompleteStarted = false;
    m_bFadeDown = !m_bSkipIncomplete && !m_bCompleteStarted;
}

void CCommandBeHereAtDlg::OnChoiceClicked(int nId, bool bChecked)
{
    // Unticking a box leaves all three flags clear, since no id matches with bChecked false.
    m_bFadeDown = nId == IDC_FADE_DOWN && bChecked;
    m_bSkipIncomplete = nId == IDC_SKIP_INCOMPLETE && bChecked;
    m_bCompleteStarted = nId == IDC_COMPLETE_STARTED && bChecked;
}

bool CCommandBeHereAtDlg::OnOK(const COleDateTime& time)
{
    if (!time.IsValid())
    {
        // The handler may be unset; the value is refused either way and the earlier time stays.
        if (MessageBox)
            MessageBox(kInvalidTime, "Error");
        return false;
    }
    m_nHour = time.GetHour();
    m_nMinute = time.GetMinute();
    m_nSecond = time.GetSecond();
    return true;
}
