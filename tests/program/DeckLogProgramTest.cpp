// The automation deck's tech log and activity log in the running program: what stopped a deck,
// what paused it, a cut it could not play, runs of Skip lines, and the folder the deck's Logs
// menu opens.
#include "ClosureUnitFixture.h"

#include "automation/deck/CMallowbyView.h"
#include "automation/ui/AutomationDeckWindows.h"
#include "automation/ui/CAutomateSelectorDlg.h"
#include "automation/ui/DeckBulkDialogWindows.h"
#include "automation/ui/CMallowbyViewWindow.h"
#include "players/ui/CMallowby2Frame.h"
#include "shell/app/CQVApp.h"
#include "shell/app/ProgramCommands.h"
#include "shell/frame/CMainFrame.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTableView>
#include <QTest>

#include <algorithm>

namespace
{

constexpr int kDeckLogStopType = 11;
constexpr int kDeckLogControlDeckType = 45;
constexpr int kDeckLogControlStop = 0;
constexpr int kDeckLogControlFadeToStop = 15;
constexpr int kOpenPastTechLog = 3935;
constexpr int kDeckLogLabelType = 20;

class DeckLogProgramTest : public ClosureUnitFixture
{
protected:
    DeckLogProgramTest() { PutUserSetting("Log", "1", "Yes"); }
    // The deck's tech log and the activity log of deck 1, as written so far.
    std::string TechLog()
    {
        OpenedDeck()->Deck().TechLog().Close();
        return TechLogText();
    }
    std::string ActivityLog() const { return DeckActivityLog(0); }
    // The same of one deck (from 0) among several.
    std::string DeckTechLog(int nDeck)
    {
        GetDeckView(theApp, nDeck)->Deck().TechLog().Close();
        std::string text;
        for (const std::string& path : TechLogFiles())
            if (std::filesystem::path(path).filename().string().starts_with(std::to_string(nDeck + 1) + "_"))
                text += Read(path);
        return text;
    }
    std::string DeckActivityLog(int nDeck) const
    {
        std::string text;
        for (const std::string& path : FilesIn(UserFolder("Logs/"), ".Log"))
            if (path.find("Activity-") != std::string::npos && path.ends_with("-Log-" + std::to_string(nDeck + 1) + ".Log"))
                text += Read(path);
        return text;
    }
    static RecordBuffer ControlDeckLine(int nOperation)
    {
        return TaggedLine(kDeckLogControlDeckType, [nOperation](RecordBuffer& body, int& position) {
            PutTaggedByte(body, position, 0, 0); // deck 1
            PutTaggedByte(body, position, 1, nOperation);
        });
    }
    // A click on the row of a stopped deck: the line its next start begins at.
    void ClickRow(CMallowbyDeckView& view, int nRow)
    {
        QTableView& table = *view.Window().Table();
        const QRect row = table.visualRect(table.model()->index(nRow, 0));
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, row.center());
        Advance(100);
    }
    static size_t Count(const std::string& text, const std::string& part)
    {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
            ++n;
        return n;
    }
};

} // namespace

