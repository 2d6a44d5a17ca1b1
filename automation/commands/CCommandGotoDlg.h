#pragma once

#include "automation/commands/CCommandDlg.h"

#include <string>

// Dialogs 634 "Goto" and 635 "GoSub": the line to go to, shown counted from 1.
class CCommandGotoDlg : public CCommandDlg
{
public:
    static constexpr int IDD_GOTO = 634;
    static constexpr int IDD_GOSUB = 635;
    static constexpr int IDC_LINE = 1388;

    CCommandGotoDlg(int nIDD, int nTarget);

    // "Goto Line Number:" or "GoSub Line Number:".
    std::string Prompt() const;
    const char* HelpTopic() const;
    // A line of 0 or less is refused and the dialog stays open.
    bool OnOK() override;
    // The 0-based line after OK, held to the last line.
    int GetTarget() const;

    std::string m_strLine;
};
