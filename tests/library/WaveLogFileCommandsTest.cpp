/*
 * Runs the media log's file commands against real files in a temporary folder and checks the
 * files, the list and the calls that leave the window. Hooks stand in for questions, newsroom
 * messages, embedding and the shell, and record what they are given in vectors of the fixture. A
 * test opens the view, selects rows, sends a command with OnCommand and compares the records.
 * Commands that refresh the list need WaitForRefresh before rows are selected again, and modal
 * dialogs need their answer queued before the command is sent.
 */
#include "LibraryTestFiles.h"
#include "WaveLogWindowTestSupport.h"

#include "core/FileAttributes.h"
#include "library/WaveLogFileOps.h"
#include "audio/CAudioFileHeader.h"
#include "audio/IPlayRotationEngine.h"
#include "audio/ui/CAudioSearchDlg.h"
#include "library/ui/CWaveLogColumnOrderDlg.h"
#include "ui/dialogs/CRenameDlg.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace
{
class WaveLogFileCommandsTest : public WaveLogWindowTest
{
protected:
    // The hooks capture this fixture and read answer when they are called, so a test can change
    // the answer between two commands.
    WaveLogFileCommandsTest()
    {
        WAVE_LOG_VIEW_HOOKS& hooks = CWaveLogView::ProgramHooks();
        hooks.ui.AskYesNoDefaultNo = [this](const std::string& text) {
            questions.push_back(text);
            return answer;
        };
        hooks.SendObjectStatus = [this](const std::string& path, const std::string& status) {
            // The file is gone before the newsroom hears of it.
            EXPECT_FALSE(fs::exists(path)) << path;
            statuses.push_back(status + " " + path);
        };
        hooks.EmbedInNotepad = [this](const std::string& path, bool bChecked) {
            embedded.push_back((bChecked ? "checked " : "plain ") + path);
        };
    }
    // theApp outlives each test, and the hooks tests put there capture their local variables by
    // reference. Clearing them here keeps a later test from calling into variables that are gone.
    ~WaveLogFileCommandsTest() override
    {
        theApp.m_programHooks = {};
        theApp.m_bAllowMedialogNewButton = false;
        theApp.m_bUsePopupUtility = false;
    }

    // Gives the row in the list as it stands now, or -1 when the name is not listed. The number is
    // good only until the list changes.
    static int RowOf(const CWaveLogView& view, const std::string& name)
    {
        const std::vector<std::string> names = Names(view);
        const auto it = std::find(names.begin(), names.end(), name);
        return it == names.end() ? -1 : static_cast<int>(it - names.begin());
    }
    // Looks the rows up at the moment of the call, so it has to be repeated after a refresh. The
    // explicit UpdateSelectedPath brings the view's selected path in line with the new selection
    // before a command is sent.
    static void SelectNames(CWaveLogView& view, const std::vector<std::string>& names)
    {
        std::vector<int> rows;
        for (const std::string& name : names)
            rows.push_back(RowOf(view, name));
        Select(view, rows);
        view.UpdateSelectedPath();
    }
    // Types the name into the rename dialog when it shows.
    void AnswerRename(const std::string& name)
    {
        // Must be called before the rename command: the dialog blocks in its own event loop, and
        // the queued call runs inside that loop. A failed assertion leaves only this lambda, not
        // the test.
        QTimer::singleShot(0, [this, name] {
            auto* pDialog = qobject_cast<CRenameDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(pDialog, nullptr);
            renameShown.push_back(pDialog->m_pExisting->text().toStdString());
            pDialog->m_pNewName->setText(QString::fromStdString(name));
            pDialog->OnOK();
        });
    }

    bool answer = true;
    std::vector<std::string> questions;
    std::vector<std::string> statuses;
    std::vector<std::string> embedded;
    std::vector<std::string> renameShown;
};
} // namespace

