/*
 * Holds the state and the decision of a warning prompt that may ask for a password. The caller
 * fills the public members and runs DoModal; the window it shows works directly on this object,
 * writes its fields back on OK and asks OnOK, whose false answer keeps the window open. The
 * entered password and the use flag are then read from the members.
 */
#include "shell/dialogs/CPasswordDlg.h"

#include "shell/dialogs/CPasswordDlgWindow.h"
#include "core/settings/CIniCache.h"
#include "platform/PathMap.h"
#include "ui/dialogs/DialogResult.h"

#include <QApplication>
#include <QMessageBox>

CPasswordDlg::CPasswordDlg(QWidget* parent) : m_hooks(CUiHooks::Default()), m_pParent(parent)
{
    m_hooks.MessageBox = [](const std::string& text)
    {
        QMessageBox box(QMessageBox::Critical, "Error", QString::fromStdString(text), QMessageBox::Ok,
                        QApplication::activeWindow());
        box.setWindowModality(Qt::ApplicationModal);
        box.exec();
    };
}

std::string CPasswordDlg::ReadExitWord(CIniCache& iniCache)
{
    return iniCache.GetSystemString("Security", "Exit Word", kDefaultExitWord, false);
}

int CPasswordDlg::DoModal()
{
    // The window keeps a reference to this object, so the results already stand in the members
    // when exec returns.
    CPasswordDlgWindow window(*this, m_pParent);
    return window.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

bool CPasswordDlg::IsAccepted(const std::string& entered) const
{
    if (!m_bCheckPassword)
        return true;
    if (m_matchesPassword ? m_matchesPassword(entered) : SameNameIgnoringCase(entered, m_strConfiguredPassword))
        return true;
    // An empty exit word turns the exit word off rather than accepting an empty password.
    return m_bAcceptExitWord && !m_strExitWord.empty() && SameNameIgnoringCase(entered, m_strExitWord);
}

bool CPasswordDlg::OnOK()
{
    if (!IsAccepted(m_strEnteredPassword))
    {
        m_hooks.MessageBox("Incorrect Password.");
        m_strEnteredPassword.clear();
        return false;
    }
    // This must follow the check, which needs the text: with the box off, the caller gets an empty
    // password whatever was typed.
    if (!m_bUsePassword)
        m_strEnteredPassword.clear();
    // Reached only after acceptance, so Cancel or a wrong password leaves the decks running.
    if (m_bStopAllDecks && m_stopAllDecks)
        m_stopAllDecks();
    return true;
}
