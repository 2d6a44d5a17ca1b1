/*
 * Asks for a search text and starts from the one last confirmed. The constructor fills the edit
 * box from a string shared by all instances, and OnOK writes to both that string and the dialog's
 * own result. Cancel changes neither.
 */
#include "audio/ui/CAudioSearchDlg.h"

#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogResult.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CAudioSearchDlg::CAudioSearchDlg(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle("Search For File");
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(new QLabel("Please enter the text to search for:", this));
    m_pEdit = new QLineEdit(this);
    SetControlId(m_pEdit, IDC_SEARCH_TEXT);
    pLayout->addWidget(m_pEdit);
    auto* pButtons = new QHBoxLayout;
    auto* pOK = new QPushButton("&OK", this);
    pOK->setDefault(true);
    auto* pCancel = new QPushButton("&Cancel", this);
    auto* pHelp = new QPushButton("&Help", this);
    SetControlId(pHelp, IDC_HELP);
    pButtons->addWidget(pOK);
    pButtons->addWidget(pCancel);
    pButtons->addWidget(pHelp);
    pLayout->addLayout(pButtons);
    connect(pOK, &QPushButton::clicked, this, &CAudioSearchDlg::OnOK);
    connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(pHelp, &QPushButton::clicked, this, [this] {
        if (m_hooks.ShowHelpTopic)
            m_hooks.ShowHelpTopic("AudioFileFilterDlg");
    });
    // The text is loaded here, not in DoModal, so a change to the shared text after construction
    // does not reach the edit box.
    OnInitDialog();
}

// Returns a reference, so callers can change the remembered text as well as read it. It starts
// empty and lasts as long as the program runs.
std::string& CAudioSearchDlg::LastSearchText()
{
    static std::string text;
    return text;
}

int CAudioSearchDlg::DoModal()
{
    return exec();
}

void CAudioSearchDlg::OnInitDialog()
{
    m_pEdit->setText(QString::fromStdString(LastSearchText()));
}

void CAudioSearchDlg::OnOK()
{
    // An empty text is accepted and remembered like any other.
    m_strSearchText = m_pEdit->text().toStdString();
    LastSearchText() = m_strSearchText;
    done(IDOK);
}
