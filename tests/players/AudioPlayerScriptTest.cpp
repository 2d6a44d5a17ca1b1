/*
 * Tests the player's script side: saving the wave list as a script, loading scripts back into the
 * list and the text pane, and the routes by which keys, menus and drags reach the player. One real
 * window is opened per test, with frame, view, document and pane taken from it, and the document's
 * questions are answered from fields the test sets beforehand. Saved files are compared byte for
 * byte. A load appends to the list, so row counts carry over from step to step unless the list is
 * cleared.
 */
#include "AudioPlayerFixture.h"
#include "OnAirWindowHost.h"

#include "audio/CAudioObject.h"
#include "audio/ui/CDisplayAcmDriversDlg.h"
#include "players/ui/CBroadcastView.h"
#include "players/ui/CQVCartDoc.h"
#include "players/ui/CQVCartFrame.h"
#include "players/ui/CQVCartView.h"
#include "ui/controls/CWaveListCtrl.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace AudioPlayerIds;

namespace
{

// The constructor sends this command to the program to open the player.
constexpr int ID_AUDIO_PLAYER = 2785;
// Everything that follows the slug's value in a saved script: the other header fields left empty,
// the blank line that ends the header, and the title. It begins with the line end of the slug
// line, so Header can join the two directly.
const std::string kHeaderTail = "\r\nFILECATG:\r\nFILEWHOM:\r\nFILEWRIT:\r\nFILEDATE:\r\n"
                            "FILESHOW:\r\nFILETIME:\r\nFILENEXT:\r\n\r\nAudioPlayer Script File\r\n"
                            "=======================\r\n\r\n";
// The names of the files not found stand between these two parts, so one message covers a whole
// load.
const std::string kMissingHead = "The following audio files were not found or unable to be opened: \r\n";
const std::string kMissingTail = "These files will be skipped during playback.";

// The audio player window with its script pane, the document's questions answered by the test
// and its script files on disk.
class AudioPlayerScriptTest : public AudioPlayerFixture
{
protected:
    // Both factories are set before the command opens the window, since the view and the document
    // get their services from them. The small file puts the scripts folder in place for the saves.
    AudioPlayerScriptTest()
    {
        scripts = folder.Path("home/scripts/");
        TestFolder::Write(scripts + ".keep", "");
        CQVCartView::ServicesFactory() = [this] {
            AUDIOPLAYER_SERVICES services = Services();
            services.ShowHelpTopic = [this](const std::string& topic) { helpTopics.push_back(topic); };
            return services;
        };
        CQVCartDoc::ServicesFactory() = [this] { return DocServices(); };
        m_host.Show();
        theApp.OnCommand(ID_AUDIO_PLAYER);
    }
    // The windows are deleted before the factories are cleared and before the members go, because
    // their services hold a pointer to this object.
    ~AudioPlayerScriptTest() override
    {
        for (CPersisIniMDIChildWnd* pFrame : theApp.m_pAudioPlayerTemplate->GetFrames())
            delete pFrame;
        CQVCartView::ServicesFactory() = nullptr;
        CQVCartDoc::ServicesFactory() = nullptr;
    }

