/*
 * Drives the deck's window and the start-before-end dialog through Qt actions, key events and
 * timer signals, and checks the deck state, the widgets and the recorded calls that follow. The
 * fixture adds a window to the base fixture's deck, both built on first use, so settings and hooks
 * are set before the first Window() call or the two are dropped and built again. Time moves
 * through clock.tick alone: tests move it and then call Tick() or emit the shared timer's signal
 * themselves. The tests about waiting ticks and modal dialogs run real event loops, with a polling
 * timer that ends them.
 */
#include "DeckTestSupport.h"

#include "automation/deck/CStartBeforeEndDlg.h"
#include "automation/commands/CommandTypes.h"
#include "automation/commands/CreatePlaylistCommand.h"
#include "automation/ui/CMallowbyViewWindow.h"
#include "automation/ui/CStartBeforeEndDlgWindow.h"
#include "support/KeyModifiers.h"
#include "support/QApplicationEnvironment.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QFontDialog>
#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QKeyEvent>
#include <QTimer>

#include <fstream>
#include <functional>
#include <utility>
#include <vector>

namespace
{
// Registered while statics are initialised, so that the environment is set up before the first
// test makes a widget; googletest owns and deletes it. The variable exists to have the call made.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

class DeckWindowTest : public DeckFixture
{
protected:
    // The first call also builds the deck through Deck(). The window reads its time through the
    // lambda, so it follows clock.tick without being told.
    CMallowbyViewWindow& Window()
    {
        if (!pWindow)
        {
            pWindow = std::make_unique<CMallowbyViewWindow>(Deck(), [this] { return clock.tick; });
            pWindow->resize(800, 400);
            pWindow->show();
        }
        return *pWindow;
    }
    // The window works on the deck by reference, so it goes before the base destructor drops the
    // deck. Tests that rebuild both reset them in the same order.
    ~DeckWindowTest() override { pWindow.reset(); }

    std::unique_ptr<CMallowbyViewWindow> pWindow;
};
} // namespace

TEST_F(DeckWindowTest, EmptySettingsShowEveryColumnAndTheStatusPanes)
{
    QTableView* pTable = Window().Table();
    QStringList headings;
    for (int n = 0; n < pTable->model()->columnCount(); ++n)
        headings << pTable->model()->headerData(n, Qt::Horizontal).toString();
    EXPECT_EQ(headings.join(","), "SEQ#,Start Time,End Time,Command,Description,Parameters,Outcue,Artist,Start "
                                  "Date/Time,Stop Date/Time,Intro,Intro Type,Outro,Outro Type,Length,Status");
    EXPECT_EQ(pTable->model()->rowCount(), 2400);
    // Start Time is among the headings but squeezed to one pixel, so the column numbers stay the
    // same for the columns after it.
    EXPECT_EQ(pTable->columnWidth(1), 1);
    // The sequence number is the row plus one: row 41 shows 42.
    EXPECT_EQ(pTable->model()->index(41, 0).data().toString(), "42");
    EXPECT_EQ(Window().Pane(3539)->text(), "Break Away");
    EXPECT_EQ(Window().Pane(3538)->text(), "00:00:00");
    EXPECT_EQ(Window().StatusBar()->findChildren<QLabel*>().size(), 9);
}

TEST_F(DeckWindowTest, RunKeysStartStepAndStopTheDeck)
{
    struct Key
    {
        int nId;
        QKeySequence key;
    };
    for (const Key& k : {Key{CMallowbyViewWindow::ID_START_KEY, QKeySequence(Qt::Key_F3)},
                         Key{CMallowbyViewWindow::ID_START_BEFORE_END, QKeySequence(Qt::SHIFT | Qt::Key_F3)},
                         Key{CMallowbyViewWindow::ID_STOP_KEY, QKeySequence(Qt::Key_F4)},
                         Key{CMallowbyViewWindow::ID_FADE_TO_STOP, QKeySequence(Qt::SHIFT | Qt::Key_F4)},
                         Key{CMallowbyViewWindow::ID_STEP, QKeySequence(Qt::CTRL | Qt::Key_P)}})
        EXPECT_EQ(Window().Action(k.nId)->shortcut(), k.key) << k.nId;

    Window().Action(CMallowbyViewWindow::ID_START_KEY)->trigger();
    EXPECT_TRUE(Deck().IsRunning());
    EXPECT_TRUE(Window().OnCommand(CMallowbyViewWindow::ID_STOP));
    EXPECT_FALSE(Deck().IsRunning());
    // On a stopped deck the selected row becomes the line to run, so the step below starts at 5.
    Window().Table()->selectRow(5);
    Window().Action(CMallowbyViewWindow::ID_STEP)->trigger();
    EXPECT_TRUE(Deck().IsRunning());
    EXPECT_EQ(Deck().Playlist().m_nCurrentCommand, 5);
    // A key waiting for the window puts the next tick off.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(Window().Table(), &key);
    // This tick is the one the key puts off: the step has not run yet, so the deck still counts as
    // running.
    Tick();
    EXPECT_TRUE(Deck().IsRunning());
    Tick();
    EXPECT_FALSE(Deck().IsRunning());
    EXPECT_EQ(Deck().Playlist().m_nCurrentCommand, 6);
    EXPECT_EQ(Window().GetFirstSelectedRow(), 6);
}

TEST_F(DeckWindowTest, AltF3PressesTheProgramWideHotKeyThatReleasesAWaitForHotKeyLine)
{
    unsigned nHotKey = 0;
    // The services hold just a pointer to the count, which is set before Deck() is first called;
    // the press and the waiting line meet in this one number.
    services.pHotKeyPresses = &nHotKey;
    Deck().Playlist().ReplaceLine(0, CreatePlaylistCommand(kTypeWaitForHotKey));
    QAction* pHotKey = Window().Action(CMallowbyViewWindow::ID_HOT_KEY);
    ASSERT_NE(pHotKey, nullptr);
    EXPECT_EQ(pHotKey->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F3));
    Window().Action(CMallowbyViewWindow::ID_START_KEY)->trigger();
    // Without a press the tick leaves the deck on the waiting line.
    Tick();
    EXPECT_EQ(Deck().Playlist().m_nCurrentCommand, 0);
    pHotKey->trigger();
    // The press merely raises the count. The deck moves on in its next tick, when the line sees
    // the count changed.
    EXPECT_EQ(nHotKey, 1u);
    Tick();
    EXPECT_GT(Deck().Playlist().m_nCurrentCommand, 0);
}

