#pragma once

#include <QDialog>

class QLineEdit;
class QRadioButton;

// Whether, and how many, lines of each account's notes file go into a report, from its top or
// its bottom. 0 lines: no notes data.
class CSalesReportNotesOptionsDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 474;
    static constexpr int IDC_FROM_TOP = 1513;
    static constexpr int IDC_FROM_BOTTOM = 1669;
    static constexpr int IDC_LINES = 1995;

    explicit CSalesReportNotesOptionsDlg(QWidget* pParent = nullptr);

    int DoModal();
    void OnOK();

    QLineEdit* GetLinesEdit() const { return m_pLines; }
    QRadioButton* GetFromBottomButton() const { return m_pFromBottom; }

    int m_nFromTop = 1;
    int m_nLines = 0;

private:
    QRadioButton* m_pFromTop = nullptr;
    QRadioButton* m_pFromBottom = nullptr;
    QLineEdit* m_pLines = nullptr;
};