    // Each question is answered from a field, and what was asked is recorded. An empty queue of
    // names or an empty folder or path stands for Cancel.
    QVCART_DOC_SERVICES DocServices()
    {
        QVCART_DOC_SERVICES services;
        services.PromptInput = [this](const std::string& caption, const std::string& label, std::string& text) {
            prompts.push_back(caption + "|" + label);
            if (names.empty())
                return false;
            // A name is used once, so a test that forgets to queue another gets a cancelled prompt
            // and not the old name again.
            text = names.front();
            names.pop_front();
            return true;
        };
        services.ChooseScriptFolder = [this](std::string& chosen) {
            chosen = scriptFolder;
            return !scriptFolder.empty();
        };
        services.ChooseScriptFile = [this](std::string& path) {
            path = openPath;
            return !openPath.empty();
        };
        services.ShowMessage = [this](const std::string& text, const std::string& caption) {
            messages.push_back({text, caption});
        };
        services.AskYesNo = [this](const std::string& text, const std::string&) {
            questions.push_back(text);
            return bAnswerYes;
        };
        // The three answers are 1 for Yes, 0 for No and -1 for Cancel.
        services.AskYesNoCancel = [this](const std::string& text, const std::string&) {
            questions.push_back(text);
            return nAnswer;
        };
        // The check compares plain text, so it gives the right answer only for a path whose ".."
        // parts have been resolved before it is asked.
        services.IsInStoryTextFolder = [this](const std::string& path) { return path.starts_with(scripts); };
        // The dialog is filled but not run, so no test waits for a user. The count is taken here
        // because the dialog belongs to the caller.
        services.RunAcmDriversDialog = [this](CDisplayAcmDriversDlg& dialog) {
            dialog.OnInitDialog();
            nAcmEntries = dialog.m_pList->count();
        };
        return services;
    }

    // Gives null when no window is open. View, Doc and Player build on it without a check, so they
    // need an open window.
    CQVCartFrame* Frame() const
    {
        const auto frames = theApp.m_pAudioPlayerTemplate->GetFrames();
        return frames.empty() ? nullptr : qobject_cast<CQVCartFrame*>(frames.front());
    }
    CQVCartView* View() const { return Frame()->CartView(); }
    CQVCartDoc* Doc() const { return View()->GetCartDoc(); }
    CQVCartModel& Player() const { return View()->Model(); }
    // The editor gives its text with plain line feeds, so file text must lose its carriage returns
    // before it is compared with this.
    QString PaneText() const { return Frame()->findChild<CBroadcastView*>()->Editor()->toPlainText(); }
    // Answers the name and folder questions, then goes through the command as the menu does. Any
    // names still queued are dropped.
    void SaveAs(const std::string& name)
    {
        names = {name};
        scriptFolder = scripts;
        Doc()->OnCommand(kSaveScript);
    }
    // Binary mode keeps CR LF as written. A file that cannot be opened reads as an empty string,
    // which the failed-write case counts on.
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static std::string Header(const std::string& slug) { return "KT32_SCRIPT1\r\nFILESLUG:" + slug + kHeaderTail; }
    // Taken from the model's rows and not from the list control, so no refresh is needed first.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> result;
        for (const WAVE_LIST_ROW& row : Player().m_rows)
            result.push_back(row.columns[0]);
        return result;
    }

    OnAirWindowHost m_host{store, store.m_strDefaultFile};
    std::string scripts;
    std::deque<std::string> names;
    std::vector<std::string> prompts;
    std::string scriptFolder;
    std::string openPath;
    std::vector<std::string> questions;
    bool bAnswerYes = true;
    int nAnswer = 0;
    // Stays at -1 until the driver dialog has been filled, so an empty list of drivers can be told
    // from a dialog that never came.
    int nAcmEntries = -1;
    std::vector<std::string> helpTopics;
};

