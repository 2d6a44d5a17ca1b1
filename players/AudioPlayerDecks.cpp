// The audio player's three decks: set-up, loading, play, stop, pause, eject, the next deck and
// the time displays.

#include "players/CQVCartModel.h"

#include "audio/CAudioFileHeader.h"
#include "audio/CAudioFileHeaderCache.h"
#include "audio/CAudioObject.h"
#include "audio/IAudioObjectOwner.h"
#include "core/settings/CIniCache.h"

#include <fmt/printf.h>

namespace
{
// The identifier is what OnAudioMessage uses to route stop and refill messages, so a deck's player
// must carry its deck number.
std::unique_ptr<CAudioObject> MakePlayer(int nIdentifier, const AUDIO_CHANNEL_SERVICES& services)
{
    return std::make_unique<CAudioObject>(WM_AUDIO_FILL_IN_BUF, WM_AUDIO_FILL_OUT_BUF, nIdentifier, services);
}

// The file name between the last separator and the last dot.
std::string TitleOf(const std::string& path)
{
    const size_t nSlash = path.find_last_of("/\\");
    const std::string name = nSlash == std::string::npos ? path : path.substr(nSlash + 1);
    // The dot is sought in the name alone, so a dot in a folder does no harm: "a.b/c.d.wav" gives
    // "c.d", and a name without a dot stays whole.
    return name.substr(0, name.find_last_of('.'));
}
} // namespace

// The players take their services from m_services, because the parameter has already been moved
// from. pStore must be set, as it is dereferenced without a test.
CQVCartModel::CQVCartModel(AUDIOPLAYER_SERVICES services) : m_services(std::move(services))
{
    for (int k = 1; k <= kDecks; ++k)
        m_DeckPlayer[Index(k)] = MakePlayer(k, m_services.channel);
    m_PresetPlayer = MakePlayer(kPresetPlayerId, m_services.channel);
    m_ProbePlayer = MakePlayer(kProbePlayerId, m_services.channel);
    ConfirmLogInit(m_ConfirmLog);
    CIniCache& store = *m_services.pStore;
    m_bOverlap = store.GetBool("Player", "Overlap", false, true);
    for (size_t i = 0; i < 3; ++i)
    {
        const int n = static_cast<int>(i) + 1;
        // Without settings, deck n plays on input 2n-1 and stops on 2n, so deck 3 uses 5 and 6;
        // the latch and pulse outputs are numbered the same way.
        m_nPlayInput[i] = store.GetInt("Player", fmt::sprintf("PlayerInputChannelPlayCard%d", n), 2 * n - 1, false);
        m_nStopInput[i] = store.GetInt("Player", fmt::sprintf("PlayerInputChannelStopCard%d", n), 2 * n, false);
        m_nLatchChannel[i] =
            store.GetInt("Player", fmt::sprintf("PlayerOutputChannelLatchCard%d", n), 2 * n - 1, false);
        m_nPulseChannel[i] = store.GetInt("Player", fmt::sprintf("PlayerOutputChannelPulseCard%d", n), 2 * n, false);
    }
}

CQVCartModel::~CQVCartModel()
{
    for (auto& pPlayer : m_DeckPlayer)
        pPlayer->Eject();
    m_PresetPlayer->Eject();
    ConfirmLogClose(m_ConfirmLog);
}

bool CQVCartModel::OnInitialUpdate()
{
    for (auto& pPlayer : m_DeckPlayer)
        pPlayer->SetOwnerWindow(m_services.pAudioOwner);
    m_PresetPlayer->SetOwnerWindow(m_services.pAudioOwner);
    // One output device is enough to enable the three decks. A count of 0 makes ChooseNextDeck
    // return 0, so Auto-Play starts nothing.
    m_nDeviceCount = m_services.OutputDeviceCount && m_services.OutputDeviceCount() > 0 ? 3 : 0;
    if (m_nDeviceCount == 0)
        Message("No audio devices available", "Error");
    for (auto& view : m_deckView)
        view = QVCART_DECK_VIEW();
    ConfirmLogOpen(m_ConfirmLog, m_services.strHomeFolder);
    return m_nDeviceCount > 0;
}

