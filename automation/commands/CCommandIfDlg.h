#pragma once

#include "automation/commands/CCommandDlg.h"
#include "automation/commands/CCommandIf.h"

#include <string>
#include <vector>

class IInputChannels;

// Dialog 1500 "IF": a time, channel or date test and the line to go to when it fails.
class CCommandIfDlg : public CCommandDlg
{
public:
    static constexpr int IDD = 1500;
    static constexpr int IDC_MODE_TIME = 1506;
    static constexpr int IDC_AFTER = 1503;
    static constexpr int IDC_TIME = 1514;
    static constexpr int IDC_HOUR_INDEPENDENT = 1387;
    static constexpr int IDC_MODE_CHANNEL = 1507;
    static constexpr int IDC_CHANNEL = 1509;
    static constexpr int IDC_STATE = 1504;
    static constexpr int IDC_MODE_DATE = 1925;
    static constexpr int IDC_DATE_COMPARISON = 1505;
    static constexpr int IDC_DATE = 1515;
    static constexpr int IDC_TARGET = 1502;
    static constexpr char kHelpTopic[] = "IfDlg";
    static constexpr char kNoChannelChosen[] = "Please choose an input channel.";
    static constexpr char kMidnightNote[] = "Using 23:59:59 for a time will be interpreted as any time from "
                                            "00:00:00 through 01:59:00 being after 23:59:59.";

    CCommandIfDlg(const CCommandIf::SETTINGS& settings, IInputChannels* pChannels);

    // The channel list: its texts, and the position of the line's input in it (-1 when absent).
    std::vector<std::string> ChannelTexts() const;
    bool IsTimeGroupEnabled() const { return m_settings.nMode == CCommandIf::kModeTime; }
    bool IsChannelGroupEnabled() const { return m_settings.nMode == CCommandIf::kModeChannel; }
    bool IsDateGroupEnabled() const { return m_settings.nMode == CCommandIf::kModeDate; }
    // "Hour Independant" sets the hour to 0.
    void OnHourIndependent(bool bChecked);
    // Refuses a target outside 1 to 2400, and a channel the operator does not confirm.
    bool OnOK() override;

    CCommandIf::SETTINGS m_settings;
    int m_nChannelPosition = -1;
    std::string m_strTarget;

private:
    IInputChannels* m_pChannels;
};