// A row is saved as its bracketed full path, one to a line, after the header. The slug is the
// file's own name with the ".txt" that the save adds to the typed name.
TEST_F(AudioPlayerScriptTest, SavePlaylistWritesTheHeaderAndOneEntryPerRowByteForByte)
{
    ASSERT_TRUE(Doc());
    SaveAs("Empty");
    EXPECT_EQ(prompts, std::vector<std::string>{"FileName|FileName"});
    EXPECT_EQ(Read(scripts + "Empty.txt"), Header("Empty.txt")) << "an empty list writes the header only";
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "File: " + scripts + "Empty.txt Saved");

    // This path has no file behind it, yet the row is kept and must be written back exactly as it
    // was given.
    Player().AppendScriptEntry("[C:\\Audio\\Song.mp3]", nullptr);
    Cut("Plain.wav");
    // The search adds what it finds after the entry already there, which fixes the order of the
    // two lines in the file.
    Player().SearchWaveFiles(audio);
    SaveAs("Morning");
    const std::string morning = Header("Morning.txt") + "[C:\\Audio\\Song.mp3]\r\n[" + audio + "Plain.wav]\r\n";
    EXPECT_EQ(Read(scripts + "Morning.txt"), morning);

    // An existing file is replaced only when the user says so, and a failed write says so.
    struct CASE
    {
        bool bYes;
        std::string folder;
        std::string expected;
        std::string message;
    };
    // With the list emptied, a replaced file holds the header alone, so it can be told from the
    // earlier contents.
    Player().ClearList();
    // Saying No keeps the old file and is silent, saying Yes replaces it and reports it, and a
    // folder that does not exist gives the message about the failed write.
    const CASE cases[] = {
        {false, scripts, morning, ""},
        {true, scripts, Header("Morning.txt"), "File: " + scripts + "Morning.txt Saved"},
        {true, scripts + "gone/", "", "Could not open file " + scripts + "gone/Morning.txt for writing"},
    };
    for (const CASE& test : cases)
    {
        messages.clear();
        bAnswerYes = test.bYes;
        names = {"Morning"};
        scriptFolder = test.folder;
        Doc()->OnSaveScript();
        EXPECT_EQ(Read(test.folder + "Morning.txt"), test.expected);
        EXPECT_EQ(messages.empty() ? "" : messages[0].text, test.message);
    }
    // Three saves ask only twice, because in the third case there is no file that could be
    // replaced.
    EXPECT_EQ(questions.size(), 2u);

    // Cancelled at the name or at the folder: nothing at all.
    messages.clear();
    // With no name queued the first save ends at the name prompt. The second gets a name but finds
    // the folder question cancelled.
    names.clear();
    Doc()->OnSaveScript();
    scriptFolder.clear();
    names = {"Never"};
    Doc()->OnSaveScript();
    EXPECT_FALSE(std::filesystem::exists(scripts + "Never.txt"));
    // "Never" was used up by the save before, so this prompt is cancelled, and a cancelled prompt
    // is reported as this fixed word and not as an empty path.
    EXPECT_EQ(Doc()->PromptScriptPath(), "InvalidName");
}

// Text between square brackets is an entry, even when empty, and text outside them is ignored, so
// the body gives four rows: A, the empty one, Song and B. Rows for missing files are kept, so the
// list has the same order as the script.
TEST_F(AudioPlayerScriptTest, LoadingAScriptAppendsItsEntriesAndReportsTheMissingOnesOnce)
{
    CUT a;
    a.description = "Alpha desc";
    a.artist = "Alpha band";
    WriteCut(audio + "A.wav", a);
    Cut("B.wav");
    // A stray "]" before the next "[" does not swallow the entry after it.
    const std::string body = "\r\nRundown ] start\r\n[" + audio + "A.wav]\r\n[]\r\n[ C:\\My.Folder\\Song ]\r\n" +
                             "{skip}\r\n[" + audio + "B.wav]\r\nend\r\n";
    TestFolder::Write(scripts + "Show.txt", Header("Show.txt") + body);
    openPath = scripts + "Show.txt";

    // The command asks for the file, which the test answers with openPath.
    Doc()->OnCommand(kLoadScript);

    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "", "", "B"}));
    const std::array<std::string, 6> rowA = {"A", "Alpha desc", "", audio, "Alpha band", ""};
    EXPECT_EQ(Player().m_rows[0].columns, rowA);
    // The blanks inside the brackets are trimmed, and the dot in the folder's name is not taken
    // for the start of an extension.
    EXPECT_EQ(Player().m_rows[2].columns[3], "C:\\My.Folder\\");
    std::vector<bool> found;
    for (const WAVE_LIST_ROW& row : Player().m_rows)
        found.push_back(row.bFound);
    EXPECT_EQ(found, (std::vector<bool>{true, false, false, true}));
    // Two rows were not found, yet there is a single message for the load.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, kMissingHead + "\r\nC:\\My.Folder\\Song\r\n" + kMissingTail);
    // The pane shows the text from the blank line after the header; no next file is named.
    const std::string shown = kHeaderTail.substr(kHeaderTail.find("FILENEXT:\r\n") + 11) + body;
    // The 11 characters skipped are "FILENEXT:" and its line end, so the expected text starts with
    // the blank line. The carriage returns are removed because the editor does not keep them.
    EXPECT_EQ(PaneText(), QString::fromStdString(shown).remove('\r'));
    EXPECT_TRUE(Doc()->m_bHasHeader);
    // The header names no next file, so there is nothing for this button to load.
    EXPECT_FALSE(View()->Control(kLoadBroadcastFile)->isEnabled());
    // The load fills the model's rows; the list control shows them once the timer has run.
    View()->OnTimer();
    EXPECT_EQ(View()->WaveList()->GetItemCount(), 4);

    // Loading again appends again; a file without brackets adds nothing and still shows.
    messages.clear();
    Doc()->LoadScript(scripts + "Show.txt");
    // Four rows from the first load and four from this one. The repeated paths are not filtered
    // out.
    EXPECT_EQ(Player().m_rows.size(), 8u);
    messages.clear();
    TestFolder::Write(scripts + "Words.txt", "Just words\r\nno entries\r\n");
    Doc()->LoadScript(scripts + "Words.txt");
    EXPECT_EQ(Player().m_rows.size(), 8u);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(PaneText(), "Just words\nno entries\n");
    // The flag follows the file loaded last, so it must be reset here after the earlier script
    // with a header. Without a header the pane shows the text from its first line.
    EXPECT_FALSE(Doc()->m_bHasHeader);

    Doc()->OnCommand(kClearList);
    EXPECT_TRUE(Player().m_rows.empty());
}

