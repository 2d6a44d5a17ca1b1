#pragma once

#include <QDialog>

#include <ctime>

class QLineEdit;
class QListWidget;

// "Month Year ": one month of a year for a report. Two-digit years are taken as 20XX.
class CSalesMonthYearPickerDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 423;
    static constexpr int IDC_YEAR = 1787;
    static constexpr int IDC_MONTH_LIST = 1788;

    // The year edit starts on the year of now.
    explicit CSalesMonthYearPickerDlg(QWidget* pParent = nullptr, std::time_t now = std::time(nullptr));

    int DoModal();
    void OnOK();
    // The month's first second and its last (local time); false for a month outside 1..12 or a
    // year before 1900.
    bool GetMonthRange(std::time_t& start, std::time_t& end) const;

    QListWidget* GetMonthList() const { return m_pMonths; }
    QLineEdit* GetYearEdit() const { return m_pYear; }

    int m_nMonth = 0; // 1..12
    int m_nYear = 0;

private:
    QListWidget* m_pMonths = nullptr;
    QLineEdit* m_pYear = nullptr;
};