// Each way a running deck stops leaves one line in its tech log and one in its activity log that
// say what stopped it: F4, Shift+F4's fade, a Stop line, and the playlist running out.
TEST_F(DeckLogProgramTest, EveryStopSaysWhatStoppedTheDeckInBothLogs)
{
    WriteDeckPlaylist(0, {PlayWaveLine(MakeCut("Audio/LONG.wav", 4000, 100)),
                          TaggedLine(kDeckLogStopType, [](RecordBuffer&, int&) {}),
                          PlayWaveLine(MakeCut("Audio/LAST.wav", 1000, 200))});
    PutUserSetting("TalkOver", "FadeToStopMaxTimeInSeconds", "1");
    ASSERT_TRUE(Start());
    CMallowbyDeckView* pView = OpenedDeck();
    ASSERT_NE(pView, nullptr);
    CMallowbyView& deck = pView->Deck();
    QWidget* pWindow = &pView->Window();

    const struct
    {
        const char* pszReason;
        std::function<void()> stop; // with the deck playing its first cut
    } cases[] = {
        {"User pressed F4 Stop", [&] { ASSERT_TRUE(Press(pWindow, QKeySequence(Qt::Key_F4))); }},
        {"User pressed Shift+F4 Fade To Stop",
         [&] { ASSERT_TRUE(Press(pWindow, QKeySequence(Qt::SHIFT | Qt::Key_F4))); }},
        {"Stop line", [] {}},
        {"End of the playlist", [] {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszReason);
        const size_t nTech = TechLog().size();
        const size_t nActivity = ActivityLog().size();
        ASSERT_TRUE(Press(pWindow, QKeySequence(Qt::Key_F3)));
        ASSERT_TRUE(AdvanceUntil([&] { return deck.IsRunning(); }, 1000));
        Advance(500);
        c.stop();
        ASSERT_TRUE(AdvanceUntil([&] { return !deck.IsRunning(); }, 10000));
        Advance(100);
        const std::string tech = TechLog().substr(nTech);
        const std::string activity = ActivityLog().substr(nActivity);
        EXPECT_EQ(Count(tech, "Stopping the playlist."), 1u) << tech;
        EXPECT_EQ(Count(tech, std::string(c.pszReason) + " - Stopping the playlist.\r\n"), 1u) << tech;
        EXPECT_EQ(Count(activity, "Stopped"), 1u) << activity;
        EXPECT_EQ(Count(activity, std::string("Stopped: ") + c.pszReason), 1u) << activity;
        EXPECT_EQ(Count(activity, "Started: User presses F3 Start"), 1u) << activity;
    }
}

// A remote-control command over the serial port starts the deck at its label; when the command
// comes within the stop-start delay after an F4, the start waits and is then logged once, in both
// logs, as the remote's.
TEST_F(DeckLogProgramTest, ARemoteStartHeldByTheStopStartDelayIsLoggedOnceAsRemote)
{
    ASSERT_TRUE(PtyAsComPort(1));
    PutUserSetting("Remote Control", "Enable", "Yes");
    PutUserSetting("Remote Control", "Port", "1,9600,n,8,1");
    PutUserSetting("Automation Throttling DO NOT MODIFY", "Min Time Delay Between Stop And Start MS", "2000");
    WriteDeckPlaylist(0, {PlayWaveLine(MakeCut("Audio/LONG.wav", 8000, 100)),
                          TaggedLine(kDeckLogLabelType,
                                     [](RecordBuffer& body, int& position) {
                                         PutTaggedString(body, position, 0, "Command=GO");
                                     }),
                          PlayWaveLine(MakeCut("Audio/REMOTE.wav", 8000, 200))});
    ASSERT_TRUE(Start());
    CMallowbyDeckView* pView = OpenedDeck();
    ASSERT_NE(pView, nullptr);
    CMallowbyView& deck = pView->Deck();
    ASSERT_TRUE(Press(&pView->Window(), QKeySequence(Qt::Key_F3)));
    ASSERT_TRUE(AdvanceUntil([&] { return deck.IsRunning(); }, 1000));
    Advance(500);
    ASSERT_TRUE(Press(&pView->Window(), QKeySequence(Qt::Key_F4)));
    ASSERT_FALSE(deck.IsRunning());
    const size_t nTech = TechLog().size();
    const size_t nActivity = ActivityLog().size();

    ASSERT_TRUE(WriteToPort("1*GO#"));
    Advance(500);
    EXPECT_FALSE(deck.IsRunning()) << "the stop-start delay holds the start";
    ASSERT_TRUE(AdvanceUntil([&] { return deck.IsRunning(); }, 3000));
    Advance(100);
    EXPECT_EQ(deck.Playlist().m_nCurrentCommand, 2) << "started at the label";
    const std::string tech = TechLog().substr(nTech);
    const std::string activity = ActivityLog().substr(nActivity);
    EXPECT_EQ(Count(tech, "Starting the playlist."), 1u) << tech;
    EXPECT_EQ(Count(tech, "Remote control start - Starting the playlist.\r\n"), 1u) << tech;
    EXPECT_EQ(Count(activity, "Started"), 1u) << activity;
    EXPECT_EQ(Count(activity, "Started: Remote control start"), 1u) << activity;
}

// The deck selector's Start and Stop buttons start and stop the chosen deck, and its logs say so.
TEST_F(DeckLogProgramTest, TheDeckSelectorsStartAndStopSayItWasTheSelector)
{
    WriteDeckPlaylist(0, {PlayWaveLine(MakeCut("Audio/LONG.wav", 8000, 100))});
    ASSERT_TRUE(Start());
    CMallowbyDeckView* pView = OpenedDeck();
    ASSERT_NE(pView, nullptr);
    CMallowbyView& deck = pView->Deck();
    bool bRanBetween = false;
    const auto pShown = WhenModal<CAutomateSelectorDlg>([&](CAutomateSelectorDlg& selector) {
        QTableWidget& list = *selector.List();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(0, 0)).center());
        QTest::mouseClick(selector.StartButton(), Qt::LeftButton);
        bRanBetween = deck.IsRunning();
        QTest::mouseClick(selector.StopButton(), Qt::LeftButton);
        selector.reject();
    });
    ASSERT_TRUE(RunMenuCommand(ID_AUTOMATE));
    ASSERT_TRUE(*pShown);
    EXPECT_TRUE(bRanBetween);
    EXPECT_FALSE(deck.IsRunning());
    const std::string tech = TechLog();
    const std::string activity = ActivityLog();
    EXPECT_EQ(Count(tech, "the playlist."), 2u) << tech;
    EXPECT_EQ(Count(tech, "Deck selector Start - Starting the playlist.\r\n"), 1u) << tech;
    EXPECT_EQ(Count(tech, "Deck selector Stop - Stopping the playlist.\r\n"), 1u) << tech;
    EXPECT_EQ(Count(activity, "Started: Deck selector Start"), 1u) << activity;
    EXPECT_EQ(Count(activity, "Stopped: Deck selector Stop"), 1u) << activity;
}

