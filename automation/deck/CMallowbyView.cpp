// The deck's run loop on the window's 50 ms timer, and the run controls: start, stop, single
// step, fade to stop and start before end.
#include "automation/deck/CMallowbyView.h"

#include "audio/CAudioFileHeaderCache.h"
#include "automation/commands/CommandTypes.h"
#include "automation/deck/IDeckDisplay.h"
#include "core/CFileString.h"
#include "core/DateText.h"

#include <fmt/printf.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace
{
constexpr int64_t kHeaderCacheAgeMs = 3600000;
constexpr int kPlayAndVideoTypes[] = {0, 23, 36, 41, 59, 65, 71};
} // namespace

CMallowbyView::CMallowbyView(const AUTOMATION_SERVICES& services, DECK_HOOKS hooks, int nDeckIndex)
    : m_services(services), m_hooks(std::move(hooks)), m_nDeckIndex(nDeckIndex),
      m_TechLog([&services] { return services.GetTick(); }, [&services] { return services.GetNow(); }),
      m_audioQueue([this](unsigned nMessage, int nIdentifier) { OnAudioMessage(nMessage, nIdentifier); },
                   [this] {
                       if (m_hooks.WakeAudio)
                           m_hooks.WakeAudio();
                   }),
      m_Playlist(services),
      m_Profiler(m_hooks.Counter ? CTimers(m_hooks.Counter, m_hooks.nCounterFrequency) : CTimers())
{
    m_Playlist.m_pView = this;
    m_Playlist.m_nDeck = nDeckIndex;
    m_TechLog.SetOwner(&m_Playlist);
    // The logs folder, where the deck's Logs menu looks for it.
    if (m_hooks.ActivityLogFolder)
        m_TechLog.SetLogFolder(m_hooks.ActivityLogFolder());
    LoadCommandColors();
    LoadCategoryColors();
}

CMallowbyView::~CMallowbyView()
{
    // The program ending (a SIGTERM too) or the window closing ends the run; the play state
    // keeps it for the next start.
    if (IsRunning())
        LogStop(m_hooks.IsAppClosing && m_hooks.IsAppClosing() ? "The program was ended" : "The deck window was closed");
    m_TechLog.Close();
}

bool CMallowbyView::StartTimer()
{
    if (m_bTimerStarted || (m_hooks.IsStartupDone && !m_hooks.IsStartupDone()))
        return false;
    m_bTimerStarted = true;
    return true;
}

void CMallowbyView::ShowInitialState()
{
    UpdateTitle();
    if (m_Playlist.m_bWasRunning)
    {
        StartDeck(kByResume);
        SelectLine(m_Playlist.m_nCurrentCommand);
        ShowLine(m_Playlist.m_nCurrentCommand);
    }
    else
    {
        SelectLine(0);
        ShowLine(0);
    }
    UpdateTitle();
}

// --- IPlaylistView -------------------------------------------------------------------------

void CMallowbyView::RunAfterTick(std::function<void()> job)
{
    if (m_hooks.RunAfterTick)
        m_hooks.RunAfterTick(std::move(job));
    else
        job();
}

void CMallowbyView::RedrawRows(int nFirst, int nLast)
{
    if (m_pDisplay)
        m_pDisplay->RedrawRows(nFirst, nLast);
}

void CMallowbyView::SelectLine(int nLine)
{
    m_nLastSelectedLine = nLine;
    if (m_pDisplay)
        m_pDisplay->SelectLine(nLine);
}

void CMallowbyView::DeselectAll()
{
    m_nLastSelectedLine = -1;
    if (m_pDisplay)
        m_pDisplay->DeselectAll();
}

void CMallowbyView::ShowLine(int nLine)
{
    if (m_pDisplay)
        m_pDisplay->ShowLine(nLine);
}

void CMallowbyView::EnsureLineVisible(int nLine)
{
    if (m_pDisplay)
        m_pDisplay->EnsureVisible(nLine);
}

bool CMallowbyView::IsVideoServerMode() const
{
    return m_hooks.IsVideoMode && m_hooks.IsVideoMode();
}

PLAYOUT_SERVERS CMallowbyView::GetPlayoutServers() const
{
    return m_servers;
}

// --- Timer ---------------------------------------------------------------------------------

