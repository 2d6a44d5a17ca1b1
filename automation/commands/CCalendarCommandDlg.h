#pragma once

#include "automation/commands/CCommandDlg.h"

#include <array>
#include <string>

// The target field shared by the If editors: the line to go to, shown counted from 1, accepted
// from 1 to 2400.
class CTargetLineDlg : public CCommandDlg
{
public:
    static constexpr int IDC_TARGET = 1668;

    CTargetLineDlg(int nIDD, std::string caption, int nTarget);

    // Refuses a line outside 1 to 2400 with the range message.
    bool OnOK() override;
    int GetTarget() const;

    std::string m_strTarget;
};

// Dialog 509 "If Day": weekdays, weeks of the month and the target.
class CCommandIfDayDlg : public CTargetLineDlg
{
public:
    static constexpr int IDD = 509;
    static constexpr int IDC_SUNDAY = 1387; // to 1393 Saturday
    static constexpr int IDC_ANY_WEEK = 1394;
    static constexpr std::array<int, 5> IDC_WEEKS = {3951, 3947, 3948, 3949, 3950};
    static constexpr char kHelpTopic[] = "IfDayDlg";

    CCommandIfDayDlg(int32_t nDayMask, const std::array<bool, 5>& weeks, int nTarget);

    void OnAnyWeek(bool bChecked);
    void OnWeek(int nWeek, bool bChecked);
    // No week checked means every week.
    bool OnOK() override;

    std::array<bool, 7> m_days{};
    bool m_bAnyWeek = false;
    std::array<bool, 5> m_weeks{};
};

// Dialog 510 "If Month": the twelve months and the target.
class CCommandIfMonthDlg : public CTargetLineDlg
{
public:
    static constexpr int IDD = 510;
    static constexpr int IDC_JANUARY = 2169; // to 2180 December
    static constexpr char kHelpTopic[] = "IfMonthDlg";

    CCommandIfMonthDlg(int32_t nMonthMask, int nTarget);
    int32_t GetMonthMask() const;

    std::array<bool, 12> m_months{};
};

// Dialog 511 "If Year": this year and the three after it, and the target.
class CCommandIfYearDlg : public CTargetLineDlg
{
public:
    static constexpr int IDD = 511;
    static constexpr int IDC_THIS_YEAR = 2181; // to 2184 three years from now
    static constexpr char kHelpTopic[] = "IfYearDlg";

    // nCurrentYear is the full year; stored entries outside the four years shown are not shown.
    CCommandIfYearDlg(const std::array<int, 4>& years, int nCurrentYear, int nTarget);
    // The entries for the checked boxes in order, the rest 0.
    std::array<int, 4> GetYears() const;

    std::array<bool, 4> m_years{};

private:
    int m_nYearOffset;
};