// A row has to remember its full file name, since the name column shows "Tune" without its
// extension. The same test covers the question asked before edited text in the pane is replaced.
TEST_F(AudioPlayerScriptTest, ASavedScriptComesBackWithItsOwnExtensionsAndEditedTextIsOfferedForSaving)
{
    Cut("Song.wav");
    CUT mp3;
    WriteCut(audio + "Tune.mp3", mp3);
    Player().AppendScriptEntry("[" + audio + "Song.wav]", nullptr);
    Player().AppendScriptEntry("[" + audio + "Tune.mp3]", nullptr);
    SaveAs("Round");
    Player().ClearList();
    messages.clear();

    // Edited script text: Cancel keeps everything, No loads.
    Frame()->findChild<CBroadcastView*>()->Editor()->insertPlainText("my notes");
    // Cancel stops the load before it touches the list, and the text stays marked as edited. That
    // is why the second load asks again, giving two equal questions.
    nAnswer = -1;
    EXPECT_FALSE(Doc()->LoadScript(scripts + "Round.txt"));
    EXPECT_TRUE(Player().m_rows.empty());
    nAnswer = 0;
    EXPECT_TRUE(Doc()->LoadScript(scripts + "Round.txt"));
    EXPECT_EQ(questions, std::vector<std::string>(2, "Save changes to the script text?"));

    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(Names(), (std::vector<std::string>{"Song", "Tune"}));
    Player().SelectItem(1);
    // The selected row is the one loaded, so row 1 must find Tune.mp3 and not look for a .wav of
    // that name.
    Player().OnLoadDeck(1);
    EXPECT_TRUE(Player().DeckView(1).strText.starts_with("NAME:Tune")) << "the row loads its own .mp3";
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Doc()->m_Header.Slug, "Round.txt");
    EXPECT_TRUE(PaneText().startsWith("\nAudioPlayer Script File\n=======================\n\n["));
}

