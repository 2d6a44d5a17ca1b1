/*
 * Asks which optional parts an account printout should carry and hands the answers back as three
 * plain bools. The constructor builds the check boxes and wires the buttons; the caller runs
 * DoModal and then reads the flags. Only OK writes them, so after Cancel they hold what they held
 * before.
 */
#include "sales/entry/CSalesPrintOptionDlg.h"

#include "sales/browser/SalesDialogRun.h"
#include "ui/controls/ControlId.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

CSalesPrintOptionDlg::CSalesPrintOptionDlg(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle("Print Options");
    auto* pLayout = new QVBoxLayout(this);
    auto* pText = new QLabel(
        "In addition to contact information, would you like to print any of the following information?", this);
    pText->setWordWrap(true);
    pLayout->addWidget(pText);
    m_pEventHistory = new QCheckBox("&Event History", this);
    m_pNotes = new QCheckBox("&Notes", this);
    m_pOldCalls = new QCheckBox("&Old Calls", this);
    SetControlId(m_pEventHistory, 1387);
    SetControlId(m_pNotes, 1388);
    SetControlId(m_pOldCalls, 1389);
    pLayout->addWidget(m_pEventHistory);
    pLayout->addWidget(m_pNotes);
    pLayout->addWidget(m_pOldCalls);
    auto* pBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    pLayout->addWidget(pBox);
    connect(pBox, &QDialogButtonBox::accepted, this, &CSalesPrintOptionDlg::OnOK);
    connect(pBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(pBox, &QDialogButtonBox::helpRequested, this, [] { ShowSalesHelp("SalesPrintOptionDlg"); });
}

int CSalesPrintOptionDlg::DoModal()
{
    return RunSalesDialog(*this);
}

void CSalesPrintOptionDlg::OnOK()
{
    // Copied before accept() closes the dialog, so the flags are current by the time DoModal
    // returns to its caller.
    m_bEventHistory = m_pEventHistory->isChecked();
    m_bNotes = m_pNotes->isChecked();
    m_bOldCalls = m_pOldCalls->isChecked();
    accept();
}
