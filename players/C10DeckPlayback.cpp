// The on-air decks on air: starting a deck, play, pause and stop, the screen's timer that starts
// the next stacked deck when the one on air ends, the engines' channel messages and the input
// channels.
#include "players/C10DeckModel.h"

#include "audio/CAudioFileHeader.h"
#include "audio/CAudioFileHeaderCache.h"
#include "audio/CPlayEngine.h"
#include "audio/IAudioObjectOwner.h"
#include "players/TenDeckText.h"

namespace
{
constexpr int kNowPlayingHeaderAgeMs = 99999999;
// The next deck's metadata is read afresh this long before the deck on air ends.
constexpr int kPreReadMs = 2000;

// An end-of-play message names only the engine's slot. One that arrives after the slot has taken
// its next item (a deck started while a fade ran out waits for the slot) is the previous item's:
// the item on the slot has only just begun, with more than half its length still to play.
bool JustBeganOnSlot(CPlayEngine* pEngine, int nPlayId, int nSlot)
{
    const tagPLAY_FILE* pFile = pEngine ? pEngine->FindChannel(nPlayId) : nullptr;
    return pFile && pFile->nDeviceSlot == nSlot && pEngine->GetTimeRemainingMs(nPlayId) > pFile->nLengthMS / 2;
}
} // namespace

bool C10DeckModel::AnyDeckIn(int nState) const
{
    for (const tagDECK& deck : m_aDecks)
        if (deck.nState == nState)
            return true;
    return false;
}

void C10DeckModel::ReportNowPlaying(int nDeck, const std::string& file)
{
    if (nDeck == 0 || !m_services.WriteNowPlaying)
        return;
    HeaderPtr header = m_services.pHeaderCache ? m_services.pHeaderCache->GetHeader(file, kNowPlayingHeaderAgeMs)
                                               : nullptr;
    m_services.WriteNowPlaying(nDeck, file, header.get());
}

int C10DeckModel::PlayDeck(int nDeck)
{
    if (nDeck < 0 || nDeck >= kTenDeckCount)
        return 0;
    tagDECK& deck = m_aDecks[static_cast<size_t>(nDeck)];
    deck.nChannel = 0;
    if (CPlayEngine* pEngine = m_services.pDeckEngine)
    {
        // The operator's own cut starts at once, whatever the engine still fades.
        if (m_services.bPlayFromTempPathOnAir)
            deck.nChannel = pEngine->Play(m_services.strAudioTempPathOnAir + TenDeckDisplayName(deck.strFile), 0, true,
                                          false);
        if (deck.nChannel == 0)
            deck.nChannel = pEngine->Play(deck.strFile, 0, true, false);
    }
    if (deck.nChannel != 0)
    {
        deck.nCueNumber = 1;
        deck.nState = DECK_PLAYING;
        m_bDecksRunning = true;
        ReportNowPlaying(m_services.nOnAirNowPlayingDeck, deck.strFile);
    }
    else
    {
        deck.nCueNumber = 0;
        deck.nState = DECK_LOADED;
    }
    RenumberCues();
    Repaint();
    return deck.nChannel;
}

void C10DeckModel::OnPlay()
{
    if (AnyDeckIn(DECK_PAUSED))
        return;
    if (AnyDeckIn(DECK_PLAYING))
    {
        OnCue();
    }
    else
    {
        if (!AnyDeckIn(DECK_CUED))
            for (tagDECK& deck : m_aDecks)
            {
                if (deck.nState != DECK_LOADED && deck.nState != DECK_STOPPED)
                    continue;
                deck.nCueNumber = kCueLast;
                deck.nState = DECK_CUED;
                if (!m_bPlayKeyStacks)
                    break;
            }
        RenumberCues();
        for (int i = 0; i < kTenDeckCount; ++i)
            if (m_aDecks[static_cast<size_t>(i)].nCueNumber == 2)
            {
                PlayDeck(i);
                // A deck that would not start leaves the next stacked one to the timer.
                m_bDecksRunning = true;
                break;
            }
    }
    SaveSettings();
    Repaint();
}