void CMallowbyView::OnTimer(int nTimerId, uint64_t now)
{
    if (m_bInsideStep || m_Playlist.IsInsideStep() || m_bBusy || (m_hooks.IsAppClosing && m_hooks.IsAppClosing()))
        return;
    m_bBusy = true;
    try
    {
        // Refills and ends of the deck's channels that no wake-up has handled yet.
        m_audioQueue.Drain();
        // A play state or deck file the writer could not write since the last tick.
        m_Playlist.CheckPlayStateWrites();
        LogEndedRun(); // a run another deck ended or started since the last tick
        RunTick(nTimerId, now);
        LogEndedRun();
    }
    catch (const std::exception& error)
    {
        TraceTickFailure(error.what());
    }
    catch (...)
    {
        TraceTickFailure("unknown exception");
    }
    RefreshControlsOnStateChange();
    m_bBusy = false;
}

void CMallowbyView::RefreshControlsOnStateChange()
{
    const int nState = (IsRunning() ? 1 : 0) | (m_Playlist.m_bStopPending ? 2 : 0) | (m_bPaused ? 4 : 0);
    if (nState == m_nControlsState)
        return;
    m_nControlsState = nState;
    if (m_pDisplay)
        m_pDisplay->UpdateControls();
}

void CMallowbyView::TraceTickFailure(const std::string& what)
{
    try
    {
        if (m_hooks.WriteTrace)
            m_hooks.WriteTrace(fmt::format("Automation deck {}: timer tick failed: {}", m_nDeckIndex + 1, what));
    }
    catch (...)
    {
        // A trace that cannot be written must not stop the deck either.
    }
}

void CMallowbyView::RunTick(int nTimerId, uint64_t now)
{
    const uint64_t n64Tick = m_services.GetTick();
    // Waiting user input goes first, but only for one tick: a flood of input (a held key, a
    // wheel) must not hold the deck, and the play engine's fades and starts never wait.
    if (!m_bSkippedLastTick && m_pDisplay && m_pDisplay->IsInputPending())
    {
        m_bSkippedLastTick = true;
        m_Playlist.OnTimer(nTimerId);
        return;
    }
    m_bSkippedLastTick = false;
    m_n64Now = now;
    if (m_n64PendingStart != 0 && m_n64PendingStart < now)
        StartDeck(m_strPendingStartBy);
    m_Profiler.ResetAll();
    m_Profiler.Start();
    ShowTitleBarAudio(n64Tick);

    if (nTimerId == kTimerId && m_nTimeBudget > 0)
    {
        const bool bRanBeforeLines = IsRunning();
        m_bStopDeckRan = false;
        RunLines();
        // A Stop line goes through StopDeck, which selects the stop position as the settings
        // say; only a playlist that ran out by itself is shown where it stopped below.
        const bool bStoppedByItself = bRanBeforeLines && !m_bStopDeckRan;
        if (now >= m_n64NextDisplayRefresh || !IsRunning())
        {
            if (CurrentRowDue())
                RedrawRows(m_Playlist.m_nCurrentCommand, m_Playlist.m_nCurrentCommand);
            m_n64NextDisplayRefresh = now + static_cast<uint64_t>(m_nDisplayUpdateIntervalMS);
            if (!IsRunning())
                FollowStoppedDeck(bStoppedByItself);
            else if (m_Playlist.m_bLocked)
                ShowCurrentLine();
            UpdateTitle();
        }
        if (!IsRunning())
        {
            m_n64NextPlayStateSave = now + static_cast<uint64_t>(m_nPlayStateUpdateIntervalMS);
            m_Playlist.SavePlayState();
            m_Playlist.m_bLineStarted = 0;
            if (m_pDisplay)
                m_pDisplay->RefreshControls();
            TakeSelection();
        }
        if (now >= m_n64NextPlayStateSave && IsRunning())
        {
            m_n64NextPlayStateSave = now + static_cast<uint64_t>(m_nPlayStateUpdateIntervalMS);
            if (m_Playlist.m_bLineStarted)
            {
                m_Playlist.SavePlayState();
                m_Playlist.m_bLineStarted = 0;
            }
        }
        if (now >= m_n64NextFullRedraw)
        {
            m_n64NextFullRedraw = now + static_cast<uint64_t>(m_nInfoCacheDisplayAgeMinutes) * 60000;
            if (m_pDisplay)
                m_pDisplay->RedrawAll();
            if (CAudioFileHeaderCache* pCache = m_services.playEngine.channel.pHeaderCache)
                pCache->ExpireOlderThan(kHeaderCacheAgeMs);
        }
        if (now >= m_n64NextOneSecondJob)
        {
            m_n64NextOneSecondJob = now + 1000;
            if (m_pDisplay)
                m_pDisplay->SyncColumnWidths();
        }
    }
    m_Playlist.OnTimer(nTimerId);
    SettleBudgets();
    // After the budgets: reading a playlist ahead must not make the lines of the next tick wait.
    m_Playlist.ReadNextPlaylistAhead();
    m_Playlist.PrepareNextCut();
    RunCountdowns();
    m_TechLog.Flush();
}

