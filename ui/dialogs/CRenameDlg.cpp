/*
 * Shows the present name read-only above an editable new name. The caller sets both name members
 * before the first show, which copies them into the fields; only OnOK copies the new name back, so
 * Cancel leaves the caller's value as it was.
 */
#include "ui/dialogs/CRenameDlg.h"

#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogResult.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

CRenameDlg::CRenameDlg(QWidget* pParent)
    : QDialog(pParent), m_pExisting(new QLineEdit(this)), m_pNewName(new QLineEdit(this))
{
    setWindowTitle("Rename");
    SetControlId(m_pExisting, IDC_RENAME_EXISTING);
    SetControlId(m_pNewName, IDC_RENAME_NEW);
    m_pExisting->setReadOnly(true);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* pHelp = pButtons->addButton("&Help", QDialogButtonBox::HelpRole);
    connect(pButtons, &QDialogButtonBox::accepted, this, &CRenameDlg::OnOK);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(pHelp, &QPushButton::clicked, this,
            [this]
            {
                if (m_hooks.ShowHelpTopic)
                    m_hooks.ShowHelpTopic("RenameDlg");
            });
    auto* pLayout = new QFormLayout(this);
    pLayout->addRow("Existing name:", m_pExisting);
    pLayout->addRow("New name:", m_pNewName);
    pLayout->addRow(pButtons);
}

int CRenameDlg::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CRenameDlg::showEvent(QShowEvent* pEvent)
{
    // Runs on the first show only, so hiding and showing the dialog again does not overwrite what
    // the user has typed.
    if (!m_bInitialised)
    {
        m_bInitialised = true;
        m_pExisting->setText(QString::fromStdString(m_strExistingName));
        m_pNewName->setText(QString::fromStdString(m_strNewName));
    }
    QDialog::showEvent(pEvent);
}

void CRenameDlg::OnOK()
{
    // Taken exactly as typed, without trimming or checks, so an empty or unchanged name also ends
    // in IDOK.
    m_strNewName = m_pNewName->text().toStdString();
    accept();
}
