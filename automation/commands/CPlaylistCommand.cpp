/*
 * Supplies what a playlist line does unless its class overrides it, mostly empty texts and zero
 * results, and the stepping that moves the deck from line to line. A finished line calls Advance,
 * which picks the jump target or the following line and passes it to AdvanceToLine; that marks the
 * old line as run, sets the playlist's position and clears the jump. Day and hour are looked up
 * from the lines above, with the clock as the last resort.
 */
#include "automation/commands/CPlaylistCommand.h"

#include "automation/AutomationServices.h"
#include "automation/playlist/CPlaylist.h"

#include <fmt/printf.h>

#include <cinttypes>

CPlaylistCommand::CPlaylistCommand() : m_EventTime(), m_nEventEntry()
{
    // Worked out once: a load makes 2400 lines, and each local-time conversion reads the zone.
    static const CTime kNoEventTime(2000, 1, 1, 0, 0, 0);
    m_EventTime.fill(kNoEventTime);
    // Entry 0 is a valid custom command, so none has to be -1.
    m_nEventEntry.fill(-1);
}

CPlaylistCommand::~CPlaylistCommand() = default;

const AUTOMATION_SERVICES& CPlaylistCommand::Services() const
{
    // The playlist's services win even when the line was given its own; the defaults come last, so
    // there is a reference to return in each case.
    if (m_pPlaylist)
        return m_pPlaylist->Services();
    return m_pServices ? *m_pServices : DefaultAutomationServices();
}

void CPlaylistCommand::Stop(int)
{
    // With the flag back at 1, the next BeginEvents treats the line as newly entered.
    m_bDone = 1;
}

void CPlaylistCommand::OnLinesMoved(int, int) {}
void CPlaylistCommand::ShiftHours(int) {}
void CPlaylistCommand::PrepareDeadline(int) {}
void CPlaylistCommand::Refresh(int) {}
void CPlaylistCommand::SetStartOffset(int) {}
void CPlaylistCommand::OnAttached() {}
void CPlaylistCommand::ReplacePathPrefix(const std::string&, const std::string&) {}
void CPlaylistCommand::OnServerReply(const std::string&, const std::string&, int, int, int64_t, int) {}

int CPlaylistCommand::QueueCopy(int, int)
{
    return 0;
}

int CPlaylistCommand::QueueBuffer(int)
{
    return 0;
}

int CPlaylistCommand::QueuePlay(int)
{
    return 0;
}

int CPlaylistCommand::GetTimeRemainingMS()
{
    return 0;
}

bool CPlaylistCommand::GetLabelText(std::string&) const
{
    return false;
}

void CPlaylistCommand::GetParameters(std::string& text, int)
{
    text.clear();
}

void CPlaylistCommand::GetDescription(std::string& text, int)
{
    text.clear();
}

void CPlaylistCommand::GetOutcue(std::string& text, int)
{
    text.clear();
}

void CPlaylistCommand::GetArtist(std::string& text, int)
{
    text.clear();
}

void CPlaylistCommand::GetStartDate(std::string& text, int)
{
    text.clear();
}

void CPlaylistCommand::GetStopDate(std::string& text, int)
{
    text.clear();
}

void CPlaylistCommand::GetIntro(std::string& text, int)
{
    text.clear();
}

void CPlaylistCommand::GetIntroType(std::string& text, int)
{
    text.clear();
}

void CPlaylistCommand::GetOutro(std::string& text, int)
{
    text.clear();
}

void CPlaylistCommand::GetOutroType(std::string& text, int)
{
    text.clear();
}

void CPlaylistCommand::GetStatusText(int, std::string& text)
{
    text.clear();
}

void CPlaylistCommand::Advance()
{
    // An event line is handed the same playlist as the line it runs beside. Without this check, a
    // finished event would move the deck off a line that is still at work.
    if (!m_pPlaylist || m_bRunningAsEvent)
        return;
    CPlaylist& playlist = *m_pPlaylist;
    const int nCurrent = playlist.m_nCurrentCommand;
    // The text is only made when the tech log takes it: decks step thousands of lines a tick.
    CPlaylistCommand* pCurrent = playlist.GetLine(nCurrent);
    if (pCurrent && playlist.m_bTechLog && Services().VerboseAdvanceLogging())
        pCurrent->LogEvent(nCurrent,
                           fmt::sprintf("CPlaylistCommand::Advance() m_nCurrentCommand=%d, m_bJump=%d.", nCurrent,
                                        playlist.m_bJump),
                           1);
    AdvanceToLine(playlist.m_bJump ? playlist.m_nNextCommand : nCurrent + 1);
}