// A card that stops asking for data and never comes back: after its restarts the deck gives the
// cut up, saying so once in its tech log (without verbose logging) and once in its activity log,
// and goes on to its next line.
TEST_F(DeckLogProgramTest, ACardThatStopsAskingForDataIsGivenUpInBothLogs)
{
    const std::string cut = MakeCut("Audio/STALLED.wav", 60000, 100);
    WriteDeckPlaylist(0, {PlayWaveLine(cut), TaggedLine(kDeckLogStopType, [](RecordBuffer&, int&) {})});
    ASSERT_TRUE(Start());
    CMallowbyDeckView* pView = OpenedDeck();
    ASSERT_NE(pView, nullptr);
    CMallowbyView& deck = pView->Deck();
    ASSERT_TRUE(Press(&pView->Window(), QKeySequence(Qt::Key_F3)));
    ASSERT_TRUE(AdvanceUntil([&] { return !PlayedOutputs().empty(); }, 2000));
    NullDevice().StallOutputs(true);
    ASSERT_TRUE(AdvanceUntil([&] { return !deck.IsRunning(); }, 50000));
    NullDevice().StallOutputs(false);
    Advance(100);
    EXPECT_EQ(deck.Playlist().m_nCurrentCommand, 2) << "past the Stop line after the cut";
    const std::string tech = TechLog();
    const std::string activity = ActivityLog();
    EXPECT_EQ(Count(tech, "Gave up on " + cut + ": the audio card on device "), 1u) << tech;
    EXPECT_EQ(Count(activity, "Line 1 cut short: " + cut + " DEVICE FAILURE !!!"), 1u) << activity;
    EXPECT_EQ(Count(activity, "Stopped"), 1u) << "only the Stop line stopped the deck: " << activity;
}

