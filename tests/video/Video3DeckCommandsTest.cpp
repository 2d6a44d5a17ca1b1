/*
 * Drives the three-deck view by commands, shortcuts, menus and its setup dialog, and checks what
 * reaches the player engine, the list, the disk and the ini settings. The hooks stand in for
 * dialogs that would wait for an operator: a test sets them before it makes the view, and they
 * record their arguments and return a prepared answer. Many answers are local variables captured
 * by reference, so changing one between two calls changes what the next prompt returns. An empty
 * optional plays the part of Cancel.
 */
#include "Video3DeckViewTestSupport.h"

#include "video/ui/CVideo3DeckSetupDlg.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>


using namespace video3deck;

namespace
{

// Finds a top-level menu by its exact title, with the ampersand that marks the access key. The
// result is null when no title matches, so tests that use the menu further check it first.
QMenu* MenuOf(CVideo3DeckView& view, const QString& title)
{
    for (QAction* pAction : view.MenuBar()->actions())
        if (pAction->text() == title)
            return pAction->menu();
    return nullptr;
}

} // namespace

// Covers a successful save, a cancel in either prompt and a folder that cannot be written into.
// Each outcome is told apart by the messages and by what is on disk.
TEST_F(Video3DeckViewTest, SavePlaylistWritesTheScriptFileInTheChosenStoryFolder)
{
    std::vector<std::string> prompts;
    std::optional<std::string> typed = "Morning";
    std::optional<std::string> storyFolder = folder.Path("stories/");
    hooks.PromptText = [&](const std::string& caption, const std::string& label) {
        prompts.push_back(caption + "|" + label);
        return typed;
    };
    hooks.ChooseCustomFolder = [&](const std::string& initial, int nKind) {
        prompts.push_back(initial + "|" + std::to_string(nKind));
        return storyFolder;
    };
    CVideo3DeckView& view = MakeView();
    view.Engine().AddListItem("C:\\Video\\", "clip", 0, 0, "A");
    ASSERT_TRUE(view.OnCommand(ID_SAVE_SCRIPT));
    // The name is asked for first and the folder second, starting from no folder and with kind 2.
    EXPECT_EQ(prompts, (std::vector<std::string>{"FileName|FileName", "|2"}));
    ASSERT_EQ(messages, (std::vector<std::string>{": File: Morning.txt Saved"}));
    const std::string text = TestFolder::Read(*storyFolder + "Morning.txt");
    // The last 41 characters are exactly the final line with its CR and LF. The item was added as
    // "clip", so the line also shows that .mpg is added to a name without an extension.
    EXPECT_EQ(text.substr(text.size() - 41), "[C:\\Video\\clip.mpg]Channel=A;Segment=0;\r\n");

    // Cancel in either prompt writes nothing and says nothing.
    messages.clear();
    typed = "Evening";
    // The first save has a name but no folder, the second has no name; together they cover both
    // places where the operator can cancel.
    storyFolder.reset();
    view.SaveScriptFile();
    typed.reset();
    view.SaveScriptFile();
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(std::filesystem::exists(folder.Path("stories/Evening.txt")));

    // A story folder that cannot be written into (a plain file stands in its place): the message.
    TestFolder::Write(folder.Path("plain"), "plain");
    typed = "Evening";
    storyFolder = folder.Path("plain") + "/";
    view.SaveScriptFile();
    EXPECT_EQ(messages, (std::vector<std::string>{": Could not open file Evening.txt for writing"}));
    // The failed save must leave the file that stands in the folder's place as it was.
    EXPECT_EQ(TestFolder::Read(folder.Path("plain")), "plain");
}

