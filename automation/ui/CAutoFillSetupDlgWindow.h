#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

class CAutoFillSetupDlg;
class CCheckFileRotationsDlg;
class QCheckBox;
class QLabel;
class QLineEdit;

// Dialog 562 "AutoFill Setup" over its CAutoFillSetupDlg. Run it only after OnInitDialog said yes.
class CAutoFillSetupDlgWindow : public QDialog
{
    Q_OBJECT

public:
    CAutoFillSetupDlgWindow(CAutoFillSetupDlg& dialog, const CUiHooks& hooks, QWidget* pParent = nullptr);

    QCheckBox* m_pAllowAutoFill;
    QCheckBox* m_pAllowDynamicAutoFill;
    QLineEdit* m_pPath;

private:
    void OnAllowAutoFill(bool bChecked);
    void OnBrowse();
    void OnOK();

    CAutoFillSetupDlg& m_dialog;
};

// Dialog 563 "Check Fill Rotations" over its filled CCheckFileRotationsDlg.
class CCheckFileRotationsDlgWindow : public QDialog
{
    Q_OBJECT

public:
    CCheckFileRotationsDlgWindow(const CCheckFileRotationsDlg& dialog, const CUiHooks& hooks, QWidget* pParent = nullptr);

    // The status text of a control id, for the checks.
    QLabel* Status(int nId) const;
};
