/*
 * Lets the user pick a video standard by name and turns the choice into a code. DoModal maps
 * m_nCode to a list position before the window opens, and OnOK maps the position back, so m_nCode
 * changes only on OK.
 */
#include "video/ui/CStradisVideoStandardDlg.h"

#include "video/StradisStandards.h"
#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogResult.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CStradisVideoStandardDlg::CStradisVideoStandardDlg(QWidget* pParent)
    : QDialog(pParent), m_pStandard(new QComboBox(this))
{
    setWindowTitle("Setup Stradis Video Standard");
    SetControlId(m_pStandard, IDC_STANDARD);
    auto* pLayout = new QVBoxLayout(this);
    auto* pRow = new QHBoxLayout;
    pRow->addWidget(new QLabel("Stradis Video Standard:", this));
    pRow->addWidget(m_pStandard, 1);
    pLayout->addLayout(pRow);
    auto* pButtons = new QHBoxLayout;
    auto* pOK = new QPushButton("OK", this);
    pOK->setDefault(true);
    auto* pCancel = new QPushButton("Cancel", this);
    pButtons->addStretch();
    pButtons->addWidget(pOK);
    pButtons->addWidget(pCancel);
    pLayout->addLayout(pButtons);
    connect(pOK, &QPushButton::clicked, this, &CStradisVideoStandardDlg::OnOK);
    connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);
}

int CStradisVideoStandardDlg::DoModal()
{
    // Emptied first, so that a second run does not list the names twice. The names must be in
    // before the current index is set, as an empty combo box has nothing to select.
    m_pStandard->clear();
    for (const std::string& name : StradisStandardNames())
        m_pStandard->addItem(QString::fromStdString(name));
    m_pStandard->setCurrentIndex(StradisStandardToListIndex(m_nCode));
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CStradisVideoStandardDlg::OnOK()
{
    m_nCode = StradisStandardFromListIndex(m_pStandard->currentIndex());
    accept();
}
