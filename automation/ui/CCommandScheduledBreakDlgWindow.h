#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

class CCommandScheduledBreakDlg;
class QCheckBox;
class QLineEdit;

// The editors 1515, 379 and 458 of the scheduled slots: time and length as "HH:MM:SS" edits,
// the description, and (not on the web break) the AutoFill flags.
class CCommandScheduledBreakDlgWindow : public QDialog
{
    Q_OBJECT

public:
    CCommandScheduledBreakDlgWindow(CCommandScheduledBreakDlg& dialog, const CUiHooks& hooks, QWidget* pParent = nullptr);

    QLineEdit* m_pTime;
    QLineEdit* m_pLength;
    QLineEdit* m_pDescription;
    QCheckBox* m_pAutoFill = nullptr;
    QCheckBox* m_pResetEndTime = nullptr;
    QCheckBox* m_pDontAutoFillWhenEmpty = nullptr;

private:
    void OnAutoFill(bool bChecked);
    void OnOK();

    CCommandScheduledBreakDlg& m_dialog;
};
