/*
 * Asks for the date and time that separate expired cuts from current ones. The constructor shows
 * the initial moment in a date box and a time box, and OK joins both into m_result. Until then
 * m_result is the initial value, seconds included, and Cancel leaves it so.
 */
#include "library/ui/CScanAudioDlg.h"

#include "ui/controls/CTimeEdit.h"
#include "ui/controls/ControlId.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

CScanAudioDlg::CScanAudioDlg(const CTime& initial, QWidget* pParent) : QDialog(pParent), m_result(initial)
{
    setWindowTitle("Scan, Audition, Modify, or Delete Audio Cuts");
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(new QLabel("Cuts that stop before this date and time count as expired:", this));
    auto* pForm = new QFormLayout;
    m_pDate = new QDateEdit(QDate(initial.GetYear(), initial.GetMonth(), initial.GetDay()), this);
    m_pDate->setCalendarPopup(true);
    m_pDate->setDisplayFormat("MM/dd/yyyy");
    SetControlId(m_pDate, 1656);
    pForm->addRow("Date:", m_pDate);
    m_pTime = new CTimeEdit(this);
    m_pTime->SetTime(initial.GetHour(), initial.GetMinute(), 0, 0, 5);
    SetControlId(m_pTime, 1992);
    pForm->addRow("Time:", m_pTime);
    pLayout->addLayout(pForm);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    pLayout->addWidget(pButtons);
    connect(pButtons, &QDialogButtonBox::accepted, this, &CScanAudioDlg::OnOK);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CScanAudioDlg::OnOK()
{
    const QDate day = m_pDate->date();
    // Seconds are set to 0 because they cannot be entered. An initial 14:30:45 accepted unchanged
    // comes back as 14:30:00, so a cut that stops at 14:30:20 is not before it.
    m_result = CTime(day.year(), day.month(), day.day(), m_pTime->GetHours(), m_pTime->GetMinutes(), 0);
    accept();
}