void C10DeckModel::OnPlayCurrentDeck()
{
    if (m_bPlayImmediate && m_bDecksRunning)
        StopDecks();
    if (m_bPresetsShareDeckDevice && m_bPresetPlaying)
        StopPreset();
    if (m_bDecksRunning)
    {
        OnCue();
    }
    else
    {
        const int nState = m_aDecks[static_cast<size_t>(m_nSelectedDeck)].nState;
        if (AnyDeckIn(DECK_PAUSED) || nState == DECK_EJECTED || nState == DECK_PLAYING || nState == DECK_PAUSED)
            return;
        PlayDeck(m_nSelectedDeck);
    }
    SaveSettings();
    Repaint();
}

void C10DeckModel::PlayWithStacking(int nDeck)
{
    if (nDeck < 0 || nDeck >= kTenDeckCount)
        return;
    m_nSelectedDeck = nDeck;
    if (AnyDeckIn(DECK_PAUSED))
        return;
    tagDECK& deck = m_aDecks[static_cast<size_t>(nDeck)];
    if (AnyDeckIn(DECK_PLAYING))
    {
        if (!ToggleStacked(deck))
            return;
    }
    else
    {
        if (deck.nState == DECK_EJECTED || deck.nState == DECK_PLAYING || deck.nState == DECK_PAUSED)
            return;
        if (m_bPresetsShareDeckDevice && m_bPresetPlaying)
            StopPreset();
        PlayDeck(nDeck);
    }
    RenumberCues();
    SaveSettings();
    Repaint();
}

void C10DeckModel::InstantPlay(int nDeck)
{
    if (nDeck < 0 || nDeck >= kTenDeckCount)
        return;
    m_nSelectedDeck = nDeck;
    if (m_bDecksRunning)
        StopDecks();
    if (m_bPresetsShareDeckDevice && m_bPresetPlaying)
        StopPreset();
    OnPlayCurrentDeck();
}

void C10DeckModel::PlayDeckFromInput(int nDeck)
{
    if (nDeck < 0 || nDeck >= kTenDeckCount)
        return;
    m_nSelectedDeck = nDeck;
    if (m_bPresetsShareDeckDevice && m_bPresetPlaying)
        StopPreset();
    if (m_bPlayImmediate)
    {
        if (m_bDecksRunning)
            StopDecks();
        OnPlayCurrentDeck();
    }
    else
        OnPlay();
    Repaint();
}

void C10DeckModel::OnPause()
{
    if (m_bDecksRunning)
    {
        if (m_services.pDeckEngine)
            m_services.pDeckEngine->TogglePause();
        for (tagDECK& deck : m_aDecks)
            if (deck.nState == DECK_PLAYING)
                deck.nState = DECK_PAUSED;
            else if (deck.nState == DECK_PAUSED)
                deck.nState = DECK_PLAYING;
    }
    SaveSettings();
    Repaint();
}

void C10DeckModel::StopDecks()
{
    if (m_bDecksRunning)
    {
        for (tagDECK& deck : m_aDecks)
            if (deck.nState == DECK_PLAYING || deck.nState == DECK_PAUSED)
            {
                StopDeckEngine();
                deck.nState = DECK_STOPPED;
                deck.nCueNumber = 0;
            }
        m_bDecksRunning = false;
        RenumberCues();
    }
    Repaint();
}

void C10DeckModel::OnStop()
{
    if (m_bDecksRunning)
        StopDecks();
    if (m_bPresetPlaying)
        StopPreset();
    SaveSettings();
    Repaint();
}

void C10DeckModel::OnStopDeckOnly()
{
    if (m_bDecksRunning)
        StopDecks();
    SaveSettings();
    Repaint();
}