// The name in the header is completed to a path beside the scripts, with ".txt" added: "Two" leads
// to Two.txt. A name that leads out of the folder is refused even though the file is there.
TEST_F(AudioPlayerScriptTest, TheNextBroadcastFileLoadsOnlyFromAStoryTextFolder)
{
    Cut("A.wav");
    Cut("B.wav");
    // A shorter header than the one the player writes: the other fields are left out, and the
    // blank line ends it.
    const auto script = [](const std::string& next, const std::string& entry) {
        return "KT32_SCRIPT1\r\nFILESLUG:x\r\nFILENEXT:" + next + "\r\n\r\n[" + entry + "]\r\n";
    };
    TestFolder::Write(scripts + "One.txt", script("Two", audio + "A.wav"));
    TestFolder::Write(scripts + "Two.txt", script("../../user", audio + "B.wav"));
    // "../../user" seen from home/scripts comes out at this file. It has to exist, so that the
    // refusal is due to its place and not to a missing file.
    TestFolder::Write(folder.Path("user.txt"), script("", audio + "A.wav"));
    Doc()->LoadScript(scripts + "One.txt");
    EXPECT_TRUE(View()->Control(kLoadBroadcastFile)->isEnabled());
    Player().OnAutoLoad(true);

    qobject_cast<QPushButton*>(View()->Control(kLoadBroadcastFile))->click();
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B"})) << "the form's hidden button reaches the document";
    EXPECT_TRUE(Player().m_bAutoLoad) << "the Auto-Load box keeps its state";
    // The header is now that of Two.txt, so the next press follows its link and not the one from
    // One.txt again.
    EXPECT_EQ(Doc()->m_Header.NextBroadcastFile, "../../user");

    Doc()->OnCommand(kLoadBroadcastFile);
    // A refused file leaves the two rows as they were.
    EXPECT_EQ(Player().m_rows.size(), 2u);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "Error");
    EXPECT_NE(messages[0].text.find("is not in a story text folder"), std::string::npos);
}

// Commands travel both ways between the panes: the script pane's keys reach the decks through the
// document, and the form's buttons reach the list. The cuts last five seconds so that deck 1 is
// still playing when a row is dropped on it.
TEST_F(AudioPlayerScriptTest, TheScriptPaneTakesThePlayersKeysAndTheFormItsListCommands)
{
    for (const std::string name : {"A", "B", "C"})
        Player().AppendScriptEntry("[" + Cut(name + ".wav", 5000) + "]", nullptr);
    Player().SelectFirstItem();
    Player().OnLoadDeck(1);
    auto* pPane = Frame()->findChild<CBroadcastView*>();
    // Actions are found by their object name, which is "command" followed by the command's number.
    auto* pPlay = pPane->findChild<QAction*>(QString("command%1").arg(kPlay[0]));
    ASSERT_TRUE(pPlay);
    EXPECT_EQ(pPlay->shortcut(), QKeySequence(Qt::Key_F1));
    pPlay->trigger();
    EXPECT_TRUE(Player().DeckPlayer(1).IsPlaying()) << "F1 in the script pane plays deck 1 through the document";

    // A row dropped on deck 1 (playing) stays out; on deck 3 it loads; on the list it moves.
    const auto centre = [this](int nId) {
        // Drops are given in screen coordinates, as the list and the decks are different widgets.
        QWidget* pControl = View()->Control(nId);
        return pControl->mapToGlobal(pControl->rect().center());
    };
    Player().SelectItem(2);
    View()->DropDraggedRow(2, centre(kTimerBox[0]));
    EXPECT_TRUE(Player().DeckView(1).strText.starts_with("NAME:A"));
    // The arrays count from 0 and the decks from 1, so index 2 is deck 3. A drop on the progress
    // bar counts for the deck just as one on the timer does.
    View()->DropDraggedRow(2, centre(kProgress[2]));
    EXPECT_TRUE(Player().DeckView(3).strText.starts_with("NAME:C"));
    // The list control must show the three rows before a drop position inside it means anything.
    View()->Refresh();
    QWidget* pViewport = View()->WaveList()->viewport();
    // A point at the bottom edge lies below the last row, so row 0 goes to the end: A, B, C
    // becomes B, C, A.
    View()->DropDraggedRow(0, pViewport->mapToGlobal(QPoint(4, pViewport->height() - 2)));
    EXPECT_EQ(Names(), (std::vector<std::string>{"B", "C", "A"}));

    // The form's buttons reach the list commands; the right-mouse menu offers the three pastes.
    Player().SelectItem(0);
    // The selection is on row 0, which is B after the move, so C and A are left.
    View()->findChild<QPushButton*>(QString::number(kRemoveAudio))->click();
    EXPECT_EQ(Names(), (std::vector<std::string>{"C", "A"}));
    QMenu* pMenu = View()->ShowRightMouseMenu(QPoint(10, 10));
    QStringList texts;
    for (QAction* pAction : pMenu->actions())
        texts << pAction->text();
    EXPECT_EQ(texts, (QStringList{"Paste &1", "Paste &2", "Paste &3"}));
    pMenu->hide();

    Doc()->OnCommand(kDisplayAcmDrivers);
    // No driver at all is allowed, so the test only demands that the dialog was filled.
    EXPECT_GE(nAcmEntries, 0);
    View()->OnCommand(kHelp);
    View()->OnCommand(kPlayerHelp);
    EXPECT_EQ(helpTopics, (std::vector<std::string>{"PlayerView", "AudioPlayer"}));
}

