/*
 * Offers the timer direction as two radio buttons backed by one boolean setting, where true means
 * counting down. The constructor builds the buttons and ends with OnInitDialog, which checks the
 * one that matches the setting; OnOK stores the choice.
 */
#include "audio/ui/CWavePropSheet3.h"

#include "core/settings/CIniCache.h"
#include "ui/controls/ControlId.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CWavePropSheet3::CWavePropSheet3(CIniCache& settings, const CUiHooks& hooks, QWidget* pParent)
    : QWidget(pParent), m_settings(settings)
{
    auto* pLayout = new QVBoxLayout(this);
    auto* pGroup = new QGroupBox("Timers", this);
    auto* pGroupLayout = new QVBoxLayout(pGroup);
    // Radio buttons with the same parent exclude each other, so checking one clears the other and
    // OnOK needs to read only this one.
    m_pCountDown = new QRadioButton("Timers count down from total time.", pGroup);
    SetControlId(m_pCountDown, IDC_COUNT_DOWN);
    m_pCountUp = new QRadioButton("Timers count up from 00:00:00", pGroup);
    SetControlId(m_pCountUp, IDC_COUNT_UP);
    pGroupLayout->addWidget(m_pCountDown);
    pGroupLayout->addWidget(m_pCountUp);
    pLayout->addWidget(pGroup);
    auto* pHelp = new QPushButton("&Help", this);
    SetControlId(pHelp, 1524);
    pLayout->addWidget(pHelp, 0, Qt::AlignRight);
    connect(pHelp, &QPushButton::clicked, this, [hooks] {
        if (hooks.ShowHelpTopic)
            hooks.ShowHelpTopic("PlayerConfig");
    });
    OnInitDialog();
}

void CWavePropSheet3::OnInitDialog()
{
    // Without a stored value the default is false, so the timers count up.
    m_bTimerOrientation = m_settings.GetBool("AudioPlayer", "Timer Orientation", false, false);
    (m_bTimerOrientation ? m_pCountDown : m_pCountUp)->setChecked(true);
}

void CWavePropSheet3::OnOK()
{
    m_bTimerOrientation = m_pCountDown->isChecked();
    m_settings.PutBool("AudioPlayer", "Timer Orientation", m_bTimerOrientation);
}