// Imports a playlist from a chosen file and then checks what is remembered for the next time,
// including after a file that could not be opened.
TEST_F(Video3DeckViewTest, LoadPlaylistAsksForTheFileImportsItAndShowsTheResults)
{
    const std::string list = folder.Path("lists/") + "today.log";
    const std::string media = folder.Path("media/");
    // The text before the bracket is not part of the file name. Channel 2 is one of the channels
    // allowed in the settings below and has to arrive in the row.
    TestFolder::Write(list, "x [Promo1.mov]Channel=2;Segment=3;\r\n");
    TestFolder::Write(media + "Promo1.mov", "video");
    ini.PutString("Quindle Load Playlist", "Filename End Delimiter", "]");
    ini.PutString("Quindle Load Playlist", "strChannelsToUseForVideo3Deck", "1,2");
    std::vector<std::string> asked;
    std::optional<std::string> answer = list;
    hooks.ChooseTextFile = [&](const std::string& start, const std::string& name) {
        asked.push_back(start + "|" + name);
        return answer;
    };
    // The first folder does not hold the file, so the import has to go on to the second. The
    // result text names the full path where it was found.
    hooks.CustomFolders = [&] { return std::vector<std::string>{folder.Path("none/"), media}; };
    std::vector<std::string> shown;
    hooks.ShowText = [&](const std::string& text, const std::string& caption) { shown.push_back(caption + "|" + text); };
    CVideo3DeckView& view = MakeView();

    ASSERT_TRUE(view.OnCommand(ID_LOAD_PLAYLIST_FILE));
    // With nothing remembered yet, the prompt starts from the built-in folder and file name.
    EXPECT_EQ(asked, (std::vector<std::string>{"W:\\|Playlist.log"}));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Load Playlist Result|Results for loading file: " + list + "\r\n\r\nSUCCESS " + media +
                            "Promo1.mov\n");
    EXPECT_EQ(view.m_pList->topLevelItemCount(), 1);
    EXPECT_EQ(view.m_pList->topLevelItem(0)->text(CVideo3DeckEngine::kColChannel), "2");

    // The next time starts where this one was; a file that cannot be opened shows nothing.
    answer = folder.Path("lists/gone.log");
    view.LoadPlaylistFromFile();
    // The remembered path is split again into folder and name for the prompt.
    EXPECT_EQ(asked.back(), folder.Path("lists/") + "|today.log");
    EXPECT_EQ(shown.size(), 1u);
    // The choice is stored even though the file could not be opened, so the next prompt would
    // start from the missing file.
    EXPECT_EQ(ini.GetString("Quindle Load Playlist", "Filename", "-", false), *answer);
    answer.reset();
    view.LoadPlaylistFromFile();
    // Neither the failed load nor the cancelled one may add to the row that the first load brought
    // in.
    EXPECT_EQ(view.Engine().GetRowCount(), 1);
}

// Checks the shortcut assigned to each listed command, then runs commands through their actions to
// see which of them need a chosen or loaded deck. No key is pressed here, so the window need not
// be shown or active.
TEST_F(Video3DeckViewTest, KeysReachTheirCommandsAndTheRulesHoldThemBack)
{
    Configure(1);
    AddVideo("/v/clip.mpg");
    int nEdited = 0;
    // Counts the calls and always answers true, as an editor closed with OK would.
    hooks.EditMediaLog = [&nEdited](const std::string&) { return ++nEdited > 0; };
    CVideo3DeckView& view = MakeView();
    CVideo3DeckEngine& player = view.Engine();
    player.AddListItem("/v/", "clip.mpg", 0, 0, "1");
    player.SelectRow(0);

    const struct
    {
        int id;
        QKeySequence key;
    } keys[] = {{ID_LOAD_FROM_LIST_CONTROL, QKeySequence(Qt::Key_F1)},
                {ID_LOAD_FROM_FILE_SELECT, QKeySequence(Qt::Key_F8)},
                {ID_PLAY_CURRENT, QKeySequence(Qt::Key_F3)},
                {ID_STOP_2, QKeySequence(Qt::CTRL | Qt::Key_F4)},
                {ID_HOTLOAD_3, QKeySequence(Qt::ALT | Qt::Key_F8)},
                {ID_BACK_LARGE, QKeySequence(Qt::CTRL | Qt::Key_Left)},
                {ID_RECUE, QKeySequence(Qt::SHIFT | Qt::Key_Home)},
                {ID_SELECT_DECK_2, QKeySequence(Qt::Key_2)},
                {ID_INFO, QKeySequence(Qt::CTRL | Qt::Key_I)},
                {ID_SAVE_SCRIPT, QKeySequence(Qt::ALT | Qt::Key_S)},
                {ID_LOAD_PLAYLIST_FILE, QKeySequence(Qt::ALT | Qt::Key_B)}};
    for (const auto& k : keys)
    {
        // A missing action ends the test here, before the next line would use a null pointer.
        ASSERT_NE(view.Action(k.id), nullptr) << k.id;
        EXPECT_EQ(view.Action(k.id)->shortcut(), k.key) << k.id;
    }

    // No deck chosen: F1 and F8 are held back.
    view.Action(ID_LOAD_FROM_LIST_CONTROL)->trigger();
    // An empty list means that the file prompt was never reached, not merely that nothing was
    // loaded.
    EXPECT_TRUE(asked.empty());

    view.Action(ID_SELECT_DECK_1)->trigger();
    EXPECT_EQ(player.m_nCurrentDeck, 1);
    // F1 chooses a file for the deck; F8 loads the selected row into it.
    view.Action(ID_LOAD_FROM_LIST_CONTROL)->trigger();
    EXPECT_EQ(asked, (std::vector<std::string>{"Please select the video file to insert:|QuindleHotLoadDlg"}));
    // The deck is still empty after F1, so the cued state seen further down comes from F8 alone.
    EXPECT_EQ(player.Deck(1).m_nState, DECK_EMPTY);

    // Info on an empty deck does nothing.
    view.Action(ID_INFO)->trigger();
    // The direct call goes past the action, which shows that the method itself also refuses an
    // empty deck.
    view.DeckInfo();
    EXPECT_EQ(nEdited, 0);

    view.Action(ID_LOAD_FROM_FILE_SELECT)->trigger();
    EXPECT_EQ(player.Deck(1).m_nState, DECK_CUED);
    EXPECT_EQ(Lines(1, 1).size(), 1u);
    // Info on a loaded deck opens the editor and loads the selected row after OK.
    player.SelectRow(0);
    view.Action(ID_INFO)->trigger();
    EXPECT_EQ(nEdited, 1);
}

