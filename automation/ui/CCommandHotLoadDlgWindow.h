#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

class CCommandHotLoadDlg;
class QLineEdit;

// "Hot Load": the ID field of a CCommandHotLoadDlg, whose OnOK decides.
class CCommandHotLoadDlgWindow : public QDialog
{
    Q_OBJECT

public:
    CCommandHotLoadDlgWindow(CCommandHotLoadDlg& dialog, const CUiHooks& hooks, QWidget* pParent = nullptr);

    QLineEdit* m_pId;

private:
    void OnOK();

    CCommandHotLoadDlg& m_dialog;
};
