/*
 * Fills the table of services that the device commands use, drawing on the application's serial,
 * TCP, Axia and alias members. ConnectDeviceCommands makes the hooks on its first call, refreshes
 * the router pointer and registers the table. The table is part of the hooks object, so the owner
 * must keep that object while the commands use it.
 */
#include "program/DeviceCommandHooks.h"

#include "shell/app/CQVApp.h"
#include "audio/ui/CAssignAxiaSourceToRecordingDeviceDlg.h"
#include "stationio/CSerialRouter.h"

#include <QDialog>

namespace
{

// The Axia dialog over the application's lists; true on OK with a recording device and a
// channel chosen.
bool AssignAxiaSource(CQVApp& app, int& nDevice, std::string& stream)
{
    CAssignAxiaSourceToRecordingDeviceDlg dialog(
        {&app.m_axiaRecordChannels, &app.m_axiaRecordChannelsLock, &app.m_bAxiaRecordChannelsRequest},
        {&app.m_axiaChannels, &app.m_axiaChannelsLock, &app.m_bAxiaChannelsRequest}, {}, app.m_pMainWnd);
    dialog.OnInitDialog();
    if (!app.m_shellHooks.RunModal || app.m_shellHooks.RunModal(dialog) != QDialog::Accepted)
        return false;
    // Taken only after the dialog has closed, because the dialog works with the same lock. Held
    // from here on, it keeps the list unchanged between the range check and the read.
    const std::lock_guard lock(app.m_axiaChannelsLock);
    // The channel is checked against the list's present size: with 3 channels, 0 to 2 pass and 3
    // is refused. Neither output is written on refusal.
    if (dialog.m_nRecordingDevice < 0 || dialog.m_nChannel < 0 || dialog.m_nChannel >= app.m_axiaChannels.GetSize())
        return false;
    nDevice = dialog.m_nRecordingDevice;
    stream = app.m_axiaChannels.GetAt(dialog.m_nChannel)->strTcpipAddress;
    return true;
}

} // namespace

CDeviceCommandHooks::CDeviceCommandHooks(CQVApp& app) : m_app(app)
{
    m_services.pComTalkMacros = &app.m_comTalkMacros;
    m_services.pComTalkPort = &m_comTalkPort;
    m_services.ComDevicePath = app.m_comPorts.GetDevicePathMap();
    m_services.AppTick = [&app] { return app.GetTickCount64(); };
    m_services.GetTcpConnection = [&app](const std::string& address, int nPort, bool bCreate, bool bConnect) {
        return app.GetTcpConnection(address, nPort, bCreate, bConnect);
    };
    m_services.DropTcpConnection = [&app](CMyAsyncSocket*& pSocket) { app.CloseSocket(pSocket); };
    // Each send waits at most the reconnect setting: the decks' timers run on this thread.
    m_services.SendString = [&app](CMyAsyncSocket& socket, const std::string& text) {
        return app.SendTcpStringWithReconnect(socket, text);
    };
    m_services.AssignAxiaSource = [&app](int& nDevice, std::string& stream) {
        return AssignAxiaSource(app, nDevice, stream);
    };
    m_services.pSyncAliases = &app.m_syncDirAliases;
    m_services.LoadSyncAliases = [&app] { app.LoadSyncDirAliases(); };
    m_services.SaveSyncAliases = [&app] { app.SaveSyncDirAliases(); };
    m_services.UserFolder = [&app] { return std::string(app.m_stationConfig.szUserFolder); };
    m_services.TraceLog = [&app](const std::string& text) { app.WriteTraceLog(text, 0); };
    Refresh();
}

void CDeviceCommandHooks::Refresh()
{
    // This is a plain copy of an owned pointer, so it has to be fetched again whenever the
    // application replaces its router.
    m_services.pRouter = m_app.m_pSerialRouter.get();
}

// The static maker exists from the first call on and stays empty until assigned, so callers test
// it before use.
CDeviceCommandHooks::EditorWindowMaker& CDeviceCommandHooks::EditorWindow()
{
    static EditorWindowMaker maker;
    return maker;
}

void ConnectDeviceCommands(CQVApp& app, std::unique_ptr<CDeviceCommandHooks>& pHooks)
{
    if (!pHooks)
        pHooks = std::make_unique<CDeviceCommandHooks>(app);
    // Redundant right after construction, but on later calls this is what updates the router.
    pHooks->Refresh();
    RegisterDeviceCommands(&pHooks->m_services);
}
