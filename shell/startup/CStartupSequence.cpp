// The program's start-up, step by step in its fixed order.
#include "shell/startup/CStartupSequence.h"


#include "shell/dialogs/CInUseLockedInfoDlg.h"
#include "shell/dialogs/CLoginDlg.h"
#include "shell/frame/CMainFrame.h"
#include "shell/frame/CMultiDocTemplate.h"
#include "shell/frame/CPersisIniMDIChildWnd.h"
#include "shell/app/ProgramAudio.h"
#include "shell/app/CQVApp.h"
#include "shell/startup/CQVSplash.h"
#include "shell/startup/StartupSettingsSteps.h"
#include "ui/dialogs/CMissingAudioDevicesSplashDlg.h"
#include "core/DebugLog.h"
#include "core/FileMaintenance.h"
#include "platform/LocalFileCopy.h"
#include "platform/PathMap.h"
#include "stationio/CMyAsyncSocket.h"
#include "ui/AppMessage.h"
#include "ui/dialogs/DialogResult.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>

#include <fmt/printf.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace
{

// The home folder leaves room in the configuration's path fields for the user folder and the
// files below it.
constexpr size_t kMaxHomeFolderLength = kConfigPathSize - 64;

template <size_t N>
void SetField(char (&field)[N], const std::string& text)
{
    const size_t length = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

struct DEVICE_KEY
{
    const char* section;
    const char* key;
    bool bOutput;
};

// The configured devices, in the order they are checked; the deck keys follow per deck.
constexpr DEVICE_KEY kLeadingDevices[] = {
    {"CommonAudioLog", "Preview Audio Device Name", true},
    {"10Deck AllDecks", "10Deck Audio Device Name", true},
    {"10Deck AllDecks", "10Deck Audio Overlap Device Name", true},
    {"10Deck AllDecks", "10Deck Audio Presets Device Name", true},
    {"Snipwell", "Audio Device Name", false},
};
constexpr DEVICE_KEY kDeckDevices[] = {
    {nullptr, "Audio Device Name 1", true},
    {nullptr, "Audio Device Name 2", true},
    {nullptr, "Audio Device Name 3", true},
    {nullptr, "Recording Audio Device Name", false},
};
constexpr int kCheckedDecks = 8;
constexpr DEVICE_KEY kTrailingDevices[] = {
    {"AudioPlayer", "Notepad Audio Device Name 1", true},
    {"AudioPlayer", "Notepad Audio Device Name 2", true},
    {"AudioPlayer", "Notepad Audio Device Name 3", true},
    {"AudioPlayer", "Notepad Audio Device Name 4", true},
    {"AudioPlayer", "Pop Viewer Audio Device Name 1", true},
    {"Voice Track", "Audio Device Name 1", true},
    {"Voice Track", "Audio Device Name 2", true},
    {"Voice Track", "Audio Device Name 3", true},
};

// Brings the window inside the work area of the screen it mostly stands on (or of the main
// screen): no larger than it, as far as the window can shrink, and moved in as far as it stood out.
void KeepInsideScreen(QWidget& window)
{
    // The layout gives the window its least size, which no resize goes below.
    if (QLayout* pLayout = window.layout())
        pLayout->activate();
    const QRect frame = window.frameGeometry();
    const QScreen* pScreen = QGuiApplication::screenAt(frame.center());
    if (!pScreen)
        pScreen = QGuiApplication::primaryScreen();
    if (!pScreen)
        return;
    const QRect area = pScreen->availableGeometry();
    const QSize margins = frame.size() - window.size();
    window.resize(window.size().boundedTo(area.size() - margins));
    const QSize size = window.size() + margins;
    window.move(std::max(area.left(), std::min(frame.left(), area.right() + 1 - size.width())),
                std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - size.height())));
}

// The reverse of the main frame's MainFrameKept* conversions.
int WindowLeftOf(int nLeft) { return nLeft >= -5 ? nLeft + 5 : nLeft - 5; }
int WindowTopOf(int nTop) { return nTop >= -42 ? nTop + 42 : nTop - 42; }
int ClientWidthOf(int nWidth) { return nWidth >= 8 ? nWidth - 8 : nWidth + 8; }
int ClientHeightOf(int nHeight) { return nHeight >= 54 ? nHeight - 54 : nHeight + 54; }

} // namespace

