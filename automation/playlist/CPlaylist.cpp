// The playlist's life and its stepping: construction, clearing, start, stop, fade to stop and
// the step that runs the current line.
#include "automation/playlist/CPlaylist.h"

#include "automation/commands/CCommandLoad.h"
#include "automation/commands/CJumpCommand.h"
#include "automation/commands/CreatePlaylistCommand.h"
#include "automation/commands/CommandTypes.h"
#include "automation/playlist/IPlaylistView.h"
#include "core/CBufferedLog.h"
#include "core/settings/CIniCache.h"

#include <algorithm>

namespace
{

// Lines that only move the deck within its playlist. A deck that goes down among them and runs
// them again from an earlier one of them changes nothing outside, so passing from one to the
// next needs no play-state write.
bool OnlyMovesTheDeck(int nType)
{
    switch (nType)
    {
    case kTypeSkip:
    case kTypeGoto:
    case kTypeLabel:
    case kTypeGoSub:
    case kTypeReturnSub:
    case kTypeIf:
    case kTypeIfDay:
    case kTypeIfMonth:
    case kTypeIfYear:
    case kTypeComment:
        return true;
    default:
        return false;
    }
}

} // namespace

CPlaylist::CPlaylist(const AUTOMATION_SERVICES& services)
    : m_PlayEngine(services.playEngine), m_services(services),
      // The program's writer is not owned: it outlives the decks and the as-run writer.
      m_pStateWriter(services.pStateWriter
                         ? std::shared_ptr<CPlayStateWriter>(std::shared_ptr<CPlayStateWriter>(), services.pStateWriter)
                         : std::make_shared<CPlayStateWriter>()),
      m_stateWriter(*m_pStateWriter)
{
    if (CIniCache* pSettings = m_services.pSettings)
    {
        m_nComTalkPostDelayMs = pSettings->GetInt("Automation", "ComTalkPostDelayInMseconds", 200, false);
        m_bIncludeExpiredCartsInEndTimes = pSettings->GetBool("Automation", "IncludeExpiredCartsInEndTimes", true, false);
    }
    if (m_services.SysdatFolder)
        m_strFolder = m_services.SysdatFolder();
    m_bSuppressPlayStateSave = 1;
    Clear();
    m_bSuppressPlayStateSave = 0;
}

CPlaylist::~CPlaylist()
{
    // The lines go before the writer they queue their clean-up on; the writer ends once all it
    // was given is on disk.
    m_Commands.clear();
    m_retired.clear();
    // As-run entries the closing deck still held go out; the deck is gone once its files are.
    m_bRunningLine = false;
    NumberHeldJobs();
    m_stateWriter.Wait();
}

std::unique_ptr<CPlaylistCommand> CPlaylist::NewLine(int nType)
{
    std::unique_ptr<CPlaylistCommand> pLine = CreatePlaylistCommand(nType);
    pLine->m_pPlaylist = this;
    return pLine;
}

CPlaylistCommand* CPlaylist::GetLine(int nLine) const
{
    if (nLine < 0 || nLine >= GetLineCount())
        return nullptr;
    return m_Commands[static_cast<size_t>(nLine)].get();
}

void CPlaylist::Retire(std::unique_ptr<CPlaylistCommand> pLine)
{
    // A line may take itself out (a line that reloads its own playlist); it is still running.
    if (m_bInsideStep)
        m_retired.push_back(std::move(pLine));
}

void CPlaylist::ReplaceLine(int nLine, std::unique_ptr<CPlaylistCommand> pLine)
{
    if (nLine < 0 || nLine >= GetLineCount() || !pLine)
        return;
    pLine->m_pPlaylist = this;
    NoteLineIn(pLine.get());
    std::swap(m_Commands[static_cast<size_t>(nLine)], pLine);
    ShortenDayMemo(nLine);
    NoteLineOut(pLine.get());
    Retire(std::move(pLine));
}

void CPlaylist::Clear()
{
    while (!m_Commands.empty())
    {
        Retire(std::move(m_Commands.back()));
        m_Commands.pop_back();
    }
    FillWithSkips();
    m_nCurrentCommand = 0;
    m_bTaggedFormat = m_services.UseNewPlaylistFileFormat();
    m_strName = "New Playlist";
    m_bModified = 0;
    SavePlayState();
}

