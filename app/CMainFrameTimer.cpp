// The heartbeat's entry: every main-frame timer comes here.
#include "app/CMainFrame.h"

#include "app/CMacroRunner.h"
#include "app/CQVApp.h"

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

void CMainFrame::OnTimer(int nIDEvent)
{
    // Duties pump messages (socket sends, message boxes), so timers can arrive nested.
    if (m_bHeartbeatBusy)
        return;
    CBusyGuard guard(m_bHeartbeatBusy);
    const uint64_t now = m_app.m_clock.Tick();
    KickWatchdog();
    WriteHeartBeatIfDue(now);

    switch (nIDEvent)
    {
    case kAlertTimer:
        CheckAlerts();
        break;
    case kMessageTimer:
        return;
    case kIdleTimer:
        UpdateCommandStates();
        break;
    default:
        break;
    }

    m_app.m_iniCache.FlushIfDue(static_cast<unsigned>(nIDEvent));
    if (m_pMacroRunner && m_pMacroRunner->m_bMacroRunning)
        m_pMacroRunner->PollMacroCommand();
    if (m_app.m_bForceMomentary && !m_timedInputChanges.empty())
        ReleaseMomentaryInputs();
}

void CMainFrame::KickWatchdog()
{
    if (m_nKickPeriod == 0 || !m_watchdog.IsLoaded())
        return;
    if (++m_nWatchdogCounter >= m_nKickPeriod)
    {
        m_watchdog.Kick();
        m_nWatchdogCounter = 0;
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
