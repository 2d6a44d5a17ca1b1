#pragma once

#include "shell/frame/CInputRepeatFilter.h"
#include "shell/frame/CMainFrameAlerts.h"
#include "shell/startup/CSystemdWatchdog.h"
#include "shell/app/IHeartbeatClients.h"
#include "automation/IInputChannels.h"
#include "core/settings/IniTypes.h"

#include <QMainWindow>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CMacroRunner;
class CMyAsyncSocket;
class CQVApp;
class CStationChannels;
class CPersisIniMDIChildWnd;
class CPasswordDlg;
class QLabel;
class QMdiArea;
class QTimer;

// A release of an input scheduled by the Force Momentary mode.
struct tagTIMED_INPUT_CHANGE
{
    unsigned long long nDueTick = 0;
    int nInput = 0; // from 0
    unsigned char nState = 0;
};

// The program's one top-level window: the MDI area every document window opens in, the main
// menu and toolbar, the status panes, the heartbeat timers and the alert state; it keeps its own
// placement in [MainFrame] and passes the channel set's input changes to the active view.
class CMainFrame : public QMainWindow
{
    Q_OBJECT

public:
    enum
    {
        IDR_MAINFRAME = 128,
        IDR_MAINFRAME_TV = 434,
        IDW_TOOLBAR = 59392,
        IDW_STATUS_BAR = 59393,
        ID_INDICATOR_ALERT = 3532,
        ID_INDICATOR_VERSION = 3534,
        ID_INDICATOR_USER = 3517,
        ID_INDICATOR_LOGIN = 3533,
        ID_INDICATOR_CLOCK = 3540,
        ID_CLEAR_ALERT = 2976,
        ID_CLEAR_ALERT_ALL_USERS = 2977,
        ID_TOGGLE_DUAL_SCREEN = 2949,
        ID_MULTIPLE_BROWSERS = 2920,
        ID_MULTIPLE_FILELOGS = 2921,
        ID_MULTIPLE_AUDIOLOGS = 2922,
        ID_MULTIPLE_NOTEPADS = 2947,
        ID_HELP_TOPICS = 57667,
        ID_SWITCH = 2925,
        ID_PREVIOUS_WINDOW = 2927,
        ID_SPLIT_LAST_TWO = 2897,
        ID_ZOOM_SPLIT_NOTEPAD = 2928,
        ID_APP_EXIT = 57665,
    };
    static constexpr uint32_t WM_SWITCH = 0x8034;
    // Messages from the channel set and the status bar.
    static constexpr uint32_t WM_INPUT_CHANGE = 0x803C;
    static constexpr uint32_t WM_INPUT_NOTIFY = 0x803D;
    static constexpr uint32_t WM_STATUS_PANE_DBLCLK = 0x062B;
    // The box of "Help Topics" when the station has no manual (SYSTEM/MANUAL.HTM).
    static constexpr const char* kHelpTopicsCaption = "Help Topics";
    // Timer ids.
    static constexpr int kAlertTimer = 1, kMessageTimer = 2, kBackupTimer = 3, kTitleTimer = 100,
                         kIdleTimer = 1000;
    // How often the null device's clock is moved on.
    static constexpr int kNullAudioPaceMs = 10;

    explicit CMainFrame(CQVApp& app, CMainFrameAlerts::Beeper beeper = {});
    ~CMainFrame() override;

    // Menus, panes, toolbar and timers; false fails the creation.
    bool OnCreate();
    void ReadLayoutSettings();

    // The heartbeat's entry for every timer.
    void OnTimer(int nIDEvent);

    void CheckAlerts() { m_alerts.CheckAlerts(); }
    void ClearAlert() { m_alerts.ClearAlert(); }
    void ClearAlertForAllUsers() { m_alerts.ClearAlertForAllUsers(); }
    int OnStatusPaneDblClk(int nPaneId);
    // The command-update of the status panes and the layout commands.
    void UpdateCommandStates();

    // Newsroom link (CMainFrameMos.cpp). Queue a body for the NCS on the MOS-port (lower) or
    // NCS-port (upper) queue, with the relay client that waits for the answer, if any; the third
    // argument is not used. Replies go out at once on the incoming connection of the port; an
    // empty message id takes a new one.
    void QueueMosMessage(const std::string& body, int nKind, int nUnused, CMyAsyncSocket* pRelay);
    void QueueNcsMessage(const std::string& body, int nKind, int nUnused, CMyAsyncSocket* pRelay);
    void SendMosReply(const std::string& body, const std::string& messageId);
    void SendNcsReply(const std::string& body, const std::string& messageId);
    // Heartbeat steps: the MOS pump while the provider is ROSS_MOS, the relay command port while
    // [TCPIP Command] "Enable" is on.
    void PumpMosMessages();
    void ServeCommandRelay();

    int OnInputChange(int nInput, int nState);
    int OnInputNotify(intptr_t wParam, intptr_t lParam);
    void SetChannels(IInputChannels* pChannels) { m_pChannels = pChannels; }
    IInputChannels* GetChannels() const { return m_pChannels; }
    // The macro the heartbeat steps while one runs.
    void SetMacroRunner(CMacroRunner* pRunner) { m_pMacroRunner = pRunner; }
    // The channel set's input/output units that the heartbeat polls.
    void SetPipDevices(IPipDevices* pPipDevices) { m_pPipDevices = pPipDevices; }
    // Makes and starts the station's channel set, once start-up has read the settings it takes.
    void StartChannels();
    CStationChannels* GetStationChannels() const { return m_pStationChannels.get(); }

    // Heartbeat steps (CMainFrameHeartbeat.cpp).
    void BackupOpenNotepads();
    void ReadTcpStatus(CMyAsyncSocket& socket);
    void PollAxiaDiscovery(int nIDEvent);

