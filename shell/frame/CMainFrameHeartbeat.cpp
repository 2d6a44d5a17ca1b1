// The heartbeat's own steps: the instant-message poll and the title, notepad backups, the
// sockets and input/output units, the ingest job, encoder keep-alives, the audio device
// listing, the deck timers and audio-over-IP discovery.
#include "shell/frame/CMainFrame.h"

#include "shell/frame/CDocument.h"
#include "shell/frame/CPersisIniMDIChildWnd.h"
#include "shell/app/CQVApp.h"
#include "shell/frame/CView.h"
#include "audio/CAudioObject.h"
#include "stationio/CComPort.h"
#include "stationio/CMyAsyncSocket.h"

#include <fmt/printf.h>

#include <algorithm>
#include <list>

namespace
{

// As IsDue compares strictly, a keep-alive sent at tick 1000 is not due at 31000 but from 31001
// on.
constexpr uint64_t kKeepAliveIntervalMs = 30000;

// "Due" throughout the heartbeat: strictly later than the interval after the last run.
bool IsDue(uint64_t now, uint64_t last, uint64_t interval) { return now > last + interval; }

// Numbers the devices from 1, one per line. The whole text is what LogAudioDevicesIfChanged
// compares, so a mere change of order counts as a change, and an empty list still yields the
// heading.
std::string DeviceListing(const char* heading, const std::vector<std::string>& devices)
{
    std::string listing = heading;
    for (size_t i = 0; i < devices.size(); ++i)
        listing += fmt::sprintf("                Device: %d %s\n", static_cast<int>(i + 1), devices[i]);
    return listing;
}

} // namespace

void CMainFrame::PollInstantMessage()
{
    std::string text;
    int nId = 0;
    m_app.m_instantMessage.GetLastMessage(text, nId);
    // Any different id counts as a new message, a lower one included.
    if (nId == m_app.m_nLastMessageID)
        return;
    m_app.m_nLastMessageID = nId;
    // The cast makes a negative id appear as a large unsigned number: -1 is written as 4294967295.
    m_app.m_iniCache.PutAltString("InstantMessage", "LastMessageID", fmt::sprintf("%u", static_cast<unsigned>(nId)));
    // The next title tick shows it.
    m_app.m_strTitleSuffix = text;
}

void CMainFrame::UpdateTitle()
{
    std::string title = m_app.m_strMainTitle;
    if (!m_app.m_strTitleSuffix.empty())
        title += " " + m_app.m_strTitleSuffix;
    title += m_app.m_strTitleBarText;
    // An unchanged title ends here, so frequent calls leave the window alone.
    if (title == m_strLastTitle)
        return;
    m_strLastTitle = title;
    setWindowTitle(QString::fromStdString(title));
}

void CMainFrame::BackupOpenNotepads()
{
    if (!GetActiveFrame())
        return;
    // A copy: saving may open or close frames.
    const std::list<CPersisIniMDIChildWnd*> frames = CPersisIniMDIChildWnd::GetFrameList();
    for (CPersisIniMDIChildWnd* pFrame : frames)
    {
        if (!IsNotepad(pFrame) && !IsFramedNotepad(pFrame))
            continue;
        // A frame without a view, a view without a document and a document that offers no backup
        // all end as a null pointer and are skipped.
        const auto* pView = dynamic_cast<CView*>(pFrame->widget());
        if (auto* pDocument = dynamic_cast<IBackupDocument*>(pView ? pView->GetDocument() : nullptr))
            pDocument->SaveBackup(false);
    }
}

void CMainFrame::ReadTcpStatus(CMyAsyncSocket& socket)
{
    // The socket's connection, received replies and pending sends are served here.
    socket.Poll();
    if (m_app.m_heartbeatHooks.ReadTcpStatus)
        m_app.m_heartbeatHooks.ReadTcpStatus(socket);
}

void CMainFrame::PollPipDevices()
{
    if (!m_pPipDevices)
        return;
    for (int nDevice = 0; nDevice < IPipDevices::kPipDevices; ++nDevice)
        switch (m_pPipDevices->GetPipConnectionKind(nDevice))
        {
        case IPipDevices::kPipTcp:
            // Waiting data leads straight to the poll; the socket is read only when none is
            // reported, because || stops at the first true operand.
            if (m_pPipDevices->PipSocketHasData(nDevice) || m_pPipDevices->ReadPipSocket(nDevice))
                m_pPipDevices->Poll(nDevice);
            break;
        case IPipDevices::kPipInternal:
            // Needs no test for data, so it is polled on every pass.
            m_pPipDevices->Poll(nDevice);
            break;
        default:
            break;
        }
    // Runs once per pass, after all units have had their turn.
    m_pPipDevices->CheckPipSockets();
}

