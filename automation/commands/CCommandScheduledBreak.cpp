/*
 * Runs, times and edits the scheduled slots of a playlist. A break's run finds the end of the
 * audio lines behind it, lets the playlist's AutoFill work towards the slot's end, and passes on
 * whether or not filling succeeded. The status text measures the filling lines by their end times.
 * The music sweep reuses all of this through virtual tolerances, editor ids and defaults, while
 * the web break stands apart and fills nothing.
 */
#include "automation/commands/CCommandScheduledBreak.h"

#include "automation/AutomationServices.h"
#include "automation/commands/CCommandScheduledBreakDlg.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CommandTypes.h"
#include "automation/playlist/IPlaylistView.h"

#include <fmt/printf.h>

#include <cstdlib>

namespace
{

// The lines whose audio fills a slot when the Status column measures it.
bool FillsSlotForStatus(int nType)
{
    return IsAudioPlayType(nType) || nType == kTypePlayVideo || nType == kTypePlayVideoLowLevel ||
           nType == kTypePlayVideoSegment;
}

std::string FormatSeconds(const char* prefix, int nSeconds)
{
    // 3725 seconds with the prefix "LONG" give "LONG 01:02:05".
    return fmt::sprintf("%s %02d:%02d:%02d", prefix, nSeconds / 3600, nSeconds / 60 % 60, nSeconds % 60);
}

DECK_AUTOFILL_SETTINGS DeckSettings(const CPlaylist* pPlaylist)
{
    // A line without a playlist, or whose playlist has no view, gets default-constructed settings,
    // so callers need no null checks.
    return pPlaylist && pPlaylist->m_pView ? pPlaylist->m_pView->GetAutoFillSettings() : DECK_AUTOFILL_SETTINGS{};
}

} // namespace

SCHEDULED_SLOT CCommandScheduledBreak::s_defaults;
SCHEDULED_SLOT CCommandScheduledMusic::s_defaults;
SCHEDULED_SLOT CCommandScheduledWebBreak::s_defaults;

CCommandScheduledBreak::CCommandScheduledBreak() : CCommandScheduledBreak(s_defaults) {}

CCommandScheduledBreak::CCommandScheduledBreak(const SCHEDULED_SLOT& defaults) : CScheduledSlotCommand(defaults, true)
{
}

int CCommandScheduledBreak::Process(int nLine)
{
    CTime now = Services().GetNow();
    if (m_pPlaylist && DeckSettings(m_pPlaylist).bAllowDynamicAutoFill)
    {
        // A fault while filling ends the filling; the line still moves on.
        try
        {
            CPlaylist& playlist = *m_pPlaylist;
            // In milliseconds, while nLength is in seconds: a 90 second slot ends 90000 after this
            // line's own end time.
            const int64_t n64Target = GetEndTime(nLine) + m_slot.nLength * 1000LL;
            // Fill goes behind the audio already in the slot, so the index first steps over the
            // unbroken run of audio lines.
            int nInsert = nLine + 1;
            while (nInsert < kPlaylistLines && IsAudioPlayType(playlist.GetLine(nInsert)->GetType()))
                ++nInsert;
            if (m_slot.bAutoFill)
            {
                bool bDone = false;
                int nFilled = 0;
                int nSize = -1;
                int nFound = 0;
                std::string sizeText, path;
                // Position, counts and texts live outside the loop and carry over from one
                // AutoFill call to the next. The loop ends when AutoFill sets bDone or throws.
                while (!bDone)
                    playlist.AutoFill(&nInsert, n64Target, &nFilled, &nSize, &now, &bDone, &nFound, &sizeText, &path);
            }
            // Reached with bAutoFill off as well, but skipped when filling throws.
            playlist.SaveToDefault();
            playlist.SavePlayState();
        }
        catch (...)
        {
        }
    }
    m_n64CachedEndTime = 0;
    m_n64LastRefresh = 0;
    m_bDone = 1;
    Advance();
    return 1;
}

int CCommandScheduledBreak::Edit(int*)
{
    std::string name;
    GetName(name);
    return EditSlot(EditorId(), name.c_str(), HelpTopic(), Defaults());
}

int CCommandScheduledBreak::GetType() const
{
    return kTypeScheduledBreak;
}

void CCommandScheduledBreak::GetName(std::string& text) const
{
    text = "Scheduled Break";
}

int64_t CCommandScheduledBreak::CalculateEndTime(int nLine)
{
    return m_slot.bResetEndTime ? TimeOfDayMs() : CPlaylistCommand::CalculateEndTime(nLine);
}

int CCommandScheduledBreak::ResetTimes()
{
    m_n64CachedEndTime = 0;
    m_n64LastRefresh = 0;
    // A reset running down the playlist stops at a break that fixes its own end time.
    return m_slot.bResetEndTime ? 0 : 1;
}

