/*
 * Checks that the deck window offers the editing commands and passes them on to the deck. Most
 * tests put the deck into a state, let the window refresh its actions, then look at which keys and
 * menu entries are enabled or trigger one and inspect the playlist. The selection comes from the
 * window's own table, and copied blocks go through the application's clipboard instead of a
 * vector. Flags set directly on the deck do not reach the actions by themselves: UpdateControls or
 * UpdateMenuStates has to follow. The paste dialog's window is tested on its own.
 */
#include "AutomationTestSupport.h"
#include "DeckTestSupport.h"

#include "automation/deck/CMallowbyPasteDlg.h"
#include "automation/deck/BulkEditLines.h"
#include "automation/commands/CommandTypes.h"
#include "automation/ui/CMallowbyPasteDlgWindow.h"
#include "automation/ui/CMallowbyViewWindow.h"
#include "automation/ui/DeckClipboardAccess.h"
#include "support/QApplicationEnvironment.h"

#include <QAction>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QMouseEvent>
#include <QTableView>

#include <cstring>

namespace
{
// Registered during static initialisation, before the tests run, because Qt widgets need a
// QApplication. GoogleTest owns the environment and deletes it.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

// A Play Wave line as far as the audio information needs it: its type and its file.
class FilePlayWave : public CPlaylistCommand, public IFileNameLine
{
public:
    int Process(int) override { return 1; }
    int Edit(int*) override { return 0; }
    int GetType() const override { return kTypePlayWave; }
    void GetName(std::string& text) const override { text = "Play Wave"; }
    // A fixed path, so the audio information test can check that exactly this file reaches its
    // hook.
    std::string GetFileName() const override { return "/audio/cut 7.wav"; }
};

class DeckEditingWindowTest : public DeckFixture
{
protected:
    DeckEditingWindowTest()
    {
        // Replaces the clipboard with the functions the program itself uses, so a copy is tested
        // up to the system clipboard.
        hooks.SetClipboardBlock = PutDeckBlockOnClipboard;
        hooks.GetClipboardBlock = GetDeckBlockFromClipboard;
    }
    // The window works on the fixture's deck and clock, so it has to go before they do.
    ~DeckEditingWindowTest() override { pWindow.reset(); }

    // Built on first use, so a test can put its lines in place before the window opens. Time comes
    // from the test's clock, not from the system.
    CMallowbyViewWindow& Window()
    {
        if (!pWindow)
        {
            pWindow = std::make_unique<CMallowbyViewWindow>(Deck(), [this] { return clock.tick; });
            pWindow->BuildMenus(false, false, nullptr);
            pWindow->resize(800, 400);
            pWindow->show();
        }
        return *pWindow;
    }