// Qt ignores the shortcut of a disabled action. Opening the deck menu without a deck disables its
// commands, and unless closing it enables them again, F8 would stay dead even after a deck has
// been chosen. Real key events are sent because triggering the actions would not go through the
// shortcut handling.
TEST_F(Video3DeckViewTest, KeysWorkAgainOnceAMenuThatShowedThemDisabledCloses)
{
    Configure(1);
    AddVideo("/v/clip.mpg");
    CVideo3DeckView& view = MakeView();
    CVideo3DeckEngine& player = view.Engine();
    player.AddListItem("/v/", "clip.mpg", 0, 0, "1");
    player.SelectRow(0);
    // Shortcuts work only in an active window, so the test shows the view and waits for it to
    // become active, and waits again after the menu has closed.
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));

    // The deck menu opened with no deck shows the deck commands disabled.
    QMenu* pDeck = MenuOf(view, "&Common Deck");
    ASSERT_NE(pDeck, nullptr);
    // Unlike exec, popup returns at once, so the state of the actions can be read while the menu
    // is open.
    pDeck->popup(view.mapToGlobal(QPoint(0, 0)));
    EXPECT_FALSE(view.Action(ID_LOAD_FROM_FILE_SELECT)->isEnabled());
    pDeck->close();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));

    // F8 with no deck is still held back by its rule; once deck 1 is chosen it loads the row.
    QTest::keyClick(&view, Qt::Key_F8);
    EXPECT_EQ(player.Deck(1).m_nState, DECK_EMPTY);
    // The deck is chosen by key and no menu is opened in between, so nothing else could refresh
    // the action before the next F8.
    QTest::keyClick(&view, Qt::Key_1);
    ASSERT_EQ(player.m_nCurrentDeck, 1);
    QTest::keyClick(&view, Qt::Key_F8);
    EXPECT_EQ(player.Deck(1).m_nState, DECK_CUED);
    EXPECT_EQ(Lines(1, 1).size(), 1u);
}

