/*
 * Turns stored times into edit texts when a dialog is built and back into numbers on OK. Each OnOK
 * first checks its input, shows a message and returns false on a bad one, and writes its numeric
 * results only after the checks have passed, so a refused entry leaves the earlier results in
 * place. The caller reads the result members after OnOK has returned true. Time texts go through
 * one shared pair of format and parse helpers.
 */
#include "automation/commands/CWaitCommandDlg.h"

#include "automation/commands/CCommandWaitUntil.h"
#include "automation/commands/CJumpCommand.h"
#include "automation/commands/CommandTypes.h"

#include <fmt/printf.h>

#include <cstdlib>
#include <initializer_list>

std::string FormatTimeField(int nHours, int nMinutes, int nSeconds)
{
    return fmt::sprintf("%02d:%02d:%02d", nHours, nMinutes, nSeconds);
}

// Reads the number at the start of each part and then moves past the next colon. The number ends
// at the first character that is no digit, so a length with hundredths can be passed in whole.
void ParseTimeField(const std::string& text, int& nHours, int& nMinutes, int& nSeconds)
{
    int* fields[] = {&nHours, &nMinutes, &nSeconds};
    size_t start = 0;
    for (int* pField : fields)
    {
        *pField = start < text.size() ? static_cast<int>(std::strtol(text.c_str() + start, nullptr, 10)) : 0;
        const size_t colon = text.find(':', start);
        // With no colon left the start moves to the end of the text, so the remaining parts become
        // 0: "7:5" gives 7, 5 and 0.
        start = colon == std::string::npos ? text.size() : colon + 1;
    }
}

namespace
{

std::string CutDescription(const std::string& text, size_t nLength)
{
    return text.size() > nLength ? text.substr(0, nLength) : text;
}

// A time the masked edit lets through but no clock shows ("25:70:00") is refused, not carried
// into the next day.
bool CheckTimes(const CCommandDlg& dialog, std::initializer_list<const std::string*> texts)
{
    for (const std::string* pText : texts)
    {
        int nHours = 0, nMinutes = 0, nSeconds = 0;
        ParseTimeField(*pText, nHours, nMinutes, nSeconds);
        if (nHours < 0 || nHours > 23 || nMinutes < 0 || nMinutes > 59 || nSeconds < 0 || nSeconds > 59)
        {
            // MessageBox may be unset; the time is refused all the same.
            if (dialog.MessageBox)
                dialog.MessageBox("Please enter a time from 00:00:00 to 23:59:59.", "Error");
            return false;
        }
    }
    return true;
}

void RangeMessage(const CCommandDlg& dialog, int nLow, int nHigh)
{
    if (dialog.MessageBox)
        dialog.MessageBox(fmt::sprintf("Please enter an integer between %d and %d.", nLow, nHigh), "Error");
}

} // namespace

CCommandWaitUntilDlg::CCommandWaitUntilDlg(int nHour, int nMinute, int nSecond, std::string description)
    : CCommandDlg(IDD, "Wait Until"), m_strTime(FormatTimeField(nHour, nMinute, nSecond)),
      m_strDescription(std::move(description))
{
}

bool CCommandWaitUntilDlg::OnOK()
{
    if (!CheckTimes(*this, {&m_strTime}))
        return false;
    ParseTimeField(m_strTime, m_nHour, m_nMinute, m_nSecond);
    m_strDescription = CutDescription(m_strDescription, CCommandWaitUntil::kDescriptionLength);
    return true;
}

CCommandDelayForDlg::CCommandDelayForDlg(const CCommandDelayFor::TIMES& times, std::string description)
    : CCommandDlg(IDD, "Delay For Time"),
      m_strLength(FormatTimeField(times.nHours, times.nMinutes, times.nSeconds) +
                  fmt::sprintf(".%02d", times.nHundredths)),
      m_strAfter(FormatTimeField(times.nAfterHour, times.nAfterMinute, times.nAfterSecond)),
      m_strBefore(FormatTimeField(times.nBeforeHour, times.nBeforeMinute, times.nBeforeSecond)),
      m_strDescription(std::move(description)), m_times(times)
{
}

