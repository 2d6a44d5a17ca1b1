/*
 * Shows an alert's text in a read-only box with an OK button that closes the dialog.
 */
#include "shell/dialogs/CAlertPopupDlg.h"

#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogResult.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The text is copied into the member first and the box is filled from that copy; changing the
// member later does not change what is shown.
CAlertPopupDlg::CAlertPopupDlg(const std::string& alertText, QWidget* pParent)
    : QDialog(pParent), m_strAlertText(alertText), m_pText(new QPlainTextEdit(this))
{
    setWindowTitle("Alert Text");
    SetControlId(m_pText, IDC_ALERT_TEXT);
    m_pText->setReadOnly(true);
    m_pText->setPlainText(QString::fromStdString(m_strAlertText));
    auto* pOk = new QPushButton("OK", this);
    SetControlId(pOk, IDOK);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pText);
    pLayout->addWidget(pOk);
    connect(pOk, &QPushButton::clicked, this, &QDialog::accept);
}