CStartupSequence::CStartupSequence(CQVApp& app)
    : m_login(app),
      m_runInUseDialog([](CInUseLockedInfoDlg& dialog) { return dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL; }),
      m_runSecureLogin([](CLoginDlg& dialog) { return dialog.DoModal(); }),
      m_runMissingDevices([](CMissingAudioDevicesSplashDlg& dialog) { return dialog.DoModal(); }),
      m_app(app)
{
}

CStartupSequence::~CStartupSequence() = default;

bool CStartupSequence::Fail(int status)
{
    m_app.m_nStartupExitStatus = status;
    return false;
}

bool CStartupSequence::Run(int argc, char** argv)
{
    // The running time is counted on the program's own clock.
    m_startTime = m_app.m_clock.Now();
    m_pMissingDevices = std::make_unique<CMissingAudioDevicesSplashDlg>();
    // The sockets library, OLE, COM and the common controls need no start here: Qt and the
    // socket layer start themselves.
    m_app.m_strProgramPath = argc > 0 ? argv[0] : "";
    m_app.m_startTime = m_startTime;
    m_commandLine.ParseCommandLine(argc, argv);

    if (!m_app.CheckSingleInstance(m_commandLine.m_nMultipleInstances == 1))
        return Fail(0); // the running copy has come to the front
    if (!m_app.RegisterWindowClass())
        return Fail(kFatalExitStatus);
    QCoreApplication::setOrganizationName("Quillaton Brokkel");

    if (!SetHomeFolder() || !LogIn())
        return false;
    CheckInUse();
    if (m_app.m_nStartupExitStatus != 0 || !SetUpUser() || !SecureLogin())
        return false;
    ReadUserSettings();
    CheckAudioDevices();
    m_app.RegisterDocumentTemplates();
    m_app.ReadFirstStartupSettings();
    if (!CreateMainFrame())
        return Fail(kFatalExitStatus);
    SetLayoutNotifications();
    ReadRemainingSettings();
    // Once the trace log's switch and the metadata settings are read.
    m_app.LogAudioDevicesFound();
    ApplyMetadataSettings(m_app);
    m_pMainFrame->StartChannels();

    m_app.m_bStartupComplete = true;
    m_app.OpenStartupWindows(m_pSplash.get());
    PlaceMainWindow();
    m_app.m_fileAccess.CreateDirectory(std::string(m_app.m_stationConfig.szUserFolder) + "Confirm");
    if (m_app.m_bAutostart)
        OpenAutostartDecks();
    Finish();
    return true;
}

bool CStartupSequence::SetHomeFolder()
{
    STATION_CONFIG& config = m_app.m_stationConfig;
    config.szHomeFolder[0] = '\0';
    config.szUserFolder[0] = '\0';
    std::error_code ignored;
    std::string home = m_commandLine.m_strHomeFolder.empty() ? std::filesystem::current_path(ignored).string()
                                                             : m_commandLine.m_strHomeFolder;
    NormalizeFolderPath(home);
    if (home.size() > kMaxHomeFolderLength)
    {
        m_app.m_uiHooks.MessageBox("The home folder's path is too long:\n" + home);
        m_app.m_endProcess(kFatalExitStatus);
        return false;
    }
    SetField(config.szHomeFolder, home);
    // Drive letters of settings and files lead into the home folder unless the station maps them.
    SetDriveMapHome(home);
    m_app.m_strSystemIni = home + "System/System.ini";
    m_app.m_iniCache.m_strSystemFile = m_app.m_strSystemIni;
    return true;
}

bool CStartupSequence::LogIn()
{
    UserListLoad(m_app.m_stationConfig);
    m_pSplash = m_login.Run(m_commandLine);
    if (!m_pSplash)
        return false; // the process has been ended
    STATION_CONFIG& config = m_app.m_stationConfig;
    const std::string& name = m_app.m_strUserName;
    if (config.szUserFolder[0] == '\0')
        SetField(config.szUserFolder, std::string(config.szHomeFolder) + "USERS/" + name + "/");
    m_app.m_strLoggedInPerson = name;
    m_app.m_fileAccess.CreateDirectory(std::string(config.szUserFolder) + "tempdocs/");
    return true;
}

