/*
 * Moves channel choices between the indexes a command line stores and the list positions a control
 * shows. Each constructor clamps the stored index and looks up its position; OnOK checks what was
 * typed and turns the position back into an index. A position means something only with the list
 * flags it was made with, so a pick list, its constructor and its OnOK must all pass the same
 * ones. Dialogs that also give a code derive it from the new index.
 */
#include "commands/ChannelCommandDlgs.h"

#include "automation/commands/CJumpCommand.h"
#include "automation/commands/CWaitCommandDlg.h"
#include "automation/commands/CommandTypes.h"
#include "commands/ChannelCommandServices.h"
#include "stationio/CChannel.h"

#include <fmt/printf.h>

#include <algorithm>

namespace
{

void RangeMessage(const CCommandDlg& dialog, int nLow, int nHigh)
{
    // The message function may be empty; the caller then still refuses, but without a text.
    if (dialog.MessageBox)
        dialog.MessageBox(fmt::sprintf("Please enter an integer between %d and %d.", nLow, nHigh), "Error");
}

// Forces a stored index into 0 to kNoneIndex before a list lookup; -1 becomes 0, and anything
// above kNoneIndex becomes kNoneIndex.
int ClampIndex(int nIndex)
{
    return std::clamp(nIndex, 0, CChannel::kNoneIndex);
}

// The fixed entries of the source list come first: LO, HI, then every input.
constexpr bool kNone = false, kLoHi = true, kAll = true, kConfigured = false;

} // namespace

std::vector<std::string> OutputPickList(const CChannel& channel)
{
    std::vector<std::string> texts;
    for (int n = 0; n < channel.GetOutputListCount(); ++n)
        texts.push_back(channel.GetOutputDisplayName(n));
    return texts;
}

std::vector<std::string> InputPickList(const CChannel& channel, bool bAllInputs)
{
    std::vector<std::string> texts;
    // The count and the name take the same flags, so that n means the same row in both.
    for (int n = 0; n < channel.GetListCount(kNone, false, bAllInputs); ++n)
        texts.push_back(channel.GetInputDisplayName(n, kNone, false, bAllInputs));
    return texts;
}

std::vector<std::string> SourcePickList(const CChannel& channel)
{
    std::vector<std::string> texts;
    // With kLoHi set the fixed entries take up rows, so these positions don't fit the lists from
    // InputPickList.
    for (int n = 0; n < channel.GetListCount(kNone, kLoHi, kAll); ++n)
        texts.push_back(channel.GetInputDisplayName(n, kNone, kLoHi, kAll));
    return texts;
}

// Only state 1 selects 1; any other stored value shows as 0.
CCommandLatchChannelDlg::CCommandLatchChannelDlg(CChannel& channel, int nIndex, int nState)
    : CCommandDlg(IDD, "Latch Channel"), m_channel(channel), m_nOutputPosition(channel.GetOutputListIndex(ClampIndex(nIndex))),
      m_nState(nState == 1 ? 1 : 0)
{
}

bool CCommandLatchChannelDlg::OnOK()
{
    m_nIndex = m_channel.GetOutputListChannel(m_nOutputPosition);
    m_strCode = OutputCodeOf(m_channel, m_nIndex);
    return true;
}

CCommandPulseChannelDlg::CCommandPulseChannelDlg(CChannel& channel, int nIndex, int nState, int nLengthMs)
    : CCommandDlg(IDD, "Pulse Channel"), m_channel(channel),
      m_nOutputPosition(channel.GetOutputListIndex(ClampIndex(nIndex))), m_nState(nState == 1 ? 1 : 0),
      m_strLength(std::to_string(nLengthMs))
{
}

bool CCommandPulseChannelDlg::OnOK()
{
    // Parsing comes first, so a refused length leaves m_nIndex as it was.
    if (!ParseIntegerField(m_strLength, m_nLengthMs))
    {
        if (MessageBox)
            MessageBox("Please enter an integer.", "Error");
        return false;
    }
    m_nIndex = m_channel.GetOutputListChannel(m_nOutputPosition);
    return true;
}

CCommandPulseAndWaitDlg::CCommandPulseAndWaitDlg(CChannel& channel, int nOutput, int nPulseState, int nLengthMs,
                                                 int nInput, int nWaitState)
    : CCommandDlg(IDD, "Pulse and Wait"), m_channel(channel),
      m_nOutputPosition(channel.GetOutputListIndex(ClampIndex(nOutput))), m_nPulseState(nPulseState == 1 ? 1 : 0),
      m_strLength(std::to_string(nLengthMs)),
      m_nInputPosition(channel.ChannelToListIndex(ClampIndex(nInput), kNone, false, kConfigured)),
      m_nWaitState(nWaitState == 1 ? 1 : 0)
{
}

bool CCommandPulseAndWaitDlg::OnOK()
{
    // The length is parsed into a local, so that a refusal leaves m_nLengthMs unchanged.
    int nLength = 0;
    if (!ParseIntegerField(m_strLength, nLength) || nLength < 0 || nLength > kMaxLengthMs)
    {
        RangeMessage(*this, 0, kMaxLengthMs);
        return false;
    }
    const int nOutput = m_channel.GetOutputListChannel(m_nOutputPosition);
    const int nInput = m_channel.ListIndexToChannel(m_nInputPosition, kNone, false, kConfigured);
    // The question takes the channel's number, one above its index: index 4 asks about 5. A no for
    // the output ends OnOK before the input is asked about, and no result has been stored yet.
    if (!m_channel.ConfirmChannelAvailable(nOutput + 1) || !m_channel.ConfirmChannelAvailable(nInput + 1))
        return false;
    m_nOutput = nOutput;
    m_nInput = nInput;
    m_nLengthMs = nLength;
    return true;
}

