#include "automation/commands/CCommandStop.h"

#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CommandTypes.h"
#include "automation/playlist/IPlaylistView.h"

int CCommandStop::Process(int nLine)
{
    if (m_bDone)
        LogStart(nLine);
    if (m_pPlaylist)
    {
        // The window's stop runs while the deck still runs, so that its own steps (the play
        // engine, the times, the playout server, the activity log) are not passed over.
        if (m_pPlaylist->m_pView)
            m_pPlaylist->m_pView->StopDeck("Stop line");
        m_pPlaylist->Stop();
    }
    Advance();
    m_bDone = 1;
    return 1;
}

int CCommandStop::GetType() const
{
    return kTypeStop;
}

void CCommandStop::GetName(std::string& text) const
{
    text = "Stop / Shut down";
}