TEST_F(DeckWindowTest, TheTimerStartsOnceAndTicksTheDeck)
{
    bool bStarted = false;
    // The flag is captured by reference, so the hook installed before the window exists gives a
    // new answer once the test changes it.
    hooks.IsStartupDone = [&bStarted] { return bStarted; };
    Window().StartTimer();
    EXPECT_FALSE(Window().Timer()->isActive()) << "not before start-up has finished";
    bStarted = true;
    // The refused call is not remembered: the timer runs because StartTimer is called again after
    // start-up.
    Window().StartTimer();
    EXPECT_TRUE(Window().Timer()->isActive());
    EXPECT_EQ(Window().Timer()->interval(), 50);
    Deck().OnStart();
    clock.tick += 50;
    // Emitting the signal runs the tick at once, with no wait for real time. The empty braces
    // stand for the private argument that Qt gives this signal; the clock has to be moved by hand
    // first.
    emit Window().Timer()->timeout({});
    EXPECT_GT(Deck().Playlist().m_nCurrentCommand, 0);
}

namespace
{
// A deck of its own, with its window, beside the fixture's: a deck number of its own, the
// fixture's services and clock.
struct OtherDeck
{
    // Keeps a reference to the caller's clock, which must outlive the window. The window is never
    // shown here, as ticking needs no visible window.
    OtherDeck(const AUTOMATION_SERVICES& services, const DECK_HOOKS& hooks, int nDeckIndex, const DeckClock& clock)
        : deck(services, hooks, nDeckIndex)
    {
        deck.Create();
        pWindow = std::make_unique<CMallowbyViewWindow>(deck, [&clock] { return clock.tick; });
    }
    ~OtherDeck() { pWindow.reset(); }

    // Declared before the window, so that it is also destroyed after it.
    CMallowbyView deck;
    std::unique_ptr<CMallowbyViewWindow> pWindow;
};
} // namespace

TEST_F(DeckWindowTest, TheDeckWindowsShareOneTimerThatTicksEveryStartedDeck)
{
    Window();
    OtherDeck second(services, hooks, 1, clock);
    OtherDeck unstarted(services, hooks, 2, clock);
    EXPECT_EQ(second.pWindow->Timer(), Window().Timer());
    // Either window may start the common timer. Starting one also enters its own deck for ticking,
    // which is why the third deck, whose window exists but was not started, stays out.
    second.pWindow->StartTimer();
    Window().StartTimer();
    ASSERT_TRUE(Window().Timer()->isActive());
    EXPECT_EQ(Window().Timer()->interval(), 50);
    // All three decks are running, so the difference seen below comes from the timer and not from
    // the run state.
    for (CMallowbyView* pDeck : {&Deck(), &second.deck, &unstarted.deck})
        pDeck->OnStart();
    clock.tick += 50;
    emit Window().Timer()->timeout({});
    EXPECT_GT(Deck().Playlist().m_nCurrentCommand, 0);
    EXPECT_GT(second.deck.Playlist().m_nCurrentCommand, 0);
    EXPECT_EQ(unstarted.deck.Playlist().m_nCurrentCommand, 0) << "a deck whose timer was not started";

    // A closed window leaves the others ticking; the last one closed stops the timer.
    const int nSecondAt = second.deck.Playlist().m_nCurrentCommand;
    // The pointer is kept because Window() would build a new window once pWindow is reset.
    QTimer* pTimer = Window().Timer();
    pWindow.reset();
    clock.tick += 50;
    emit pTimer->timeout({});
    EXPECT_GT(second.deck.Playlist().m_nCurrentCommand, nSecondAt);
    EXPECT_TRUE(pTimer->isActive());
    second.pWindow.reset();
    // The unstarted deck's window is still open here: it is the last started window that keeps the
    // timer going, not the last existing one.
    EXPECT_FALSE(pTimer->isActive());
}

TEST_F(DeckWindowTest, EachStartedDeckTicksOnceAPeriodInTheOrderTheDecksStarted)
{
    // Each deck's tick calls its closing check once; the third deck's may close a window.
    std::vector<int> ticks;
    // Begins as a function that does nothing and is captured by reference, so a later part of the
    // test can swap in an action without building the decks again.
    std::function<void()> onThirdTick = [] {};
    const auto ticking = [this, &ticks, &onThirdTick](int nDeck) {
        // Each deck gets its own copy of the hooks, with a closing check that notes the deck's
        // number; the shared vector then shows the order of the ticks.
        DECK_HOOKS counted = hooks;
        counted.IsAppClosing = [&ticks, &onThirdTick, nDeck] {
            ticks.push_back(nDeck);
            if (nDeck == 3)
                onThirdTick();
            return false;
        };
        return counted;
    };
    OtherDeck first(services, ticking(1), 1, clock);
    OtherDeck second(services, ticking(2), 2, clock);
    OtherDeck third(services, ticking(3), 3, clock);
    OtherDeck unstarted(services, ticking(4), 4, clock);
    // Started as 3, 1, 2, so that the order of starting differs from both the deck numbers and the
    // order of construction.
    third.pWindow->StartTimer();
    first.pWindow->StartTimer();
    second.pWindow->StartTimer();
    // A second start of the same window must neither give its deck two ticks a period nor move it
    // to the end of the order.
    first.pWindow->StartTimer();
    QTimer* pTimer = first.pWindow->Timer();
    for (int n = 0; n < 2; ++n)
    {
        clock.tick += 50;
        emit pTimer->timeout({});
    }
    // Two periods of three decks; a 4 would mean that the unstarted deck was ticked.
    EXPECT_EQ(ticks, (std::vector<int>{3, 1, 2, 3, 1, 2}));

    // A window the first deck in the order closes in its tick gets no tick of that period.
    ticks.clear();
    // The third deck comes first in the order, so the second deck's window goes while its own turn
    // is still ahead in the same pass. The pass has to cope with its list of decks shrinking under
    // it; the deck object itself stays.
    onThirdTick = [&second] { second.pWindow.reset(); };
    clock.tick += 50;
    emit pTimer->timeout({});
    EXPECT_EQ(ticks, (std::vector<int>{3, 1}));
}

