/*
 * Turns a scheduled slot into the texts its editor shows and back again. The dialog works on its
 * own copy of the slot: TimeText and LengthText fill the edits, and OnOK parses them into that
 * copy, from which the caller can take the result.
 */
#include "automation/commands/CCommandScheduledBreakDlg.h"

#include <fmt/printf.h>

#include <cstdlib>

namespace
{

std::string ShownTime(int nHours, int nMinutes, int nSeconds)
{
    // Confirming such a text unchanged therefore stores one second, not zero.
    if (nHours == 0 && nMinutes == 0 && nSeconds == 0)
        nSeconds = 1;
    return fmt::sprintf("%02d:%02d:%02d", nHours, nMinutes, nSeconds);
}

} // namespace

void ParseSlotTime(const std::string& text, int& nHours, int& nMinutes, int& nSeconds)
{
    int* fields[] = {&nHours, &nMinutes, &nSeconds};
    size_t start = 0;
    for (int* pField : fields)
    {
        *pField = start < text.size() ? static_cast<int>(std::strtol(text.c_str() + start, nullptr, 10)) : 0;
        // After the last part start stays at the text's end, so "01:30" reads as 1, 30 and 0.
        const size_t colon = text.find(':', start);
        start = colon == std::string::npos ? text.size() : colon + 1;
    }
}

CCommandScheduledBreakDlg::CCommandScheduledBreakDlg(int nIDD, const std::string& caption, std::string helpTopic,
                                                     const SCHEDULED_SLOT& slot)
    : CCommandDlg(nIDD, caption), m_strHelpTopic(std::move(helpTopic)), m_slot(slot)
{
}

std::string CCommandScheduledBreakDlg::TimeText() const
{
    return ShownTime(m_slot.nHour, m_slot.nMinute, m_slot.nSecond);
}

std::string CCommandScheduledBreakDlg::LengthText() const
{
    return ShownTime(m_slot.nLength / 3600, m_slot.nLength / 60 % 60, m_slot.nLength % 60);
}

void CCommandScheduledBreakDlg::OnAutoFill(bool bChecked)
{
    m_slot.bAutoFill = bChecked;
    if (!bChecked)
        m_slot.bDontAutoFillWhenEmpty = false;
}

bool CCommandScheduledBreakDlg::OnOK(const std::string& timeText, const std::string& lengthText)
{
    ParseSlotTime(timeText, m_slot.nHour, m_slot.nMinute, m_slot.nSecond);
    int nHours = 0, nMinutes = 0, nSeconds = 0;
    ParseSlotTime(lengthText, nHours, nMinutes, nSeconds);
    // Parts above 59 carry over in the sum: "00:90:00" becomes 5400 seconds, which LengthText
    // shows as 01:30:00.
    m_slot.nLength = nHours * 3600 + nMinutes * 60 + nSeconds;
    if (m_slot.strDescription.size() > CScheduledSlotCommand::kDescriptionLength)
        m_slot.strDescription.resize(CScheduledSlotCommand::kDescriptionLength);
    // The web break's editor has no AutoFill boxes, so flags that came in with the slot are
    // dropped.
    if (!HasFlags())
        m_slot.bAutoFill = m_slot.bDontAutoFillWhenEmpty = false;
    return true;
}
