/*
 * Puts a CLoginDlg on screen and carries values between its members and the fields. The
 * constructor builds the controls and then starts the login's state through OnInitDialog. Each OK
 * copies the fields into the login, lets CLoginDlg::OnOK decide, and shows the outcome; the window
 * closes as accepted only when that returns true.
 */
#include "shell/dialogs/CLoginDlgWindow.h"

#include "shell/dialogs/CLoginDlg.h"
#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogResult.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CLoginDlgWindow::CLoginDlgWindow(CLoginDlg& login, QWidget* parent) : QDialog(parent), m_login(login)
{
    setWindowTitle("Login");
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    // The user name is taken over from the login, while both password fields start empty.
    m_pUserName = new QLineEdit(QString::fromStdString(login.m_strUserName), this);
    SetControlId(m_pUserName, CLoginDlg::IDC_USER_NAME);
    m_pPassword = new QLineEdit(this);
    SetControlId(m_pPassword, CLoginDlg::IDC_PASSWORD);
    m_pConfirmation = new QLineEdit(this);
    SetControlId(m_pConfirmation, CLoginDlg::IDC_CONFIRMATION);
    for (QLineEdit* secret : {m_pPassword, m_pConfirmation})
        secret->setEchoMode(QLineEdit::Password);
    m_pConfirmationLabel = new QLabel("Confirm Password:", this);
    SetControlId(m_pConfirmationLabel, CLoginDlg::IDC_CONFIRMATION_LABEL);
    fields->addRow("User Name:", m_pUserName);
    fields->addRow("Password:", m_pPassword);
    fields->addRow(m_pConfirmationLabel, m_pConfirmation);
    layout->addLayout(fields);

    m_pSetup = new QCheckBox("Display &Setup Dialog", this);
    SetControlId(m_pSetup, CLoginDlg::IDC_SETUP_DIALOG);
    layout->addWidget(m_pSetup);

    auto* buttons = new QHBoxLayout;
    m_pOk = new QPushButton("OK", this);
    SetControlId(m_pOk, IDOK);
    m_pOk->setDefault(true);
    // Read once here, so the caller must set the cancel text before DoModal.
    auto* cancel = new QPushButton(QString::fromStdString(login.m_strCancelText), this);
    SetControlId(cancel, IDCANCEL);
    buttons->addWidget(m_pOk);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Goes to this class's OnOK rather than straight to accept, so a refused login keeps the
    // window open.
    connect(m_pOk, &QPushButton::clicked, this, &CLoginDlgWindow::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    m_login.OnInitDialog();
    ShowConfirmation(false);
    m_pSetup->setChecked(false);
    // OnInitDialog leaves m_bSetupCheckEnabled alone, so a value set before DoModal still counts
    // here.
    m_pSetup->setEnabled(m_login.m_bSetupCheckEnabled != 0);
}

void CLoginDlgWindow::ShowConfirmation(bool bShow)
{
    // Label and field are switched together, or a caption would stand without its field.
    m_pConfirmationLabel->setVisible(bShow);
    m_pConfirmation->setVisible(bShow);
}

void CLoginDlgWindow::OnOK()
{
    // All fields are copied before the decision, since CLoginDlg::OnOK sees only its own members.
    m_login.m_strUserName = m_pUserName->text().toStdString();
    m_login.m_strPassword = m_pPassword->text().toStdString();
    m_login.m_strConfirmation = m_pConfirmation->text().toStdString();
    m_login.m_bDisplaySetupDialog = m_pSetup->isChecked() ? 1 : 0;
    const bool bDone = m_login.OnOK();
    // The name may have been cut to its greatest length; the field shows the one really used.
    m_pUserName->setText(QString::fromStdString(m_login.m_strUserName));
    // Follows the flag after each OK, so the confirmation appears when a new password is asked for
    // and goes again when another user needs none.
    ShowConfirmation(m_login.m_bSettingNewPassword != 0);
    if (bDone)
        accept();
}
