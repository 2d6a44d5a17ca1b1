#pragma once

#include "automation/commands/CCommandDlg.h"

#include <string>

class COleDateTime;

// Dialog 375 "Be Here At": the time and the options. The default option (fade down) and the two
// options for cuts that would run past the time are one choice of at most one box; Allow
// Overlapping stands apart.
class CCommandBeHereAtDlg : public CCommandDlg
{
public:
    static constexpr int IDD = 375;
    static constexpr int IDC_TIME = 1506;
    static constexpr int IDC_SKIP_INCOMPLETE = 2150;
    static constexpr int IDC_COMPLETE_STARTED = 2151;
    static constexpr int IDC_ALLOW_OVERLAPPING = 2152;
    static constexpr int IDC_FADE_DOWN = 2153;
    static constexpr char kHelpTopic[] = "BeHereAtDlg";
    static constexpr char kInvalidTime[] = "Please enter a time of day from 00:00:00 to 23:59:59.";

    CCommandBeHereAtDlg(int nHour, int nMinute, int nSecond, bool bSkipIncomplete, bool bCompleteStarted,
                        bool bAllowOverlapping);

    // A click on one of the three choice boxes: its new state, the other two cleared.
    void OnChoiceClicked(int nId, bool bChecked);
    // OK with the time edit's value; false, with a message, for a value that is no time of day.
    bool OnOK(const COleDateTime& time);

    int m_nHour;
    int m_nMinute;
    int m_nSecond;
    bool m_bFadeDown = false;
    bool m_bSkipIncomplete;
    bool m_bCompleteStarted;
    bool m_bAllowOverlapping;
};
