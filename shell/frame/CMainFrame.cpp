/*
 * Builds the main window and handles the Qt events and application messages that reach it. The
 * constructor takes over settings, OnCreate then makes the actions, menus, toolbar, timers and
 * status bar, and StartChannels attaches the channel set as a separate step. Application messages
 * arrive in event(), which hands them to the handlers, and input changes travel on from there to
 * the active view. Actions and panes are kept in maps by command id, which UpdateCommandStates
 * uses to refresh them. Moves and resizes end in OnMove and OnSize, which store the placement once
 * saving is switched on.
 */
#include "shell/frame/CMainFrame.h"

#include "shell/dialogs/CAlertPopupDlg.h"
#include "shell/frame/CPersisIniMDIChildWnd.h"
#include "shell/app/CQVApp.h"
#include "shell/frame/MainFrameLayout.h"
#include "shell/app/ProgramActions.h"
#include "shell/app/ProgramCommands.h"
#include "shell/frame/StationChannels.h"
#include "stationio/CChannel.h"
#include "ui/AppMessage.h"
#include "ui/WindowKeys.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <cstdlib>

namespace
{

// One status bar pane: its id, which also becomes the label's object name, and its fixed width in
// pixels.
struct PANE
{
    int nId;
    int nWidth;
};
// The order here is the order on the bar. GetPaneIds walks this table for that reason, since
// m_panes is sorted by id.
constexpr PANE kPanes[] = {
    {CMainFrame::ID_INDICATOR_ALERT, 200},  {CMainFrame::ID_INDICATOR_VERSION, 105},
    {CMainFrame::ID_INDICATOR_USER, 50},    {CMainFrame::ID_INDICATOR_LOGIN, 80},
    {CMainFrame::ID_INDICATOR_CLOCK, 80},
};

// Toolbar buttons by command id; 0 is a separator.
constexpr int kToolbar[] = {3278, 2792, 2871, 2783, 2785, 2845, 2985, 2915, 3001, 3002, 3570, 2789, 0, 3165, 3019, 3994, 4066};
// Takes the place of kToolbar when the TV mode is on.
constexpr int kToolbarTV[] = {3745, 3746, 3747, 3748, 3749, 3750, 3751, 3752, 3753, 3765, 1600, 4066};

// Nothing is put between the two parts, so the home folder has to end with a separator. The result
// ends with one too, because CheckAlerts appends file names to it directly.
std::string AlertFolder(const CQVApp& app) { return std::string(app.m_stationConfig.szHomeFolder) + "ALERT/"; }

} // namespace

CMainFrame::CMainFrame(CQVApp& app, CMainFrameAlerts::Beeper beeper)
    : m_app(app), m_pMdiArea(new QMdiArea(this)), m_alerts(AlertFolder(app), std::move(beeper))
{
    setCentralWidget(m_pMdiArea);
    m_pMacroRunner = &app.MacroRunner();
    m_alerts.SetSound(app.m_bAlertSound);
    m_alerts.SetRepeat(app.m_bAlertRepeat);
    // exec() runs an event loop of its own: OnStatusPaneDblClk does not return until the box is
    // closed, while timers go on firing.
    m_showAlertPopup = [this](const std::string& text) {
        CAlertPopupDlg dialog(text, this);
        dialog.exec();
    };

    const int nDelay = app.m_iniCache.GetInt("KickOff", "Delay-In-Seconds", 0, true);
    m_nKickTimeout = app.m_iniCache.GetInt("KickOff", "Timeout-In-Seconds", 30, true);
    // The factor 20 turns seconds into heartbeat calls, so a delay of 3 gives a period of 60.
    m_nKickPeriod = nDelay * 20;
    // A zero in either setting leaves the watchdog unloaded.
    if (nDelay != 0 && m_nKickTimeout != 0)
    {
        m_nWatchdogCounter = 99999999;
        m_watchdog.Load();
    }
}

