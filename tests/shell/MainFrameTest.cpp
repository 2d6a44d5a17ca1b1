/*
 * Tests the main frame: its status panes, timers, stored placement, alerts, the path of input
 * reports, and the layout rules beside it. The fixture supplies the tick and the clock, so tests
 * move time by changing a number and call the timer handler directly. An input change is posted by
 * a channel set to the frame, which passes it to the active view; posted reports arrive only once
 * the queue is drained. The last test checks the watchdog's notification on a local socket.
 */
#include "AppTestSupport.h"

#include "shell/frame/CMainFrame.h"
#include "program/ShellWiring.h"
#include "shell/frame/CPersisIniMDIChildWnd.h"
#include "shell/frame/MainFrameLayout.h"
#include "shell/app/ProgramCommands.h"
#include "shell/frame/StationChannels.h"
#include "shell/frame/CDocument.h"
#include "shell/frame/CRuntimeClass.h"
#include "shell/frame/CView.h"
#include "video/ui/Video3DeckWindows.h"
#include "peers/PlayoutServerPeer.h"
#include "video/ui/CVideo3DeckView.h"
#include "stationio/CChannel.h"
#include "stationio/CComPort.h"
#include "ui/AppMessage.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTimer>

#include <filesystem>

namespace
{

// A view that counts the channel messages it receives.
class CountingView : public QWidget
{
public:
    bool event(QEvent* pEvent) override
    {
        if (pEvent->type() != CAppMessageEvent::EventType())
            return QWidget::event(pEvent);
        // The cast relies on the type check above, which sends every other event to the base
        // class.
        const auto* pMessage = static_cast<CAppMessageEvent*>(pEvent);
        received.push_back({pMessage->m_wParam, pMessage->m_lParam});
        return true;
    }
    std::vector<std::pair<intptr_t, intptr_t>> received;
};

// Channel states that post every change to the frame as its report, as the channel set does.
class FakeChannels : public IInputChannels
{
public:
    explicit FakeChannels(CMainFrame& frame) : m_frame(frame) {}
    bool GetInputState(int nInput) const override { return states[nInput]; }
    // Inputs count from 0 here but from 1 in the report, so input 4 is reported as 5. Each call is
    // logged, even one that changes nothing, while a report needs both bNotify and a real change.
    // It is posted, not sent, so the frame handles it only when its queue is drained.
    void SetInputState(int nInput, bool bOn, bool bNotify) override
    {
        const bool bChanged = states[nInput] != bOn;
        states[nInput] = bOn;
        calls.push_back({nInput, bOn});
        if (bNotify && bChanged)
            PostAppMessage(&m_frame, CMainFrame::WM_INPUT_CHANGE, nInput + 1, bOn ? 1 : 0);
    }
    bool SendThroughPanelPort(int nComNumber, const std::string& text) override
    {
        if (nComNumber != panelComNumber)
            return false;
        panelText += text;
        return true;
    }
    bool UsesComPort(int nComNumber) const override { return nComNumber == panelComNumber; }
    bool DetectTransition(int, bool) override { return false; }
    bool ConfirmChannelAvailable(int) override { return true; }
    std::string GetInputName(int) const override { return {}; }
    std::string GetInputAlias(int) const override { return {}; }
    int GetInputListCount() const override { return 0; }
    std::string GetInputListText(int) const override { return {}; }
    int GetInputListIndex(int) const override { return 0; }
    // The starting value of -1 matches no port, so the panel takes no serial text until a test
    // sets a number.
    int panelComNumber = -1;
    std::string panelText;
    bool states[256] = {};
    std::vector<std::pair<int, bool>> calls;

private:
    CMainFrame& m_frame;
};

class MainFrameTest : public ::testing::Test
{
protected:
    // The Tick hook reads the fixture's tick on each call, so a test advances time by adding to
    // it, while the wall clock stands still at 13:05:09. The child frames reach the settings
    // through a static pointer, which is set here for every test.
    MainFrameTest() : test(home.Path())
    {
        app().m_iniCache.m_strDefaultFile = home.Path("User.ini");
        app().m_clock.Tick = [this] { return tick; };
        app().m_clock.Now = [] { return CTime(2026, 3, 4, 13, 5, 9); };
        app().m_strUserName = "jane";
        CPersisIniMDIChildWnd::SetIniCache(&app().m_iniCache);
    }
    // The static pointer refers to a cache inside the application. This body runs before the
    // members are destroyed, so the pointer is cleared while the cache still exists.
    ~MainFrameTest() override { CPersisIniMDIChildWnd::SetIniCache(nullptr); }

