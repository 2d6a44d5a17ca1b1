/*
 * Asks where the media log is printed, in which layout and for which rows. Each click changes
 * m_bPrinter, m_nMode or m_bAllRecords at once, and Show then sets the marks of all the buttons
 * from these members. Because they change before OK is pressed, a caller must use them only when
 * DoModal reports acceptance; Cancel does not put them back.
 */
#include "library/ui/CWaveLogPrintOptionDlg.h"

#include "ui/controls/ControlId.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{
// The handlers set the marks themselves, so each button stands alone.
QRadioButton* AddChoice(QGroupBox* pGroup, const char* text, int nId)
{
    auto* pButton = new QRadioButton(text, pGroup);
    // A click on a marked button now unmarks it, so each handler must end in Show to restore the
    // mark.
    pButton->setAutoExclusive(false);
    SetControlId(pButton, nId);
    // The group must already have its layout, which AddGroup sets before any choice is added.
    pGroup->layout()->addWidget(pButton);
    return pButton;
}

QGroupBox* AddGroup(QWidget* pParent, QVBoxLayout* pLayout, const char* title)
{
    auto* pGroup = new QGroupBox(title, pParent);
    pGroup->setLayout(new QVBoxLayout);
    pLayout->addWidget(pGroup);
    return pGroup;
}
} // namespace

CWaveLogPrintOptionDlg::CWaveLogPrintOptionDlg(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle("Print Options");
    auto* pLayout = new QVBoxLayout(this);
    QGroupBox* pSendTo = AddGroup(this, pLayout, "Send To?");
    m_pPrinter = AddChoice(pSendTo, "&Printer", IDC_PRINTER);
    m_pFile = AddChoice(pSendTo, "&File", IDC_FILE);
    QGroupBox* pMode = AddGroup(this, pLayout, "Mode?");
    m_pCsv = AddChoice(pMode, "&CSV (File Only)", IDC_CSV);
    m_pDetailed = AddChoice(pMode, "&Detailed (multiple Lines)", IDC_DETAILED);
    m_pSimple = AddChoice(pMode, "&Simple (Single Line)", IDC_SIMPLE);
    QGroupBox* pWhich = AddGroup(this, pLayout, "Which Records?");
    m_pSelected = AddChoice(pWhich, "Selected &Lines", IDC_SELECTED_LINES);
    m_pEntire = AddChoice(pWhich, "Entire &Browser", IDC_ENTIRE_BROWSER);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    pLayout->addWidget(pButtons);
    SetControlId(pButtons->button(QDialogButtonBox::Ok), 1);
    SetControlId(pButtons->button(QDialogButtonBox::Cancel), 2);
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // setChecked does not emit clicked, so Show can set the marks without starting these handlers
    // again.
    connect(m_pPrinter, &QRadioButton::clicked, this, [this] { m_bPrinter = true; Show(); });
    connect(m_pFile, &QRadioButton::clicked, this, [this] { m_bPrinter = false; Show(); });
    connect(m_pCsv, &QRadioButton::clicked, this, [this] {
        m_nMode = 0;
        // The other two modes leave the target alone, so going from CSV to Simple keeps File
        // marked.
        m_bPrinter = false;
        Show();
    });
    connect(m_pDetailed, &QRadioButton::clicked, this, [this] { m_nMode = 1; Show(); });
    connect(m_pSimple, &QRadioButton::clicked, this, [this] { m_nMode = 2; Show(); });
    connect(m_pSelected, &QRadioButton::clicked, this, [this] { m_bAllRecords = false; Show(); });
    connect(m_pEntire, &QRadioButton::clicked, this, [this] { m_bAllRecords = true; Show(); });
    OnInitDialog();
}

void CWaveLogPrintOptionDlg::OnInitDialog()
{
    // Runs once, from the constructor, so a second DoModal on the same object starts with the last
    // choices.
    m_bPrinter = true;
    m_nMode = 2;
    m_bAllRecords = false;
    Show();
}

void CWaveLogPrintOptionDlg::Show()
{
    m_pPrinter->setChecked(m_bPrinter);
    m_pFile->setChecked(!m_bPrinter);
    m_pCsv->setChecked(m_nMode == 0);
    m_pDetailed->setChecked(m_nMode == 1);
    m_pSimple->setChecked(m_nMode == 2);
    m_pSelected->setChecked(!m_bAllRecords);
    m_pEntire->setChecked(m_bAllRecords);
}