void C10DeckModel::FadeDecksToStop()
{
    if (m_bDecksRunning)
    {
        for (tagDECK& deck : m_aDecks)
            if (deck.nState == DECK_PLAYING)
            {
                // The deck is done at once; only its sound takes the fade time to go.
                if (m_services.pDeckEngine)
                    m_services.pDeckEngine->FadeToStop(m_services.nFadeToStopMs);
                deck.nState = DECK_STOPPED;
                deck.nCueNumber = 0;
            }
        m_bDecksRunning = false;
        RenumberCues();
    }
    Repaint();
}

C10DeckModel::DECK_SCAN C10DeckModel::ScanDecks()
{
    DECK_SCAN scan;
    for (int i = 0; i < kTenDeckCount; ++i)
    {
        const tagDECK& deck = m_aDecks[static_cast<size_t>(i)];
        if (deck.nState == DECK_PLAYING || deck.nState == DECK_PAUSED)
        {
            ++scan.nActive;
            scan.bPlaying = scan.bPlaying || deck.nState == DECK_PLAYING;
            scan.nRemaining = m_services.pDeckEngine ? m_services.pDeckEngine->GetTimeRemainingMs(deck.nChannel) : 0;
        }
        if (deck.nState == DECK_CUED && deck.nCueNumber == 2)
            scan.nNext = i;
    }
    return scan;
}

void C10DeckModel::StartNextDeck(DECK_SCAN& scan, bool& bRedraw)
{
    // A deck that will not start drops back to LOADED, and the next stacked one gets its turn in
    // the same step.
    while (m_bDecksRunning && scan.nActive == 0 && scan.nNext >= 0)
    {
        if (m_bPresetsShareDeckDevice && m_bPresetPlaying)
            StopPreset();
        if (PlayDeck(scan.nNext) != 0)
        {
            SaveSettings();
            bRedraw = true;
            scan = ScanDecks();
            return;
        }
        scan = ScanDecks();
    }
    if (m_bDecksRunning && scan.nActive > 0 && scan.nNext >= 0 && scan.nRemaining < kPreReadMs &&
        m_services.pHeaderCache)
        m_services.pHeaderCache->GetHeader(m_aDecks[static_cast<size_t>(scan.nNext)].strFile, kPreReadMs);
}

bool C10DeckModel::IsRedrawDue(uint64_t now) const
{
    const auto elapsed = static_cast<int64_t>(now) - m_llLastRedrawMs;
    switch (m_nVuResolutionMs)
    {
    case 0:
    case 1000: return elapsed >= 1000;
    case 100:
    case 150:
    case 200:
    case 250:
    case 500: return elapsed >= m_nVuResolutionMs;
    default: return true;
    }
}

void C10DeckModel::OnTimer()
{
    if (m_services.pDeckEngine)
        m_services.pDeckEngine->OnTimer();
    if (m_services.pPresetEngine)
        m_services.pPresetEngine->OnTimer();
    // A step that opened a message box must not run the decks again from inside it.
    if (m_nTimerDepth != 0)
        return;
    ++m_nTimerDepth;
    bool bRedraw = false;
    if (!m_services.pDeckEngine || !m_services.pDeckEngine->IsPaused())
    {
        DECK_SCAN scan = ScanDecks();
        StartNextDeck(scan, bRedraw);
        // Unlike the one pass this step began with, a deck just started counts at once, so that
        // Stop pressed before the next step still stops it.
        m_bDecksRunning = scan.nActive > 0;
        if (m_bDecksRunning && (scan.nRemaining + 500) % 1000 > 925)
            bRedraw = true;
    }
    if (m_bPresetPlaying && m_services.pPresetEngine && !m_services.pPresetEngine->IsPlaying())
        StopPreset();
    const uint64_t now = Tick();
    if (m_llInfoUntilMs != 0)
    {
        bRedraw = true;
        if (m_llInfoUntilMs < static_cast<int64_t>(now))
            m_llInfoUntilMs = 0;
    }
    if ((m_bDecksRunning || m_bPresetPlaying) && IsRedrawDue(now))
        bRedraw = true;
    if (bRedraw)
    {
        Repaint();
        m_llLastRedrawMs = static_cast<int64_t>(now);
    }
    --m_nTimerDepth;
}

