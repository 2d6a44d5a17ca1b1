// The console's fifteen preset buttons on their three channels: play and stop, arming, fading,
// pausing, locking, editing through the clipboard, the station inputs and the channels' devices.
#include "players/CMallowby2Model.h"

#include "audio/CAudioFileHeaderCache.h"
#include "audio/IAudioObjectOwner.h"
#include "automation/playlist/CPlayRotationEngine.h"
#include "automation/commands/CommandTypes.h"
#include "automation/commands/CreatePlaylistCommand.h"
#include "automation/deck/DeckClipboard.h"
#include "commands/CCommandPlayWave.h"
#include "core/settings/CIniCache.h"
#include "core/records/TaggedRecord.h"

#include <fmt/printf.h>

#include <new>

using namespace LiveAssistIds;

namespace
{

// The long wording mentions selecting a deck, so it goes with arming a file and pasting, which a
// deck could take instead. Deleting uses the short one.
constexpr const char* kLockedLong =
    "You can't change a Preset while they are locked.\nPlease either select a deck or unlock the Presets.";
constexpr const char* kLockedShort = "You can't change a Preset while they are locked.";
// Size in bytes of each block put on the clipboard. A shorter record is padded with zeros and a
// longer one is refused.
constexpr size_t kPresetBlockSize = 10510;
// Audio callbacks number the preset channels from here, so identifier 201 minus 200 is channel 1.
constexpr int kPresetChannelBase = 200;

// Guards the per-preset arrays, which are indexed without further checks. It also rejects the -1
// that marks a channel with no preset.
bool IsPreset(int nPreset)
{
    return nPreset >= 0 && nPreset < CMallowby2Model::kPresets;
}

} // namespace

// Without the service the button comes back empty, and callers treat that as a preset with nothing
// loaded.
LIVEASSIST_PRESET_BUTTON CMallowby2Model::Button(int nPreset) const
{
    return m_services.PresetButton ? m_services.PresetButton(m_nPresetGroup, nPreset) : LIVEASSIST_PRESET_BUTTON{};
}

// Asking has a side effect: a locked answer also shows the message. Call it only when a change is
// really about to be made.
bool CMallowby2Model::IsPresetChangeLocked(bool bLongMessage)
{
    if (!m_bPresetsLocked)
        return false;
    Message(bLongMessage ? kLockedLong : kLockedShort);
    return true;
}

// Next and Prev skip groups without a name and only named groups are written, so an unnamed group
// must get a name before its first preset is stored. Group 205 becomes "205"; an existing name is
// kept.
void CMallowby2Model::NameUnnamedGroup()
{
    if (m_services.PresetGroupName && m_services.PresetGroupName(m_nPresetGroup).empty() &&
        m_services.SetPresetGroupName)
        m_services.SetPresetGroupName(m_nPresetGroup, fmt::sprintf("%d", m_nPresetGroup));
}

// The group is named first, then the button is set, and saving comes last so that it covers both
// changes. Range and lock are the caller's to check, as ClickPreset does.
void CMallowby2Model::AssignPreset(int nPreset, const std::string& file, const std::string& rotation)
{
    NameUnnamedGroup();
    if (m_services.SetPresetButton)
        m_services.SetPresetButton(m_nPresetGroup, nPreset, {file, rotation});
    if (m_services.SavePresets)
        m_services.SavePresets();
}

