/*
 * Keeps the editing state of the three date conditions. The constructors unpack a mask or a list
 * of years into check boxes, OnOK decides whether the input is accepted, and the command then
 * reads the result back. The target is held as text counted from 1 and leaves as an index counted
 * from 0.
 */
#include "automation/commands/CCalendarCommandDlg.h"

#include "automation/commands/CJumpCommand.h"
#include "automation/commands/CommandTypes.h"

#include <algorithm>

CTargetLineDlg::CTargetLineDlg(int nIDD, std::string caption, int nTarget)
    : CCommandDlg(nIDD, std::move(caption)), m_strTarget(std::to_string(nTarget + 1))
{
}

bool CTargetLineDlg::OnOK()
{
    const int nLine = ParseLineField(m_strTarget);
    if (nLine >= 1 && nLine <= kPlaylistLines)
        return true;
    if (MessageBox)
        MessageBox("Please enter an integer between 1 and 2400.", "Error");
    return false;
}

// Clamping keeps the index valid even for text OnOK has not accepted: 2400 gives 2399, and a
// parsed 0 gives 0.
int CTargetLineDlg::GetTarget() const
{
    return std::clamp(ParseLineField(m_strTarget) - 1, 0, kPlaylistLines - 1);
}

CCommandIfDayDlg::CCommandIfDayDlg(int32_t nDayMask, const std::array<bool, 5>& weeks, int nTarget)
    : CTargetLineDlg(IDD, "If Day", nTarget), m_weeks(weeks)
{
    for (size_t n = 0; n < m_days.size(); ++n)
        m_days[n] = (nDayMask & (1 << n)) != 0;
    m_bAnyWeek = std::all_of(m_weeks.begin(), m_weeks.end(), [](bool b) { return b; });
}

void CCommandIfDayDlg::OnAnyWeek(bool bChecked)
{
    m_bAnyWeek = bChecked;
    if (bChecked)
        m_weeks.fill(true);
}

// Recomputes the any-week box, so clearing one week clears it and checking the last missing one
// sets it.
void CCommandIfDayDlg::OnWeek(int nWeek, bool bChecked)
{
    if (nWeek < 0 || nWeek >= static_cast<int>(m_weeks.size()))
        return;
    m_weeks[static_cast<size_t>(nWeek)] = bChecked;
    m_bAnyWeek = std::all_of(m_weeks.begin(), m_weeks.end(), [](bool b) { return b; });
}

bool CCommandIfDayDlg::OnOK()
{
    if (!CTargetLineDlg::OnOK())
        return false;
    if (std::none_of(m_weeks.begin(), m_weeks.end(), [](bool b) { return b; }))
    {
        m_weeks.fill(true);
        m_bAnyWeek = true;
    }
    return true;
}

CCommandIfMonthDlg::CCommandIfMonthDlg(int32_t nMonthMask, int nTarget) : CTargetLineDlg(IDD, "If Month", nTarget)
{
    for (size_t n = 0; n < m_months.size(); ++n)
        m_months[n] = (nMonthMask & (1 << n)) != 0;
}

int32_t CCommandIfMonthDlg::GetMonthMask() const
{
    int32_t nMask = 0;
    for (size_t n = 0; n < m_months.size(); ++n)
        if (m_months[n])
            nMask |= 1 << n;
    return nMask;
}

// Box k stands for the current year plus k: in 2025 the offset is 25, and a stored 27 checks box
// 2.
CCommandIfYearDlg::CCommandIfYearDlg(const std::array<int, 4>& years, int nCurrentYear, int nTarget)
    : CTargetLineDlg(IDD, "If Year", nTarget), m_nYearOffset(nCurrentYear - 2000)
{
    for (size_t k = 0; k < m_years.size(); ++k)
        m_years[k] = std::find(years.begin(), years.end(), m_nYearOffset + static_cast<int>(k)) != years.end();
}

// Checked years are packed to the front: with offset 25, boxes 0 and 2 give 25, 27, 0, 0.
std::array<int, 4> CCommandIfYearDlg::GetYears() const
{
    std::array<int, 4> years{};
    size_t nEntry = 0;
    for (size_t k = 0; k < m_years.size(); ++k)
        if (m_years[k])
            years[nEntry++] = m_nYearOffset + static_cast<int>(k);
    return years;
}