TEST_F(WaveLogFileCommandsTest, RenameFromTheWindowKeepsTheExtensionAndRefusesClashesAndOtherFolders)
{
    CWaveLogView& view = Open();
    // The cases run in this order on one folder, each on a row the earlier ones left alone. The
    // row's own extension is appended unless the typed name already ends in it, so promo.mp3
    // becomes promo.mp3.wav while a2.wav stays a2.wav and clashes.
    const struct
    {
        const char* from;
        const char* typed;
        const char* message; // "" when the rename goes through
        const char* result;  // the name the folder then holds
    } cases[] = {
        {"a1.wav", "promo", "", "promo.wav"},
        {"c1.wav", "promo.mp3", "", "promo.mp3.wav"},
        {"b1.wav", "a2.wav", "Cannot rename %1b1.wav to %1a2.wav, because %1a2.wav already exists.\nWhen renaming a "
                             "file, the new file cannot have the same name as an\nexisting file.", "b1.wav"},
        {"b2.wav", "../x", "../x is not a file name of this folder.", "b2.wav"},
    };
    for (const auto& c : cases)
    {
        messages.clear();
        SelectNames(view, {c.from});
        AnswerRename(c.typed);
        view.OnCommand(CWaveLogView::ID_RENAME);
        // Each %1 in the expected text stands for the cuts folder, whose path is known only at run
        // time.
        std::string message = c.message;
        for (size_t at; (at = message.find("%1")) != std::string::npos;)
            message.replace(at, 2, cuts);
        EXPECT_EQ(messages, message.empty() ? std::vector<std::string>{} : std::vector<std::string>{message}) << c.typed;
        EXPECT_TRUE(fs::exists(cuts + c.result)) << c.typed;
        // The index takes the final name at once, before the refresh.
        EXPECT_GE(RowOf(view, c.result), 0) << c.typed;
        // The next case looks its row up by name, so the list has to be settled first.
        ASSERT_TRUE(WaitForRefresh(view));
    }
    EXPECT_EQ(renameShown.front(), "a1.wav");
    EXPECT_FALSE(fs::exists(cuts + "a1.wav"));
    // The refused ../x must have created nothing, neither in the cuts folder nor in the one above
    // it.
    EXPECT_FALSE(fs::exists(cuts + "x"));
    EXPECT_FALSE(fs::exists(folder.Path("x")));
}

TEST_F(WaveLogFileCommandsTest, DeleteAsksOnceForOneRowAndTwiceForSeveral)
{
    // Two companion files of a1.wav, which have to go together with the cut.
    folder.File("cuts/a1.pk");
    folder.File("cuts/a1.pkf");
    CWaveLogView& view = Open();

    answer = false;
    SelectNames(view, {"a1.wav"});
    view.OnCommand(CWaveLogView::ID_DELETE);
    EXPECT_EQ(questions, std::vector<std::string>{"Are you sure you want to delete a1?"});
    EXPECT_TRUE(fs::exists(cuts + "a1.wav"));

    answer = true;
    questions.clear();
    // The row is still selected after the No, so the same command can be sent again without a new
    // selection.
    view.OnCommand(CWaveLogView::ID_DELETE);
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_FALSE(fs::exists(cuts + "a1.wav"));
    EXPECT_FALSE(fs::exists(cuts + "a1.pk"));
    EXPECT_FALSE(fs::exists(cuts + "a1.pkf"));
    EXPECT_EQ(RowOf(view, "a1.wav"), -1);
    EXPECT_EQ(statuses, std::vector<std::string>{"DELETED " + cuts + "a1.wav"});

    // Several rows, one of which cannot go: it stays in the list and the newsroom hears nothing.
    questions.clear();
    statuses.clear();
    SelectNames(view, {"c1.wav", "b1.wav", "a2.wav"});
    // A folder that is not empty takes the place of b1.wav, so deleting that row fails while its
    // name stays in the list.
    fs::remove(cuts + "b1.wav");
    fs::create_directories(cuts + "b1.wav");
    folder.File("cuts/b1.wav/inside");
    view.OnCommand(CWaveLogView::ID_DELETE);
    EXPECT_EQ(questions, (std::vector<std::string>{
                             "Warning!\r\nDo you want to delete all of the files\r\nyou have selected?", "Are you sure?"}));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("b1.wav could not be deleted.", 0), 0u) << messages[0];
    // The one failure does not stop the others: both remaining cuts are deleted and reported.
    EXPECT_EQ(statuses, (std::vector<std::string>{"DELETED " + cuts + "c1.wav", "DELETED " + cuts + "a2.wav"}));
    EXPECT_EQ(Names(view), (std::vector<std::string>{"notes.rtf", "b1.wav", "c2.wav", "a3.wav", "b2.wav", "long.wav"}));
}

