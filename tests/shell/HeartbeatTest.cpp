/*
 * Drives a CMainFrame by calling OnTimer by hand with one timer id after another and checks what
 * each call did. The fixture puts in its own tick and time of day, so an interval passes when a
 * test adds to tick and not by waiting. Hooks stand in for the duties of other areas and append a
 * step to a shared list, so a test can compare both the set and the order of the steps. Other
 * effects are read back from the application's fields, the window title and files under a test
 * home. A second fixture opens documents through the registered templates and counts their
 * backups.
 */
#include "FakeSoundCards.h"
#include "ProgramTestSupport.h"

#include "shell/frame/CMainFrame.h"
#include "shell/frame/CPersisIniMDIChildWnd.h"
#include "audio/CAudioObject.h"
#include "peers/SocatPair.h"
#include "stationio/CComPortPool.h"
#include "stationio/CMyAsyncSocket.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <thread>

namespace
{

// A notepad document that counts its backups.
class BackupNote : public CDocument, public IBackupDocument
{
public:
    // Keeps the flag of each call, so a test sees how many backups ran and whether they were
    // forced.
    void SaveBackup(bool bForce) override { backups.push_back(bForce); }
    void LoadBackup() override {}
    // Shared by all documents, since the templates create them and the test holds no pointer to
    // them. It also outlives a single test, which is why the fixture empties it.
    static inline std::vector<bool> backups;
};

// A deck view that counts the starts of its timer.
class TimedView : public QWidget, public ITimedView
{
public:
    void StartTimer() override { ++starts; }
    int starts = 0;
};

// Input/output units of given connection kinds, recording what the heartbeat asks of them.
class FakePipDevices : public IPipDevices
{
public:
    // The arrays hold two units and the index is not checked, so nDevice must be 0 or 1.
    int GetPipConnectionKind(int nDevice) const override { return kinds[nDevice]; }
    bool PipSocketHasData(int nDevice) const override { return hasData[nDevice]; }
    bool ReadPipSocket(int nDevice) override
    {
        calls.push_back("read " + std::to_string(nDevice));
        return readGetsData[nDevice];
    }
    void Poll(int nDevice) override { calls.push_back("poll " + std::to_string(nDevice)); }
    void CheckPipSockets() override { calls.push_back("check"); }

    // Unit 1 is left at kind 0 in the polling test, whose expected calls name unit 0 alone.
    int kinds[2] = {};
    bool hasData[2] = {};
    bool readGetsData[2] = {};
    std::vector<std::string> calls;
};

// A main frame (not shown) on a test home with an injected tick and time of day; the steps of
// other areas record their calls through the heartbeat hooks.
class HeartbeatTest : public ::testing::Test
{
protected:
    HeartbeatTest() : test(home.Path())
    {
        home.MakeFolder("logs");
        app().m_iniCache.m_strDefaultFile = home.Path("User.ini");
        app().m_iniCache.m_strSecondFile = home.Path("Second.ini");
        // The lambda reads the member at each call, so "tick += n" in a test moves the
        // application's clock at once.
        app().m_clock.Tick = [this] { return tick; };
        // This fixed time gives both the "13:05:09" in the heartbeat file and the date in the name
        // of the trace log.
        app().m_clock.Now = [] { return CTime(2026, 3, 4, 13, 5, 9); };
        app().m_bAlerts = false;
        app().m_bAppTraceLog = true;
        app().m_strLogsPath = home.Path("logs/");
        CHeartbeatHooks& hooks = app().m_heartbeatHooks;
        hooks.RouterOnTimer = [this](int nIDEvent) { steps.push_back("router " + std::to_string(nIDEvent)); };
        hooks.CleanUpIngest = [this] { steps.push_back("ingest clean-up"); };
        hooks.ShowIngestResult = [this] { steps.push_back("ingest result"); };
        // Tests that expect this step set m_bAxiaEnable first.
        hooks.PollAxiaDiscovery = [this](int) { steps.push_back("discovery"); };
        // The cache pointer belongs to the class and not to one window, so it outlives this
        // fixture unless the destructor takes it back.
        CPersisIniMDIChildWnd::SetIniCache(&app().m_iniCache);
        frame = std::make_unique<CMainFrame>(app(), [](int, int) {});
    }
    ~HeartbeatTest() override
    {
        // The frame goes first, while the application and the cache it may use still exist. The
        // class-wide pointer is cleared next, because the cache is destroyed with the application
        // after this body.
        frame.reset();
        CPersisIniMDIChildWnd::SetIniCache(nullptr);
    }

