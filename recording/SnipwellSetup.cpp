/*
 * Feeds the preset part of the clip recorder window and applies its settings changes. StepPresets
 * copies the on-air model's state into m_display, and the button handlers send clicks back to that
 * model, which is looked up anew for each call and may be absent. The Apply and Set methods change
 * m_settings first and then write the store, so the open window and the next reading agree.
 * Position and size go straight to the store, unless m_nPlacementHold is above zero.
 */
#include "audio/CPlayEngine.h"
#include "audio/DeviceNames.h"
#include "core/settings/CIniCache.h"
#include "players/C10DeckModel.h"
#include "recording/CSnipwellDlg.h"

#include <algorithm>
#include <fmt/printf.h>

namespace
{
// Red lies in the low byte, as in a Windows COLORREF, so Rgb(0, 192, 192) gives 0xC0C000.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b)
{
    return r | (g << 8) | (b << 16);
}
} // namespace

void CSnipwellDlg::StepPresets()
{
    // The pointers are used within this call only, because the on-air window may be closed before
    // the next one.
    const SNIPWELL_TENDECK tenDeck = m_services.FindTenDeck ? m_services.FindTenDeck() : SNIPWELL_TENDECK{};
    m_display.bTenDeckOpen = tenDeck.pModel != nullptr;
    // Reset before the early return, so that no old time stays on show once the window has closed
    // or the preset has ended. The faces are not reset: without a model they keep their last
    // captions and colours.
    m_display.strPresetTime = "00:00:00";
    if (!tenDeck.pModel)
        return;
    const C10DeckModel& model = *tenDeck.pModel;
    for (size_t i = 0; i < m_display.presets.size(); ++i)
    {
        const tagPRESET_BUTTON& preset = model.m_aPresets[i];
        SNIPWELL_PRESET_FACE& face = m_display.presets[i];
        face.strCaption = preset.strName;
        // The first match wins, so the order is the priority: playing, then played, then selected,
        // then empty. A selected preset that has already played is therefore red, and a selected
        // empty one shows the selection colour.
        if (!preset.strFile.empty() && preset.bPlaying)
            face.nColour = Rgb(0, 255, 0);
        else if (preset.bPlayed)
            face.nColour = Rgb(255, 0, 0);
        else if (static_cast<int>(i) == m_nSelectedPreset)
            face.nColour = Rgb(0, 192, 192);
        else if (preset.strFile.empty())
            face.nColour = SNIPWELL_DISPLAY::kMenuColour;
        else
            face.nColour = Rgb(200, 100, 0);
    }
    if (model.m_bPresetPlaying && tenDeck.pPresetEngine)
    {
        // A negative remainder is raised to 0, as it would print minus signs. 3,725,000 ms gives 1
        // hour, 62 % 60 = 2 minutes and 3725 % 60 = 5 seconds, shown as 01:02:05.
        const int64_t nLeftMs = std::max<int64_t>(0, tenDeck.pPresetEngine->GetTimeRemainingMs(model.m_nPresetChannel));
        m_display.strPresetTime =
            fmt::sprintf("%02d:%02d:%02d", nLeftMs / 3600000, (nLeftMs / 60000) % 60, (nLeftMs / 1000) % 60);
    }
}

// A left click moves the selection even when no on-air window is open; only the click itself needs
// the model. Buttons count from 0 to 9.
void CSnipwellDlg::OnPresetButton(int nButton, bool bCtrl, bool bShift)
{
    if (!m_settings.bPresetsEnabled || nButton < 0 || nButton >= 10)
        return;
    m_nSelectedPreset = nButton;
    const SNIPWELL_TENDECK tenDeck = m_services.FindTenDeck ? m_services.FindTenDeck() : SNIPWELL_TENDECK{};
    if (tenDeck.pModel)
        tenDeck.pModel->OnPresetClick(nButton, false, bCtrl, bShift);
}

// Unlike the left click, this leaves m_nSelectedPreset alone; the second argument tells the model
// which mouse button it was.
void CSnipwellDlg::OnPresetRightButton(int nButton, bool bCtrl, bool bShift)
{
    if (!m_settings.bPresetsEnabled || nButton < 0 || nButton >= 10)
        return;
    const SNIPWELL_TENDECK tenDeck = m_services.FindTenDeck ? m_services.FindTenDeck() : SNIPWELL_TENDECK{};
    if (tenDeck.pModel)
        tenDeck.pModel->OnPresetClick(nButton, true, bCtrl, bShift);
}

void CSnipwellDlg::ApplyDevice(const std::string& name)
{
    m_settings.strDeviceName = name;
    m_settings.nDevice = FindInputDeviceIn(m_services.paths.inputDevices, name);
    SaveSnipwellDevice(*m_services.pStore, m_settings);
}

void CSnipwellDlg::ApplyMasterConfig(const std::string& file, int64_t nLengthMs, bool bWriteRecordPath,
                                     bool bWriteClipPaths, bool bAutoLoad)
{
    m_settings.strMasterFile = file;
    // Whole seconds, at least 1. A length of 90,000 ms stays 90 seconds while the window is open,
    // though the store gets 1 minute.
    m_settings.nMasterSeconds = static_cast<int>(std::max<int64_t>(1, nLengthMs / 1000));
    m_settings.bWriteRecordPath = bWriteRecordPath;
    m_settings.bWriteClipPaths = bWriteClipPaths;
    m_settings.bAutoLoadClips = bAutoLoad;
    SaveSnipwellMasterConfig(*m_services.pStore, m_settings);
}

void CSnipwellDlg::ApplyClipConfig(int nClip, const std::string& name, int64_t nLengthMs)
{
    // Guards the arrays here and in SaveSnipwellClipButton; a wrong index changes nothing and
    // writes nothing.
    if (nClip < 0 || nClip >= kSnipwellClipCount)
        return;
    m_settings.astrClipOutput[nClip] = name;
    // The All button keeps its length: it takes everything recorded anyway.
    if (nClip != 0)
        m_settings.anClipSeconds[nClip] = static_cast<int>(nLengthMs / 1000);
    SaveSnipwellClipButton(*m_services.pStore, m_settings, nClip);
}

void CSnipwellDlg::SetAutoLaunch(bool bValue)
{
    m_settings.bAutoLaunch = bValue;
    m_services.pStore->PutBool(kSnipwellSection, "AutoLaunchClipsIntoEditor", bValue);
}

void CSnipwellDlg::SetPresetsEnabled(bool bValue)
{
    m_settings.bPresetsEnabled = bValue;
    m_services.pStore->PutBool(kSnipwellSection, "Enable Preset Buttons", bValue);
}

// Moves made while the hold is above zero leave the stored position as it was. OnSized follows the
// same rule.
void CSnipwellDlg::OnMoved(int nLeft, int nTop)
{
    if (m_nPlacementHold > 0)
        return;
    m_services.pStore->PutInt(kSnipwellSection, "Left", nLeft);
    m_services.pStore->PutInt(kSnipwellSection, "Top", nTop);
}

void CSnipwellDlg::OnSized(int nWidth, int nHeight)
{
    // Extreme sizes are dropped as a pair: if either side reaches 10000 in either direction,
    // neither width nor height is stored.
    if (m_nPlacementHold > 0 || std::abs(nWidth) >= 10000 || std::abs(nHeight) >= 10000)
        return;
    m_services.pStore->PutInt(kSnipwellSection, "Width", nWidth);
    m_services.pStore->PutInt(kSnipwellSection, "Height", nHeight);
}