bool CCommandDelayForDlg::OnOK()
{
    // Only the two window times must be times of day. The length is a duration, so "30:00:00.00"
    // is accepted.
    if (!CheckTimes(*this, {&m_strAfter, &m_strBefore}))
        return false;
    CCommandDelayFor::TIMES& t = m_times;
    ParseTimeField(m_strLength, t.nHours, t.nMinutes, t.nSeconds);
    const size_t point = m_strLength.find('.');
    // ParseTimeField stops before the point, so the hundredths are read separately: "00:00:02.75"
    // gives 2 seconds and 75 hundredths, and a text with no point gives 0.
    t.nHundredths = point == std::string::npos ? 0 : static_cast<int>(std::strtol(m_strLength.c_str() + point + 1, nullptr, 10));
    ParseTimeField(m_strAfter, t.nAfterHour, t.nAfterMinute, t.nAfterSecond);
    ParseTimeField(m_strBefore, t.nBeforeHour, t.nBeforeMinute, t.nBeforeSecond);
    // The window texts hold whole seconds, so hundredths from the earlier settings must not
    // survive beside the new times.
    t.nAfterHundredths = t.nBeforeHundredths = 0;
    m_strDescription = CutDescription(m_strDescription, CCommandDelayFor::kDescriptionLength);
    return true;
}

// The goto line is kept from 0 and shown from 1: a stored 0 appears as "1", and OnOK takes the 1
// off again.
CCommandWaitForHotKeyDlg::CCommandWaitForHotKeyDlg(const CCommandWaitForHotKey::SETTINGS& settings)
    : CCommandDlg(IDD, "Wait for Hot Key"), m_bObey(settings.bObeyWindow != 0),
      m_strNotBefore(FormatTimeField(settings.nNotBeforeHour, settings.nNotBeforeMinute, settings.nNotBeforeSecond)),
      m_strContinueAfter(FormatTimeField(settings.nIfAfterHour, settings.nIfAfterMinute, settings.nIfAfterSecond)),
      m_strGotoLine(std::to_string(settings.nGotoLine + 1)), m_settings(settings)
{
}

bool CCommandWaitForHotKeyDlg::OnOK()
{
    int nGotoLine = 0;
    if (!ParseIntegerField(m_strGotoLine, nGotoLine) || nGotoLine < 1 || nGotoLine > kPlaylistLines)
    {
        RangeMessage(*this, 1, kPlaylistLines);
        return false;
    }
    if (!CheckTimes(*this, {&m_strNotBefore, &m_strContinueAfter}))
        return false;
    // Works on a copy, because the order of the window can still be refused after the times have
    // been parsed.
    CCommandWaitForHotKey::SETTINGS s = m_settings;
    ParseTimeField(m_strNotBefore, s.nNotBeforeHour, s.nNotBeforeMinute, s.nNotBeforeSecond);
    ParseTimeField(m_strContinueAfter, s.nIfAfterHour, s.nIfAfterMinute, s.nIfAfterSecond);
    const int nNotBefore = s.nNotBeforeHour * 3600 + s.nNotBeforeMinute * 60 + s.nNotBeforeSecond;
    const int nContinueAfter = s.nIfAfterHour * 3600 + s.nIfAfterMinute * 60 + s.nIfAfterSecond;
    // Only an hour of 23 followed by an hour of 0 counts as crossing midnight. 23:30:00 to
    // 00:15:00 is 84600 against 900 and passes, while 22:30:00 to 00:15:00 is refused when the
    // window is obeyed. Equal times pass too.
    const bool bOverMidnight = s.nIfAfterHour == 0 && s.nNotBeforeHour == 23;
    if (m_bObey && nContinueAfter < nNotBefore && !bOverMidnight)
    {
        if (MessageBox)
            MessageBox("The Continue After time can't be earlier than the Not Active Before time.", "Error");
        return false;
    }
    s.nNotBeforeHundredths = s.nIfAfterHundredths = 0;
    s.bObeyWindow = m_bObey ? 1 : 0;
    s.nGotoLine = nGotoLine - 1;
    m_settings = s;
    return true;
}

CCommandSetClockDlg::CCommandSetClockDlg(int nHour, int nMinute, int nSecond, int32_t nMaxChange)
    : CCommandDlg(IDD, "Set Clock"), m_strTime(FormatTimeField(nHour, nMinute, nSecond)),
      m_strMaxChange(std::to_string(nMaxChange))
{
}

bool CCommandSetClockDlg::OnOK()
{
    int nMaxChange = 0;
    if (!ParseIntegerField(m_strMaxChange, nMaxChange) || nMaxChange < 0 || nMaxChange > kMaxChangeLimit)
    {
        RangeMessage(*this, 0, kMaxChangeLimit);
        return false;
    }
    if (!CheckTimes(*this, {&m_strTime}))
        return false;
    ParseTimeField(m_strTime, m_nHour, m_nMinute, m_nSecond);
    m_nMaxChange = nMaxChange;
    return true;
}
