/*
 * Turns a 0-based jump target into the 1-based number the user edits, and back. OnOK must accept
 * the text before GetTarget is used, because a 0 in the field would come out as line -1.
 */
#include "automation/commands/CCommandGotoDlg.h"

#include "automation/commands/CJumpCommand.h"
#include "automation/commands/CommandTypes.h"

#include <algorithm>

CCommandGotoDlg::CCommandGotoDlg(int nIDD, int nTarget)
    : CCommandDlg(nIDD, nIDD == IDD_GOSUB ? "GoSub" : "Goto"), m_strLine(std::to_string(nTarget + 1))
{
}

std::string CCommandGotoDlg::Prompt() const
{
    return m_nIDD == IDD_GOSUB ? "GoSub Line Number:" : "Goto Line Number:";
}

const char* CCommandGotoDlg::HelpTopic() const
{
    return m_nIDD == IDD_GOSUB ? "GoSubDlg" : "GotoDlg";
}

bool CCommandGotoDlg::OnOK()
{
    if (ParseLineField(m_strLine) > 0)
        return true;
    if (MessageBox)
        MessageBox("The line number must be equal to or greater than 1.", "Error");
    return false;
}

int CCommandGotoDlg::GetTarget() const
{
    return std::min(ParseLineField(m_strLine) - 1, kPlaylistLines - 1);
}
