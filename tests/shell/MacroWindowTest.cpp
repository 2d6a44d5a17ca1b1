/*
 * Exercises the macro window's buttons, their stored assignments and the saved window position.
 * Open builds a window on the fixture's settings cache and command table, replaces its start,
 * chooser and clock hooks with recording or fixed ones, and only then initialises and shows it.
 * Buttons and macros count from 0 in code but from 1 in the labels and settings, so most checks
 * cross that shift.
 */
#include "shell/dialogs/CMacroWindowDlg.h"

#include "core/settings/CIniCache.h"
#include "support/TestFolder.h"

#include <QAction>
#include <QCoreApplication>
#include <QPushButton>

#include <gtest/gtest.h>

namespace
{

class MacroWindowTest : public ::testing::Test
{
protected:
    MacroWindowTest()
    {
        store.m_strDefaultFile = dir.Path("User.ini");
        commands[2].strName = "Top of hour";
        commands[6].strName = "Sweeper";
    }
    std::unique_ptr<CMacroWindowDlg> Open()
    {
        auto window = std::make_unique<CMacroWindowDlg>(store, commands);
        window->m_startMacro = [this](int n) { started.push_back(n); };
        // The chooser accepts at once and picks macro 6, so a test can tell a new assignment from
        // the button's old one.
        window->m_chooseCommand = [this](const std::string& title, int nCurrent, int& nChosen) {
            chooserTitles.push_back(title);
            chooserCurrent = nCurrent;
            nChosen = 6;
            return true;
        };
        window->m_now = [] { return CTime(2026, 5, 6, 14, 3, 9); };
        window->OnInitDialog();
        window->show();
        return window;
    }
    // A missing key reads as "-", which differs from the values the window stores.
    std::string Stored(const std::string& key) { return store.GetString("Macro Window", key, "-", false); }

    TestFolder dir;
    CIniCache store;
    CustomCommandTable commands;
    std::vector<int> started;
    std::vector<std::string> chooserTitles;
    int chooserCurrent = -1;
};

TEST_F(MacroWindowTest, AltRunsAButtonAndCtrlChoosesItsCommand)
{
    auto window = Open();
    EXPECT_EQ(window->GetButton(2)->text(), "3: Top of hour");
    EXPECT_EQ(window->GetPressAction(2)->shortcut(), QKeySequence("Alt+3"));
    EXPECT_EQ(window->GetChooseAction(2)->shortcut(), QKeySequence("Ctrl+3"));
    // The tenth button, index 9, takes the digit 0 because a shortcut has a single digit.
    EXPECT_EQ(window->GetPressAction(9)->shortcut(), QKeySequence("Alt+0"));

    window->GetPressAction(2)->trigger();
    EXPECT_EQ(started, std::vector<int>{2});
    EXPECT_TRUE(chooserTitles.empty());
    EXPECT_EQ(window->GetButton(2)->text(), "3: Top of hour - 14:03:09");

    window->GetChooseAction(2)->trigger();
    EXPECT_EQ(chooserTitles, std::vector<std::string>{"Select a Macro Custom Command"});
    EXPECT_EQ(chooserCurrent, 2);
    EXPECT_EQ(started.size(), 1u);
    EXPECT_EQ(window->GetMacro(2), 6);
    // Button index 2 is stored under Button3, and macro 6 as 7.
    EXPECT_EQ(Stored("Button3"), "7");
    EXPECT_EQ(window->m_nLastChosen, 6);

    window->GetPressAction(2)->trigger();
    EXPECT_EQ(started, (std::vector<int>{2, 6}));
}

TEST_F(MacroWindowTest, StoredAssignmentsDefaultsAndTheUnassignedZero)
{
    // A stored 0 means no macro and reads back as -1, while 3 means macro 2. Button10 has no
    // entry, so opening the window writes its default of 10, which is macro 9.
    store.PutInt("Macro Window", "Button1", 0);
    store.PutInt("Macro Window", "Button2", 3);
    auto window = Open();
    EXPECT_EQ(Stored("Button10"), "10");
    EXPECT_EQ(window->GetMacro(9), 9);
    EXPECT_EQ(window->GetMacro(1), 2);
    EXPECT_EQ(window->GetMacro(0), -1);
    EXPECT_EQ(window->GetButton(0)->text(), "1: ");

    window->GetPressAction(0)->trigger();
    EXPECT_TRUE(started.empty());
}

TEST_F(MacroWindowTest, WindowIsOpenFollowsTheWindowAndMovesAreSavedOnlyWhileOpen)
{
    store.PutInt("Macro Window", "Window X", 40);
    store.PutInt("Macro Window", "Window Y", 60);
    // This window is never initialised, so its move must leave the stored 40 alone for the next
    // window to restore.
    CMacroWindowDlg early(store, commands);
    early.move(5, 5);
    EXPECT_EQ(Stored("Window X"), "40");

    bool bClosed = false;
    auto window = Open();
    window->m_onClosed = [&bClosed] { bClosed = true; };
    EXPECT_EQ(window->pos(), QPoint(40, 60));
    EXPECT_EQ(Stored("Window Is Open"), "Yes");

    window->move(120, 80);
    EXPECT_EQ(Stored("Window X"), "120");
    EXPECT_EQ(Stored("Window Y"), "80");

    window->close();
    EXPECT_TRUE(bClosed);
    EXPECT_EQ(Stored("Window Is Open"), "No");
    // The closed window object still exists and can be moved, but the position stored while it was
    // open must stay.
    window->move(200, 200);
    EXPECT_EQ(Stored("Window X"), "120");
}

} // namespace
