// The on-air screen's 25 preset buttons: their groups in the settings file, resolving a button's
// cut, and the preset actions, played through the presets' own engine.
#include "players/C10DeckModel.h"

#include "audio/CAudioFileHeader.h"
#include "audio/CAudioFileHeaderCache.h"
#include "audio/CPlayEngine.h"
#include "core/settings/CIniCache.h"
#include "players/PresetGroupList.h"
#include "players/TenDeckText.h"

#include <fmt/format.h>

#include <algorithm>

namespace
{
constexpr const char* kCantSetup = "Can't setup a Preset that is active.";
constexpr const char* kCantSetupCaption = "Can't Setup Preset";
constexpr const char* kCantRotateCaption = "Can't Rotate Preset";
} // namespace

// The name follows m_nCurrentPresetGroup, so a read or write goes to whichever group is current at
// the moment of the call. LoadPresets sets that number before it asks for the section.
std::string C10DeckModel::PresetSection() const
{
    return PresetGroupSection(m_nCurrentPresetGroup);
}

// Rebuilds the buttons from the store: group names first, then the current group's number, then
// each button through ResolvePresetFile. That last step resets bPlaying and bPlayed, so a reload
// also wipes the play marks.
void C10DeckModel::LoadPresets()
{
    if (m_services.pStore)
    {
        CIniCache& store = *m_services.pStore;
        m_astrPresetGroups = ReadPresetGroupNames(store);
        m_nPresetGroupCount = static_cast<int>(m_astrPresetGroups.size());
        // With no groups in the file the list still gets one name, while m_nPresetGroupCount stays
        // 0.
        if (m_nPresetGroupCount == 0)
        {
            m_astrPresetGroups.emplace_back("Presets1");
            for (tagPRESET_BUTTON& button : m_aPresets)
                button.strFile.clear();
        }
        // The count goes in with this read, so the names have to be read first; PresetSection
        // below in turn needs the number set here.
        m_nCurrentPresetGroup = ReadCurrentPresetGroup(store, m_nPresetGroupCount);
        const std::string section = PresetSection();
        for (int i = 0; i < kTenDeckPresetCount; ++i)
        {
            // Keys count from zero: the first button is stored as Button0 and ButtonRotationName0.
            const std::string file = store.GetString(section, fmt::format("Button{}", i), "", false);
            const std::string rotation = store.GetString(section, fmt::format("ButtonRotationName{}", i), "", false);
            ResolvePresetFile(i, file, rotation, 0);
        }
    }
    // Runs even when there is no store.
    if (m_services.LoadPresets)
        m_services.LoadPresets();
}

// Turns a stored or chosen name into what a button shows. A plain cut is used as given; a rotation
// list is replaced by the cut the rotation engine answers, and the list's name is kept in
// strRotation for later advances. The settings file is not written here, so a caller that changes
// a button follows up with SavePresetButton.
void C10DeckModel::ResolvePresetFile(int nButton, const std::string& strFile, const std::string& strRotation,
                                     int bAdvance)
{
    if (nButton < 0 || nButton >= kTenDeckPresetCount)
        return;
    // Only an advance goes back to the stored list. On a plain load with both a cut and a list
    // stored, the cut is the source, so the button keeps the cut it had.
    const std::string& source = bAdvance && !strRotation.empty() ? strRotation : strFile;
    std::string file = strFile;
    std::string rotation = strRotation;
    HeaderPtr header;
    if (IsPresetRotationList(source))
    {
        rotation = source;
        ROTATION_ANSWER answer = AskRotationEngine(source, true, bAdvance != 0);
        // The button shows the list's next cut without moving the marker, so the advance after
        // its play hands that same cut back as it marks it played. The button then shows the
        // cut after it, asked for without moving the marker a second time.
        if (bAdvance && !answer.strCut.empty() && answer.strCut == strFile)
            answer = AskRotationEngine(source, true, false);
        file = answer.strCut;
        header = answer.pHeader;
    }
    // When file and rotation are the same name there is no separate list to advance, so the
    // rotation is dropped.
    if (file == rotation)
        rotation.clear();
    // Asks for the copy ahead of play, under the name PlayOrStopPreset will look for. The compare
    // skips a file whose path already starts with the temp folder. Folder and name are joined
    // without a separator, so the folder setting has to end in one.
    const std::string& temp = m_services.strAudioTempPathOnAir;
    if (m_services.bPlayFromTempPathOnAir && !file.empty() && !temp.empty() && file.compare(0, temp.size(), temp) != 0 &&
        m_services.CopyFileOnThread)
        m_services.CopyFileOnThread(file, temp + TenDeckDisplayName(file));

    tagPRESET_BUTTON& button = m_aPresets[static_cast<size_t>(nButton)];
    button.strRotation = rotation;
    button.strFile = file;
    button.strName = PresetButtonTitle(file);
    // A header that came with the rotation answer spares the cache lookup.
    if (!header && m_services.pHeaderCache && !file.empty())
        header = m_services.pHeaderCache->GetHeader(file, 10);
    if (header)
    {
        // Whole seconds, rounded down: 185900 ms gives 185 and shows as 03:05.
        const auto nSeconds = static_cast<int>(header->LengthInMS / 1000);
        button.strLength = fmt::format("{:02d}:{:02d}", nSeconds / 60, nSeconds % 60);
        button.strDescription = header->Description;
        button.strOutCue = header->OutCue;
        button.strArtist = header->Artist;
        button.strIntro = header->IntroTime;
        button.strOutro = header->OutroTime;
    }
    else
    {
        // Without a header the texts of the previous cut must go, or they would stand beside the
        // new name.
        button.strLength = "00:00";
        button.strDescription.clear();
        button.strOutCue.clear();
        button.strArtist.clear();
        button.strIntro.clear();
        button.strOutro.clear();
    }
    button.bPlaying = 0;
    button.bPlayed = 0;
}