    CQVApp& app() { return *test.app; }
    // The popup hook is in place before OnCreate, which already scans for alerts. Size and
    // visibility are set afterwards, so tests start from a shown frame of 900 by 700.
    std::unique_ptr<CMainFrame> Create()
    {
        auto frame = std::make_unique<CMainFrame>(app(), [this](int f, int ms) { beeps.push_back({f, ms}); });
        frame->m_showAlertPopup = [this](const std::string& text) { popups.push_back(text); };
        EXPECT_TRUE(frame->OnCreate());
        frame->resize(900, 700);
        frame->show();
        return frame;
    }
    // A document frame with a counting view, made active.
    CountingView* OpenView(CMainFrame& frame)
    {
        auto* pFrame = new CPersisIniMDIChildWnd;
        auto* pView = new CountingView;
        pFrame->setWidget(pView);
        frame.GetMdiArea()->addSubWindow(pFrame);
        pFrame->OnCreate();
        pFrame->show();
        frame.GetMdiArea()->setActiveSubWindow(pFrame);
        return pView;
    }
    // A result of -9999 means the key was never stored; real positions, which may be negative,
    // stay far from it.
    int Stored(const std::string& key) { return app().m_iniCache.GetInt("MainFrame", key, -9999, false); }
    // Handles the frame's messages posted so far (not those posted while handling them).
    static void DrainPosted(CMainFrame& frame)
    {
        QCoreApplication::sendPostedEvents(&frame, CAppMessageEvent::EventType());
    }