void CQVCartModel::Message(const std::string& text, const std::string& caption) const
{
    if (m_services.ShowMessage)
        m_services.ShowMessage(text, caption);
}

// Null when there is no header cache, so callers must test the result; a load then uses an outro
// of 0.
std::shared_ptr<CAudioFileHeader> CQVCartModel::HeaderOf(const std::string& path, int64_t nMaxAgeMs) const
{
    CAudioFileHeaderCache* pCache = m_services.channel.pHeaderCache;
    return pCache ? pCache->GetHeader(path, nMaxAgeMs) : nullptr;
}

// The length comes from the deck's player, so the cut must be open before this is called. The name
// has to stay the first line, since OnPlayDeck logs the text up to the first carriage return.
std::string CQVCartModel::FormatDeckText(int nDeck, const std::string& path) const
{
    int nMs = 0;
    const CAudioObjectTime total = DeckPlayer(nDeck).GetTotalTime(&nMs);
    return "NAME:" + TitleOf(path) + "\r\nLENGTH:" +
           fmt::sprintf("%02d:%02d:%02d.%02d", total.nHours, total.nMinutes, total.nSeconds, total.nHundredths);
}

bool CQVCartModel::LoadDeck(int nDeck, const std::string& path, const std::string& description)
{
    if (!ValidDeck(nDeck))
        return false;
    // The old cut is given up before the new one is tried, so a failed open does not bring it
    // back.
    DeckPlayer(nDeck).Eject();
    if (!DeckPlayer(nDeck).Open(path))
    {
        Message("File load failed.", "Failed");
        return false;
    }
    ShowLoaded(nDeck, path, description);
    return true;
}

// Steps the manual and the automatic load share once the cut is open.
void CQVCartModel::ShowLoaded(int nDeck, const std::string& path, const std::string& description)
{
    QVCART_DECK_VIEW& view = View(nDeck);
    view.crBack = kWhite;
    view.bPlay = view.bEject = true;
    view.bLoad = false;
    m_strDeckPath[Index(nDeck)] = path;
    const auto pHeader = HeaderOf(path, 0);
    const int nOutroMs = pHeader ? pHeader->OutroMs : 0;
    // Kept in milliseconds for AutoPlay's overlap test, while the text shows whole seconds: 4700
    // ms reads as 4.
    m_nDeckOutroMs[Index(nDeck)] = nOutroMs;
    view.strText = FormatDeckText(nDeck, path) + "\r\nDesc:" + description +
                   fmt::sprintf("   Outro: %d\r\n", nOutroMs / 1000);
    view.nProgress = 0;
    ResetDeckTimes();
    // The lowest number plays first. Decks loaded as 1, 2, 3 play in that order; once deck 1 has
    // played and is loaded again it gets 4 and waits behind 2 and 3.
    m_nDeckLoadOrder[Index(nDeck)] = ++m_nLoadCounter;
}

void CQVCartModel::OnLoadDeck(int nDeck)
{
    std::string path;
    const int nItem = GetSelectedItem(&path);
    if (nItem < 0 || !ValidDeck(nDeck))
        return;
    LoadDeck(nDeck, path, m_rows[static_cast<size_t>(nItem)].columns[1]);
    // The selection moves on even when the load failed, so the next load command does not try the
    // same file again.
    SelectItem(nItem + 1);
}

