#include "ui/dialogs/CCalendarPickerDlg.h"

#include "ui/dialogs/DialogResult.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
COleDateTime FromCalendar(const QCalendarWidget& calendar)
{
    const QDate day = calendar.selectedDate();
    return COleDateTime(day.year(), day.month(), day.day(), 0, 0, 0);
}
} // namespace

CCalendarPickerDlg::CCalendarPickerDlg(QWidget* pParent)
    : QDialog(pParent),
      m_Date(COleDateTime::GetCurrentTime()),
      m_pCalendar(new QCalendarWidget(this)),
      m_pPrompt(new QLabel(this))
{
    setWindowTitle("Calendar Picker");
    connect(m_pCalendar, &QCalendarWidget::selectionChanged, this, &CCalendarPickerDlg::OnSelect);

    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The help button has no page of its own.
    pButtons->addButton("&Help", QDialogButtonBox::HelpRole);
    connect(pButtons, &QDialogButtonBox::accepted, this, &CCalendarPickerDlg::OnOK);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pPrompt);
    pLayout->addWidget(m_pCalendar);
    pLayout->addWidget(pButtons);
}

int CCalendarPickerDlg::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CCalendarPickerDlg::showEvent(QShowEvent* pEvent)
{
    if (!m_bInitialised)
    {
        m_bInitialised = true;
        m_pPrompt->setText(QString::fromStdString(m_strPrompt));
        ShowDate();
    }
    QDialog::showEvent(pEvent);
}

void CCalendarPickerDlg::ShowDate()
{
    if (m_Date.IsValid())
        m_pCalendar->setSelectedDate(QDate(m_Date.GetYear(), m_Date.GetMonth(), m_Date.GetDay()));
}

void CCalendarPickerDlg::OnSelect()
{
    m_Date = FromCalendar(*m_pCalendar);
    ShowDate();
}

void CCalendarPickerDlg::OnOK()
{
    m_Date = FromCalendar(*m_pCalendar);
    accept();
}