TEST_F(WaveLogFileCommandsTest, LockAnsweredNoStillRefreshesAndYesTogglesReadOnly)
{
    CWaveLogView& view = Open();
    SelectNames(view, {"a1.wav"});
    answer = false;
    view.OnCommand(CWaveLogView::ID_LOCK);
    EXPECT_TRUE(view.IsRefreshing());
    EXPECT_FALSE(IsReadOnlyFile(cuts + "a1.wav"));
    ASSERT_TRUE(WaitForRefresh(view));

    answer = true;
    SelectNames(view, {"a1.wav"});
    view.OnCommand(CWaveLogView::ID_LOCK);
    EXPECT_TRUE(IsReadOnlyFile(cuts + "a1.wav"));
    ASSERT_TRUE(WaitForRefresh(view));
    // The refresh has rebuilt the list, so the row is selected anew before the second toggle.
    SelectNames(view, {"a1.wav"});
    view.OnCommand(CWaveLogView::ID_LOCK);
    EXPECT_FALSE(IsReadOnlyFile(cuts + "a1.wav"));
    // One question for each of the three commands; the first, at index 0, was answered No. The
    // wording of the other two follows the file's state at that time.
    ASSERT_EQ(questions.size(), 3u);
    EXPECT_NE(questions[1].find("set the read-only"), std::string::npos);
    EXPECT_NE(questions[2].find("remove the read-only"), std::string::npos);
}

TEST_F(WaveLogFileCommandsTest, EmbedWaveAliasOfARowWithoutExtensionLooksForTheWav)
{
    folder.Wave("cuts/spot.wav", "Spots", "Spot");
    CWaveLogView& view = Open();
    const int nRow = RowOf(view, "a2.wav");
    // Only the entry in the index loses its extension; the file on disk is still spot.wav. From
    // here on the row can't be found under its old name, which is why its number was kept.
    view.GetIndex()->GetAt(nRow)->strFileName = "spot";
    Select(view, {nRow, RowOf(view, "notes.rtf")});
    view.OnCommand(CWaveLogView::ID_EMBED_WAVE_ALIAS);
    // The cut is embedded under its completed name with the flag set, the text file with the flag
    // clear.
    EXPECT_EQ(embedded, (std::vector<std::string>{"plain " + cuts + "notes.rtf", "checked " + cuts + "spot.wav"}));

    // A cut that cannot be read is not embedded.
    embedded.clear();
    view.GetIndex()->GetAt(nRow)->strFileName = "missing";
    Select(view, {nRow});
    view.OnCommand(CWaveLogView::ID_EMBED_WAVE_ALIAS);
    EXPECT_TRUE(embedded.empty());
    ASSERT_EQ(captioned.size(), 1u);
    EXPECT_EQ(captioned[0], (std::pair<std::string, std::string>{
                                "Error", "There is no currently valid cart available.\nNothing will be saved."}));
}

namespace
{
// Stands in for the program's rotation engine: every list stands for one cut, or for none.
class FixedRotation : public IPlayRotationEngine
{
public:
    // Returns 1 with the path and an empty header, or 0 with both left as they were. The list is
    // recorded before the answer is looked at, so a request that yields no cut is counted too.
    int GetNextFile(const std::string& rotation, uint64_t, std::string& path,
                    std::shared_ptr<CAudioFileHeader>& header) override
    {
        asked.push_back(rotation);
        if (answer.empty())
            return 0;
        path = answer;
        header = std::make_shared<CAudioFileHeader>();
        return 1;
    }
    std::string answer;
    std::vector<std::string> asked;
};
} // namespace

