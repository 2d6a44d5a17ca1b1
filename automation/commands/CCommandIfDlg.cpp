/*
 * Edits a copy of an If line's settings. The constructor turns the stored target and channel into
 * what the operator sees, a 1-based line number and a position in the input list, and OnOK turns
 * both back. The copy is ready to use only once OnOK has returned true.
 */
#include "automation/commands/CCommandIfDlg.h"

#include "automation/commands/CJumpCommand.h"
#include "automation/commands/CommandTypes.h"
#include "automation/IInputChannels.h"

#include <algorithm>

CCommandIfDlg::CCommandIfDlg(const CCommandIf::SETTINGS& settings, IInputChannels* pChannels)
    : CCommandDlg(IDD, "IF"), m_settings(settings), m_strTarget(std::to_string(settings.nTarget + 1)),
      m_pChannels(pChannels)
{
    // A stored channel of 38 means input 2; anything below 36 is taken as input 0. If the list
    // lacks that input, the position stays -1.
    const int nIndex = std::max(settings.nChannel - CCommandIf::kChannelBase, 0);
    if (m_pChannels)
        for (int n = 0; n < m_pChannels->GetInputListCount(); ++n)
            if (m_pChannels->GetInputListIndex(n) == nIndex)
                m_nChannelPosition = n;
}

std::vector<std::string> CCommandIfDlg::ChannelTexts() const
{
    std::vector<std::string> texts;
    if (m_pChannels)
        for (int n = 0; n < m_pChannels->GetInputListCount(); ++n)
            texts.push_back(m_pChannels->GetInputListText(n));
    return texts;
}

void CCommandIfDlg::OnHourIndependent(bool bChecked)
{
    m_settings.bHourIndependent = bChecked ? 1 : 0;
    if (bChecked)
        m_settings.nHour = 0;
}

bool CCommandIfDlg::OnOK()
{
    const int nLine = ParseLineField(m_strTarget);
    if (nLine < 1 || nLine > kPlaylistLines)
    {
        if (MessageBox)
            MessageBox("Please enter an integer between 1 and 2400.", "Error");
        return false;
    }
    // The hour is a public setting and may have changed since the box was ticked, so it is cleared
    // again here.
    if (m_settings.bHourIndependent)
        m_settings.nHour = 0;
    if (m_settings.nMode == CCommandIf::kModeChannel && m_pChannels)
    {
        // With no input chosen the test would run on a channel the operator never saw.
        if (m_nChannelPosition < 0 || m_nChannelPosition >= m_pChannels->GetInputListCount())
        {
            if (MessageBox)
                MessageBox(kNoChannelChosen, "Error");
            return false;
        }
        // The list position is not the input number. Input 2 is confirmed under its 1-based
        // number, 3, and stored as 38.
        const int nIndex = m_pChannels->GetInputListIndex(m_nChannelPosition);
        if (!m_pChannels->ConfirmChannelAvailable(nIndex + 1))
            return false;
        m_settings.nChannel = nIndex + CCommandIf::kChannelBase;
    }
    m_settings.nTarget = std::min(nLine - 1, kPlaylistLines - 1);
    return true;
}
