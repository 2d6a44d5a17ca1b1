// The console's deck commands: start, stop, pause, dump, the selection, manual and track modes,
// take, trigger, jump and fades. Each acts on the driven deck through its view and playlist.
#include "players/CMallowby2Model.h"

#include "automation/deck/CMallowbyView.h"
#include "automation/playlist/CPlaylist.h"

#include <algorithm>

using namespace LiveAssistIds;

namespace
{
constexpr int kLastLine = kPlaylistLines - 1;
// The scroll bar's last position: its page of nine lines ends at the last line.
constexpr int kLastScrollLine = kPlaylistLines - 9;
} // namespace

bool CMallowby2Model::IsDeckRunning() const
{
    const CPlaylist* pPlaylist = Playlist();
    return pPlaylist && pPlaylist->m_bRunning;
}

int CMallowby2Model::SelectedLine() const
{
    const CMallowbyView* pDeck = DeckView();
    return pDeck ? pDeck->FirstSelectedLine() : 0;
}

int CMallowby2Model::LineOfRow(int nRow) const
{
    const CPlaylist* pPlaylist = Playlist();
    const int nCurrent = pPlaylist ? pPlaylist->m_nCurrentCommand : 0;
    if (nRow == 0)
        return nCurrent;
    // The rows below the line on air follow the selection, held back so that the last lines fill
    // them, but never show the line on air again or one it has passed: near the end of the list
    // the rows past the last line stay blank.
    const int nFirst = std::max(std::min(SelectedLine() + 1, kPlaylistLines - kRows), nCurrent + 1);
    return nFirst + nRow - 1;
}

void CMallowby2Model::SelectDeckLine(int nLine)
{
    if (CMallowbyView* pDeck = DeckView())
        pDeck->SelectLine(std::clamp(nLine, 0, kLastLine));
}

void CMallowby2Model::Message(const std::string& text, const std::string& caption, LiveAssistIcon icon)
{
    if (m_services.ShowMessage)
        m_services.ShowMessage(text, caption, icon);
}

void CMallowby2Model::OnStart(const std::string& by)
{
    CMallowbyView* pDeck = DeckView();
    if (!pDeck)
        return;
    CPlaylist& playlist = pDeck->Playlist();
    if (playlist.m_bRunning && playlist.m_PlayEngine.IsPaused())
    {
        pDeck->ToggleAudioPause(by);
        return;
    }
    m_nHistoryLine = -1;
    if (playlist.m_bManual)
        pDeck->OnStep();
    else
        pDeck->OnStart(by);
}

void CMallowby2Model::OnStartFromEnd()
{
    if (CMallowbyView* pDeck = DeckView())
        pDeck->OnStartBeforeEnd();
}

void CMallowby2Model::OnStop(const std::string& by)
{
    CMallowbyView* pDeck = DeckView();
    if (!pDeck || !pDeck->IsRunning())
        return;
    pDeck->OnStop(by);
    // The engine is not left paused under a stopped deck.
    if (pDeck->Playlist().m_PlayEngine.IsPaused())
        pDeck->Playlist().m_PlayEngine.TogglePause();
}

void CMallowby2Model::OnFadeToStop()
{
    if (CMallowbyView* pDeck = DeckView())
        pDeck->OnFadeToStop(kByConsoleFadeToStop);
}

void CMallowby2Model::OnLineFadeToStop()
{
    if (CPlaylist* pPlaylist = Playlist())
        pPlaylist->FadeToStop(m_services.nFadeToStopMs, kByConsoleFadeToStop);
}

void CMallowby2Model::OnPause()
{
    if (IsDeckRunning())
        DeckView()->ToggleAudioPause(kByConsolePause);
}

void CMallowby2Model::OnDump(const std::string& by)
{
    OnStop(by);
    OnLineDown();
    OnStart(by);
}

// The selection stays within the deck's lines at both ends.
void CMallowby2Model::OnLineUp()
{
    if (IsDeckRunning() && m_bTrackMode)
        return;
    SelectDeckLine(SelectedLine() - 1);
}

void CMallowby2Model::OnLineDown()
{
    if (IsDeckRunning() && m_bTrackMode)
        return;
    SelectDeckLine(SelectedLine() + 1);
}

void CMallowby2Model::OnMouseWheel(int nDelta)
{
    CMallowbyView* pDeck = DeckView();
    if (!pDeck || pDeck->IsEditLocked())
        return;
    SelectDeckLine(SelectedLine() - nDelta / 120);
}

