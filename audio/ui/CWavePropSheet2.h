/*
 * Declares a settings page with four device choices, loaded by OnInitDialog and written back by
 * OnOK.
 */
#pragma once

#include "ui/CUiHooks.h"

#include <QWidget>

#include <array>
#include <string>
#include <vector>

class CAudioObject;
class CIniCache;
class QComboBox;

// "Player Audio Boards": the audio player's three deck outputs and its buttons' output.
class CWavePropSheet2 : public QWidget
{
    Q_OBJECT

public:
    static constexpr int IDD = 110;
    static constexpr std::array<int, 4> IDC_DEVICE = {2525, 2526, 2527, 2528};

    CWavePropSheet2(CIniCache& settings, CAudioObject& names, std::vector<std::string> outputs,
                    const CUiHooks& hooks, QWidget* pParent = nullptr);

    void OnInitDialog();
    void OnOK();

    // Combo indices, not device indices: 0 is no device, n is output device n - 1.
    std::array<int, 4> m_nDevice{};

private:
    CIniCache& m_settings;
    // Borrowed, so it must be valid whenever OnInitDialog or OnOK runs.
    CAudioObject& m_names;
    std::vector<std::string> m_arrOutputs;
    std::array<QComboBox*, 4> m_pDevice{};
};
