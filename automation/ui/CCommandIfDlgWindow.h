#pragma once

#include "ui/controls/CDateEdit.h"
#include "ui/controls/CTimeEdit.h"
#include "ui/CUiHooks.h"

#include <QDialog>

class CCommandIfDlg;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

// "IF": a time, channel or date test of a CCommandIfDlg and the line to go to when it fails.
class CCommandIfDlgWindow : public QDialog
{
    Q_OBJECT

public:
    CCommandIfDlgWindow(CCommandIfDlg& dialog, const CUiHooks& hooks, QWidget* pParent = nullptr);

    QRadioButton* m_pModeTime;
    QComboBox* m_pAfter;
    CTimeEdit* m_pTime;
    QCheckBox* m_pHourIndependent;
    QRadioButton* m_pModeChannel;
    QComboBox* m_pChannel;
    QComboBox* m_pState;
    QRadioButton* m_pModeDate;
    QComboBox* m_pDateComparison;
    CDateEdit* m_pDate;
    QLineEdit* m_pTarget;

private:
    void FillFields();
    void OnMode();
    void OnHourIndependent(bool bChecked);
    // False, with the message shown, when date mode has no date to take.
    bool ReadFields();
    void OnOK();

    CCommandIfDlg& m_dialog;
};
