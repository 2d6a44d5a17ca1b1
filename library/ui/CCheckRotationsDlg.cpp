/*
 * Asks for a date, a number of warning days and a scope for a check of cuts. The constructor wires
 * the buttons, OnPickDate moves the date through a calendar, and OnScope, run by either files
 * button, reads the controls into the public members and accepts. The caller reads m_nDays,
 * m_nScope and GetEndDate after the dialog has been accepted.
 */
#include "library/ui/CCheckRotationsDlg.h"

#include "library/RotationMaintenance.h"
#include "ui/dialogs/CCalendarPickerDlg.h"
#include "ui/controls/CDateEdit.h"
#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogResult.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

// The proposed date is 7 x 86400 = 604800 seconds after now, so 10 March 14:30 proposes 17 March.
// The time of day left in m_date does not matter, because GetEndDate moves it to the end of that
// day.
CCheckRotationsDlg::CCheckRotationsDlg(const CTime& now, QWidget* pParent) : QDialog(pParent), m_date(now + 7 * 86400)
{
    setWindowTitle("Check Rotations");
    auto* pLayout = new QVBoxLayout(this);
    auto* pForm = new QFormLayout;
    m_pDateEdit = new CDateEdit(this);
    auto* pDateRow = new QHBoxLayout;
    pDateRow->addWidget(m_pDateEdit);
    auto* pPick = new QPushButton("&Pick Date", this);
    SetControlId(pPick, IDC_PICK_DATE);
    pDateRow->addWidget(pPick);
    pForm->addRow("Report cuts that are not valid on:", pDateRow);
    m_pDays = new QSpinBox(this);
    m_pDays->setRange(0, 3650);
    m_pDays->setValue(m_nDays);
    pForm->addRow("and cuts that stop within this many days before it:", m_pDays);
    pLayout->addLayout(pForm);
    auto* pButtons = new QHBoxLayout;
    auto* pAll = new QPushButton("&All Files", this);
    SetControlId(pAll, IDC_ALL_FILES);
    auto* pSelected = new QPushButton("&Selected Files", this);
    SetControlId(pSelected, IDC_SELECTED_FILES);
    auto* pCancel = new QPushButton("Cancel", this);
    SetControlId(pCancel, IDCANCEL);
    auto* pHelp = new QPushButton("&Help", this);
    SetControlId(pHelp, IDC_HELP);
    for (QPushButton* pButton : {pAll, pSelected, pCancel, pHelp})
    {
        // Qt makes push buttons in a dialog auto-default; without this, Enter in the date field
        // could press one of the files buttons and accept.
        pButton->setAutoDefault(false);
        pButtons->addWidget(pButton);
    }
    pLayout->addLayout(pButtons);
    connect(pPick, &QPushButton::clicked, this, &CCheckRotationsDlg::OnPickDate);
    connect(pAll, &QPushButton::clicked, this, [this] { OnScope(kScopeAll); });
    connect(pSelected, &QPushButton::clicked, this, [this] { OnScope(kScopeSelected); });
    connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(pHelp, &QPushButton::clicked, this, [this] {
        if (ShowHelpTopic)
            ShowHelpTopic("CheckRotationsDlg");
    });
    ShowDate();
}

CTime CCheckRotationsDlg::GetEndDate() const { return CRotationCheck::EndOfDay(m_date); }

void CCheckRotationsDlg::ShowDate() { m_pDateEdit->SetDate(COleDateTime(m_date)); }

void CCheckRotationsDlg::OnPickDate()
{
    // Keeps the member level with the spin box even when the calendar is cancelled.
    m_nDays = m_pDays->value();
    CCalendarPickerDlg picker(this);
    picker.m_Date = COleDateTime(m_date);
    if (picker.DoModal() == IDCANCEL)
        return;
    m_date = CTime(picker.m_Date.GetYear(), picker.m_Date.GetMonth(), picker.m_Date.GetDay(), 0, 0, 0);
    ShowDate();
}

void CCheckRotationsDlg::OnScope(int nScope)
{
    const COleDateTime typed = m_pDateEdit->GetDate();
    // Text that is no valid date leaves m_date at its last value. A valid one is stored at
    // midnight.
    if (typed.IsValid())
        m_date = CTime(typed.GetYear(), typed.GetMonth(), typed.GetDay(), 0, 0, 0);
    m_nDays = m_pDays->value();
    m_nScope = nScope;
    accept();
}