    TestHome home;
    TestApp test;
    uint64_t tick = 100000;
    std::vector<std::pair<int, int>> beeps;
    std::vector<std::string> popups;
};

TEST_F(MainFrameTest, StatusPanesInOrderWithTheirWidthsAndTexts)
{
    auto frame = Create();
    using F = CMainFrame;
    const std::vector<int> ids = {F::ID_INDICATOR_ALERT, F::ID_INDICATOR_VERSION, F::ID_INDICATOR_USER,
                                  F::ID_INDICATOR_LOGIN, F::ID_INDICATOR_CLOCK};
    EXPECT_EQ(frame->GetPaneIds(), ids);
    const int widths[] = {200, 105, 50, 80, 80};
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(frame->GetPane(ids[i])->width(), widths[i]) << ids[i];

    frame->OnTimer(CMainFrame::kIdleTimer);
    EXPECT_EQ(frame->GetPane(F::ID_INDICATOR_VERSION)->text(), "Version 13.014I");
    EXPECT_EQ(frame->GetPane(F::ID_INDICATOR_USER)->text(), "jane");
    EXPECT_EQ(frame->GetPane(F::ID_INDICATOR_CLOCK)->text(), "01:05:09 PM");
    // Hour 0 is shown as 12 AM, and single digits are padded to two.
    EXPECT_EQ(ClockPaneText(0, 0, 7), "12:00:07 AM");
}

TEST_F(MainFrameTest, IdleGreysTheProgramCommandsTheUserMayNotOpen)
{
    auto frame = Create();
    app().m_bAllowNotePad = false;
    app().m_bAllowSales = true;
    frame->OnTimer(CMainFrame::kIdleTimer);
    EXPECT_FALSE(frame->GetAction(ID_NOTEPAD)->isEnabled());
    EXPECT_TRUE(frame->GetAction(ID_SALES)->isEnabled());
    app().m_bAllowNotePad = true;
    frame->OnTimer(CMainFrame::kIdleTimer);
    EXPECT_TRUE(frame->GetAction(ID_NOTEPAD)->isEnabled());
}

TEST_F(MainFrameTest, SerialTextForAPanelsPortGoesThroughThePanel)
{
    auto frame = Create();
    FakeChannels channels(*frame);
    channels.panelComNumber = 1;
    frame->SetChannels(&channels);
    // The application finds the panel's channels through its main window. It outlives this local
    // frame, so the pointer is reset at the end of the test.
    app().m_pMainWnd = frame.get();
    // 1016 is the old address of COM1.
    EXPECT_TRUE(app().SendComPortString("hello", 1016, 9600, 0, 0, 8));
    EXPECT_EQ(channels.panelText, "hello");
    EXPECT_FALSE(app().m_comPorts.GetPort(1).IsOpen()) << "the pool's own port stays closed";
    app().m_pMainWnd = nullptr;
}

TEST_F(MainFrameTest, PlacementIsStoredOnlyWhenSavingIsOn)
{
    auto frame = Create();
    // Saving is still off, so this move must leave no entry.
    frame->move(-40, 100);
    EXPECT_EQ(Stored("Left"), -9999);

    frame->SetPlacementSaving(true);
    frame->move(-30, 100);
    // Stored offsets lie closer to zero than the frame's own, by 5 across and 42 down, whatever
    // the sign: -30 gives -25, 30 gives 25, 100 gives 58 and -100 gives -58. The size goes the
    // other way: 800 by 600 is stored as 808 by 654.
    EXPECT_EQ(Stored("Left"), -25);
    EXPECT_EQ(Stored("Top"), 58);
    frame->move(30, -100);
    EXPECT_EQ(Stored("Left"), 25);
    EXPECT_EQ(Stored("Top"), -58);

    frame->resize(800, 600);
    EXPECT_EQ(Stored("Width"), 808);
    EXPECT_EQ(Stored("Height"), 654);
    EXPECT_EQ(Stored("Size Type"), 0);

    // A marker value: it would be overwritten if minimising stored a size, so reading 1 afterwards
    // shows that the last normal placement was kept.
    app().m_iniCache.PutInt("MainFrame", "Width", 1);
    frame->showMinimized();
    QCoreApplication::processEvents();
    EXPECT_EQ(Stored("Width"), 1);
    EXPECT_EQ(Stored("Size Type"), 0);

    frame->showMaximized();
    QCoreApplication::processEvents();
    EXPECT_EQ(Stored("Size Type"), 2);
}

TEST_F(MainFrameTest, AlertScanShowsTheNewestAndClearForAllUsersDeletesIt)
{
    home.MakeFolder("ALERT");
    // The ages make b.txt the newest, although it is neither first nor last by name. The scan must
    // keep it and delete the two older files.
    for (const auto& [name, age] : {std::pair{"a.txt", 30}, {"b.txt", 0}, {"c.txt", 60}})
    {
        TestHome::Write(home.Path("ALERT/") + name, std::string(name) + " first\nrest\r\nmore\n");
        std::filesystem::last_write_time(home.Path("ALERT/") + name,
                                         std::filesystem::file_time_type::clock::now() - std::chrono::seconds(age));
    }
    auto frame = Create(); // scans once at creation

    EXPECT_TRUE(std::filesystem::exists(home.Path("ALERT/b.txt")));
    EXPECT_FALSE(std::filesystem::exists(home.Path("ALERT/a.txt")));
    EXPECT_FALSE(std::filesystem::exists(home.Path("ALERT/c.txt")));
    EXPECT_EQ(beeps.size(), 2u);

    // The text blinks in 200 ms phases: 200 / 200 is 1, an odd phase that shows it, and 400 / 200
    // is 2, an even phase that blanks it.
    tick = 200; // an odd 200 ms phase
    frame->OnTimer(CMainFrame::kIdleTimer);
    QLabel* pAlert = frame->GetPane(CMainFrame::ID_INDICATOR_ALERT);
    EXPECT_EQ(pAlert->text(), "b.txt first");
    tick = 400;
    frame->OnTimer(CMainFrame::kIdleTimer);
    EXPECT_EQ(pAlert->text(), "");

    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(5, 5), pAlert->mapToGlobal(QPointF(5, 5)),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pAlert, &doubleClick);
    // The pane shows only the first line of the file. The popup gets the remaining lines with
    // their line breaks removed, so rest and more run together.
    EXPECT_EQ(popups, std::vector<std::string>{"restmore"});