// Menus are brought up to date when they are about to open, so the test emits that signal itself
// and reads the actions afterwards, without showing a window.
TEST_F(Video3DeckViewTest, MenusFollowTheRulesWhenTheyOpenAndKeepLastFrameOffClearsTheLoops)
{
    CVideo3DeckView& view = MakeView();
    view.OnTimer();
    EXPECT_FALSE(MenuOf(view, "&MOS")->menuAction()->isVisible());
    // The view is never shown here, so isVisible would be false for any of its buttons; isHidden
    // tells whether this one was hidden on purpose.
    EXPECT_TRUE(view.m_pGetRundown->isHidden()); // no newsroom provider

    QMenu* pDeck = MenuOf(view, "&Common Deck");
    ASSERT_NE(pDeck, nullptr);
    emit pDeck->aboutToShow();
    // Opening the menu without a deck also tells the operator why its commands are disabled.
    EXPECT_EQ(messages, (std::vector<std::string>{"No Deck Selected: You must select a deck first."}));
    EXPECT_FALSE(view.Action(ID_EJECT_CURRENT)->isEnabled());

    QMenu* pOptions = MenuOf(view, "&Options");
    ASSERT_NE(pOptions, nullptr);
    view.Action(ID_SEEK_SCALE_LARGE)->trigger();
    // The check marks are read only after this signal, which is when the menu takes over the
    // current seek scale.
    emit pOptions->aboutToShow();
    EXPECT_TRUE(view.Action(ID_SEEK_SCALE_LARGE)->isChecked());
    EXPECT_FALSE(view.Action(ID_SEEK_SCALE_TINY)->isChecked());
    EXPECT_TRUE(view.Action(ID_KEEP_LAST_FRAME)->isChecked());

    // Loops can be switched on while the last frame is kept, which is the state at the start. All
    // three are on before the option is turned off, so each of them has something to clear.
    for (int n = 1; n <= 3; ++n)
        view.m_controls[static_cast<size_t>(n)].pLoop->click();
    for (int n = 1; n <= 3; ++n)
        EXPECT_TRUE(view.Engine().Deck(n).m_bLoop);
    // Turning the option off must both uncheck and disable every loop button, so that a loop
    // cannot be set again while it is off.
    view.Action(ID_KEEP_LAST_FRAME)->trigger();
    for (int n = 1; n <= 3; ++n)
    {
        EXPECT_FALSE(view.m_controls[static_cast<size_t>(n)].pLoop->isChecked());
        EXPECT_FALSE(view.m_controls[static_cast<size_t>(n)].pLoop->isEnabled());
    }
    emit pOptions->aboutToShow();
    EXPECT_FALSE(view.Action(ID_KEEP_LAST_FRAME)->isChecked());

    // The list's menu holds the row commands.
    QStringList texts;
    // Separators are left out, so regrouping the menu does not break the test, but the order of
    // the commands does count.
    for (QAction* pAction : view.ListMenu()->actions())
        if (!pAction->isSeparator())
            texts << pAction->text();
    EXPECT_EQ(texts, (QStringList{"&Add", "&Delete", "&Search", "&Ingest", "&Plus", "&Minus", "Channel Auto", "Channel 1",
                                  "Channel 2", "Channel 3", "Segment 0 (Entire File)", "Segment 1", "Segment 2",
                                  "Change Segment"}));
}

// Covers the two commands that may ask the operator something, with three rows: a plain file, one
// with a description, and one that has no header at all.
TEST_F(Video3DeckViewTest, SearchAndChangeSegmentAskTheOperator)
{
    std::optional<std::string> typed = "abc";
    hooks.PromptText = [&](const std::string&, const std::string&) { return typed; };
    // Only this description contains the typed "abc", and in capitals, so the match cannot come
    // from a file name or depend on case.
    AddVideo("/v/news.mpg")->Description = "ABC News";
    AddVideo("/v/plain.mpg");
    CVideo3DeckView& view = MakeView();
    CVideo3DeckEngine& player = view.Engine();
    player.AddListItem("/v/", "plain.mpg", 0, 0, "A");
    // The fourth argument is the segment. Rows 1 and 2 start at 4, so a change to 0 and a refused
    // change can be told apart.
    player.AddListItem("/v/", "news.mpg", 1, 4, "A");
    player.AddListItem("/v/", "none.mpg", 2, 4, "A");
    view.OnCommand(ID_SEARCH);
    EXPECT_EQ(player.GetSelectedRow(), 1);
    // The list widget has to follow the engine's selection, not only the engine itself.
    EXPECT_EQ(view.m_pList->currentItem(), view.m_pList->topLevelItem(1));

    // A file without named segments gets segment 0 without a dialog; one without a header the message.
    view.OnCommand(ID_CHANGE_SEGMENT);
    EXPECT_EQ(player.Rows()[1][CVideo3DeckEngine::kColSegment], "0");
    // This file was never added as a video, so its header cannot be loaded; the message appears
    // and segment 4 stays.
    player.SelectRow(2);
    view.OnCommand(ID_CHANGE_SEGMENT);
    EXPECT_EQ(messages, (std::vector<std::string>{"Error: Can't load header for this file."}));
    EXPECT_EQ(player.Rows()[2][CVideo3DeckEngine::kColSegment], "4");
    view.OnCommand(ID_CHANNEL_3);
    EXPECT_EQ(player.Rows()[2][CVideo3DeckEngine::kColChannel], "3");
}

