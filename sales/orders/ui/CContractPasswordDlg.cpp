/*
 * Prompts for a password with masked input and hands the typed text back in m_strPassword, which
 * OK writes and Cancel leaves as it was.
 */
#include "sales/orders/ui/CContractPasswordDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CContractPasswordDlg::CContractPasswordDlg(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle("Password");
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(new QLabel("Enter Password", this));
    m_pPassword = new QLineEdit(this);
    m_pPassword->setEchoMode(QLineEdit::Password);
    pLayout->addWidget(m_pPassword);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    pLayout->addWidget(pButtons);
    connect(pButtons, &QDialogButtonBox::accepted, this, &CContractPasswordDlg::OnOK);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CContractPasswordDlg::OnOK()
{
    // Copied before accept(), because that ends the dialog and the caller reads the text
    // afterwards.
    m_strPassword = m_pPassword->text().toStdString();
    accept();
}
