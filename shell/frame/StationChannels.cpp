/*
 * Ties the channel set to the rest of the program in both directions. Calls from the automation
 * and the heartbeat go down to the owned CChannel, mostly unchanged, while the channel set calls
 * back through IChannelOwner for messages, prompts, tracing, time and sockets, which are answered
 * from the application object and its hooks. Work that touches the display is queued to the
 * frame's thread. The application and the frame are only referenced, so both must outlive this
 * object.
 */
#include "shell/frame/StationChannels.h"

#include "shell/frame/CMainFrame.h"
#include "shell/app/CQVApp.h"
#include "stationio/CChannel.h"
#include "ui/AppMessage.h"

#include <QMetaObject>

CStationChannels::CStationChannels(CQVApp& app, QWidget* pFrame) : m_app(app), m_pFrame(pFrame)
{
    // The settings are copied once here; a later change in the application does not reach them.
    // The channel set receives this object as its owner while m_pChannel is still null, so a
    // callback made during its construction may use m_app and m_pFrame but not m_pChannel.
    CHANNEL_SETTINGS settings;
    settings.strUserIni = app.m_iniCache.m_strDefaultFile;
    settings.nStretchChannelSensingMs = app.m_nStretchChannelSensingMs;
    settings.bUseAlternate1616Outputs = app.m_bUseAlternate1616Outputs;
    settings.strLogsPath = app.m_strLogsPath;
    settings.bChannelLogEnable = app.m_bChannelLogEnable;
    settings.bChannelLogInTechLog = app.m_bChannelLogInTechLog;
    // A negative size is raised to 0 first, since -1 cast straight to an unsigned 64-bit value
    // would become an enormous limit.
    settings.nChannelLogMaxFileSize = static_cast<uint64_t>(std::max(0, app.m_nChannelLogMaxFileSize));
    settings.devicePath = app.m_comPorts.GetDevicePathMap();
    m_pChannel = std::make_unique<CChannel>(app.m_iniCache, settings, *this);
}

CStationChannels::~CStationChannels()
{
    // The display was created with a reference to the channel set, so it has to go first. The
    // pointer is null when the dialog was already closed, and deleting null does nothing.
    delete m_pDisplay.data();
    // The units' workers end here, before the frame they post to goes.
    m_pChannel.reset();
}

bool CStationChannels::ShowChannelDisplay()
{
    if (m_pDisplay || !m_app.m_programHooks.CreateChannelDisplay)
        return false;
    m_pDisplay = m_app.m_programHooks.CreateChannelDisplay(*m_pChannel, m_pFrame);
    // Closing the dialog deletes it, which also clears the QPointer; that is what lets the next
    // call open a new one.
    m_pDisplay->setAttribute(Qt::WA_DeleteOnClose);
    m_pDisplay->show();
    return true;
}

bool CStationChannels::GetInputState(int nInput) const
{
    // Callers count inputs from 0 here and the channel set is asked one higher: input 0 reads
    // channel 1.
    return m_pChannel->GetInputState(nInput + 1);
}

void CStationChannels::SetInputState(int nInput, bool bOn, bool bNotify)
{
    m_pChannel->SetInputState(nInput, bOn, bNotify);
}

bool CStationChannels::SendThroughPanelPort(int nComNumber, const std::string& text)
{
    return m_pChannel->WriteToPipPort(nComNumber, text);
}

bool CStationChannels::UsesComPort(int nComNumber) const
{
    return m_pChannel->UsesComPort(nComNumber);
}

bool CStationChannels::DetectTransition(int nNumber, bool bStateHi)
{
    return m_pChannel->DetectTransition(nNumber, bStateHi, true);
}

bool CStationChannels::ConfirmChannelAvailable(int nNumber)
{
    return m_pChannel->ConfirmChannelAvailable(nNumber);
}

std::string CStationChannels::GetInputName(int nIndex) const
{
    return m_pChannel->GetRealName(nIndex);
}

