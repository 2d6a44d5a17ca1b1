/*
 * Operates an open console as its user would, with keys, clicks, drags and menus, and checks what
 * arrives in the playlist, the preset groups and the calls the fixture records. The fixture's
 * constructor opens the console on deck 1 and runs one tick, so each of its tests starts with a
 * filled form. Tests then set lines and the selected line, tick again where the rows must follow,
 * and send the input. Some keys only arm an action in the model, which a following digit key or
 * click carries out on one item. The group selection dialog at the end is tested alone, without a
 * console.
 */
#include "LiveAssistFixture.h"
#include "OnAirWindowHost.h"

#include "shell/frame/CRuntimeClass.h"
#include "shell/frame/CView.h"
#include "automation/deck/BulkEditLines.h"
#include "automation/playlist/CPlaylist.h"
#include "players/ui/CMallowby2Frame.h"
#include "players/ui/CMallowby2View.h"
#include "support/KeyModifiers.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

using namespace LiveAssistIds;

namespace
{

// The console window driven by the mouse and the keys, over the fixture's deck.
class LiveAssistConsoleHandsTest : public LiveAssistFixture
{
protected:
    LiveAssistConsoleHandsTest()
    {
        theApp.m_strSecondIni = folder.Path("window.ini");
        CRuntimeClass<CView>::Register<CMallowby2View>("CMallowby2View");
        CMallowby2View::ServicesFactory() = [this] { return ConsoleServices(); };
        m_host.Show();
        // The deck is entered as open before the command looks for it, and the class and factory
        // above are set before the command creates the view.
        openDecks[0] = &Deck();
        theApp.m_programHooks.ShowLiveAssistConsole(0);
        QApplication::processEvents();
        View()->OnTimer();
    }
    ~LiveAssistConsoleHandsTest() override
    {
        // The frames are deleted while the factory and m_host still exist; only then is the shared
        // state reset.
        for (CPersisIniMDIChildWnd* pFrame : theApp.m_pLiveAssistTemplate->GetFrames())
            delete pFrame;
        CMallowby2View::ServicesFactory() = nullptr;
        theApp.m_strSecondIni.clear();
        theApp.m_nLiveAssistDeck = -1;
    }
    CMallowby2Frame* Frame() const { return dynamic_cast<CMallowby2Frame*>(theApp.m_pLiveAssistFrame); }
    CMallowby2View* View() const { return dynamic_cast<CMallowby2View*>(ViewOfFrame(Frame())); }
    CMallowby2Model& Model() const { return View()->Model(); }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The view needs the focus first, because its shortcuts are meant to win only while the
        // console has it.
        View()->setFocus();
        QTest::keyClick(View(), key, modifiers);
    }

    OnAirWindowHost m_host{ini, ini.m_strDefaultFile};
};

// A digit key addresses a line counted from the selected one: digit d reaches selected + d - 1.
// With 2391 selected, 9 gives 2399, the last line; with 2392 it would give 2400, so nothing may
// happen, while 8 gives 2399.
TEST_F(LiveAssistConsoleHandsTest, TheDigitKeyNineReachesTheLastLineOnly)
{
    // Both of the last lines get a file named after their index, so a result that is off by one
    // shows up as the wrong name.
    for (int nLine : {2398, 2399})
        PutLine(nLine, 36).strResolved = fmt::sprintf("/cuts/%d.wav", nLine);
    display.nSelected = 2391;
    Key(Qt::Key_Q, Qt::AltModifier);
    EXPECT_EQ(Model().m_nPendingAction, CMallowby2Model::kArmAudCue);
    Key(Qt::Key_9);
    EXPECT_EQ(editedFiles, std::vector<std::string>{"/cuts/2399.wav"});
    display.nSelected = 2392;
    Key(Qt::Key_Q, Qt::AltModifier);
    Key(Qt::Key_9);
    EXPECT_EQ(editedFiles.size(), 1u) << "past the last line the key does nothing";
    Key(Qt::Key_8);
    EXPECT_EQ(editedFiles.back(), "/cuts/2399.wav");
}

