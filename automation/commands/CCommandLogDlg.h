#pragma once

#include "automation/commands/CCommandDlg.h"

// Dialogs 369 "Technical Log" and 1547 "Confirmation Log": "Off" or "On" in one list.
class CCommandLogDlg : public CCommandDlg
{
public:
    static constexpr int IDD_TECH_LOG = 369;
    static constexpr int IDD_CONFIRM = 1547;
    static constexpr int IDC_TURN = 1516;

    CCommandLogDlg(int nIDD, int bOn);

    const char* Note() const;
    const char* HelpTopic() const;

    // 0 "Off", 1 "On".
    int m_nIndex;
};