// A deck that runs off its last cut crosses the empty lines below it in one tech-log entry, says
// once that the cut finished, and its Logs menu's "Open A Past Tech Log..." opens on the folder
// that holds that log.
TEST_F(DeckLogProgramTest, ARunToTheEndLogsItsSkipLinesOnceAndThePastTechLogsListIt)
{
    WriteDeckPlaylist(0, {PlayWaveLine(MakeCut("Audio/ONLY.wav", 1000, 100))});
    PutUserSetting("Log", "Verbose Play Command Logging", "1");
    ASSERT_TRUE(Start());
    CMallowbyDeckView* pView = OpenedDeck();
    ASSERT_NE(pView, nullptr);
    CMallowbyView& deck = pView->Deck();
    ASSERT_TRUE(Press(&pView->Window(), QKeySequence(Qt::Key_F3)));
    ASSERT_TRUE(AdvanceUntil([&] { return deck.IsRunning(); }, 1000));
    ASSERT_TRUE(AdvanceUntil([&] { return !deck.IsRunning(); }, 10000));
    Advance(100);

    const std::string tech = TechLog();
    EXPECT_EQ(Count(tech, "Finished playing"), 1u) << tech;
    EXPECT_EQ(Count(tech, " ms Skip"), 1u) << "one entry for the run";
    EXPECT_EQ(Count(tech, " ms Skip (2399 lines)\r\n"), 1u) << tech.substr(0, 2000);
    EXPECT_EQ(Count(tech, "End of the playlist - Stopping the playlist."), 1u);

    const std::vector<std::string> logs = TechLogFiles();
    ASSERT_EQ(logs.size(), 1u);
    std::string folder;
    QStringList listed;
    const auto pShown = WhenModal<QFileDialog>([&folder, &listed](QFileDialog& dialog) {
        folder = dialog.directory().absolutePath().toStdString();
        listed = dialog.directory().entryList({"*.log", "*.LOG"}, QDir::Files);
        dialog.reject();
    });
    CMallowbyViewWindow& window = pView->Window();
    window.UpdateMenuStates();
    QAction* pPast = window.MenuAction(kOpenPastTechLog);
    ASSERT_NE(pPast, nullptr);
    ASSERT_TRUE(pPast->isEnabled());
    pPast->trigger();
    ASSERT_TRUE(*pShown);
    EXPECT_EQ(folder + "/", QDir(QString::fromStdString(UserFolder("Logs/"))).absolutePath().toStdString() + "/");
    EXPECT_TRUE(listed.contains(QString::fromStdString(std::filesystem::path(logs[0]).filename().string())))
        << listed.join(", ").toStdString();
}

