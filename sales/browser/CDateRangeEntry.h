#pragma once

#include <QDateTime>
#include <QDialog>

#include <string>

class CDateEdit;

// "Date Range Entry": two dates, filled by quick-fill buttons or typed, handed back as
// "month/day/year" texts without leading zeros. The dialog does not compare the two.
class CDateRangeEntry : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 361;
    static constexpr int IDC_START_RANGE = 1486;
    static constexpr int IDC_END_RANGE = 1388;
    static constexpr int IDC_HELP = 1524;
    // The quick-fill buttons.
    enum QuickFill
    {
        IDC_YESTERDAY = 1489,
        IDC_LAST_WEEK = 1492,
        IDC_LAST_MONTH = 1493,
        IDC_LAST_YEAR = 1495,
        IDC_TODAY = 1487,
        IDC_THIS_WEEK = 1490,
        IDC_THIS_MONTH = 1494,
        IDC_THIS_YEAR = 1496,
        IDC_TOMORROW = 1488,
        IDC_NEXT_WEEK = 1457,
        IDC_NEXT_MONTH = 1458,
        IDC_NEXT_YEAR = 1497,
        IDC_MAX_RANGE = 1498,
    };

    // Today is the local date and time unless given.
    explicit CDateRangeEntry(QWidget* pParent = nullptr, const QDateTime& today = QDateTime::currentDateTime());

    int DoModal();
    void OnQuickFill(int nButton);
    void OnOK();
    // 31, 30, or for February 28/29 by the year of today; 0 outside 1..12.
    int DaysInMonth(int nMonth) const;

    CDateEdit* GetStartEdit() const { return m_pStart; }
    CDateEdit* GetEndEdit() const { return m_pEnd; }

    std::string m_strStart;
    std::string m_strEnd;

private:
    void ShowRange(const QDateTime& start, const QDateTime& end);
    QDateTime MonthStart(int nYear, int nMonth) const;
    QDateTime MonthEnd(int nYear, int nMonth) const;

    QDateTime m_today;
    CDateEdit* m_pStart = nullptr;
    CDateEdit* m_pEnd = nullptr;
};