bool CMallowbyView::CurrentRowDue()
{
    if (IsRunning())
    {
        // The first tick after the deck stops draws the row again.
        m_nIdleRowDrawn = -1;
        return true;
    }
    // A stopped deck's row changes with its line, or with the clock for the times it shows;
    // drawing it twenty times a second for nothing is what an idle deck must not cost.
    const int64_t n64Second = m_services.GetNow().GetTime();
    if (m_Playlist.m_nCurrentCommand == m_nIdleRowDrawn && n64Second == m_n64IdleRowSecond)
        return false;
    m_nIdleRowDrawn = m_Playlist.m_nCurrentCommand;
    m_n64IdleRowSecond = n64Second;
    return true;
}

void CMallowbyView::RunLines()
{
    if (!IsRunning())
        return;
    CPlaylist& playlist = m_Playlist;
    int nFirstRow = playlist.m_nCurrentCommand;
    int nBefore = nFirstRow;
    bool bRowsNoted = false;
    // A paused deck fading to a stop still steps: the step ends its run once the fade is over.
    while (m_nLineBudget != 0 && IsRunning() && (!m_bPaused || playlist.m_bStopPending))
    {
        nBefore = playlist.m_nCurrentCommand;
        if (playlist.Step() == 0)
            break;
        // A new playlist was put in: its first cut starts in this tick, whatever the time the lines
        // before it took. The hand-over was prepared while the cut before it played; the time
        // budget counts from here.
        if (playlist.TakeHandOver())
        {
            m_Profiler.ResetAll();
            m_Profiler.Start();
        }
        const int nNow = playlist.m_nCurrentCommand;
        if (nNow != nBefore && nNow != nBefore + 1)
        {
            // A jump: the rows run so far are redrawn now.
            RedrawRows(nFirstRow, nBefore);
            nFirstRow = nNow;
            bRowsNoted = true;
        }
        const bool bChanged = nNow != nBefore;
        const bool bCheck = !m_bBlockReleaseToOsBetweenCommands || (bChanged && bRowsNoted);
        // Slot 0 adds up the time since the tick began, so it need only be read when checked.
        if (bCheck)
        {
            m_Profiler.Mark(0);
            if (m_Profiler.GetMsec(0) >= m_nTimeBudget)
                break;
        }
        if (bChanged)
            bRowsNoted = true;
        --m_nLineBudget;
    }
    if (bRowsNoted)
        RedrawRows(nFirstRow, nBefore);
}

void CMallowbyView::SettleBudgets()
{
    m_Profiler.Mark(0);
    const auto spent = static_cast<int>(std::min<int64_t>(m_Profiler.GetMsec(0), 1000000));
    m_nTimeBudget = std::clamp(m_nTimeBudget + m_nMaxMSPerTimeSlice - spent, -m_nMaxMSPerTimeSlice, m_nMaxMSPerTimeSlice);
    m_nLineBudget = static_cast<int>(std::min<int64_t>(m_nMaxBurstLines, int64_t{m_nLineBudget} + m_nMaxContLines));
}

void CMallowbyView::RunCountdowns()
{
    // The drop runs the Paste command, which the running deck's edit lock shuts off.
    if (m_nPasteCountdown != 0 && --m_nPasteCountdown == 0 && !IsEditLocked())
    {
        // The paste dialog must not hold the tick that opened it.
        if (m_hooks.RunPaste)
            m_hooks.RunPaste();
        else
            RunAfterTick([this] { OnPaste(); });
    }
    if (m_n64MosCountdown != 0)
    {
        --m_n64MosCountdown;
        uint64_t nReceived = 0;
        std::vector<std::string> paths;
        const bool bArrived = m_hooks.GetRundown && m_hooks.GetRundown(nReceived, paths) &&
                              nReceived > m_n64MosRequestTick;
        if (m_n64MosCountdown == 0 || bArrived)
        {
            m_n64MosCountdown = 0;
            // The export asks for a file name: the deck keeps running while that question waits.
            RunAfterTick([this, bArrived] { ExportMosPlaylist(bArrived); });
        }
    }
}