// A click either completes the pending action or, with none that applies, plays the preset.
// Leaving the switch by break clears the pending action, while return keeps it for another click,
// so the choice between the two matters in each case.
void CMallowby2Model::ClickPreset(int nPreset)
{
    if (!IsPreset(nPreset))
        return;
    switch (m_nPendingAction)
    {
    case kArmFile:
        if (IsActiveItem(nPreset, kAreaPreset))
            break;
        // A locked refusal keeps the file armed.
        if (IsPresetChangeLocked(true))
            return;
        AssignPreset(nPreset, m_strPendingFile, m_strPendingRotation);
        break;
    case kArmDelete:
        // An active preset is not cleared, yet the delete is used up and has to be armed again.
        if (IsActiveItem(nPreset, kAreaPreset))
            break;
        if (IsPresetChangeLocked(false))
            return;
        // In a group without a name nothing is cleared, but the click still ends the delete mode.
        if (m_services.PresetGroupName && !m_services.PresetGroupName(m_nPresetGroup).empty())
            ClearPreset(nPreset);
        break;
    case kArmMacro: Message("You can't assign a Macro to a Preset. \nPlease select a deck."); break;
    case kArmAudCue:
        if (IsActiveItem(nPreset, kAreaPreset))
            break;
        // Only the file itself is edited, so an empty button opens no editor and the mode simply
        // ends.
        if (const std::string file = Button(nPreset).strFile; !file.empty())
            EditFileMetadata(file);
        break;
    // These pending actions have no meaning for a preset. The click cancels them and, unlike the
    // default case, does not start playback.
    case 5:
    case 6:
    case 7:
    case 8: break;
    default: PlayPreset(nPreset); break;
    }
    m_nPendingAction = kArmNone;
}

// Works as a toggle: a playing preset is stopped and any other is started on its fixed channel.
// The channel and preset state is set only once the engine has accepted the file, so a failed
// start leaves no button marked as playing.
void CMallowby2Model::PlayPreset(int nPreset)
{
    if (!IsPreset(nPreset))
        return;
    // The remainder picks the channel, so preset 7 plays on channel 1, which it shares with
    // presets 1, 4, 10 and 13.
    const size_t c = static_cast<size_t>(nPreset % kPresetChannels);
    const std::string file = Button(nPreset).strFile;
    if (file.empty())
        return;
    if (m_bPresetPlaying[static_cast<size_t>(nPreset)])
    {
        StopPreset(nPreset);
        return;
    }
    CPlayEngine& engine = *m_PresetEngine[c];
    // A channel plays one preset at a time. The previous one goes through StopPreset so that its
    // button flag and channel entry are cleared too.
    if (engine.IsPlaying() && m_nChannelPreset[c] >= 0)
        StopPreset(m_nChannelPreset[c]);
    // Still playing here means the engine holds something that no preset is recorded for, or that
    // did not stop. The new preset then gives way.
    if (engine.IsPlaying())
        return;
    // An id of 0 means the file did not start. Any other id is kept to look up the time left
    // later.
    m_nPresetPlayId[c] = engine.Play(file, 0, true, false);
    if (m_nPresetPlayId[c] == 0)
        return;
    m_nChannelPreset[c] = nPreset;
    m_bChannelBusy[c] = true;
    m_bPresetPlaying[static_cast<size_t>(nPreset)] = true;
    // Deck number 0 turns this notice off. Without a header cache the file is still reported, with
    // a null header.
    if (m_services.nInstantReplayDeck != 0 && m_services.WriteNowPlaying)
    {
        const auto pHeader = m_services.pHeaderCache ? m_services.pHeaderCache->GetHeader(file, 99999999) : nullptr;
        m_services.WriteNowPlaying(m_services.nInstantReplayDeck, file, pHeader.get());
    }
}

// Arming is exclusive within a channel, because one input per channel later plays or stops its
// armed preset. Choosing an armed preset again disarms it.
void CMallowby2Model::OnArmPreset()
{
    const int p = m_nMenuIndex;
    if (!IsPreset(p))
        return;
    if (m_bPresetArmed[static_cast<size_t>(p)])
    {
        m_bPresetArmed[static_cast<size_t>(p)] = false;
        return;
    }
    // Starts at the channel number and steps by the channel count: for preset 7 it clears 1, 4, 7,
    // 10 and 13.
    for (int i = p % kPresetChannels; i < kPresets; i += kPresetChannels)
        m_bPresetArmed[static_cast<size_t>(i)] = false;
    m_bPresetArmed[static_cast<size_t>(p)] = true;
}

// Only starts the fade. The playing flag stays set until the channel reports its end or
// UpdatePresetButton finds the engine quiet.
void CMallowby2Model::OnPresetFadeToStop()
{
    if (!IsPreset(m_nMenuIndex))
        return;
    CPlayEngine& engine = *m_PresetEngine[static_cast<size_t>(m_nMenuIndex % kPresetChannels)];
    if (engine.IsPlaying())
        engine.FadeToStop(m_services.nFadeToStopMs);
}

