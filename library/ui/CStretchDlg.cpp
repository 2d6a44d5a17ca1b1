/*
 * Shows a cut's name and length and takes the wanted length as text. Callers set the three value
 * members before DoModal, which copies them into the boxes; OK parses the text back into
 * m_nDesiredLengthMs. Milliseconds are used outside, seconds only in the boxes.
 */
#include "library/ui/CStretchDlg.h"

#include "library/StretchSqueeze.h"
#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogButtonRow.h"
#include "ui/dialogs/DialogResult.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

CStretchDlg::CStretchDlg(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle("Stretch");
    auto* pLayout = new QVBoxLayout(this);
    auto* pForm = new QFormLayout;
    m_pFile = new QLineEdit(this);
    m_pFile->setReadOnly(true);
    m_pCurrent = new QLineEdit(this);
    m_pCurrent->setReadOnly(true);
    m_pDesired = new QLineEdit(this);
    SetControlId(m_pFile, IDC_FILE);
    SetControlId(m_pCurrent, IDC_CURRENT_LENGTH);
    SetControlId(m_pDesired, IDC_DESIRED_LENGTH);
    pForm->addRow("Filename:", m_pFile);
    pForm->addRow("Current Length (In Seconds):", m_pCurrent);
    pForm->addRow("Desired Length (In Seconds):", m_pDesired);
    pLayout->addLayout(pForm);
    // The help hook is read when the button is clicked, so hooks set after construction still
    // count.
    AddOkCancelHelpRow(this, pLayout, IDC_HELP, [this] { OnOK(); }, [this] {
        if (m_hooks.ShowHelpTopic)
            m_hooks.ShowHelpTopic("StretchDlg");
    });
}

int CStretchDlg::DoModal()
{
    m_pFile->setText(QString::fromStdString(m_strFile));
    m_pCurrent->setText(QString::fromStdString(StretchSqueeze::FormatSeconds(m_nCurrentLengthMs)));
    m_pDesired->setText(QString::fromStdString(StretchSqueeze::FormatSeconds(m_nDesiredLengthMs)));
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

// The parsed length is not judged here; the caller has to check it before using it. Cancel skips
// this method, so m_nDesiredLengthMs then keeps the proposed value.
void CStretchDlg::OnOK()
{
    m_nDesiredLengthMs = StretchSqueeze::ParseSeconds(m_pDesired->text().trimmed().toStdString());
    accept();
}
