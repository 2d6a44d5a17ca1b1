#pragma once

#include "automation/commands/CCommandDlg.h"
#include "automation/commands/CCommandSegue.h"

// Dialog 616, the Segue editor: run a number of lines, run until the next Label, and manual mode
// when done.
class CCommandSegueDlg : public CCommandDlg
{
public:
    static constexpr int IDD = 616;
    static constexpr int IDC_RUN_NEXT = 1388;
    static constexpr int IDC_LINE_COUNT = 2697;
    static constexpr int IDC_UNTIL_LABEL = 1387;
    static constexpr int IDC_MANUAL_WHEN_DONE = 1389;
    static constexpr char kHelpTopic[] = "RunDlg";

    explicit CCommandSegueDlg(const CCommandSegue::SETTINGS& settings);

    // The count is edited only while run next is checked.
    bool IsLineCountEnabled() const { return m_settings.bRunNext; }
    // 0 runs without a limit; a count outside 0 to 2399 is refused and the dialog stays open.
    bool OnOK() override;

    CCommandSegue::SETTINGS m_settings;
};
