#pragma once

#include "automation/commands/CCommandDlg.h"

// "Get Media": what the line asks of the playout servers and its numbers. Only the numbers of the
// chosen action can be edited.
class CCommandGetMediaDlg : public CCommandDlg
{
public:
    static constexpr int IDD = 566;
    static constexpr int IDC_COMMAND = 1929;
    static constexpr int IDC_FROM_LINE = 2588;
    static constexpr int IDC_TO_LINE = 2589;
    static constexpr int IDC_BREAKS = 2590;
    static constexpr const char* kHelpTopic = "CommandGetMediaDlg";
    static constexpr const char* kActions[] = {"Copy Next N Break", "Buffer Next Play", "Copy N Lines",
                                               "Stop All Playing",  "Clear Queue",      "Purge Cache"};

    CCommandGetMediaDlg() : CCommandDlg(IDD, "Get Media") {}

    bool LinesEnabled() const { return m_nAction == 2; }
    bool BreaksEnabled() const { return m_nAction == 0; }

    int m_nAction = 0;
    int m_nFromLine = 0;
    int m_nToLine = 0;
    int m_nBreaks = 0;
};

// "Load Text Display": the action, the box it names ("All" or 1 to 6) and the count of plays.
class CCommandLoadTextDisplayDlg : public CCommandDlg
{
public:
    static constexpr int IDD = 613;
    static constexpr int IDC_COMMAND = 1929;
    static constexpr int IDC_PLAY_COUNT = 2476;
    static constexpr int IDC_BOX_NUMBER = 2475;
    static constexpr const char* kHelpTopic = "CommandLoadTextDisplayDlg";
    static constexpr const char* kActions[] = {"Load Next Break", "Load Next N Plays", "Load Next Play In Text Box #",
                                               "Clear All Text Boxes", "Clear Text Box #"};

    CCommandLoadTextDisplayDlg() : CCommandDlg(IDD, "Load Text Display") {}

    bool PlayCountEnabled() const { return m_nAction == 1; }
    bool BoxEnabled() const { return m_nAction == 2 || m_nAction == 4; }

    int m_nAction = 0;
    int m_nBoxEntry = 0;  // 0 "All", then 1 to 6
    int m_nPlaysEntry = 0; // 0 is "1"
};
