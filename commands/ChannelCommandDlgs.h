#pragma once

#include "automation/commands/CCommandDlg.h"

#include <string>
#include <vector>

class CChannel;

// The editors of the channel lines, without windows: each keeps list positions and texts as its
// controls show them and turns them into channel indexes on OK. The pick lists are the channel
// set's.

// The output pick list: position 0 is no channel (index 255), then the configured outputs.
std::vector<std::string> OutputPickList(const CChannel& channel);
// The input pick lists without their fixed entries: the configured inputs, or every input.
std::vector<std::string> InputPickList(const CChannel& channel, bool bAllInputs);
// Every input from the fixed LO and HI entries on (no NONE entry).
std::vector<std::string> SourcePickList(const CChannel& channel);

// Dialog 372 "Latch Channel".
class CCommandLatchChannelDlg : public CCommandDlg
{
public:
    static constexpr int IDD = 372;
    static constexpr int IDC_OUTPUT = 1509;
    static constexpr int IDC_STATE = 1504;
    static constexpr char kHelpTopic[] = "LatchChannelDlg";

    CCommandLatchChannelDlg(CChannel& channel, int nIndex, int nState);
    bool OnOK() override;

    CChannel& m_channel;
    int m_nOutputPosition = 0;
    int m_nState = 0;
    // After OK.
    int m_nIndex = 0;
    std::string m_strCode;
};

// Dialog 377 "Pulse Channel": the output, its state and the length in milliseconds.
class CCommandPulseChannelDlg : public CCommandDlg
{
public:
    static constexpr int IDD = 377;
    static constexpr int IDC_OUTPUT = 1509;
    static constexpr int IDC_STATE = 1504;
    static constexpr int IDC_LENGTH = 1519;
    static constexpr char kHelpTopic[] = "PulseChannelDlg";

    CCommandPulseChannelDlg(CChannel& channel, int nIndex, int nState, int nLengthMs);
    // Refuses a length that is no whole number.
    bool OnOK() override;

    CChannel& m_channel;
    int m_nOutputPosition = 0;
    int m_nState = 0;
    std::string m_strLength;
    int m_nIndex = 0;
    int m_nLengthMs = 0;
};

// Dialog 373 "Pulse and Wait".
class CCommandPulseAndWaitDlg : public CCommandDlg
{
public:
    static constexpr int IDD = 373;
    static constexpr int IDC_OUTPUT = 1509;
    static constexpr int IDC_PULSE_STATE = 1504;
    static constexpr int IDC_LENGTH = 1519;
    static constexpr int IDC_INPUT = 1510;
    static constexpr int IDC_WAIT_STATE = 1505;
    static constexpr char kHelpTopic[] = "PulseWaitDlg";
    // The record keeps the length in 16 bits.
    static constexpr int kMaxLengthMs = 65535;

    CCommandPulseAndWaitDlg(CChannel& channel, int nOutput, int nPulseState, int nLengthMs, int nInput,
                            int nWaitState);
    // Refuses a length outside 0 to 65535, and a channel that is not available unless the
    // operator confirms it.
    bool OnOK() override;

    CChannel& m_channel;
    int m_nOutputPosition = 0;
    int m_nPulseState = 0;
    std::string m_strLength;
    int m_nInputPosition = 0;
    int m_nWaitState = 0;
    int m_nOutput = 0;
    int m_nLengthMs = 0;
    int m_nInput = 0;
};

// Dialogs 376 "Wait For Channel" and 374 "Wait For Closure": the input, the state (Wait For
// Channel only), the time window and the line to go to once it has passed.
class CInputWaitDlg : public CCommandDlg
{
public:
    static constexpr int IDD_CHANNEL = 376;
    static constexpr int IDD_CLOSURE = 374;
    static constexpr int IDC_INPUT = 1509;
    static constexpr int IDC_STATE = 1504;
    static constexpr int IDC_OBEY = 1387;
    static constexpr int IDC_NOT_BEFORE = 1503;
    static constexpr int IDC_IF_AFTER = 1505;
    static constexpr int IDC_GOTO_LINE = 1520;
    static constexpr char kInvertedWindow[] =
        "The If After time can't be before the Not Before time, except for an If After hour of 0 with a Not Before "
        "hour of 23 (a window over midnight).";

    // Times: hour, minute, second.
    struct WINDOW
    {
        int nState = 0;
        int bWindowOn = 0;
        int nNotBefore[3] = {};
        int nIfAfter[3] = {};
        int nGotoLine = 0;
    };

    CInputWaitDlg(int nIDD, std::string caption, CChannel& channel, int nIndex, const WINDOW& window);
    // Refuses a goto line outside 1 to 2400, a time that is no time of day, and an inverted window.
    bool OnOK() override;
    const char* HelpTopic() const;

    CChannel& m_channel;
    int m_nInputPosition = 0;
    int m_nState = 0;
    bool m_bWindowOn = false;
    std::string m_strNotBefore; // "HH:MM:SS"
    std::string m_strIfAfter;
    std::string m_strGotoLine;
    // After OK.
    int m_nIndex = 0;
    std::string m_strCode;
    WINDOW m_window;
};

class CCommandWaitForChannelDlg : public CInputWaitDlg
{
public:
    static constexpr int IDD = IDD_CHANNEL;
    static constexpr char kHelpTopic[] = "WaitForChannelDlg";
    CCommandWaitForChannelDlg(CChannel& channel, int nIndex, const WINDOW& window)
        : CInputWaitDlg(IDD, "Wait For Channel", channel, nIndex, window)
    {
    }
};

class CCommandWaitForClosureDlg : public CInputWaitDlg
{
public:
    static constexpr int IDD = IDD_CLOSURE;
    static constexpr char kHelpTopic[] = "WaitForClosureDlg";
    CCommandWaitForClosureDlg(CChannel& channel, int nIndex, const WINDOW& window)
        : CInputWaitDlg(IDD, "Wait For Closure", channel, nIndex, window)
    {
    }
};

// Dialog 544 "Force Input Channel": the input forced and the input (or fixed state) it reads.
class CCommandForceInputChannelDlg : public CCommandDlg
{
public:
    static constexpr int IDD = 544;
    static constexpr int IDC_TARGET = 1509;
    static constexpr int IDC_SOURCE = 1510;

    CCommandForceInputChannelDlg(CChannel& channel, int nTarget, int nSource);
    bool OnOK() override;

    CChannel& m_channel;
    int m_nTargetPosition = 0;
    int m_nSourcePosition = 0;
    int m_nTarget = 0;
    int m_nSource = 0;
};

// Dialog 371 "Select Network Channel".
class CCommandNetworkChannelDlg : public CCommandDlg
{
public:
    static constexpr int IDD = 371;
    static constexpr int IDC_OUTPUT = 1509;
    static constexpr char kHelpTopic[] = "NetworkChannelDlg";

    CCommandNetworkChannelDlg(CChannel& channel, int nIndex);
    bool OnOK() override;

    CChannel& m_channel;
    int m_nOutputPosition = 0;
    int m_nIndex = 0;
    std::string m_strCode;
};
