/*
 * Serves both log dialogs with one class: the dialog id picks the caption, note and help topic,
 * and an id other than IDD_CONFIRM gets the technical log's texts.
 */
#include "automation/commands/CCommandLogDlg.h"

CCommandLogDlg::CCommandLogDlg(int nIDD, int bOn)
    : CCommandDlg(nIDD, nIDD == IDD_CONFIRM ? "Confirmation Log" : "Technical Log"), m_nIndex(bOn ? 1 : 0)
{
}

const char* CCommandLogDlg::Note() const
{
    return m_nIDD == IDD_CONFIRM
               ? "Turns the Confirmation Log OFF or back ON.  (Confirmation Logging is on by default.)"
               : "Turns the Technical Log On or Off which traces ALL commands.  (Technical Logging is off by default.)";
}

const char* CCommandLogDlg::HelpTopic() const
{
    return m_nIDD == IDD_CONFIRM ? "CommandConfirmDlg" : "LogDlg";
}