TEST_F(DeckWindowTest, ADeckWhoseTickWaitsInAnEventLoopHoldsNoOtherDeck)
{
    // The second deck's tick, from the timer, runs an event loop of its own, as a message box
    // would, until the first deck has stepped on meanwhile.
    QEventLoop program;
    QEventLoop dialog;
    bool bOpenDialog = true;
    // Stays -1 when the waiting tick never came to its end, which the check at the bottom tells
    // apart from a first deck that stood still at 0.
    int nFirstDeckAtClose = -1;
    DECK_HOOKS waiting = hooks;
    waiting.IsAppClosing = [this, &program, &dialog, &bOpenDialog, &nFirstDeckAtClose] {
        // The flag is cleared before the loop opens, so later closing checks, also those made
        // while the loop runs, return at once.
        if (std::exchange(bOpenDialog, false))
        {
            // Blocks inside the second deck's tick, while timers go on firing from this inner
            // loop. The first deck's position is taken right after it, before the outer pass can
            // tick anything more.
            dialog.exec();
            nFirstDeckAtClose = Deck().Playlist().m_nCurrentCommand;
            program.quit();
        }
        return false;
    };
    Window();
    OtherDeck second(services, waiting, 1, clock);
    // Started before the first deck, so the waiting tick comes first in the pass and the first
    // deck can get its turn from a nested timer signal alone.
    second.pWindow->StartTimer();
    Window().StartTimer();
    Deck().OnStart();
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &watch, [this, &dialog] {
        clock.tick += 50;
        if (Deck().Playlist().m_nCurrentCommand > 0)
            dialog.quit();
    });
    watch.start(10);
    // Only a deck held for good leaves the loops this way.
    QTimer::singleShot(5000, &dialog, &QEventLoop::quit);
    QTimer::singleShot(5000, &program, &QEventLoop::quit);
    // Returns through program.quit() in the hook. After a timeout the first deck's position is
    // still 0, so the test fails instead of hanging.
    program.exec();
    EXPECT_FALSE(bOpenDialog) << "the second deck's tick ran";
    EXPECT_GT(nFirstDeckAtClose, 0) << "the first deck stepped while the second deck's tick waited";
}

TEST_F(DeckWindowTest, ADeckWhoseTickWaitsIsNotTickedAgainAndTheDecksAfterItAreNotTickedTwice)
{
    // The second of three decks waits in an event loop of its own in its first tick, until the
    // first and the third deck have ticked meanwhile. Each deck's tick calls its closing check once.
    QEventLoop program;
    QEventLoop dialog;
    int nSecondTicks = 0;
    int nSecondTicksAtClose = -1;
    int nThirdTicks = 0;
    int nThirdTicksAtClose = -1;
    DECK_HOOKS waiting = hooks;
    waiting.IsAppClosing = [&] {
        // Only the first tick waits. A nested tick of the same deck would raise the count to 2 and
        // return, so ticking it again shows up as a wrong number and not as a second wait.
        if (++nSecondTicks == 1)
        {
            dialog.exec();
            // Both counts are taken as the wait ends, to separate what happened during it from
            // what the interrupted pass does afterwards.
            nSecondTicksAtClose = nSecondTicks;
            nThirdTicksAtClose = nThirdTicks;
            program.quit();
        }
        return false;
    };
    DECK_HOOKS counted = hooks;
    counted.IsAppClosing = [&nThirdTicks] {
        ++nThirdTicks;
        return false;
    };
    Window();
    OtherDeck second(services, waiting, 1, clock);
    OtherDeck third(services, counted, 2, clock);
    // The order of starting puts the waiting deck in the middle: the first has had its turn when
    // the wait begins, and the third has not.
    Window().StartTimer();
    second.pWindow->StartTimer();
    third.pWindow->StartTimer();
    Deck().OnStart();
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &watch, [this, &dialog, &nThirdTicks] {
        clock.tick += 50;
        // Two ticks of the third deck show that it keeps being ticked during the wait, rather than
        // getting one leftover turn.
        if (Deck().Playlist().m_nCurrentCommand > 0 && nThirdTicks >= 2)
            dialog.quit();
    });
    watch.start(10);
    QTimer::singleShot(5000, &dialog, &QEventLoop::quit);
    QTimer::singleShot(5000, &program, &QEventLoop::quit);
    program.exec();
    ASSERT_GE(nThirdTicksAtClose, 2) << "the third deck ticked while the second deck's tick waited";
    EXPECT_EQ(nSecondTicksAtClose, 1) << "the waiting deck was ticked again inside its own tick";
    // The outer pass still had the third deck ahead of it when the wait began. Nested signals have
    // served that deck since, so going on with the old pass would make this count one higher than
    // at the close.
    EXPECT_EQ(nThirdTicks, nThirdTicksAtClose) << "the waiting tick, once over, ticked the third deck again";
}