    // Window layout (CMainFrameWindows.cpp).
    CPersisIniMDIChildWnd* FindRecentFrameOnScreen(int nScreen, bool bActiveIncluded) const;
    CPersisIniMDIChildWnd* FindRecentBrowserOrFileLog(bool bActiveIncluded) const;
    CPersisIniMDIChildWnd* FindRecentNonNotepad(bool bActiveIncluded) const;
    CPersisIniMDIChildWnd* FindRecentNotepad(bool bActiveIncluded) const;
    void ComputeSplitRects(bool bWhole, RECT& first, RECT& second) const;
    void ArrangeSplit();
    void ArrangeDualScreen();
    void OnToggleDualScreen();
    void OnSwitch();
    void OnPreviousWindow();
    void OnSplitLastTwo();
    void OnZoomSplitNotepad();
    void OnHelpTopics();
    bool m_bDualScreenZoom = false;

    // Switched on by start-up at its end: from then on moves and resizes are stored.
    void SetPlacementSaving(bool bOn) { m_bSavePlacement = bOn; }

    // Shutdown (CMainFrameShutdown.cpp): a close request asks the one question of the situation;
    // on consent the user's files and settings are tidied up and the program ends.
    bool AnyDocumentModified() const;
    // Ends the program without a question (a termination signal): the tidy-up of an agreed close.
    // A question of a close already under way is closed and counts as agreed.
    void CloseWithoutQuestions();
    // True once a close has been agreed and the window has gone.
    bool IsClosed() const { return m_bClosed; }
    // Runs the automation warning's password dialog; null runs it modally (tests answer it).
    std::function<int(CPasswordDlg& dialog)> m_runPasswordDlg;

    QMdiArea* GetMdiArea() const { return m_pMdiArea; }
    QLabel* GetPane(int nPaneId) const;
    std::vector<int> GetPaneIds() const;
    QTimer* GetTimer(int nIDEvent) const;
    QAction* GetAction(int nId) const;
    CMainFrameAlerts& GetAlerts() { return m_alerts; }
    const std::vector<tagTIMED_INPUT_CHANGE>& GetTimedInputChanges() const { return m_timedInputChanges; }

    // Shows the popup text; the alert dialog unless a test replaces it.
    std::function<void(const std::string& text)> m_showAlertPopup;
    // The watchdog's kick time-out in seconds and its period in heartbeat calls.
    int m_nKickTimeout = 30;
    int m_nKickPeriod = 0;

protected:
    bool event(QEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    void moveEvent(QMoveEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;

private:
    void CreateMenusAndToolbar();
    void CreateStatusBar();
    void StartTimer(int nIDEvent, int nIntervalMs);
    void KickWatchdog();
    void WriteHeartBeatIfDue(uint64_t now);
    void ReleaseMomentaryInputs();
    // Shutdown steps (CMainFrameShutdown.cpp).
    bool AskToClose();
    std::string ExitQuestion() const;
    // The automation decks whose deck runs, in any of the deck slots.
    std::vector<int> RunningDecks() const;
    bool ConfirmStoppingAutomation();
    void TidyUpForExit();
    void DeleteTempDocs();
    // Runs one duty of the heartbeat; an exception it throws is logged, and the heartbeat goes on.
    template <class Duty>
    void RunDuty(const char* name, Duty&& duty);
    void RunPeriodicDuties(int nIDEvent, uint64_t now);
    void PollInstantMessage();
    void UpdateTitle();
    void PollPipDevices();
    void StepIngestJob();
    void KeepEncodersAwake(uint64_t now);
    void LogAudioDevicesIfChanged(uint64_t now);
    void StartDeckTimers();
    void OnMove(int x, int y);
    void OnSize(int nType, int cx, int cy);
    QWidget* GetActiveView() const;
    CPersisIniMDIChildWnd* GetActiveFrame() const;
    bool IsArrangingMode() const;
    bool IsNotepad(const CPersisIniMDIChildWnd* pFrame) const;
    bool IsFramedNotepad(const CPersisIniMDIChildWnd* pFrame) const;
    bool IsBrowserOrFileLog(const CPersisIniMDIChildWnd* pFrame) const;
    CPersisIniMDIChildWnd* FindRecent(const std::function<bool(const CPersisIniMDIChildWnd*)>& candidate,
                                      bool bActiveIncluded) const;
    void PlaceFrame(CPersisIniMDIChildWnd* pFrame, const RECT& rect);
    void OpenNewNotepad();
    void BringToTop(CPersisIniMDIChildWnd* pFrame, bool bRestore);

    CQVApp& m_app;
    QMdiArea* m_pMdiArea;
    CMainFrameAlerts m_alerts;
    CInputRepeatFilter m_inputFilter;
    IInputChannels* m_pChannels = nullptr;
    CMacroRunner* m_pMacroRunner = nullptr;
    IPipDevices* m_pPipDevices = nullptr;
    std::unique_ptr<CStationChannels> m_pStationChannels;
    std::string m_strLastTitle;
    std::vector<tagTIMED_INPUT_CHANGE> m_timedInputChanges;
    CSystemdWatchdog m_watchdog;
    int m_nWatchdogCounter = 99999999;
    bool m_bHeartbeatBusy = false;
    uint64_t m_nLastHeartBeatWrite = 0;
    bool m_bSavePlacement = false;
    bool m_bCloseWithoutQuestions = false;
    bool m_bClosing = false; // a close request is asking its questions
    bool m_bClosed = false;
    int m_nSizeType = 0;
    std::map<int, QLabel*> m_panes;
    std::map<int, QTimer*> m_timers;
    std::map<int, QAction*> m_actions;
};