// Writes to the current group under the keys LoadPresets reads. After a change it must run before
// the next LoadPresets, because the reload replaces the button with what the store holds.
void C10DeckModel::SavePresetButton(int nButton)
{
    if (nButton < 0 || nButton >= kTenDeckPresetCount || !m_services.pStore)
        return;
    const tagPRESET_BUTTON& button = m_aPresets[static_cast<size_t>(nButton)];
    const std::string section = PresetSection();
    m_services.pStore->PutString(section, fmt::format("Button{}", nButton), button.strFile);
    m_services.pStore->PutString(section, fmt::format("ButtonRotationName{}", nButton), button.strRotation);
}

// An action number outside the cases does nothing. The fade works on the playing preset rather
// than on nButton, yet nButton still has to be in range to get that far.
void C10DeckModel::DoPresetAction(int nButton, int nAction)
{
    if (nButton < 0 || nButton >= kTenDeckPresetCount)
        return;
    switch (nAction)
    {
    case PRESET_ACTION_SELECT: SelectPreset(nButton); break;
    case PRESET_ACTION_PLAY_OR_STOP: PlayOrStopPreset(nButton); break;
    case PRESET_ACTION_SETUP: SetupPreset(nButton); break;
    case PRESET_ACTION_LOAD_INTO_DECK: LoadPresetIntoDeck(nButton, 0); break;
    case PRESET_ACTION_LOAD_INTO_DECK_AND_CUE: LoadPresetIntoDeck(nButton, 1); break;
    case PRESET_ACTION_LOAD_NEXT_UP_ROTATION: RotatePreset(nButton); break;
    case PRESET_ACTION_FADE_TO_STOP: FadePresetToStop(); break;
    case PRESET_ACTION_EJECT: EjectPreset(nButton); break;
    default: break;
    }
}

void C10DeckModel::SelectPreset(int nButton)
{
    if (nButton < 0 || nButton >= kTenDeckPresetCount)
        return;
    m_nSelectedPreset = nButton;
    // InfoPanelMode shows the selected preset up to this moment; a display time of 2 seconds makes
    // it the current tick plus 2000.
    m_llInfoUntilMs = static_cast<int64_t>(Tick()) + m_llPresetDisplayMs;
    m_nInfoMode = 1;
    // StopPreset and FadePresetToStop leave the last index in m_nPlayingPreset; it is dropped here
    // once nothing plays.
    if (!m_bPresetPlaying)
        m_nPlayingPreset = -1;
    SaveSettings();
    Repaint();
}

// A press on the playing button stops it; a press on another loaded button stops the playing
// preset before the new one starts. An empty button returns early and leaves a playing preset
// alone.
void C10DeckModel::PlayOrStopPreset(int nButton)
{
    if (nButton < 0 || nButton >= kTenDeckPresetCount)
        return;
    tagPRESET_BUTTON& button = m_aPresets[static_cast<size_t>(nButton)];
    if (button.strFile.empty())
        return;
    if (button.bPlaying)
    {
        StopPreset();
        m_nSelectedPreset = nButton;
        return;
    }
    // Comes before the shared-device check, so while the decks run a press still stops the old
    // preset although the new one is not started.
    if (m_bPresetPlaying)
        StopPreset();
    // On the decks' own device a preset would talk over the deck on air.
    if (m_bPresetsShareDeckDevice && m_bDecksRunning)
        return;
    m_nPresetChannel = 0;
    if (CPlayEngine* pEngine = m_services.pPresetEngine)
    {
        // Channel 0 stands for no playback, so the original file is tried when the temp copy gives
        // no channel.
        if (m_services.bPlayFromTempPathOnAir)
            m_nPresetChannel =
                pEngine->Play(m_services.strAudioTempPathOnAir + TenDeckDisplayName(button.strFile), 0, true, false);
        if (m_nPresetChannel == 0)
            m_nPresetChannel = pEngine->Play(button.strFile, 0, true, false);
    }
    // bPlaying ends with the stop, while bPlayed stays until the button is resolved again;
    // PresetFillOf relies on that to show a played button.
    button.bPlaying = 1;
    button.bPlayed = 1;
    m_nPlayingPreset = nButton;
    m_bPresetPlaying = true;
    ReportNowPlaying(m_services.nInstantReplayNowPlayingDeck, button.strFile);
    m_nSelectedPreset = nButton;
}