// Uses real mouse events, where the test before it called the drop directly, so the list's own
// recognition of a drag is covered too.
TEST_F(AudioPlayerScriptTest, ARowDraggedWithTheMouseLoadsTheDeckItIsLetGoOn)
{
    for (const std::string name : {"A", "B"})
        Player().AppendScriptEntry("[" + Cut(name + ".wav") + "]", nullptr);
    View()->Refresh();
    CWaveListCtrl* pList = View()->WaveList();
    QWidget* pViewport = pList->viewport();
    const QPoint ptRow = pList->visualItemRect(pList->topLevelItem(1)).center();
    QWidget* pTimer = View()->Control(kTimerBox[1]);
    // The release goes to the list, which took the press, so the deck's position is converted into
    // the list's coordinates and lies outside its area.
    const QPoint ptDeck = pViewport->mapFromGlobal(pTimer->mapToGlobal(pTimer->rect().center()));

    QTest::mousePress(pViewport, Qt::LeftButton, {}, ptRow);
    // Moving 30 pixels with the button down is meant to count as a drag and not as a click.
    QTest::mouseMove(pViewport, ptRow + QPoint(0, 30));
    QTest::mouseRelease(pViewport, Qt::LeftButton, {}, ptDeck);

    EXPECT_TRUE(Player().DeckView(2).strText.starts_with("NAME:B"));
    EXPECT_EQ(Player().DeckView(1).strText, "");
}

// Follows edited text through every way out: a save that is turned down stops the load, a finished
// save lets it go on, and closing the window asks the same question.
TEST_F(AudioPlayerScriptTest, EditedScriptTextIsSavedAsAStoryWhereTheUserAllows)
{
    Cut("Song.wav");
    TestFolder::Write(scripts + "Show.txt", Header("Show.txt") + "[" + audio + "Song.wav]\r\n");
    ASSERT_TRUE(Doc()->LoadScript(scripts + "Show.txt"));
    QPlainTextEdit* pEditor = Frame()->findChild<CBroadcastView*>()->Editor();
    // The cursor goes to the end first, so the new line follows the last entry and the expected
    // file is simply the old one plus that line.
    pEditor->moveCursor(QTextCursor::End);
    pEditor->insertPlainText("Read slowly.\n");
    const QString edited = PaneText();
    const std::string original = Read(scripts + "Show.txt");

    // Yes, then an existing name that is not to be replaced: nothing is written, nothing loads.
    nAnswer = 1;
    // The answers are Yes to saving but No to replacing, so the save fails and the load must not
    // go on and throw away the edits.
    bAnswerYes = false;
    names = {"Show"};
    scriptFolder = scripts;
    EXPECT_FALSE(Doc()->LoadScript(scripts + "Show.txt"));
    EXPECT_EQ(Read(scripts + "Show.txt"), original);
    EXPECT_EQ(questions.back(), "The file " + scripts + "Show.txt already exists.\nDo you want to replace it?");
    EXPECT_EQ(Player().m_rows.size(), 1u);

    // A new name: the header and the pane's text with CR LF, then the load goes on.
    names = {"Notes"};
    // Notes.txt does not exist yet, so the No to replacing is not asked for. The header is written
    // as loaded, with the slug still Show.txt.
    EXPECT_TRUE(Doc()->LoadScript(scripts + "Show.txt"));
    EXPECT_EQ(Read(scripts + "Notes.txt"), original + "Read slowly.\r\n");
    EXPECT_EQ(Player().m_rows.size(), 2u);
    // The loaded text counts as unedited, so the load that follows asks nothing and needs no
    // further name.
    EXPECT_FALSE(pEditor->document()->isModified());
    EXPECT_TRUE(Doc()->LoadScript(scripts + "Notes.txt"));
    EXPECT_EQ(PaneText(), edited) << "the saved story reads back as the pane's text";

    // Closing the window asks the same: Cancel keeps it open, Yes saves.
    pEditor->insertPlainText("More.");
    nAnswer = -1;
    EXPECT_FALSE(Frame()->close());
    nAnswer = 1;
    names = {"AtClose"};
    // The question is put to the document directly, so the save is checked while the window stays
    // open for the fixture to delete.
    EXPECT_TRUE(Doc()->CanCloseFrame(Frame()));
    EXPECT_NE(Read(scripts + "AtClose.txt").find("More."), std::string::npos);
}

