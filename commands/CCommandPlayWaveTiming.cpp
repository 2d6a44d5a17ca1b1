// When a Play Wave line plays what: the file resolution with its play date and age limits, the
// Be Here At deadline, the overlap with the next line and the line's start and end times.
#include "commands/CCommandPlayWave.h"

#include "audio/CAudioFileHeader.h"
#include "audio/CAudioFileHeaderCache.h"
#include "audio/CPlayEngine.h"
#include "automation/AutomationServices.h"
#include "automation/commands/CCommandBeHereAt.h"
#include "automation/playlist/CPlayRotationEngine.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CommandTypes.h"

#include <fmt/printf.h>

namespace
{

constexpr int64_t kMsPerDay = 86400000;
// Headers looked up again for a line at work are taken however old they are.
constexpr int64_t kAnyAgeMs = 99999999;

} // namespace

// Each date is broken down once: every line's end time asks for its play date, and each
// breakdown consults the time zone.
CTime CCommandPlayWave::PlayDateFor(const CTime& now, int64_t nStartMs, int nLineDay)
{
    const std::tm today = now.Local();
    CTime date;
    if (nStartMs >= 0)
    {
        const int64_t seconds = nStartMs / 1000;
        date = CTime(today.tm_year + 1900, today.tm_mon + 1, today.tm_mday + static_cast<int>(nStartMs / kMsPerDay),
                     static_cast<int>(seconds / 3600 % 24), static_cast<int>(seconds / 60 % 60),
                     static_cast<int>(seconds % 60));
    }
    else
        date = CTime(today.tm_year + 1900, today.tm_mon + 1, today.tm_mday, 0, 0, 0) - (-nStartMs) / 1000;
    // The double remainder keeps a negative line day within 0 to 6. On a Friday (5), line day 1
    // gives -4, and adding 7 makes it 3 days ahead; the result never points back.
    int nAhead = ((nLineDay % 7) + 7) % 7 - today.tm_wday;
    if (nAhead < 0)
        nAhead += 7;
    if (nAhead == 0)
        return date;
    const std::tm day = date.Local();
    // Rebuilding from calendar fields, not adding 24-hour blocks, keeps the clock time when a
    // daylight saving change falls between. The day may exceed the month's length here, so this
    // relies on the constructor carrying it over.
    return CTime(day.tm_year + 1900, day.tm_mon + 1, day.tm_mday + nAhead, day.tm_hour, day.tm_min, day.tm_sec);
}

