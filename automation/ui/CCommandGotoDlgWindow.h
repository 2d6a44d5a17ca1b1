#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

class CCommandGotoDlg;
class QLineEdit;

// "Goto" and "GoSub": the line field of a CCommandGotoDlg, whose OnOK decides.
class CCommandGotoDlgWindow : public QDialog
{
    Q_OBJECT

public:
    CCommandGotoDlgWindow(CCommandGotoDlg& dialog, const CUiHooks& hooks, QWidget* pParent = nullptr);

    QLineEdit* m_pLine;

private:
    void OnOK();

    CCommandGotoDlg& m_dialog;
};