void C10DeckModel::OnAudioMessage(unsigned nMessage, int nIdentifier)
{
    if (nMessage == WM_AUDIO_FILL_IN_BUF)
        OnPlayFinished(nIdentifier, 0);
    else if (nMessage == WM_AUDIO_FILL_OUT_BUF)
        OnAudioFillBuffers(nIdentifier);
}

void C10DeckModel::OnPlayFinished(int nChannel, int lParam)
{
    if (nChannel >= kPresetChannelBase)
    {
        if (m_bPresetPlaying && JustBeganOnSlot(m_services.pPresetEngine, m_nPresetChannel, nChannel - kPresetChannelBase))
            return;
        if (m_services.pPresetEngine)
            m_services.pPresetEngine->StopChannel(nChannel, lParam);
        if (m_bPresetPlaying)
        {
            const int nButton = m_nPlayingPreset;
            StopPreset();
            // A rotation preset shows its next cut, ready to play again.
            if (nButton >= 0 && nButton < kTenDeckPresetCount && !m_aPresets[static_cast<size_t>(nButton)].strRotation.empty())
                RotatePreset(nButton);
        }
        Repaint();
        return;
    }
    CPlayEngine* pEngine = m_services.pDeckEngine;
    for (const tagDECK& deck : m_aDecks)
        if (deck.nState == DECK_PLAYING && JustBeganOnSlot(pEngine, deck.nChannel, nChannel))
            return;
    if (pEngine)
        pEngine->StopChannel(nChannel, lParam);
    for (int i = 0; i < kTenDeckCount; ++i)
    {
        tagDECK& deck = m_aDecks[static_cast<size_t>(i)];
        if (deck.nState != DECK_PLAYING || (pEngine && pEngine->GetTimeRemainingMs(deck.nChannel) >= 1))
            continue;
        deck.nState = DECK_PLAYED;
        deck.nCueNumber = 0;
        deck.nChannel = 0;
        // A deck from a rotation shows the rotation's next cut, still marked as played.
        LoadNextUpRotation(i);
        deck.nState = DECK_PLAYED;
        break;
    }
    RenumberCues();
    SaveSettings();
    Repaint();
}

void C10DeckModel::OnAudioFillBuffers(int nChannel)
{
    CPlayEngine* pDecks = m_services.pDeckEngine;
    CPlayEngine* pPresets = m_services.pPresetEngine;
    if (nChannel >= 0 && nChannel <= 2)
    {
        if (pDecks)
            pDecks->OnFillBuffers(nChannel);
    }
    else if (nChannel >= kPresetChannelBase && nChannel <= kPresetChannelBase + 2)
    {
        if (pPresets)
            pPresets->OnFillBuffers(nChannel);
    }
    else
        for (int n = 0; n <= 2; ++n)
        {
            if (pDecks)
                pDecks->OnFillBuffers(n);
            if (pPresets)
                pPresets->OnFillBuffers(kPresetChannelBase + n);
        }
    Repaint();
}

void C10DeckModel::OnInputChannel(int nChannel, int nState)
{
    if (nState == 0 || nChannel < 0 || nChannel > 255)
        return;
    const auto c = static_cast<size_t>(nChannel);
    if (m_anInputPlayDeck[c] >= 0)
        PlayDeckFromInput(m_anInputPlayDeck[c]);
    if (m_anInputStopDeck[c] >= 0)
        StopDecks();
    if (m_anInputPlayPreset[c] >= 0)
        PlayOrStopPreset(m_anInputPlayPreset[c]);
    if (m_anInputStopPreset[c] >= 0)
        StopPreset();
}
