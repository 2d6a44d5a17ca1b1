/*
 * Opens a deck's window, triggers its find, go-to-line, skip and replace commands, and checks the
 * effect on the deck, the table and the kept dialog values. The fixture builds the window at the
 * first Window() call, so a test can set up services before then. Tests that reach a dialog
 * through the window replace RunModal with a lambda that fills in fields, clicks a button and
 * returns the dialog's result, so no event loop waits for a user. Dialog windows are also built
 * directly where only their own boxes and checks matter.
 */
#include "BulkDialogFakes.h"
#include "DeckTestSupport.h"

#include "automation/commands/CommandTypes.h"
#include "automation/ui/CMallowbyViewWindow.h"
#include "automation/ui/DeckBulkDialogWindows.h"
#include "support/QApplicationEnvironment.h"
#include "ui/controls/ControlId.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <algorithm>

namespace
{
// Registered during static initialisation, so GoogleTest sets it up before the first test runs;
// GoogleTest owns and deletes the object.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

// Matches the whole text, mnemonic ampersand included, so "&OK" and "OK" are different buttons
// here. The result is null when nothing matches, and callers click it directly, so the text must
// be exactly the dialog's own.
QPushButton* Button(QDialog& dialog, const QString& text)
{
    for (QPushButton* pButton : dialog.findChildren<QPushButton*>())
        if (pButton->text() == text)
            return pButton;
    return nullptr;
}

class DeckFindWindowTest : public DeckFixture
{
protected:
    // Shares the fixture's skip table with the deck, so a test reads the same flags that the skip
    // dialog changes.
    DeckFindWindowTest() { hooks.pCommandsToSkip = &skip; }
    // Releases the window while the base fixture, which supplies its deck and clock, still exists.
    ~DeckFindWindowTest() override { pWindow.reset(); }

    CMallowbyViewWindow& Window()
    {
        if (!pWindow)
        {
            pWindow = std::make_unique<CMallowbyViewWindow>(Deck(), [this] { return clock.tick; });
            pWindow->BuildMenus(false, false, nullptr);
            // The table needs a real size and a processed show before rowAt() can give a
            // meaningful row, as the scrolling test requires.
            pWindow->resize(800, 900);
            pWindow->show();
            QApplication::processEvents();
        }
        return *pWindow;
    }

    std::unique_ptr<CMallowbyViewWindow> pWindow;
};
} // namespace

TEST_F(DeckFindWindowTest, TheCommandsAreOnTheMenusAndKeys)
{
    RecordingLogImport import;
    // Set before the first Window() call, because the loop below expects 3758 to be enabled and
    // that entry depends on the log import.
    services.pLogImport = &import;
    for (const int nId : {3004, 4228, 3700, 3699, 3146, 3760, 3497, 4299, 4298, 3936, 3758, 3907})
    {
        ASSERT_NE(Window().MenuAction(nId), nullptr) << nId;
        EXPECT_TRUE(Window().MenuAction(nId)->isEnabled()) << nId;
    }
    // Each list is compared whole and in order, so a missing, extra or swapped shortcut fails.
    const std::pair<int, QList<QKeySequence>> keys[] = {
        {3004, {QKeySequence("Ctrl+F"), QKeySequence("F2")}}, {4228, {QKeySequence("Ctrl+Shift+F")}},
        {3086, {QKeySequence("Ctrl+S")}},                      {3700, {QKeySequence("Alt+Home")}},
        {3699, {QKeySequence("Alt+End")}},                     {3146, {QKeySequence("Ctrl+R")}}};
    for (const auto& [nId, shortcuts] : keys)
        EXPECT_EQ(Window().Action(nId)->shortcuts(), shortcuts) << nId;
    // A running deck changes no paths and schedules no music; under its edit lock it goes to no
    // line either, by menu or by key.
    Deck().Playlist().m_bRunning = 1;
    // The playlist flags are set directly, so the actions are brought up to date by hand after
    // each change.
    Window().UpdateControls();
    EXPECT_FALSE(Window().MenuAction(3760)->isEnabled());
    EXPECT_FALSE(Window().MenuAction(3758)->isEnabled());
    EXPECT_TRUE(Window().Action(3086)->isEnabled());
    // Going to a line is refused only when both flags are set: running alone left 3086 enabled,
    // and locked alone enables it again below.
    Deck().Playlist().m_bLocked = 1;
    Window().UpdateControls();
    EXPECT_FALSE(Window().Action(3086)->isEnabled());
    Deck().Playlist().m_bRunning = 0;
    Window().UpdateControls();
    EXPECT_TRUE(Window().Action(3086)->isEnabled());
    Deck().Playlist().m_bLocked = 0;

    // Without the log import there is nothing to schedule music with.
    services.pLogImport = nullptr;
    Window().UpdateControls();
    EXPECT_FALSE(Window().MenuAction(3758)->isEnabled());
}

