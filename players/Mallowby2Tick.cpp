// The console's binding to its deck and the 250 ms tick that refreshes everything it shows.
#include "players/CMallowby2Model.h"

#include "audio/CAudioFileHeader.h"
#include "audio/CAudioFileHeaderCache.h"
#include "automation/deck/CMallowbyView.h"
#include "automation/playlist/CPlaylist.h"

#include <algorithm>

using namespace LiveAssistIds;

// Runs the steps that need the form: gives the preset engines their devices, then shows the deck's
// lock state, the user name and the channel labels.
void CMallowby2Model::OnInitialUpdate()
{
    for (size_t k = 0; k < kPresetChannels; ++k)
        m_PresetEngine[k]->SetDevice(0, m_nPresetDevice[k], m_services.pAudioOwner);
    m_bTriggerEnabled = true;
    // Track mode mirrors the playlist's lock, and the two radio buttons are set as opposites.
    // Without a deck the mode keeps its earlier value.
    if (CPlaylist* pPlaylist = Playlist())
        m_bTrackMode = pPlaylist->m_bLocked != 0;
    if (m_pForm)
    {
        m_pForm->SetChecked(kTrackRadio, m_bTrackMode);
        m_pForm->SetChecked(kEditRadio, !m_bTrackMode);
        m_pForm->SetText(kUserName, m_strUserName);
        for (int k = 0; k < kPresetChannels; ++k)
            m_pForm->SetText(kPresetChannelLabel + k, DeviceLabel(m_nPresetDevice[static_cast<size_t>(k)]));
    }
    if (m_services.LoadLiveReadFont)
        m_services.LoadLiveReadFont();
}

// Opens the deck just when it has no view yet, then makes it the console's deck. The number is
// stored even if no view came of it; Step then finds no deck and updates nothing.
void CMallowby2Model::AttachToDeck(int nDeck)
{
    if (!DeckViewOf(nDeck) && m_services.OpenDeck)
        m_services.OpenDeck(nDeck);
    m_nDeck = nDeck;
    if (m_services.SetConsoleDeck)
        m_services.SetConsoleDeck(nDeck);
}

CMallowbyView* CMallowby2Model::DeckViewOf(int nDeck) const
{
    return m_services.DeckView ? m_services.DeckView(nDeck) : nullptr;
}

CMallowbyView* CMallowby2Model::DeckView() const
{
    return DeckViewOf(m_nDeck);
}

// The playlist belongs to the deck view. Use the pointer at once and do not keep it, since it ends
// with the view.
CPlaylist* CMallowby2Model::Playlist() const
{
    CMallowbyView* pDeck = DeckView();
    return pDeck ? &pDeck->Playlist() : nullptr;
}

// Each tick takes the repaint request, stores the time for the shot clock and updates the console
// if its deck is open.
void CMallowby2Model::Step(uint64_t now)
{
    // A tick entered from inside a tick (a message loop run by something it called) does nothing.
    if (m_bInTimer)
        return;
    // Nothing may return between here and the reset at the end, or later ticks would all be turned
    // away.
    m_bInTimer = true;
    // The request is copied once so that all updates of a tick agree on it. One raised during a
    // tick that began without it stays set and is served by the next tick.
    m_bRepaintAtStart = m_bRepaintAll;
    m_n64Now = now;
    // The deck is looked up afresh: a deck window closed since the last tick shows nothing.
    if (CMallowbyView* pDeck = DeckView())
    {
        const CTime time = m_services.Now ? m_services.Now() : CTime();
        StepDeck(*pDeck, pDeck->Playlist(), time);
        // The request is dropped only after a deck was drawn, so it waits as long as no deck is
        // open.
        if (m_bRepaintAtStart)
            m_bRepaintAll = false;
    }
    m_bInTimer = false;
}

void CMallowby2Model::StepDeck(CMallowbyView& deck, CPlaylist& playlist, const CTime& time)
{
    const int nSelected = deck.FirstSelectedLine();
    // The scroll position follows the selection just when it changes, so the user can scroll in
    // between without being pulled back on each tick.
    if (nSelected != m_nLastSelectedLine)
    {
        m_nLastSelectedLine = nSelected;
        if (m_pForm)
            m_pForm->SetScrollPos(nSelected);
    }
    // Row 0 goes first because its header is handed to the break timer and the live-read log
    // below.
    const auto pCurrentHeader = UpdateLineRow(playlist, 0, LineOfRow(0));
    for (int nRow = 1; nRow < kRows; ++nRow)
        UpdateLineRow(playlist, nRow, LineOfRow(nRow));
    const int nFreeSlot = playlist.m_PlayEngine.GetFreeDevice();
    WriteText(kNextChannel, m_strNextChannel, DeviceLabel(SlotDevice(deck, nFreeSlot)));
    // The preset engines take their timer step before the presets are drawn, so the display
    // follows their new state.
    for (auto& pEngine : m_PresetEngine)
        pEngine->OnTimer(kTimerId);
    UpdatePresets();
    UpdateGroupAndBanks();
    UpdateModeButtons(playlist);
    UpdateEventTimer(playlist);
    UpdateBreakTimer(playlist, time, pCurrentHeader.get());
    UpdateClock(playlist, time);
    UpdateLiveReadLog(deck, playlist, time, pCurrentHeader.get());
    UpdateTrackRadios(playlist);
    UpdateRunButtons(playlist);
    UpdateTitle(playlist);
    ReloadPresetGroup(time);
    UpdateTakePanels(deck, playlist, nFreeSlot);
    WriteText(kUserName, m_strUserNameShown, m_strUserName);
}