std::string CStationChannels::GetInputAlias(int nIndex) const
{
    return m_pChannel->GetInputAlias(nIndex);
}

// The If editor lists the configured inputs alone: no none, no constant Lo and Hi.
int CStationChannels::GetInputListCount() const
{
    return m_pChannel->GetListCount(false, false, false);
}

// The three false flags must stay the same as in GetInputListCount and GetInputListIndex, or a
// position would mean a different entry in each of them.
std::string CStationChannels::GetInputListText(int nPosition) const
{
    return m_pChannel->GetInputDisplayName(nPosition, false, false, false);
}

int CStationChannels::GetInputListIndex(int nPosition) const
{
    return m_pChannel->ListIndexToChannel(nPosition, false, false, false);
}

int CStationChannels::GetPipConnectionKind(int nDevice) const
{
    return m_pChannel->GetPip(nDevice).nConnection;
}

bool CStationChannels::PipSocketHasData(int nDevice) const
{
    return m_pChannel->PipSocketHasData(nDevice);
}

bool CStationChannels::ReadPipSocket(int nDevice)
{
    return m_pChannel->ReadPipSocket(nDevice);
}

void CStationChannels::Poll(int nDevice)
{
    m_pChannel->Poll(nDevice);
}

void CStationChannels::CheckPipSockets()
{
    m_pChannel->CheckPipSockets();
}

void CStationChannels::PostChannelMessage(uint32_t nMessage, int nChannel, int nState)
{
    PostAppMessage(m_pFrame, nMessage, nChannel, nState);
}

bool CStationChannels::AskYesNoDefaultNo(const std::string& text)
{
    // Without a hook to ask the user, the answer is no.
    return m_app.m_uiHooks.AskYesNoDefaultNo && m_app.m_uiHooks.AskYesNoDefaultNo(text);
}

void CStationChannels::ShowMessage(const std::string& text)
{
    if (m_app.m_uiHooks.MessageBox)
        m_app.m_uiHooks.MessageBox(text);
}

void CStationChannels::WriteTraceLog(const std::string& line)
{
    // The trace log ends every line itself.
    const bool bEnded = !line.empty() && line.back() == '\n';
    // Only the write needs the lock; the line end was checked on the caller's own text.
    std::lock_guard lock(m_traceLock);
    m_app.WriteTraceLog(bEnded ? line.substr(0, line.size() - 1) : line);
}

uint64_t CStationChannels::GetTickCount64Ms()
{
    return m_app.m_clock.Tick();
}

CTime CStationChannels::GetCurrentTime()
{
    return m_app.m_clock.Now();
}

void CStationChannels::RepaintChannelDisplay()
{
    // The dialog is tested inside the job, not before queueing it, because it may be closed by the
    // time the job runs.
    RunOnOwnerThread([this] {
        if (m_pDisplay && m_app.m_programHooks.RefreshChannelDisplay)
            m_app.m_programHooks.RefreshChannelDisplay(m_pDisplay);
    });
}

void CStationChannels::RunOnOwnerThread(std::function<void()> job)
{
    // Queued even when the caller is already on the frame's thread, so the job runs after the
    // current handler returns, never inside this call. Qt drops it if the frame is destroyed
    // first.
    QMetaObject::invokeMethod(m_pFrame, std::move(job), Qt::QueuedConnection);
}

CMyAsyncSocket* CStationChannels::GetTcpConnection(const std::string& address, int nPort, bool bClient)
{
    return m_app.GetTcpConnection(address, nPort, true, bClient);
}

void CStationChannels::ReleaseTcpConnection(CMyAsyncSocket*& pSocket)
{
    m_app.CloseSocket(pSocket);
}

void ShowChannelDisplay(CQVApp& app)
{
    // The cast gives null for a missing main window or one of another class, and then nothing
    // opens.
    auto* pFrame = qobject_cast<CMainFrame*>(app.m_pMainWnd);
    if (CStationChannels* pChannels = pFrame ? pFrame->GetStationChannels() : nullptr)
        pChannels->ShowChannelDisplay();
}
