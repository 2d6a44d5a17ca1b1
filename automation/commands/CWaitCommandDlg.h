#pragma once

#include "automation/commands/CCommandDelayFor.h"
#include "automation/commands/CCommandDlg.h"
#include "automation/commands/CCommandWaitForHotKey.h"

#include <string>

// The editors of the lines that hold a deck to the clock: Wait Until, Delay For, Wait For Hot Key
// and Set Clock. Each keeps its times as the texts of its masked edits until OK reads them.

// "HH:MM:SS" of a time, and back: parts that are missing or not numbers read as 0.
std::string FormatTimeField(int nHours, int nMinutes, int nSeconds);
void ParseTimeField(const std::string& text, int& nHours, int& nMinutes, int& nSeconds);

// Dialog 386 "Wait Until".
class CCommandWaitUntilDlg : public CCommandDlg
{
public:
    static constexpr int IDD = 386;
    static constexpr int IDC_TIME = 1506;
    static constexpr int IDC_DESCRIPTION = 1318;
    static constexpr int IDC_HELP = 1594;

    CCommandWaitUntilDlg(int nHour, int nMinute, int nSecond, std::string description);
    bool OnOK() override;

    std::string m_strTime;
    std::string m_strDescription;
    int m_nHour = 0, m_nMinute = 0, m_nSecond = 0;
};

// Dialog 427 "Delay For Time": the length with hundredths, and the window of the day.
class CCommandDelayForDlg : public CCommandDlg
{
public:
    static constexpr int IDD = 427;
    static constexpr int IDC_LENGTH = 1506;
    static constexpr int IDC_DESCRIPTION = 1318;
    static constexpr int IDC_AFTER = 1505;
    static constexpr int IDC_BEFORE = 1503;

    CCommandDelayForDlg(const CCommandDelayFor::TIMES& times, std::string description);
    bool OnOK() override;

    std::string m_strLength; // "HH:MM:SS.hh"
    std::string m_strAfter;
    std::string m_strBefore;
    std::string m_strDescription;
    CCommandDelayFor::TIMES m_times;
};

// Dialog 368 "Wait for Hot Key": the time window and the line to go to once it has closed.
class CCommandWaitForHotKeyDlg : public CCommandDlg
{
public:
    static constexpr int IDD = 368;
    static constexpr int IDC_OBEY = 1387;
    static constexpr int IDC_NOT_BEFORE = 1503;
    static constexpr int IDC_CONTINUE_AFTER = 1505;
    static constexpr int IDC_GOTO_LINE = 1502;

    explicit CCommandWaitForHotKeyDlg(const CCommandWaitForHotKey::SETTINGS& settings);
    // Refuses a goto line outside 1 to 2400, and an obeyed window that ends before it begins
    // (except one from 23:xx to 00:xx, which runs over midnight).
    bool OnOK() override;

    bool m_bObey;
    std::string m_strNotBefore;
    std::string m_strContinueAfter;
    std::string m_strGotoLine;
    CCommandWaitForHotKey::SETTINGS m_settings;
};

// Dialog 378 "Set Clock".
class CCommandSetClockDlg : public CCommandDlg
{
public:
    static constexpr int IDD = 378;
    static constexpr int IDC_TIME = 1506;
    static constexpr int IDC_MAX_CHANGE = 2048;
    static constexpr int kMaxChangeLimit = 9999;

    CCommandSetClockDlg(int nHour, int nMinute, int nSecond, int32_t nMaxChange);
    // Refuses a max change outside 0 to 9999.
    bool OnOK() override;

    std::string m_strTime;
    std::string m_strMaxChange;
    int m_nHour = 0, m_nMinute = 0, m_nSecond = 0;
    int32_t m_nMaxChange = 0;
};