TEST_F(WaveLogFileCommandsTest, EmbedWaveAliasResolvesRotationListsWithTheRotationEngine)
{
    folder.File("cuts/drive.rot", "a1.wav\n");
    FixedRotation rotation;
    rotation.answer = cuts + "a1.wav";
    CWaveLogView::ProgramHooks().RotationEngine = [&rotation]() -> IPlayRotationEngine* { return &rotation; };
    // The fixture's destructor does not reset this flag, so the test turns it off again at its
    // end.
    theApp.m_bResolveEmbeddedRotations = true;
    CWaveLogView& view = Open();
    Select(view, {RowOf(view, "drive.rot")});
    view.OnCommand(CWaveLogView::ID_EMBED_WAVE_ALIAS);
    EXPECT_EQ(rotation.asked, std::vector<std::string>{cuts + "drive.rot"});
    // What gets embedded is the cut the engine chose, not the rotation list that was selected.
    EXPECT_EQ(embedded, std::vector<std::string>{"checked " + cuts + "a1.wav"});
    EXPECT_TRUE(captioned.empty());

    // A list with no playable cut is not embedded.
    rotation.answer.clear();
    view.OnCommand(CWaveLogView::ID_EMBED_WAVE_ALIAS);
    // Still the one entry from the first command, so the second added nothing.
    EXPECT_EQ(embedded.size(), 1u);
    ASSERT_EQ(captioned.size(), 1u);
    EXPECT_EQ(captioned[0].second, "There is no currently valid cart available in this rotation.\nNothing will be saved.");
    theApp.m_bResolveEmbeddedRotations = false;
}

TEST_F(WaveLogFileCommandsTest, IndexFileWhileAJobRunsIsRefused)
{
    bool bRunning = true;
    std::vector<std::string> started;
    // Captures bRunning by reference, so changing the variable below is enough to end the job as
    // far as the view can tell.
    theApp.m_programHooks.IsIndexJobRunning = [&] { return bRunning; };
    // Records folder and file with a bar between them. The completion callback is ignored, so no
    // job ever reports that it has ended.
    theApp.m_programHooks.StartIndexJob = [&](const std::string& dir, const std::string& file, std::function<void()>) {
        started.push_back(dir + "|" + file);
    };
    CWaveLogView& view = Open();
    SelectNames(view, {"b2.wav"});
    view.OnCommand(CWaveLogView::ID_INDEX_FILE);
    EXPECT_EQ(messages, std::vector<std::string>{"Can't start another Index until the first one is done."});
    EXPECT_TRUE(started.empty());

    bRunning = false;
    view.OnCommand(CWaveLogView::ID_INDEX_FILE);
    EXPECT_EQ(started, std::vector<std::string>{cuts + "|b2.wav"});
}

TEST_F(WaveLogFileCommandsTest, NewStartsTheRecordingPopUpInTheProgramFolderWithItsThreeTextsAsSeparateArguments)
{
    const std::string programs = folder.Path("program files/");
    const std::string argvFile = folder.Path("argv.txt");
    // A shell script in place of the program: it writes each argument on a line of its own, then
    // its working folder. It writes to a .part file and renames it at the end, so once argv.txt
    // exists it is complete and the wait below can't read half of it.
    folder.File("program files/Vrendal.exe", "#!/bin/sh\n{ for a in \"$@\"; do printf '%s\\n' \"$a\"; done; pwd; } > \"" +
                                                 argvFile + ".part\"\nmv \"" + argvFile + ".part\" \"" + argvFile +
                                                 "\"\n");
    // The file was written as plain data and needs the execute permission before it can be
    // started.
    fs::permissions(programs + "Vrendal.exe", fs::perms::owner_all);
    theApp.m_bAllowMedialogNewButton = true;
    theApp.m_bUsePopupUtility = true;
    std::string startFolder;
    std::string recorded = cuts + "new take.wav";
    // The cut comes in with the folder to start in, which is noted before the hook overwrites it
    // with the result of the recording.
    theApp.m_programHooks.RecordNewCut = [&](RECORD_NEW_CUT& cut) {
        startFolder = cut.strFolder;
        cut.strFile = recorded;
        cut.strFolder = cuts + "my folder/";
        cut.strSecondText = "Cuts/my folder";
        return true;
    };
    CWaveLogView::ProgramHooks().ProgramFolder = [programs] { return programs; };
    CWaveLogView& view = Open();
    view.OnCommand(CWaveLogView::ID_NEW);

    EXPECT_EQ(startFolder, cuts);
    // The script runs as a separate process, so its output has to be waited for.
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(argvFile); }));
    std::ifstream file(argvFile);
    std::vector<std::string> args;
    for (std::string line; std::getline(file, line);)
        args.push_back(line);
    // The public audio folder below the program's folder, the new file and its alias form.
    EXPECT_EQ(args, (std::vector<std::string>{programs + "USERS/PUBLIC/AUDIODAT/", cuts + "new take.wav",
                                              "Cuts/my folder", fs::canonical(programs).string()}));
    // The new file goes to the shell in pop-up mode as well. The record is cleared so that the
    // next check sees only the next command.
    EXPECT_EQ(shellOpened, std::vector<std::string>{cuts + "new take.wav"});
    shellOpened.clear();

    // Without the pop-up the new file goes to the shell, unless it is a program.
    theApp.m_bUsePopupUtility = false;
    view.OnCommand(CWaveLogView::ID_NEW);
    EXPECT_EQ(shellOpened, std::vector<std::string>{cuts + "new take.wav"});
    // The recording hook reads this variable by reference, so the next New returns the program's
    // path as its new file.
    recorded = programs + "Vrendal.exe";
    view.OnCommand(CWaveLogView::ID_NEW);
    // The count is still 1 from the command before: the program was not handed to the shell, and a
    // message was shown instead.
    EXPECT_EQ(shellOpened.size(), 1u);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("is a program or a script"), std::string::npos) << messages[0];
}