void CPlaylist::FillWithSkips()
{
    m_Commands.reserve(kPlaylistLines + 200);
    while (GetLineCount() < kPlaylistLines)
        m_Commands.push_back(NewLine(kTypeSkip));
    OnLinesChanged(0);
}

void CPlaylist::DeleteAll()
{
    m_PlayEngine.DeleteAudioObjects();
    while (!m_Commands.empty())
    {
        Retire(std::move(m_Commands.back()));
        m_Commands.pop_back();
    }
    OnLinesChanged(0);
}

bool CPlaylist::GetDeckInfo(int& deckIndex, CTime& lastStarted) const
{
    if (!m_pView)
        return false;
    deckIndex = m_nDeck;
    // A deck that never started has run for no time yet.
    lastStarted = m_StartTime.GetTime() != 0 ? m_StartTime : m_services.GetNow();
    return true;
}

void CPlaylist::RedrawRows(int nFirst, int nLast)
{
    if (m_pView)
        m_pView->RedrawRows(std::clamp(nFirst, 0, kPlaylistLines - 1), std::clamp(nLast, 0, kPlaylistLines - 1));
}

void CPlaylist::TraceLine(const std::string& text)
{
    if (CPlaylistCommand* pCurrent = GetLine(m_nCurrentCommand))
        pCurrent->LogEvent(m_nCurrentCommand, text, 1);
}

void CPlaylist::Start()
{
    if (m_bRunning || m_bStopPending)
        return;
    m_bRunning = 1;
    // The channels' memory comes in now, at the start, rather than on the tick of the first cut.
    m_PlayEngine.ReadyBuffers();
    m_strStopReason.clear();
    m_nSkipRunStart = m_nSkipRunEnd = -1; // a new run writes its Skip lines again
    m_nNextCommand = m_nCurrentCommand + 1;
    m_StartTime = m_services.GetNow();
    // The lines from here on show this run's outcome, not the last one's.
    for (int nLine = std::max(0, m_nCurrentCommand); nLine < GetLineCount(); ++nLine)
        m_Commands[static_cast<size_t>(nLine)]->ForgetRun();
    RedrawRows(m_nCurrentCommand, kPlaylistLines - 1);
    if (CPlaylistCommand* pCurrent = GetLine(m_nCurrentCommand))
        pCurrent->m_bDone = 1;
    m_bLineStarted = 1;
}

void CPlaylist::Stop()
{
    if (!m_bRunning || m_bStopPending)
        return;
    // The current line may lie past the end when a subroutine returned there.
    if (CPlaylistCommand* pCurrent = GetLine(m_nCurrentCommand))
        pCurrent->Stop(m_nCurrentCommand);
    m_bRunning = 0;
    m_bStopPending = 0;
    m_bStopAfterLine = 0;
    m_nSegueCount = 0;
    m_bSegueUntilLabel = 0;
    m_GoSubStack.clear();
    m_nResumeLine = -1;
    SavePlayState();
    m_bLineStarted = 0;
}

void CPlaylist::FadeToStop(int ms, const std::string& reason)
{
    if (!m_bRunning || m_bStopPending)
        return;
    CPlaylistCommand* pCurrent = GetLine(m_nCurrentCommand);
    if (!pCurrent || !IsAudioPlayType(pCurrent->GetType()))
        return;
    m_bStopPending = 1;
    NoteStopReason(reason);
    // A paused deck is silent already, and its fade would wait for the pause to end: it stops now.
    if (m_PlayEngine.IsPaused())
        m_PlayEngine.StopAll();
    else
        m_PlayEngine.FadeToStop(ms);
}

void CPlaylist::NoteStopReason(const std::string& reason)
{
    if (m_strStopReason.empty())
        m_strStopReason = reason;
}

std::string CPlaylist::TakeStopReason()
{
    std::string reason = m_strStopReason.empty() ? std::string(kStoppedByPlaylist) : m_strStopReason;
    m_strStopReason.clear();
    return reason;
}

void CPlaylist::OnTimer(int nTimerId)
{
    m_PlayEngine.OnTimer(nTimerId);
}

void CPlaylist::ReadNextPlaylistAhead()
{
    // A Load and Start below the line at work (a cut that plays) reads its playlist meanwhile, a
    // slice a tick, so that it hands over at once when the deck comes to it.
    const CPlaylistCommand* pCurrent = GetLine(m_nCurrentCommand);
    if (!m_bRunning || m_bStopPending || m_bInsideStep || !pCurrent || pCurrent->m_bDone != 0)
        return;
    const int nNext = m_bJump ? m_nNextCommand : m_nCurrentCommand + 1;
    if (auto* pLoad = dynamic_cast<CCommandLoad*>(GetLine(nNext)))
        pLoad->ReadAhead();
}

