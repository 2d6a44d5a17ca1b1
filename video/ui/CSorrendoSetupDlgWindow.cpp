/*
 * Edits the two playout addresses and ports of a CSorrendoSetupDlg. The constructor fills four
 * edits from that object, and OnOK writes them back before it closes the window, so the object
 * keeps its old values until then. The window holds only a reference, so the object must outlive
 * it.
 */
#include "video/ui/CSorrendoSetupDlgWindow.h"

#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogButtonRow.h"
#include "video/CSorrendoSetupDlg.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace
{

QLineEdit* MakeEdit(QWidget* pParent, const std::string& text, int nId, bool bDigitsOnly)
{
    auto* pEdit = new QLineEdit(QString::fromStdString(text), pParent);
    SetControlId(pEdit, nId);
    // The pattern allows up to nine digits, so the largest entry, 999999999, still fits a 32-bit
    // int. It also allows an empty field, which PortFromText then receives as an empty text.
    if (bDigitsOnly)
        pEdit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,9}"), pEdit));
    return pEdit;
}

} // namespace

CSorrendoSetupDlgWindow::CSorrendoSetupDlgWindow(CSorrendoSetupDlg& dialog, const CUiHooks& hooks, QWidget* pParent)
    : QDialog(pParent), m_dialog(dialog)
{
    setWindowTitle(CSorrendoSetupDlg::kCaption);
    m_pPrimaryIp = MakeEdit(this, dialog.m_strPrimaryIp, CSorrendoSetupDlg::IDC_PRIMARY_IP, false);
    m_pPrimaryPort = MakeEdit(this, std::to_string(dialog.m_nPrimaryPort), CSorrendoSetupDlg::IDC_PRIMARY_PORT, true);
    m_pSecondaryIp = MakeEdit(this, dialog.m_strSecondaryIp, CSorrendoSetupDlg::IDC_SECONDARY_IP, false);
    m_pSecondaryPort =
        MakeEdit(this, std::to_string(dialog.m_nSecondaryPort), CSorrendoSetupDlg::IDC_SECONDARY_PORT, true);

    auto* pLayout = new QVBoxLayout(this);
    auto* pFields = new QFormLayout;
    pFields->addRow("Primary Playout Destination &IP:", m_pPrimaryIp);
    pFields->addRow("Primary Playout Destination &Port:", m_pPrimaryPort);
    pFields->addRow("&Secondary Playout Destination IP:", m_pSecondaryIp);
    pFields->addRow("S&econdary Playout Destination Port:", m_pSecondaryPort);
    pLayout->addLayout(pFields);
    // The button's handler keeps its own copy of the function, so it does not depend on the hooks
    // object after the constructor returns.
    const std::function<void(const std::string&)> showHelp = hooks.ShowHelpTopic;
    AddOkCancelHelpRow(this, pLayout, CSorrendoSetupDlg::IDC_HELP, [this] { OnOK(); }, [showHelp] {
        if (showHelp)
            showHelp(CSorrendoSetupDlg::kHelpTopic);
    });
}

void CSorrendoSetupDlgWindow::OnOK()
{
    m_dialog.m_strPrimaryIp = m_pPrimaryIp->text().toStdString();
    m_dialog.m_nPrimaryPort = CSorrendoSetupDlg::PortFromText(m_pPrimaryPort->text().toStdString());
    m_dialog.m_strSecondaryIp = m_pSecondaryIp->text().toStdString();
    m_dialog.m_nSecondaryPort = CSorrendoSetupDlg::PortFromText(m_pSecondaryPort->text().toStdString());
    accept();
}
