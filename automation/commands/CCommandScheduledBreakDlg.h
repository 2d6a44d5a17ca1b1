#pragma once

#include "automation/commands/CCommandDlg.h"
#include "automation/commands/CScheduledSlotCommand.h"

#include <string>

// The editors of the scheduled slots: 1515 "Scheduled Break" and 379 "Scheduled Music Sweep"
// with the AutoFill flags, 458 "Scheduled Break" of the web break without them.
class CCommandScheduledBreakDlg : public CCommandDlg
{
public:
    static constexpr int IDD_BREAK = 1515;
    static constexpr int IDD_MUSIC = 379;
    static constexpr int IDD_WEB_BREAK = 458;
    static constexpr int IDC_TIME = 1506;
    static constexpr int IDC_LENGTH = 3806;
    static constexpr int IDC_DESCRIPTION = 1318;
    static constexpr int IDC_AUTOFILL = 1387;
    static constexpr int IDC_RESET_END_TIME = 1388;
    static constexpr int IDC_DONT_AUTOFILL_WHEN_EMPTY = 4061;

    CCommandScheduledBreakDlg(int nIDD, const std::string& caption, std::string helpTopic, const SCHEDULED_SLOT& slot);

    bool HasFlags() const { return m_nIDD != IDD_WEB_BREAK; }
    // "HH:MM:SS" of the slot's time and length as the editor opens: 00:00:00 shows as 00:00:01.
    std::string TimeText() const;
    std::string LengthText() const;
    // The AutoFill box: the empty-break box follows it, and is cleared with it.
    void OnAutoFill(bool bChecked);
    bool IsDontAutoFillEnabled() const { return m_slot.bAutoFill; }
    // OK with the two edits' texts: the time and length read from them, the description cut to
    // its 19 characters.
    bool OnOK(const std::string& timeText, const std::string& lengthText);

    const std::string m_strHelpTopic;
    SCHEDULED_SLOT m_slot;
};

// "HH:MM:SS" parsed the way the time edits give their fields back; parts that are missing or
// not numbers read as 0.
void ParseSlotTime(const std::string& text, int& nHours, int& nMinutes, int& nSeconds);