void CPlaylist::PrepareNextCut()
{
    m_PlayEngine.PrepareNext(NextPlainFile());
}

std::string CPlaylist::NextPlainFile()
{
    // Lines followed at most: a block of comments or a chain of jumps is short; a loop of
    // jumps without a cut is not followed for ever.
    constexpr int kLinesAhead = 64;
    const CPlaylistCommand* pCurrent = GetLine(m_nCurrentCommand);
    if (!m_bRunning || m_bStopPending || m_bInsideStep || m_bStopAfterLine || m_nSegueCount != 0 || !pCurrent ||
        pCurrent->m_bDone != 0 || !IsAudioPlayType(pCurrent->GetType()) || !m_PlayEngine.IsPlaying())
        return {};
    int nLine = m_bJump ? m_nNextCommand : m_nCurrentCommand + 1;
    size_t nReturns = m_GoSubStack.size(); // returns of the deck's stack not taken on the way
    std::vector<int> calls;                // calls made on the way
    for (int nStep = 0; nStep < kLinesAhead; ++nStep)
    {
        CPlaylistCommand* pLine = GetLine(nLine);
        if (!pLine)
            return {};
        const int nType = pLine->GetType();
        const auto* pJump = dynamic_cast<const CJumpCommand*>(pLine);
        if (m_services.IsSkipType(nType) || nType == kTypeComment || (nType == kTypeLabel && !m_bSegueUntilLabel))
            ++nLine;
        else if (nType == kTypeGoto && pJump)
            nLine = std::max(0, pJump->m_nTarget);
        else if (nType == kTypeGoSub && pJump && m_GoSubStack.size() + calls.size() < kMaxGoSubDepth)
        {
            calls.push_back(nLine + 1);
            nLine = std::max(0, pJump->m_nTarget);
        }
        else if (nType == kTypeReturnSub)
        {
            if (!calls.empty())
            {
                nLine = calls.back();
                calls.pop_back();
            }
            else
                nLine = nReturns > 0 ? m_GoSubStack[--nReturns] : nLine + 1;
        }
        else
            return nType == kTypePlayWave ? pLine->PlainFileAhead(nLine) : std::string();
    }
    return {};
}

void CPlaylist::EndStoppedRun()
{
    m_bRunning = 0;
    m_bStopAfterLine = 0;
    m_nSegueCount = 0;
    m_bSegueUntilLabel = 0;
}

int CPlaylist::Step()
{
    if (m_nCurrentCommand >= kPlaylistLines)
    {
        NoteStopReason(kEndOfPlaylist);
        Stop();
        return 0;
    }
    if (m_bStopPending)
    {
        if (!m_PlayEngine.IsPlaying())
        {
            if (CPlaylistCommand* pCurrent = GetLine(m_nCurrentCommand))
                pCurrent->m_bDone = 1;
            m_bStopPending = 0;
            EndStoppedRun();
        }
        return 0;
    }

    int result = 0;
    // Cleared however the step ends: a line that throws must not leave the deck's timer shut out.
    struct InsideStepMark
    {
        explicit InsideStepMark(CPlaylist& owner) : playlist(owner)
        {
            playlist.m_bInsideStep = true;
            if (playlist.m_pView)
                playlist.m_pView->SetInsideStep(true);
        }
        ~InsideStepMark()
        {
            if (playlist.m_pView)
                playlist.m_pView->SetInsideStep(false);
            playlist.m_bInsideStep = false;
        }
        InsideStepMark(const InsideStepMark&) = delete;
        InsideStepMark& operator=(const InsideStepMark&) = delete;
        CPlaylist& playlist;
    } mark(*this);
    if (m_nSegueCount != 0)
        m_bStopAfterLine = m_nSegueCount == 1;

    CPlaylistCommand* pLine = GetLine(m_nCurrentCommand);
    if (m_nResumeLine != m_nCurrentCommand)
        m_nResumeLine = -1;
    if (pLine && m_services.IsSkipType(pLine->GetType()))
    {
        if (++m_nCurrentCommand >= kPlaylistLines)
        {
            NoteStopReason(kEndOfPlaylist);
            Stop();
        }
    }
    else if (pLine)
    {
        result = ProcessCurrentLine(*pLine);
        CPlaylistCommand* pNow = GetLine(m_nCurrentCommand);
        if (!pNow || pNow->m_bDone != 0)
        {
            m_bLineStarted = 1;
            if (pNow)
                pNow->m_bDone = 1;
            if (m_nSegueCount != 0 && --m_nSegueCount == 0 && m_bSegueArmOnExpiry)
                m_bSegueArmed = 1;
            if (m_bStopAfterLine)
            {
                NoteStopReason(kStoppedAfterLine);
                EndStoppedRun();
                SavePlayState();
                m_bLineStarted = 0;
            }
            else
            {
                if (m_nCurrentCommand >= kPlaylistLines)
                {
                    NoteStopReason(kEndOfPlaylist);
                    Stop();
                }
                if (m_bRunning)
                    result = 1;
            }
        }
    }

    if (!m_bRunning)
    {
        RedrawRows(0, m_nCurrentCommand);
        m_GoSubStack.clear();
        SavePlayState();
        m_bLineStarted = 0;
    }
    m_retired.clear();
    return result;
}

