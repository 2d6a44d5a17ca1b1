/*
 * Checks the Segue editor's values on OK, in a copy that the command takes over only after
 * confirmation.
 */
#include "automation/commands/CCommandSegueDlg.h"

#include "automation/commands/CommandTypes.h"

CCommandSegueDlg::CCommandSegueDlg(const CCommandSegue::SETTINGS& settings)
    : CCommandDlg(IDD, "Seque / Continue For"), m_settings(settings)
{
}

bool CCommandSegueDlg::OnOK()
{
    // With run next off, a leftover count is zeroed, so it is neither refused nor stored.
    if (!m_settings.bRunNext)
    {
        m_settings.nLineCount = 0;
        return true;
    }
    if (m_settings.nLineCount < 0 || m_settings.nLineCount > kPlaylistLines - 1)
    {
        if (MessageBox)
            MessageBox("The number of lines must be between 1 and 2399.", "Error");
        return false;
    }
    return true;
}
