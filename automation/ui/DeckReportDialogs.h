#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

#include <string>
#include <vector>

class CTextReportPrinter;
class QCheckBox;
class QLineEdit;

// "Select Print Range": the first and last line to print, each 1 to 2400 (OK is refused until
// both are), and whether Skip lines are printed.
class CAutomateSelectPrintLinesDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 488;

    explicit CAutomateSelectPrintLinesDlg(QWidget* pParent = nullptr);
    int DoModal();

    int m_nStartLine = 0;
    int m_nEndLine = 0;
    bool m_bPrintSkips = false;
    // The message of a line number out of range.
    CUiHooks m_hooks = CUiHooks::Default();

    QLineEdit* StartEdit() const { return m_pStart; }
    QLineEdit* EndEdit() const { return m_pEnd; }
    QCheckBox* SkipsCheck() const { return m_pSkips; }

public:
    void accept() override;

private:
    QLineEdit* m_pStart;
    QLineEdit* m_pEnd;
    QCheckBox* m_pSkips;
};

// "Select The Lines To Include": the first and last line of the CSV file, and whether Skip lines
// are included.
class CAutomationLineSelectionDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 702;

    explicit CAutomationLineSelectionDlg(QWidget* pParent = nullptr);
    int DoModal();

    int m_nFirstLine = 0;
    int m_nLastLine = 0;
    bool m_bIncludeSkips = false;

    QLineEdit* FirstEdit() const { return m_pFirst; }
    QLineEdit* LastEdit() const { return m_pLast; }
    QCheckBox* SkipsCheck() const { return m_pSkips; }

public:
    void accept() override;

private:
    QLineEdit* m_pFirst;
    QLineEdit* m_pLast;
    QCheckBox* m_pSkips;
};

// Prints a deck's lines: the printer chosen in the print dialog, Courier 10 and 16 points,
// margins 50, 130, 12 and 10 points, 2 points between lines. False when the dialog was cancelled
// or the printer failed.
bool PrintDeckLines(CTextReportPrinter& printer, const std::vector<std::string>& lines);