    frame->GetAction(CMainFrame::ID_CLEAR_ALERT_ALL_USERS)->trigger();
    EXPECT_FALSE(std::filesystem::exists(home.Path("ALERT/b.txt")));
    EXPECT_EQ(frame->GetAlerts().m_bAlertActive, 0);
}

TEST_F(MainFrameTest, AlertsOffStartsNoAlertTimerAndScansNothing)
{
    app().m_bAlerts = false;
    app().m_nInstantMessageDelay = 7;
    home.MakeFolder("ALERT");
    TestHome::Write(home.Path("ALERT/a.txt"), "x\n");
    auto frame = Create();
    // With alerts off the timer is not created at all, so callers get null rather than a stopped
    // timer.
    EXPECT_EQ(frame->GetTimer(CMainFrame::kAlertTimer), nullptr);
    EXPECT_EQ(frame->GetAlerts().m_bAlertActive, 0);
    // The delay setting is in seconds and the timer in milliseconds, so 7 becomes 7000.
    EXPECT_EQ(frame->GetTimer(CMainFrame::kMessageTimer)->interval(), 7000);
    EXPECT_EQ(frame->GetTimer(CMainFrame::kBackupTimer)->interval(), 60000);
    EXPECT_EQ(frame->GetTimer(CMainFrame::kTitleTimer)->interval(), 100);
    EXPECT_EQ(frame->GetTimer(CMainFrame::kIdleTimer)->interval(), 1000);
}

TEST_F(MainFrameTest, RepeatedInputReportsReachTheActiveViewOnce)
{
    auto frame = Create();
    FakeChannels channels(*frame);
    frame->SetChannels(&channels);
    CountingView* pView = OpenView(*frame);

    SendAppMessage(frame.get(), CMainFrame::WM_INPUT_CHANGE, 7, 1);
    tick += 50;
    // The same input and state 50 ms after the first report counts as a repeat and is dropped. The
    // later report with state 0 passes after only 10 ms more, because its state differs.
    SendAppMessage(frame.get(), CMainFrame::WM_INPUT_CHANGE, 7, 1);
    EXPECT_EQ(pView->received, (std::vector<std::pair<intptr_t, intptr_t>>{{7, 1}}));
    // A report names a change the channel set made already: the frame sets nothing there.
    EXPECT_TRUE(channels.calls.empty());

    tick += 10;
    SendAppMessage(frame.get(), CMainFrame::WM_INPUT_CHANGE, 7, 0);
    EXPECT_EQ(pView->received.size(), 2u);

    SendAppMessage(frame.get(), CMainFrame::WM_INPUT_NOTIFY, 3, 4);
    EXPECT_EQ(pView->received.back(), (std::pair<intptr_t, intptr_t>{3, 4}));
}

// Counts the input reports that reach the frame.
class InputReportCounter : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        if (pEvent->type() == CAppMessageEvent::EventType() &&
            static_cast<CAppMessageEvent*>(pEvent)->m_message == CMainFrame::WM_INPUT_CHANGE)
            ++count;
        // Returning false lets the event go on to the frame; true would swallow the reports being
        // counted.
        return false;
    }
    int count = 0;
};

TEST_F(MainFrameTest, QueuedHiAndLoOfOneInputReachTheViewOnceEachAndPostNothingMore)
{
    auto frame = Create();
    frame->StartChannels();
    ASSERT_NE(frame->GetStationChannels(), nullptr);
    CChannel& channels = frame->GetStationChannels()->Channels();
    CountingView* pView = OpenView(*frame);
    InputReportCounter reports;
    frame->installEventFilter(&reports);

    // Both changes are queued before either is handled, so the frame sees the report of "on" when
    // the input is already off. If it wrote the reported state back, that would be a new change
    // with a new report, and the two states could chase each other. The five passes would show
    // such extra reports.
    channels.SetInputState(6, true, true);
    channels.SetInputState(6, false, true);
    // Each pass handles what was posted before it: a report posted again shows in the next one.
    for (int pass = 0; pass < 5; ++pass)
        DrainPosted(*frame);
    EXPECT_EQ(pView->received, (std::vector<std::pair<intptr_t, intptr_t>>{{7, 1}, {7, 0}}));
    EXPECT_EQ(reports.count, 2);
    EXPECT_FALSE(channels.GetInputState(7));
    frame->removeEventFilter(&reports);
}

