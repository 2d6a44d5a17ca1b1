// Start-up's own settings pass, in the order of its groups, and the shared serial ports.
#include "shell/app/CQVAppStartup.h"

#include "shell/app/CQVApp.h"
#include "shell/startup/StartupSettingsSteps.h"
#include "stationio/CMyAsyncSocket.h"

#include <fmt/printf.h>

CQVAppStartup::CQVAppStartup()
{
    // A station names the device behind each COM number in its system settings.
    m_comPorts.SetDevicePathMap([this](int comNumber) {
        // The lookup is made at each call of the map, so the settings need not be loaded when this
        // constructor runs.
        return App().m_iniCache.GetSystemString("COM Port Map", fmt::sprintf("COM%d", comNumber),
                                                DefaultComDevicePath(comNumber), false);
    });
}

// Defined here because the unique_ptr members need CMyAsyncSocket complete to delete it; the
// header only declares that class.
CQVAppStartup::~CQVAppStartup() = default;

CQVApp& CQVAppStartup::App()
{
    // Valid only while this object is the base part of a CQVApp.
    return static_cast<CQVApp&>(*this);
}

void CQVAppStartup::ReadTraceLogSwitches()
{
    CQVApp& app = App();
    app.m_bAppTraceLog = app.m_iniCache.GetBool("TraceLog", "AppTraceLogEnabled", false, true);
    app.m_bAppTraceLogMos = app.m_iniCache.GetBool("TraceLog", "App Trace Log MOS Enabled", false, true);
}

void CQVAppStartup::ReadModes(bool bModeGiven, bool bModeValue)
{
    CQVApp& app = App();
    if (bModeGiven)
    {
        // One command-line value sets both modes alike, and the early return leaves their settings
        // unread.
        app.m_bAutomationOnlyMode = app.m_bTVMode = bModeValue;
        return;
    }
    app.m_bAutomationOnlyMode = app.m_iniCache.GetBool("Sorrendo", "AutomationOnlyMode", false, true);
    app.m_bTVMode = app.m_iniCache.GetBool("Sorrendo", "TVMode", false, true);
}

void CQVAppStartup::ReadFirstStartupSettings()
{
    CQVApp& app = App();
    ReadAudioCheckFlag(app);
    ReadPreviewDevice(app);
    ReadVideoModeAndIngest(app);
    ReadMediaLogSettings(app);
    ReadSkipCommands(app);
}

void CQVAppStartup::ReadStartupSettings(bool bResetPlacement)
{
    CQVApp& app = App();
    ReadAutomationSettings(app);
    // Some defaults are values of [Automation] keys, so these come after it.
    ReadTalkOverAndChannels(app);
    ReadAudioSettings(app);
    ReadOperatorSettings(app);
    ReadLibrarySettings(app);
    // The only group that takes the reset switch; the others run the same with or without it.
    ReadWindowSettings(app, bResetPlacement);
    ReadVideoSettings(app);
    ReadNewsroomSettings(app);
    ReadDeviceSettings(app);
    ReadLogSettings(app);
    ReadLogFolders(app);
    // Comes last, when every group above has been read.
    app.ApplyRotationEngineSettings();
}

bool CQVAppStartup::OpenSharedComPort(int port, int baud, int parity, int stopBits, int dataBits)
{
    // The pool does the opening and sharing; its result is passed on unchanged.
    return m_comPorts.OpenShared(port, baud, parity, stopBits, dataBits);
}
