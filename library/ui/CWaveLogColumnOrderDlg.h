#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

#include <array>

class QComboBox;

// "WaveLog Column Order": the field each of the 24 display columns shows, as a combo index into
// the field list (-1 for a box left without a choice).
class CWaveLogColumnOrderDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 622;
    static constexpr int IDC_FIRST_COLUMN = 2475;
    static constexpr int IDC_HELP = 1522;
    static constexpr int kColumns = 24;

    explicit CWaveLogColumnOrderDlg(QWidget* pParent = nullptr);

    int DoModal();
    void SetUiHooks(const CUiHooks& hooks) { m_hooks = hooks; }
    void OnOK();

    std::array<int, kColumns> m_nColumns{}; // in/out
    std::array<QComboBox*, kColumns> m_pColumns{};

private:
    CUiHooks m_hooks = CUiHooks::Default();
};
