/*
 * Asks for a month and a year and can turn the choice into a range of local times. OK checks both
 * entries and stores them as numbers; GetMonthRange works from those numbers and not from the
 * widgets, so it is meant to be called after the dialog was accepted.
 */
#include "sales/browser/CSalesMonthYearPickerDlg.h"

#include "sales/browser/SalesDialogRun.h"
#include "ui/controls/BuddyLabel.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include <cctype>

namespace
{

constexpr const char* kInvalidYear = "Invalid Year\nPlease re-enter";

bool AllDigits(const std::string& text)
{
    // isdigit is defined only for unsigned char values and EOF, hence the loop variable's type. An
    // empty text does not count as digits.
    for (const unsigned char c : text)
        if (!std::isdigit(c))
            return false;
    return !text.empty();
}

std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // -1 lets mktime find out whether daylight saving applies on that date. mktime also normalises
    // fields out of range, which the end of the month range depends on.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

} // namespace

CSalesMonthYearPickerDlg::CSalesMonthYearPickerDlg(QWidget* pParent, std::time_t now) : QDialog(pParent)
{
    setWindowTitle("Month Year ");
    auto* pLayout = new QVBoxLayout(this);
    m_pMonths = new QListWidget(this);
    pLayout->addWidget(BuddyLabel("&Select Month", m_pMonths));
    for (const char* name : {"January", "February", "March", "April", "May", "June", "July", "August", "September",
                             "October", "November", "December"})
        m_pMonths->addItem(name);
    pLayout->addWidget(m_pMonths);
    m_pYear = new QLineEdit(this);
    pLayout->addWidget(BuddyLabel("&Enter Year", m_pYear));
    std::tm local{};
    localtime_r(&now, &local);
    m_pYear->setText(QString::number(local.tm_year + 1900));
    pLayout->addWidget(m_pYear);
    pLayout->addWidget(new QLabel("Two digit years are assumed to be 20XX", this));
    auto* pBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(pBox, &QDialogButtonBox::accepted, this, &CSalesMonthYearPickerDlg::OnOK);
    connect(pBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    pLayout->addWidget(pBox);
}

int CSalesMonthYearPickerDlg::DoModal()
{
    return RunSalesDialog(*this);
}

// Besides the length rule, the year must be a number and a month chosen: the month range is
// never computed from anything else.
void CSalesMonthYearPickerDlg::OnOK()
{
    const int nRow = m_pMonths->currentRow();
    // A list can have a current row that is not selected, for example after it gets the focus, so
    // both are tested. The row test comes first because currentItem is null without a row.
    if (nRow < 0 || !m_pMonths->currentItem()->isSelected())
    {
        ShowSalesMessage("Please select a month");
        m_pMonths->setFocus();
        return;
    }
    const std::string year = m_pYear->text().toStdString();
    // Length and digits are tested before stoi, which would throw on a text without a number.
    // "1899" and "024" are refused.
    if ((year.size() != 2 && year.size() != 4) || !AllDigits(year) || (year.size() == 4 && std::stoi(year) < 1900))
    {
        ShowSalesMessage(kInvalidYear);
        m_pYear->setFocus();
        return;
    }
    m_nMonth = nRow + 1;
    // "24" becomes 2024 and "99" becomes 2099; four digits are taken as they are.
    m_nYear = year.size() == 2 ? 2000 + std::stoi(year) : std::stoi(year);
    accept();
}

// Both ends belong to the month. When it returns false, start and end are left unchanged.
bool CSalesMonthYearPickerDlg::GetMonthRange(std::time_t& start, std::time_t& end) const
{
    if (m_nMonth < 1 || m_nMonth > 12 || m_nYear < 1900)
        return false;
    start = LocalTime(m_nYear, m_nMonth, 1, 0, 0, 0);
    // For December 2024 this gives month 1 of 2025, whose day 0 is 31 December 2024. Leap years
    // need no special case: day 0 of March 2024 is 29 February.
    const int nNextYear = m_nMonth == 12 ? m_nYear + 1 : m_nYear;
    const int nNextMonth = m_nMonth == 12 ? 1 : m_nMonth + 1;
    // The first of the next month at 23:59:59, less one day: the last second of this month.
    end = LocalTime(nNextYear, nNextMonth, 1 - 1, 23, 59, 59);
    return true;
}
