/*
 * Carries a video line of a playlist to the playout servers of its deck. The deck number, servers
 * and settings come from the playlist and its view, with deck 1 and default values when these are
 * absent. LineFields fills the head of a line, and SendLine formats the completed fields and sends
 * them.
 */
#include "video/CVideoCommand.h"

#include "automation/playlist/CPlaylist.h"
#include "automation/playlist/IPlaylistView.h"
#include "video/PlayoutLink.h"

#include <algorithm>

int CVideoCommand::DeckNumber() const
{
    return m_pPlaylist ? m_pPlaylist->m_nDeck + 1 : 1;
}

PLAYOUT_SERVERS CVideoCommand::DeckServers() const
{
    return m_pPlaylist && m_pPlaylist->m_pView ? m_pPlaylist->m_pView->GetPlayoutServers() : PLAYOUT_SERVERS{};
}

DECK_VIDEO_SETTINGS CVideoCommand::DeckVideoSettings() const
{
    return m_pPlaylist && m_pPlaylist->m_pView ? m_pPlaylist->m_pView->GetVideoSettings() : DECK_VIDEO_SETTINGS{};
}

PLAYOUT_LINE_FIELDS CVideoCommand::LineFields(int nLine, int nDeck) const
{
    PLAYOUT_LINE_FIELDS fields;
    fields.nDeck = nDeck < 0 ? DeckNumber() : nDeck;
    fields.nLine = nLine + 1;
    fields.n64Id = m_n64CommandId;
    return fields;
}

bool CVideoCommand::SendLine(int nLine, PLAYOUT_LINE kind, const PLAYOUT_LINE_FIELDS& fields, std::string* pError)
{
    const std::optional<std::string> text = FormatPlayoutLine(kind, fields);
    if (!text)
    {
        std::string value = fields.strFilename;
        // Line breaks become spaces so that the refused value stays on one log line.
        std::replace_if(value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
        LogEvent(nLine, "Not sent: a value holds ';', CR or LF: \"" + value + "\"", 1);
        if (pError)
            *pError = "ERROR: A value can't hold ';', CR or LF.";
        return false;
    }
    return SendToDeckServers(m_video, DeckServers(), *text, pError);
}

void CVideoCommand::SendAlert(const std::string& body) const
{
    if (m_video.Settings().bSendAutomationErrorsEmail && m_video.SendAlertMail)
        m_video.SendAlertMail(body);
}