// The console's F2 pauses and resumes the deck it is on, and a Control Deck line of deck 2 stops
// deck 1 or fades it to a stop, playing or paused: each leaves one line in deck 1's tech log and
// one in its activity log that say who did it.
TEST_F(DeckLogProgramTest, TheConsolesPauseAndAnotherDecksControlDeckLinesSayWhoDidItInBothLogs)
{
    PutUserSetting("Automation", "MaxAutomates", "2");
    PutUserSetting("TalkOver", "FadeToStopMaxTimeInSeconds", "1");
    WriteDeckPlaylist(0, {PlayWaveLine(MakeCut("Audio/LONG.wav", 8000, 100))});
    WriteDeckPlaylist(1, {ControlDeckLine(kDeckLogControlStop), TaggedLine(kDeckLogStopType, [](RecordBuffer&, int&) {}),
                          ControlDeckLine(kDeckLogControlFadeToStop),
                          TaggedLine(kDeckLogStopType, [](RecordBuffer&, int&) {})});
    ASSERT_TRUE(Start());
    CMallowbyDeckView* pView = OpenedDeck();
    ASSERT_NE(pView, nullptr);
    CMallowbyDeckView* pOther = GetDeckView(theApp, 1);
    ASSERT_NE(pOther, nullptr);
    CMallowbyView& deck = pView->Deck();
    QWidget* pWindow = &pView->Window();
    ASSERT_TRUE(Press(pWindow, QKeySequence(Qt::CTRL | Qt::Key_A)));
    QWidget* pConsole = theApp.m_pLiveAssistFrame;
    ASSERT_NE(pConsole, nullptr);
    const auto startDeck = [&] {
        ASSERT_TRUE(Press(pWindow, QKeySequence(Qt::Key_F3)));
        ASSERT_TRUE(AdvanceUntil([&] { return deck.IsRunning(); }, 1000));
        Advance(500);
    };

    {
        SCOPED_TRACE("the console's pause and resume");
        startDeck();
        const size_t nTech = DeckTechLog(0).size();
        const size_t nActivity = DeckActivityLog(0).size();
        ASSERT_TRUE(Press(pConsole, QKeySequence(Qt::Key_F2)));
        Advance(500);
        EXPECT_TRUE(deck.Playlist().m_PlayEngine.IsPaused());
        ASSERT_TRUE(Press(pConsole, QKeySequence(Qt::Key_F2)));
        Advance(500);
        EXPECT_FALSE(deck.Playlist().m_PlayEngine.IsPaused());
        EXPECT_TRUE(deck.IsRunning());
        const std::string tech = DeckTechLog(0).substr(nTech);
        const std::string activity = DeckActivityLog(0).substr(nActivity);
        EXPECT_EQ(Count(tech, "Console Pause - Pausing the playlist.\r\n"), 1u) << tech;
        EXPECT_EQ(Count(tech, "Console Pause - Resuming the playlist.\r\n"), 1u) << tech;
        EXPECT_EQ(Count(activity, "\n"), 2u) << activity;
        EXPECT_EQ(Count(activity, "Paused: Console Pause"), 1u) << activity;
        EXPECT_EQ(Count(activity, "Resumed: Console Pause"), 1u) << activity;
        ASSERT_TRUE(Press(pWindow, QKeySequence(Qt::Key_F4)));
        Advance(100);
    }

    const struct
    {
        int nRow; // deck 2's line
        bool bPaused;
        const char* pszReason;
    } cases[] = {
        {0, false, "Control Deck Stop from deck 2"},
        {2, false, "Control Deck Fade To Stop from deck 2"},
        {0, true, "Control Deck Stop from deck 2"},
        {2, true, "Control Deck Fade To Stop from deck 2"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.pszReason) + (c.bPaused ? ", paused" : ", playing"));
        startDeck();
        if (c.bPaused)
        {
            ASSERT_TRUE(Press(pConsole, QKeySequence(Qt::Key_F2)));
            Advance(100);
            ASSERT_TRUE(deck.Playlist().m_PlayEngine.IsPaused());
        }
        const size_t nTech = DeckTechLog(0).size();
        const size_t nActivity = DeckActivityLog(0).size();
        ClickRow(*pOther, c.nRow);
        ASSERT_TRUE(Press(&pOther->Window(), QKeySequence(Qt::Key_F3)));
        ASSERT_TRUE(AdvanceUntil([&] { return !deck.IsRunning(); }, 5000));
        ASSERT_TRUE(AdvanceUntil([&] { return !pOther->Deck().IsRunning(); }, 1000));
        Advance(100);
        EXPECT_FALSE(deck.Playlist().m_PlayEngine.IsPaused()) << "a stopped deck's next start would play nothing";
        const std::string tech = DeckTechLog(0).substr(nTech);
        const std::string activity = DeckActivityLog(0).substr(nActivity);
        EXPECT_EQ(Count(tech, "Stopping the playlist."), 1u) << tech;
        EXPECT_EQ(Count(tech, std::string(c.pszReason) + " - Stopping the playlist.\r\n"), 1u) << tech;
        EXPECT_EQ(Count(activity, "\n"), 1u) << activity;
        EXPECT_EQ(Count(activity, std::string("Stopped: ") + c.pszReason), 1u) << activity;
    }
}

