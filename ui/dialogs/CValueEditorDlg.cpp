/*
 * Shows one yes/no value as a check box and hands the choice back in m_bValue. The caller sets the
 * public members, calls DoModal and reads m_bValue after IDOK. The members reach the controls only
 * at the first show, and the check box is read back only in OnOK, so cancelling leaves m_bValue
 * unchanged.
 */
#include "ui/dialogs/CValueEditorDlg.h"

#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogResult.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

CValueEditorDlg::CValueEditorDlg(QWidget* pParent)
    : QDialog(pParent), m_pCheck(new QCheckBox(this)), m_pText(new QLabel(this))
{
    SetControlId(m_pCheck, IDC_VALUE_CHECK);
    SetControlId(m_pText, IDC_VALUE_TEXT);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(pButtons, &QDialogButtonBox::accepted, this, &CValueEditorDlg::OnOK);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(new QLabel("One line of heading text. Bkank if not set to something.", this));
    pLayout->addWidget(m_pText);
    pLayout->addWidget(m_pCheck);
    pLayout->addWidget(pButtons);
}

int CValueEditorDlg::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CValueEditorDlg::showEvent(QShowEvent* pEvent)
{
    if (!m_bInitialised)
    {
        // Done once, so showing the dialog again does not undo the user's tick; members changed
        // after the first show have no effect on the controls.
        m_bInitialised = true;
        setWindowTitle(QString::fromStdString(m_strCaption));
        m_pCheck->setText(QString::fromStdString(m_strCheckLabel));
        m_pCheck->setChecked(m_bValue);
        m_pText->setText(QString::fromStdString(m_strText));
    }
    QDialog::showEvent(pEvent);
}

void CValueEditorDlg::OnOK()
{
    m_bValue = m_pCheck->isChecked();
    accept();
}
