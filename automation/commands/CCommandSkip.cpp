#include "automation/commands/CCommandSkip.h"

#include "automation/commands/CommandTypes.h"
#include "automation/playlist/CPlaylist.h"

#include <fmt/printf.h>

int CCommandSkip::Process(int nLine)
{
    LogRun(nLine);
    m_bDone = 1;
    Advance();
    return 1;
}

void CCommandSkip::LogRun(int nLine)
{
    // A run of Skip lines is one entry in the tech log, with its length: a playlist that runs out
    // crosses the two thousand empty lines below its last one. The lines after the first of a
    // run write nothing.
    if (!m_pPlaylist || !m_pPlaylist->m_bTechLog)
        return;
    CPlaylist& playlist = *m_pPlaylist;
    if (nLine > playlist.m_nSkipRunStart && nLine < playlist.m_nSkipRunEnd)
        return;
    int nEnd = nLine + 1;
    while (playlist.GetLine(nEnd) && playlist.GetLine(nEnd)->GetType() == kTypeSkip)
        ++nEnd;
    playlist.m_nSkipRunStart = nLine;
    playlist.m_nSkipRunEnd = nEnd;
    if (nEnd == nLine + 1)
        LogStart(nLine);
    else
        LogStartAs(nLine, fmt::sprintf("Skip (%d lines)", nEnd - nLine));
}

int CCommandSkip::GetType() const
{
    return kTypeSkip;
}

void CCommandSkip::GetName(std::string& text) const
{
    text = "Skip";
}