// Buttons, input channels and Auto-Play share this path. The bPlay test makes a repeated start of
// a running deck do nothing, since bPlay is cleared below until the deck stops.
void CQVCartModel::OnPlayDeck(int nDeck)
{
    if (!ValidDeck(nDeck) || !View(nDeck).bPlay || !DeckPlayer(nDeck).IsWaveLoaded())
        return;
    // Must come before Play, so that another deck playing on the same device has been stopped by
    // then.
    StopSharingDecks(nDeck);
    QVCART_DECK_VIEW& view = View(nDeck);
    view.crBack = kGreen;
    const bool bStarted = DeckPlayer(nDeck).Play();
    if (!bStarted)
        DeckPlayer(nDeck).Eject();
    else if (m_bOnAir)
        ConfirmLogAdd(m_ConfirmLog, view.strText.substr(0, view.strText.find('\r')), "Played from AudioPlayer",
                      m_services.Now ? m_services.Now() : CTime::GetCurrentTime());
    view.nProgress = 0;
    view.bPlay = false;
    view.bPause = view.bStop = bStarted;
    // The deck leaves the play order either way, or the next-deck choice would keep picking an
    // empty deck and hold up Auto-Play.
    m_nDeckLoadOrder[Index(nDeck)] = -1;
    if (!bStarted)
    {
        // A refused device: nothing aired, so nothing is latched or reported; the deck waits,
        // red and empty, for a new cut.
        view.crBack = kRed;
        view.bEject = false;
        view.bLoad = true;
        return;
    }
    SetLatch(nDeck, true);
    // Tells MarkStoppedDecks that this play still has a latch to release when the cut ends.
    m_bDeckStarted[Index(nDeck)] = true;
    ReportNowPlaying(nDeck);
}

// Unless sharing is allowed, starting a deck stops any other that plays on its device. An overlap
// between two decks on one device then becomes a plain cut from one to the other.
void CQVCartModel::StopSharingDecks(int nDeck)
{
    if (m_services.bAllowSameAudioDevice)
        return;
    for (int j = 1; j <= kDecks; ++j)
        if (j != nDeck && DeckPlayer(j).IsPlaying() && DeckPlayer(j).GetDevice() == DeckPlayer(nDeck).GetDevice())
            OnStopDeck(j);
}

// A stop command and the player's own WM_AUDIO_FILL_IN_BUF message both end here. The latch drops
// and the stop line is pulsed, but the cut is not ejected.
void CQVCartModel::OnStopDeck(int nDeck)
{
    if (!ValidDeck(nDeck))
        return;
    DeckPlayer(nDeck).Stop();
    QVCART_DECK_VIEW& view = View(nDeck);
    view.crBack = kRed;
    view.bStop = view.bPause = false;
    view.bPlay = true;
    if (m_services.bNotepadPlayer)
    {
        SetLatch(nDeck, false);
        if (m_services.PulseOutput)
            m_services.PulseOutput(m_nPulseChannel[Index(nDeck)], kPulseMs, true);
    }
}

void CQVCartModel::OnPauseDeck(int nDeck)
{
    if (!ValidDeck(nDeck))
        return;
    DeckPlayer(nDeck).Pause();
    // The colour follows the state the player reports after the call, so it is right whether the
    // deck was paused or resumed.
    View(nDeck).crBack = DeckPlayer(nDeck).IsPaused() ? kCyan : kGreen;
}

void CQVCartModel::OnEjectDeck(int nDeck)
{
    if (!ValidDeck(nDeck))
        return;
    DeckPlayer(nDeck).Eject();
    QVCART_DECK_VIEW& view = View(nDeck);
    view.strText.clear();
    view.crBack = kGrey;
    view.bPlay = view.bEject = view.bStop = view.bPause = false;
    // Load opens at once for manual use; during automatic loading UpdateLoadButtons closes it
    // again at the end of the step.
    view.bLoad = true;
    view.nProgress = 0;
}

void CQVCartModel::PlayNextDeck()
{
    if (ValidDeck(m_nNextDeck))
        OnPlayDeck(m_nNextDeck);
}

// Picks the deck with the lowest load order, passing over negative ones, which have been played.
// Orders 4, 2, 3 give deck 2; three times -1 gives 0, meaning no deck.
int CQVCartModel::ChooseNextDeck() const
{
    if (m_nDeviceCount == 0)
        return 0;
    int nNext = 0;
    for (int k = 1; k <= kDecks; ++k)
    {
        const int nOrder = m_nDeckLoadOrder[Index(k)];
        if (nOrder >= 0 && (nNext == 0 || nOrder < m_nDeckLoadOrder[Index(nNext)]))
            nNext = k;
    }
    return nNext;
}