void CMallowby2Model::OnPausePresets()
{
    bool bToggled = false;
    for (auto& pEngine : m_PresetEngine)
        if (pEngine->IsPlaying() || pEngine->IsPaused())
        {
            pEngine->TogglePause();
            bToggled = true;
        }
    // The flag flips once however many channels were toggled, and not at all when every channel is
    // idle, so the Pause button does not light for nothing.
    if (bToggled)
        m_bPresetsPaused = !m_bPresetsPaused;
}

// The lock covers changes to the buttons, not their use: PlayPreset and StopPreset do not look at
// it.
void CMallowby2Model::OnLockPresets()
{
    m_bPresetsLocked = !m_bPresetsLocked;
    if (m_pForm)
        m_pForm->SetText(kLock, m_bPresetsLocked ? "Locked" : "Unlocked");
}

bool CMallowby2Model::CopyPresetToClipboard(int nPreset)
{
    if (!IsPreset(nPreset))
        return false;
    const LIVEASSIST_PRESET_BUTTON button = Button(nPreset);
    // A rotation takes precedence over the file, so pasting can pick a file from it afresh.
    const std::string name = button.strRotation.empty() ? button.strFile : button.strRotation;
    // The limit applies only with the old playlist format: a name of 50 characters passes and one
    // of 51 is refused.
    if (name.size() > 50 && !m_services.bUseNewPlaylistFileFormat)
    {
        Message("The filename can't be longer than 50 characters.\nIt will be truncated to 50 characters.\nThis will "
                "prevent it from being able to be played.\nTherefore it will not be copied.\n\nThe 50 characters "
                "includes the fully qualified path.\nFor example:\nW:\\Archived_Audio\\Quendril-12-20-2005-News_about_"
                "the_president.wav\nwould be truncated to:\nW:\\Archived_Audio\\Quendril-12-20-2005-News_about_t\nwhich "
                "is a non-playble filename.");
        return false;
    }
    RecordBuffer block;
    try
    {
        block.assign(kPresetBlockSize, 0);
        int position = 0;
        WriteBufferInt(block, position, 1);
        WriteBufferInt(block, position, 1);
        std::unique_ptr<CPlaylistCommand> pLine = CreatePlaylistCommand(kTypePlayWave);
        auto* pWave = dynamic_cast<CCommandPlayWave*>(pLine.get());
        if (!pWave)
            return false;
        pWave->m_strFileName = name;
        pWave->WriteTaggedRecord(block, position);
        // A record that would not fit the block is not handed over cut short.
        if (static_cast<size_t>(position) > kPresetBlockSize)
            return false;
        // Whatever size the buffer has after writing, the clipboard receives exactly the fixed
        // block size.
        block.resize(kPresetBlockSize);
    }
    catch (const std::bad_alloc&)
    {
        Message("Out of memory.", "Memory Failure");
        return false;
    }
    return m_services.SetClipboardBlock && m_services.SetClipboardBlock(block);
}