// Resolves the line to a file when it is idle and a fresh look-up is due, and otherwise only
// refreshes the header of the file already chosen. Callers that merely look ahead must pass
// bMoveMarker as false. The header goes out only if the file was found, while the name is written
// in either case.
int CCommandPlayWave::LookForFileHeader(std::shared_ptr<CAudioFileHeader>* pHeader, std::string* pName, int nLine,
                                        bool bUsePlayAge, bool bMoveMarker, bool bEndFromOperation)
{
    const AUTOMATION_SERVICES& services = Services();
    const CTime now = services.GetNow();
    const uint64_t tick = AppTick();
    int nDay = 0;
    GetDayAndHour(&nDay, nullptr, nLine);
    // ComputeEndTime passes false here and so gets the cached end; asking GetEndTime from there
    // would request the very value being worked out. The start is this end less the length known
    // so far.
    const int64_t end = bEndFromOperation ? GetEndTime(nLine) : m_n64CachedEndTime;
    const CTime playDate = PlayDateFor(now, end - m_nLength, nDay);
    // A zero tick forces a new resolution below, because a different play date can change which
    // file is valid.
    if (m_style.bTracksPlayDate && playDate != m_LastPlayDate)
        m_n64HeaderCheckTick = 0;

    CPlayRotationEngine* pRotation = services.pRotationEngine;
    const int64_t nPlayAgeMs = pRotation ? pRotation->m_settings.nPlayAgeMs : 30000;
    const int64_t nDisplayAgeMs = pRotation ? pRotation->m_settings.nDisplayAgeMs : 300000;
    // With a display age of 300,000 ms and a last check at tick 1,000,000, a display look-up
    // resolves again only once the tick has passed 1,300,000.
    const uint64_t due = m_n64HeaderCheckTick + static_cast<uint64_t>(bUsePlayAge ? nPlayAgeMs : nDisplayAgeMs);
    // Once the line is at work m_bDone is false, and the file must not be chosen again under it.
    // Play-age look-ups and marker moves skip the wait for the due tick.
    if (m_bDone && (bUsePlayAge || bMoveMarker || m_n64HeaderCheckTick == 0 || due < tick))
    {
        m_n64HeaderCheckTick = tick;
        m_LastPlayDate = playDate;
        ResolveFile(nLine, playDate, bUsePlayAge, bMoveMarker);

        int64_t nLength = 0;
        // A line without a header, or one outside its dates while expired carts are left out of
        // end times, shows the unresolved name and counts with length 0.
        if (!m_pHeader || (m_bNotValidForDate && m_pPlaylist && !m_pPlaylist->m_bIncludeExpiredCartsInEndTimes))
            m_strResolvedFile = UnresolvedName();
        else
            nLength = m_pHeader->LengthInMS;
        AfterResolve();
        CalculateAdvanceTime(nLine, bUsePlayAge);
        // The following lines build their times on this length, so a change has to reset them. The
        // new length is stored first, so that the reset already finds it in place.
        if (nLength != m_nLength)
        {
            m_nLength = nLength;
            if (m_pPlaylist)
                m_pPlaylist->ResetTimesFrom(nLine);
        }
    }
    else if (m_play.pHeaderCache && !m_strResolvedFile.empty())
    {
        // The resolved name stays fixed here and only the header is renewed. The cache is asked
        // for what it already holds, and GetHeader is tried only if this line had a header before.
        std::shared_ptr<CAudioFileHeader> pCached = m_play.pHeaderCache->FindCached(m_strResolvedFile);
        if (!pCached && m_pHeader)
            pCached = m_play.pHeaderCache->GetHeader(m_strResolvedFile, kAnyAgeMs);
        m_pHeader = pCached;
    }
    if (pHeader)
        *pHeader = m_bFileFound ? m_pHeader : nullptr;
    if (pName)
        *pName = m_strResolvedFile;
    return m_bFileFound ? 1 : 0;
}

std::string CCommandPlayWave::LookupFolder(int) const
{
    const CPlayRotationEngine* pRotation = Services().pRotationEngine;
    return pRotation ? pRotation->m_settings.strDefaultPlayPath : std::string();
}

std::string CCommandPlayWave::LookupName() const
{
    return ExpandDateMacros(m_strFileName);
}

void CCommandPlayWave::ClearResolution()
{
    m_strResolvedFile.clear();
    m_pHeader.reset();
    m_bFileExists = false;
    m_bFileFound = false;
    m_bNotValidForDate = false;
    m_bThroughRotation = false;
}

void CCommandPlayWave::ResolveFile(int nLine, const CTime& playDate, bool bUsePlayAge, bool bMoveMarker)
{
    ResolveNamed(nLine, LookupName(), playDate, bUsePlayAge, bMoveMarker);
}

void CCommandPlayWave::HoldLookup(std::shared_ptr<CAudioFileHeader> pHeader)
{
    HoldLookup(std::move(pHeader), AppTick());
}

void CCommandPlayWave::HoldLookup(std::shared_ptr<CAudioFileHeader> pHeader, uint64_t nTick)
{
    m_pHeldHeader = std::move(pHeader);
    // The name is kept as typed, while ResolveNamed compares it with the name it is asked for. If
    // date macros expand to something else, the two differ and the held header is dropped.
    m_strHeldName = m_strFileName;
    m_n64HeldTick = nTick;
}