// The actions have to exist before the status bar is made, because CreateStatusBar ends with
// UpdateCommandStates, which sets their enabled and checked states.
bool CMainFrame::OnCreate()
{
    CreateMenusAndToolbar();
    // The window keys and these menus share keys (F7, F8, Escape, Ctrl+I, Ctrl+O, Ctrl+M, ...):
    // the window with the focus owns its own, the main window's run where it has none.
    InstallWindowKeys();
    ReadLayoutSettings();
    StartTimer(kBackupTimer, 60000);
    // The lower bound of one second matters because a QTimer with an interval of 0 fires on every
    // pass of the event loop. A delay of 5 gives 5000 ms.
    StartTimer(kMessageTimer, std::max(1, m_app.m_nInstantMessageDelay) * 1000);
    if (m_app.m_bAlerts)
    {
        // The first check is made at once, so an alert already waiting in the folder is known when
        // the status bar is filled below and does not wait for the first timeout. A duration of
        // zero or less falls back to 30 seconds.
        CheckAlerts();
        StartTimer(kAlertTimer, (m_app.m_nAlertDuration > 0 ? m_app.m_nAlertDuration : 30) * 1000);
    }
    CreateStatusBar();
    StartTimer(kTitleTimer, 100);
    StartTimer(kIdleTimer, 1000);
    // The null device plays at the pace of the application's tick, outside the heartbeat's guard,
    // so that a long duty never holds up a deck that plays on it.
    auto* pNullAudioPacer = new QTimer(this);
    connect(pNullAudioPacer, &QTimer::timeout, this, [this] { m_app.PaceNullAudio(); });
    pNullAudioPacer->start(kNullAudioPaceMs);
    return true;
}

void CMainFrame::StartChannels()
{
    // The channels are described in the user's settings; a frame made without them has none.
    if (m_app.m_iniCache.m_strDefaultFile.empty())
        return;
    m_pStationChannels = std::make_unique<CStationChannels>(m_app, this);
    m_pStationChannels->Channels().Start();
    // Both setters keep plain pointers to the object that m_pStationChannels owns, seen through
    // two interfaces. Whoever replaces or resets that object must set them again.
    SetChannels(m_pStationChannels.get());
    SetPipDevices(m_pStationChannels.get());
}

void CMainFrame::ReadLayoutSettings()
{
    // The settings loader owns the keys; the frame applies the layout's rules to its values.
    ApplyLayoutRules(m_app);
    m_app.LoadDefaultDirectories();
}

void CMainFrame::CreateMenusAndToolbar()
{
    m_actions = CreateProgramActions(this, m_app, m_app.m_bTVMode);
    QMenu* pPrograms = menuBar()->addMenu("&Programs");
    // The map is sorted by id, and so is the menu. An action left out of the menu is still added
    // to the window, because Qt triggers a shortcut only for an action that belongs to a widget.
    for (const auto& [nId, pAction] : m_actions)
        // The deck buttons of the video toolbar have a text of their own but no menu entry.
        if (!pAction->text().isEmpty() && (nId < ID_OPEN_DECK_1 || nId > ID_OPEN_DECK_8))
            pPrograms->addAction(pAction);
        else
            addAction(pAction); // keys without a menu entry

    // One entry of the Window menu. In the text a tab separates the caption from the shortcut.
    struct OWN_COMMAND
    {
        int nId;
        const char* text;
        std::function<void()> run;
    };
    // The returned function holds a reference to the application's flag, not a copy, so a click
    // changes the setting itself: 0 becomes 1 and any other value becomes 0. The application
    // object must therefore outlive these actions.
    auto toggle = [](int32_t& flag) { return [&flag] { flag = !flag; }; };
    const OWN_COMMAND commands[] = {
        {ID_TOGGLE_DUAL_SCREEN, "Toggle Active &Dual Screen\tCtrl+F2", [this] { OnToggleDualScreen(); }},
        {ID_SWITCH, "&Switch\tF7", [this] { OnSwitch(); }},
        {ID_PREVIOUS_WINDOW, "&Previous Window\tEscape", [this] { OnPreviousWindow(); }},
        {ID_SPLIT_LAST_TWO, "Split Last Two", [this] { OnSplitLastTwo(); }},
        {ID_ZOOM_SPLIT_NOTEPAD, "Zoom/Split with NotePad\tF8", [this] { OnZoomSplitNotepad(); }},
        {ID_MULTIPLE_BROWSERS, "Multiple Browsers", toggle(m_app.m_nAllowMultipleBrowsers)},
        {ID_MULTIPLE_FILELOGS, "Multiple FileLogs", toggle(m_app.m_nAllowMultipleFileLogs)},
        {ID_MULTIPLE_AUDIOLOGS, "Multiple AudioLogs", toggle(m_app.m_nAllowMultipleAudioLogs)},
        {ID_MULTIPLE_NOTEPADS, "Multiple NotePads", toggle(m_app.m_nAllowMultipleNotePads)},
        {ID_CLEAR_ALERT, "C&lear Alert\tShift+F11", [this] { ClearAlert(); }},
        {ID_CLEAR_ALERT_ALL_USERS, "Clear Alert for All &Users\tShift+F12", [this] { ClearAlertForAllUsers(); }},
        {ID_HELP_TOPICS, "&Help Topics", [this] { OnHelpTopics(); }},
    };
    QMenu* pWindow = menuBar()->addMenu("&Window");
    for (const OWN_COMMAND& command : commands)
    {
        const QString text = QString::fromUtf8(command.text);
        // "&Switch\tF7" is split into the caption "&Switch" and the key "F7". A text without a tab
        // gives an action without a shortcut.
        auto* pAction = pWindow->addAction(text.section('\t', 0, 0));
        if (text.contains('\t'))
            pAction->setShortcut(QKeySequence(text.section('\t', 1)));
        // Qt flips the check mark on a click and the toggle flips the flag. The flag remains the
        // master, as UpdateCommandStates sets the mark from it.
        if (command.nId == ID_MULTIPLE_BROWSERS || command.nId == ID_MULTIPLE_FILELOGS ||
            command.nId == ID_MULTIPLE_AUDIOLOGS || command.nId == ID_MULTIPLE_NOTEPADS)
            pAction->setCheckable(true);
        if (command.run)
            connect(pAction, &QAction::triggered, this, command.run);
        // Entered after the program actions, so GetAction finds both kinds, and an equal id would
        // replace the program's entry.
        m_actions[command.nId] = pAction;
    }

    auto* pToolbar = addToolBar("Toolbar");
    pToolbar->setObjectName("Toolbar");
    // The parameter is generic because the two id tables differ in length. An id without an action
    // is passed over and gets no button.
    auto addButtons = [&](const auto& ids) {
        for (int nId : ids)
            if (nId == 0)
                pToolbar->addSeparator();
            else if (QAction* pAction = GetAction(nId))
                pToolbar->addAction(pAction);
    };
    if (m_app.m_bTVMode)
        addButtons(kToolbarTV);
    else
        addButtons(kToolbar);
}