TEST_F(DeckWindowTest, HeldKeysDoNotHoldTheDeck)
{
    // Both limits are written before Window() builds the deck.
    ini.PutInt("Automation Throttling DO NOT MODIFY", "MaxBurstLines", 10);
    ini.PutInt("Automation Throttling DO NOT MODIFY", "MaxContLines", 10);
    Window();
    Deck().OnStart();
    auto pressDown = [this] {
        // The last argument marks the press as an automatic repeat, as a held key sends it.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(Window().Table(), &key);
    };
    // A held key: the event loop runs out of events between its repeats, so no tick waits.
    QAbstractEventDispatcher* pDispatcher = QAbstractEventDispatcher::instance();
    ASSERT_NE(pDispatcher, nullptr);
    for (int n = 0; n < 4; ++n)
    {
        pressDown();
        // Emitted by hand because no event loop runs here. It stands for the moment the loop has
        // handled its events and is about to sleep, after which the key no longer counts as
        // waiting.
        emit pDispatcher->aboutToBlock();
        const int nBefore = Deck().Playlist().m_nCurrentCommand;
        Tick();
        EXPECT_GT(Deck().Playlist().m_nCurrentCommand, nBefore) << "tick " << n;
    }
    // Keys with no pause at all between the ticks still let every other tick run.
    int nTicksThatRan = 0;
    for (int n = 0; n < 6; ++n)
    {
        // Two presses and no idle moment before the tick, so input is waiting at each of the six
        // ticks.
        pressDown();
        pressDown();
        const int nBefore = Deck().Playlist().m_nCurrentCommand;
        Tick();
        if (Deck().Playlist().m_nCurrentCommand > nBefore)
            ++nTicksThatRan;
    }
    // A tick that was put off makes the next one run even with keys waiting: six ticks give three
    // put off and three run.
    EXPECT_EQ(nTicksThatRan, 3);
    EXPECT_TRUE(Deck().IsRunning());
}

TEST_F(DeckWindowTest, TheListTakesTheStoredFontOnlyWhenFontsAreSelectable)
{
    LOGFONT font;
    // A negative height is the character height in pixels and 700 is the bold weight, so the font
    // is expected back as pixel size 19 and QFont::Bold.
    font.lfHeight = -19;
    font.lfWeight = 700;
    std::snprintf(font.lfFaceName, sizeof(font.lfFaceName), "%s", "Courier New");
    ini.PutFont("Automation", "Font", font);
    {
        // The reference lives in its own block, as the window it names is destroyed right after.
        CMallowbyViewWindow& window = Window();
        EXPECT_NE(window.Table()->font().pixelSize(), 19) << "fonts are not selectable by default";
    }
    // The window goes before the deck it refers to. The next Window() call builds both anew, now
    // with the setting that allows the stored font.
    pWindow.reset();
    pDeck.reset();
    ini.PutBool("Automation", "UserSelectableFonts", true);
    const QFont shown = Window().Table()->font();
    EXPECT_EQ(shown.family(), "Courier New");
    EXPECT_EQ(shown.pixelSize(), 19);
    EXPECT_EQ(shown.weight(), QFont::Bold);
}

namespace
{
// Gives the titles in menu order, with the ampersand that marks the access key, so the expected
// strings hold it too.
QStringList PopupTitles(QMenuBar* pBar)
{
    QStringList titles;
    for (QAction* pAction : pBar->actions())
        titles << pAction->text();
    return titles;
}
} // namespace

TEST_F(DeckWindowTest, TheMenusAndToolbarOfEachMode)
{
    // One row of the table: the two flags for BuildMenus, the popup titles joined by commas, the
    // number of toolbar actions, and command ids that must or must not be found in the menus.
    struct Mode
    {
        bool bVideo;
        bool bAutomationOnly;
        const char* popups;
        size_t nButtons;
        std::vector<int> present;
        std::vector<int> absent;
    };
    const Mode modes[] = {
        {false, false, "&File,&Edit,&Command,&Run,&Import,&View,&Logs,&Setup,&Programs,&User,&Window,&Help", 23,
         {3105, 3099, 3142, 3116, 2792, 3002, 3091, 3596, 3940, 4296, 4335}, {4266, 3933, 3756, 3153}},
        {false, true, "&File,&Edit,&Command,&Run,&Import,&View,&Logs,&Setup,&Programs,&User,&Window,&Help", 23,
         {2789, 2845, 3019}, {2792, 2871, 2783, 2785, 2985, 2915, 3001, 3002, 3165}},
        {true, false, "&File,&Edit,&Run,&Import,&View,&Logs,&Setup,&Programs,&Help", 18,
         {4266, 3933, 3934, 3756, 4065, 3099, 3100, 3940, 4335}, {4296, 3142, 3144, 3498, 3153, 3596, 3089, 3558, 3505, 3509, 3116, 3091}},
    };
    for (const Mode& mode : modes)
    {
        // Each mode gets a fresh window on the same deck, so no menu entry of an earlier mode can
        // answer for a later one.
        CMallowbyViewWindow window(Deck(), [this] { return clock.tick; });
        window.BuildMenus(mode.bVideo, mode.bAutomationOnly, nullptr);
        EXPECT_EQ(PopupTitles(window.MenuBar()).join(","), mode.popups) << mode.bVideo;
        EXPECT_EQ(window.ToolBar()->actions().size(), mode.nButtons);
        for (int nId : mode.present)
            EXPECT_NE(window.MenuAction(nId), nullptr) << nId << " video " << mode.bVideo;
        // MenuAction gives null for an id the mode does not offer, so the absent list checks that
        // entries are left out and not merely disabled.
        for (int nId : mode.absent)
            EXPECT_EQ(window.MenuAction(nId), nullptr) << nId << " video " << mode.bVideo;
    }
    CMallowbyViewWindow video(Deck(), [this] { return clock.tick; });
    video.BuildMenus(true, false, nullptr);
    // F8 loads in both modes; Ctrl+O is the import-log information.
    EXPECT_EQ(video.MenuAction(3105)->text(), "&Open/Load...\tF8");
    EXPECT_EQ(video.MenuAction(3756)->text(), "&Sorrendo Setup...");
    const QList<QAction*> buttons = video.ToolBar()->actions();
    // Positions in the toolbar of 18: 16 and 17 are its last two. In the other mode's toolbar of
    // 23 the button showing F7 stands at 21.
    EXPECT_EQ(buttons[16]->toolTip(), "Ctrl+N Notes");
    EXPECT_EQ(buttons[17]->statusTip(), "") << "next line has no prompt";
    EXPECT_EQ(buttons[17]->iconText(), "F7") << "a button without a tooltip still shows its key";

    CMallowbyViewWindow radio(Deck(), [this] { return clock.tick; });
    radio.BuildMenus(false, false, nullptr);
    // The menus show the keys that run their commands: Ctrl+S goes to a line, Ctrl+L locks.
    EXPECT_EQ(radio.MenuAction(3102)->text(), "&Save...\tF9");
    EXPECT_EQ(radio.MenuAction(3694)->text(), "Audio Recon &Log Info...\tCtrl+O");
    const QList<QAction*> radioButtons = radio.ToolBar()->actions();
    EXPECT_EQ(radioButtons[21]->iconText(), "F7");
    EXPECT_EQ(radioButtons[22]->iconText(), "Ctrl+J");
    EXPECT_EQ(radioButtons[2]->iconText(), "F3");
}

