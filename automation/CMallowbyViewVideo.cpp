// The deck's side of the video playout link: the servers it sends to and the settings its video
// lines read.
#include "automation/CMallowbyView.h"

#include "automation/CommandTypes.h"
#include "automation/CreatePlaylistCommand.h"
#include "automation/IDeckDisplay.h"
#include "core/CIniCache.h"

DECK_VIDEO_SETTINGS CMallowbyView::GetVideoSettings() const
{
    DECK_VIDEO_SETTINGS settings;
    settings.bPauseSendsStopAllOperations = m_bPauseCommandSendsStopAllOperations;
    settings.nPauseDelayBeforeStopMs = m_nPauseCommandDelayBeforeStopMs;
    settings.strRtfAddress = m_strRtfAddress;
    settings.nRtfPort = m_nRtfPort;
    return settings;
}

void CMallowbyView::StorePlayoutServers(const PLAYOUT_SERVERS& servers)
{
    // The deck's own copy changes even without a settings store; only the saving depends on one.
    m_servers = servers;
    if (CIniCache* pStore = m_services.pSettings)
    {
        const std::string section = DeckSection();
        pStore->PutString(section, "Sorrendo IP", servers.strPrimaryAddress);
        pStore->PutInt(section, "Sorrendo Port", servers.nPrimaryPort);
        pStore->PutString(section, "Sorrendo SecondaryIP", servers.strSecondaryAddress);
        pStore->PutInt(section, "Sorrendo SecondaryPort", servers.nSecondaryPort);
    }
}

void CMallowbyView::PutCommandOnSelectedLine(int nType)
{
    // Without a display the line is -1, and the exit below relies on GetLine returning null for
    // it.
    int nLine = m_pDisplay ? m_pDisplay->GetFirstSelectedRow() : -1;
    CPlaylistCommand* pOld = m_Playlist.GetLine(nLine);
    if (!pOld)
        return;
    // Both types are tested because the action removes one command and inserts another: a lock on
    // either refuses it.
    if (IsCommandLocked(nType, LOCK_GROUPING::Insert) || IsCommandLocked(pOld->GetType(), LOCK_GROUPING::Insert))
    {
        ShowCommandLockRefusal();
        return;
    }
    if (pOld->GetType() == nType)
        pOld->Edit(&nLine);
    else
    {
        std::unique_ptr<CPlaylistCommand> pNew = CreatePlaylistCommand(nType);
        // The new command is bound to the playlist before its editor opens, so that Edit can
        // already reach the playlist.
        pNew->m_pPlaylist = &m_Playlist;
        pNew->OnAttached();
        // The editor gets a copy of the line number, so whatever it writes there cannot move the
        // replacement to another line. If it is cancelled, the new command is destroyed and the
        // old line stays.
        int nEditLine = nLine;
        if (!pNew->Edit(&nEditLine))
            return;
        m_Playlist.ReplaceLine(nLine, std::move(pNew));
    }
    // Both branches end here, so times, rows, saved file and title are refreshed after an edit in
    // place as well as after a replacement.
    m_Playlist.ResetTimesFrom(nLine);
    m_Playlist.OnEdited(nLine);
    RedrawRows(nLine, nLine);
    m_Playlist.SaveToDefault();
    UpdateTitle();
}
