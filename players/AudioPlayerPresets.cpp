// The audio player's preset buttons A to E: the first five entries of the preset store, played
// on the player's own preset player, their set-up, faces, reports and the change of group.

#include "players/CQVCartModel.h"

#include "audio/CAudioFileHeader.h"
#include "audio/CAudioFileHeaderCache.h"
#include "audio/CAudioObject.h"

#include <fmt/printf.h>

#include <algorithm>

namespace
{
constexpr int64_t kNowPlayingHeaderAgeMs = 99999999;
constexpr int kMaxRedrawSkips = 20;
constexpr const char* kPrefixes[CQVCartModel::kPresetButtons] = {"A: ", "B: ", "C: ", "D: ", "E: "};
} // namespace

PRESETS_SERVICES CQVCartModel::PresetServices() const
{
    PRESETS_SERVICES services = m_services.presets;
    if (!services.pStore)
        services.pStore = m_services.pStore;
    if (!services.pHeaderCache)
        services.pHeaderCache = m_services.channel.pHeaderCache;
    if (!services.Now)
        services.Now = m_services.Now;
    if (!services.ShowError)
        services.ShowError = m_services.ShowMessage;
    return services;
}

void CQVCartModel::PresetButtonClicked(int nIndex, bool bCtrl)
{
    if (bCtrl)
        SetupPreset(nIndex);
    else
        PlayPreset(nIndex);
}

void CQVCartModel::SetupPreset(int nIndex)
{
    m_Presets.SetupButton(nIndex);
}

void CQVCartModel::PlayPreset(int nIndex)
{
    if (!CPresets::ValidIndex(nIndex))
        return;
    tagPresetEntry& entry = m_Presets.Entry(nIndex);
    if (entry.strFile.empty())
        return;
    // The playing preset's button stops it.
    if (entry.bPlaying)
    {
        StopPreset();
        return;
    }
    if (m_bPresetPlaying)
        StopPreset();
    // A stopped cut stays loaded; ejecting it releases its header before the next one is opened.
    m_PresetPlayer->Eject();
    if (!m_PresetPlayer->Open(entry.strFile))
        return;
    if (!m_PresetPlayer->Play())
    {
        m_PresetPlayer->Eject();
        return;
    }
    if (m_bOnAir)
        ConfirmLogAdd(m_ConfirmLog, entry.strTitle, "Played from AudioPlayer Preset",
                      m_services.Now ? m_services.Now() : CTime::GetCurrentTime());
    entry.bPlaying = 1;
    m_nPlayingPreset = nIndex;
    m_bPresetPlaying = true;
    if (m_services.nPresetNowPlayingDeck != 0 && m_services.WriteNowPlaying)
    {
        const auto pHeader = HeaderOf(entry.strFile, kNowPlayingHeaderAgeMs);
        m_services.WriteNowPlaying(m_services.nPresetNowPlayingDeck, entry.strFile, pHeader.get());
    }
}

void CQVCartModel::StopPreset()
{
    if (!m_bPresetPlaying)
        return;
    m_PresetPlayer->Stop();
    if (CPresets::ValidIndex(m_nPlayingPreset))
        m_Presets.Entry(m_nPlayingPreset).bPlaying = 0;
    m_bPresetPlaying = false;
}

void CQVCartModel::OnChangePresets()
{
    if (m_bPresetPlaying)
    {
        Message("Can't change sets of presets while one of them is playing.", "Can't Change Presets");
        return;
    }
    if (m_services.RunPresetGroupDialog)
        m_services.RunPresetGroupDialog();
    // The dialog writes as it goes, so even a cancelled one may have changed the groups.
    ReloadPresets();
}

void CQVCartModel::ReloadPresets()
{
    m_Presets.Load();
    // The group or the button may have changed meanwhile: the mark goes back only on a button that
    // still holds the cut on the air. The cut keeps playing either way, so Change Presets stays
    // refused and the next press stops it first.
    if (!m_bPresetPlaying || !CPresets::ValidIndex(m_nPlayingPreset))
        return;
    tagPresetEntry& entry = m_Presets.Entry(m_nPlayingPreset);
    if (entry.strFile == m_PresetPlayer->GetFile())
        entry.bPlaying = 1;
}

std::string CQVCartModel::PresetTimeText(int nIndex) const
{
    const tagPresetEntry& entry = m_Presets.Entry(nIndex);
    if (!entry.bPlaying)
        return entry.strLength;
    int nTotalMs = 0;
    m_PresetPlayer->GetTotalTime(&nTotalMs);
    const int nLeftSeconds = std::max(0, nTotalMs - m_PresetPlayer->GetPositionMs()) / 1000;
    return fmt::sprintf("%02d:%02d", nLeftSeconds / 60, nLeftSeconds % 60);
}

std::vector<CQVCartModel::PRESET_FACE> CQVCartModel::UpdatePresetButtons()
{
    std::vector<PRESET_FACE> faces;
    for (int i = 0; i < kPresetButtons; ++i)
    {
        const size_t n = static_cast<size_t>(i);
        const tagPresetEntry& entry = m_Presets.Entry(i);
        const COLORREF crFace = entry.bPlaying ? kGreen : m_crPresetIdle;
        const std::string caption = fmt::sprintf("%s %s  %s", kPrefixes[n], PresetTimeText(i), entry.strTitle);
        // Unchanged faces are skipped, but never more than 20 times in a row.
        if (m_nPresetRedrawSkips >= 0 && m_nPresetRedrawSkips < kMaxRedrawSkips && caption == m_strPresetText[n] &&
            crFace == m_PresetColor[n])
        {
            ++m_nPresetRedrawSkips;
            continue;
        }
        m_strPresetText[n] = caption;
        m_PresetColor[n] = crFace;
        m_nPresetRedrawSkips = 0;
        faces.push_back({i, caption, crFace});
    }
    return faces;
}