// A cut that is not there and a cut whose device will not open do not stop the deck: it moves on
// to the next line, and its tech log (without verbose logging) and its activity log each say
// once which cut did not play and why.
TEST_F(DeckLogProgramTest, ACutThatCannotPlayIsLoggedInBothLogsAndTheDeckMovesOn)
{
    const std::string gone = Home("Audio/GONE.wav");
    const std::string busy = MakeCut("Audio/BUSY.wav", 1000, 100);
    WriteDeckPlaylist(0, {PlayWaveLine(gone), PlayWaveLine(busy), PlayWaveLine(MakeCut("Audio/AIRED.wav", 1000, 5000)),
                          TaggedLine(kDeckLogStopType, [](RecordBuffer&, int&) {})});
    ASSERT_TRUE(Start());
    CMallowbyDeckView* pView = OpenedDeck();
    ASSERT_NE(pView, nullptr);
    CMallowbyView& deck = pView->Deck();
    // Both of the deck's outputs (the null device twice) refuse the next cut.
    NullDevice().FailNextOpens(2);
    ASSERT_TRUE(Press(&pView->Window(), QKeySequence(Qt::Key_F3)));
    ASSERT_TRUE(AdvanceUntil([&] { return !deck.IsRunning(); }, 10000));
    Advance(100);
    EXPECT_EQ(deck.Playlist().m_nCurrentCommand, 4) << "the Stop line after the cuts ran";
    const std::vector<NULL_OUTPUT_RECORD> outputs = PlayedOutputs();
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_TRUE(PlayedWholeCut(outputs[0], 5000, 1000));

    const std::string tech = TechLog();
    const std::string activity = ActivityLog();
    const struct
    {
        std::string tech;
        std::string activity;
    } cases[] = {
        {"No valid file found to play. " + gone + "\r\n", "Line 1 not played: " + gone + " MISSING !!!"},
        {"Could not play " + busy + " on Device: ", "Line 2 not played: " + busy + " PLAY FAILURE !!!"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Count(tech, c.tech), 1u) << tech;
        EXPECT_EQ(Count(activity, c.activity), 1u) << activity;
    }
    EXPECT_EQ(Count(activity, "not played"), 2u) << activity;
    EXPECT_EQ(Count(activity, "Stopped"), 1u) << "only the Stop line stopped the deck: " << activity;
}

// The demo station as it is laid out keeps each deck's tech log and confirmation log: a cut that a
// deck of the demo plays is in both.
TEST_F(DeckLogProgramTest, TheDemoStationKeepsItsDecksTechAndConfirmationLogs)
{
    for (const char* section : {"Log", "Confirm", "Confirmation Log"})
        KeepDemoUserSetting(section, "1");
    WriteDeckPlaylist(0, {PlayWaveLine(MakeCut("Audio/DEMO_CUT.wav", 1000, 100)),
                          TaggedLine(kDeckLogStopType, [](RecordBuffer&, int&) {})});
    ASSERT_TRUE(Start());
    CMallowbyDeckView* pView = OpenedDeck();
    ASSERT_NE(pView, nullptr);
    ASSERT_TRUE(Press(&pView->Window(), QKeySequence(Qt::Key_F3)));
    ASSERT_TRUE(AdvanceUntil([&] { return !pView->Deck().IsRunning(); }, 10000));
    Advance(100);
    // The entry is the as-run writer's, on a thread of its own.
    theApp.FinishNowPlaying();

    EXPECT_EQ(Count(TechLog(), "Play Wave " + Home("Audio/DEMO_CUT.wav")), 1u) << TechLog();
    std::string confirmed;
    for (const std::string& path : FilesIn(UserFolder("Confirm/"), ".LOG"))
        confirmed += Read(path);
    EXPECT_EQ(Count(confirmed, "DEMO_CUT"), 1u) << confirmed;
}