TEST_F(DeckWindowTest, MenuEntriesFollowTheRunStateAndLaterCommandsWaitDisabled)
{
    std::vector<int> hostRuns;
    // The host's callback serves two questions. With bRun false it says whether the host offers
    // the command, with true it also runs it, so just the real runs are noted. False for other ids
    // leaves them to the window.
    Window().BuildMenus(false, false, [&hostRuns](int nId, bool bRun) {
        if (nId != 57602)
            return false;
        if (bRun)
            hostRuns.push_back(nId);
        return true;
    });
    // Looks the entry up at each call, so the same check can be repeated after a state change. The
    // id must be in the menus, as the pointer is not tested.
    auto enabled = [this](int nId) { return Window().MenuAction(nId)->isEnabled(); };
    EXPECT_TRUE(enabled(3099));
    EXPECT_FALSE(enabled(3100));
    EXPECT_TRUE(enabled(3105));
    EXPECT_TRUE(enabled(3116));
    EXPECT_TRUE(enabled(3102));
    EXPECT_TRUE(enabled(3548)) << "printing is always offered";
    EXPECT_FALSE(enabled(4336)) << "the logging settings window comes with its own work";
    EXPECT_TRUE(enabled(57602));

    Window().MenuAction(3099)->trigger();
    ASSERT_TRUE(Deck().IsRunning());
    // No UpdateMenuStates() call is needed after a start made through the window: the entries have
    // already changed over.
    EXPECT_FALSE(enabled(3099));
    EXPECT_TRUE(enabled(3100));
    EXPECT_TRUE(enabled(3144));
    EXPECT_TRUE(Window().Action(CMallowbyViewWindow::ID_STOP_KEY)->isEnabled()) << "F4 works once the deck runs";
    EXPECT_FALSE(Window().Action(CMallowbyViewWindow::ID_STEP)->isEnabled());

    // The playlist's flag is set behind the window's back, so the menu states have to be refreshed
    // by hand.
    Deck().Playlist().m_bStopPending = 1;
    Window().UpdateMenuStates();
    EXPECT_FALSE(enabled(3144)) << "a fade to stop is under way";
    Deck().Playlist().m_bStopPending = 0;
    Window().UpdateMenuStates();
    Window().Action(CMallowbyViewWindow::ID_STOP_KEY)->trigger();
    EXPECT_FALSE(Deck().IsRunning());

    Window().MenuAction(57602)->trigger();
    EXPECT_EQ(hostRuns, std::vector<int>{57602});
}

TEST(StartBeforeEndDlgWindowTest, PlayFromStartOnAThreeMinuteItem)
{
    // An item of 180 seconds with no end time set. The dialog opens on the last five seconds.
    CStartBeforeEndDlg dialog(nullptr, 180, 0, false);
    CStartBeforeEndDlgWindow window(dialog, CUiHooks{}, [] { return int64_t{0}; });
    EXPECT_TRUE(window.m_choices[CStartBeforeEndDlg::kPlayLast5]->isChecked());
    window.m_choices[CStartBeforeEndDlg::kPlayFromStart]->click();
    EXPECT_FALSE(window.m_choices[CStartBeforeEndDlg::kPlayLast5]->isChecked()) << "the choices exclude each other";
    window.m_pFromStart->setText("00:00:30");
    // The OK button is found by its caption, as a user would find it.
    for (QPushButton* pButton : window.findChildren<QPushButton*>())
        if (pButton->text() == "OK")
            pButton->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // The result counts back from the end of the item: 180 - 30 = 150 seconds are left to play.
    EXPECT_EQ(dialog.m_nResultSeconds, 150);
}

TEST(StartBeforeEndDlgWindowTest, ResumeAndEndAtCountsFromTheMomentOfOk)
{
    // A 600 second item that should end at 10:05:00, given in milliseconds since midnight as
    // 36300000.
    CStartBeforeEndDlg dialog(nullptr, 600, (10 * 3600 + 5 * 60) * 1000, false);
    int64_t nNow = 10 * 3600 * 1000; // 10:00:00 when the dialog opens
    CStartBeforeEndDlgWindow window(dialog, CUiHooks{}, [&nNow] { return nNow; });
    window.m_choices[CStartBeforeEndDlg::kResumeAndEndAt]->click();
    // The window reads the time through a reference, so moving it here is seen when OK is clicked.
    nNow += 60 * 1000; // the operator takes a minute
    for (QPushButton* pButton : window.findChildren<QPushButton*>())
        if (pButton->text() == "OK")
            pButton->click();
    ASSERT_EQ(window.result(), QDialog::Accepted);
    // From 10:01:00 to 10:05:00 are 240 seconds. Counting from the opening of the dialog would
    // give 300 and end the item a minute late.
    EXPECT_EQ(dialog.m_nResultSeconds, 240) << "the item still ends at 10:05:00";
}