void CMainFrame::CreateStatusBar()
{
    QStatusBar* pBar = statusBar();
    for (const PANE& pane : kPanes)
    {
        auto* pLabel = new QLabel(pBar);
        pLabel->setFixedWidth(pane.nWidth);
        pLabel->setObjectName(QString::number(pane.nId));
        // QLabel has no signal for a double-click, so the frame watches the label's events in
        // eventFilter.
        pLabel->installEventFilter(this);
        pBar->addPermanentWidget(pLabel);
        m_panes[pane.nId] = pLabel;
    }
    // Fills the new panes at once, so they do not stay blank until the next update.
    UpdateCommandStates();
}

void CMainFrame::StartTimer(int nIDEvent, int nIntervalMs)
{
    // The subscript inserts a null entry for a new id, and the reference lets the new timer be
    // stored in it. A repeated call finds the existing timer and only restarts it with the new
    // interval, so OnTimer is not connected twice.
    QTimer*& pTimer = m_timers[nIDEvent];
    if (!pTimer)
    {
        pTimer = new QTimer(this);
        connect(pTimer, &QTimer::timeout, this, [this, nIDEvent] { OnTimer(nIDEvent); });
    }
    pTimer->start(nIntervalMs);
}

// Null for an unknown id and for every id before CreateStatusBar has run, so callers have to test
// the result.
QLabel* CMainFrame::GetPane(int nPaneId) const
{
    const auto it = m_panes.find(nPaneId);
    return it == m_panes.end() ? nullptr : it->second;
}

std::vector<int> CMainFrame::GetPaneIds() const
{
    // In the bar's order, left to right.
    std::vector<int> ids;
    for (const PANE& pane : kPanes)
        if (GetPane(pane.nId))
            ids.push_back(pane.nId);
    return ids;
}

QTimer* CMainFrame::GetTimer(int nIDEvent) const
{
    const auto it = m_timers.find(nIDEvent);
    return it == m_timers.end() ? nullptr : it->second;
}

QAction* CMainFrame::GetAction(int nId) const
{
    const auto it = m_actions.find(nId);
    return it == m_actions.end() ? nullptr : it->second;
}

