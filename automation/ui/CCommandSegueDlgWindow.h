#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

class CCommandSegueDlg;
class QCheckBox;
class QLineEdit;

// "Seque / Continue For": the fields of a CCommandSegueDlg, whose OnOK decides.
class CCommandSegueDlgWindow : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDC_HELP = 1522;

    CCommandSegueDlgWindow(CCommandSegueDlg& dialog, const CUiHooks& hooks, QWidget* pParent = nullptr);

    QCheckBox* m_pRunNext;
    QLineEdit* m_pLineCount;
    QCheckBox* m_pUntilLabel;
    QCheckBox* m_pManualWhenDone;

private:
    void OnOK();

    CCommandSegueDlg& m_dialog;
    CUiHooks m_hooks;
};