TEST_F(DeckWindowTest, DeckShortcutsFollowTheirStateAndTheBlinkingPanes)
{
    // The live-assist console and the macro command wait for the application's services.
    Window().UpdateControls();
    EXPECT_FALSE(Window().Action(CMallowbyViewWindow::ID_LIVE_ASSIST)->isEnabled());
    EXPECT_FALSE(Window().Action(CMallowbyViewWindow::ID_MACRO)->isEnabled());
    EXPECT_FALSE(Window().Action(CMallowbyViewWindow::ID_BREAK_AWAY)->isEnabled()) << "only while running";
    EXPECT_EQ(Window().Action(CMallowbyViewWindow::ID_BREAK_AWAY)->shortcuts(),
              (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_B), QKeySequence(Qt::Key_Tab)}));

    Window().Action(CMallowbyViewWindow::ID_START_KEY)->trigger();
    ASSERT_TRUE(Deck().IsRunning());
    // The action's state is brought up to date before it is triggered, since Qt ignores a trigger
    // on a disabled action.
    Window().UpdateControls();
    EXPECT_TRUE(Window().Action(CMallowbyViewWindow::ID_BREAK_AWAY)->isEnabled());
    Window().Action(CMallowbyViewWindow::ID_BREAK_AWAY)->trigger();
    EXPECT_EQ(Deck().Playlist().m_bStopAfterLine, 1);
    Window().UpdatePanes(1000); // 1000 / 200 = 5: shown
    EXPECT_EQ(Window().Pane(3539)->text(), "BREAK AWAY");
    // 1200 / 200 = 6: an even number blanks the pane, so it changes every 200 ms.
    Window().UpdatePanes(1200);
    EXPECT_EQ(Window().Pane(3539)->text(), "");
    Window().Action(CMallowbyViewWindow::ID_STOP_KEY)->trigger();
}

namespace
{
// Acts on the modal dialog of that class once its own event loop shows it.
template <class Dialog>
void WhenDialogShows(std::function<void(Dialog&)> act)
{
    // Has to be set up before the dialog is opened, because the call that opens it blocks until it
    // closes; the timer then fires from the dialog's own event loop. The application owns the
    // timer in case the dialog never comes.
    auto* pPoll = new QTimer(qApp);
    QObject::connect(pPoll, &QTimer::timeout, pPoll, [pPoll, act] {
        // The cast gives null while no modal window is up or another kind is, and the polling goes
        // on.
        if (auto* pDialog = qobject_cast<Dialog*>(QApplication::activeModalWidget()))
        {
            // Stopped before the action, which may run events itself and would otherwise be called
            // again. The deletion is put off because this code runs from the timer's own signal.
            pPoll->stop();
            pPoll->deleteLater();
            act(*pDialog);
        }
    });
    pPoll->start(1);
}
} // namespace

TEST_F(DeckWindowTest, FontTakesTheChosenFontMeasuresTheRowsAgainAndStoresIt)
{
    Window().BuildMenus(false, false, nullptr);
    Window().UpdateMenuStates();
    EXPECT_FALSE(Window().MenuAction(CMallowbyViewWindow::ID_FONT)->isEnabled()) << "fonts are not selectable";
    // The command is sent directly, past the disabled menu entry, to show that it also refuses by
    // itself.
    Window().OnCommand(CMallowbyViewWindow::ID_FONT);
    EXPECT_TRUE(messages.empty()) << "no dialog, no warning";

    pWindow.reset();
    pDeck.reset();
    ini.PutBool("Automation", "UserSelectableFonts", true);
    Window().BuildMenus(false, false, nullptr);
    Window().UpdateMenuStates();
    ASSERT_TRUE(Window().MenuAction(CMallowbyViewWindow::ID_FONT)->isEnabled());
    // Queued ahead of the trigger below, which does not return until the dialog is accepted.
    WhenDialogShows<QFontDialog>([](QFontDialog& dialog) {
        QFont font = dialog.currentFont();
        font.setPixelSize(31);
        dialog.setCurrentFont(font);
        dialog.accept();
    });
    Window().MenuAction(CMallowbyViewWindow::ID_FONT)->trigger();

    EXPECT_EQ(Window().Table()->font().pixelSize(), 31);
    const QFontMetrics metrics(Window().Table()->font());
    // A pixel above the text and one for the grid line, so that the underscores are not cut off.
    EXPECT_EQ(Window().Table()->verticalHeader()->defaultSectionSize(), metrics.height() + metrics.leading() + 2);
    EXPECT_TRUE(Deck().m_bFontChosen);
    LOGFONT stored{};
    ini.GetFont("Automation", "Font", stored, "Tahoma", 80, false);
    // Stored as a negative height, the form for a size in pixels, so the 31 chosen in the dialog
    // comes back as -31.
    EXPECT_EQ(stored.lfHeight, -31);
    ASSERT_EQ(messages.size(), 1u);
    // The fixture joins caption and text as "caption: text", so the first nine characters are the
    // caption. The comparison stops after 73 characters, at the first word of the second line.
    EXPECT_EQ(messages[0].substr(0, 73), "Warning: After you change the font or point size, the change may not\ntake");
}

TEST_F(DeckWindowTest, FileTransferAndTextToWaveNeedTheTaggedPlaylistFormat)
{
    Window().BuildMenus(false, false, nullptr);
    Window().UpdateMenuStates();
    EXPECT_FALSE(Window().MenuAction(CMallowbyViewWindow::ID_INSERT_FILE_TRANSFER)->isEnabled());
    EXPECT_FALSE(Window().MenuAction(CMallowbyViewWindow::ID_INSERT_TEXT_TO_WAVE)->isEnabled());
    // An entry that does not depend on the format shows that the two above are disabled for that
    // reason and not along with the whole menu.
    EXPECT_TRUE(Window().MenuAction(3692)->isEnabled()) << "other logic lines are offered";
    // Set straight on the playlist, so the entries follow only after the refresh on the next line.
    Deck().Playlist().m_bTaggedFormat = 1;
    Window().UpdateMenuStates();
    EXPECT_TRUE(Window().MenuAction(CMallowbyViewWindow::ID_INSERT_FILE_TRANSFER)->isEnabled());
    EXPECT_TRUE(Window().MenuAction(CMallowbyViewWindow::ID_INSERT_TEXT_TO_WAVE)->isEnabled());
}

TEST_F(DeckWindowTest, TimePanesShowTheirCaptionsWhileNothingPlays)
{
    // The panes start with a time, 00:00:00 in the pane for the time left; the first update with
    // nothing playing puts the captions there.
    Window().UpdatePanes(1000);
    EXPECT_EQ(Window().Pane(3536)->text(), "Outro: ");
    EXPECT_EQ(Window().Pane(3537)->text(), "Played:");
    EXPECT_EQ(Window().Pane(3538)->text(), "Left:");
}