void CStartupSequence::CheckInUse()
{
    int result = m_app.CheckInUse();
    if (result == kInUseNoUserFolder)
    {
        // A new user has no folder yet: make it and try once more.
        const std::string userFolder = m_app.m_stationConfig.szUserFolder;
        m_app.m_fileAccess.CreateDirectoryPath(userFolder);
        m_app.m_fileAccess.CreateDirectory(userFolder + "tempdocs/");
        result = m_app.CheckInUse();
    }
    switch (result)
    {
    case kInUseNoLocking: m_app.m_uiHooks.MessageBox("File sharing not detected."); break;
    case kInUseNoHandles: m_app.m_uiHooks.MessageBox("Not enough file handles."); break;
    case kInUseNoUserFolder: m_app.m_uiHooks.MessageBox("System directory not found"); break;
    case kInUseTaken:
        if (m_app.m_iniCache.GetSystemBool("Security", "AllowInuseBypass", false, false))
        {
            CInUseLockedInfoDlg dialog;
            if (m_runInUseDialog(dialog) == IDOK)
            {
                m_app.LogInUseBypass();
                break;
            }
        }
        m_app.m_uiHooks.MessageBox("That user is already logged in. Terminating.");
        m_app.m_nStartupExitStatus = kFatalExitStatus;
        m_app.m_endProcess(kFatalExitStatus);
        break;
    default: break;
    }
}

bool CStartupSequence::SetUpUser()
{
    const std::string& name = m_app.m_strUserName;
    m_app.m_strUserIni = std::string(m_app.m_stationConfig.szUserFolder) + name + ".ini";
    m_app.m_strSecondIni = m_app.m_strUserIni;
    m_app.m_iniCache.m_strDefaultFile = m_app.m_strUserIni;
    m_app.m_iniCache.m_strSecondFile = m_app.m_strSecondIni;
    if (m_app.SetUpUserFolders(name) != 0)
        return Fail(kFatalExitStatus); // the process has been ended after the message
    m_app.ReadTraceLogSwitches();

    SetDebugLogFile(std::string(m_app.m_stationConfig.szHomeFolder) + "$DEBUG.LOG");
    SetDebugLogTag(name);
    if (m_app.m_iniCache.GetSystemBool("Log", "Debug", false, false))
        EnableDebugLog();
    return true;
}

bool CStartupSequence::SecureLogin()
{
    const std::string startup = m_app.m_iniCache.GetSystemString("SECURITY", "STARTUP", "OPEN", false);
    if (!SameNameIgnoringCase(startup, "SECURE"))
        return true;
    m_app.m_bSecureMode = true;
    const std::string home = m_app.m_stationConfig.szHomeFolder;
    m_app.m_strMessageFolder = home + "MESSAGE/";
    CLoginDlg dialog(m_app.m_strMessageFolder);
    dialog.m_hooks = m_app.m_uiHooks;
    if (m_commandLine.m_strLoginName.empty() || m_commandLine.m_strPassword.empty())
    {
        if (m_runSecureLogin(dialog) != IDOK)
        {
            m_app.m_bSecureMode = false;
            return Fail(0);
        }
    }
    else if (!dialog.LoginWith(m_commandLine.m_strLoginName, m_commandLine.m_strPassword))
    {
        m_app.m_uiHooks.MessageBox("Automatic Secure Login Failed\rCheck username/password");
        m_app.m_bSecureMode = false;
        return Fail(kFatalExitStatus);
    }
    const std::string person = dialog.m_strUserName;
    m_app.m_strLoggedInPerson = person;
    m_app.m_instantMessage.SetMessageFolder(m_app.m_strMessageFolder);
    m_app.m_instantMessage.SetUserName(person);
    m_app.m_nLastMessageID = -1;
    CFTPFile& files = m_app.m_fileAccess;
    files.CreateDirectory(home + "LOGIN");
    files.CreateDirectory(home + "LOGIN/" + person);
    m_app.m_strPersonalFolder = home + "LOGIN/" + person + "/";
    files.CreateDirectory(m_app.m_strPersonalFolder + "FILES");
    m_app.m_strPersonalFilesFolder = m_app.m_strPersonalFolder + "FILES/";
    m_app.CopySavedSearchesToLogin();
    return true;
}