void CCommandScheduledBreak::GetDayAndHour(int* pDay, int* pHour, int nLine)
{
    // The base is asked for the day alone; the hour is the slot's own and is written only when the
    // caller wants it.
    CPlaylistCommand::GetDayAndHour(pDay, nullptr, nLine);
    if (pHour)
        *pHour = m_slot.nHour;
}

void CCommandScheduledBreak::GetStatusText(int nLine, std::string& text)
{
    // The filled length runs from this line's end time to that of the last filling line in an
    // unbroken run. With nLength 120 and a last end 110000 ms later, d is -10, so a short
    // tolerance of 5 gives "SHORT 00:00:10". An empty slot gives d = -nLength.
    const int64_t n64SlotStart = GetEndTime(nLine);
    int64_t n64LastEnd = n64SlotStart;
    if (m_pPlaylist)
        for (int n = nLine + 1; n < kPlaylistLines; ++n)
        {
            CPlaylistCommand* pLine = m_pPlaylist->GetLine(n);
            if (!pLine || !FillsSlotForStatus(pLine->GetType()))
                break;
            n64LastEnd = pLine->GetEndTime(n);
        }
    const int nFilled = static_cast<int>((n64LastEnd - n64SlotStart) / 1000);
    const int d = nFilled - m_slot.nLength;
    const int nLong = LongTolerance();
    // SHORT shows the whole shortfall, LONG just the part beyond its tolerance: 5 seconds over
    // with a tolerance of 1 reads "LONG 00:00:04".
    if (d < -ShortTolerance())
        text = FormatSeconds("SHORT", std::abs(d));
    else if (d > nLong)
        text = FormatSeconds("LONG", d - nLong);
    else
        text = "Filled within tolerance";
}

int CCommandScheduledBreak::ShortTolerance() const
{
    return DeckSettings(m_pPlaylist).nScheduledBreakTolerance;
}

int CCommandScheduledBreak::LongTolerance() const
{
    // One second applies when the program supplies no tolerance.
    const int32_t* pTolerance = Services().pImportTrafficBreakTolerance;
    return pTolerance ? *pTolerance : 1;
}

int CCommandScheduledBreak::EditorId() const
{
    return CCommandScheduledBreakDlg::IDD_BREAK;
}

const char* CCommandScheduledBreak::HelpTopic() const
{
    return "ScheduledBreakDlg";
}

SCHEDULED_SLOT& CCommandScheduledBreak::Defaults() const
{
    return s_defaults;
}

// s_defaults here is this class's own member, which hides the base's of the same name.
CCommandScheduledMusic::CCommandScheduledMusic() : CCommandScheduledBreak(s_defaults) {}

int CCommandScheduledMusic::GetType() const
{
    return kTypeScheduledMusic;
}

void CCommandScheduledMusic::GetName(std::string& text) const
{
    text = "Scheduled Music Sweep";
}

int CCommandScheduledMusic::ShortTolerance() const
{
    return DeckSettings(m_pPlaylist).nScheduledMusicSweepTolerance;
}

int CCommandScheduledMusic::LongTolerance() const
{
    const int32_t* pTolerance = Services().pImportMusicBreakTolerance;
    return pTolerance ? *pTolerance : 1;
}

int CCommandScheduledMusic::EditorId() const
{
    return CCommandScheduledBreakDlg::IDD_MUSIC;
}

const char* CCommandScheduledMusic::HelpTopic() const
{
    return "ScheduledMusicDlg";
}

SCHEDULED_SLOT& CCommandScheduledMusic::Defaults() const
{
    return s_defaults;
}

CCommandScheduledWebBreak::CCommandScheduledWebBreak() : CScheduledSlotCommand(s_defaults, false) {}

int CCommandScheduledWebBreak::Process(int)
{
    m_bDone = 1;
    Advance();
    return 1;
}

int CCommandScheduledWebBreak::Edit(int*)
{
    return EditSlot(CCommandScheduledBreakDlg::IDD_WEB_BREAK, "Scheduled Break", "ScheduledBreakDlg", s_defaults);
}

int CCommandScheduledWebBreak::GetType() const
{
    return kTypeScheduledWebBreak;
}

void CCommandScheduledWebBreak::GetName(std::string& text) const
{
    text = "Scheduled Web Break";
}

int64_t CCommandScheduledWebBreak::CalculateEndTime(int)
{
    // The web break takes its time of day whatever bResetEndTime says, unlike the other two slots.
    return TimeOfDayMs();
}

int CCommandScheduledWebBreak::ResetTimes()
{
    return 0;
}