    // Selects the rows from nFirst to nLast, both included. The Select flag only adds rows, so the
    // old selection is cleared first.
    void SelectRows(int nFirst, int nLast)
    {
        QTableView* pTable = Window().Table();
        pTable->clearSelection();
        for (int n = nFirst; n <= nLast; ++n)
            pTable->selectionModel()->select(pTable->model()->index(n, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    std::unique_ptr<CMallowbyViewWindow> pWindow;
};
} // namespace

TEST_F(DeckEditingWindowTest, TheEditingCommandsAreOnTheKeysAndMenusOfTheRunningWindow)
{
    struct Key
    {
        int nId;
        QKeySequence key;
    };
    // The window keeps two sets of actions: Action finds those that carry the keys, MenuAction
    // those in the menus. Both have to exist for a command to be reachable either way.
    for (const Key& k : {Key{CMallowbyViewWindow::ID_EDIT_LINE, QKeySequence(Qt::Key_F6)},
                         Key{CMallowbyViewWindow::ID_INSERT_KEY, QKeySequence(Qt::Key_Insert)},
                         Key{CMallowbyViewWindow::ID_DELETE_KEY, QKeySequence(Qt::Key_Delete)},
                         Key{CMallowbyViewWindow::ID_EDIT_COPY, QKeySequence(QKeySequence::Copy)},
                         Key{CMallowbyViewWindow::ID_EDIT_PASTE, QKeySequence(QKeySequence::Paste)},
                         Key{CMallowbyViewWindow::ID_F1_KEY, QKeySequence(Qt::Key_F1)},
                         Key{CMallowbyViewWindow::ID_CHANGE_LINE, QKeySequence(Qt::Key_Return)}})
        EXPECT_EQ(Window().Action(k.nId)->shortcut(), k.key) << k.nId;
    for (const int nId : {57635, 57634, 57637, 3106, 3107, 3108, 3132, 3138, 4206, 3105})
    {
        // An assertion, since the next line dereferences the action.
        ASSERT_NE(Window().MenuAction(nId), nullptr) << nId;
        EXPECT_TRUE(Window().MenuAction(nId)->isEnabled()) << nId;
    }

    // The logic lockdown takes the logic commands off the Command menu; Skip stays.
    Deck().m_bLogicLockdown = true;
    // The lockdown flag was set behind the window's back, so the menus have to be told to look
    // again.
    Window().UpdateMenuStates();
    EXPECT_FALSE(Window().MenuAction(3132)->isEnabled());
    EXPECT_TRUE(Window().MenuAction(3138)->isEnabled());

    // A running deck under its edit lock offers no editing.
    Deck().Playlist().m_bRunning = 1;
    Deck().Playlist().m_bLocked = 1;
    Window().UpdateMenuStates();
    EXPECT_FALSE(Window().MenuAction(3107)->isEnabled());
    // The Command menu's inserts follow the lockdowns alone: logic items stay locked, the others not.
    EXPECT_TRUE(Window().MenuAction(3108)->isEnabled());
    EXPECT_TRUE(Window().MenuAction(3138)->isEnabled());
    EXPECT_FALSE(Window().MenuAction(3132)->isEnabled());
    Deck().Playlist().m_bRunning = 0;
    Window().UpdateMenuStates();
    // The edit lock is still set here. It only counts while the deck is running, so stopping alone
    // brings the entry back.
    EXPECT_TRUE(Window().MenuAction(3107)->isEnabled());
}

TEST_F(DeckEditingWindowTest, RunStateDecidesWhichKeysAndMenuEntriesAreOffered)
{
    struct Case
    {
        const char* pszState;
        // The edit lock, a pending stop and the pause are set independently, as their combination
        // decides: 3008 is off while fading to stop but on when the deck is paused as well.
        bool bLocked, bStopPending, bPaused;
        std::vector<int> enabled, disabled;
    };
    const Case cases[] = {
        {"running under the edit lock", true, false, false,
         {3548, 2804}, {57634, 57635, 57637, 3151, 3150, 3015, 3016}},
        {"fading to stop", false, true, false, {3100, 3142}, {3008, 3009, 3144}},
        {"fading to stop while paused", false, true, true, {3008}, {3009, 3144}},
        {"paused", false, false, true, {3008, 3009, 3144}, {3099}},
    };
    Window();
    for (const Case& c : cases)
    {
        // Every flag is written for every case, so nothing carries over from the one before, and
        // no real playback is needed.
        Deck().Playlist().m_bRunning = 1;
        Deck().Playlist().m_bLocked = c.bLocked ? 1 : 0;
        Deck().Playlist().m_bStopPending = c.bStopPending ? 1 : 0;
        Deck().m_bPaused = c.bPaused;
        Window().UpdateControls();
        const auto enabled = [this](int nId) {
            // Some ids exist as a key action, others only in a menu. The key action wins if there
            // is one, and an id found in neither counts as not enabled.
            QAction* pAction = Window().Action(nId) ? Window().Action(nId) : Window().MenuAction(nId);
            return pAction && pAction->isEnabled();
        };
        for (const int nId : c.enabled)
            EXPECT_TRUE(enabled(nId)) << c.pszState << ": " << nId;
        for (const int nId : c.disabled)
            EXPECT_FALSE(enabled(nId)) << c.pszState << ": " << nId;
    }
    // Leaves the deck stopped and unlocked before the fixture takes it down.
    Deck().Playlist().m_bRunning = 0;
    Deck().Playlist().m_bStopPending = 0;
    Deck().Playlist().m_bLocked = 0;
    Deck().m_bPaused = false;
}

TEST_F(DeckEditingWindowTest, AudioInfoFollowsTheFirstSelectedLineOnly)
{
    ScopedCommandClass playWave{kTypePlayWave, [](int) { return std::make_unique<FilePlayWave>(); }};
    std::vector<std::string> edited;
    hooks.EditAudioInfo = [&edited](const std::string& path) {
        edited.push_back(path);
        return true;
    };
    int nImportLogEdits = 0;
    hooks.EditImportLogInfo = [&nImportLogEdits](CPlaylistCommand&) { ++nImportLogEdits; };
    Put(2, kTypePlayName);
    Put(3, kTypePlayWave);
    Window();
    const int ids[] = {CMallowbyViewWindow::ID_AUDIO_INFO, CMallowbyViewWindow::ID_IMPORT_LOG_INFO};
    // Refreshes the window before reading, because a changed selection is otherwise not sure to
    // have reached the menu.
    const auto offered = [this](int nId) {
        Window().UpdateControls();
        return Window().MenuAction(nId)->isEnabled();
    };
    for (const int nId : ids)
        EXPECT_TRUE(offered(nId)) << "nothing selected: " << nId;
    SelectRows(2, 3);
    for (const int nId : ids)
        EXPECT_FALSE(offered(nId)) << "a Play By Name line first: " << nId;
    // Triggering the disabled entry must not reach the editor hook.
    Window().MenuAction(CMallowbyViewWindow::ID_AUDIO_INFO)->trigger();
    EXPECT_TRUE(edited.empty());

    SelectRows(3, 3);
    for (const int nId : ids)
        EXPECT_TRUE(offered(nId)) << "a Play Wave line: " << nId;
    Window().MenuAction(CMallowbyViewWindow::ID_AUDIO_INFO)->trigger();
    Window().MenuAction(CMallowbyViewWindow::ID_IMPORT_LOG_INFO)->trigger();
    // Exactly one path: the trigger on the disabled entry added none.
    EXPECT_EQ(edited, std::vector<std::string>{"/audio/cut 7.wav"});
    EXPECT_EQ(nImportLogEdits, 1);
    EXPECT_EQ(Window().Action(CMallowbyViewWindow::ID_IMPORT_LOG_INFO)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
}

TEST_F(DeckEditingWindowTest, InsertCopyAndDeleteWorkOnTheListsSelection)
{
    Put(2, kTypeLabel);
    Put(3, kTypeStop);
    Window();
    SelectRows(2, 2);
    // 3106 inserts a Skip at the selected row 2, which moves the label to 3 and the Stop to 4.
    Window().MenuAction(3106)->trigger();
    EXPECT_EQ(Deck().Playlist().GetLine(2)->GetType(), kTypeSkip);
    EXPECT_EQ(Deck().Playlist().GetLine(3)->GetType(), kTypeLabel);

    SelectRows(3, 4);
    Window().Action(CMallowbyViewWindow::ID_EDIT_COPY)->trigger();
    std::vector<uint8_t> block;
    ASSERT_TRUE(GetDeckBlockFromClipboard(block));
    // The selected rows 3 and 4, counted from 0, as two little-endian 32-bit integers.
    const uint8_t head[] = {3, 0, 0, 0, 4, 0, 0, 0};
    ASSERT_GE(block.size(), 8u);
    EXPECT_EQ(std::memcmp(block.data(), head, 8), 0);

    SelectRows(3, 4);
    // 3107 deletes both rows. The Skips below move up, and the selection stays at row 3, where the
    // block began.
    Window().MenuAction(3107)->trigger();
    EXPECT_EQ(Deck().Playlist().GetLine(3)->GetType(), kTypeSkip);
    EXPECT_EQ(Window().GetFirstSelectedRow(), 3);
}

TEST_F(DeckEditingWindowTest, ThePasteDialogFollowsItsCheckBoxesAndRefusesHoursOutOfRange)
{
    CMallowbyPasteDlg::Kept() = {};
    CMallowbyPasteDlg dialog(false, false, 4, 6, false);
    std::vector<std::string> boxes;
    CUiHooks uiHooks;
    uiHooks.MessageBox = [&boxes](const std::string& text) { boxes.push_back(text); };
    CMallowbyPasteDlgWindow window(dialog, uiHooks);
    EXPECT_EQ(window.windowTitle(), "Paste Automation Lines");
    EXPECT_FALSE(window.m_pUseClipboard->isEnabled());
    EXPECT_FALSE(window.m_pUseClipboard->isChecked());
    EXPECT_EQ(window.m_pStarting->text(), "5");
    EXPECT_EQ(window.m_pEnding->text(), "7");
    EXPECT_EQ(window.m_pDestination->text(), "8");
    EXPECT_TRUE(window.m_pIncrementHours->isChecked());
    EXPECT_EQ(window.m_pHours->text(), "1");
    window.m_pIncrementHours->setChecked(false);
    // The hours can be typed only while the box above them is ticked.
    EXPECT_FALSE(window.m_pHours->isEnabled());
    window.m_pIncrementHours->setChecked(true);
    window.m_pHours->setText("24");
    // The button is looked up by its caption, mnemonic included, as the test has no member to
    // reach it by.
    QPushButton* pOk = nullptr;
    for (QPushButton* pButton : window.findChildren<QPushButton*>())
        if (pButton->text() == "&OK")
            pOk = pButton;
    ASSERT_NE(pOk, nullptr);
    pOk->click();
    // Out of range hours bring one message and leave the dialog open: the result is still 0 and
    // the kept hours are still the default 1.
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(window.result(), 0);
    EXPECT_EQ(CMallowbyPasteDlg::Kept().nHours, 1);
    window.m_pHours->setText("2");
    pOk->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // Only an accepted dialog changes the kept settings.
    EXPECT_EQ(CMallowbyPasteDlg::Kept().nHours, 2);
    EXPECT_EQ(CMallowbyPasteDlg::Kept().nDestinationLine, 8);
}

TEST_F(DeckEditingWindowTest, CtrlLOnARunningDeckSwitchesTheEditingKeysAtOnce)
{
    Put(0, kTypeLabel);
    Window();
    // Locked before the start, so the deck is already under its edit lock when it begins to run.
    Deck().Playlist().m_bLocked = 1;
    Deck().OnStart();
    ASSERT_TRUE(Deck().IsRunning());
    QAction* pLock = Window().Action(CMallowbyView::ID_EDIT_LOCK);
    for (const int nId : {CMallowbyViewWindow::ID_EDIT_LINE, CMallowbyViewWindow::ID_CHANGE_LINE})
        EXPECT_FALSE(Window().Action(nId)->isEnabled()) << nId;
    // No refresh and no tick follows on purpose: the lock's own action has to update the editing
    // keys at once, both when it opens and when it closes.
    pLock->trigger();
    ASSERT_EQ(Deck().Playlist().m_bLocked, 0);
    for (const int nId : {CMallowbyViewWindow::ID_EDIT_LINE, CMallowbyViewWindow::ID_CHANGE_LINE})
        EXPECT_TRUE(Window().Action(nId)->isEnabled()) << nId;
    pLock->trigger();
    for (const int nId : {CMallowbyViewWindow::ID_EDIT_LINE, CMallowbyViewWindow::ID_CHANGE_LINE})
        EXPECT_FALSE(Window().Action(nId)->isEnabled()) << nId;
    Deck().OnStop();
}

TEST_F(DeckEditingWindowTest, ADropFromTheMediaLogPastesOnTheNextTickUnlessEditingIsLocked)
{
    Put(0, kTypeLabel);
    int nMarks = 0;
    // Counts how often the window asks for a dropped item. The comma expression then answers true,
    // meaning there is one.
    Window().SetDropMark([&nMarks] { return ++nMarks, true; });
    const auto drop = [this] {
        QWidget* pViewport = Window().Table()->viewport();
        const QPointF local(20, 20);
        // A drop ends with the left button being released over the list. The button is named as
        // the cause, while the set of buttons still held is already empty.
        QMouseEvent release(QEvent::MouseButtonRelease, local, pViewport->mapToGlobal(local), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(pViewport, &release);
    };
    drop();
    EXPECT_EQ(nMarks, 1);
    // The drop only arms the countdown; the paste itself is left to the deck's next tick.
    EXPECT_EQ(Deck().m_nPasteCountdown, 1);

    // A running deck under its edit lock takes no drop.
    Deck().m_nPasteCountdown = 0;
    Deck().Playlist().m_bLocked = 1;
    Deck().OnStart();
    ASSERT_TRUE(Deck().IsEditLocked());
    drop();
    // The mark is asked for under the lock as well, but the countdown stays at 0, so this drop has
    // no later effect.
    EXPECT_EQ(nMarks, 2);
    EXPECT_EQ(Deck().m_nPasteCountdown, 0);
    Deck().OnStop();
}
