/*
 * Lets the user pick a start and an end date and turns them into texts on OK. Each quick-fill
 * button passes its id to one handler, which works out both dates from the day given at
 * construction and writes them into the two edits. The edits hold the only working copy: OK reads
 * them back, so a filled range can still be changed by hand. The result strings are meant to be
 * read after the dialog was accepted, as a refused OK may already have set the first one.
 */
#include "sales/browser/CDateRangeEntry.h"

#include "sales/browser/SalesDialogRun.h"
#include "ui/controls/CDateEdit.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <fmt/format.h>

#include <utility>

namespace
{

// Carries the value over to whole seconds; milliseconds and the time zone are dropped.
COleDateTime ToOle(const QDateTime& value)
{
    const QDate d = value.date();
    const QTime t = value.time();
    return COleDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

// Sunday 1 .. Saturday 7.
int SundayBasedDay(const QDate& date)
{
    // Qt counts Monday as 1 and Sunday as 7, so the remainder turns Sunday into 0 and then 1,
    // while Saturday goes from 6 to 7.
    return date.dayOfWeek() % 7 + 1;
}

std::string RangeText(const COleDateTime& date)
{
    return fmt::format("{}/{}/{}", date.GetMonth(), date.GetDay(), date.GetYear());
}

} // namespace

CDateRangeEntry::CDateRangeEntry(QWidget* pParent, const QDateTime& today) : QDialog(pParent), m_today(today)
{
    setWindowTitle("Date Range Entry");
    auto* pLayout = new QVBoxLayout(this);
    auto* pDates = new QGridLayout;
    m_pStart = new CDateEdit(this);
    m_pEnd = new CDateEdit(this);
    pDates->addWidget(new QLabel("Starting Range", this), 0, 0);
    pDates->addWidget(m_pStart, 0, 1);
    pDates->addWidget(new QLabel("End Range", this), 1, 0);
    pDates->addWidget(m_pEnd, 1, 1);
    pLayout->addLayout(pDates);

    auto* pGroup = new QGroupBox("Quick Fill Ranges", this);
    auto* pGrid = new QGridLayout(pGroup);
    const std::pair<const char*, int> buttons[] = {
        {"&Yesterday", IDC_YESTERDAY},     {"&Last Week", IDC_LAST_WEEK},   {"L&ast Month", IDC_LAST_MONTH},
        {"La&st Year", IDC_LAST_YEAR},     {"&Today", IDC_TODAY},           {"This &Week", IDC_THIS_WEEK},
        {"This &Month", IDC_THIS_MONTH},   {"This Y&ear", IDC_THIS_YEAR},   {"T&omorrow", IDC_TOMORROW},
        {"Next Wee&k", IDC_NEXT_WEEK},     {"Next Mo&nth", IDC_NEXT_MONTH}, {"Next Yea&r", IDC_NEXT_YEAR},
        {"Max &Date Range", IDC_MAX_RANGE},
    };
    int n = 0;
    for (const auto& [text, nId] : buttons)
    {
        auto* pButton = new QPushButton(text, pGroup);
        pButton->setObjectName(QString("button%1").arg(nId));
        // The handler keeps its own copy of the id, because the click comes long after this loop
        // has ended.
        connect(pButton, &QPushButton::clicked, this, [this, nId = nId] { OnQuickFill(nId); });
        // Four buttons to a row: the sixth one, n = 5, lands in row 1, column 1.
        pGrid->addWidget(pButton, n / 4, n % 4);
        ++n;
    }
    pLayout->addWidget(pGroup);
    auto* pBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* pHelp = pBox->addButton("&Help", QDialogButtonBox::HelpRole);
    connect(pHelp, &QPushButton::clicked, this, [] { ShowSalesHelp("DateRangeEntryDlg"); });
    connect(pBox, &QDialogButtonBox::accepted, this, &CDateRangeEntry::OnOK);
    connect(pBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    pLayout->addWidget(pBox);

    // The dialog opens with the widest range. This has to follow the creation of both edits, since
    // the fill writes straight into them.
    OnQuickFill(IDC_MAX_RANGE);
}

int CDateRangeEntry::DoModal()
{
    return RunSalesDialog(*this);
}

int CDateRangeEntry::DaysInMonth(int nMonth) const
{
    switch (nMonth)
    {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12: return 31;
    case 4: case 6: case 9: case 11: return 30;
    case 2: return QDate::isLeapYear(m_today.date().year()) ? 29 : 28;
    default: return 0;
    }
}

// Expects a month in 1..12; the callers have already wrapped the month and adjusted the year.
QDateTime CDateRangeEntry::MonthStart(int nYear, int nMonth) const
{
    return QDateTime(QDate(nYear, nMonth, 1), QTime(0, 0));
}

// The month's last day, by the length rule (February follows the year of today).
QDateTime CDateRangeEntry::MonthEnd(int nYear, int nMonth) const
{
    int nDays = DaysInMonth(nMonth);
    // DaysInMonth knows only the year of today, so a 29 is taken back when nYear is not a leap
    // year. The quick fills ask for February only in the year of today, because stepping a month
    // changes the year only between December and January.
    if (nMonth == 2 && nDays == 29 && !QDate::isLeapYear(nYear))
        nDays = 28;
    return QDateTime(QDate(nYear, nMonth, nDays), QTime(0, 0));
}

// Unknown ids leave both edits as they are. The day and week fills keep the time of day of
// m_today, while the month, year and maximum fills are at midnight; the texts made on OK hold the
// date alone.
void CDateRangeEntry::OnQuickFill(int nButton)
{
    const QDate today = m_today.date();
    const int nYear = today.year();
    const int nMonth = today.month();
    // Steps back to the Sunday that begins this week: on a Wednesday, day 4, it adds 1 - 4 = -3
    // days, and on a Sunday it adds 0.
    const QDateTime sunday = m_today.addDays(1 - SundayBasedDay(today));
    // Month and year wrap together: in January 2025 the previous month is 12 of 2024, and in
    // December 2024 the next one is 1 of 2025.
    const int nPrevMonth = nMonth == 1 ? 12 : nMonth - 1;
    const int nPrevMonthYear = nMonth == 1 ? nYear - 1 : nYear;
    const int nNextMonth = nMonth == 12 ? 1 : nMonth + 1;
    const int nNextMonthYear = nMonth == 12 ? nYear + 1 : nYear;
    switch (nButton)
    {
    case IDC_YESTERDAY:
    {
        const QDateTime day = m_today.addSecs(-(86400 + 1));
        ShowRange(day, day);
        break;
    }
    case IDC_LAST_WEEK: ShowRange(sunday.addDays(-7).addSecs(-1), sunday.addDays(-1)); break;
    case IDC_LAST_MONTH:
        ShowRange(MonthStart(nPrevMonthYear, nPrevMonth), MonthEnd(nPrevMonthYear, nPrevMonth));
        break;
    case IDC_LAST_YEAR: ShowRange(MonthStart(nYear - 1, 1), MonthEnd(nYear - 1, 12)); break;
    case IDC_TODAY: ShowRange(m_today, m_today); break;
    // Weeks run from Sunday to Saturday with both ends included, hence 6 days and not 7.
    case IDC_THIS_WEEK: ShowRange(sunday, sunday.addDays(6)); break;
    case IDC_THIS_MONTH: ShowRange(MonthStart(nYear, nMonth), MonthEnd(nYear, nMonth)); break;
    case IDC_THIS_YEAR: ShowRange(MonthStart(nYear, 1), MonthEnd(nYear, 12)); break;
    case IDC_TOMORROW:
    {
        const QDateTime day = m_today.addSecs(86400 + 1);
        ShowRange(day, day);
        break;
    }
    case IDC_NEXT_WEEK: ShowRange(sunday.addDays(7), sunday.addDays(13)); break;
    case IDC_NEXT_MONTH:
        ShowRange(MonthStart(nNextMonthYear, nNextMonth), MonthEnd(nNextMonthYear, nNextMonth));
        break;
    case IDC_NEXT_YEAR: ShowRange(MonthStart(nYear + 1, 1), MonthEnd(nYear + 1, 12)); break;
    case IDC_MAX_RANGE:
        ShowRange(QDateTime(QDate(1980, 1, 1), QTime(0, 0)), QDateTime(QDate(2036, 12, 31), QTime(0, 0)));
        break;
    default: break;
    }
}

void CDateRangeEntry::ShowRange(const QDateTime& start, const QDateTime& end)
{
    m_pStart->SetDate(ToOle(start));
    m_pEnd->SetDate(ToOle(end));
}

// Checks the start before the end and stops at the first invalid one, putting the focus there and
// keeping the dialog open.
void CDateRangeEntry::OnOK()
{
    const COleDateTime start = m_pStart->GetDate();
    if (!start.IsValid())
    {
        ShowSalesMessage("Invalid Start Range");
        m_pStart->setFocus();
        return;
    }
    m_strStart = RangeText(start);
    const COleDateTime end = m_pEnd->GetDate();
    if (!end.IsValid())
    {
        ShowSalesMessage("Invalid End Range");
        m_pEnd->setFocus();
        return;
    }
    m_strEnd = RangeText(end);
    accept();
}
