#pragma once

#include "ui/CUiHooks.h"

#include <QWidget>

class CIniCache;
class QRadioButton;

// "Options": whether the players' timers count down from the total time or up from zero.
class CWavePropSheet3 : public QWidget
{
    Q_OBJECT

public:
    static constexpr int IDD = 222;
    static constexpr int IDC_COUNT_DOWN = 1178;
    static constexpr int IDC_COUNT_UP = 1179;

    CWavePropSheet3(CIniCache& settings, const CUiHooks& hooks, QWidget* pParent = nullptr);

    void OnInitDialog();
    void OnOK();

    bool m_bTimerOrientation = false;

private:
    CIniCache& m_settings;
    QRadioButton* m_pCountDown;
    QRadioButton* m_pCountUp;
};
