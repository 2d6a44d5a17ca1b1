#pragma once

#include "automation/commands/CCommandDlg.h"

#include <string>

// Dialog 624 "Label": the label's name, or a secondary event of a number of seconds whose name
// the dialog builds.
class CCommandLabelDlg : public CCommandDlg
{
public:
    static constexpr int IDD = 624;
    static constexpr int IDC_NAME = 2715;
    static constexpr int IDC_SECONDARY_EVENT = 1387;
    static constexpr int IDC_SECONDS = 1512;
    static constexpr char kHelpTopic[] = "LabelDlg";

    explicit CCommandLabelDlg(const std::string& name);

    // The check box: the name becomes the event's, built from the seconds.
    void OnSecondaryEvent(bool bChecked);
    void OnSecondsChanged(int nSeconds);
    bool IsNameReadOnly() const { return m_bSecondaryEvent; }
    bool IsSecondsReadOnly() const { return !m_bSecondaryEvent; }

    std::string m_strName;
    bool m_bSecondaryEvent = false;
    int m_nSeconds = 0;

private:
    void BuildEventName();
};