// Every check comes before the first change, so a refused paste leaves the group name and the
// button as they were.
bool CMallowby2Model::PastePresetFromClipboard(int nPreset)
{
    if (!IsPreset(nPreset))
        return false;
    if (IsPresetChangeLocked(true))
        return false;
    std::vector<uint8_t> data;
    DeckClipboard::BLOCK block;
    // Anything may sit on the clipboard under the format: only a block whose first record lies
    // wholly inside it is read.
    if (!m_services.GetClipboardBlock || !m_services.GetClipboardBlock(data) ||
        data.size() < DeckClipboard::kHeaderSize + 4 || !DeckClipboard::ParseBlock(data, block) || block.records.empty())
    {
        Message("Clipboard not available.", "Clipboard Failure");
        return false;
    }
    const DeckClipboard::RECORD& record = block.records.front();
    std::unique_ptr<CPlaylistCommand> pLine = CreatePlaylistCommand(record.nType);
    auto* pWave = dynamic_cast<CCommandPlayWave*>(pLine.get());
    // The type must be an audio play type and the object a CCommandPlayWave, since the file name
    // is read from that class. A command that could not be created also ends here, because casting
    // a null pointer gives null.
    if (!IsAudioPlayType(record.nType) || !pWave)
    {
        Message("Can't paste this type of command to a Preset", "Wrong Data");
        return false;
    }
    int position = record.nBody;
    // The span stops at the record's own end, so the reader is given no bytes of the records
    // behind it.
    pLine->ReadTaggedRecord(std::span<const uint8_t>(data).first(static_cast<size_t>(record.nEnd)), position,
                            record.nType, record.nEnd);
    // The name is copied out before the reset, because pWave points into the object that pLine
    // owns.
    std::string name = pWave->m_strFileName;
    pLine.reset();
    NameUnnamedGroup();
    if (m_services.pRotationEngine && !name.empty())
    {
        const CTime now = m_services.Now ? m_services.Now() : CTime::GetCurrentTime();
        std::string path;
        int nFound = 0, nValid = 0, nInvalid = 0;
        m_services.pRotationEngine->GetNextFile("", name, !m_services.bObeyStartAndStopDates, &now, false, true, false,
                                                nullptr, &path, nullptr, &nFound, &nValid, &nInvalid, nullptr,
                                                CPlayRotationEngine::kDefaultDepth, nullptr);
        // The engine's pick replaces the pasted name only if it found a valid file. Otherwise the
        // name is stored as it was pasted.
        if (nValid && !path.empty())
            name = path;
    }
    if (m_services.SetPresetButton)
        m_services.SetPresetButton(m_nPresetGroup, nPreset, {name, name});
    if (m_services.SavePresets)
        m_services.SavePresets();
    return true;
}

// Makes no checks of its own. ClickPreset has tested range, activity and lock before calling it.
bool CMallowby2Model::ClearPreset(int nPreset)
{
    if (m_services.SetPresetButton)
        m_services.SetPresetButton(m_nPresetGroup, nPreset, {});
    if (m_services.SavePresets)
        m_services.SavePresets();
    return true;
}

void CMallowby2Model::RotatePreset(int nPreset)
{
    if (!IsPreset(nPreset))
        return;
    if (m_bPresetPlaying[static_cast<size_t>(nPreset)])
        Message("Can't rotate a Preset that is active.", "Can't Rotate Preset");
    else if (Button(nPreset).strRotation.empty())
        Message("Can't rotate a Preset that is not loaded with a rotation file.", "Can't Rotate Preset");
}

// The tests are independent, not alternatives, so one input can trigger several actions if it is
// assigned to more than one. They run in the order written, play before stop.
void CMallowby2Model::OnInputChannel(int nChannel, int nState)
{
    // 255 is no input at all: the remote channels left unset hold it.
    if (nState == 0 || nChannel == kNoChannel)
        return;
    const bool bTable = nChannel >= 0 && nChannel < static_cast<int>(m_nPlayPresetByChannel.size());
    // A negative entry means that the input has no preset assigned.
    if (bTable && m_nPlayPresetByChannel[static_cast<size_t>(nChannel)] >= 0)
        PlayPreset(m_nPlayPresetByChannel[static_cast<size_t>(nChannel)]);
    if (bTable && m_nStopPresetByChannel[static_cast<size_t>(nChannel)] >= 0)
        StopPreset(m_nStopPresetByChannel[static_cast<size_t>(nChannel)]);
    if (nChannel == m_nRemoteStartChannel)
        OnStart("Remote Start input");
    if (nChannel == m_nRemoteDumpChannel)
        OnDump(kByRemoteDump);
    if (nChannel == m_nRemoteStopChannel)
        OnStop("Remote Stop input");
    if (nChannel == m_nRemoteToggleChannel)
        ToggleManualMode();
    // Input k looks only at its own channel's presets, for k = 1 these are 1, 4, 7, 10 and 13.
    // PlayPreset toggles, so the same input stops an armed preset that is already playing.
    for (int k = 0; k < kPresetChannels; ++k)
        if (nChannel == m_nPlayArmedPresetChannel[static_cast<size_t>(k)])
            for (int p = k; p < kPresets; p += kPresetChannels)
                if (m_bPresetArmed[static_cast<size_t>(p)])
                    PlayPreset(p);
    for (int k = 0; k < kPresetChannels; ++k)
        if (nChannel == m_nStopArmedPresetChannel[static_cast<size_t>(k)])
            for (int p = k; p < kPresets; p += kPresetChannels)
                if (m_bPresetArmed[static_cast<size_t>(p)])
                    StopPreset(p);
    // The take inputs count only while triggers are enabled; the inputs above work regardless.
    if (m_bTriggerEnabled)
        for (int k = 0; k < kPresetChannels; ++k)
            if (nChannel == m_nTakeInputChannel[static_cast<size_t>(k)])
                OnTake(k);
}

