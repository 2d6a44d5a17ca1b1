// The console's fifteen preset buttons, the group caption and bank buttons, the mode buttons and
// the timed reload of the preset group.
#include "players/CMallowby2Model.h"

#include "audio/CAudioFileHeader.h"
#include "audio/CAudioObject.h"
#include "audio/IAudioObjectOwner.h"
#include "automation/playlist/CPlaylist.h"

#include <fmt/printf.h>

using namespace LiveAssistIds;
using namespace LiveAssistColors;

// Gives minutes, seconds and tenths, cut off and not rounded: 125480 ms becomes 002:05.4. The
// result is eight characters wide up to 999 minutes, which the button's last line relies on.
std::string CMallowby2Model::FormatLength(int64_t ms)
{
    return fmt::sprintf("%03d:%02d.%1d", ms / 60000, ms / 1000 % 60, ms / 100 % 10);
}

void CMallowby2Model::UpdatePresets()
{
    for (int i = 0; i < kPresets; ++i)
        UpdatePresetButton(i);
}

// The time left is worked out before the colour because PresetTimeLeft may stop the preset, and
// the button must then be drawn as stopped in the same pass. Text and colour are compared with
// caches to avoid needless repainting.
void CMallowby2Model::UpdatePresetButton(int nPreset)
{
    const size_t i = static_cast<size_t>(nPreset);
    const LIVEASSIST_PRESET_BUTTON button =
        m_services.PresetButton ? m_services.PresetButton(m_nPresetGroup, nPreset) : LIVEASSIST_PRESET_BUTTON{};
    // A playing preset is checked for an overrun whatever its button shows.
    const std::string remaining = m_bPresetPlaying[i] ? PresetTimeLeft(nPreset) : std::string();
    std::string text;
    if (!button.strFile.empty())
    {
        const auto pHeader = CachedHeader(button.strFile, m_services.nInfoCacheDisplayAgeMs);
        // Two short names are shown only if the rotation differs from the file. Otherwise the
        // single name gets the whole line.
        const bool bTwoNames = !button.strRotation.empty() && button.strRotation != button.strFile;
        const std::string nameLine =
            bTwoNames ? fmt::sprintf("%-8s    %8s", TitleOf(button.strFile, 6, 8), TitleOf(button.strRotation, 6, 8))
                      : TitleOf(button.strFile, 17, 20);
        // A file without a header still fills its button: the description reads MISSING, while
        // artist and length stay blank.
        const std::string description = pHeader ? pHeader->Description.substr(0, 20) : std::string("MISSING");
        const std::string artist = pHeader ? pHeader->Artist : std::string();
        const std::string length = pHeader ? FormatLength(pHeader->LengthInMS) : std::string();
        // The last line joins an 8-character length and a 12-character time left into the same 20
        // columns as the lines above. PresetTimeLeft puts four spaces before its eight characters
        // to fill its part.
        text = fmt::sprintf("%-20s\n%-20s\n%-20s\n%-8s%12s\n", nameLine, description, artist, length, remaining);
    }
    WriteText(kPresetText + nPreset, m_strPresetCache[i], text);
    // A preset whose channel went quiet is no longer playing.
    if (m_bPresetPlaying[i] && !m_PresetEngine[i % kPresetChannels]->IsPlaying())
        m_bPresetPlaying[i] = false;
    // Playing wins over armed, so an armed preset turns green while it plays and goes back to blue
    // afterwards.
    const COLORREF crBase = m_bPresetPlaying[i] ? kPlayingGreen : m_bPresetArmed[i] ? kArmedBlue : kGrey;
    const COLORREF cr = HoverColor(crBase, m_nHoverArea == 2 && m_nHoverIndex == nPreset);
    // An unchanged colour is not sent to the form again unless a full repaint is under way.
    if (cr == m_crPresetCache[i] && !m_bRepaintAtStart)
        return;
    m_crPresetCache[i] = cr;
    if (m_pForm)
    {
        m_pForm->SetBkColor(kPresetText + nPreset, cr);
        m_pForm->SetBkColor(kPresetLetter + nPreset, cr);
    }
}

// The time left of a playing preset; a preset overrunning its end by more than the negative
// limit is stopped, and then shows no time.
std::string CMallowby2Model::PresetTimeLeft(int nPreset)
{
    // Stays 0 if no channel holds the preset, which then shows as zero time left.
    int t = 0;
    for (int k = 0; k < kPresetChannels; ++k)
    {
        const size_t channel = static_cast<size_t>(k);
        if (m_nChannelPreset[channel] != nPreset)
            continue;
        t = GetPlayTimeLeft(k, m_nPresetPlayId[channel]);
        // With a limit of 500 ms, -500 is still tolerated and -501 stops the preset.
        if (t < -m_services.nMaxAudioNegativeTimerMS)
            StopPreset(nPreset);
    }
    // The value survives the stop above, so the same test now blanks the time of a preset that was
    // just stopped.
    if (t < -m_services.nMaxAudioNegativeTimerMS)
        return std::string();
    return fmt::sprintf("    %03d:%02d.%1d", t / 60000, t / 1000 % 60, t / 100 % 10);
}

