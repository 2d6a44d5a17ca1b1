// The deck's connections to devices and other windows: its sound devices, the playout server's
// replies routed to their lines, the frame's title and the voice-track line.
#include "automation/deck/CMallowbyView.h"

#include "audio/CAudioObject.h"
#include "audio/DeviceNames.h"
#include "audio/IAudioObjectOwner.h"
#include "automation/deck/IDeckDisplay.h"
#include "automation/IVoiceTrackSession.h"
#include "core/settings/CIniCache.h"
#include "core/PathText.h"
#include "platform/AudioDevices.h"
#include "platform/CNullAudioDevices.h"

#include <fmt/format.h>
#include <fmt/printf.h>

#include <algorithm>

namespace
{
// Device numbers from here up are no sound-card device; 99 is none.
constexpr int kFirstNonCard = 90;
constexpr int kNoCard = 99;
constexpr int kMissingCard = 999;
constexpr int kLegacyDecks = 8;

// Whether a legacy card number may be turned into a stored name: a card the list has, or a
// number that means no card. A card the list lacks (not plugged in, its sound system not running)
// stays a number, so that the deck finds it again once it is back instead of keeping "None" or
// the null device.
bool IsListedOrNone(const std::vector<std::string>& names, int nCard)
{
    // The null device, listed after the cards, stands in for a missing card only for this run.
    int nCards = static_cast<int>(names.size());
    while (nCards > 0 && names[static_cast<size_t>(nCards) - 1] == CNullAudioDevices::kDeviceName)
        --nCards;
    return nCard >= kFirstNonCard || (nCard >= 0 && nCard < nCards);
}

// The legacy lists' numbers of a deck (from 1) stored as its own.
void MigrateLegacyCards(CIniCache& store, int nDeck)
{
    const std::string section = fmt::format("Automation Deck {}", nDeck);
    store.PutInt(section, "Audio Card 1", GetAudioBoardFromList(&store, "Audio Boards", nDeck - 1));
    store.PutInt(section, "Audio Card 2", GetAudioBoardFromList(&store, "Overlapping Audio Boards", nDeck - 1));
    store.PutInt(section, "Audio Card 3", kNoCard);
}

bool IsVideoReplyType(int nType)
{
    return nType == 59 || nType == 64 || nType == 65;
}
} // namespace

std::string DefaultDeckName(int nDeckIndex)
{
    switch (nDeckIndex)
    {
    case 0: return "1st Automation Deck";
    case 1: return "2nd Automation Deck";
    case 2: return "3rd Automation Deck";
    default: return fmt::format("{}th Automation Deck", nDeckIndex + 1);
    }
}

int GetAudioBoardFromList(CIniCache* pSettings, const std::string& key, int nDeckIndex)
{
    // The device layer reads the same lists for the players; one reading serves both.
    return pSettings ? CAudioObject::GetDeckAudioBoard(*pSettings, key, nDeckIndex) : 0;
}

// --- Devices -------------------------------------------------------------------------------

int CMallowbyView::ChooseOutputDevice(int nSlot, const std::array<int, 3>& chosen)
{
    CIniCache* pStore = m_services.pSettings;
    IAudioDevices* pDevices = m_services.playEngine.channel.pDevices;
    const std::vector<std::string> names = pDevices ? pDevices->GetOutputDeviceNames() : std::vector<std::string>{};
    const std::string section = DeckSection();
    const std::string nameKey = fmt::format("Audio Device Name {}", nSlot + 1);
    const std::string cardKey = fmt::format("Audio Card {}", nSlot + 1);
    std::string name = pStore ? pStore->GetString(section, nameKey, "", true) : std::string();
    if (nSlot == 0 && pStore && CAudioObject::IsUnsetDeckPlayDevice(*pStore, m_nDeckIndex, name))
    {
        // Gone for good: the card number stored below would make the "None" look chosen.
        name.clear();
        pStore->PutString(section, nameKey, name);
    }
    // Names win over numbers: the legacy numbers are read only until a name is stored.
    if (name.empty())
    {
        int nCard = kNoCard;
        if (nSlot == 0)
        {
            nCard = pStore ? pStore->GetInt(section, cardKey, kMissingCard, false) : kMissingCard;
            if (nCard == kMissingCard && pStore)
            {
                for (int k = 1; k <= kLegacyDecks; ++k)
                    MigrateLegacyCards(*pStore, k);
                // A deck past the lists' eight takes its field the same way, the default output
                // when the lists have none for it.
                if (m_nDeckIndex >= kLegacyDecks)
                    MigrateLegacyCards(*pStore, m_nDeckIndex + 1);
                nCard = pStore->GetInt(section, cardKey, kMissingCard, false);
            }
            if (nCard == kMissingCard)
                nCard = kNoCard;
        }
        else
        {
            nCard = pStore ? pStore->GetInt(section, cardKey, kNoCard, true) : kNoCard;
            const bool bAllowSame = m_services.playEngine.pSettings && m_services.playEngine.pSettings->bAllowSameAudioDevice;
            for (int before = 0; before < nSlot; ++before)
                if (nCard < kFirstNonCard && nCard == chosen[static_cast<size_t>(before)] && !bAllowSame)
                    nCard = kNoCard;
        }
        name = DeviceNameAt(names, nCard);
        if (pStore && IsListedOrNone(names, nCard))
            pStore->PutString(section, nameKey, name);
    }
    return FindOutputDeviceIn(names, name);
}