void CQVCartModel::SetNextDeck(int nDeck)
{
    for (int k = 1; k <= kDecks; ++k)
        View(k).bNextMark = k == nDeck;
    // Any number outside the decks is stored as 0, which PlayNextDeck ignores.
    m_nNextDeck = ValidDeck(nDeck) ? nDeck : 0;
}

bool CQVCartModel::IsAnyDeckPlaying() const
{
    for (int k = 1; k <= kDecks; ++k)
        if (DeckPlayer(k).IsPlaying())
            return true;
    return false;
}

void CQVCartModel::ResetBroadcast()
{
    // The players are stopped directly rather than through OnStopDeck, so a reset sends no stop
    // pulses.
    for (auto& pPlayer : m_DeckPlayer)
        pPlayer->Stop();
    m_bEndOfList = false;
    for (int k = 1; k <= kDecks; ++k)
        OnEjectDeck(k);
    SelectFirstItem();
    m_bAutoLoad = m_bAutoPlay = false;
}

void CQVCartModel::OnAutoLoad(bool bChecked)
{
    m_bAutoLoad = bChecked;
    // Switching on starts a fresh pass, so an end reached earlier is forgotten; switching off
    // leaves the flag as it was.
    if (bChecked)
        m_bEndOfList = false;
}

void CQVCartModel::OnOverlap()
{
    // Overlap can always be turned off, but on only together with Auto-Play.
    if (m_bOverlap || m_bAutoPlay)
        m_bOverlap = !m_bOverlap;
    // Written even when the request was refused, which just stores the unchanged value; the
    // constructor reads it back.
    m_services.pStore->PutBool("Player", "Overlap", m_bOverlap);
}

void CQVCartModel::ShowDeckMs(int nDeck, int64_t ms)
{
    // Rounds to the nearest hundredth, then drops the fraction of a second: 59994 ms shows
    // 00:00:59, 59995 ms shows 00:01:00, and 3725000 ms shows 01:02:05.
    const int64_t hundredths = (ms + 5) / 10;
    ShowDeckTime(nDeck, static_cast<int>(hundredths / 360000), static_cast<int>(hundredths / 6000 % 60),
                 static_cast<int>(hundredths / 100 % 60));
}

void CQVCartModel::ResetDeckTimes()
{
    for (int k = 1; k <= kDecks; ++k)
        if (DeckPlayer(k).IsWaveLoaded())
        {
            int nTotal = 0;
            DeckPlayer(k).GetTotalTime(&nTotal);
            // A count-down display starts from the full length, a count-up one from zero.
            ShowDeckMs(k, m_bCountDown ? nTotal : 0);
        }
}

// Decks that are not playing keep the time last shown. Counting down, a 205000 ms cut at position
// 5000 shows 00:03:20.
void CQVCartModel::UpdateDeckTimes()
{
    for (int k = 1; k <= kDecks; ++k)
        if (DeckPlayer(k).IsPlaying())
        {
            int nTotal = 0;
            DeckPlayer(k).GetTotalTime(&nTotal);
            const int nPosition = DeckPlayer(k).GetPositionMs();
            ShowDeckMs(k, m_bCountDown ? nTotal - nPosition : nPosition);
        }
}

std::string CQVCartModel::ModePaneText() const
{
    // The same flag decides in OnPlayDeck whether a play is added to the confirmation log, so the
    // pane and the logging agree.
    return m_bOnAir ? "Mode: On Air - Logging Enabled" : "Mode: Audition - Logging Disabled";
}

std::string CQVCartModel::DeckStatusText(int nDeck) const
{
    return ValidDeck(nDeck) ? DeckPlayer(nDeck).GetStatusText(true, true) : std::string();
}