void CMainFrame::UpdateCommandStates()
{
    if (QLabel* pAlert = GetPane(ID_INDICATOR_ALERT))
    {
        pAlert->setStyleSheet("color: rgb(255, 0, 0);");
        // PaneText alternates between the alert and an empty string as the tick advances, so the
        // blinking depends on this method being called often.
        pAlert->setText(QString::fromStdString(m_alerts.PaneText(m_app.m_clock.Tick())));
    }
    // Read once, so that hour, minute and second belong to the same moment.
    const CTime now = m_app.m_clock.Now();
    const std::pair<int, std::string> texts[] = {
        {ID_INDICATOR_VERSION, kVersionText},
        {ID_INDICATOR_USER, m_app.m_strUserName},
        {ID_INDICATOR_LOGIN, m_app.m_instantMessage.GetUserName()},
        {ID_INDICATOR_CLOCK, ClockPaneText(now.GetHour(), now.GetMinute(), now.GetSecond())},
    };
    for (const auto& [nId, text] : texts)
        if (QLabel* pPane = GetPane(nId))
        {
            pPane->setEnabled(true);
            pPane->setText(QString::fromStdString(text));
        }

    // The program commands' rights and states, then the frame's own.
    m_app.UpdateActions(m_actions);
    // UpdateActions was given the whole map, the frame's own commands included, so these settings
    // have to follow it to have the last word.
    if (QAction* pAction = GetAction(ID_TOGGLE_DUAL_SCREEN))
        pAction->setEnabled(m_app.m_bDualScreenMode);
    const std::pair<int, int32_t> checks[] = {
        {ID_MULTIPLE_BROWSERS, m_app.m_nAllowMultipleBrowsers},
        {ID_MULTIPLE_FILELOGS, m_app.m_nAllowMultipleFileLogs},
        {ID_MULTIPLE_AUDIOLOGS, m_app.m_nAllowMultipleAudioLogs},
        {ID_MULTIPLE_NOTEPADS, m_app.m_nAllowMultipleNotePads},
    };
    // setChecked does not emit triggered, so refreshing the mark does not run the toggle and flip
    // the flag back.
    for (const auto& [nId, bOn] : checks)
        if (QAction* pAction = GetAction(nId))
            pAction->setChecked(bOn != 0);
}

int CMainFrame::OnStatusPaneDblClk(int nPaneId)
{
    if (nPaneId != ID_INDICATOR_ALERT)
        return 0;
    std::string text;
    if (!m_alerts.ReadAlertFile(text))
    {
        m_app.m_uiHooks.MessageBox("Could not read alert file...");
        return 0;
    }
    // The text is empty both when there is no alert to read and when the file has nothing after
    // its first line. Neither case opens a box.
    if (!text.empty() && m_showAlertPopup)
        m_showAlertPopup(ExpandAlertLineBreaks(text));
    return 0;
}

bool CMainFrame::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // Finds the pane id by searching for the label and passes it on as an application message,
    // which event() handles. Returning true keeps the double-click from the label itself.
    if (pEvent->type() == QEvent::MouseButtonDblClick)
        for (const auto& [nId, pLabel] : m_panes)
            if (pLabel == pWatched)
            {
                SendAppMessage(this, WM_STATUS_PANE_DBLCLK, nId, 0);
                return true;
            }
    return QMainWindow::eventFilter(pWatched, pEvent);
}

bool CMainFrame::event(QEvent* pEvent)
{
    if (pEvent->type() != CAppMessageEvent::EventType())
        return QMainWindow::event(pEvent);
    // The cast relies on the type test above. A message that the switch does not list still counts
    // as handled and does not reach QMainWindow.
    const auto* pMessage = static_cast<CAppMessageEvent*>(pEvent);
    switch (pMessage->m_message)
    {
    case WM_SWITCH:
        OnSwitch();
        break;
    case WM_REARRANGE:
        if (IsArrangingMode())
            ArrangeSplit();
        break;
    case WM_INPUT_CHANGE:
        OnInputChange(static_cast<int>(pMessage->m_wParam), static_cast<int>(pMessage->m_lParam));
        break;
    case WM_INPUT_NOTIFY:
        OnInputNotify(pMessage->m_wParam, pMessage->m_lParam);
        break;
    case WM_STATUS_PANE_DBLCLK:
        OnStatusPaneDblClk(static_cast<int>(pMessage->m_wParam));
        break;
    default:
        break;
    }
    return true;
}

// Null when no document window is active and also when its frame holds no widget, so one test
// covers both.
QWidget* CMainFrame::GetActiveView() const
{
    CPersisIniMDIChildWnd* pFrame = GetActiveFrame();
    return pFrame ? pFrame->widget() : nullptr;
}

