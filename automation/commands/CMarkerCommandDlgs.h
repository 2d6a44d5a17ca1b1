#pragma once

#include "automation/commands/CCommandDlg.h"

#include <array>

class COleDateTime;

// Dialog 467 "Set EndTime": the time of day of a Set End Time line.
class CCommandSetEndTimeDlg : public CCommandDlg
{
public:
    static constexpr int IDD = 467;
    static constexpr int IDC_TIME = 1506;
    static constexpr int IDC_HELP = 1594;
    static constexpr char kHelpTopic[] = "SetEndTimeDlg";

    CCommandSetEndTimeDlg(int nHour, int nMinute, int nSecond)
        : CCommandDlg(IDD, "Set EndTime"), m_nHour(nHour), m_nMinute(nMinute), m_nSecond(nSecond)
    {
    }

    // OK with the time edit's value; false, with a message, for a value that is no time of day.
    bool OnOK(const COleDateTime& time);

    int m_nHour;
    int m_nMinute;
    int m_nSecond;
};

// Dialog 521 "Day": the day of the week of a Day line as the index in its list.
class CCommandDayDlg : public CCommandDlg
{
public:
    static constexpr int IDD = 521;
    static constexpr int IDC_DAY = 2468;
    static constexpr char kHelpTopic[] = "DayDlg";
    static constexpr std::array<const char*, 7> kDays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                         "Thursday", "Friday", "Saturday"};

    explicit CCommandDayDlg(int nDay) : CCommandDlg(IDD, "Day"), m_nDay(nDay) {}

    // The list's selection; a day outside the list selects nothing.
    int m_nDay;
};
