#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

class CCommandLogDlg;
class QComboBox;

// "Technical Log" and "Confirmation Log": Off or On, and what the switch does.
class CCommandLogDlgWindow : public QDialog
{
    Q_OBJECT

public:
    CCommandLogDlgWindow(CCommandLogDlg& dialog, const CUiHooks& hooks, QWidget* pParent = nullptr);

    QComboBox* m_pTurn;

private:
    void OnOK();

    CCommandLogDlg& m_dialog;
};