TEST_F(DeckWindowTest, CtrlAReachesALiveAssistConsoleSetAfterTheDeckOpenedAndNeverSelectsEveryRow)
{
    // Empty at first. The hook holds a pointer to it, so the assignment further down reaches a
    // deck and window that have long been built.
    std::function<void(int)> showLiveAssist;
    hooks.pShowLiveAssist = &showLiveAssist;
    QTableView* pTable = Window().Table();
    Window().UpdateControls();
    ASSERT_FALSE(Window().Action(CMallowbyViewWindow::ID_LIVE_ASSIST)->isEnabled());
    // With the key's action disabled the list gets the key press itself.
    pTable->selectRow(3);
    QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QApplication::sendEvent(pTable, &selectAll);
    // The key event sent above leaves Ctrl noted as held in the application, which would change
    // how the list treats later selections; the check after it makes sure that it is released.
    LetGoOfKeyboardModifiers(pTable);
    ASSERT_EQ(QGuiApplication::keyboardModifiers(), Qt::NoModifier);
    // The list would normally answer Ctrl+A by selecting every row. The row picked before must
    // still be the one selected.
    EXPECT_EQ(Window().GetSelectedRows(), std::vector<int>{3});

    std::vector<int> shown;
    showLiveAssist = [&shown](int nDeck) { shown.push_back(nDeck); };
    Window().UpdateControls();
    ASSERT_TRUE(Window().Action(CMallowbyViewWindow::ID_LIVE_ASSIST)->isEnabled());
    Window().Action(CMallowbyViewWindow::ID_LIVE_ASSIST)->trigger();
    // The console is asked for with the deck's index, which is 0 for the fixture's deck.
    EXPECT_EQ(shown, std::vector<int>{0});
    EXPECT_FALSE(Window().Action(CMallowbyViewWindow::ID_MACRO)->isEnabled()) << "no macro command yet";
}

TEST_F(DeckWindowTest, PastLogsAreChosenInTheirOwnFolderAndOpenedThroughTheShell)
{
    hooks.UserFolder = [this] { return folder.Path("user/"); };
    hooks.ActivityLogFolder = [this] { return folder.Path("logs/"); };
    std::vector<std::string> opened;
    hooks.ShellOpen = [&opened](const std::string& path) { opened.push_back(path); };
    std::string chosen;
    std::vector<std::string> offered;
    // Stands in for the file dialog: it notes the folder it was opened in and returns the path in
    // chosen, where an empty path means that the user cancelled.
    services.OpenFileDialog = [&](const std::string&, const std::string& filter, const std::string& start,
                                  std::string& path) {
        offered.push_back(start);
        EXPECT_EQ(filter, "Log Files (*.log)|*.log|All Files (*.*)|*.*||");
        path = chosen;
        return !chosen.empty();
    };
    const std::string log = folder.Path("old.log");
    // The temporary stream is closed at the end of the statement, so the file exists on disk
    // before it is offered.
    std::ofstream(log) << "log";
    const struct
    {
        int nId;
        std::string folder;
    } viewers[] = {{CMallowbyViewWindow::ID_PAST_CONFIRM_LOG, "user/Confirm/"},
                   {CMallowbyViewWindow::ID_PAST_TECH_LOG, "logs/"},
                   {CMallowbyViewWindow::ID_PAST_SYNC_LOG, "user/temp/"}};
    for (const auto& viewer : viewers)
    {
        offered.clear();
        opened.clear();
        chosen.clear();
        // The command counts as handled even though the user cancels the dialog.
        EXPECT_TRUE(Window().OnCommand(viewer.nId));
        EXPECT_EQ(offered, std::vector<std::string>{folder.Path(viewer.folder)}) << viewer.nId;
        EXPECT_TRUE(opened.empty()) << "cancelled";
        // The dialog accepts this path, so it is the window that has to notice the file is missing
        // before it calls the shell.
        chosen = folder.Path("missing.log");
        Window().OnCommand(viewer.nId);
        EXPECT_TRUE(opened.empty()) << "a file that is not there";
        chosen = log;
        Window().OnCommand(viewer.nId);
        EXPECT_EQ(opened, std::vector<std::string>{log}) << viewer.nId;
    }
}

TEST_F(DeckWindowTest, F7RestartsAfterTheSelectedLineOrAtThePendingJump)
{
    // Without a jump the deck restarts one past the selected row, 5 + 1 = 6; with a jump pending
    // on row 12 it restarts at 12 itself.
    const struct
    {
        bool bJump;
        int nRestartLine;
    } cases[] = {{false, 6}, {true, 12}};
    // Jump is refused under the edit lock, and the lock moves the selection with the running line.
    Deck().Playlist().m_bLocked = 0;
    for (const auto& c : cases)
    {
        Window().Table()->selectRow(5);
        Deck().OnStart();
        ASSERT_TRUE(Deck().IsRunning());
        ASSERT_EQ(Deck().Playlist().m_nCurrentCommand, 5);
        if (c.bJump)
        {
            Window().Table()->selectRow(12);
            Window().OnCommand(CMallowbyViewWindow::ID_JUMP);
            // The selection goes back to 5, so a restart at 12 can come from the pending jump
            // alone.
            Window().Table()->selectRow(5);
        }
        Window().OnCommand(CMallowbyViewWindow::ID_NEXT_LINE);
        EXPECT_TRUE(Deck().IsRunning()) << c.bJump;
        EXPECT_EQ(Deck().Playlist().m_nCurrentCommand, c.nRestartLine) << c.bJump;
        Window().OnCommand(CMallowbyViewWindow::ID_STOP);
        ASSERT_FALSE(Deck().IsRunning());
    }
}