int CMainFrame::OnInputChange(int nInput, int nState)
{
    const uint64_t now = m_app.m_clock.Tick();
    const bool bOn = nState != 0;
    if (m_inputFilter.IsRepeat(nInput, bOn, now))
        return 0;
    // The report is posted after the channel set recorded the change: setting it there again
    // would post it again, and a stale report queued behind a newer one would flip the input back.
    QWidget* pView = GetActiveView();
    // The three-deck player's remote start, stop and eject inputs act whichever window is
    // active.
    const CProgramHooks& hooks = m_app.m_programHooks;
    const bool bPlayer = hooks.HasVideoPlayer && hooks.HasVideoPlayer();
    if (!pView && !bPlayer)
        return 0;
    // Stored only once a receiver is known to exist. A change that found neither a view nor a
    // player is thus not taken for a repeat when it is reported again.
    m_inputFilter.Store(nInput, bOn, now);
    if (pView)
        SendAppMessage(pView, WM_INPUT_CHANGE, nInput, nState);
    if (bPlayer && hooks.SendInputToVideoPlayer)
        hooks.SendInputToVideoPlayer(nInput, nState);
    // Inputs count from 1 in the message but from 0 in the queue: input 5 switched on at tick
    // 10000 with a delay of 500 is queued as {10500, 4, 0}. The clock is read again, so the delay
    // starts after the delivery above.
    if (bOn && m_app.m_bForceMomentary)
        m_timedInputChanges.push_back(
            {m_app.m_clock.Tick() + static_cast<uint64_t>(m_app.m_nMomentaryDelayMs), nInput - 1, 0});
    return 0;
}

int CMainFrame::OnInputNotify(intptr_t wParam, intptr_t lParam)
{
    if (QWidget* pView = GetActiveView())
        SendAppMessage(pView, WM_INPUT_NOTIFY, wParam, lParam);
    return 0;
}

void CMainFrame::moveEvent(QMoveEvent* pEvent)
{
    QMainWindow::moveEvent(pEvent);
    // x() and y() include the window's border and title bar, whereas the event's own position
    // leaves them out.
    OnMove(x(), y());
}

void CMainFrame::resizeEvent(QResizeEvent* pEvent)
{
    QMainWindow::resizeEvent(pEvent);
    // Minimized is tested first because a window can carry the minimized and maximized states
    // together.
    OnSize(isMinimized() ? 1 : isMaximized() ? 2 : 0, width(), height());
}

void CMainFrame::changeEvent(QEvent* pEvent)
{
    QMainWindow::changeEvent(pEvent);
    // A change of state can arrive separately from a resize, so the size type is reported here as
    // well.
    if (pEvent->type() == QEvent::WindowStateChange)
        OnSize(isMinimized() ? 1 : isMaximized() ? 2 : 0, width(), height());
}

void CMainFrame::OnMove(int x, int y)
{
    // Until start-up switches saving on, moves must not overwrite the stored placement.
    // Coordinates beyond 25000 in either direction are ignored too, which leaves the last stored
    // position in force.
    if (std::abs(x) > 25000 || std::abs(y) > 25000 || !m_bSavePlacement)
        return;
    m_app.m_iniCache.PutInt("MainFrame", "Left", MainFrameKeptLeft(x));
    m_app.m_iniCache.PutInt("MainFrame", "Top", MainFrameKeptTop(y));
}

void CMainFrame::OnSize(int nType, int cx, int cy)
{
    // A minimized window (type 1) and sizes of 9 pixels or less store nothing, so the settings
    // keep the last usable size and m_nSizeType keeps the last normal or maximized state.
    if (std::abs(cx) > 25000 || std::abs(cy) > 25000 || !m_bSavePlacement || std::abs(cx) <= 9 ||
        std::abs(cy) <= 9 || nType == 1)
        return;
    if (nType == 0 || nType == 2)
        m_nSizeType = nType;
    CIniCache& store = m_app.m_iniCache;
    store.PutString("MainFrame", "Size Type Comment1", "0 = opens normal, 1 = opens minimized, 2 = opens maximized");
    store.PutInt("MainFrame", "Size Type", m_nSizeType);
    store.PutInt("MainFrame", "Width", MainFrameKeptWidth(cx));
    store.PutInt("MainFrame", "Height", MainFrameKeptHeight(cy));
    update();
}
