/*
 * Picks one day on a month calendar and gives it back in m_date. The caller may set m_strPrompt
 * and m_date after construction; the first showEvent copies them to the widgets, and OnOK writes
 * the chosen day back before accepting.
 */
#include "library/ui/CDateSelectorDlg.h"

#include "ui/dialogs/DialogResult.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CDateSelectorDlg::CDateSelectorDlg(QWidget* pParent)
    : QDialog(pParent),
      m_date(COleDateTime::GetCurrentTime()),
      m_pCalendar(new QCalendarWidget(this)),
      m_pPrompt(new QLabel(this))
{
    setWindowTitle("Date Selector");
    auto* pButtons = new QDialogButtonBox(this);
    pButtons->addButton("&OK", QDialogButtonBox::AcceptRole);
    pButtons->addButton("&Cancel", QDialogButtonBox::RejectRole);
    // Help has no page of its own.
    pButtons->addButton("&Help", QDialogButtonBox::HelpRole);
    connect(pButtons, &QDialogButtonBox::accepted, this, &CDateSelectorDlg::OnOK);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pPrompt);
    pLayout->addWidget(m_pCalendar);
    pLayout->addWidget(pButtons);
}

int CDateSelectorDlg::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CDateSelectorDlg::showEvent(QShowEvent* pEvent)
{
    // A second show keeps the day selected in the calendar instead of going back to m_date.
    if (!m_bInitialised)
    {
        m_bInitialised = true;
        m_pPrompt->setText(QString::fromStdString(m_strPrompt));
        // An invalid m_date leaves the calendar on the day it selected for itself.
        if (m_date.IsValid())
            m_pCalendar->setSelectedDate(QDate(m_date.GetYear(), m_date.GetMonth(), m_date.GetDay()));
    }
    QDialog::showEvent(pEvent);
}

void CDateSelectorDlg::OnOK()
{
    const QDate day = m_pCalendar->selectedDate();
    // The time is set to midnight, so the time of day that m_date held at construction is lost.
    m_date = COleDateTime(day.year(), day.month(), day.day(), 0, 0, 0);
    accept();
}