TEST_F(MainFrameTest, InputWithoutAViewIsNotFilteredAfterwards)
{
    auto frame = Create();
    FakeChannels channels(*frame);
    frame->SetChannels(&channels);
    // No view is open, so this report of input 9 reaches nobody. The same report 10 ms later must
    // still be delivered: a report that found no view may not count as the first of a repeat.
    channels.SetInputState(8, true, true);
    DrainPosted(*frame);
    EXPECT_TRUE(channels.states[8]);

    CountingView* pView = OpenView(*frame);
    tick += 10;
    frame->OnInputChange(9, 1);
    EXPECT_EQ(pView->received.size(), 1u);
}

TEST_F(MainFrameTest, TheVideoPlayersRemoteInputsActWhileAnotherWindowIsActive)
{
    PlayoutServerPeer server;
    // The player's settings are written before its window is opened below, so that it finds the
    // server's port and the eject input.
    app().m_iniCache.PutString("Quindle 1", "SDN IP", "127.0.0.1");
    app().m_iniCache.PutInt("Quindle 1", "SDN Port", server.Port());
    app().m_iniCache.PutBool("Quindle 1", "1616 Enabled", true);
    app().m_iniCache.PutInt("Quindle 1", "1616 Eject Channel", 12);
    auto frame = Create();
    RegisterVideo3DeckWindows(app());
    ConnectShellToProgram(app());
    app().RegisterDocumentTemplates();
    app().m_docManager.SetMdiArea(frame->GetMdiArea());
    app().OnVideo3Deck();
    CVideo3DeckView* pPlayer = GetVideo3DeckView(app());
    ASSERT_NE(pPlayer, nullptr);
    // The new view becomes the active window and moves the player into the background. The report
    // must then reach both: the view as the active one, the player for its remote input.
    CountingView* pView = OpenView(*frame);
    frame->OnInputChange(12, 1);
    EXPECT_EQ(pView->received.size(), 1u);
    // The eject input stops the deck's server although the player's window is not the active one.
    EXPECT_EQ(server.Received(30), "C 1001 0 0 StopAllOperations \n");
    // The MDI area goes away with the local frame, before the application does. The class
    // registrations are shared by the whole process, so they are removed to leave nothing behind
    // for other tests.
    app().m_docManager.SetMdiArea(nullptr);
    for (const char* name : {"CVideo3DeckDoc", "CVideo3DeckFrame", "CVideo3DeckView"})
    {
        CRuntimeClass<CDocument>::Unregister(name);
        CRuntimeClass<CPersisIniMDIChildWnd>::Unregister(name);
        CRuntimeClass<CView>::Unregister(name);
    }
}

TEST_F(MainFrameTest, ForceMomentaryInputIsReleasedByTheHeartbeatAfterItsDelay)
{
    app().m_bForceMomentary = true;
    app().m_nMomentaryDelayMs = 500;
    auto frame = Create();
    FakeChannels channels(*frame);
    frame->SetChannels(&channels);
    CountingView* pView = OpenView(*frame);

    channels.SetInputState(4, true, true);
    // The release is scheduled when the frame handles the report, not when the input is set, so
    // the list is filled only after this drain.
    DrainPosted(*frame);
    ASSERT_EQ(frame->GetTimedInputChanges().size(), 1u);
    channels.calls.clear();

    // At 499 ms the input must stay on, and one more millisecond completes the delay of 500. The
    // heartbeat then sets input 4 off, and that change comes back as report 5 with state 0.
    tick += 499;
    frame->OnTimer(CMainFrame::kTitleTimer);
    EXPECT_TRUE(channels.calls.empty());

    tick += 1;
    frame->OnTimer(CMainFrame::kTitleTimer);
    DrainPosted(*frame);
    EXPECT_EQ(channels.calls, (std::vector<std::pair<int, bool>>{{4, false}}));
    EXPECT_FALSE(channels.states[4]);
    EXPECT_TRUE(frame->GetTimedInputChanges().empty()); // going off schedules nothing
    EXPECT_EQ(pView->received.back(), (std::pair<intptr_t, intptr_t>{5, 0}));
}

