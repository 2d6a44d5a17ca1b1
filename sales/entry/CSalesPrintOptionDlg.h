#pragma once

#include <QDialog>

class QCheckBox;

// "Print Options": what an account's printout adds to the contact information.
class CSalesPrintOptionDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 402;

    explicit CSalesPrintOptionDlg(QWidget* pParent = nullptr);
    int DoModal();
    void OnOK();

    bool m_bEventHistory = false;
    bool m_bNotes = false;
    bool m_bOldCalls = false;

    QCheckBox* m_pEventHistory = nullptr;
    QCheckBox* m_pNotes = nullptr;
    QCheckBox* m_pOldCalls = nullptr;
};