// A failed load must leave rows, pane and header as they were, so the test loads a good script
// first to have something to lose.
TEST_F(AudioPlayerScriptTest, AScriptThatCannotBeOpenedIsReportedAndChangesNothing)
{
    Cut("A.wav");
    TestFolder::Write(scripts + "One.txt", Header("One.txt") + "[" + audio + "A.wav]\r\n");
    ASSERT_TRUE(Doc()->LoadScript(scripts + "One.txt"));
    const QString pane = PaneText();
    // A folder is tried as well as a missing file, because on some systems a folder can be opened
    // for reading and fails only when it is read.
    for (const std::string& path : {scripts + "Gone.txt", scripts})
    {
        messages.clear();
        EXPECT_FALSE(Doc()->LoadScript(path)) << path;
        ASSERT_EQ(messages.size(), 1u) << path;
        EXPECT_EQ(messages[0].text, path + " could not be opened.");
        EXPECT_EQ(messages[0].caption, "Error");
        EXPECT_EQ(Player().m_rows.size(), 1u) << path;
        EXPECT_EQ(PaneText(), pane) << path;
        EXPECT_EQ(Doc()->m_Header.Slug, "One.txt") << path;
    }
}

// The pane is a text editor, so plain characters must stay typing while function keys and Alt
// combinations go to the player.
TEST_F(AudioPlayerScriptTest, KeysInTheScriptPaneAndTheRightMouseMenuReachThePlayer)
{
    Player().AppendScriptEntry("[" + Cut("A.wav", 5000) + "]", nullptr);
    Player().SelectFirstItem();
    Player().OnLoadDeck(1);
    QPlainTextEdit* pEditor = Frame()->findChild<CBroadcastView*>()->Editor();
    pEditor->activateWindow();
    pEditor->setFocus();
    // Shortcuts work only in the active window, so the test stops here if the window manager does
    // not activate it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(pEditor->window()));

    QTest::keyClick(pEditor, Qt::Key_1);
    EXPECT_TRUE(PaneText().endsWith("1")) << "a digit in the pane is typing";
    EXPECT_FALSE(Player().DeckPlayer(1).IsPlaying());
    QTest::keyClick(pEditor, Qt::Key_F1);
    EXPECT_TRUE(Player().DeckPlayer(1).IsPlaying());
    QTest::keyClick(pEditor, Qt::Key_S, Qt::AltModifier);
    // No name is queued, so the prompt is recorded and then cancelled, and nothing is saved.
    EXPECT_EQ(prompts, std::vector<std::string>{"FileName|FileName"}) << "Alt+S saves the playlist";

    // A right press on the wave list opens the form's menu; its pastes and the Edit menu's reach
    // the decks (here with nothing on the clipboard).
    messages.clear();
    QWidget* pViewport = View()->WaveList()->viewport();
    // The context menu event is built by hand with both the local and the screen position, because
    // a simulated mouse press would not produce it.
    QContextMenuEvent press(QContextMenuEvent::Mouse, QPoint(5, 5), pViewport->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(pViewport, &press);
    QMenu* pMenu = nullptr;
    // The view can own several menus, so the right one is picked by its title.
    for (QMenu* pCandidate : View()->findChildren<QMenu*>())
        if (pCandidate->title() == "Player Right Mouse")
            pMenu = pCandidate;
    ASSERT_TRUE(pMenu);
    EXPECT_TRUE(pMenu->isVisible());
    pMenu->actions().front()->trigger();
    pMenu->hide();
    // Index 1 is the paste to deck 2, triggered through the menu action and not through the
    // pop-up. The two routes together give the two messages.
    View()->findChild<QAction*>(QString("command%1").arg(kPasteToDeck[1]))->trigger();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, "Clipboard not available.");
    EXPECT_EQ(messages[1].text, "Clipboard not available.");
}

