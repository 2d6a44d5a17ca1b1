#pragma once

#include "shell/app/CAppClock.h"
#include "shell/services/CInstantMessage.h"
#include "shell/app/CQVAppStartupSettings.h"
#include "shell/app/CQVAppCommands.h"
#include "shell/app/CQVAppHelpers.h"
#include "shell/app/CQVAppHeartbeat.h"
#include "shell/app/CQVAppMacros.h"
#include "shell/app/CQVAppNewsroom.h"
#include "shell/app/CQVAppNowPlaying.h"
#include "shell/app/CQVAppPrograms.h"
#include "shell/app/CQVAppServices.h"
#include "shell/app/CQVAppSharedServices.h"
#include "shell/app/CQVAppShellData.h"
#include "shell/app/CQVAppStartup.h"
#include "shell/app/CQVAppUserSettings.h"
#include "shell/services/TraceLogDeck.h"
#include "audio/AudioChannelServices.h"
#include "audio/CAudioTraceLog.h"
#include "audio/PlayEngineSettings.h"
#include "core/CBufferedLog.h"
#include "core/files/CFTPFile.h"
#include "core/settings/CIniCache.h"
#include "core/CTimers.h"
#include "core/StationConfig.h"
#include "platform/CTime.h"
#include "sales/SalesApplication.h"
#include "ui/CUiHooks.h"
#include "ui/dialogs/CCopyFilesJob.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct MailerSettings;
class CAudioObject;
class CAutomationHooks;
struct AUTOMATION_SERVICES;
class CVideoHooks;
class CPlayCommandHooks;
class CFile;
class IAudioDevices;
class CNullAudioDevices;
class CSingleInstance;
class QWidget;

// Trace logs: index 0 is the application's, n + 1 the log of the deck window with deck index n.
constexpr int kMaxDecks = 50;
constexpr int kTraceLogCount = kMaxDecks + 1;

// In-use guard results.
enum
{
    kInUseHeld = 0,
    kInUseNoLocking = -1,
    kInUseNoHandles = -2,
    kInUseNoUserFolder = -3,
    kInUseTaken = -4,
};