// Tries the held header first and falls back on the rotation engine. Everything is cleared
// beforehand, so without an engine the line ends up unresolved and does not keep the previous
// answer.
void CCommandPlayWave::ResolveNamed(int nLine, const std::string& name, const CTime& playDate, bool bUsePlayAge,
                                    bool bMoveMarker)
{
    ClearResolution();
    CPlayRotationEngine* pRotation = Services().pRotationEngine;
    if (!pRotation)
        return;
    // A held header answers the lookups for the display, as the cache would answer them with a
    // header checked that recently; playing the line, or a header older than that, asks anew.
    // The age is taken at the tick this resolution began on (LookForFileHeader has just read it).
    const uint64_t nHeldAgeMs = m_n64HeaderCheckTick - m_n64HeldTick;
    if (m_pHeldHeader && (name != m_strHeldName || bUsePlayAge || bMoveMarker ||
                          nHeldAgeMs >= static_cast<uint64_t>(pRotation->m_settings.nDisplayAgeMs)))
        m_pHeldHeader.reset();
    if (m_pHeldHeader)
    {
        int nValid = 0;
        int nInvalid = 0;
        if (pRotation->ResolveHeldCut(name, m_pHeldHeader, !PlaySettings().bObeyStartAndStopDates, &playDate,
                                      &m_strResolvedFile, &m_pHeader, nullptr, &nValid, &nInvalid))
        {
            // The file counts as existing as soon as the held cut resolves, but as found only if
            // it is valid for the play date. If the cut does not resolve, the header is dropped
            // and the full look-up follows.
            m_bFileExists = true;
            m_bFileFound = nValid != 0;
            m_bNotValidForDate = nInvalid != 0;
            return;
        }
        m_pHeldHeader.reset();
    }
    std::shared_ptr<CAudioFileHeader> pFound;
    int nExists = 0;
    int nFound = 0;
    int nInvalid = 0;
    pRotation->GetNextFile(LookupFolder(nLine), name, !PlaySettings().bObeyStartAndStopDates, &playDate,
                           bUsePlayAge, true, bMoveMarker, nullptr, &m_strResolvedFile, &pFound, &nExists, &nFound,
                           &nInvalid, &m_bThroughRotation, CPlayRotationEngine::kDefaultDepth, nullptr);
    m_pHeader = pFound;
    m_bFileExists = nExists != 0;
    m_bFileFound = nFound != 0;
    m_bNotValidForDate = nInvalid != 0;
}

// Names the file this line will play if that is already settled, and returns an empty string if it
// is not.
std::string CCommandPlayWave::PlainFileAhead(int nLine)
{
    // Not a rotation (its pick moves its marker only at the start), not a name whose date
    // macros may name another file by then, not from a point inside the cut.
    if (GetType() != kTypePlayWave || m_nStartOffset != 0 || m_strFileName.find('!') != std::string::npos)
        return {};
    // The end-time cache's look-up: no marker moves, a header as old as the display takes.
    LookForFileHeader(nullptr, nullptr, nLine, m_style.bEndTimeUsesPlayAge, false, false);
    // These fields are read only after the look-up above has had the chance to refresh them.
    if (!m_bFileFound || m_bThroughRotation || m_bNotValidForDate || !m_pHeader || m_pHeader->LengthInMS <= 0)
        return {};
    return m_strResolvedFile;
}

void CCommandPlayWave::PrepareDeadline(int nLine)
{
    if (!m_pPlaylist)
        return;
    const BE_HERE_AT_DEADLINE deadline = FindBeHereAtDeadline(*m_pPlaylist, Services().GetNow());
    m_bHasBeHereAt = deadline.bGoverned;
    m_BeHereAtTime = deadline.hardEnd;
    m_bSkipIncomplete = deadline.bSkipIncomplete;
    m_bCompleteStarted = deadline.bCompleteStarted;
    m_bAllowOverlapping = deadline.bAllowOverlapping;
    CalculateAdvanceTime(nLine, false);
}

