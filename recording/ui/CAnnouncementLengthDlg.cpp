/*
 * Asks for a whole number of seconds, starting from the length kept in the store. DoModal fills
 * the box through OnInitDialog and runs the dialog; OnOK checks the text, puts the number in
 * m_nLength and the store, and only then accepts, so Cancel leaves the stored length as it was.
 */
#include "recording/ui/CAnnouncementLengthDlg.h"

#include "recording/RecordNewCart.h"
#include "ui/dialogs/DialogResult.h"
#include "ui/controls/WithControlId.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <climits>

CAnnouncementLengthDlg::CAnnouncementLengthDlg(CIniCache& store, QWidget* pParent)
    : QDialog(pParent), m_pLength(WithControlId(new QLineEdit(this), IDC_LENGTH)), m_store(store)
{
    setWindowTitle("Announcement Length");
    // Whole seconds only; a negative length makes no file.
    m_pLength->setValidator(new QIntValidator(0, INT_MAX, m_pLength));
    auto* pLayout = new QVBoxLayout(this);
    auto* pRow = new QHBoxLayout;
    auto* pLabel = new QLabel("What &length will the announcement be?", this);
    pLabel->setBuddy(m_pLength);
    pRow->addWidget(pLabel);
    pRow->addWidget(m_pLength);
    pRow->addWidget(new QLabel("Seconds", this));
    pLayout->addLayout(pRow);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(pButtons, &QDialogButtonBox::accepted, this, &CAnnouncementLengthDlg::OnOK);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    pLayout->addWidget(pButtons);
}

void CAnnouncementLengthDlg::OnInitDialog()
{
    // Replaces the member's start value at each opening, so the box shows what the store gives.
    m_nLength = ReadAnnouncementLength(m_store);
    m_pLength->setText(QString::number(m_nLength));
    m_pLength->selectAll();
}

void CAnnouncementLengthDlg::OnOK()
{
    bool bNumber = false;
    const int nLength = m_pLength->text().toInt(&bNumber);
    // toInt refuses empty text and numbers beyond an int, and hasAcceptableInput adds the
    // validator's range. The dialog then stays open with the focus back in the box.
    if (!bNumber || !m_pLength->hasAcceptableInput())
    {
        m_pLength->setFocus();
        return;
    }
    m_nLength = nLength;
    WriteAnnouncementLength(m_store, m_nLength);
    accept();
}

int CAnnouncementLengthDlg::DoModal()
{
    OnInitDialog();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}