// Here any state but 0 counts as 1, unlike the pulse and latch dialogs, where 2 would become 0.
// The goto line is stored from 0 and shown from 1, so a stored 0 reads "1".
CInputWaitDlg::CInputWaitDlg(int nIDD, std::string caption, CChannel& channel, int nIndex, const WINDOW& window)
    : CCommandDlg(nIDD, std::move(caption)), m_channel(channel),
      m_nInputPosition(channel.ChannelToListIndex(ClampIndex(nIndex), kNone, false, kConfigured)),
      m_nState(window.nState != 0 ? 1 : 0), m_bWindowOn(window.bWindowOn != 0),
      m_strNotBefore(FormatTimeField(window.nNotBefore[0], window.nNotBefore[1], window.nNotBefore[2])),
      m_strIfAfter(FormatTimeField(window.nIfAfter[0], window.nIfAfter[1], window.nIfAfter[2])),
      m_strGotoLine(std::to_string(window.nGotoLine + 1)), m_window(window)
{
}

const char* CInputWaitDlg::HelpTopic() const
{
    // The topics belong to the derived classes, so the base picks one by dialog id.
    return m_nIDD == IDD_CLOSURE ? CCommandWaitForClosureDlg::kHelpTopic : CCommandWaitForChannelDlg::kHelpTopic;
}

bool CInputWaitDlg::OnOK()
{
    int nGotoLine = 0;
    if (!ParseIntegerField(m_strGotoLine, nGotoLine) || nGotoLine < 1 || nGotoLine > kPlaylistLines)
    {
        RangeMessage(*this, 1, kPlaylistLines);
        return false;
    }
    // The edits go into a copy; m_window is replaced only once every check has passed.
    WINDOW w = m_window;
    ParseTimeField(m_strNotBefore, w.nNotBefore[0], w.nNotBefore[1], w.nNotBefore[2]);
    ParseTimeField(m_strIfAfter, w.nIfAfter[0], w.nIfAfter[1], w.nIfAfter[2]);
    // Both times must be valid even when the window is switched off.
    for (const int* pTime : {w.nNotBefore, w.nIfAfter})
        if (pTime[0] < 0 || pTime[0] > 23 || pTime[1] < 0 || pTime[1] > 59 || pTime[2] < 0 || pTime[2] > 59)
        {
            if (MessageBox)
                MessageBox("Please enter a time from 00:00:00 to 23:59:59.", "Error");
            return false;
        }
    // Seconds since midnight, so that the two times compare as single numbers: 08:30:00 is 30600.
    const int nNotBefore = w.nNotBefore[0] * 3600 + w.nNotBefore[1] * 60 + w.nNotBefore[2];
    const int nIfAfter = w.nIfAfter[0] * 3600 + w.nIfAfter[1] * 60 + w.nIfAfter[2];
    // Only the hours decide this exception. Not Before 23:30:00 (84600) with If After 00:15:00
    // (900) passes, while 22:30:00 with 00:15:00 is refused, and so is 23:30:00 with 01:00:00.
    // Equal times pass without it.
    const bool bOverMidnight = w.nIfAfter[0] == 0 && w.nNotBefore[0] == 23;
    if (m_bWindowOn && nIfAfter < nNotBefore && !bOverMidnight)
    {
        if (MessageBox)
            MessageBox(kInvertedWindow, "Error");
        return false;
    }
    // The closure dialog offers no state, so the stored one is handed back exactly as it came, not
    // reduced to 0 or 1.
    w.nState = m_nIDD == IDD_CLOSURE ? m_window.nState : m_nState;
    w.bWindowOn = m_bWindowOn ? 1 : 0;
    w.nGotoLine = nGotoLine - 1;
    m_window = w;
    m_nIndex = m_channel.ListIndexToChannel(m_nInputPosition, kNone, false, kConfigured);
    m_strCode = ChannelCodeOf(m_channel, m_nIndex);
    return true;
}

// The target list leaves out LO and HI while the source list has them, so the same position can
// mean different channels in the two.
CCommandForceInputChannelDlg::CCommandForceInputChannelDlg(CChannel& channel, int nTarget, int nSource)
    : CCommandDlg(IDD, "Force Input Channel"), m_channel(channel),
      m_nTargetPosition(channel.ChannelToListIndex(ClampIndex(nTarget), kNone, false, kAll)),
      m_nSourcePosition(channel.ChannelToListIndex(ClampIndex(nSource), kNone, kLoHi, kAll))
{
}

bool CCommandForceInputChannelDlg::OnOK()
{
    // Each position goes back through the flags its constructor used; swapping them would pick
    // another channel.
    m_nTarget = m_channel.ListIndexToChannel(m_nTargetPosition, kNone, false, kAll);
    m_nSource = m_channel.ListIndexToChannel(m_nSourcePosition, kNone, kLoHi, kAll);
    return true;
}

CCommandNetworkChannelDlg::CCommandNetworkChannelDlg(CChannel& channel, int nIndex)
    : CCommandDlg(IDD, "Select Network Channel"), m_channel(channel),
      m_nOutputPosition(channel.GetOutputListIndex(ClampIndex(nIndex)))
{
}

bool CCommandNetworkChannelDlg::OnOK()
{
    // The index must be set before the code, which is looked up from it.
    m_nIndex = m_channel.GetOutputListChannel(m_nOutputPosition);
    m_strCode = OutputCodeOf(m_channel, m_nIndex);
    return true;
}