void CMallowbyView::ShowTitleBarAudio(uint64_t n64Tick)
{
    if (IsVideoServerMode() || !m_bDisplayAudioInfoInTitle || !m_hooks.SetTitleBarText)
        return;
    CPlayEngine& engine = m_Playlist.m_PlayEngine;
    std::string text = " // ";
    for (int slot = 0; slot < engine.GetDeviceCount(); ++slot)
    {
        const tagPLAY_DEVICE* pDevice = engine.GetAudioObject(slot);
        const tagPLAY_FILE* pFile = pDevice && pDevice->nPlayId != 0 ? engine.FindChannel(pDevice->nPlayId) : nullptr;
        if (pFile)
            text += fmt::sprintf("%d: %s %s |", slot + 1, pFile->strFilename,
                                 FormatHms(engine.GetTimeRemainingMs(pDevice->nPlayId)));
        else
            text += fmt::sprintf("%d:       00:00:00 //", slot + 1);
    }
    const bool bDue = IsRunning() != m_bRunningAtLastTitle || n64Tick > m_n64NextTitleBarText;
    const std::string current = m_hooks.GetTitleBarText ? m_hooks.GetTitleBarText() : std::string();
    if (bDue && text != current)
    {
        m_hooks.SetTitleBarText(text);
        m_n64NextTitleBarText = n64Tick + static_cast<uint64_t>(m_nMinTimeBetweenTitleBarUpdatesSeconds) * 1000;
    }
}

void CMallowbyView::ShowCurrentLine()
{
    SelectLine(m_Playlist.m_nCurrentCommand);
    ShowLine(m_Playlist.m_nCurrentCommand);
    m_nShownCurrentLine = m_Playlist.m_nCurrentCommand;
}

void CMallowbyView::FollowStoppedDeck(bool bStoppedByItself)
{
    const bool bUserSelected = m_bUserSelected;
    m_bUserSelected = false;
    // A deck that has just stopped by itself shows where it stopped, whatever was clicked meanwhile.
    if (bStoppedByItself)
    {
        ShowCurrentLine();
        return;
    }
    // Otherwise a row the user selected (a click, the page keys, go to line) becomes the stopped
    // deck's position and the view stays where the user scrolled it. Only a deck that moved on
    // by itself (a Stop line, another deck's Control Deck line, a load) is shown again.
    const int nRow = m_pDisplay ? m_pDisplay->GetFirstSelectedRow() : -1;
    if (nRow >= 0 && nRow < kPlaylistLines)
    {
        if (nRow != m_nLastSelectedLine || bUserSelected)
        {
            TakeSelection();
            m_nLastSelectedLine = nRow;
            m_nShownCurrentLine = nRow;
        }
    }
    else
        SelectLine(m_Playlist.m_nCurrentCommand);
    if (m_Playlist.m_nCurrentCommand != m_nShownCurrentLine)
        ShowCurrentLine();
}

void CMallowbyView::SelectLineForUser(int nLine)
{
    SelectLine(nLine);
    m_bUserSelected = true;
}

// --- Run controls --------------------------------------------------------------------------

void CMallowbyView::TakeSelection()
{
    const int nRow = m_pDisplay ? m_pDisplay->GetFirstSelectedRow() : -1;
    if (nRow >= 0 && nRow < kPlaylistLines)
        m_Playlist.m_nCurrentCommand = nRow;
}

void CMallowbyView::TechLogLine(const std::string& text)
{
    // Written for a current line past the end too: the end of the playlist is logged there.
    if (m_Playlist.m_bTechLog)
        m_TechLog.WriteEvent(text, m_Playlist.m_nCurrentCommand);
}

void CMallowbyView::LogStop(const std::string& reason)
{
    m_bRunLogged = false;
    TechLogLine(reason + " - Stopping the playlist.");
    LogActivity("Stopped: " + reason);
}

void CMallowbyView::LogEndedRun()
{
    if (m_bRunLogged && !IsRunning())
    {
        // A fade that ended the run of a paused deck leaves no pause behind.
        m_bPaused = false;
        LogStop(m_Playlist.TakeStopReason());
    }
    m_bRunLogged = IsRunning();
}