void CMallowby2Model::OnVScroll(int nCode, int nPos)
{
    CMallowbyView* pDeck = DeckView();
    if (!pDeck || pDeck->IsEditLocked())
        return;
    const int nSelected = SelectedLine();
    switch (nCode)
    {
    case kLineUp: SelectDeckLine(std::max(nSelected - 1, 0)); break;
    case kLineDown: SelectDeckLine(std::min(nSelected + 1, kLastScrollLine)); break;
    case kPageUp: SelectDeckLine(std::max(nSelected - 8, 0)); break;
    case kPageDown: SelectDeckLine(std::min(nSelected + 8, kLastScrollLine)); break;
    case kThumbPosition:
    case kThumbTrack: SelectDeckLine(std::min(nPos, kLastScrollLine)); break;
    case kTop: SelectDeckLine(0); break;
    case kBottom: SelectDeckLine(kLastScrollLine); break;
    default: break;
    }
}

void CMallowby2Model::OnManual()
{
    CPlaylist* pPlaylist = Playlist();
    if (!pPlaylist)
        return;
    pPlaylist->m_bManual = 1;
    if (pPlaylist->m_bRunning)
        pPlaylist->m_bStopAfterLine = 1;
}

void CMallowby2Model::OnAuto()
{
    CPlaylist* pPlaylist = Playlist();
    if (!pPlaylist)
        return;
    pPlaylist->m_bManual = 0;
    if (pPlaylist->m_bRunning)
        pPlaylist->m_bStopAfterLine = 0;
}

void CMallowby2Model::ToggleManualMode()
{
    CPlaylist* pPlaylist = Playlist();
    if (pPlaylist && pPlaylist->m_bManual)
        OnAuto();
    else
        OnManual();
}

void CMallowby2Model::OnTrack()
{
    if (CPlaylist* pPlaylist = Playlist())
        pPlaylist->m_bLocked = 1;
}

void CMallowby2Model::OnEdit()
{
    if (CPlaylist* pPlaylist = Playlist())
        pPlaylist->m_bLocked = 0;
}

void CMallowby2Model::OnToggleEditLock()
{
    CMallowbyView* pDeck = DeckView();
    if (!pDeck)
        return;
    pDeck->Playlist().m_bLocked = pDeck->Playlist().m_bLocked ? 0 : 1;
    pDeck->UpdateTitle();
}

void CMallowby2Model::OnHotKey()
{
    if (CMallowbyView* pDeck = DeckView())
        pDeck->OnHotKey();
}

void CMallowby2Model::OnTake(int nTake)
{
    CMallowbyView* pDeck = DeckView();
    if (!pDeck || nTake < 0 || nTake >= kTakePanels || !m_TakePanel[static_cast<size_t>(nTake)].bEnabled)
        return;
    CPlaylist& playlist = pDeck->Playlist();
    playlist.m_PlayEngine.m_nForcedNextSlot = nTake;
    if (!playlist.m_bRunning)
    {
        if (playlist.m_bManual)
            pDeck->OnStep();
        else
            pDeck->OnStart("Console Take");
        return;
    }
    if (CPlaylistCommand* pCurrent = playlist.GetLine(playlist.m_nCurrentCommand))
        pCurrent->m_bDone = 1;
    playlist.m_nCurrentCommand = SelectedLine() + 1;
    if (playlist.m_nCurrentCommand >= kPlaylistLines)
    {
        playlist.m_nCurrentCommand = kLastLine;
        playlist.NoteStopReason(kByConsoleTakePastEnd);
        playlist.Stop();
    }
}

void CMallowby2Model::OnTrigger()
{
    m_bTriggerEnabled = !m_bTriggerEnabled;
    if (m_pForm)
        m_pForm->SetTint(kTrigger, m_bTriggerEnabled ? RGB(0, 224, 0) : RGB(255, 0, 0), 20);
}

void CMallowby2Model::OnJump()
{
    // Only a line's menu leaves a line to jump to; after a preset's or none, there is nothing.
    if (m_nMenuArea != kAreaLine || m_nMenuIndex < 0 || m_nMenuIndex > kLastLine)
        return;
    if (CMallowbyView* pDeck = DeckView())
        pDeck->SetNextLine(m_nMenuIndex, true);
}

std::pair<bool, bool> CMallowby2Model::OnUpdateJump() const
{
    const CPlaylist* pPlaylist = Playlist();
    if (!pPlaylist)
        return {false, false};
    return {pPlaylist->m_bRunning != 0, pPlaylist->m_nNextCommand == pPlaylist->m_nCurrentCommand + 1};
}

void CMallowby2Model::OnShowDeck()
{
    if (m_services.ShowDeckWindow)
        m_services.ShowDeckWindow(m_nDeck);
}