void CMainFrame::StepIngestJob()
{
    // Idle and waiting need no work, finished is wound up once, and any other state counts as a
    // running job whose progress is refreshed.
    switch (m_app.m_nIngestJobState)
    {
    case CQVAppHeartbeat::kIngestIdle:
    case CQVAppHeartbeat::kIngestWaiting:
        return;
    case CQVAppHeartbeat::kIngestFinished:
        // Back to idle first: a clean-up that fails is not retried on every heartbeat.
        m_app.m_nIngestJobState = CQVAppHeartbeat::kIngestIdle;
        if (m_app.m_heartbeatHooks.CleanUpIngest)
            m_app.m_heartbeatHooks.CleanUpIngest();
        if (m_app.m_heartbeatHooks.ShowIngestResult)
            m_app.m_heartbeatHooks.ShowIngestResult();
        return;
    default:
        m_app.RefreshIngestProgress();
        return;
    }
}

void CMainFrame::KeepEncodersAwake(uint64_t now)
{
    std::vector<ENCODER_KEEP_ALIVE>& decks = m_app.m_encoderKeepAlives;
    if (decks.empty() || !IsDue(now, m_app.m_nLastKeepAliveTick, kKeepAliveIntervalMs))
        return;
    // Noted before sending, so if a send throws, the next attempt waits the full interval instead
    // of following on the next heartbeat.
    m_app.m_nLastKeepAliveTick = now;
    // Goes from the last deck to the first. Testing before decrementing lets the unsigned index
    // stop at 0 without wrapping: three decks give 2, 1, 0.
    for (size_t i = decks.size(); i-- > 0;)
        m_app.SendComPortString("H0\n", decks[i].nComPort, decks[i].nBaud, kParityNone, kOneStopBit, 8);
}

void CMainFrame::LogAudioDevicesIfChanged(uint64_t now)
{
    // A negative frequency is raised to 0 first, as the cast would otherwise turn it into a huge
    // interval. With 0, the listing is due as soon as the tick has moved on.
    if (!m_app.m_bAudioDeviceEnumerationLogging ||
        !IsDue(now, m_app.m_nLastDeviceEnumerationTick, static_cast<uint64_t>(std::max<int64_t>(
                                                            0, m_app.m_nAudioDeviceEnumerationFrequencyMs))))
        return;
    m_app.m_nLastDeviceEnumerationTick = now;
    CAudioObject& lister = m_app.DeviceLister();
    // Output and input devices each have a stored listing of their own, so a change in one does
    // not log the other again.
    auto logIfChanged = [this](const std::string& listing, std::string& last) {
        if (listing == last)
            return;
        last = listing;
        m_app.WriteTraceLog(listing);
    };
    // Filled when still empty; other parts of the program rebuild a filled list.
    lister.RefreshOutputDevices(false);
    logIfChanged(DeviceListing("***** Audio Out Devices Changed. List of all audio Out devices:\n",
                               lister.GetOutputDevices()),
                 m_app.m_strLastOutDeviceListing);
    lister.RefreshInputDevices(false);
    logIfChanged(DeviceListing("***** Audio In Devices Changed. List of all audio In devices:\n",
                               lister.GetInputDevices()),
                 m_app.m_strLastInDeviceListing);
}

void CMainFrame::StartDeckTimers()
{
    if (!m_app.m_bDeckTimerRequest)
        return;
    // Cleared before the work, so one request starts the timers once, even if a view throws on the
    // way.
    m_app.m_bDeckTimerRequest = 0;
    // The configured number may exceed the deck slots, so the smaller figure bounds the index into
    // m_deckFrames. Zero or less starts nothing.
    const int nDecks = std::min(m_app.m_nMaxAutomates, static_cast<int32_t>(CQVAppPrograms::kDeckSlots));
    for (int nDeck = 0; nDeck < nDecks; ++nDeck)
    {
        CPersisIniMDIChildWnd* pFrame = m_app.m_deckFrames[static_cast<size_t>(nDeck)];
        // An empty slot, or a widget that is not an ITimedView, gives null and is passed over.
        if (auto* pView = dynamic_cast<ITimedView*>(pFrame ? pFrame->widget() : nullptr))
            pView->StartTimer();
    }
}

void CMainFrame::PollAxiaDiscovery(int nIDEvent)
{
    // Needs both the setting and an installed hook. The timer id is handed through unchanged, so
    // the hook can tell which timer fired.
    if (!m_app.m_bAxiaEnable || !m_app.m_heartbeatHooks.PollAxiaDiscovery)
        return;
    m_app.m_heartbeatHooks.PollAxiaDiscovery(nIDEvent);
}
