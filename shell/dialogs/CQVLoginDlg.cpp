/*
 * Asks for a user name at login and reports whether the person signed on. The constructor builds
 * all widgets and ends with OnInitDialog, which needs the version label to exist. DoModal puts
 * m_strUserName into the field, runs the dialog and reduces its result to IDOK or IDCANCEL; the
 * name comes back in the same member.
 */
#include "shell/dialogs/CQVLoginDlg.h"

#include "shell/app/AppStrings.h"
#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogResult.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

constexpr const char* kAppTitle = "Quillaton32";

} // namespace

CQVLoginDlg::CQVLoginDlg(QWidget* parent) : QDialog(parent)
{
    auto* layout = new QVBoxLayout(this);
    m_pVersion = new QLabel(this);
    m_pVersion->setAlignment(Qt::AlignCenter);
    SetControlId(m_pVersion, IDC_VERSION);
    layout->addWidget(m_pVersion);
    auto* progress = new QProgressBar(this);
    SetControlId(progress, IDC_PROGRESS);
    layout->addWidget(progress);

    auto* fields = new QFormLayout;
    m_pUserName = new QLineEdit(this);
    // Qt applies the limit of 8 to typing and to setText alike, so a longer name preset by DoModal
    // is cut to its first 8 characters.
    m_pUserName->setMaxLength(kMaxUserName);
    SetControlId(m_pUserName, IDC_USER_NAME);
    auto* password = new QLineEdit(this);
    password->setEchoMode(QLineEdit::Password);
    SetControlId(password, IDC_PASSWORD);
    auto* passwordLabel = new QLabel("Password", this);
    fields->addRow("User Name", m_pUserName);
    fields->addRow(passwordLabel, password);
    layout->addLayout(fields);
    // The label has to be hidden along with the field, or the form would show a caption with
    // nothing beside it.
    password->hide();
    passwordLabel->hide();

    auto* buttons = new QHBoxLayout;
    auto* signOn = new QPushButton("Sign On", this);
    SetControlId(signOn, IDOK);
    signOn->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    SetControlId(cancel, IDCANCEL);
    buttons->addWidget(signOn);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Only this path writes m_strUserName, and does so before done ends the dialog; after Cancel
    // the member still holds what the caller put there.
    connect(signOn, &QPushButton::clicked, this, [this] {
        m_strUserName = m_pUserName->text().toStdString();
        done(IDOK);
    });
    connect(cancel, &QPushButton::clicked, this, [this] { done(IDCANCEL); });

    OnInitDialog();
}

void CQVLoginDlg::OnInitDialog()
{
    m_pVersion->setText(kVersionText);
    setWindowTitle(QString(kAppTitle) + " Login");
}

int CQVLoginDlg::DoModal()
{
    m_pUserName->setText(QString::fromStdString(m_strUserName));
    // The buttons' codes given to done come back from exec unchanged, while Escape or the close
    // box gives QDialog::Rejected.
    const int result = exec();
    // Closing the window counts as Cancel.
    return result == IDOK ? IDOK : IDCANCEL;
}