    CQVApp& app() { return *test.app; }
    // The name follows from the fixed date 2026-03-04, with month and day written without leading
    // zeros.
    std::string TraceLog() { return TestHome::Read(home.Path("logs/App_2026_3_4.log")); }
    static int Count(const std::string& text, const std::string& part)
    {
        int n = 0;
        // The search resumes one character after each hit, so overlapping hits count too: "aa" is
        // found twice in "aaa".
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }

    // Must stay declared before test, whose initializer calls home.Path(). Members are destroyed
    // in reverse order, so the home also outlives the application.
    TestHome home;
    TestApp test;
    uint64_t tick = 100000;
    std::vector<std::string> steps;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(HeartbeatTest, TimerTwoRunsOnlyTheWatchdogTheHeartbeatFileAndTheMessagePoll)
{
    // Several duties are made due beforehand: a finished ingest job, a deck timer request,
    // discovery and a title. The message timer's silence then means that it skips them, not that
    // there was nothing to do.
    app().m_bHeartBeatEnable = true;
    app().m_strHeartBeatFile = home.Path("beat.txt");
    app().m_bAxiaEnable = true;
    app().m_nIngestJobState = CQVAppHeartbeat::kIngestFinished;
    app().m_bDeckTimerRequest = 1;
    app().m_strMainTitle = "QV";
    app().m_strTitleSuffix = "hello";
    app().m_nLastMessageID = -1; // no message to show: the poll changes nothing
    TestHome::Write(home.Path("beat.txt"), "xxxxxxxxABCDEFGHIJKL"); // 20 bytes

    frame->OnTimer(CMainFrame::kMessageTimer);
    // The eight characters of the time replace the eight x in place and the other twelve bytes
    // stay, so the file must not be truncated when it is written.
    EXPECT_EQ(TestHome::Read(home.Path("beat.txt")), "13:05:09ABCDEFGHIJKL");
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(app().m_nIngestJobState, CQVAppHeartbeat::kIngestFinished);
    EXPECT_EQ(app().m_bDeckTimerRequest, 1);
    EXPECT_EQ(frame->windowTitle(), "");

    tick += 1;
    frame->OnTimer(CMainFrame::kTitleTimer);
    // The ingest steps come before the router, which is handed the timer id: 100 for the title
    // timer here, 1000 for the idle timer below.
    EXPECT_EQ(steps, (std::vector<std::string>{"ingest clean-up", "ingest result", "router 100", "discovery"}));
    EXPECT_EQ(app().m_nIngestJobState, CQVAppHeartbeat::kIngestIdle);
    EXPECT_EQ(app().m_bDeckTimerRequest, 0);
    EXPECT_EQ(frame->windowTitle(), "QV hello");

    // The finished job is taken back once; the next call only steps the router and discovery.
    steps.clear();
    frame->OnTimer(CMainFrame::kIdleTimer);
    EXPECT_EQ(steps, (std::vector<std::string>{"router 1000", "discovery"}));
}

TEST_F(HeartbeatTest, ANestedCallReturnsAtOnce)
{
    // The hook calls back into OnTimer while the outer call is still running. If that inner call
    // did its duties, it would reach the router hook again and recurse.
    int nRouterCalls = 0;
    app().m_strMainTitle = "QV";
    app().m_heartbeatHooks.RouterOnTimer = [&](int) {
        ++nRouterCalls;
        frame->OnTimer(CMainFrame::kTitleTimer); // as a message box pumping timers would
    };
    frame->OnTimer(CMainFrame::kIdleTimer);
    EXPECT_EQ(nRouterCalls, 1);
    // The inner call carried the title timer, so an empty title shows that it did no work at all.
    EXPECT_EQ(frame->windowTitle(), "");

    // The guard has to be released when the outer call ends. This call therefore runs in full and
    // the count goes from 1 to 2, although the hook nests once more.
    frame->OnTimer(CMainFrame::kTitleTimer);
    EXPECT_EQ(nRouterCalls, 2);
    EXPECT_EQ(frame->windowTitle(), "QV");
}

TEST_F(HeartbeatTest, AFailingDutyIsLoggedAndTheHeartbeatGoesOn)
{
    // One failure derives from std::exception, so its what() text reaches the log. The thrown int
    // carries no text and has to be caught separately as an unknown exception.
    const std::pair<const char*, std::function<void()>> failures[] = {
        {"router failed: port gone", [] { throw std::runtime_error("port gone"); }},
        {"router failed: unknown exception", [] { throw 42; }},
    };
    for (const auto& [logged, fail] : failures)
    {
        steps.clear();
        app().m_bAxiaEnable = true;
        // The init capture gives the hook its own copy of the function, so it does not depend on
        // the loop's binding. This hook replaces the fixture's router hook, so "discovery" is the
        // one step left to record.
        app().m_heartbeatHooks.RouterOnTimer = [&, fail = fail](int) { fail(); };
        frame->OnTimer(CMainFrame::kIdleTimer);
        frame->OnTimer(CMainFrame::kIdleTimer);
        // The later duty of the same call ran, and so did the next call.
        EXPECT_EQ(steps, (std::vector<std::string>{"discovery", "discovery"})) << logged;
        // Two calls fail per case, and each failure is logged. The log grows across both cases,
        // but their texts differ, so each is still counted as 2.
        EXPECT_EQ(Count(TraceLog(), std::string("Heartbeat: ") + logged), 2) << logged;
    }
}

TEST_F(HeartbeatTest, TitleIsTheBaseTitleAndTheSuffixSetOnlyOnChange)
{
    app().m_strMainTitle = "Station";
    struct Case
    {
        const char* pszMessage;
        const char* pszDeckText;
        const char* pszTitle;
    };
    // The rows run in order on one frame, so each starts from the title the row before it left. A
    // blank is put between the base title and the message, while the deck text brings its own
    // leading blank. With an empty message the title is therefore "Station // 1: ..." with a
    // single blank.
    const Case cases[] = {
        {"", "", "Station"},
        {"--- hi from ANN", "", "Station --- hi from ANN"},
        {"--- hi from ANN", " // 1:       00:00:00 //", "Station --- hi from ANN // 1:       00:00:00 //"},
        {"", " // 1:       00:00:00 //", "Station // 1:       00:00:00 //"},
        {"", "", "Station"},
    };
    for (const Case& c : cases)
    {
        app().m_strTitleSuffix = c.pszMessage;
        app().m_strTitleBarText = c.pszDeckText;
        frame->OnTimer(CMainFrame::kTitleTimer);
        EXPECT_EQ(frame->windowTitle().toStdString(), c.pszTitle);
    }
    // Clear Message puts the plain title back; the unchanged suffix does not return it.
    frame->setWindowTitle("Station");
    frame->OnTimer(CMainFrame::kTitleTimer);
    EXPECT_EQ(frame->windowTitle(), "Station");
}

TEST_F(HeartbeatTest, ANewInstantMessageIdIsStoredAndBecomesTheTitleSuffix)
{
    home.MakeFolder("MESSAGE");
    // Two stores share one folder: ann sends, and the application's own store, under the name
    // JANE, is the one the heartbeat polls.
    CInstantMessage ann;
    ann.SetMessageFolder(home.Path("MESSAGE/"));
    ann.SetUserName("ANN");
    app().m_instantMessage.SetMessageFolder(home.Path("MESSAGE/"));
    app().m_instantMessage.SetUserName("JANE");
    ann.WriteMessage({"JANE"}, "hi");
    std::string text;
    int nId = 0;
    app().m_instantMessage.GetLastMessage(text, nId);
    ASSERT_EQ(nId, 0);

    // The same id as the last one touches neither the title nor the settings.
    app().m_nLastMessageID = 0;
    frame->OnTimer(CMainFrame::kMessageTimer);
    EXPECT_EQ(app().m_strTitleSuffix, "");
    // The default "none" coming back shows that the key has not been written.
    EXPECT_EQ(app().m_iniCache.GetAltString("InstantMessage", "LastMessageID", "none", false), "none");

    ann.WriteMessage({"JANE"}, "again");
    frame->OnTimer(CMainFrame::kMessageTimer);
    // Ids count from 0, so the second message has the id 1, which differs from the stored 0 and is
    // taken over.
    EXPECT_EQ(app().m_nLastMessageID, 1);
    EXPECT_EQ(app().m_iniCache.GetAltString("InstantMessage", "LastMessageID", "none", false), "1");
    // The ten characters compared end after the text. Sender and time follow, and this store's
    // clock is not fixed by the test.
    EXPECT_EQ(app().m_strTitleSuffix.substr(0, 10), "--- again ");

    // No message to show has the id -1, kept as the unsigned number.
    app().m_instantMessage.SetUserName("");
    frame->OnTimer(CMainFrame::kMessageTimer);
    // As a 32-bit unsigned number, -1 is 2^32 - 1 = 4294967295.
    EXPECT_EQ(app().m_iniCache.GetAltString("InstantMessage", "LastMessageID", "none", false), "4294967295");
    EXPECT_EQ(app().m_strTitleSuffix, "");
}

TEST_F(HeartbeatTest, SettingsFlushThreadsStartAtLeastFiveSecondsApart)
{
    // The cache has a tick source of its own. Feeding it the same variable keeps its delays in
    // step with the application's clock.
    app().m_iniCache.SetTickSource([this] { return tick; });
    app().m_iniCache.PutString("S", "k", "1");
    // Adding both the first delay and the interval makes the first flush due whichever of the two
    // is counted.
    tick += CIniCache::kFirstFlushDelayMs + CIniCache::kFlushIntervalMs;
    frame->OnTimer(CMainFrame::kTitleTimer);
    // The flush runs on a thread of its own, so the file may be read only after waiting for it.
    app().m_iniCache.WaitForFlush();
    EXPECT_NE(TestHome::Read(home.Path("User.ini")).find("[S]\r\nk=1\r\n"), std::string::npos);

    app().m_iniCache.PutString("S", "k", "2");
    // At 4999 ms after the first flush the idle timer must not start another. The 1 ms added below
    // reaches exactly 5000, which is enough.
    tick += 4999;
    frame->OnTimer(CMainFrame::kIdleTimer);
    app().m_iniCache.WaitForFlush();
    tick += 1;
    frame->OnTimer(CMainFrame::kMessageTimer); // never flushes
    app().m_iniCache.WaitForFlush();
    EXPECT_NE(TestHome::Read(home.Path("User.ini")).find("[S]\r\nk=1\r\n"), std::string::npos);

    // The tick has not moved since the message timer's call, so the timer id alone decides that
    // the second value is written now.
    frame->OnTimer(CMainFrame::kAlertTimer);
    app().m_iniCache.WaitForFlush();
    EXPECT_NE(TestHome::Read(home.Path("User.ini")).find("[S]\r\nk=2\r\n"), std::string::npos);
}

TEST_F(HeartbeatTest, DeviceListingsAreLoggedTheFirstTimeAndAgainOnlyWhenTheyChange)
{
    // The trace log ends its lines with CR LF.
    test.soundCards->outputs = {"Card A", "Card B"};
    app().m_bAudioDeviceEnumerationLogging = true;
    app().m_nAudioDeviceEnumerationFrequencyMs = 2000;
    const std::string outHeading = "***** Audio Out Devices Changed. List of all audio Out devices:\r\n";
    const std::string inHeading = "***** Audio In Devices Changed. List of all audio In devices:\r\n";

    frame->OnTimer(CMainFrame::kIdleTimer);
    // Devices are numbered from 1 in the order of the list.
    EXPECT_NE(TraceLog().find(outHeading + "                Device: 1 Card A\r\n                Device: 2 Card B\r\n"),
              std::string::npos);
    // With no input devices the listing is the heading alone.
    EXPECT_NE(TraceLog().find(inHeading + "\r\n"), std::string::npos);

    // Not due at exactly the interval; due after it, but a filled list is not rebuilt here.
    test.soundCards->outputs = {"Card C"};
    // The interval must be exceeded: 2000 ms is not yet due and 2001 ms is. Even the due call
    // leaves the count at 1, because the filled list still holds Card A and Card B.
    tick += 2000;
    frame->OnTimer(CMainFrame::kIdleTimer);
    tick += 1;
    frame->OnTimer(CMainFrame::kIdleTimer);
    EXPECT_EQ(Count(TraceLog(), outHeading), 1);

    // A list that another part of the program rebuilt is listed at the next due call.
    app().DeviceLister().RefreshOutputDevices(true);
    // This is again one more than the interval, counted from the due call before. The rebuilt list
    // now differs from the one last logged, so a second heading appears, while the unchanged input
    // list keeps its single one.
    tick += 2001;
    frame->OnTimer(CMainFrame::kIdleTimer);
    EXPECT_EQ(Count(TraceLog(), outHeading), 2);
    EXPECT_NE(TraceLog().find(outHeading + "                Device: 1 Card C\r\n"), std::string::npos);
    EXPECT_EQ(Count(TraceLog(), inHeading), 1);
}

TEST_F(HeartbeatTest, DeckTimersStartOnRequestInTheSlotsUpToMaxAutomatesAtMostFifty)
{
    // The slots sit on the edges of the limits tried below: 7 and 8 on either side of a limit of
    // 8, and 49 as the last of fifty.
    const size_t deckSlots[] = {0, 7, 8, 9, 49};
    std::vector<std::unique_ptr<CPersisIniMDIChildWnd>> frames;
    std::map<size_t, TimedView*> views;
    for (size_t slot : deckSlots)
    {
        frames.push_back(std::make_unique<CPersisIniMDIChildWnd>());
        views[slot] = new TimedView;
        frames.back()->setWidget(views[slot]);
        app().m_deckFrames[slot] = frames.back().get();
    }
    struct Case
    {
        int nMaxAutomates;
        std::vector<size_t> started;
    };
    // A limit of 60 is above fifty and still reaches slot 49. A limit of 8 covers slots 0 to 7, so
    // 8 and 9 stay still, and 0 starts none.
    const Case cases[] = {{60, {0, 7, 8, 9, 49}}, {8, {0, 7}}, {0, {}}};
    for (const Case& c : cases)
    {
        for (auto& [slot, pView] : views)
            pView->starts = 0;
        app().m_nMaxAutomates = c.nMaxAutomates;
        app().m_bDeckTimerRequest = 1;
        frame->OnTimer(CMainFrame::kIdleTimer);
        frame->OnTimer(CMainFrame::kIdleTimer); // the request was used up
        std::vector<size_t> started;
        for (auto& [slot, pView] : views)
        {
            // Two calls were made on one request, so a count of 2 would mean that the first call
            // did not use it up.
            EXPECT_LE(pView->starts, 1);
            if (pView->starts)
                started.push_back(slot);
        }
        EXPECT_EQ(started, c.started) << c.nMaxAutomates;
        // The request is cleared even when the limit is 0 and no timer was started.
        EXPECT_EQ(app().m_bDeckTimerRequest, 0);
    }
}

TEST_F(HeartbeatTest, InputOutputUnitsArePolledByTheirConnectionKind)
{
    struct Case
    {
        int nKind;
        bool bHasData, bReadGetsData;
        std::vector<std::string> calls;
    };
    // A TCP unit with data waiting is polled without a read. Without data it is read first, and
    // polled only if the read brought something. An internal unit is polled regardless, and kind 1
    // is neither read nor polled even with data. The common check ends each call, whatever the
    // kind.
    const Case cases[] = {
        {IPipDevices::kPipTcp, true, false, {"poll 0", "check"}},
        {IPipDevices::kPipTcp, false, true, {"read 0", "poll 0", "check"}},
        {IPipDevices::kPipTcp, false, false, {"read 0", "check"}},
        {IPipDevices::kPipInternal, false, false, {"poll 0", "check"}},
        {1, true, true, {"check"}},
    };
    for (const Case& c : cases)
    {
        FakePipDevices units;
        units.kinds[0] = c.nKind;
        units.hasData[0] = c.bHasData;
        units.readGetsData[0] = c.bReadGetsData;
        frame->SetPipDevices(&units);
        frame->OnTimer(CMainFrame::kTitleTimer);
        EXPECT_EQ(units.calls, c.calls) << c.nKind << c.bHasData << c.bReadGetsData;
        // The units live on this loop's stack, so the frame must let go of them before the next
        // round.
        frame->SetPipDevices(nullptr);
    }
}

TEST_F(HeartbeatTest, EncodersAreKeptAwakeEveryThirtySeconds)
{
    SocatPair pair(home.Path("serial"));
    ASSERT_TRUE(pair.IsRunning()) << "socat is needed for the serial port tests";
    // COM 1 leads to one end of the socat pair and the test reads the other. Other numbers keep
    // their default device path.
    app().m_comPorts.SetDevicePathMap(
        [&pair](int comNumber) { return comNumber == 1 ? pair.Port() : DefaultComDevicePath(comNumber); });
    // O_NONBLOCK keeps a read from hanging when nothing was sent, and O_NOCTTY keeps the port from
    // becoming the controlling terminal of the test.
    const int peer = ::open(pair.Peer().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(peer, 0);
    app().m_encoderKeepAlives = {{3, 1, 9600}};

    frame->OnTimer(CMainFrame::kMessageTimer); // never
    frame->OnTimer(CMainFrame::kTitleTimer);
    EXPECT_EQ(ReceiveAtLeast(peer, 3, std::chrono::milliseconds(300)), "H0\n");
    // Exactly 30000 ms is not yet enough, 30001 ms is. The single "H0\n" read at the end covers
    // both calls, since sending at each would have left two lines.
    tick += 30000;
    frame->OnTimer(CMainFrame::kTitleTimer);
    tick += 1;
    frame->OnTimer(CMainFrame::kTitleTimer);
    EXPECT_EQ(ReceiveAtLeast(peer, 3, std::chrono::milliseconds(300)), "H0\n");
    ::close(peer);
}

TEST_F(HeartbeatTest, RegistrySocketsAreServedAndHandedToTheStatusReader)
{
    CMyAsyncSocket server;
    // Port 0 lets the system pick a free port, which is then asked for with GetListenPort().
    server.Open("127.0.0.1", 0);
    ASSERT_GT(server.GetListenPort(), 0);
    CMyAsyncSocket* pClient = app().GetTcpConnection("127.0.0.1", server.GetListenPort());
    ASSERT_NE(pClient, nullptr);
    std::vector<CMyAsyncSocket*> read;
    app().m_heartbeatHooks.ReadTcpStatus = [&read](CMyAsyncSocket& socket) { read.push_back(&socket); };

    // Only the heartbeat serves the client's side of the connection.
    for (int i = 0; i < 500 && !(pClient->m_nState == CMyAsyncSocket::kStateConnected &&
                                 server.m_nState == CMyAsyncSocket::kStateConnected);
         ++i)
    {
        // Each round serves both ends, the client through the heartbeat and the server directly,
        // because the connection needs progress on either side. With 500 rounds of 5 ms the wait
        // ends after roughly 2.5 seconds even if no connection comes about.
        frame->OnTimer(CMainFrame::kIdleTimer);
        server.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(pClient->m_nState, CMyAsyncSocket::kStateConnected);
    ASSERT_FALSE(read.empty());
    EXPECT_EQ(read.back(), pClient);

    const size_t nRead = read.size();
    // The message timer does not serve the sockets, so the reader is not called again.
    frame->OnTimer(CMainFrame::kMessageTimer);
    EXPECT_EQ(read.size(), nRead);
}

// The main frame over the registered templates, with notepads that count their backups.
class NotepadBackupTest : public ProgramTest
{
protected:
    NotepadBackupTest()
    {
        app().RegisterDocumentTemplates();
        Register({app().m_pNotepadTemplate, app().m_pFileLogNotepadTemplate, app().m_pBrowserTemplate});
        // BackupNote is registered under the class names the templates ask for, so the documents
        // they open are counted. The browser gets it as well, so a backup of the browser would
        // show up in the list.
        for (CMultiDocTemplate* pTemplate : {app().m_pNotepadTemplate, app().m_pFileLogNotepadTemplate})
            CRuntimeClass<CDocument>::Register<BackupNote>(pTemplate->GetDocumentClass());
        CRuntimeClass<CDocument>::Register<BackupNote>(app().m_pBrowserTemplate->GetDocumentClass());
        app().m_bAlerts = false;
        frame = std::make_unique<CMainFrame>(app());
        frame->OnCreate();
        frame->show();
        app().m_docManager.SetMdiArea(frame->GetMdiArea());
        BackupNote::backups.clear();
    }
    ~NotepadBackupTest() override { frame.reset(); }

    std::unique_ptr<CMainFrame> frame;
};

TEST_F(NotepadBackupTest, EveryNotepadIsBackedUpOnTheMinuteTimerWhileAWindowIsActive)
{
    // No document is open yet, so the backup timer finds nothing to back up.
    frame->OnTimer(CMainFrame::kBackupTimer);
    EXPECT_TRUE(BackupNote::backups.empty());

    app().m_pNotepadTemplate->OpenDocumentFile(std::string(), true);
    app().m_pFileLogNotepadTemplate->OpenDocumentFile(std::string(), true);
    app().m_pBrowserTemplate->OpenDocumentFile(std::string(), true); // the browser is no notepad
    frame->OnTimer(CMainFrame::kIdleTimer);
    EXPECT_TRUE(BackupNote::backups.empty());
    frame->OnTimer(CMainFrame::kBackupTimer);
    // There is one entry for the notepad and one for the file log, both unforced. A third entry
    // would come from the browser.
    EXPECT_EQ(BackupNote::backups, (std::vector<bool>{false, false}));
}

} // namespace