void CStartupSequence::ReadUserSettings()
{
    m_app.ReadModes(m_commandLine.m_bTVModeGiven != 0, m_commandLine.m_bTVMode != 0);
    m_app.LoadUserSettings();
    if (!m_app.m_bSecureMode)
        return;
    // The person's own settings become the user's for this session. Copying a file onto itself
    // would empty it, so the loader's fall-back to the user's file copies nothing.
    if (!SameNameIgnoringCase(ResolvePath(m_app.m_strSecondIni), ResolvePath(m_app.m_strUserIni)))
        CopyLocalFile(ResolvePath(m_app.m_strSecondIni), ResolvePath(m_app.m_strUserIni), false);
    m_app.m_iniCache.UnloadFile(m_app.m_strUserIni);
    m_app.SaveUserSettings();
}

std::vector<std::string> CStartupSequence::FindMissingAudioDevices()
{
    std::vector<std::string> missing;
    for (const DEVICE_KEY& device : kLeadingDevices)
        m_app.CheckAudioDeviceName(device.section, device.key, device.bOutput, missing);
    for (int nDeck = 1; nDeck <= kCheckedDecks; ++nDeck)
        for (const DEVICE_KEY& device : kDeckDevices)
            m_app.CheckAudioDeviceName(fmt::sprintf("Automation Deck %d", nDeck), device.key, device.bOutput,
                                       missing);
    for (const DEVICE_KEY& device : kTrailingDevices)
        m_app.CheckAudioDeviceName(device.section, device.key, device.bOutput, missing);
    return missing;
}

void CStartupSequence::CheckAudioDevices()
{
    ReadAudioCheckFlag(m_app);
    if (!m_app.m_bCheckAudioDeviceDescriptions)
        return;
    const std::vector<std::string> missing = FindMissingAudioDevices();
    if (missing.empty())
        return;
    m_pMissingDevices->m_strDevices = BuildMissingAudioDevicesText(missing);
    m_pMissingDevices->m_tick = [this] { return m_app.m_clock.Tick(); };
    m_pMissingDevices->m_n64CloseAt = m_app.m_clock.Tick() + CMissingAudioDevicesSplashDlg::kShowMs;
    m_runMissingDevices(*m_pMissingDevices);
}

bool CStartupSequence::CreateMainFrame()
{
    auto pFrame = std::make_unique<CMainFrame>(m_app);
    if (!pFrame->OnCreate())
        return false;
    pFrame->setWindowTitle(m_app.m_bVorlund32 ? kVorlundTitle : m_app.m_bTVMode ? kTvTitle : kMainTitle);
    m_pMainFrame = pFrame.release();
    m_app.m_pMainWnd = m_pMainFrame;
    m_app.m_docManager.SetMdiArea(m_pMainFrame->GetMdiArea());
    m_app.m_strMainTitle = m_pMainFrame->windowTitle().toStdString();
    return true;
}

void CStartupSequence::SetLayoutNotifications()
{
    // Frames zoom by default; in the arranged layouts they report their moves so the main
    // frame can arrange them again, and have no minimise and maximise boxes.
    if (!m_app.m_bSplitScreenMode && !m_app.m_bDualScreenMode)
        return;
    CPersisIniMDIChildWnd::SetMoveNotify(m_pMainFrame, WM_REARRANGE);
    CPersisIniMDIChildWnd::SetNoMinMaxBoxes(1);
}

void CStartupSequence::ReadRemainingSettings()
{
    // The custom commands are read through the engine's command factory.
    if (m_app.m_programHooks.ConnectAutomation)
        m_app.m_programHooks.ConnectAutomation(m_app);
    m_app.LoadCustomCommands();
    m_app.ReadStartupSettings(m_commandLine.m_bResetWindow != 0);
    if (m_app.m_programHooks.ConnectAutomationChannels)
        m_app.m_programHooks.ConnectAutomationChannels(m_app);
    m_app.LoadCartAliases(false);
    m_app.LoadCategoryNames();
    m_app.LoadStatusNames();
    m_app.m_profiler.SetReportFile("D:\\Log.txt");
    // The metadata cache takes the play age limit as its maximum age from the settings field.
    const std::string channelFolder = m_app.m_strLogsPath + "Channel/";
    m_app.m_fileAccess.CreateDirectory(channelFolder);
    DeleteFilesOlderThan(channelFolder, m_app.m_nChannelLogMaxFileAgeDays);
}