TEST_F(LiveAssistConsoleHandsTest, MouseClicksAndDragsReachTheItemsUnderThePointer)
{
    groups[0].strName = "Show";
    groups[0].buttons[4] = {"/cuts/e.wav", ""};
    // Delete only arms the deletion; the click that follows picks the preset to clear. Offset 4 is
    // preset E, counting from A at 0.
    Key(Qt::Key_Delete);
    QTest::mouseClick(View()->Control(kPresetText + 4), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(groups[0].buttons[4].strFile, "") << "the armed deletion cleared preset E";

    for (int nLine = 10; nLine <= 14; ++nLine)
        PutLine(nLine, 36, fmt::sprintf("l%d", nLine));
    display.nSelected = 9;
    // The rows show lines from the selected one on, and the tick brings them up to date before the
    // drag begins.
    View()->OnTimer();
    // Row 1 shows line 10, row 4 line 13.
    QWidget* pFrom = View()->Control(kRowColumn1 + 3 * 1);
    // Each row has three column ids in sequence, so the first column of row r is kRowColumn1 + 3 *
    // r.
    QWidget* pTo = View()->Control(kRowColumn1 + 3 * 4);
    QTest::mousePress(pFrom, Qt::LeftButton, {}, QPoint(10, 10));
    // The release goes to the control that was pressed, as Qt delivers it while a button is held.
    // Its position is the target's point, mapped through the view into the source's coordinates,
    // and so lies outside the source.
    QTest::mouseRelease(pFrom, Qt::LeftButton, {}, pFrom->mapFrom(View(), pTo->mapTo(View(), QPoint(10, 10))));
    auto fileOf = [this](int nLine) {
        return dynamic_cast<IFileNameLine*>(Deck().Playlist().GetLine(nLine))->GetFileName();
    };
    EXPECT_EQ(fileOf(13), "l10");
    EXPECT_EQ(fileOf(10), "l11");
}

TEST_F(LiveAssistConsoleHandsTest, RightClicksAndCtrlKeysOpenTheItemMenus)
{
    Key(Qt::Key_9, Qt::ControlModifier);
    EXPECT_EQ(View()->ItemMenu(), nullptr) << "there is no ninth row";
    Key(Qt::Key_E, Qt::ControlModifier);
    ASSERT_NE(View()->ItemMenu(), nullptr) << "Ctrl+E opens preset E's menu";
    EXPECT_EQ(View()->ItemMenu()->actions().size(), 7);
    EXPECT_EQ(Model().m_nMenuIndex, 4);
    // The first menu is closed and its events run before the second is asked for, so the checks
    // below do not meet the old one.
    View()->ItemMenu()->close();
    QApplication::processEvents();

    PutLine(20, 36, "doomed");
    display.nSelected = 19;
    View()->OnTimer();
    QWidget* pRow = View()->Control(kRowColumn1 + 3);
    const QPoint at = pRow->mapTo(View(), QPoint(5, 5));
    // The event is sent to the view and not to the row, so the view has to find the row from the
    // position.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, View()->mapToGlobal(at));
    QApplication::sendEvent(View(), &event);
    QMenu* pMenu = View()->ItemMenu();
    ASSERT_NE(pMenu, nullptr);
    QStringList texts;
    for (QAction* pAction : pMenu->actions())
        texts << pAction->text();
    EXPECT_EQ(texts, (QStringList{"&Insert", "&Delete", "Cu&t", "&Copy", "&Paste", "&Fade To Stop", "&Jump"}));
    // Entry 1 is Delete, as the list of texts just checked confirms.
    pMenu->actions()[1]->trigger();
    EXPECT_EQ(Deck().Playlist().GetLine(20)->GetType(), 10) << "the line below moved up in its place";
    pMenu->close();
    QApplication::processEvents();
}

TEST_F(LiveAssistConsoleHandsTest, TheConsolesKeysGoBeforeTheMainWindowsWhileItHasTheFocus)
{
    // The main window's own users of the same keys: a menu with an Alt mnemonic and two
    // window-wide shortcuts.
    QMainWindow& main = m_host.m_main;
    QMenu* pPrograms = main.menuBar()->addMenu("&Programs");
    pPrograms->addAction("&Launch");
    QSignalSpy programsShown(pPrograms, &QMenu::aboutToShow);
    auto* pSwitch = new QAction("&Switch", &main);
    pSwitch->setShortcut(Qt::Key_F7);
    auto* pDualScreen = new QAction("Toggle Active &Dual Screen", &main);
    pDualScreen->setShortcut(Qt::CTRL | Qt::Key_F2);
    // A shortcut works only for an action that belongs to a widget, so both are added to the main
    // window.
    main.addActions({pSwitch, pDualScreen});
    QSignalSpy switched(pSwitch, &QAction::triggered);
    QSignalSpy dualScreen(pDualScreen, &QAction::triggered);
    // Qt matches window-wide shortcuts only in the active window. Without this the main window's
    // actions would stay silent for the wrong reason and the zero counts below would mean nothing.
    QApplication::setActiveWindow(&main);

    struct Case
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    for (const Case& c : {Case{Qt::Key_F7, Qt::NoModifier}, Case{Qt::Key_P, Qt::AltModifier},
                          Case{Qt::Key_F2, Qt::ControlModifier}})
    {
        const QKeySequence sequence(QKeyCombination(c.modifiers, c.key));
        QAction* pConsoleAction = nullptr;
        // The console's own action for the same keys is looked up so that the test can see it run,
        // and not merely see the main window's stay quiet.
        for (QAction* pAction : View()->actions())
            if (pAction->shortcuts().contains(sequence))
                pConsoleAction = pAction;
        ASSERT_NE(pConsoleAction, nullptr) << sequence.toString().toStdString();
        QSignalSpy ran(pConsoleAction, &QAction::triggered);
        Key(c.key, c.modifiers);
        LetGoOfKeyboardModifiers(View());
        EXPECT_EQ(ran.count(), 1) << sequence.toString().toStdString() << " runs the console's command";
        // A command may leave an action armed; clearing it lets the next case start from the same
        // state.
        Model().m_nPendingAction = CMallowby2Model::kArmNone;
    }
    EXPECT_EQ(switched.count(), 0);
    EXPECT_EQ(dualScreen.count(), 0);
    // Alt+P is also the mnemonic of the Programs menu, which must not have opened.
    EXPECT_EQ(programsShown.count(), 0);

    // Away from the console the main window keeps its keys.
    auto* pElsewhere = new QWidget(&main);
    pElsewhere->setFocusPolicy(Qt::StrongFocus);
    pElsewhere->show();
    // Once the focus is outside the console, the F7 that ran the console's command before must
    // reach the main window's action.
    pElsewhere->setFocus();
    QTest::keyClick(pElsewhere, Qt::Key_F7);
    EXPECT_EQ(switched.count(), 1);
}

TEST_F(LiveAssistConsoleHandsTest, TheMenuBarStandsAboveTheFormAndReachesTheCommandsWithoutKeys)
{
    QMenuBar* pMenuBar = View()->MenuBar();
    ASSERT_NE(pMenuBar, nullptr);
    EXPECT_TRUE(pMenuBar->isVisible());
    EXPECT_EQ(pMenuBar->parentWidget(), Frame()) << "on the frame, so the form keeps its place";
    QStringList titles;
    for (QAction* pAction : pMenuBar->actions())
        titles << pAction->text();
    EXPECT_EQ(titles, (QStringList{"Live-&Assist", "&Setup", "&Help"}));

    QMenu* pConsole = pMenuBar->actions()[0]->menu();
    const auto item = [pConsole](const QString& text) {
        for (QAction* pAction : pConsole->actions())
            if (pAction->text() == text)
                return pAction;
        // The cast gives both returns the type QAction*, which the lambda needs to deduce a single
        // return type.
        return static_cast<QAction*>(nullptr);
    };
    chosenBoards = {2, 1, 0};
    ASSERT_NE(item("&Preset Audio Boards"), nullptr);
    item("&Preset Audio Boards")->trigger();
    // The first chosen device, 2, is stored one higher, as 3.
    EXPECT_EQ(Setting("Duro Vevoda2", "PresetsAudioCard0"), "3") << "the chooser's first device";

    // Jump follows the deck as the menu opens.
    QAction* pJump = item("Jump");
    ASSERT_NE(pJump, nullptr);
    // The signal is emitted by hand, which refreshes the entries without opening a menu that would
    // wait for input.
    emit pConsole->aboutToShow();
    EXPECT_FALSE(pJump->isEnabled()) << "a stopped deck has nothing to jump in";
}

} // namespace

