/*
 * Lets the user pick an output device for each of four player channels and keeps the choices in
 * the settings by device name. The constructor fills in missing names from the board numbers,
 * builds the widgets and then calls OnInitDialog, which turns names into combo indices; OnOK turns
 * the indices back into names. Both directions rely on the same offset: combo index = device index
 * + 1, with 0 for no device.
 */
#include "audio/ui/CWavePropSheet2.h"

#include "audio/CAudioObject.h"
#include "audio/ui/DeviceEntryText.h"
#include "core/settings/CIniCache.h"
#include "ui/controls/ControlId.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <fmt/printf.h>

#include <cstdio>

namespace
{
std::string NameKey(int k)
{
    return fmt::sprintf("Notepad Audio Device Name %d", k);
}
} // namespace

CWavePropSheet2::CWavePropSheet2(CIniCache& settings, CAudioObject& names, std::vector<std::string> outputs,
                                 const CUiHooks& hooks, QWidget* pParent)
    : QWidget(pParent), m_settings(settings), m_names(names), m_arrOutputs(std::move(outputs))
{
    // Only empty entries are filled, so a stored choice survives. The name keys count from 1 but
    // the board flags from 0, hence k - 1.
    for (int k = 1; k <= 4; ++k)
        if (m_settings.GetString("AudioPlayer", NameKey(k), "", false).empty())
            m_settings.PutString("AudioPlayer", NameKey(k),
                                 m_names.GetOutputDeviceName(CAudioObject::GetAudioBoardsFlag(m_settings, "Audio Boards", k - 1)));

    auto* pGrid = new QGridLayout(this);
    const char* captions[] = {"Player Deck 1", "Player Deck 2", "Player Deck 3", "Player Buttons"};
    for (int k = 0; k < 4; ++k)
    {
        auto* pLabel = new QLabel(captions[k], this);
        m_pDevice[k] = new QComboBox(this);
        SetControlId(m_pDevice[k], IDC_DEVICE[k]);
        pLabel->setBuddy(m_pDevice[k]);
        pGrid->addWidget(pLabel, k, 0);
        pGrid->addWidget(m_pDevice[k], k, 1);
    }
    auto* pHelp = new QPushButton("&Help", this);
    SetControlId(pHelp, 1524);
    pGrid->addWidget(pHelp, 4, 1, Qt::AlignRight);
    // The hooks are captured by value because a click comes after the constructor's reference
    // parameter may have ended.
    connect(pHelp, &QPushButton::clicked, this, [hooks] {
        if (hooks.ShowHelpTopic)
            hooks.ShowHelpTopic("PlayerConfig");
    });
    OnInitDialog();
}

void CWavePropSheet2::OnInitDialog()
{
    if (m_settings.GetString("AudioPlayer", NameKey(1), "", false).empty())
    {
        m_nDevice = {0, 0, 0, 0};
        const std::string boards = m_settings.GetString("AudioPlayer", "Audio Boards", "None", false);
        if (boards != "None")
        {
            std::array<int, 4> numbers{};
            // sscanf returns how many numbers it read, so places after a short or malformed list
            // stay 0: "2,0" gives {3, 1, 0, 0}.
            const int read = std::sscanf(boards.c_str(), "%d,%d,%d,%d", &numbers[0], &numbers[1], &numbers[2], &numbers[3]);
            for (int k = 0; k < 4 && k < read; ++k)
                m_nDevice[k] = numbers[k] + 1;
        }
        for (int k = 0; k < 4; ++k)
            m_settings.PutString("AudioPlayer", NameKey(k + 1),
                                 m_nDevice[k] == 0 ? std::string("None") : m_names.GetOutputDeviceName(m_nDevice[k] - 1));
    }
    for (int k = 0; k < 4; ++k)
    {
        m_nDevice[k] = m_names.FindOutputDevice(m_settings.GetString("AudioPlayer", NameKey(k + 1), "", false)) + 1;
        FillDeviceCombo(m_pDevice[k], m_arrOutputs, true);
        // The count includes "--": with two outputs the valid indices are 0 to 2, and a look-up
        // result outside them falls back to no device.
        if (m_nDevice[k] < 0 || m_nDevice[k] >= m_pDevice[k]->count())
            m_nDevice[k] = 0;
        m_pDevice[k]->setCurrentIndex(m_nDevice[k]);
    }
}

void CWavePropSheet2::OnOK()
{
    for (int k = 0; k < 4; ++k)
    {
        m_nDevice[k] = m_pDevice[k]->currentIndex();
        // Index 0, or Qt's -1 for no selection, is stored as "None"; index 3 stores the name of
        // device 2.
        m_settings.PutString("AudioPlayer", NameKey(k + 1),
                             m_nDevice[k] <= 0 ? std::string("None") : m_names.GetOutputDeviceName(m_nDevice[k] - 1));
    }
}