// Returns the channel to idle after its audio has ended. The engine is stopped and the busy flag
// dropped even if no preset is recorded for the channel.
void CMallowby2Model::OnChannelEnded(int nIdentifier)
{
    const int k = nIdentifier - kPresetChannelBase;
    if (k < 0 || k >= m_nPresetChannelCount)
        return;
    const size_t channel = static_cast<size_t>(k);
    m_PresetEngine[channel]->StopAll();
    m_bChannelBusy[channel] = false;
    const int p = m_nChannelPreset[channel];
    if (!IsPreset(p))
        return;
    // Must be cleared before RotatePreset is called, which refuses a preset that is still marked
    // as playing.
    m_bPresetPlaying[static_cast<size_t>(p)] = false;
    m_nChannelPreset[channel] = -1;
    if (!Button(p).strRotation.empty())
        RotatePreset(p);
}

// Identifiers 0 to 2 and 100 to 102 are ignored here, and 200 to 202 go to the one engine they
// name. Any other identifier is offered to every preset engine.
void CMallowby2Model::OnChannelFillBuffers(int nIdentifier)
{
    if ((nIdentifier >= 0 && nIdentifier <= 2) || (nIdentifier >= 100 && nIdentifier <= 102))
        return;
    const int k = nIdentifier - kPresetChannelBase;
    if (k >= 0 && k < kPresetChannels)
    {
        m_PresetEngine[static_cast<size_t>(k)]->OnFillBuffers(nIdentifier);
        return;
    }
    for (auto& pEngine : m_PresetEngine)
        pEngine->OnFillBuffers(nIdentifier);
}

// The two messages are not a pair of directions here: the "out" one asks for more audio, and the
// "in" one is taken as the end of the channel.
void CMallowby2Model::OnAudioMessage(unsigned nMessage, int nIdentifier)
{
    if (nMessage == WM_AUDIO_FILL_OUT_BUF)
        OnChannelFillBuffers(nIdentifier);
    else if (nMessage == WM_AUDIO_FILL_IN_BUF)
        OnChannelEnded(nIdentifier);
}

void CMallowby2Model::OnPresetAudioBoards()
{
    // The dialog works on a copy, so cancelling it leaves the devices, the settings and the
    // engines untouched.
    std::array<int, kPresetChannels> devices{};
    for (size_t k = 0; k < kPresetChannels; ++k)
        devices[k] = m_nPresetDevice[k];
    if (!m_services.ChooseAudioBoards || !m_services.ChooseAudioBoards(devices))
        return;
    CIniCache& store = *m_services.pStore;
    for (size_t k = 0; k < kPresetChannels; ++k)
    {
        m_nPresetDevice[k] = devices[k];
        const std::string name = m_services.OutputDeviceName ? m_services.OutputDeviceName(devices[k]) : "None";
        // The name key counts channels from 1 and the card key below from 0: channel 0 uses
        // "Presets Audio Device Name 1" and "PresetsAudioCard0". Keep both as they are, or saved
        // settings will not be found.
        store.PutString("Duro Vevoda2", fmt::sprintf("Presets Audio Device Name %d", k + 1), name);
        // The card is stored one higher than the device number, so device 0 is saved as 1 and -1
        // as 0.
        store.PutInt("Duro Vevoda2", fmt::sprintf("PresetsAudioCard%d", k), devices[k] + 1);
        m_PresetEngine[k]->SetDevice(0, devices[k], m_services.pAudioOwner);
        if (m_pForm)
            m_pForm->SetText(kPresetChannelLabel + static_cast<int>(k), DeviceLabel(devices[k]));
    }
}