// The application object: the program-wide state (paths, the user, settings, flags) and the
// owner of the shared services. The one instance is theApp; it lives beside the QApplication,
// which stands in for the platform's application base and is made by main().
//
// Members are declared in groups, in the order they are built; they are destroyed in reverse.
// Objects owned through pointers are freed by FreeOwnedObjects, in a fixed order, only once
// start-up has completed.
class CQVApp : public CQVAppUserSettings, public CQVAppStartupSettings, public CQVAppServices,
               public CQVAppPrograms, public CQVAppStartup, public CQVAppShellData, public CQVAppHelpers,
               public CQVAppCommands, public CQVAppSharedServices, public CQVAppMacros,
               public CQVAppHeartbeat, public CQVAppNewsroom, public CQVAppNowPlaying
{
public:
    // The start-up mail and the senders with attachments and error boxes.
    using CQVAppStartup::SendMail;
    using CQVAppShellData::SendMail;

    CQVApp();
    CQVApp(const CQVApp&) = delete;
    CQVApp& operator=(const CQVApp&) = delete;
    ~CQVApp();

    // A copy of the station configuration, as every reader takes it.
    STATION_CONFIG StationConfig() const { return m_stationConfig; }

    // Home folder, user folders and the in-use guard (CQVAppFolders.cpp).
    int SetUpUserFolders(const std::string& userName);
    int CheckInUse();
    void CopySavedSearchesToLogin();

    // Trace logs, device listings and processes (CQVAppTraceLog.cpp).
    void WriteTraceLog(std::string message, int nUnused = 0, const TRACE_LOG_DECK* deck = nullptr);
    void LogAudioOutDevices(const std::vector<std::string>& deviceNames, int nUnused,
                            const TRACE_LOG_DECK* deck);
    void LogAudioInDevices(const std::vector<std::string>& deviceNames, int nUnused,
                           const TRACE_LOG_DECK* deck);
    int FindOrTerminateProcess(const std::string& fileName, bool bCheckOnly);

    // Per-user settings (CQVAppUserSettings.cpp and its neighbours); fields in CQVAppUserSettings.
    void LoadUserSettings();
    void SaveUserSettings();
    void LoadDefaultDirectories();
    void SaveDefaultDirectories();
    void LoadSalesSettings();
    void ReadSalesSettings(const std::string& file, int nPass);
    // Hands the loaded sales settings and the user's sales rights to the sales screens' share.
    void FillSalesApplication();
    // A copy of the current user's sales settings, with the sales folders chosen last; each
    // Sales window keeps its own (CQVAppSalesWindows.cpp).
    SalesSettings CopyUserSettings();
    // The sales documents' opener and printer, the fax spool and the mail server.
    void ConnectSalesLinks();
    // The mail server, its login and the sender, for a mailer; the address book chooser is the
    // notepads' and is added by the program.
    MailerSettings ProgramMailerSettings() const;
    // The user's folder for the copy log, the temporary-audio space settings, and the keeping of a
    // maximum a copy lowered (CQVAppTempFolder.cpp).
    COPY_FILES_SETTINGS ProgramCopySettings();
    // Makes this application the copy windows' source of copy settings, until it is destroyed.
    void ProvideCopySettings();
    bool ResetTempPathIfShared(const std::string& folder, std::string* pField, const std::string& unused);
    void MakeFolderPath(const std::string& path);

    // The decoder and the sound cards' names (CQVAppDevices.cpp).
    void InitDecoder();
    // Adds the device named at [section] key of the user's settings to missing when the sound
    // cards lack it (once; an empty name and "None" are fine).
    void CheckAudioDeviceName(const std::string& section, const std::string& key, bool bOutput,
                              std::vector<std::string>& missing);
    // The program's one list of sound devices, made on first use: the sound cards followed by the
    // null device, so that a station without a card still plays (silently, in real time). Tests
    // may set m_pAudioDevices to devices of their own before first use.
    IAudioDevices& AudioDevices();
    // The null device within the program's list; null when a test set devices of its own.
    CNullAudioDevices* NullAudioDevice() const;
    // Moves the null device's clock on to the application's tick, so that it plays at the pace of
    // that tick. The main frame calls it every few milliseconds; a test that steps the tick calls
    // it after each step.
    void PaceNullAudio();
    // What every device channel of the program opens with: the program's devices, metadata cache,
    // HD Radio sender, buffer settings and clocks.
    AUDIO_CHANNEL_SERVICES ChannelServices();
    // What every play engine of the program (decks, on-air players, consoles) works with: the
    // channel services above, the play settings read at start-up, the audio trace, the rotations.
    PLAY_ENGINE_SERVICES PlayEngineServices();
    // The device lister, made on first use over the program's devices; used only for device names
    // and look-ups.
    CAudioObject& DeviceLister();
    // Writes the output and input devices found to the trace log, so that a station can see which
    // cards the program has without a word on the terminal.
    void LogAudioDevicesFound();

    // Audio-over-IP channel discovery over the pooled sockets, stepped by the heartbeat from
    // the first poll tick on (CQVAppAxia.cpp).
    void StartAxiaDiscovery();

    // Single instance and exit (CQVAppInstance.cpp).
    // The program's start (CStartupSequence): false ends the program with m_nStartupExitStatus.
    bool InitInstance(int argc, char** argv);
    // A running copy found is raised, and the line below printed; false then.
    bool CheckSingleInstance(bool bAllowSecondInstance);
    static constexpr const char* kRaisedRunningCopyText =
        "Station Suite runs already: its window was brought to the front (/m starts a second copy).";
    // Takes this program's place as the copy that later starts hand over to.
    bool RegisterWindowClass();
    int ExitInstance();
    // Brings the main window, or its last active dialog, to the front.
    void RaiseMainWindow();

    // Frees the owned objects in their order; does nothing before start-up has completed, and
    // nothing the second time. The destructor calls it; main() calls it first, while the
    // windows' QApplication still lives.
    void FreeOwnedObjects();

    // 3. User identity and per-user folders.
    std::string m_strLoggedInPerson;
    std::string m_strMainTitle;
    std::string m_strPersonalFilesFolder;
    std::string m_strPersonalFolder;
    std::string m_strUserName;

    // 4. Instant messages.
    CInstantMessage m_instantMessage;

    // 5. Program folders.
    std::string m_strMessageFolder;

    // 9. The configuration store's three files.
    std::string m_strSystemIni;
    std::string m_strUserIni;
    std::string m_strSecondIni;

    // 10. Secure mode.
    bool m_bSecureMode = false;

    // 16. Configuration store.
    CIniCache m_iniCache;

    // 18. 64-bit tick: m_tick64 of CQVAppSharedServices.

    // 19. Station configuration: the home folder and the user folder among its fields.
    STATION_CONFIG m_stationConfig;
    // The station's wire values, read with the configuration (CQVAppWireSettings.cpp): the
    // index slots of every wire browser, and the share mode of the wire index file (2: its
    // writes and holds deny others writing).
    uint16_t m_nWireRingSize = 1024;
    uint16_t m_nWireShareMode = 0;
    void LoadWireSettings();

    // 28. File access.
    CFTPFile m_fileAccess;

    // 29. Profiler.
    CTimers m_profiler;

    // 30. Trace log switches and the held in-use file.
    bool m_bAppTraceLog = false;
    bool m_bAppTraceLogMos = false;
    std::unique_ptr<CFile> m_pInUseFile;

    // Start-up setting of the device listing: [Automation] "Log All Audio Channel Descriptions".
    bool m_bLogAllAudioChannelDescriptions = false;

    // 42. Hour of the last header block of each trace log.
    std::array<int32_t, kTraceLogCount> m_lastTraceHour{};

    // 43. Program identity.
    std::string m_strProgramPath;
    CTime m_startTime;

    // 44. Timing log.
    CBufferedLog m_timingLog;

    // 45. Log folders.
    std::string m_strSysdatPath;
    std::string m_strLogsPath; // ends with a separator

    // 46. Start-up state.
    int32_t m_bAllowSecondInstance = 0;
    bool m_bWindowClassRegistered = false;
    bool m_bStartupComplete = false;
    // Why start-up ended the program: 0 for a user's cancel or a running copy, else non-zero.
    int m_nStartupExitStatus = 0;
    // Automation deck windows start their timers only once start-up has set this.
    bool m_bDeckTimersAllowed = false;
    // Set by the main frame's agreed close: deck timers stop working, notepads close unasked.
    bool m_bExitInProgress = false;
    bool m_bDiscardUnsavedNotepads = false;

    // 38. Device lister and the devices it lists. The audio trace follows the audio log setting
    // and also takes the sound library's error reports; it outlives the devices, which may still
    // report while they close.
    CAudioTraceLog m_audioTrace;
    FREED_MEMORY_HAND_BACK m_freedMemory; // shared by every channel
    HELD_OUTPUTS m_heldOutputs;           // shared by every channel
    // The threads that write the rest of the channels' first fills, made with the first
    // channel's services; before the devices, so that it outlives every channel.
    std::unique_ptr<FILL_WORKERS> m_pFillWorkers;
    READY_AHEAD_SHARE m_readyAhead;       // shared by every play engine
    std::unique_ptr<IAudioDevices> m_pAudioDevices;
    std::unique_ptr<CAudioObject> m_deviceLister;
    // The list AudioDevices() made and the null device in it, and the tick it was paced to.
    IAudioDevices* m_pMadeAudioDevices = nullptr;
    CNullAudioDevices* m_pMadeNullAudio = nullptr;
    uint64_t m_nNullAudioPacedTo = 0;
    bool m_bDecoderReady = false;

    // The main window, once the main frame exists.
    QWidget* m_pMainWnd = nullptr;
    // Time of day and tick for the services; tests set them.
    CAppClock m_clock;
    // Message boxes of the application object; tests answer them.
    CUiHooks m_uiHooks;
    // Ends the process at once after a fatal start-up message.
    std::function<void(int status)> m_endProcess;
    // The program's wiring (program/): the automation engine's services and the shell's view of
    // it, video playout's services, the audio play lines' services. Held here, filled there.
    std::shared_ptr<CAutomationHooks> m_pAutomationHooks;
    std::shared_ptr<CVideoHooks> m_pVideoHooks;
    std::shared_ptr<CPlayCommandHooks> m_pPlayCommandHooks;
    // The automation engine's services as the windows use them; null until the wiring is
    // connected.
    AUTOMATION_SERVICES* m_pAutomationServices = nullptr;
    // The sales screens' share of the application, kept for the run: the sales settings as
    // loaded, the smart dialer's, the services the sales utility calls and the folder of the
    // last audio note. The new-recording dialog joins it when the recording tools have it.
    SalesApplication m_salesApp;
    // The Sales frame created last; cleared when that frame goes.
    CPersisIniMDIChildWnd* m_pSalesFrame = nullptr;

private:
    void WithdrawCopySettings();

    std::unique_ptr<CSingleInstance> m_pSingleInstance;
    bool m_bOwnedObjectsFreed = false;
};

extern CQVApp theApp;