TEST_F(WaveLogFileCommandsTest, StretchSqueezeHandsTheSelectedCutToTheProgram)
{
    CWaveLogView& view = Open();
    std::vector<std::string> stretched;
    // Set on the open view itself, unlike the hooks that other tests put into ProgramHooks before
    // Open.
    view.m_hooks.StartStretch = [&](const std::string& path) { stretched.push_back(path); };
    SelectNames(view, {"b2.wav"});
    view.OnCommand(CWaveLogView::ID_STRETCH_SQUEEZE);
    EXPECT_EQ(stretched, std::vector<std::string>{cuts + "b2.wav"});
}

// The dialog shows the stored order as combo indexes; a box left empty stores 0, which ends the
// columns when a media log is made next.
TEST_F(WaveLogFileCommandsTest, ColumnOrderStoresTheChosenFieldsAndZeroForABoxAPersonEmptied)
{
    CWaveLogView& view = Open();
    // Stored field numbers start at 1 and combo indexes at 0, so 5 shows as index 4 below, and
    // choosing index 13 is stored as 14.
    theApp.m_iniCache.PutInt("WaveLog Columns", "Column2", 5);
    QTimer::singleShot(0, [] {
        auto* pDialog = qobject_cast<CWaveLogColumnOrderDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(pDialog, nullptr);
        EXPECT_EQ(pDialog->windowTitle().toStdString(), "WaveLog Column Order");
        EXPECT_EQ(pDialog->m_pColumns[0]->currentIndex(), 0);
        EXPECT_EQ(pDialog->m_pColumns[1]->currentIndex(), 4);
        EXPECT_EQ(pDialog->m_pColumns[0]->itemText(7).toStdString(), "OutCue");
        EXPECT_EQ(pDialog->m_pColumns[0]->itemText(20).toStdString(), "Attributes");
        pDialog->m_pColumns[0]->setCurrentIndex(13);
        // What a person types into the boxes: a name in any letter case, or nothing.
        pDialog->m_pColumns[2]->lineEdit()->clear();
        pDialog->m_pColumns[3]->lineEdit()->setText("outcue");
        pDialog->OnOK();
    });
    view.OnCommand(CWaveLogView::ID_COLUMN_ORDER);
    CIniCache& store = theApp.m_iniCache;
    // The default of -9 is no value the dialog is expected to store, so a missing entry would show
    // up as a failure.
    EXPECT_EQ(store.GetInt("WaveLog Columns", "Column1", -9, false), 14);
    EXPECT_EQ(store.GetInt("WaveLog Columns", "Column2", -9, false), 5);
    EXPECT_EQ(store.GetInt("WaveLog Columns", "Column3", -9, false), 0);
    // The typed outcue matches OutCue at index 7 regardless of case, hence 8.
    EXPECT_EQ(store.GetInt("WaveLog Columns", "Column4", -9, false), 8);
    // A box nobody touched is stored too, with the field number it was showing.
    EXPECT_EQ(store.GetInt("WaveLog Columns", "Column24", -9, false), 24);
}