// Prefers the remaining time reported by the device that is playing this id, and falls back to the
// planned end time. An id the engine does not know gives 0.
int CMallowby2Model::GetPlayTimeLeft(int nChannel, int nPlayId)
{
    CPlayEngine& engine = *m_PresetEngine[static_cast<size_t>(nChannel)];
    const tagPLAY_FILE* pFile = engine.FindChannel(nPlayId);
    if (!pFile)
        return 0;
    for (int nSlot = 0; nSlot < engine.GetDeviceCount(); ++nSlot)
    {
        CAudioObject* pAudio = engine.GetSlotAudio(nSlot);
        // The id is compared as well, because a slot may be playing something other than the file
        // asked for.
        if (engine.GetAudioObject(nSlot)->nPlayId == nPlayId && pAudio && pAudio->IsPlaying())
            return pAudio->GetRemainingMs();
    }
    // No device plays it any more: the time to its end at this tick, below zero once overdue.
    return static_cast<int>(pFile->n64EndingTimeMS - static_cast<int64_t>(m_n64Now));
}

// Searches the channels for the preset instead of computing its channel, and clears all that
// PlayPreset recorded there. A preset that no channel holds stops no audio, but its playing flag
// is still cleared.
void CMallowby2Model::StopPreset(int nPreset)
{
    for (size_t k = 0; k < kPresetChannels; ++k)
    {
        if (m_nChannelPreset[k] != nPreset)
            continue;
        m_PresetEngine[k]->StopAll();
        m_nPresetPlayId[k] = 0;
        m_nChannelPreset[k] = -1;
        m_bChannelBusy[k] = false;
    }
    // The flag array needs this test because the number arrives unchecked from callers such as the
    // input table.
    if (nPreset >= 0 && nPreset < kPresets)
        m_bPresetPlaying[static_cast<size_t>(nPreset)] = false;
    m_bPresetsPaused = false;
}

void CMallowby2Model::UpdateGroupAndBanks()
{
    const std::string groupName =
        m_services.PresetGroupName ? m_services.PresetGroupName(m_nPresetGroup) : std::string();
    WriteText(kGroupCaption, m_strGroupCaption, fmt::sprintf("%03d: %s", m_nPresetGroup, groupName));
    for (int v = 0; v < kBanks; ++v)
    {
        std::string name = m_services.PresetGroupName ? m_services.PresetGroupName(v * 100) : std::string();
        // A show without a name displays its group number, so the third button reads 200.
        if (name.empty())
            name = fmt::sprintf("%d", v * 100);
        // Cut before the comparison, because the cache belongs to the shortened text. Comparing
        // the full name would make a long one look changed on every pass.
        name = name.substr(0, 8);
        std::string& cache = m_strBankCache[static_cast<size_t>(v)];
        if (name == cache && !m_bRepaintAtStart)
            continue;
        WriteText(kBankButton + v, cache, name);
        if (m_pForm)
            m_pForm->SetTint(kBankButton + v, kYellow, 50);
    }
}

// Manual and Auto are lit in opposition, so one of them is grey at any time. Aud/Cue and Delete
// stay yellow while their action waits for a click, and ClickPreset ends that by clearing the
// pending action.
void CMallowby2Model::UpdateModeButtons(CPlaylist& playlist)
{
    const bool bManual = playlist.m_bManual != 0;
    WriteTint(kManual, m_crManual, bManual ? kRed : kGrey, 20);
    WriteTint(kAuto, m_crAuto, bManual ? kGrey : kBrightGreen, 20);
    WriteTint(kPause, m_crPause, m_bPresetsPaused ? kRed : kGrey, 20);
    WriteTint(kAudCue, m_crAudCue, m_nPendingAction == 4 ? kYellow : kGrey, 20);
    WriteTint(kDelete, m_crDelete, m_nPendingAction == 2 ? kYellow : kGrey, 20);
}

// The wait must be longer than the interval: with 10 seconds set, a difference of 10 does nothing
// and 11 reloads. The time is noted after each attempt, so the next wait counts from there.
void CMallowby2Model::ReloadPresetGroup(const CTime& time)
{
    if (time - m_tLastPresetReload <= m_nPresetUpdateIntervalSeconds)
        return;
    if (m_services.LoadPresetGroup)
        m_services.LoadPresetGroup(m_nPresetGroup);
    m_tLastPresetReload = time;
}
