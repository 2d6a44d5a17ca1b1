// The audio player's 100 ms step: the next deck, the ended decks, progress and times, automatic
// loading and playing with overlap, the confirmation log's write-out and the layout save.

#include "players/CQVCartModel.h"

#include "audio/CAudioFileHeader.h"
#include "audio/CAudioObject.h"

// One step runs in a fixed order: the next deck is chosen first, since AutoPlay starts whatever
// m_nNextDeck holds, and ended decks are marked before AutoLoadDeck refills them. A cut loaded in
// this step therefore enters the next-deck choice in the following step. If automatic loading
// leaves the three decks empty, ResetBroadcast switches both automatic modes off, so AutoPlay is
// skipped in that same step.
void CQVCartModel::Step(uint64_t now)
{
    SetNextDeck(ChooseNextDeck());
    MarkStoppedDecks();
    UpdatePlayingDecks();
    if (m_bAutoLoad)
    {
        for (int k = 1; k <= kDecks; ++k)
            AutoLoadDeck(k);
        bool bAnyLoaded = false;
        for (int k = 1; k <= kDecks; ++k)
            bAnyLoaded = bAnyLoaded || DeckPlayer(k).IsWaveLoaded();
        if (!bAnyLoaded)
            ResetBroadcast();
    }
    if (m_bAutoPlay)
        AutoPlay();
    UpdateLoadButtons();
    ConfirmLogFlush(m_ConfirmLog);
    SaveLayoutEvery2s(now);
}

void CQVCartModel::MarkStoppedDecks()
{
    for (int k = 1; k <= kDecks; ++k)
    {
        if (!DeckPlayer(k).IsStopped())
            continue;
        QVCART_DECK_VIEW& view = View(k);
        view.nProgress = 100;
        view.crBack = kRed;
        view.bPlay = view.bEject = true;
        view.bStop = view.bPause = false;
        // A stopped deck passes here on each step; the flag set by OnPlayDeck limits the latch
        // release to once per play.
        if (m_bDeckStarted[Index(k)])
        {
            SetLatch(k, false);
            m_bDeckStarted[Index(k)] = false;
        }
    }
}

void CQVCartModel::UpdatePlayingDecks()
{
    for (int k = 1; k <= kDecks; ++k)
    {
        CAudioObject& player = DeckPlayer(k);
        if (!player.IsPlaying())
            continue;
        const int nLength = player.GetLengthInSamples();
        // The factor 100.5 lets the truncated result reach 100 just before the end: of 1000
        // samples, position 500 gives 50 and 996 already gives 100.
        if (nLength > 0)
            View(k).nProgress = static_cast<int>(player.GetPositionSamples() * 100.5 / nLength);
    }
    UpdateDeckTimes();
}

void CQVCartModel::AutoLoadDeck(int nDeck)
{
    CAudioObject& player = DeckPlayer(nDeck);
    // A loaded deck that is not stopped is left alone; an empty or a stopped one goes on to take
    // the next cut.
    if (!player.IsStopped() && player.IsWaveLoaded())
        return;
    // Deck 1 keeps its cut until a new one opens, so the list's end never empties it.
    if (nDeck > 1 && player.IsWaveLoaded())
        OnEjectDeck(nDeck);
    std::string path;
    do
    {
        if (!AdvanceSelection(path))
        {
            m_bEndOfList = true;
            return;
        }
    } while (!player.Open(path));
    // Files that fail to open were skipped by the loop, so path now names the cut the deck really
    // holds.
    const auto pHeader = HeaderOf(path, 0);
    ShowLoaded(nDeck, path, pHeader ? pHeader->Description : std::string());
}

void CQVCartModel::AutoPlay()
{
    if (m_bOverlap)
    {
        const bool b1 = DeckPlayer(1).IsPlaying();
        const bool b2 = DeckPlayer(2).IsPlaying();
        const bool b3 = DeckPlayer(3).IsPlaying();
        int nAlone = 0;
        // Overlap needs exactly one playing deck; with two running, nAlone stays 0 and no third is
        // started. Deck 1 also needs deck 2 loaded.
        if (b1 && !b2 && !b3 && DeckPlayer(2).IsWaveLoaded())
            nAlone = 1;
        else if (b2 && !b1 && !b3)
            nAlone = 2;
        else if (b3 && !b1 && !b2)
            nAlone = 3;
        if (nAlone != 0)
        {
            int nTotal = 0;
            DeckPlayer(nAlone).GetTotalTime(&nTotal);
            // The next deck starts once the time left is within the outro: a 180000 ms cut with a
            // 5000 ms outro hands over from position 175000.
            if (nTotal - DeckPlayer(nAlone).GetPositionMs() <= m_nDeckOutroMs[Index(nAlone)])
                PlayNextDeck();
        }
    }
    if (!IsAnyDeckPlaying())
        PlayNextDeck();
}

void CQVCartModel::UpdateLoadButtons()
{
    if (m_nSelected < 0 || m_bAutoLoad)
    {
        for (auto& view : m_deckView)
            view.bLoad = false;
        return;
    }
    for (int k = 1; k <= kDecks; ++k)
        if (!DeckPlayer(k).IsWaveLoaded())
            View(k).bLoad = true;
}

void CQVCartModel::SaveLayoutEvery2s(uint64_t now)
{
    // Both reads and writes wait for the interval to pass, and then a value goes to the settings
    // only when it differs from the last one saved.
    if (now - m_nLastSettingsSave <= kSettingsSaveMs)
        return;
    m_nLastSettingsSave = now;
    if (CurrentColumnWidths)
    {
        const std::array<int, 6> widths = CurrentColumnWidths();
        if (widths != m_nColumnWidth)
        {
            m_nColumnWidth = widths;
            WriteWaveListColumns(widths);
        }
    }
    if (CurrentSplitterHeight)
    {
        const int nHeight = CurrentSplitterHeight();
        if (!m_nSavedSplitterHeight || *m_nSavedSplitterHeight != nHeight)
        {
            WriteSplitterHeight(nHeight);
            m_nSavedSplitterHeight = nHeight;
        }
    }
}