int CMallowby2Model::SlotDevice(CMallowbyView& deck, int nSlot)
{
    // A number outside the three slots, such as when no slot is free, becomes -1, for which
    // DeviceLabel returns an empty text.
    return nSlot >= 0 && nSlot < 3 ? deck.m_nAudioDevices[static_cast<size_t>(nSlot)] : -1;
}

void CMallowby2Model::UpdateTrackRadios(CPlaylist& playlist)
{
    const bool bLocked = playlist.m_bLocked != 0;
    // The lock can change on the deck itself, so the radio buttons follow it and not just the
    // user's clicks here.
    if (bLocked == m_bTrackMode && !m_bRepaintAtStart)
        return;
    m_bTrackMode = bLocked;
    if (m_pForm)
    {
        m_pForm->SetChecked(kTrackRadio, bLocked);
        m_pForm->SetChecked(kEditRadio, !bLocked);
    }
}

void CMallowby2Model::UpdateRunButtons(CPlaylist& playlist)
{
    const int bRunning = playlist.m_bRunning ? 1 : 0;
    if ((bRunning != m_nRunningEnable || m_bRepaintAtStart) && m_pForm)
    {
        for (int nId : {kStopButton, kDeckStop, kDeckPause, kDeckDump})
            m_pForm->SetEnabled(nId, bRunning != 0);
        m_pForm->SetEnabled(kDeckStart, bRunning == 0);
    }
    m_nRunningEnable = bRunning;
    // The line arrows are off only while a locked playlist runs; a stopped or an unlocked one
    // keeps them on.
    const int bArrows = bRunning && playlist.m_bLocked ? 0 : 1;
    if ((bArrows != m_nArrowsEnable || m_bRepaintAtStart) && m_pForm)
    {
        m_pForm->SetEnabled(kLineUp, bArrows != 0);
        m_pForm->SetEnabled(kLineDown, bArrows != 0);
    }
    m_nArrowsEnable = bArrows;
}

void CMallowby2Model::UpdateTitle(CPlaylist& playlist)
{
    const std::string deckName = m_services.DeckName ? m_services.DeckName(m_nDeck) : std::string();
    // The current line is shown counted from 1 with four digits, so index 6 reads "0007".
    const std::string title =
        "Duro Vevoda2: " + playlist.m_strName + "; " + deckName + "; " + Format04(playlist.m_nCurrentCommand + 1);
    if (title != m_strTitle || m_bRepaintAtStart)
    {
        m_strTitle = title;
        if (m_pForm)
            m_pForm->SetTitle(title);
    }
}

// Writes to the form just when the text differs from the last one or everything is repainted. The
// cache must belong to this one control; two controls sharing it would hide each other's changes.
// It is updated even without a form.
void CMallowby2Model::WriteText(int nId, std::string& cache, const std::string& text)
{
    if (text == cache && !m_bRepaintAtStart)
        return;
    cache = text;
    if (m_pForm)
        m_pForm->SetText(nId, text);
}

void CMallowby2Model::WriteColor(int nId, COLORREF& cache, COLORREF cr)
{
    if (cr == cache && !m_bRepaintAtStart)
        return;
    cache = cr;
    if (m_pForm)
        m_pForm->SetBkColor(nId, cr);
}

// The colour alone decides whether to write; the highlight goes along with it.
void CMallowby2Model::WriteTint(int nId, COLORREF& cache, COLORREF cr, int nHighlight)
{
    if (cr == cache && !m_bRepaintAtStart)
        return;
    cache = cr;
    if (m_pForm)
        m_pForm->SetTint(nId, cr, nHighlight);
}

// Gives null for an empty path, without a cache, or for an entry with no length, so callers need
// just the one test.
std::shared_ptr<CAudioFileHeader> CMallowby2Model::CachedHeader(const std::string& path, int64_t nMaxAgeMs)
{
    if (path.empty() || !m_services.pHeaderCache)
        return nullptr;
    // The cache keeps an entry without audio for a path it cannot read: that is no header.
    auto pHeader = m_services.pHeaderCache->GetHeader(path, nMaxAgeMs);
    return pHeader && pHeader->LengthInMS > 0 ? pHeader : nullptr;
}

uint64_t CMallowby2Model::Tick() const
{
    return m_services.Tick ? m_services.Tick() : 0;
}