TEST_F(DeckFindWindowTest, CtrlSScrollsTheEnteredRowNineRowsBelowTheTop)
{
    // Runs inside trigger() in place of the modal loop. A fatal ASSERT cannot be used in a lambda
    // that returns a value, hence the EXPECT followed by an explicit return.
    Window().BulkDialogs()->RunModal = [](QDialog& dialog) {
        auto* pWindow = dynamic_cast<CScrollDlgWindow*>(&dialog);
        EXPECT_NE(pWindow, nullptr);
        if (!pWindow)
            return 0;
        EXPECT_EQ(pWindow->m_pLine->text(), "1");
        pWindow->m_pLine->setText("40");
        Button(dialog, "&OK")->click();
        return dialog.result();
    };
    Window().Action(CMallowbyViewWindow::ID_GO_TO_LINE)->trigger();
    QTableView* pTable = Window().Table();
    // The dialog counts lines from 1 and the table counts rows from 0, so an entry of 40 selects
    // row 39.
    EXPECT_EQ(Window().GetFirstSelectedRow(), 39);
    EXPECT_EQ(pTable->currentIndex().row(), 39);
    // Row 39 less nine is 30 at the top of the viewport; the tolerance allows the top edge to fall
    // one row off.
    EXPECT_NEAR(pTable->rowAt(0), 30, 1);
}

TEST_F(DeckFindWindowTest, TheSkipDialogBindsItsBoxesAndTickingPlayWaveSkipsItForTheRun)
{
    CSelectCommandToActAsSkipsDlg dialog;
    CSelectCommandToActAsSkipsDlgWindow window(dialog);
    ASSERT_EQ(window.m_boxes.size(), 63u);
    // count() looks the id up without inserting it, as operator[] would.
    EXPECT_EQ(window.m_boxes.count(1413), 0u);
    // Control ids do not follow the types by one fixed offset: 1387 gives type 0 but 1389 gives 4,
    // so pairs from across the range are checked.
    const std::pair<int, int> bindings[] = {{1387, 0}, {1389, 4}, {1397, 14}, {1409, 27}, {1414, 32}, {1450, 68}};
    for (const auto& [nControl, nType] : bindings)
    {
        const auto& boxes = CSelectCommandToActAsSkipsDlg::Boxes();
        const auto found = std::find_if(boxes.begin(), boxes.end(), [&](const auto& box) { return box.nControlId == nControl; });
        ASSERT_NE(found, boxes.end()) << nControl;
        EXPECT_EQ(found->nType, nType) << nControl;
    }
    EXPECT_EQ(window.m_boxes[1416]->text(), "Be Here At");
    EXPECT_EQ(window.m_boxes[1397]->text(), "Network On");

    Window().BulkDialogs()->RunModal = [](QDialog& shown) {
        auto* pWindow = dynamic_cast<CSelectCommandToActAsSkipsDlgWindow*>(&shown);
        if (!pWindow)
            return 0;
        pWindow->m_boxes[1418]->setChecked(true); // "Play Wave"
        Button(shown, "OK")->click();
        return shown.result();
    };
    Window().MenuAction(CMallowbyViewWindow::ID_SELECT_COMMANDS_TO_SKIP)->trigger();
    // The flags are indexed by command type, so the untouched label entry shows that OK set the
    // ticked type and did not simply set everything.
    EXPECT_TRUE(skip[kTypePlayWave]);
    EXPECT_FALSE(skip[kTypeLabel]);
}

TEST_F(DeckFindWindowTest, ReplaceTextRefusesAnEndingLineBeforeTheStartingLine)
{
    // The kept values are reached through the class and outlive a dialog, so they are cleared to
    // keep earlier use out of this test.
    CAutomationReplaceTextDlg::Kept() = {};
    CAutomationReplaceTextDlg dialog;
    std::vector<std::string> boxes;
    CUiHooks uiHooks;
    uiHooks.MessageBoxCaptioned = [&boxes](const std::string& text, const std::string& caption) {
        boxes.push_back(caption + ": " + text);
    };
    CAutomationReplaceTextDlgWindow window(dialog, uiHooks);
    window.m_pFind->setText("old");
    window.m_pReplace->setText("new");
    window.m_pTypes[1]->setChecked(true);
    window.m_pWhere[0]->click();
    window.m_pWhere[2]->click();
    EXPECT_FALSE(window.m_pWhere[0]->isChecked()); // one "Where" box at a time
    window.m_pFirst->setText("10");
    window.m_pLast->setText("5");
    Button(window, "OK")->click();
    EXPECT_EQ(boxes, (std::vector<std::string>{"Bad Entry: The first line must be less than or equal to the last line."}));
    // A refused OK leaves the result at its initial 0, and the same window can then be corrected
    // and accepted.
    EXPECT_EQ(window.result(), 0);
    window.m_pFirst->setText("5");
    window.m_pLast->setText("10");
    Button(window, "OK")->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(CAutomationReplaceTextDlg::Kept().nFirst, 5);
    // Only index 2 is set, since clicking m_pWhere[2] cleared the earlier choice of index 0.
    EXPECT_EQ(CAutomationReplaceTextDlg::Kept().bWhere, (std::array<bool, 4>{false, false, true, false}));
}
