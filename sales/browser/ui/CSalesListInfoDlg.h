#pragma once

#include <QDialog>

#include <map>

class QCheckBox;
class QRadioButton;

// "Generate List": which list (calling list, mailing label data, the browser rows), of which
// records, to the printer or a file, with blanks or commas between the fields, and whether a
// word processor's merge document is to be opened on it. The choices stay consistent as the
// operator clicks: a file may be comma-separated, a printed list never is.
class CSalesListInfoDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 476;
    enum Control
    {
        IDC_MAILING_LABELS = 1513,
        IDC_CALLING_LIST = 1515,
        IDC_CURRENT_BROWSER = 1669,
        IDC_SELECTED_RECORDS = 1517,
        IDC_ENTIRE_BROWSER = 1514,
        IDC_PRINTER = 1997,
        IDC_FILE = 1996,
        IDC_SPACE = 1998,
        IDC_COMMA = 1999,
        IDC_MERGE_FILE = 2146,
    };
    enum Value
    {
        kMailingLabels = 1,
        kCallingList = 2,
        kCurrentBrowser = 3,
        kSelectedRecords = 4,
        kEntireBrowser = 5,
        kPrinter = 6,
        kFile = 7,
        kSpace = 8,
        kComma = 9,
    };

    explicit CSalesListInfoDlg(QWidget* pParent = nullptr);
    int DoModal();
    // A click on one of the radio buttons or the merge box.
    void OnClick(int nId);

    QRadioButton* GetButton(int nId) const;
    QCheckBox* GetMergeBox() const { return m_pMerge; }

    int m_nListType = kCallingList;
    int m_nSource = kSelectedRecords;
    int m_nDestination = kPrinter;
    int m_nDelimiter = kSpace;
    bool m_bMergeFile = false;

private:
    void ChooseFile();
    void ChoosePrinter();
    void ShowChoices();

    std::map<int, QRadioButton*> m_buttons;
    QCheckBox* m_pMerge = nullptr;
};
