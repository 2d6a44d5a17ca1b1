// The console's event timer, break timer or shot clock, clock and live-read log.
#include "players/CMallowby2Model.h"

#include "audio/CAudioFileHeader.h"
#include "automation/deck/CMallowbyView.h"
#include "automation/playlist/CPlaylist.h"
#include "commands/CCommandPlayWave.h"
#include "core/PathText.h"

#include <fmt/printf.h>

#include <ctime>

using namespace LiveAssistIds;
using namespace LiveAssistColors;

namespace
{

std::string StrFTime(const CTime& time, const char* format)
{
    const std::tm local = time.Local();
    char buffer[128] = {};
    std::strftime(buffer, sizeof buffer, format, &local);
    return buffer;
}

// Milliseconds since local midnight, in whole seconds: 01:02:03 gives 3723000.
int64_t MsOfDay(const CTime& time)
{
    const std::tm local = time.Local();
    return (local.tm_hour * 3600LL + local.tm_min * 60LL + local.tm_sec) * 1000LL;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not replaced again. The searched text must not be empty, or the loop would not end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

// Fractions of a second are dropped: 59999 gives "59" and 75000 gives " 1:15". There is no hour
// part, so 3700000 gives "61:40".
std::string CMallowby2Model::FormatTimer(int64_t ms)
{
    const int64_t seconds = ms / 1000;
    return seconds >= 60 ? fmt::sprintf("%2d:%02d", seconds / 60, seconds % 60) : fmt::sprintf("%2d", seconds);
}

std::string CMallowby2Model::Format04(int n)
{
    return fmt::sprintf("%04d", n);
}

void CMallowby2Model::UpdateEventTimer(CPlaylist& playlist)
{
    CPlaylistCommand* pLine = playlist.GetLine(playlist.m_nCurrentCommand);
    WriteText(kEventTimer, m_strEventTimer, FormatTimer(pLine ? pLine->GetTimeRemainingMS() : 0));
    // The background turns cyan while the engine is paused and returns to the user's colour after
    // it.
    const COLORREF crBackground = playlist.m_PlayEngine.IsPaused() ? kCyan : m_crCountDownBackground;
    WriteColor(kEventTimer, m_crEventBackground, crBackground);
}

void CMallowby2Model::UpdateBreakTimer(CPlaylist& playlist, const CTime& time, const CAudioFileHeader* pCurrentHeader)
{
    WriteText(kBreakTimerCaption, m_strBreakCaption, m_services.bShotClock ? "Shot Clock" : "Break Timer");
    if (m_services.bShotClock)
    {
        const int64_t ms = ShotClockMs(playlist, pCurrentHeader);
        // The shot clock goes blank at zero, while the break timer shows a 0.
        WriteText(kBreakTimer, m_strBreakTimer, ms == 0 ? std::string() : FormatTimer(ms));
        return;
    }
    WriteText(kBreakTimer, m_strBreakTimer, FormatTimer(BreakTimerMs(playlist, time)));
}

// Running: what is left until the end of the run of play lines that starts at the current line.
// Stopped: how long that run plays.
int64_t CMallowby2Model::BreakTimerMs(CPlaylist& playlist, const CTime& time)
{
    int64_t n64Sum = 0;
    int64_t n64End = 0;
    for (int nLine = playlist.m_nCurrentCommand; nLine < playlist.GetLineCount(); ++nLine)
    {
        CPlaylistCommand* pLine = playlist.GetLine(nLine);
        // The first line that is not an audio play line ends the run. If the current line is
        // already such a line, both results are 0.
        if (!pLine || !IsPlayLine(pLine->GetType()))
            break;
        n64Sum += pLine->GetLengthMs(nLine);
        n64End = pLine->GetEndTime(nLine);
    }
    if (!playlist.m_bRunning)
        return n64Sum;
    // Only the end of the last line in the run counts. An end at 10:00:00 is 36000000; at 09:58:30
    // the clock stands at 35910000, which leaves 90000, shown as " 1:30".
    return std::max<int64_t>(0, n64End - MsOfDay(time));
}

// What is left of the current cut's intro, for cuts of the shot clock's category.
int64_t CMallowby2Model::ShotClockMs(CPlaylist& playlist, const CAudioFileHeader* pHeader)
{
    CPlaylistCommand* pLine = playlist.GetLine(playlist.m_nCurrentCommand);
    // The intro counts just while the playlist runs, on a play line whose header was found; 0
    // tells the caller to show nothing.
    if (!playlist.m_bRunning || !pLine || !IsPlayLine(pLine->GetType()) || !pHeader)
        return 0;
    const std::string& category = m_services.strShotClockCategory;
    // An empty category setting lets cuts of all categories through; the comparison ignores case.
    if (!category.empty() && CompareNoCase(category, pHeader->Category) != 0)
        return 0;
    const auto* pPlay = dynamic_cast<const CCommandPlayWave*>(pLine);
    const tagPLAY_FILE* pFile = pPlay ? playlist.m_PlayEngine.FindChannel(pPlay->m_nPlayId) : nullptr;
    if (!pFile)
        return 0;
    // Intro length plus start time, less the tick's time: 12000 + 500000 - 505000 leaves 7000. The
    // tick's time must come from the same clock as the start time. It is made signed first, so
    // that a finished intro gives a negative number, raised to 0, and does not wrap round to a
    // huge one.
    return std::max<int64_t>(0, pFile->nIntroTime + pFile->n64StartTimeMS - static_cast<int64_t>(m_n64Now));
}

void CMallowby2Model::UpdateClock(CPlaylist& playlist, const CTime& time)
{
    WriteText(kDate, m_strDate, StrFTime(time, "%A\n%B %d"));
    const std::string clock =
        fmt::sprintf("%02d:%02d:%02d %s", time.GetHour(), time.GetMinute(), time.GetSecond(), StrFTime(time, "%p"));
    WriteText(kTime, m_strTime, clock);
    const int nRunning = playlist.m_bRunning ? 1 : 0;
    // The texts above are compared on their own; the text colour changes just when the playlist
    // starts or stops, or on a full repaint.
    if (nRunning == m_nClockRunning && !m_bRepaintAtStart)
        return;
    m_nClockRunning = nRunning;
    if (m_pForm)
        for (int nId : {kDate, kTime})
            m_pForm->SetTextColor(nId, nRunning ? kBrightGreen : kRed);
}

void CMallowby2Model::UpdateLiveReadLog(CMallowbyView& deck, CPlaylist& playlist, const CTime& time,
                                        const CAudioFileHeader* pHeader)
{
    const int nCurrent = playlist.m_nCurrentCommand;
    CPlaylistCommand* pLine = playlist.GetLine(nCurrent);
    std::string entry;
    // An entry is made only while the playlist runs and the deck's selection stands on the current
    // play line; otherwise it stays empty and nothing is logged.
    if (playlist.m_bRunning && nCurrent == deck.FirstSelectedLine() && pLine && IsPlayLine(pLine->GetType()))
    {
        if (pHeader)
        {
            entry = fmt::sprintf("%02d/%02d-%02d:%02d  %s\n   By: %s\n", time.GetMonth(), time.GetDay(), time.GetHour(),
                                 time.GetMinute(), pHeader->Description, pHeader->Artist);
            std::string text = ReplaceAll(pHeader->Tag1, "<BR>", "\n");
            // A closing line break keeps the divider on a line of its own; an empty text adds no
            // blank line.
            if (!text.empty() && text.back() != '\n')
                text += "\n";
            entry += text + "------------\n";
        }
    }
    // The tick comes by many times while a line plays; the remembered line number lets it be
    // logged once.
    if (nCurrent != m_nLastLoggedLine && !entry.empty())
    {
        // Shifts the entries one place down, which drops the oldest and frees the first place for
        // the newest. The move runs from the back because the ranges overlap; from the front it
        // would overwrite entries not yet moved.
        std::move_backward(m_strLiveReadEntries.begin(), m_strLiveReadEntries.end() - 1, m_strLiveReadEntries.end());
        m_strLiveReadEntries[0] = entry;
        m_nLastLoggedLine = nCurrent;
        // Lets the log be put together below in this same tick; in a tick that was not a full
        // repaint, the request also stays for the next one.
        m_bRepaintAll = true;
    }
    if (!m_bRepaintAll)
        return;
    std::string log;
    for (const std::string& item : m_strLiveReadEntries)
        log += item;
    WriteText(kLiveReadLog, m_strLiveRead, log);
}
