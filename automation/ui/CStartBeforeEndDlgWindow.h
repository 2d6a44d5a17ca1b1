#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

#include <array>
#include <functional>

class CStartBeforeEndDlg;
class QCheckBox;
class QLineEdit;

// "Start Before End": four exclusive check boxes and their time fields over a
// CStartBeforeEndDlg, whose OnOk works out the result.
class CStartBeforeEndDlgWindow : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDC_LAST5 = 1389;
    static constexpr int IDC_FROM_START = 1390;
    static constexpr int IDC_FROM_START_TIME = 3985;
    static constexpr int IDC_FROM_END = 2199;
    static constexpr int IDC_FROM_END_TIME = 2200;
    static constexpr int IDC_RESUME = 1388;
    static constexpr int IDC_RESUME_TIME = 3807;

    // The time of day (ms since midnight), read when OK works "Resume and End at" out.
    using TimeOfDay = std::function<int64_t()>;

    CStartBeforeEndDlgWindow(CStartBeforeEndDlg& dialog, const CUiHooks& hooks, TimeOfDay nowMsOfDay,
                             QWidget* pParent = nullptr);

    std::array<QCheckBox*, 4> m_choices{};
    QLineEdit* m_pFromStart;
    QLineEdit* m_pFromEnd;
    QLineEdit* m_pResume;

private:
    void Choose(int nChoice);
    void OnOK();

    CStartBeforeEndDlg& m_dialog;
    CUiHooks m_hooks;
    TimeOfDay m_nowMsOfDay;
};