TEST_F(MainFrameTest, HeartbeatFileIsWrittenAtMostEveryThirtySeconds)
{
    app().m_bHeartBeatEnable = true;
    app().m_strHeartBeatFile = home.Path("beat.txt");
    auto frame = Create();
    frame->OnTimer(CMainFrame::kTitleTimer);
    EXPECT_EQ(TestHome::Read(home.Path("beat.txt")), "13:05:09");

    std::filesystem::remove(home.Path("beat.txt"));
    // Exactly 30000 ms after the last write is still too soon, and 30001 is enough. The file was
    // deleted so that a new write can be seen, and a different timer is used to show that the
    // limit does not depend on which one fires.
    tick += 30000;
    frame->OnTimer(CMainFrame::kMessageTimer);
    EXPECT_FALSE(std::filesystem::exists(home.Path("beat.txt")));
    tick += 1;
    frame->OnTimer(CMainFrame::kMessageTimer);
    EXPECT_TRUE(std::filesystem::exists(home.Path("beat.txt")));
}

TEST(MainFrameLayoutTest, SplitRectsAndLayoutRules)
{
    // The odd size shows the rounding: 801 / 2 gives 400 and 601 / 2 gives 300, and the second
    // part starts where the first ends, with no gap. The third argument chooses side by side or
    // one above the other. With the second argument set, both parts span the full width.
    const RECT client{0, 0, 801, 601};
    RECT first, second;
    ComputeSplitRects(client, false, true, first, second);
    EXPECT_EQ(first.right, 400);
    EXPECT_EQ(second.left, 400);
    ComputeSplitRects(client, false, false, first, second);
    EXPECT_EQ(first.bottom, 300);
    EXPECT_EQ(second.top, 300);
    ComputeSplitRects(client, true, true, first, second);
    EXPECT_EQ(first.right, 801);
    EXPECT_EQ(second.left, 0);

    CQVAppUserSettings classic;
    classic.m_bSplitScreenMode = true;
    classic.m_nNotepads = 3;
    classic.m_nAllowMultipleNotePads = 1;
    classic.m_nAllowMultipleBrowsers = 1;
    // Split-screen mode clears the notepad count and multiple browsers but leaves the
    // multiple-notepad setting at 1.
    ApplyLayoutRules(classic);
    EXPECT_EQ(classic.m_nNotepads, 0);
    EXPECT_EQ(classic.m_nAllowMultipleNotePads, 1);
    EXPECT_EQ(classic.m_nAllowMultipleBrowsers, 0);

    CQVAppUserSettings standard;
    // Starting the file log automatically implies having file logs, so the rule switches them on.
    standard.m_bAutostartFileLog = true;
    ApplyLayoutRules(standard);
    EXPECT_TRUE(standard.m_bFileLogs);
}

} // namespace

#include "shell/startup/CSystemdWatchdog.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{

TEST(SystemdWatchdogTest, KickSendsTheNotificationAndIsOffWithoutASocket)
{
    TestHome home;
    const std::string path = home.Path("notify");
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The structure was zeroed and at most one byte less than the field is copied, so the path
    // stays terminated.
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    CSystemdWatchdog watchdog;
    // An empty path leaves the watchdog off, and Kick then reports false instead of sending.
    EXPECT_FALSE(watchdog.Load(""));
    EXPECT_FALSE(watchdog.Kick());
    ASSERT_TRUE(watchdog.Load(path));
    ASSERT_TRUE(watchdog.Kick());
    char buffer[32] = {};
    // The datagram is already queued when Kick returns, so nothing has to be waited for, and
    // without waiting a missing one fails the test instead of hanging it. An error gives -1, which
    // the check below turns into an empty string.
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    ::close(fd);
    EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0), "WATCHDOG=1");
}

} // namespace
