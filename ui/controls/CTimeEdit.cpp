/*
 * Fills a mask edit with a time and reads the time back from its text. The setters first let
 * SetPattern choose mask and literal for the format code, then hand the text to SetShadowAndText.
 * The getters work on the window text alone and count on its fixed positions: hours at 0, minutes
 * at 3, seconds at 6, frames at 9.
 */
#include "ui/controls/CTimeEdit.h"

#include "ui/controls/TimeEditText.h"

CTimeEdit::CTimeEdit(QWidget* pParent) : CMaskEdit(pParent)
{
    m_mask.m_bUseMask = true;
    m_mask.m_bDateRules = false;
    m_mask.m_strMask = "00:00";
    m_mask.m_strLiteral = "__:__";
}

bool CTimeEdit::SetPattern(int nCode)
{
    const TimeFormat* format = FindTimeFormat(nCode);
    if (!format)
    {
        ShowMessage("Corrupt Time Format Specified!");
        return false;
    }
    m_mask.m_strMask = format->mask;
    m_mask.m_strLiteral = format->literal;
    return true;
}

void CTimeEdit::SetTime(int nHours, int nMinutes, int nSeconds, int nFraction, int nCode)
{
    // With an unknown code the shadow text is not touched, so the call below shows the former text
    // again.
    if (SetPattern(nCode))
    {
        m_mask.m_strShadow = FormatTimeFields(*FindTimeFormat(nCode), nHours, nMinutes,
                                              nSeconds, nFraction);
    }
    SetShadowAndText(m_mask.m_strShadow);
}

void CTimeEdit::SetTimeMs(int nMs, int nCode)
{
    // 3725250 ms is split into 1 hour, 2 minutes, 5 seconds and a fraction of 250. Hours are not
    // wrapped at 24.
    SetTime(nMs / 3600000, nMs / 60000 % 60, nMs / 1000 % 60, nMs % 1000, nCode);
}

void CTimeEdit::SetTime(const COleDateTime& value, int nCode, bool bZeroAsText)
{
    std::string text;
    if (value.IsValid() && value.GetValue() != 0.0)
    {
        if (nCode == 5)
            text = value.Format("%H:%M");
        else if (nCode == 7)
            text = value.Format("%H:%M:%S");
    }
    else if (value.IsValid() && bZeroAsText && nCode == 7)
    {
        // Midnight, asked to be shown rather than left blank.
        text = "00:00:00";
    }
    // The pattern is set before the text is shown. For codes other than 5 and 7 the text is still
    // empty here.
    SetPattern(nCode);
    SetShadowAndText(text);
}

void CTimeEdit::SetTime(const CTime& value, int nCode, bool bZeroAsText)
{
    const std::tm t = value.Local();
    // The time of day becomes a fraction of a day, 06:00:00 being 21600 / 86400 = 0.25. Midnight
    // gives 0.0 and so depends on bZeroAsText.
    SetTime(COleDateTime((t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec) / 86400.0), nCode,
            bZeroAsText);
}

void CTimeEdit::SetText(const std::string& text)
{
    setText(QString::fromStdString(text));
}

COleDateTime CTimeEdit::GetTime() const
{
    COleDateTime value;
    value.ParseDateTime(GetText());
    return value;
}

CTime CTimeEdit::GetTimeOfDay() const
{
    const COleDateTime value = GetTime();
    if (!value.IsValid())
        return CTime(2000, 1, 1, 0, 0, 0);
    return CTime(2000, 1, 1, value.GetHour(), value.GetMinute(), value.GetSecond());
}

int CTimeEdit::GetHours() const
{
    return TimeTextField(GetText(), 0, 2);
}

int CTimeEdit::GetMinutes() const
{
    return TimeTextField(GetText(), 3, 2);
}

int CTimeEdit::GetSeconds() const
{
    const std::string text = GetText();
    // A text without a seconds field, such as "12:30", counts as 0 seconds.
    return text.size() > 6 ? TimeTextField(text, 6, 2) : 0;
}

int CTimeEdit::GetFrames() const
{
    const std::string text = GetText();
    return text.size() > 9 ? TimeTextField(text, 9, 2) : 0;
}

int CTimeEdit::GetTimeMs() const
{
    return TimeTextToMs(GetText());
}
