/*
 * Builds the password prompt around a CPasswordDlg and moves values between its widgets and that
 * object's members. The constructor reads the members once, so they have to be filled before the
 * window is made. Ticking the box updates the use flag and shows or hides the password row; OK
 * copies both fields into the members before the object decides. The window refers to the
 * CPasswordDlg without owning it, so that object has to outlive it.
 */
#include "shell/dialogs/CPasswordDlgWindow.h"

#include "shell/dialogs/CPasswordDlg.h"
#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogResult.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CPasswordDlgWindow::CPasswordDlgWindow(CPasswordDlg& password, QWidget* parent)
    : QDialog(parent), m_password(password)
{
    setWindowTitle("Password");
    auto* layout = new QVBoxLayout(this);
    // The entries refer to the caller's strings instead of copying them, which holds because the
    // table is used only within this constructor. An empty text still gets its label.
    const struct
    {
        const std::string& text;
        int id;
    } texts[] = {{password.m_strWarningLine, CPasswordDlg::IDC_WARNING},
                 {password.m_strText1, CPasswordDlg::IDC_TEXT1},
                 {password.m_strText2, CPasswordDlg::IDC_TEXT2}};
    for (const auto& text : texts)
    {
        auto* label = new QLabel(QString::fromStdString(text.text), this);
        SetControlId(label, text.id);
        layout->addWidget(label);
    }
    m_pUsePassword = new QCheckBox("&Use Password", this);
    SetControlId(m_pUsePassword, CPasswordDlg::IDC_USE_PASSWORD);
    // The state is set even when the box is hidden below. OnOK reads the flag back from the box,
    // so a caller's m_bUsePassword of 1 with m_bShowCheckBox of 0 stays 1.
    m_pUsePassword->setChecked(password.m_bUsePassword != 0);
    layout->addWidget(m_pUsePassword);
    auto* row = new QHBoxLayout;
    m_pPasswordLabel = new QLabel("Password:", this);
    SetControlId(m_pPasswordLabel, CPasswordDlg::IDC_PASSWORD_LABEL);
    m_pPassword = new QLineEdit(this);
    SetControlId(m_pPassword, CPasswordDlg::IDC_PASSWORD);
    m_pPassword->setEchoMode(QLineEdit::Password);
    row->addWidget(m_pPasswordLabel);
    row->addWidget(m_pPassword);
    layout->addLayout(row);

    auto* buttons = new QHBoxLayout;
    m_pOk = new QPushButton("OK", this);
    SetControlId(m_pOk, IDOK);
    m_pOk->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    SetControlId(cancel, IDCANCEL);
    buttons->addWidget(m_pOk);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(m_pUsePassword, &QCheckBox::clicked, this, &CPasswordDlgWindow::OnUsePassword);
    connect(m_pOk, &QPushButton::clicked, this, &CPasswordDlgWindow::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    m_pPasswordLabel->setVisible(password.m_bUsePassword != 0);
    m_pPassword->setVisible(password.m_bUsePassword != 0);
    m_pUsePassword->setVisible(password.m_bShowCheckBox != 0);
    // Focus goes to the first field the person can use: the box when it is shown, otherwise the
    // password. With neither shown, Qt chooses.
    if (password.m_bShowCheckBox)
        m_pUsePassword->setFocus();
    else if (password.m_bUsePassword)
        m_pPassword->setFocus();
}

void CPasswordDlgWindow::OnUsePassword()
{
    m_password.m_bUsePassword = m_pUsePassword->isChecked() ? 1 : 0;
    m_pPasswordLabel->setVisible(m_password.m_bUsePassword != 0);
    m_pPassword->setVisible(m_password.m_bUsePassword != 0);
}

void CPasswordDlgWindow::OnOK()
{
    m_password.m_bUsePassword = m_pUsePassword->isChecked() ? 1 : 0;
    // Hiding the field does not clear it, so text typed before the box was unticked is still
    // copied here; CPasswordDlg::OnOK drops it when the flag is 0.
    m_password.m_strEnteredPassword = m_pPassword->text().toStdString();
    if (m_password.OnOK())
    {
        accept();
        return;
    }
    // Refused: the window stays open, and the field is emptied to match the member that
    // CPasswordDlg::OnOK has cleared.
    m_pPassword->clear();
    m_pPassword->setFocus();
}
