#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

#include <array>

class CCommandIfDayDlg;
class CCommandIfMonthDlg;
class CCommandIfYearDlg;
class CTargetLineDlg;
class QBoxLayout;
class QCheckBox;
class QLineEdit;

// The If Day, If Month and If Year editors: check boxes over their dialog's values and the
// target line, which the dialog's OnOK checks.
class CTargetLineDlgWindow : public QDialog
{
    Q_OBJECT

public:
    QLineEdit* m_pTarget;

protected:
    CTargetLineDlgWindow(CTargetLineDlg& dialog, QWidget* pParent);
    // The target row with its text, then OK, Cancel and Help.
    void AddTargetAndButtons(QBoxLayout* pLayout, const QString& targetText, const CUiHooks& hooks,
                             const char* helpTopic);
    // Copies the boxes into the dialog before its OnOK.
    virtual void ReadBoxes() = 0;

private:
    void OnOK();

    CTargetLineDlg& m_dialog;
};

// "If Day": weekdays and weeks of the month.
class CCommandIfDayDlgWindow : public CTargetLineDlgWindow
{
    Q_OBJECT

public:
    CCommandIfDayDlgWindow(CCommandIfDayDlg& dialog, const CUiHooks& hooks, QWidget* pParent = nullptr);

    std::array<QCheckBox*, 7> m_days{};
    QCheckBox* m_pAnyWeek;
    std::array<QCheckBox*, 5> m_weeks{};

private:
    void ReadBoxes() override;
    void ShowWeeks();

    CCommandIfDayDlg& m_dialog;
};

// "If Month": the twelve months.
class CCommandIfMonthDlgWindow : public CTargetLineDlgWindow
{
    Q_OBJECT

public:
    CCommandIfMonthDlgWindow(CCommandIfMonthDlg& dialog, const CUiHooks& hooks, QWidget* pParent = nullptr);

    std::array<QCheckBox*, 12> m_months{};

private:
    void ReadBoxes() override;

    CCommandIfMonthDlg& m_dialog;
};

// "If Year": this year and the three after it.
class CCommandIfYearDlgWindow : public CTargetLineDlgWindow
{
    Q_OBJECT

public:
    CCommandIfYearDlgWindow(CCommandIfYearDlg& dialog, const CUiHooks& hooks, QWidget* pParent = nullptr);

    std::array<QCheckBox*, 4> m_years{};

private:
    void ReadBoxes() override;

    CCommandIfYearDlg& m_dialog;
};