void CMallowbyView::SetupAudioBoards()
{
    std::array<int, 3> chosen{kNoCard, kNoCard, kNoCard};
    CPlayEngine& engine = m_Playlist.m_PlayEngine;
    for (int nSlot = 0; nSlot < 3; ++nSlot)
        chosen[static_cast<size_t>(nSlot)] = ChooseOutputDevice(nSlot, chosen);
    m_nAudioDevices = chosen;
    engine.SetDevice(0, chosen[0], &m_audioQueue);
    int nSlots = 1;
    if (chosen[0] < kFirstNonCard && chosen[1] < kFirstNonCard)
        engine.SetDevice(nSlots++, chosen[1], &m_audioQueue);
    if (nSlots == 2 && chosen[2] < kFirstNonCard)
        engine.SetDevice(nSlots++, chosen[2], &m_audioQueue);
    // Run again after the devices changed: a slot no longer chosen must not go on overlapping.
    engine.DropDevicesFrom(nSlots);

    CIniCache* pStore = m_services.pSettings;
    IAudioDevices* pDevices = m_services.playEngine.channel.pDevices;
    const std::vector<std::string> inputs = pDevices ? pDevices->GetInputDeviceNames() : std::vector<std::string>{};
    std::string name = pStore ? pStore->GetString(DeckSection(), "Recording Audio Device Name", "", true) : std::string();
    if (name.empty())
    {
        const int nCard = GetAudioBoardFromList(pStore, "Recording Audio Boards", m_nDeckIndex);
        name = DeviceNameAt(inputs, nCard);
        if (pStore && IsListedOrNone(inputs, nCard))
            pStore->PutString(DeckSection(), "Recording Audio Device Name", name);
    }
    m_nRecordingDevice = FindInputDeviceIn(inputs, name);
}

void CMallowbyView::OnAudioMessage(unsigned nMessage, int nIdentifier)
{
    CPlayEngine& engine = m_Playlist.m_PlayEngine;
    if (nMessage == WM_AUDIO_FILL_OUT_BUF)
        engine.OnFillBuffers(nIdentifier);
    else if (nMessage == WM_AUDIO_FILL_IN_BUF)
        engine.StopChannel(nIdentifier, 0);
}

// --- Playout-server replies ----------------------------------------------------------------

bool CMallowbyView::OnServerReply(const std::string& lineText, const std::string& replyText, int nDeck, int nLineNumber,
                                  int64_t n64Id)
{
    int n = nLineNumber - 1;
    if (n < 0 || n >= m_Playlist.GetLineCount())
        n = 0;
    CPlaylistCommand* pLine = m_Playlist.GetLine(n);
    // The Record line is found by its id alone: its replies carry another line's number.
    if (!pLine || !IsVideoReplyType(pLine->GetType()) || pLine->GetCommandId() != n64Id)
    {
        pLine = nullptr;
        for (int nSearch = 0; nSearch < m_Playlist.GetLineCount() && !pLine; ++nSearch)
        {
            CPlaylistCommand* pCandidate = m_Playlist.GetLine(nSearch);
            if (pCandidate && (IsVideoReplyType(pCandidate->GetType()) || pCandidate->GetType() == 69) &&
                pCandidate->GetCommandId() == n64Id)
            {
                pLine = pCandidate;
                n = nSearch;
            }
        }
    }
    if (!pLine)
        return false;
    pLine->OnServerReply(lineText, replyText, nDeck, n, n64Id, 0);
    return true;
}