TEST_F(DeckWindowTest, CtrlBTwiceLetsTheDeckRunOnPastTheLine)
{
    // One press asks for a stop after the line and a second takes the request back, so the two
    // runs differ in nothing but the number of presses.
    for (const int nPresses : {1, 2})
    {
        Window().Table()->selectRow(5);
        Deck().OnStart();
        ASSERT_TRUE(Deck().IsRunning());
        // Enables the break-away action, which is offered while the deck runs; a trigger on a
        // disabled action would do nothing.
        Window().UpdateControls();
        for (int n = 0; n < nPresses; ++n)
            Window().Action(CMallowbyViewWindow::ID_BREAK_AWAY)->trigger();
        for (int n = 0; n < 4; ++n)
            Tick();
        if (nPresses == 1)
        {
            EXPECT_FALSE(Deck().IsRunning()) << "a break away stops after the line";
            EXPECT_EQ(Deck().Playlist().m_nCurrentCommand, 6);
        }
        else
        {
            EXPECT_TRUE(Deck().IsRunning());
            EXPECT_GT(Deck().Playlist().m_nCurrentCommand, 6);
        }
        Window().OnCommand(CMallowbyViewWindow::ID_STOP);
        ASSERT_FALSE(Deck().IsRunning());
    }
}

namespace
{
// Counts the rows the window's list was told to draw again.
struct RowRedraws
{
    explicit RowRedraws(QTableView& table)
    {
        // The context object ends the connection when this counter is destroyed, so the table may
        // outlive it.
        QObject::connect(table.model(), &QAbstractItemModel::dataChanged, &context,
                         [this](const QModelIndex& first, const QModelIndex& last) {
                             // The range includes its last row: a change from row 3 to row 5 adds
                             // 3, 4 and 5. A row drawn twice is listed twice.
                             for (int nRow = first.row(); nRow <= last.row(); ++nRow)
                                 rows.push_back(nRow);
                         });
    }
    // Returns the rows since the last call and empties the list, so each check sees its own
    // stretch of ticks.
    std::vector<int> Take() { return std::exchange(rows, {}); }

    QObject context;
    std::vector<int> rows;
};

// Counts the style changes a widget goes through.
class StyleChanges : public QObject
{
public:
    explicit StyleChanges(QWidget& widget) { widget.installEventFilter(this); }
    int nChanges = 0;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::StyleChange)
            ++nChanges;
        // The event is counted and passed on, so the widget still takes its new style.
        return QObject::eventFilter(pWatched, pEvent);
    }
};
} // namespace

TEST_F(DeckWindowTest, AStoppedDeckDrawsItsRowAndEnablesItsCommandsOnlyWhenSomethingMoved)
{
    bool bHostOffers = false;
    Window().BuildMenus(false, false, [&bHostOffers](int nId, bool bRun) {
        // Says yes to the question alone, never to a run, and only once the test raises the flag;
        // nothing tells the window that the answer has changed.
        return nId == CMallowbyViewWindow::ID_VOICE_TRACK && !bRun && bHostOffers;
    });
    RowRedraws redraws(*Window().Table());
    // The clock stands at the start of a second: nineteen more ticks stay within it.
    Tick();
    EXPECT_FALSE(redraws.Take().empty()) << "the first tick draws the list";
    const int nUpdates = Window().ControlUpdates();
    // With ticks of 50 ms these sixteen and the first bring the clock to 850 ms, so the second
    // shown in the row does not change.
    for (int n = 0; n < 16; ++n)
        Tick();
    EXPECT_EQ(redraws.Take(), std::vector<int>{}) << "nothing moved: nothing is drawn";
    EXPECT_EQ(Window().ControlUpdates(), nUpdates) << "nothing moved: no command is asked again";

    // The user picks a row: the deck takes it as its current line and enables anew, and its
    // next tick draws the new current row.
    Window().Table()->selectRow(7);
    // The two ticks after the selection end at 950 ms, still in the same second, so the one redraw
    // of row 7 is due to the new current line.
    Tick();
    EXPECT_EQ(Deck().Playlist().m_nCurrentCommand, 7);
    EXPECT_GT(Window().ControlUpdates(), nUpdates);
    Tick();
    EXPECT_EQ(redraws.Take(), std::vector<int>{7});

    // The next second of the clock draws the row once, for the times it shows.
    Tick();
    Tick();
    // The first of these two ticks reaches the full second and draws the row; the second finds
    // nothing new. Drawing on both would list row 7 twice.
    EXPECT_EQ(redraws.Take(), std::vector<int>{7});

    // The host's commands, whose state the deck cannot see, are asked again on the keys and
    // buttons within a second.
    QAction* pVoiceTrack = Window().Action(CMallowbyViewWindow::ID_VOICE_TRACK);
    EXPECT_FALSE(pVoiceTrack->isEnabled());
    bHostOffers = true;
    // Twenty ticks are one second of the deck's time, the longest the state may lag; the loop ends
    // as soon as the action is enabled.
    for (int n = 0; n < 20 && !pVoiceTrack->isEnabled(); ++n)
        Tick();
    EXPECT_TRUE(pVoiceTrack->isEnabled());

    // A start shows at once, and a running deck draws its row on every display refresh.
    Window().Action(CMallowbyViewWindow::ID_START_KEY)->trigger();
    ASSERT_TRUE(Deck().IsRunning());
    EXPECT_TRUE(Window().Action(CMallowbyViewWindow::ID_STOP_KEY)->isEnabled());
    EXPECT_FALSE(Window().MenuAction(CMallowbyViewWindow::ID_START)->isEnabled());
}

TEST_F(DeckWindowTest, TheBlinkingPanesAreRedFromTheStartAndNotStyledAgainOnEachTick)
{
    // The filters go on after the window has been built, so the styling done while it was made is
    // not counted.
    StyleChanges breakAway(*Window().Pane(3539));
    StyleChanges jump(*Window().Pane(4225));
    for (const int nId : {3539, 4225})
        EXPECT_TRUE(Window().Pane(nId)->styleSheet().contains("#ff0000")) << nId;
    Window().StartTimer();
    // Ten ticks cover half a second, longer than two blink phases of 200 ms. Setting a style sheet
    // sends the widget a style change, so a pane styled on each tick would count up here.
    for (int n = 0; n < 10; ++n)
    {
        clock.tick += CMallowbyView::kTimerIntervalMs;
        emit Window().Timer()->timeout({});
    }
    EXPECT_EQ(breakAway.nChanges, 0);
    EXPECT_EQ(jump.nChanges, 0);
}