// Sets how many milliseconds before its end the playing file lets the next line begin. The value
// stays 0 unless this line is on a channel, not yet done, and the current command is not the last
// line.
void CCommandPlayWave::CalculateAdvanceTime(int nLine, bool bUsePlayAge)
{
    nAdvanceTimeMsBeforeEnd = 0;
    CPlayEngine* pEngine = Engine();
    tagPLAY_FILE* pFile = pEngine ? pEngine->FindChannel(m_nPlayId) : nullptr;
    // m_bDone is tested before m_pPlaylist is used. LookForFileHeader calls this for idle lines,
    // which may have no playlist.
    if (!pFile || m_bDone || m_pPlaylist->m_nCurrentCommand >= kPlaylistLines - 1)
        return;
    const int nOutroTime = pFile->nOutroTime;
    // A pending jump decides which line follows, so the overlap is worked out against the jump's
    // target and not the line below.
    const int nNext = m_pPlaylist->m_bJump ? m_pPlaylist->m_nNextCommand : m_pPlaylist->m_nCurrentCommand + 1;
    CPlaylistCommand* pNext = m_pPlaylist->GetLine(nNext);
    std::shared_ptr<CAudioFileHeader> pNextHeader;
    if (pNext && IsAudioPlayType(pNext->GetType()))
    {
        if (auto* pPlay = dynamic_cast<CCommandPlayWave*>(pNext))
        {
            std::string name;
            // This only peeks at the next file: the marker stays put, so a rotation does not lose
            // a turn. The last argument takes the play date from that line's GetEndTime.
            pPlay->LookForFileHeader(&pNextHeader, &name, nNext, bUsePlayAge, false, true);
        }
        else
            pNextHeader = pNext->GetAudioInfo(nNext);
    }
    int nAdvance = 0;
    if (pNext && pNext->GetType() == kTypeStop)
        nAdvance = 0;
    else if (!m_style.bSegueOverlap)
        nAdvance = pNextHeader ? std::max(nOutroTime, pNextHeader->IntroMs) : nOutroTime;
    else if (pNextHeader)
    {
        nAdvance = pEngine->CalcSegueOverlap(m_pHeader ? m_pHeader->OutroType : 0, nOutroTime,
                                             static_cast<int>(m_nLength), pNextHeader->IntroType,
                                             pNextHeader->IntroMs, static_cast<int>(pNextHeader->LengthInMS));
        LogEvent(nLine,
                 fmt::sprintf("CCommandPlayWave::CalculateAdvanceTime: %d, m_nIntroTime: %d", nAdvance,
                              pNextHeader->IntroMs),
                 1);
    }
    else
    {
        nAdvance = nOutroTime;
        LogEvent(nLine,
                 fmt::sprintf("CCommandPlayWave::CalculateAdvanceTime: %d, nOutroTime: %d", nAdvance, nOutroTime), 1);
    }
    // The engine's minimum is applied last and so holds for each case above, even for a following
    // Stop line, whose own advance is 0.
    nAdvanceTimeMsBeforeEnd = std::max(nAdvance, EngineSettings().nMinOverlapTimeMs);
}

bool CCommandPlayWave::WillOverlap() const
{
    CPlayEngine* pEngine = Engine();
    return pEngine && pEngine->CanOverlap();
}

// Gives the milliseconds by which this line starts before the previous one ends. Engine() is used
// unchecked, so bOverlaps must come from WillOverlap, which is false without an engine.
int64_t CCommandPlayWave::OverlapWithPrevious(int nLine, bool bOverlaps)
{
    CPlaylistCommand* pPrevious = PreviousLine(nLine);
    if (!bOverlaps || !m_pHeader || !pPrevious)
        return 0;
    const std::shared_ptr<CAudioFileHeader> pPreviousHeader = pPrevious->GetAudioInfo(nLine - 1);
    if (!pPreviousHeader)
        return 0;
    return Engine()->CalcSegueOverlap(pPreviousHeader->OutroType, pPreviousHeader->OutroMs,
                                      static_cast<int>(pPreviousHeader->LengthInMS), m_pHeader->IntroType,
                                      m_pHeader->IntroMs, static_cast<int>(m_pHeader->LengthInMS));
}