// --- Title ---------------------------------------------------------------------------------

std::string CMallowbyView::BuildTitle() const
{
    std::string runState = "Stopped";
    if (IsRunning())
    {
        const int64_t nSeconds = std::max<int64_t>(0, m_services.GetNow() - m_DeckStartTime);
        runState = fmt::sprintf("Running %d:%02d:%02d:%02d", static_cast<int>(nSeconds / 86400),
                                static_cast<int>(nSeconds / 3600 % 24), static_cast<int>(nSeconds / 60 % 60),
                                static_cast<int>(nSeconds % 60));
    }
    const std::string name = m_strRotationName.empty() ? m_Playlist.m_strName : "Rotation: " + m_strRotationName;
    const std::string deckName = m_hooks.DeckName ? m_hooks.DeckName(m_nDeckIndex) : DefaultDeckName(m_nDeckIndex);
    return fmt::sprintf("%d: Automate - Mallowby - %s  %s  %s  Seq: %d Audio Card: %d/%d/%d %s %s", m_nDeckIndex + 1,
                        deckName, name, runState, m_Playlist.m_nCurrentCommand + 1, m_nAudioDevices[0] + 1,
                        m_nAudioDevices[1] + 1, m_nAudioDevices[2] + 1, m_Playlist.m_bModified ? "Unsaved" : "Saved",
                        IsRunning() && m_Playlist.m_bLocked ? "Locked" : "Unlocked");
}

void CMallowbyView::UpdateTitle()
{
    const uint64_t n64Tick = m_services.GetTick();
    const bool bDue = n64Tick > m_n64NextTitleUpdate || IsRunning() != m_bRunningAtLastTitle ||
                      m_Playlist.m_strName != m_strTitlePlaylistName;
    if (bDue)
    {
        const std::string title = BuildTitle();
        if (title != m_strLastTitle)
        {
            m_n64NextTitleUpdate = n64Tick + static_cast<uint64_t>(std::max(0, m_nMinTimeBetweenTitleBarUpdatesSeconds)) * 1000;
            m_bRunningAtLastTitle = IsRunning();
            m_strTitlePlaylistName = m_Playlist.m_strName;
            m_strLastTitle = title;
            if (m_pDisplay)
                m_pDisplay->SetTitle(title);
        }
    }
    if (m_pDisplay)
        m_pDisplay->UpdateTitle();
}

// --- Voice track ---------------------------------------------------------------------------

int CMallowbyView::VoiceTrackLine() const
{
    const int nSelected = m_pDisplay ? m_pDisplay->GetFirstSelectedRow() : -1;
    // The line after the last cannot take a voice track, so the last line stands for the one before.
    return std::min(nSelected < 0 ? 1 : nSelected, kPlaylistLines - 2);
}

void CMallowbyView::OnVoiceTrack(IVoiceTrackSession& session)
{
    const int nLine = VoiceTrackLine();
    if (session.FindNextVoiceTrackLine(nLine - 1) != nLine)
    {
        // The line does not hold a voice track yet: it gets its file first.
        std::string name;
        if (!session.AskFileName(name))
            return;
        session.SetLineFile(nLine, name);
        m_Playlist.ResetTimesFrom(nLine);
        m_Playlist.SaveToDefault();
        m_Playlist.m_bModified = 1;
        m_Playlist.OnEdited(nLine);
        if (m_pDisplay)
            m_pDisplay->RedrawAll();
        UpdateTitle();
    }
    session.Run(nLine, nLine + 1, nLine + 2);
    // The recording replaced the cut: the line reads its file again when next shown or played.
    if (CPlaylistCommand* pLine = m_Playlist.GetLine(nLine))
        if (const int nType = pLine->GetType(); nType == 36 || nType == 0 || nType == 41 || nType == 71 || nType == 23)
            pLine->Refresh(nLine);
}