#include "players/ui/CMallowby2Dialogs.h"

#include <QListWidget>
#include <QSpinBox>

namespace
{

TEST(PresetGroupSelectionDlgTest, ThePreset1EntryStandsForGroup1AndTypedNumbersWin)
{
    std::map<int, std::string> names;
    // The lambda refers to the map itself, so the names assigned further down are seen by the
    // second dialog. An undefined group gives an empty name.
    const auto nameOf = [&names](int nGroup) { return names.count(nGroup) ? names[nGroup] : std::string(); };
    CPresetGroupSelectionDlg empty(nameOf);
    empty.m_nGroup = 0;
    empty.OnInitDialog();
    ASSERT_EQ(empty.m_pList->count(), 1);
    EXPECT_EQ(empty.m_pList->item(0)->text(), "001 Preset1");
    // This flag decides what accept takes: the list's selection when false, the typed number when
    // true.
    empty.m_bNumberActive = false;
    empty.m_pList->setCurrentRow(0);
    empty.accept();
    // The dialog came in with group 0, but choosing the single entry gives group 1, the number in
    // its text.
    EXPECT_EQ(empty.m_nGroup, 1);

    names = {{5, "Morning"}, {40, "Drive"}};
    CPresetGroupSelectionDlg dialog(nameOf);
    dialog.m_nGroup = 40;
    dialog.OnInitDialog();
    // Only defined groups are listed here, in order of number: 5 is row 0 and 40 is row 1. The
    // Preset1 entry of the empty case is absent.
    EXPECT_EQ(dialog.m_pList->currentRow(), 1) << "the current group is selected";
    dialog.m_bNumberActive = true;
    // Group 7 has no name and so no entry; the old selection must go, or the list would point at
    // 40 while 7 is accepted.
    dialog.m_pNumber->setValue(7);
    EXPECT_EQ(dialog.m_pList->currentRow(), -1) << "an undefined number selects no entry";
    dialog.accept();
    EXPECT_EQ(dialog.m_nGroup, 7) << "OK switches to the empty group";
}

} // namespace