// Checks the services the program itself installs, not the test's answers, by catching the
// program's hooks one step further out.
TEST_F(AudioPlayerScriptTest, TheProgramsChooserAndMessagesServeThePlayer)
{
    // Registering replaces the factories set by the constructor. The program's services are
    // fetched from the new ones, and then the test's document services are put back for the window
    // that is still open.
    RegisterAudioPlayer();
    const QVCART_DOC_SERVICES services = CQVCartDoc::ServicesFactory()();
    const AUDIOPLAYER_SERVICES player = CQVCartView::ServicesFactory()();
    CQVCartDoc::ServicesFactory() = [this] { return DocServices(); };

    // Add Audio's request reaches the common chooser with its help topic and the common settings.
    const auto savedSelectFile = theApp.m_programHooks.SelectFile;
    FILE_CHOICE_REQUEST seen;
    theApp.m_programHooks.SelectFile = [&seen](FILE_CHOICE_REQUEST& request) {
        // The request is copied before the answer is filled in, so the checks below see what was
        // asked.
        seen = request;
        request.strFolder = "/cuts/";
        request.strFile = "Song.mp3";
        return true;
    };
    CUT_CHOICE_REQUEST choice;
    choice.strHelpTopic = "PlayerAddWaveDlg";
    choice.strFileTypes = "wav|txt";
    const bool bChosen = player.ChooseAudioFile(choice);
    // The hook belongs to the whole program and refers to a local variable, so it is put back
    // before an assertion can leave the test.
    theApp.m_programHooks.SelectFile = savedSelectFile;
    ASSERT_TRUE(bChosen);
    // The folder and the file name come back separately and must be carried over into the player's
    // own kind of request.
    EXPECT_EQ(choice.strFolder + choice.strName, "/cuts/Song.mp3");
    EXPECT_EQ(seen.strHelpTopic, "PlayerAddWaveDlg");
    EXPECT_EQ(seen.strSettingsName, "");
    EXPECT_EQ(seen.strFileTypes, "wav|txt");
    EXPECT_FALSE(seen.bExcludeTextFiles);

    // Each message is the program's message box under the player's caption.
    const auto savedBox = theApp.m_uiHooks.MessageBoxCaptioned;
    std::vector<std::string> shown;
    theApp.m_uiHooks.MessageBoxCaptioned = [&shown](const std::string& text, const std::string& caption) {
        shown.push_back(caption + ": " + text);
    };
    for (const char* caption : {"Error", "Failed", "Warning", "AudioPlayer"})
        services.ShowMessage("text", caption);
    // Put back before the check, for the same reason as the chooser's hook.
    theApp.m_uiHooks.MessageBoxCaptioned = savedBox;
    EXPECT_EQ(shown, (std::vector<std::string>{"Error: text", "Failed: text", "Warning: text", "AudioPlayer: text"}));
}

} // namespace