// Opens the dialog with bad values, has it refuse four bad entries, and then accepts a shared
// server with a warning only. The checks run on one dialog, so each step starts from the fields
// the last one left.
TEST(Video3DeckSetupDlgTest, OpensCorrectedRefusesBadValuesAndWarnsOfSharedServers)
{
    // Qt needs its application object before any widget is made, and this test has no fixture.
    App();
    TestFolder folder;
    CIniCache ini;
    ini.m_strDefaultFile = folder.Path("user.ini");
    ini.PutString("Automation Deck 2", "Sorrendo IP", "10.0.0.9");
    ini.PutInt("Automation Deck 2", "Sorrendo Port", 6100);
    VIDEO3DECK_SETUP setup;
    // Only deck 1 starts with bad values: its address falls back to the loopback address and port
    // 70000 is cut to 65535, the highest port. Start channel 1 shows as "Channel 2", because the
    // stored values count from 0.
    setup.strIP = {"bad", "10.0.0.5", "0.0.0.0"};
    setup.nPort = {70000, 6100, 6100};
    setup.nStartChannel = {1, 0, 0};
    const std::vector<CVideo3DeckSetupDlg::CHANNEL_ENTRY> channels = {{"Channel 1", 0}, {"Channel 2", 1}, {"Channel 3", 2}};
    CVideo3DeckSetupDlg dialog(setup, channels, ini, 2);
    std::vector<std::string> messages;
    dialog.Message = [&](const std::string& text, const std::string& caption) { messages.push_back(caption + ": " + text); };
    EXPECT_EQ(dialog.windowTitle(), "Quindle Setup");
    EXPECT_EQ(dialog.m_decks[0].pIP->text(), "127.0.0.1");
    EXPECT_EQ(dialog.m_decks[0].pPort->text(), "65535");
    EXPECT_EQ(dialog.m_decks[0].pStart->currentText(), "Channel 2");

    const struct
    {
        const char* ip;
        const char* port;
        const char* message;
    } bad[] = {{"10.0.0", "6100", "Please correct the invalid IP address for deck 1."},
               {"10.0.0.5.1", "6100", "Please correct the invalid IP address for deck 1."},
               {"10.0.0.1", "70000", "Please correct the invalid Port number for deck 1."},
               {"10.0.0.1", "port", "Please correct the invalid Port number for deck 1."}};
    for (const auto& b : bad)
    {
        messages.clear();
        dialog.m_decks[0].pIP->setText(b.ip);
        dialog.m_decks[0].pPort->setText(b.port);
        dialog.OnOK();
        EXPECT_EQ(messages, (std::vector<std::string>{std::string("ERROR - BAD VALUE: ") + b.message})) << b.ip;
        // The dialog must not have been accepted, so the operator can correct the value and press
        // OK again.
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }

    // Deck 1 on automation deck 2's server: the warning, and OK still closes.
    messages.clear();
    dialog.m_decks[0].pIP->setText("10.0.0.9");
    dialog.m_decks[0].pPort->setText("6100");
    dialog.m_decks[1].pStop->setCurrentIndex(2);
    dialog.OnOK();
    ASSERT_EQ(messages.size(), 1u);
    // The first 76 characters end with the blank after "Deck 2."; the rest of the message is not
    // compared.
    EXPECT_EQ(messages[0].substr(0, 76), "Error: Deck 1 IP address and Port number are the same as Automation Deck 2. ");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Setup().strIP[0], "10.0.0.9");
    // The dialog's arrays count decks from 0, so index 1 is deck 2. Deck 1's start channel was not
    // touched and comes back as given.
    EXPECT_EQ(dialog.Setup().nStopChannel[1], 2);
    EXPECT_EQ(dialog.Setup().nStartChannel[0], 1);
}

// Runs setup with a hook that fills in deck 3 and answers OK, then follows the values into the
// engine, the ini settings and the buttons.
TEST_F(Video3DeckViewTest, SetupCommandStoresTheDialogsValues)
{
    hooks.RunSetup = [this](VIDEO3DECK_SETUP& setup) {
        // Index 2 is deck 3 here, while the test servers, the ini section and the view's controls
        // count from 1.
        setup.strIP[2] = "127.0.0.1";
        setup.nPort[2] = servers[3].Port();
        return true;
    };
    CVideo3DeckView& view = MakeView();
    view.OnCommand(ID_SETUP);
    EXPECT_TRUE(view.Engine().IsConfigured(3));
    EXPECT_EQ(ini.GetInt("Quindle 3", "SDN Port", -1, false), servers[3].Port());
    // The Load button is checked after a refresh, which brings the controls in line with the new
    // configuration.
    view.Refresh();
    EXPECT_TRUE(view.m_controls[3].pLoad->isEnabled());
}
