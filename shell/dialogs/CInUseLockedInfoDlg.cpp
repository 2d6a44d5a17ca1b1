/*
 * Explains a locked in-use file at start-up and lets the user go on or leave. The answer is the
 * dialog's result: accepted for Ignore, rejected for Exit. Nothing here looks at the file or ends
 * the program; that is left to the caller.
 */
#include "shell/dialogs/CInUseLockedInfoDlg.h"

#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogResult.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

const char* const CInUseLockedInfoDlg::kExplanation =
    "The file $inuse.dat is locked.\r\n\r\n"
    "Another user on the network may be running this program with the same workstation name: the name typed at "
    "start-up, or the one given after the /u parameter of the program's shortcut.\r\n\r\n"
    "This message also follows a run of the program that did not end normally (a crash, a power loss or a forced "
    "end). In that case it can be ignored.\r\n\r\n"
    "Otherwise nobody else should be running with the same workstation name.\r\n\r\n"
    "Ignore warning - and start program\r\n"
    "Exit software - and determine who is using your user name";

CInUseLockedInfoDlg::CInUseLockedInfoDlg(QWidget* pParent) : QDialog(pParent), m_pText(new QPlainTextEdit(this))
{
    setWindowTitle("$inuse.dat file is locked");
    SetControlId(m_pText, IDC_EXPLANATION);
    m_pText->setReadOnly(true);
    // The constant has Windows line ends; the text box gets plain line feeds, so each pair becomes
    // one break.
    m_pText->setPlainText(QString(kExplanation).replace("\r\n", "\n"));
    auto* pIgnore = new QPushButton("Ignore", this);
    SetControlId(pIgnore, IDOK);
    auto* pExit = new QPushButton("Exit", this);
    // Exit carries the cancel id and shares its path with Escape, so dismissing the box by key
    // means Exit, not Ignore.
    SetControlId(pExit, IDCANCEL);
    auto* pButtons = new QHBoxLayout;
    pButtons->addWidget(pIgnore);
    pButtons->addWidget(pExit);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pText);
    pLayout->addLayout(pButtons);
    connect(pIgnore, &QPushButton::clicked, this, &QDialog::accept);
    connect(pExit, &QPushButton::clicked, this, &QDialog::reject);
}
