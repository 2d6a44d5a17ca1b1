// The heartbeat's entry: every main-frame timer comes here, and the program's periodic duties
// run from it in a fixed order, each with its own throttle.
#include "shell/frame/CMainFrame.h"

#include "shell/services/CMacroRunner.h"
#include "shell/app/CQVApp.h"
#include "audio/CAudioFileHeaderCache.h"
#include "stationio/CMyAsyncSocket.h"

#include <exception>

namespace
{

// Clears the busy flag however the call ends, so one failed duty cannot stop the heartbeat.
class CBusyGuard
{
public:
    explicit CBusyGuard(bool& bBusy) : m_bBusy(bBusy) { m_bBusy = true; }
    ~CBusyGuard() { m_bBusy = false; }
    CBusyGuard(const CBusyGuard&) = delete;
    CBusyGuard& operator=(const CBusyGuard&) = delete;

private:
    bool& m_bBusy;
};

constexpr uint64_t kHeartBeatFileIntervalMs = 30000;

} // namespace

template <class Duty>
void CMainFrame::RunDuty(const char* name, Duty&& duty)
{
    std::string failure;
    try
    {
        duty();
        return;
    }
    catch (const std::exception& error)
    {
        failure = error.what();
    }
    catch (...)
    {
        failure = "unknown exception";
    }
    try
    {
        m_app.WriteTraceLog(std::string("Heartbeat: ") + name + " failed: " + failure);
    }
    catch (...)
    {
        // A log that cannot be written must not stop the heartbeat either.
    }
}

void CMainFrame::OnTimer(int nIDEvent)
{
    // Duties pump messages (socket sends, message boxes), so timers can arrive nested.
    if (m_bHeartbeatBusy)
        return;
    CBusyGuard guard(m_bHeartbeatBusy);
    // One tick serves every throttle of the call.
    const uint64_t now = m_app.m_clock.Tick();
    RunDuty("watchdog", [this] { KickWatchdog(); });
    RunDuty("heartbeat file", [this, now] { WriteHeartBeatIfDue(now); });

    switch (nIDEvent)
    {
    case kAlertTimer:
        RunDuty("alerts", [this] { CheckAlerts(); });
        break;
    case kMessageTimer:
        // The instant-message tick runs nothing else.
        RunDuty("instant message", [this] { PollInstantMessage(); });
        return;
    case kTitleTimer:
        RunDuty("title", [this] { UpdateTitle(); });
        break;
    case kBackupTimer:
        RunDuty("notepad backups", [this] { BackupOpenNotepads(); });
        break;
    case kIdleTimer:
        RunDuty("idle", [this] { UpdateCommandStates(); });
        break;
    default:
        break;
    }
    RunPeriodicDuties(nIDEvent, now);
}

void CMainFrame::RunPeriodicDuties(int nIDEvent, uint64_t now)
{
    RunDuty("metadata cache", [this, now] { m_app.AudioFileHeaderCache().SaveIfDue(now); });
    // The timing log only gathers lines; they reach its file from here.
    RunDuty("timing log", [this] { m_app.m_timingLog.Flush(); });
    RunDuty("video server status", [this] {
        // By index: a step may close and unregister a socket.
        for (size_t i = 0; i < m_app.m_sockets.size(); ++i)
            if (CMyAsyncSocket* pSocket = m_app.m_sockets[i].get())
                ReadTcpStatus(*pSocket);
    });
    RunDuty("input/output units", [this] { PollPipDevices(); });
    RunDuty("ingest job", [this] { StepIngestJob(); });
    RunDuty("settings flush", [this, nIDEvent] { m_app.m_iniCache.FlushIfDue(static_cast<unsigned>(nIDEvent)); });
    RunDuty("router", [this, nIDEvent] {
        if (m_app.m_heartbeatHooks.RouterOnTimer)
            m_app.m_heartbeatHooks.RouterOnTimer(nIDEvent);
    });
    RunDuty("macro", [this] {
        if (m_pMacroRunner && m_pMacroRunner->m_bMacroRunning)
            m_pMacroRunner->PollMacroCommand();
    });
    RunDuty("force momentary", [this] {
        if (m_app.m_bForceMomentary && !m_timedInputChanges.empty())
            ReleaseMomentaryInputs();
    });
    RunDuty("encoder keep-alive", [this, now] { KeepEncodersAwake(now); });
    RunDuty("audio device listing", [this, now] { LogAudioDevicesIfChanged(now); });
    RunDuty("remote control", [this] { m_app.RemoteControlPoll(); });
    RunDuty("deck timers", [this] { StartDeckTimers(); });
    RunDuty("MOS link", [this] { PumpMosMessages(); });
    RunDuty("command relay", [this] { ServeCommandRelay(); });
    RunDuty("audio-over-IP discovery", [this, nIDEvent] { PollAxiaDiscovery(nIDEvent); });
}

void CMainFrame::KickWatchdog()
{
    if (m_nKickPeriod == 0 || !m_watchdog.IsLoaded())
        return;
    if (++m_nWatchdogCounter >= m_nKickPeriod)
    {
        // Reset first, so a kick that fails still waits a whole period before the next.
        m_nWatchdogCounter = 0;
        m_watchdog.Kick();
    }
}

void CMainFrame::WriteHeartBeatIfDue(uint64_t now)
{
    if (!m_app.m_bHeartBeatEnable || now <= m_nLastHeartBeatWrite + kHeartBeatFileIntervalMs)
        return;
    m_nLastHeartBeatWrite = now;
    const CTime time = m_app.m_clock.Now();
    WriteHeartBeatFile(m_app.m_strHeartBeatFile, time.GetHour(), time.GetMinute(), time.GetSecond());
}

void CMainFrame::ReleaseMomentaryInputs()
{
    const uint64_t now = m_app.m_clock.Tick();
    // From the last to the first, so that removing keeps the indexes of those still to come.
    for (size_t i = m_timedInputChanges.size(); i-- > 0;)
    {
        const tagTIMED_INPUT_CHANGE change = m_timedInputChanges[i];
        if (now < change.nDueTick)
            continue;
        m_timedInputChanges.erase(m_timedInputChanges.begin() + static_cast<std::ptrdiff_t>(i));
        if (m_pChannels)
            m_pChannels->SetInputState(change.nInput, change.nState != 0, true);
    }
}