int CPlaylist::ProcessCurrentLine(CPlaylistCommand& line)
{
    const int nLine = m_nCurrentCommand;
    if (OnlyMovesTheDeck(line.GetType()))
        return line.Process(nLine);
    // After a crash the deck comes back on the line the file names: that must be the line that
    // was on air, never one before it that has finished. The file is left alone when it already
    // holds the state.
    SavePlayState();
    const bool bStarting = line.m_bDone != 0;
    const size_t nHeld = m_afterPlayState.size();
    // What the line puts out (its as-run entry) waits for the state written below: a deck killed
    // before that state is on disk airs the line again as new, and must find no entry for it.
    struct RunningLine
    {
        explicit RunningLine(CPlaylist& owner) : playlist(owner) { playlist.m_bRunningLine = true; }
        ~RunningLine()
        {
            playlist.m_bRunningLine = false;
            playlist.NumberHeldJobs();
        }
        RunningLine(const RunningLine&) = delete;
        RunningLine& operator=(const RunningLine&) = delete;
        CPlaylist& playlist;
    };
    int result = 0;
    {
        RunningLine running(*this);
        result = line.Process(nLine);
        const CPlaylistCommand* pNow = GetLine(nLine);
        if (bStarting || m_nCurrentCommand != nLine || pNow != &line || line.m_bDone != 0 ||
            m_afterPlayState.size() != nHeld)
        {
            SavePlayState();
            WriteTechLogThrough();
        }
    }
    CheckPlayStateWrites();
    return result;
}

void CPlaylist::AfterPlayState(AFTER_PLAY_STATE queue)
{
    if (m_bRunningLine)
        m_afterPlayState.push_back(std::move(queue));
    else
        queue(m_pStateWriter, m_stateWriter.Queued());
}

void CPlaylist::FinishPlayState()
{
    NumberHeldJobs();
    m_stateWriter.Wait();
    CheckPlayStateWrites();
}

void CPlaylist::NumberHeldJobs()
{
    const uint64_t nState = m_stateWriter.Queued();
    for (auto& queue : std::exchange(m_afterPlayState, {}))
        queue(m_pStateWriter, nState);
}

void CPlaylist::CheckPlayStateWrites()
{
    if (const std::string failed = m_stateWriter.TakeFailure(); !failed.empty())
        TraceLine(fmt::sprintf("Play state not written to %s: it is tried again; the as-run entries wait for one more try of it.", failed));
    CheckHandOver();
    if (m_pDefaultSaveFailed->exchange(false))
    {
        auto show = [message = m_services.ShowMessage, text = fmt::sprintf("Unable to Save to %s", DefaultFileName())] {
            if (message)
                message(text, "");
        };
        if (m_pView)
            m_pView->RunAfterTick(std::move(show));
        else
            show();
    }
}

bool CPlaylist::TakeResume(int nLine)
{
    if (nLine < 0 || nLine != m_nResumeLine)
        return false;
    m_nResumeLine = -1;
    return true;
}

void CPlaylist::WriteTechLogThrough()
{
    // The log gathers its lines for large writes; a deck killed now would lose the last ones.
    if (m_pView && m_bTechLog)
        m_pView->TechLog().Close();
}