// The console on deck 1 obeys the closures of the station's inputs as its settings number them
// ("Remote Start" 65 is the 65th input from 0, the closure unit's second): each does exactly its
// own rule, and says so in both of the deck's logs; the inputs beside them do nothing. A Take by
// key past the last line stops the deck and says that too.
TEST_F(DeckLogProgramTest, TheConsolesRemoteInputsAndATakePastTheEndDoTheirOwnRuleInBothLogs)
{
    ASSERT_TRUE(ClosureUnitOnCom1());
    // Set up before: the console's first start would write its block of unset inputs over these.
    PutUserSetting("Automation Channels", "Comment1", "Channels  16- 31 - 1616 #2");
    PutUserSetting("Automation Channels", "Remote Start", std::to_string(kUnitFirstInput + 1));
    PutUserSetting("Automation Channels", "Remote Stop", std::to_string(kUnitFirstInput + 2));
    PutUserSetting("Automation Channels", "Remote Dump", std::to_string(kUnitFirstInput + 3));
    WriteDeckPlaylist(0, {PlayWaveLine(MakeCut("Audio/FIRST.wav", 8000, 100)),
                          PlayWaveLine(MakeCut("Audio/SECOND.wav", 8000, 200)),
                          PlayWaveLine(MakeCut("Audio/THIRD.wav", 8000, 300))});
    ASSERT_TRUE(Start());
    CMallowbyDeckView* pView = OpenedDeck();
    ASSERT_NE(pView, nullptr);
    CMallowbyView& deck = pView->Deck();
    ASSERT_TRUE(Press(&pView->Window(), QKeySequence(Qt::CTRL | Qt::Key_A)));
    QWidget* pConsole = theApp.m_pLiveAssistFrame;
    ASSERT_NE(pConsole, nullptr);
    Advance(500);
    const auto closure = [this](int nInput) { ASSERT_TRUE(CloseUnitInput(nInput)); };

    const struct
    {
        const char* pszWhat;
        std::function<void()> act;
        bool bRunningAfter;
        int nLineAfter;
        std::vector<std::string> tech; // the tech log's lines that name the deck's run
        std::vector<std::string> activity;
    } cases[] = {
        {"the input before Remote Start, deck stopped", [&] { closure(1); }, false, 0, {}, {}},
        {"Remote Start", [&] { closure(2); }, true, 0,
         {"Remote Start input - Starting the playlist."}, {"Started: Remote Start input"}},
        {"Remote Start again, on air", [&] { closure(2); }, true, 0, {}, {}},
        {"the input after Remote Dump, on air", [&] { closure(5); }, true, 0, {}, {}},
        {"Remote Dump", [&] { closure(4); }, true, 1,
         {"Remote Dump input - Stopping the playlist.", "Remote Dump input - Starting the playlist."},
         {"Stopped: Remote Dump input", "Started: Remote Dump input"}},
        {"Remote Stop", [&] { closure(3); }, false, 1,
         {"Remote Stop input - Stopping the playlist."}, {"Stopped: Remote Stop input"}},
        {"the input before Remote Start, deck stopped again", [&] { closure(1); }, false, 1, {}, {}},
        {"Take 2 past the last line",
         [&] {
             closure(2);
             // Go to line 2400 on the deck, then the console's Alt+2.
             const auto pAnswered = WhenModal<CScrollDlgWindow>([](CScrollDlgWindow& dialog) {
                 dialog.m_pLine->selectAll();
                 QTest::keyClicks(dialog.m_pLine, "2400");
                 for (QPushButton* pButton : dialog.findChildren<QPushButton*>())
                     if (pButton->text().remove('&') == "OK")
                         QTest::mouseClick(pButton, Qt::LeftButton);
             });
             ASSERT_TRUE(Press(&pView->Window(), QKeySequence(Qt::CTRL | Qt::Key_S)));
             ASSERT_TRUE(*pAnswered);
             Advance(300);
             ASSERT_TRUE(Press(pConsole, QKeySequence(Qt::ALT | Qt::Key_2)));
             Advance(300);
         },
         false, 2399,
         {"Remote Start input - Starting the playlist.", "Console Take past the last line - Stopping the playlist."},
         {"Started: Remote Start input", "Stopped: Console Take past the last line"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        const size_t nTech = TechLog().size();
        const size_t nActivity = ActivityLog().size();
        c.act();
        EXPECT_EQ(deck.IsRunning(), c.bRunningAfter);
        EXPECT_EQ(deck.Playlist().m_nCurrentCommand, c.nLineAfter);
        const std::string tech = TechLog().substr(nTech);
        const std::string activity = ActivityLog().substr(nActivity);
        EXPECT_EQ(Count(tech, " the playlist."), c.tech.size()) << tech;
        for (const std::string& line : c.tech)
            EXPECT_EQ(Count(tech, line + "\r\n"), 1u) << tech;
        EXPECT_EQ(Count(activity, "\n"), c.activity.size()) << activity;
        for (const std::string& line : c.activity)
            EXPECT_EQ(Count(activity, line), 1u) << activity;
    }
}