void CPlaylistCommand::AdvanceToLine(int nLine)
{
    if (!m_pPlaylist || m_bRunningAsEvent)
        return;
    CPlaylist& playlist = *m_pPlaylist;
    const int nCurrent = playlist.m_nCurrentCommand;
    if (CPlaylistCommand* pCurrent = playlist.GetLine(nCurrent))
    {
        if (playlist.m_bTechLog && Services().VerboseAdvanceLogging())
            pCurrent->LogEvent(nCurrent,
                               fmt::sprintf("CPlaylistCommand::AdvanceToLine() m_nCurrentCommand=%d, nLine=%d.",
                                            nCurrent, nLine),
                               1);
        // The line being left is marked, not necessarily the one this method was called on.
        pCurrent->m_bRan = 1;
    }
    // Past the last line the deck stops and no new position is set here. The reason is noted
    // before Stop, so that it is already in place when the stop runs.
    if (nLine >= kPlaylistLines)
    {
        playlist.NoteStopReason(CPlaylist::kEndOfPlaylist);
        playlist.Stop();
    }
    else
        playlist.m_nCurrentCommand = nLine < 0 ? 0 : nLine;
    // Worked out after the branch, so it follows whichever line is current by then, also after
    // Stop. Clearing the jump makes it serve for one step.
    playlist.m_nNextCommand = playlist.m_nCurrentCommand + 1;
    playlist.m_bJump = 0;
}

bool CPlaylistCommand::SendPlayoutServerLine(const PLAYOUT_SERVERS& servers, int nLine, const std::string& text)
{
    // Deck and line are sent counted from 1: deck index 0, line index 4, id 77 and text "X" give
    // "C 1 5 77 X". A detached line sends deck 1.
    const int nDeck = m_pPlaylist ? m_pPlaylist->m_nDeck + 1 : 1;
    return SendToPlayoutServers(Services(), servers,
                                fmt::sprintf("C %d %d %" PRId64 " %s\n", nDeck, nLine + 1, m_n64CommandId, text));
}

CPlaylistCommand* CPlaylistCommand::PreviousLine(int nLine) const
{
    if (!m_pPlaylist || nLine <= 0)
        return nullptr;
    return m_pPlaylist->GetLine(nLine - 1);
}

void CPlaylistCommand::GetDayAndHour(int* pDay, int* pHour, int nLine)
{
    // The hour is the nearest line's above that sets one; the day is the nearest Day line's,
    // which the playlist finds without walking every line each time.
    if (pHour)
    {
        // The call climbs one line at a time until a class that overrides it sets the hour, or
        // until there is no line above and the clock is used. The null day pointer keeps each step
        // from searching for the day again.
        if (CPlaylistCommand* pPrevious = PreviousLine(nLine))
            pPrevious->GetDayAndHour(nullptr, pHour, nLine - 1);
        else
            *pHour = Services().GetNow().GetHour();
    }
    if (!pDay)
        return;
    const int nDayLine = m_pPlaylist ? m_pPlaylist->FindDayLineAbove(nLine) : -1;
    // The Day line answers for itself and is passed no hour pointer, so the hour found above
    // stays. GetDayOfWeek counts Sunday as 1, so Wednesday's 4 becomes 3.
    if (nDayLine >= 0)
        m_pPlaylist->GetLine(nDayLine)->GetDayAndHour(pDay, nullptr, nDayLine);
    else
        *pDay = Services().GetNow().GetDayOfWeek() - 1;
}

bool CPlaylistCommand::SetFileName(const std::string&)
{
    return false;
}

std::shared_ptr<CAudioFileHeader> CPlaylistCommand::GetAudioInfo(int)
{
    return nullptr;
}

int CPlaylistCommand::LookForFileHeader(std::shared_ptr<CAudioFileHeader>* pHeader, std::string* pName, int, bool,
                                        bool, bool)
{
    // Whatever the caller passed is emptied, so that no result of an earlier lookup is left in it.
    if (pHeader)
        pHeader->reset();
    if (pName)
        pName->clear();
    return 0;
}
