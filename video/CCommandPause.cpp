/*
 * Holds the playlist at this line by pausing its view, and stays unfinished until the view is no
 * longer paused. Each Process call carries m_nState on from the optional delay through pausing to
 * paused, and returns 0 while it waits. The record methods store no values, since the line has no
 * settings of its own.
 */
#include "video/CCommandPause.h"

#include "automation/AutomationServices.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/playlist/IPlaylistView.h"

#include <algorithm>

int CCommandPause::Process(int nLine)
{
    if (!m_pPlaylist)
        return 0;
    IPlaylistView* pView = m_pPlaylist->m_pView;
    if (m_bDone)
    {
        LogStart(nLine);
        m_bDone = 0;
        m_n64StartTick = Services().GetAppTick();
        m_nState = DeckVideoSettings().bPauseSendsStopAllOperations ? kStateDelay : kStatePausing;
    }
    if (m_nState == kStateDelay)
    {
        const int nDelay = DeckVideoSettings().nPauseDelayBeforeStopMs;
        // A negative setting counts as 0, so the stop then goes out in the first step.
        if (Services().GetAppTick() < m_n64StartTick + static_cast<uint64_t>(std::max(0, nDelay)))
            return 0;
        SendLine(nLine, PLAYOUT_LINE::kStopAllSpaced, LineFields(nLine), nullptr);
        m_nState = kStatePausing;
    }
    if (m_nState == kStatePausing)
    {
        if (pView)
            pView->SetPaused(true);
        m_nState = kStatePaused;
        return 0;
    }
    // Without a view nothing can hold the line, so it finishes one step after pausing.
    if (m_nState == kStatePaused && pView && pView->IsPaused())
        return 0;
    return Finish();
}

int CCommandPause::Finish()
{
    m_bDone = 1;
    Advance();
    return 1;
}

int CCommandPause::ReadOldRecord(std::span<const uint8_t>, int& position)
{
    position += kOldRecordSize;
    return 1;
}

int CCommandPause::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    ReserveOldRecord(buffer, position);
    return 1;
}

int CCommandPause::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    ClearUnknownItems();
    ReadTaggedItems(data, position, end, {});
    return 1;
}

int CCommandPause::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    const int nHead = BeginTaggedRecord(buffer, position);
    EndTaggedRecord(buffer, position, nHead);
    return 1;
}