// Works out the end in milliseconds of the day: from the clock for the running line, otherwise
// from the previous line's end plus this length. bAfresh ignores the cached end and also takes off
// the overlap with the next line.
int64_t CCommandPlayWave::ComputeEndTime(int nLine, bool bAfresh)
{
    // This runs even if the cached end is returned below, since it may find a new length and reset
    // the playlist's times before the cache is tested.
    LookForFileHeader(nullptr, nullptr, nLine, m_style.bEndTimeUsesPlayAge, false, false);
    const bool bOverlaps = WillOverlap();
    int64_t nLength = m_nLength;
    if (nLength == 0 && (!m_bNotValidForDate || m_pPlaylist->m_bIncludeExpiredCartsInEndTimes))
    {
        std::shared_ptr<CAudioFileHeader> pHeader;
        std::string name;
        LookForFileHeader(&pHeader, &name, nLine, false, false, false);
        nLength = pHeader ? pHeader->LengthInMS : 0;
    }
    if (!bAfresh && m_n64CachedEndTime != 0)
        return m_n64CachedEndTime;

    CPlaylistCommand* pNext = nLine + 1 < kPlaylistLines ? m_pPlaylist->GetLine(nLine + 1) : nullptr;
    const bool bNextPlays = pNext && IsAudioPlayType(pNext->GetType());
    int64_t end = 0;
    int64_t nNextOverlap = 0;
    const bool bRunningLine = m_style.bRunningOnOwnChannel
                                  ? !m_bDone && Engine()->FindChannel(m_nPlayId) != nullptr
                                  : m_pPlaylist->m_bRunning && m_pPlaylist->m_nCurrentCommand == nLine;
    if (bRunningLine)
    {
        // The clock is at 36,000,000 (10:00). If the file ends at tick 500,000 and the tick is now
        // 440,000, the end is 36,060,000, or 10:01. Without a channel the end is simply now.
        end = NowMsOfDay();
        if (tagPLAY_FILE* pFile = Engine()->FindChannel(m_nPlayId))
            end += pFile->n64EndingTimeMS - static_cast<int64_t>(AppTick());
    }
    else
    {
        // A length of 180,000 with an overlap of 4,000 after a previous end of 36,000,000 ends at
        // 36,176,000.
        end = nLength - OverlapWithPrevious(nLine, bOverlaps);
        if (CPlaylistCommand* pPrevious = PreviousLine(nLine))
            end += pPrevious->GetEndTime(nLine - 1);
        // The cached end leaves the next overlap in, because the next line subtracts it through
        // OverlapWithPrevious. The fresh end takes it off here, since GetStartTime uses it
        // directly as the next line's start.
        if (!bAfresh)
            end += m_pPlaylist->m_nTimeToAddToEndTimeMs;
        else if (bOverlaps && nLine < kPlaylistLines - 2 && m_pHeader && pNext)
            if (const std::shared_ptr<CAudioFileHeader> pNextHeader = pNext->GetAudioInfo(nLine + 1))
                nNextOverlap = Engine()->CalcSegueOverlap(m_pHeader->OutroType, m_pHeader->OutroMs,
                                                          static_cast<int>(m_pHeader->LengthInMS),
                                                          pNextHeader->IntroType, pNextHeader->IntroMs,
                                                          static_cast<int>(pNextHeader->LengthInMS));
        end -= nNextOverlap;
    }
    // If no audio line follows, the outro itself is the overlap. The test on nNextOverlap prevents
    // taking time off twice when the next line supplied a header all the same.
    if (bOverlaps && nLine < kPlaylistLines - 1 && !bNextPlays && m_pHeader && nNextOverlap == 0)
        end -= m_pHeader->OutroMs;
    return end;
}

int64_t CCommandPlayWave::CalculateEndTime(int nLine)
{
    if (!m_pPlaylist)
        return m_n64CachedEndTime;
    const int64_t end = ComputeEndTime(nLine, false);
    // Zero in the cache means that no end has been worked out, so a true end of 0 is stored as 1,
    // a millisecond late.
    m_n64CachedEndTime = end == 0 ? 1 : end;
    return m_n64CachedEndTime;
}

// Hands the fresh end to the caller without storing it, because it has the next overlap taken off
// and would shift the lines that build on the cached end.
int64_t CCommandPlayWave::RecalculateEndTime(int nLine)
{
    if (!m_pPlaylist)
        return m_n64CachedEndTime;
    const int64_t end = ComputeEndTime(nLine, true);
    if (m_n64CachedEndTime == 0)
        m_n64CachedEndTime = 1;
    return end;
}

// A line starts where the previous one ends once their overlap is taken off. Without a previous
// line the start is 0, which is midnight.
int64_t CCommandPlayWave::GetStartTime(int nLine)
{
    CPlaylistCommand* pPrevious = PreviousLine(nLine);
    return pPrevious ? pPrevious->RecalculateEndTime(nLine - 1) : 0;
}
