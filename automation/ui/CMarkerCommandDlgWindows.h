#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

class CCommandBeHereAtDlg;
class CCommandDayDlg;
class CCommandSetEndTimeDlg;
class CTimeEdit;
class QCheckBox;
class QComboBox;

// "Be Here At": the time, the three-way choice for the play lines above and Allow Overlapping.
class CCommandBeHereAtDlgWindow : public QDialog
{
    Q_OBJECT

public:
    CCommandBeHereAtDlgWindow(CCommandBeHereAtDlg& dialog, const CUiHooks& hooks, QWidget* pParent = nullptr);

    CTimeEdit* m_pTime;
    QCheckBox* m_pFadeDown;
    QCheckBox* m_pSkipIncomplete;
    QCheckBox* m_pCompleteStarted;
    QCheckBox* m_pAllowOverlapping;

private:
    void OnChoiceClicked(int nId, bool bChecked);
    void ShowChoice();
    void OnOK();

    CCommandBeHereAtDlg& m_dialog;
};

// "Set EndTime": the time of day the lines below count from.
class CCommandSetEndTimeDlgWindow : public QDialog
{
    Q_OBJECT

public:
    CCommandSetEndTimeDlgWindow(CCommandSetEndTimeDlg& dialog, const CUiHooks& hooks, QWidget* pParent = nullptr);

    CTimeEdit* m_pTime;

private:
    void OnOK();

    CCommandSetEndTimeDlg& m_dialog;
};

// "Day": the day of the week from a list.
class CCommandDayDlgWindow : public QDialog
{
    Q_OBJECT

public:
    CCommandDayDlgWindow(CCommandDayDlg& dialog, const CUiHooks& hooks, QWidget* pParent = nullptr);

    QComboBox* m_pDay;

private:
    CCommandDayDlg& m_dialog;
};
