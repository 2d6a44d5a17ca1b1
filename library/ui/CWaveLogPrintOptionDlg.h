#pragma once

#include <QDialog>

class QRadioButton;

// "Print Options": printer or file, the CSV, detailed or simple layout, and all rows or the
// selected ones. Choosing CSV also sends to a file; the printer can be chosen again.
class CWaveLogPrintOptionDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 490;
    enum Control
    {
        IDC_PRINTER = 1514,
        IDC_FILE = 1515,
        IDC_CSV = 1670,
        IDC_DETAILED = 1669,
        IDC_SIMPLE = 1513,
        IDC_SELECTED_LINES = 1516,
        IDC_ENTIRE_BROWSER = 1517,
    };

    explicit CWaveLogPrintOptionDlg(QWidget* pParent = nullptr);

    int DoModal() { return exec(); }

    bool m_bPrinter = true;
    int m_nMode = 2;
    bool m_bAllRecords = false;

    QRadioButton* m_pPrinter;
    QRadioButton* m_pFile;
    QRadioButton* m_pCsv;
    QRadioButton* m_pDetailed;
    QRadioButton* m_pSimple;
    QRadioButton* m_pSelected;
    QRadioButton* m_pEntire;

private:
    void OnInitDialog();
    void Show();
};