void C10DeckModel::SetupPreset(int nButton)
{
    if (nButton < 0 || nButton >= kTenDeckPresetCount)
        return;
    if (m_aPresets[static_cast<size_t>(nButton)].bPlaying)
    {
        Message(kCantSetup, kCantSetupCaption, MessageIcon::Error);
        return;
    }
    std::string file = m_aPresets[static_cast<size_t>(nButton)].strFile;
    std::string rotation;
    // When the chooser returns false, the button and the settings file stay as they were.
    if (!ChooseCut(file, rotation, nullptr, nullptr, 1))
        return;
    ResolvePresetFile(nButton, file, rotation, 0);
    SavePresetButton(nButton);
    LoadPresets();
    SaveSettings();
    Repaint();
}

// Only the cut goes to the selected deck; the button's rotation list is not handed over.
void C10DeckModel::LoadPresetIntoDeck(int nButton, int bCue)
{
    if (nButton < 0 || nButton >= kTenDeckPresetCount)
        return;
    LoadDeck(m_nSelectedDeck, m_aPresets[static_cast<size_t>(nButton)].strFile, "", bCue, 0);
    SaveSettings();
}

void C10DeckModel::RotatePreset(int nButton)
{
    if (nButton < 0 || nButton >= kTenDeckPresetCount)
        return;
    const tagPRESET_BUTTON& button = m_aPresets[static_cast<size_t>(nButton)];
    if (button.bPlaying)
    {
        Message("Can't rotate a Preset that is active.", kCantRotateCaption, MessageIcon::Error);
        return;
    }
    if (button.strRotation.empty())
    {
        Message("Can't rotate a Preset that is not loaded with a rotation file.", kCantRotateCaption,
                MessageIcon::Error);
        return;
    }
    // A copy, because ResolvePresetFile takes the strings by reference and rewrites this same
    // button.
    const tagPRESET_BUTTON before = button;
    // After an eject strFile is empty, so the cut returned by the advance is shown as it comes,
    // without a second question to the engine.
    ResolvePresetFile(nButton, before.strFile, before.strRotation, 1);
    SavePresetButton(nButton);
    Repaint();
}

// The flags drop at once while the engine is given nFadeToStopMs for the fade, so PlayOrStopPreset
// can start another preset without calling StopPreset first.
void C10DeckModel::FadePresetToStop()
{
    if (!m_bPresetPlaying)
        return;
    if (m_services.pPresetEngine)
        m_services.pPresetEngine->FadeToStop(m_services.nFadeToStopMs);
    if (m_nPlayingPreset >= 0 && m_nPlayingPreset < kTenDeckPresetCount)
        m_aPresets[static_cast<size_t>(m_nPlayingPreset)].bPlaying = 0;
    m_bPresetPlaying = false;
    m_nPresetChannel = 0;
    Repaint();
}

void C10DeckModel::EjectPreset(int nButton)
{
    // The rotation stays, so that Load Next Up Rotation fills the button again.
    EmptyPreset(nButton, true);
}

void C10DeckModel::ClearPreset(int nButton)
{
    EmptyPreset(nButton, false);
}

// Serves both eject and clear, which differ only in whether the list's name survives. The save
// comes before the reload, or LoadPresets would bring the old cut back.
void C10DeckModel::EmptyPreset(int nButton, bool bKeepRotation)
{
    if (nButton < 0 || nButton >= kTenDeckPresetCount)
        return;
    tagPRESET_BUTTON& button = m_aPresets[static_cast<size_t>(nButton)];
    if (button.bPlaying)
    {
        Message(kCantSetup, kCantSetupCaption, MessageIcon::Error);
        return;
    }
    button.strFile.clear();
    button.strName.clear();
    button.strLength = "00:00";
    button.strDescription.clear();
    button.strOutCue.clear();
    button.strArtist.clear();
    if (!bKeepRotation)
        button.strRotation.clear();
    SavePresetButton(nButton);
    LoadPresets();
    SaveSettings();
    Repaint();
}

void C10DeckModel::StopPreset()
{
    if (!m_bPresetPlaying)
        return;
    if (m_services.pPresetEngine)
        m_services.pPresetEngine->StopAll();
    // The index can be -1, so it is checked before it is used on the array.
    if (m_nPlayingPreset >= 0 && m_nPlayingPreset < kTenDeckPresetCount)
        m_aPresets[static_cast<size_t>(m_nPlayingPreset)].bPlaying = 0;
    m_bPresetPlaying = false;
    m_nPresetChannel = 0;
    Repaint();
}
