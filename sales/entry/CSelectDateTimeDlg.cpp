/*
 * Lets the operator pick a day on a calendar and type a time, and returns both as one
 * COleDateTime. The constructor seeds the controls, DoModal runs the dialog and OnOK builds
 * m_result, which Cancel leaves as it was. OK closes the dialog even on an unusable time, so the
 * caller has to test m_result as well as the return value.
 */
#include "sales/entry/CSelectDateTimeDlg.h"

#include "sales/browser/SalesDialogRun.h"
#include "ui/controls/CTimeEdit.h"
#include "ui/controls/ControlId.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace
{
constexpr int kHoursAndMinutes = 5;
}

CSelectDateTimeDlg::CSelectDateTimeDlg(const std::string& text, const COleDateTime& initial, QWidget* pParent)
    : QDialog(pParent)
{
    auto* pLayout = new QVBoxLayout(this);
    m_pText = new QLabel(text == "NONE" ? QString() : QString::fromStdString(text), this);
    SetControlId(m_pText, 1388);
    pLayout->addWidget(m_pText);
    m_pPicker = new QCalendarWidget(this);
    SetControlId(m_pPicker, 1656);
    pLayout->addWidget(m_pPicker);
    m_pTime = new CTimeEdit(this);
    SetControlId(m_pTime, 1992);
    pLayout->addWidget(m_pTime);
    // Without a valid start the calendar stays on its own default, today.
    if (initial.IsValid())
    {
        m_pPicker->setSelectedDate(QDate(initial.GetYear(), initial.GetMonth(), initial.GetDay()));
        m_pTime->SetTime(initial.GetHour(), initial.GetMinute(), 0, 0, kHoursAndMinutes);
    }
    auto* pBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    pLayout->addWidget(pBox);
    connect(pBox, &QDialogButtonBox::accepted, this, &CSelectDateTimeDlg::OnOK);
    connect(pBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int CSelectDateTimeDlg::DoModal()
{
    return RunSalesDialog(*this);
}

void CSelectDateTimeDlg::OnOK()
{
    const QDate date = m_pPicker->selectedDate();
    const int nHours = m_pTime->GetHours();
    const int nMinutes = m_pTime->GetMinutes();
    m_result = COleDateTime();
    // A time out of range skips SetDateTime, so the status is set by hand here: 24:10 gives an
    // invalid result.
    if (nHours < 0 || nHours > 23 || nMinutes < 0 || nMinutes > 59 ||
        m_result.SetDateTime(date.year(), date.month(), date.day(), nHours, nMinutes, 0) != 0)
        m_result.SetStatus(COleDateTime::invalid);
    accept();
}