// Test shows the name-filter dialog and lets its answer go; F2 keeps it as the filter.
TEST_F(WaveLogFileCommandsTest, TestShowsTheFilterDialogWithoutFilteringAndF2Filters)
{
    CWaveLogView& view = Open();
    // Hides the fixture's answer flag within this test. Like AnswerRename, it queues the reply and
    // so has to be called before the command that opens the dialog.
    auto answer = [](const char* text) {
        QTimer::singleShot(0, [text] {
            auto* pDialog = qobject_cast<CAudioSearchDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(pDialog, nullptr);
            pDialog->m_pEdit->setText(text);
            pDialog->OnOK();
        });
    };
    answer("A1");
    view.OnCommand(CWaveLogView::ID_TEST);
    EXPECT_FALSE(view.IsRefreshing());
    EXPECT_EQ(view.m_strNameFilter, "");

    answer("A1");
    view.OnCommand(CWaveLogView::ID_NAME_FILTER);
    // The typed A1 is kept in lower case and still finds a1.wav.
    EXPECT_EQ(view.m_strNameFilter, "a1");
    ASSERT_TRUE(WaitForRefresh(view));
    EXPECT_EQ(Names(view), std::vector<std::string>{"a1.wav"});
}

// The accelerators of the media log's commands, Ctrl+I among them for Edit Information.
TEST_F(WaveLogFileCommandsTest, AcceleratorsReachTheirCommands)
{
    CWaveLogView& view = Open();
    // Looks through the actions attached to the view for one with this shortcut and returns the
    // command number stored as its data, or -1 when no action has the key.
    auto commandOf = [&](const char* key) {
        for (QAction* pAction : view.actions())
            if (pAction->shortcuts().contains(QKeySequence(key)))
                return pAction->data().toInt();
        return -1;
    };
    const struct
    {
        const char* key;
        int nId;
    } cases[] = {
        {"Ctrl+I", CWaveLogView::ID_EDIT_INFORMATION}, {"F4", CWaveLogView::ID_EDIT_INFORMATION},
        {"Ctrl+D", CWaveLogView::ID_DUP},              {"Ctrl+S", CWaveLogView::ID_SEND},
        {"Alt+S", CWaveLogView::ID_STRETCH_SQUEEZE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(commandOf(c.key), c.nId) << c.key;
}

// Dup offers the cut's own name; a move onto the cut itself is refused, and a name that only
// gets its extension afterwards is asked about before an existing file is replaced.
TEST_F(WaveLogFileCommandsTest, DupNeverLosesTheCutNorReplacesAFileUnasked)
{
    CWaveLogView::ProgramHooks().ChooseDupMethod = [] { return 1; };
    const std::string cut = TestFolder::Read(cuts + "a1.wav");
    // The name x.mp3 is free, but with the cut's extension added it becomes x.mp3.wav, which
    // exists. The clash appears only after the name has been chosen.
    folder.File("cuts/x.mp3.wav", "kept");
    CWaveLogView& view = Open();
    SelectNames(view, {"a1.wav"});
    // Differs from the selected cut in letter case only and must still count as the same file.
    saveAs = cuts + "A1.WAV";
    view.OnCommand(CWaveLogView::ID_DUP);
    EXPECT_EQ(offeredName, "a1.wav");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("are the same file"), std::string::npos) << messages[0];
    EXPECT_EQ(TestFolder::Read(cuts + "a1.wav"), cut);

    ASSERT_TRUE(WaitForRefresh(view));
    SelectNames(view, {"a1.wav"});
    answer = false;
    saveAs = cuts + "x.mp3";
    view.OnCommand(CWaveLogView::ID_DUP);
    // The question names the final path with its added extension, not the name that was chosen.
    EXPECT_EQ(questions, std::vector<std::string>{cuts + "x.mp3.wav already exists.\nDo you want to replace it?"});
    // After the No both files hold their old content: the existing one was not replaced and the
    // cut was not moved away.
    EXPECT_EQ(TestFolder::Read(cuts + "x.mp3.wav"), "kept");
    EXPECT_EQ(TestFolder::Read(cuts + "a1.wav"), cut);
}