void CMallowbyView::LogActivity(const std::string& text)
{
    if (m_hooks.LogDeckActivity)
        m_hooks.LogDeckActivity(m_nDeckIndex, text);
    else
        AppendActivityLog(text);
}

void CMallowbyView::AppendActivityLog(const std::string& text)
{
    const std::string folder = m_hooks.ActivityLogFolder ? m_hooks.ActivityLogFolder() : std::string();
    // Without a logs folder the name would land in whatever folder the program runs in.
    if (folder.empty())
        return;
    const CTime now = m_services.GetNow();
    const std::string path = fmt::sprintf("%sActivity-%04d-Log-%d.Log", folder, now.GetYear(), m_nDeckIndex + 1);
    const std::string entry =
        fmt::sprintf("%02d/%02d/%04d %02d:%02d:%02d \"%s\" %s\n", now.GetMonth(), now.GetDay(), now.GetYear(),
                     now.GetHour(), now.GetMinute(), now.GetSecond(), m_Playlist.m_strName, text);
    for (int nTry = 0; nTry < 3; ++nTry)
    {
        CFileString file;
        if (file.Open(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::shareDenyNone))
        {
            try
            {
                file.SeekToEnd();
                file.WriteString(entry);
                file.Flush();
                file.Close();
            }
            catch (...)
            {
                // A full disk or a vanished share loses the line; the deck runs on.
            }
            return;
        }
        // Another deck or workstation may hold the file for a moment.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool CMallowbyView::AnotherDeckRunsThisPlaylist() const
{
    if (m_Playlist.m_strName == "New Playlist" || !m_hooks.GetRunningPlaylistName)
        return false;
    for (int nDeck = 0; nDeck < kMaxDecks; ++nDeck)
    {
        std::string name;
        if (nDeck != m_nDeckIndex && m_hooks.GetRunningPlaylistName(nDeck, name) && name == m_Playlist.m_strName)
            return true;
    }
    return false;
}

void CMallowbyView::StartDeck(const std::string& by)
{
    m_n64Now = m_services.GetAppTick();
    const uint64_t n64Allowed = m_n64LastStop + static_cast<uint64_t>(std::max<int64_t>(0, m_n64MinTimeDelayBetweenStopAndStart));
    const bool bDeferred = m_n64LastStop != 0 && m_n64Now < n64Allowed;
    // The trace counts the running time from this start, its own first line included.
    if (!m_bPaused && !bDeferred)
        m_DeckStartTime = m_Playlist.m_StartTime = m_services.GetNow();
    // A start the stop-start delay holds back is logged once, when it happens, with its own cause.
    if (bDeferred && !m_bPaused)
    {
        if (m_n64PendingStart == 0)
        {
            m_n64PendingStart = n64Allowed;
            m_strPendingStartBy = by;
        }
        return;
    }
    TechLogLine(by + " - Starting the playlist.");
    if (m_bPaused)
    {
        m_bPaused = false;
        LogActivity("Started: " + by);
        UpdateTitle();
        return;
    }
    m_n64PendingStart = 0;
    TakeSelection();
    if (AnotherDeckRunsThisPlaylist())
    {
        const bool bYes = m_hooks.AskYesNo &&
                          m_hooks.AskYesNo("This playlist is already running in another deck.\nDo you want to run it in this deck too?",
                                           "Playlist Already Running");
        if (!bYes)
        {
            TechLogLine("F3 Start aborted by user.");
            return;
        }
    }
    m_Playlist.Start();
    m_bRunLogged = IsRunning();
    ShowLine(m_Playlist.m_nCurrentCommand);
    if (!IsRunning())
        SelectLine(m_Playlist.m_nCurrentCommand);
    LogActivity("Started: " + by);
    UpdateTitle();
}

void CMallowbyView::StopDeck(const std::string& reason)
{
    m_bPaused = false;
    m_n64PendingStart = 0; // a start put off by the stop-start delay is called off too
    if (!IsRunning())
        return;
    m_bStopDeckRan = true;
    LogStop(reason);
    m_Playlist.TakeStopReason(); // a fade or line under way that noted one no longer stops it
    m_Playlist.Stop();
    m_Playlist.m_PlayEngine.StopAll();
    m_Playlist.ResetTimesFrom(m_Playlist.m_nCurrentCommand);
    if (!m_bDontResetEditCursorToStopPosition)
    {
        SelectLine(m_Playlist.m_nCurrentCommand);
        ShowLine(m_Playlist.m_nCurrentCommand);
    }
    m_Playlist.m_nNextCommand = m_Playlist.m_nCurrentCommand + 1;
    m_Playlist.m_bJump = 0;
    // Only a configured server hears it: "0.0.0.0" would reach this host on Linux. Stopping
    // never waits for a server that is slow or gone.
    PostToPlayoutServers(m_services, m_servers,
                         fmt::sprintf("C %d %d %d StopAllOperations\n", m_nDeckIndex + 1,
                                      m_Playlist.m_nCurrentCommand + 1, 0));
    m_n64LastStop = m_services.GetAppTick();
    if (m_n64LastStop == 0)
        m_n64LastStop = 1;
    UpdateTitle();
}

void CMallowbyView::OnStart(const std::string& by)
{
    if (m_pDisplay)
        m_pDisplay->UpdateControls();
    if (IsRunning() && !m_bPaused)
        return;
    if (!ConfirmDeckLockdown(
            "You are about to start this automation deck.\n\n\n\nAre you sure you want to start this deck?\n"))
        return;
    StartDeck(by);
}

void CMallowbyView::OnStop(const std::string& by)
{
    if (!IsRunning())
    {
        // A start still waiting out the stop-start delay does not happen after a stop.
        m_n64PendingStart = 0;
        return;
    }
    if (m_bStopLockdown &&
        (!m_hooks.AskPassword ||
         !m_hooks.AskPassword("WARNING!",
                              "You are about to stop this automation deck.\nAnything playing or recording\n(or doing anything "
                              "else) will stop.\n\nAre you sure you want to stop this deck?",
                              m_strStopPassword)))
        return;
    if (!ConfirmDeckLockdown("You are about to stop this automation deck.\nAnything playing or recording\n(or doing "
                             "anything else) will stop.\n\nAre you sure you want to stop this deck?"))
        return;
    StopDeck(by);
    if (m_pDisplay)
        m_pDisplay->UpdateControls();
}

void CMallowbyView::OnHotKey()
{
    m_services.PressHotKey();
}

void CMallowbyView::OnStep()
{
    m_n64Now = m_services.GetAppTick();
    m_DeckStartTime = m_Playlist.m_StartTime = m_services.GetNow();
    TakeSelection();
    TechLogLine("Single stepping the playlist.");
    m_Playlist.m_bStopAfterLine = 1;
    m_Playlist.Start();
    m_bRunLogged = IsRunning();
    SelectLine(m_Playlist.m_nCurrentCommand);
    ShowLine(m_Playlist.m_nCurrentCommand);
    UpdateTitle();
}

void CMallowbyView::OnFadeToStop(const std::string& by)
{
    m_Playlist.FadeToStop(m_nFadeToStopMaxTimeSeconds * 1000, by);
    RefreshControlsOnStateChange();
}

void CMallowbyView::ToggleAudioPause(const std::string& by)
{
    if (!IsRunning())
        return;
    CPlayEngine& engine = m_Playlist.m_PlayEngine;
    engine.TogglePause();
    const bool bPaused = engine.IsPaused();
    TechLogLine(by + (bPaused ? " - Pausing the playlist." : " - Resuming the playlist."));
    LogActivity((bPaused ? "Paused: " : "Resumed: ") + by);
}

void CMallowbyView::OnStartBeforeEnd()
{
    m_n64Now = m_services.GetAppTick();
    m_DeckStartTime = m_Playlist.m_StartTime = m_services.GetNow();
    TakeSelection();
    const int nLine = m_Playlist.m_nCurrentCommand;
    CPlaylistCommand* pLine = m_Playlist.GetLine(nLine);
    if (!pLine || std::find(std::begin(kPlayAndVideoTypes), std::end(kPlayAndVideoTypes), pLine->GetType()) ==
                      std::end(kPlayAndVideoTypes))
    {
        UpdateTitle();
        return;
    }
    int nSeconds = 0;
    if (!m_hooks.AskStartBeforeEnd ||
        !m_hooks.AskStartBeforeEnd(static_cast<int>(pLine->GetLengthMs(nLine) / 1000), pLine->GetEndTime(nLine), nSeconds))
        return;
    TechLogLine("Starting the playlist.");
    pLine->SetStartOffset(nSeconds * 1000);
    m_Playlist.Start();
    m_bRunLogged = IsRunning();
    ShowLine(nLine);
    if (!IsRunning())
        SelectLine(nLine);
    UpdateTitle();
}