void CStartupSequence::PlaceMainWindow()
{
    int nLeft = m_app.m_nMainFrameLeft;
    // The clip-recorder-only display keeps the main window beyond the screen.
    if (m_app.m_bDisplayOnlySnipwellWindow)
    {
        if (nLeft < 10000)
            nLeft += 10000;
    }
    else if (nLeft > 9000)
    {
        nLeft = 0;
    }
    // The stored rectangle is the one the frame's move and size handlers keep, converted from
    // the window's position and client size; the same conversion backwards places the window,
    // so that a session that does not move it stores it where it was.
    // The platform's window is made first, so that the frame around it counts.
    m_pMainFrame->winId();
    m_pMainFrame->move(WindowLeftOf(nLeft), WindowTopOf(m_app.m_nMainFrameTop));
    m_pMainFrame->resize(ClientWidthOf(m_app.m_nMainFrameWidth), ClientHeightOf(m_app.m_nMainFrameHeight));
    // A placement kept on a larger or another screen comes back inside this one; only the
    // clip-recorder-only display keeps the window beyond it.
    if (!m_app.m_bDisplayOnlySnipwellWindow)
        KeepInsideScreen(*m_pMainFrame);
    // The window opens maximised when it was left so. The size type is stored only by the
    // window's own sizing, never from its default; a reset placement opens normal.
    const bool bKept = !m_app.m_iniCache.GetString("MainFrame", "Size Type", "", false).empty();
    if (bKept && !m_commandLine.m_bResetWindow && m_app.m_nMainFrameSizeType == 2)
        m_pMainFrame->showMaximized();
    else
        m_pMainFrame->showNormal();
    m_pMainFrame->repaint();
    m_pMainFrame->SetPlacementSaving(true);
}

void CStartupSequence::OpenAutostartDecks()
{
    CMultiDocTemplate* pTemplate = m_app.m_pAutomationTemplate;
    m_app.m_nAutomates = 0;
    const int nDecks = std::clamp(m_app.m_nMaxAutomates, 0, CQVApp::kDeckSlots);
    for (int i = 0; i < nDecks; ++i)
    {
        const int nDeck = m_app.m_bAutostartAscending ? i : nDecks - 1 - i;
        m_app.m_nDeckToOpen = nDeck;
        CDocument* pDocument = pTemplate ? pTemplate->OpenDocumentFile(std::string(), true) : nullptr;
        // The deck window registers itself under its number; until it does, the frame stands in.
        if (pDocument && !m_app.m_deckFrames[nDeck])
            m_app.m_deckFrames[nDeck] = pTemplate->GetFrame(pDocument);
    }
}

void CStartupSequence::Finish()
{
    if (m_app.m_bMacroWindowIsOpen)
        m_app.ShowMacroWindow();
    if (m_app.m_bOpenTripleDeck)
        m_app.OnVideo3Deck();
    m_pMissingDevices.reset();
    m_pSplash.reset();
    if (m_app.m_bDisplayOnlySnipwellWindow)
        m_app.OnSnipwell();
    m_app.m_bDeckTimersAllowed = true;
    m_app.m_bDeckTimerRequest = 1;
    if (m_app.m_bAxiaEnable)
        ConnectAudioNetworkNode();
    m_app.WriteTraceLog("QV Started.");
    m_app.m_lastTraceHour.fill(-1);
}

void CStartupSequence::ConnectAudioNetworkNode()
{
    m_app.m_pAxiaSocket = std::make_unique<CMyAsyncSocket>();
    m_app.m_nNextAxiaPollTick = m_app.m_clock.Tick() + kAxiaFirstPollDelayMs;
    m_app.m_pAxiaSocket->Connect("127.0.0.1", kAxiaNodePort);
    m_app.StartAxiaDiscovery();
}

bool CQVApp::InitInstance(int argc, char** argv)
{
    CStartupSequence sequence(*this);
    return sequence.Run(argc, argv);
}
