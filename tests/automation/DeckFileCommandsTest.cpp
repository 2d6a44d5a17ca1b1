/*
 * Drives the deck's file commands (save, overwrite, clear, rotation, user playlists, export) and
 * checks the files, settings, messages and log entries they leave behind. The fixture swaps the
 * dialogs and questions for hooks that first record what the deck offered and then answer from
 * fixture members, so a test sets its answers, runs a command and compares the records. Some tests
 * go one step nearer to the user and click through the real Qt windows. The playlist lines are
 * real commands except Play Wave, for which a small fake keeps the file name it was given.
 */
#include "AutomationTestSupport.h"
#include "DeckTestSupport.h"

#include "audio/CAudioFileHeader.h"
#include "automation/commands/CCommandLabel.h"
#include "automation/commands/CCommandLoad.h"
#include "automation/deck/CUserPlaylistSelectionDlg.h"
#include "automation/deck/CWarnIfOverwritingPlaylistName.h"
#include "automation/commands/CommandTypes.h"
#include "automation/deck/DeckPasswords.h"
#include "automation/ui/CMallowbyViewWindow.h"
#include "automation/ui/CWarnIfOverwritingPlaylistNameWindow.h"
#include "support/QApplicationEnvironment.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <fstream>
#include <iterator>

namespace
{
// Registered during static initialisation, so it is in place before RUN_ALL_TESTS sets the
// environments up. GoogleTest owns the object from here on and deletes it, so nothing in this
// program may. The constant exists only to make the call happen at namespace scope.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

// A file that cannot be opened gives an empty string and no error, so a comparison with "old" also
// tells a vanished file from an untouched one.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Creates the parent folders first, because an ofstream does not. Earlier content is replaced, and
// the temporary stream is closed at the end of its statement, so the file is complete on disk when
// the function returns.
void WriteAll(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A Play Wave line that keeps the file it is given.
class FilePlayWave : public CPlaylistCommand
{
public:
    int Process(int) override { return 1; }
    int Edit(int*) override { return 0; }
    int GetType() const override { return kTypePlayWave; }
    void GetName(std::string& text) const override { text = "Play Wave"; }
    // Keeps the path exactly as passed, which lets a test see whether a folder was put in front of
    // it.
    bool SetFileName(const std::string& path) override
    {
        m_strFile = path;
        return true;
    }
    // Each call builds a new header with only the path set by this class. The file itself is not
    // opened, so a line may name one whose content is no real WAV.
    std::shared_ptr<CAudioFileHeader> GetAudioInfo(int) override
    {
        auto pHeader = std::make_shared<CAudioFileHeader>();
        pHeader->Path = m_strFile;
        return pHeader;
    }
    std::string m_strFile;
};

// Holds the scripted answers and the record of save dialogs. The constructor sets the settings and
// hooks before the test body runs, so they are there when a test first asks for its deck.
class DeckFileCommandsTest : public DeckFixture
{
protected:
    DeckFileCommandsTest()
    {
        ini.PutString("Automation Deck 1", "PlaylistLoadPath", folder.Path("load/"));
        ini.PutBool("Audit Playlist", "Audit Saves", true);
        ini.PutString("Audit Playlist", "Audit Playlist Path 0", folder.Path("audit"));
        // The folder says "jo" and the name says "Jo" on purpose of comparison: the audit copy is
        // expected with the first spelling in its file name, the stored user list with the second.
        hooks.UserFolder = [this] { return folder.Path("USERS/jo/"); };
        hooks.UserName = [] { return std::string("Jo"); };
        hooks.ActivityLogFolder = [this] { return folder.Path("logs/"); };
        hooks.DefaultPlayFolder = [this] { return folder.Path("audio/"); };
        // The offer is recorded before the answer is looked up, so a cancelled dialog counts too.
        // Each call takes the first name from typedNames, and an empty list means Cancel. A
        // command that opens the dialog again after a No therefore gets the next name, and comes
        // to an end when the names run out instead of asking for ever.
        hooks.RunSaveFileDialog = [this](DECK_SAVE_FILE_DIALOG& dialog) {
            saveDialogs.push_back(dialog.strTitle + "|" + dialog.strFolder + "|" + dialog.strName);
            if (typedNames.empty())
                return false;
            dialog.strPath = typedNames.front();
            typedNames.erase(typedNames.begin());
            return true;
        };
        hooks.AskYesNoCancel = [this](const std::string& text, const std::string& caption) {
            questions.push_back(caption + ": " + text);
            return nYesNoCancel;
        };
        hooks.AskOkCancel = [this](const std::string& text, const std::string& caption) {
            questions.push_back(caption + ": " + text);
            return bAnswerOk;
        };
        // The audit folder is deliberately not made here: a test can take its absence as proof
        // that no audit copy was written.
        std::filesystem::create_directories(folder.Path("load"));
        std::filesystem::create_directories(folder.Path("logs"));
    }

    std::vector<std::string> typedNames;
    std::vector<std::string> saveDialogs;
    // Both answers start as a refusal, so a test that needs a question accepted has to say so.
    int nYesNoCancel = kAnswerCancel;
    bool bAnswerOk = false;
};

} // namespace

// The extension is added to "Morning" but not to "MORNING.PLY", so an existing one is recognised
// whatever its case and the typed spelling is kept. The deck then carries the name of the file,
// extension included.
TEST_F(DeckFileCommandsTest, SaveNamesTheDeckAfterTheTypedNameAndGivesItOnePlyExtension)
{
    struct Case
    {
        const char* pszTyped;
        const char* pszFile;
        const char* pszName;
    };
    for (const Case& c : {Case{"Morning", "Morning.ply", "Morning.ply"}, Case{"MORNING.PLY", "MORNING.PLY", "MORNING.PLY"}})
    {
        SCOPED_TRACE(c.pszTyped);
        // Emptied for each case, because the count of directory entries below must see this case's
        // files only.
        std::filesystem::remove_all(folder.Path("load"));
        std::filesystem::create_directories(folder.Path("load"));
        // Folder names are matched ignoring case: each case starts without the other's audit copy.
        std::filesystem::remove_all(folder.Path("audit"));
        // Dropping the deck makes the next case start with a new one. The log is cleared after
        // that, so anything written while the old deck goes away is not counted.
        pDeck.reset();
        activity.clear();
        // One command that is not a Skip is enough to keep the save from asking about an all-Skip
        // playlist, a question the fixture would answer with Cancel.
        Put(3, kTypeLabel);
        Deck().Playlist().m_strName = "Evening.ply";
        Deck().Playlist().m_bModified = 1;
        typedNames = {folder.Path("load/") + c.pszTyped};
        saveDialogs.clear();
        Deck().OnSave();
        ASSERT_EQ(saveDialogs.size(), 1u);
        EXPECT_EQ(saveDialogs[0], "Save Playlist|" + folder.Path("load/") + "|Evening.ply");
        EXPECT_TRUE(std::filesystem::is_regular_file(folder.Path("load/") + c.pszFile));
        // The braces stand for a default-constructed directory_iterator, which is the end of the
        // range, so distance counts the entries.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path("load")), {}), 2)
            << "the playlist and its in-use marker";
        EXPECT_EQ(Deck().Playlist().m_strName, c.pszName);
        EXPECT_EQ(Deck().Playlist().m_bModified, 0);
        EXPECT_NE(Deck().m_strLastTitle.find(std::string("  ") + c.pszName + "  Stopped"), std::string::npos)
            << Deck().m_strLastTitle;
        EXPECT_EQ(activity, std::vector<std::string>{"Saved"});
        EXPECT_TRUE(std::filesystem::exists(folder.Path("audit/") + c.pszName + "/Saved-jo-2025-03-10----00-00-00.ply"));
    }
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// The first save stops at the question, so it never reaches the dialog and the typed name is still
// waiting for the second save. That one has Load lines and is no longer all Skip, hence no
// question.
TEST_F(DeckFileCommandsTest, SaveAsksBeforeAllSkipLinesAndReportsOnlyTheFirstMissingLoadAndStartTarget)
{
    typedNames = {folder.Path("load/Empty")};
    Deck().OnSave();
    EXPECT_EQ(questions, std::vector<std::string>{
                             "Clear All: Warning, you are about to save all Skip lines.\nAre you sure you want to proceed?"});
    EXPECT_TRUE(saveDialogs.empty()) << "Cancel ends the save";

    questions.clear();
    WriteAll(folder.Path("home/USERS/PUBLIC/FILES/There.ply"), "x");
    // A cast to a reference throws std::bad_cast if the line is of another class, which ends the
    // test here rather than at a later null pointer.
    dynamic_cast<CCommandLoad&>(Put(0, kTypeLoad)).m_strName = "There.ply";
    dynamic_cast<CCommandLoad&>(Put(1, kTypeLoad)).m_strName = "First.ply";
    dynamic_cast<CCommandLoad&>(Put(2, kTypeLoad)).m_strName = "Second.ply";
    Deck().OnSave();
    EXPECT_TRUE(questions.empty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Playlist Doesn't Exist: This playlist has a LOAD AND START command that loads a\nplaylist "
                           "First.ply WHICH DOES NOT EXIST.\nBe sure to recheck, edit that name and resave this "
                           "playlist,\nor make sure you create the playlist that this playlist wants to call.");
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.Path("load/Empty.ply"))) << "the save goes on";
}

TEST_F(DeckFileCommandsTest, ASaveThatCannotBeWrittenChangesNeitherNameNorModifiedFlag)
{
    // A file where the folder should be: no user, root included, can write below it.
    WriteAll(folder.Path("load/blocked"), "file");
    Put(0, kTypeLabel);
    Deck().Playlist().m_strName = "Evening.ply";
    Deck().Playlist().m_bModified = 1;
    typedNames = {folder.Path("load/blocked/Morning")};
    Deck().OnSave();
    ASSERT_EQ(messages.size(), 1u);
    // rfind with position 0 can match only at the start, so this is a "begins with" test that
    // leaves the rest of the message open.
    EXPECT_EQ(messages[0].rfind(": Unable to Save to ", 0), 0u) << messages[0];
    EXPECT_EQ(Deck().Playlist().m_strName, "Evening.ply");
    EXPECT_EQ(Deck().Playlist().m_bModified, 1);
    EXPECT_TRUE(activity.empty());
    EXPECT_FALSE(std::filesystem::exists(folder.Path("audit")));
}

// Two routes lead to an overwrite. A name other than the deck's own goes through the password
// window, while the deck's own name gets only the Yes/No/Cancel question.
TEST_F(DeckFileCommandsTest, OverwritingAnotherNameNeedsTheExactPasswordAndTheSameNameOnlyAsks)
{
    ini.PutString("Automation", "Warn If Overwriting Playlist Name Password", MakeDeckPasswordValue("Secret", false));
    WriteAll(folder.Path("load/Other.ply"), "old");
    WriteAll(folder.Path("load/Morning.ply"), "old");

    std::vector<std::string> errors;
    CUiHooks uiHooks;
    // The window reports through its own hooks, so its errors land in this local list and not
    // among the deck's messages.
    uiHooks.MessageBoxCaptioned = [&errors](const std::string& text, const std::string& caption) {
        errors.push_back(caption + ": " + text);
    };
    int nWarnings = 0;
    // Shows the real window and works it as a user would. click() runs the connected slots before
    // it returns, so the visibility can be checked on the next line without an event loop.
    // "secret" differs from the stored password in case alone, which shows that case counts. The
    // result is read while the local window still exists.
    hooks.RunOverwriteWarning = [&](CWarnIfOverwritingPlaylistName& dialog) {
        ++nWarnings;
        CWarnIfOverwritingPlaylistNameWindow window(dialog, uiHooks);
        window.show();
        EXPECT_TRUE(window.m_pPassword->isVisible());
        window.m_pPassword->setText("secret");
        window.m_pYes->click();
        EXPECT_TRUE(window.isVisible()) << "a wrong password keeps the question open";
        window.m_pPassword->setText("Secret");
        window.m_pYes->click();
        EXPECT_FALSE(window.isVisible());
        return window.result();
    };
    Put(0, kTypeLabel);
    Deck().Playlist().m_strName = "Morning.ply";
    typedNames = {folder.Path("load/Other")};
    Deck().OnSave();
    EXPECT_EQ(nWarnings, 1);
    EXPECT_EQ(errors, std::vector<std::string>{"Error: The password isn't correct. Please try again."});
    EXPECT_NE(ReadAll(folder.Path("load/Other.ply")), "old");
    EXPECT_EQ(Deck().Playlist().m_strName, "Other.ply") << "the name of the file written, as a load gives it";
    EXPECT_TRUE(questions.empty());

    // Its own name, saved as "Other" and typed again without the extension: the plain question,
    // and No opens the dialog again.
    WriteAll(folder.Path("load/Other.ply"), "old");
    nYesNoCancel = kAnswerNo;
    // A single name serves two dialogs: the first takes it and runs into the No, the second finds
    // the list empty and cancels. That is why two openings are expected and the file still reads
    // "old".
    typedNames = {folder.Path("load/Other")};
    saveDialogs.clear();
    Deck().OnSave();
    EXPECT_EQ(nWarnings, 1);
    EXPECT_EQ(questions, std::vector<std::string>{"File Already Exists: The file " + folder.Path("load/Other.ply") +
                                                  " already exists.\nDo you want to overwrite it?"});
    EXPECT_EQ(saveDialogs.size(), 2u);
    EXPECT_EQ(ReadAll(folder.Path("load/Other.ply")), "old");
}

TEST_F(DeckFileCommandsTest, TheOverwriteQuestionShowsNoPasswordWhenNoneIsStoredAndWritesTheKey)
{
    CWarnIfOverwritingPlaylistName dialog(&ini);
    // The default "missing" would come back if the key were not there, so the empty value shows
    // that constructing the dialog stored it.
    EXPECT_EQ(ini.GetString("Automation", "Warn If Overwriting Playlist Name Password", "missing", false), "");
    CWarnIfOverwritingPlaylistNameWindow window(dialog, CUiHooks{});
    // A child widget reports itself visible only once its window is shown, so without this call
    // the two checks below would pass whatever the dialog did.
    window.show();
    EXPECT_FALSE(window.m_pPassword->isVisible());
    EXPECT_FALSE(window.m_pPasswordLabel->isVisible());
    window.m_pCancel->click();
    EXPECT_EQ(window.result(), kAnswerCancel);
    EXPECT_TRUE(dialog.OnYes(""));
}

TEST_F(DeckFileCommandsTest, LoadRotationPutsTheFilesOnAnAllSkipDeckFromTheTopWithTheMarkerAsALabel)
{
    // Makes the lines created for the Play Wave type instances of the fake. The casts to
    // FilePlayWave further down depend on it.
    ScopedCommandClass playWave(kTypePlayWave, [](int) -> std::unique_ptr<CPlaylistCommand> { return std::make_unique<FilePlayWave>(); });
    WriteAll(folder.Path("rot/Hits.rpl"), "[A.wav]\r\n\r\n  <!--Quillaton PlayNext -->  \r\n{X:\\B.wav}\r\nnot an entry\r\n");
    std::vector<std::string> chooserFolders;
    // The offer is recorded before the choice is overwritten. "Hits" is returned without an
    // extension, and the name stored afterwards ends in .rpl.
    hooks.ChooseAudioFile = [&](DECK_AUDIO_FILE_CHOICE& choice) {
        chooserFolders.push_back(choice.strPrompt + "|" + choice.strSettingsName + "|" + choice.strExtensions + "|" +
                                 choice.strFolder + "|" + choice.strName);
        choice.strFolder = folder.Path("rot");
        choice.strName = "Hits";
        return true;
    };
    display.SelectLine(7);
    Deck().OnLoadRotation();
    CPlaylist& playlist = Deck().Playlist();
    EXPECT_EQ(dynamic_cast<FilePlayWave&>(*playlist.GetLine(0)).m_strFile, folder.Path("audio/A.wav"));
    EXPECT_EQ(dynamic_cast<FilePlayWave&>(*playlist.GetLine(1)).m_strFile, "X:\\B.wav");
    EXPECT_EQ(dynamic_cast<CCommandLabel&>(*playlist.GetLine(2)).m_strName, "Play The Following File Next");
    EXPECT_EQ(playlist.GetLine(3)->GetType(), kTypeSkip);
    EXPECT_EQ(playlist.GetLineCount(), kPlaylistLines);
    EXPECT_EQ(Deck().m_strRotationName, folder.Path("rot/Hits.rpl"));
    EXPECT_EQ(ini.GetString("Automation", "LoadRotationName", "", false), folder.Path("rot/Hits.rpl"));
    EXPECT_EQ(chooserFolders, std::vector<std::string>{"Please select the rotation:|LoadRotationDlg|rpl|" +
                                                       folder.Path("audio/") + "|"});

    // The last line holds a command the operator keeps: nothing is inserted, deleted or moved.
    playlist.Clear();
    Put(2399, kTypeLabel);
    Put(5, kTypeLabel);
    // This question comes through services, not through the deck hooks the fixture fills in.
    services.AskYesNoCancel = [](const std::string&, const std::string&) { return kAnswerNo; };
    display.SelectLine(5);
    Deck().OnLoadRotation();
    EXPECT_EQ(playlist.GetLine(5)->GetType(), kTypeLabel);
    EXPECT_EQ(playlist.GetLine(2399)->GetType(), kTypeLabel);
    EXPECT_EQ(playlist.GetLine(6)->GetType(), kTypeSkip);

    // The chooser goes on returning the deleted file, so the open fails. Comparing the whole
    // message list also shows that the two loads before it reported nothing.
    std::filesystem::remove(folder.Path("rot/Hits.rpl"));
    Deck().OnLoadRotation();
    EXPECT_EQ(messages, std::vector<std::string>{"Fatal Error: Can't open RPL file: \n\n" + folder.Path("rot/Hits.rpl")});
}

TEST_F(DeckFileCommandsTest, ClearUnderALockdownWithoutPasswordOnlyConfirmsAndARunningDeckIsLeftAlone)
{
    std::vector<std::string> prompts;
    hooks.AskPassword = [&prompts](const std::string& heading, const std::string& text, const std::string& password) {
        prompts.push_back(heading + "|" + text + "|" + password);
        return true;
    };
    // Written before this test first uses its deck.
    ini.PutBool("Automation Deck 1", "Deck Lockdown", true);
    Put(4, kTypeLabel);
    Deck().Playlist().m_strName = "Morning.ply";
    Deck().Playlist().SaveToDefault();
    // Puts the hand-over file and the in-use marker on disk so that the clear has something to
    // remove. The marker's name is the playlist's without its extension: Morning.ply gives
    // Morning_InUse.Txt.
    WriteAll(Deck().Playlist().HandOverFileName(), "start-up");
    WriteAll(folder.Path("load/Morning_InUse.Txt"), "mine");

    Deck().OnStart();
    ASSERT_TRUE(Deck().IsRunning());
    Deck().OnClear();
    EXPECT_EQ(Deck().Playlist().GetLine(4)->GetType(), kTypeLabel);
    Deck().OnStop();
    // Forgets any prompt from the start, the refused clear and the stop, so that the list below
    // holds those of the next clear alone.
    prompts.clear();
    Deck().Playlist().m_bModified = 0;

    Deck().OnClear();
    // The recorded text ends in a bare "|" because the password handed over is empty: the prompt
    // then asks for confirmation only.
    EXPECT_EQ(prompts, std::vector<std::string>{"WARNING - THIS DECK IS LOCKED!|You are about to clear this automation "
                                                "deck.\n\n\n\nAre you sure you want to clear this deck?|"});
    EXPECT_EQ(Deck().Playlist().GetLine(4)->GetType(), kTypeSkip);
    EXPECT_EQ(Deck().Playlist().m_strName, "New Playlist");
    EXPECT_FALSE(std::filesystem::exists(Deck().Playlist().HandOverFileName()));
    EXPECT_FALSE(std::filesystem::exists(folder.Path("load/Morning_InUse.Txt")));
    EXPECT_EQ(activity.back(), "Cleared");
}

TEST_F(DeckFileCommandsTest, UserPlaylistsLoadFromTheUsersFolderAndSaveBackOnlyWhileLoaded)
{
    const std::string users = folder.Path("users/jo");
    // The first opening finds no list and writes one; nothing is chosen then.
    hooks.RunUserPlaylistDialog = [](CUserPlaylistSelectionDlg& dialog) { return dialog.OnOk(0, 2); };
    Deck().OnOpenUserPlaylist();
    EXPECT_EQ(ini.GetString("Automation Hot Load Users", "User 0", "", false), "Jo");
    EXPECT_EQ(ini.GetString("Automation Hot Load Users", "User Path 0", "", false), folder.Path("sysdat/"));

    ini.PutString("Automation Hot Load Users", "User Path 0", users);
    // A name the failed load must leave alone. The users folder does not exist yet, so there is no
    // playlist to find.
    Deck().Playlist().m_strName = "Morning.ply";
    Deck().OnOpenUserPlaylist();
    EXPECT_EQ(messages, std::vector<std::string>{"ERROR: No playlist exists for User: " + users + "/ Deck: 3"});
    EXPECT_EQ(Deck().Playlist().m_strName, "Morning.ply");
    EXPECT_FALSE(Deck().m_bUserPlaylistLoaded);
    Deck().OnSaveUserPlaylist();
    EXPECT_EQ(messages.back(), "ERROR: A User Playlist is not currently loaded, so it can not be saved.");

    Put(6, kTypeLabel);
    std::filesystem::create_directories(users);
    ASSERT_TRUE(Deck().Playlist().Save(users + "/$PLAY32.DAT"));
    ASSERT_TRUE(Deck().Playlist().Save(folder.Path("load/Any.ply")));
    Deck().Playlist().Clear();
    Deck().OnOpenUserPlaylist();
    EXPECT_EQ(Deck().Playlist().GetLine(6)->GetType(), kTypeLabel);
    EXPECT_EQ(Deck().Playlist().m_strName, "User_" + users + "/-Deck_2");
    EXPECT_TRUE(Deck().m_bUserPlaylistLoaded);

    Put(7, kTypeLabel);
    Deck().Playlist().m_bModified = 1;
    Deck().OnSaveUserPlaylist();
    EXPECT_EQ(Deck().Playlist().m_bModified, 0);
    // A separate playlist reads the file, so the check sees what is on disk and not what the deck
    // holds in memory. The load took $PLAY32.DAT, the save is looked for in $PLAY32B.DAT.
    CPlaylist copy(services);
    ASSERT_TRUE(copy.Load(users + "/$PLAY32B.DAT", false, nullptr));
    EXPECT_EQ(copy.GetLine(7)->GetType(), kTypeLabel);

    // Open/Load ends the user playlist.
    services.OpenFileDialog = [this](const std::string&, const std::string&, const std::string&, std::string& path) {
        path = folder.Path("load/Any.ply");
        return true;
    };
    Deck().OnOpenLoad();
    EXPECT_FALSE(Deck().m_bUserPlaylistLoaded);

    Deck().OnStart();
    messages.clear();
    Deck().OnOpenUserPlaylist();
    EXPECT_EQ(messages, std::vector<std::string>{
                            "ERROR: You can't load a playlist while it is active.\nYou must stop it first."});
}

TEST_F(DeckFileCommandsTest, TheFileCommandsAreOnTheWindowsKeysAndMenus)
{
    CMallowbyViewWindow window(Deck(), [this] { return clock.tick; });
    window.BuildMenus(false, false, nullptr);
    EXPECT_EQ(window.Action(CMallowbyViewWindow::ID_SAVE_KEY)->shortcut(), QKeySequence(Qt::Key_F9));
    EXPECT_EQ(window.Action(CMallowbyViewWindow::ID_CLEAR_KEY)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
    EXPECT_EQ(window.Action(CMallowbyViewWindow::ID_LOAD_ROTATION)->shortcut(),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    for (const int nId : {3105, 3102, 3104, 3103, 3596, 3989, 4273})
        EXPECT_TRUE(window.MenuAction(nId)->isEnabled()) << nId;
    EXPECT_FALSE(window.MenuAction(3597)->isEnabled()) << "no user playlist loaded";
    EXPECT_FALSE(window.MenuAction(3089)->isEnabled()) << "no log import in this program";

    Put(2, kTypeLabel);
    Deck().Playlist().m_bModified = 0;
    window.MenuAction(3103)->trigger();
    EXPECT_EQ(Deck().Playlist().GetLine(2)->GetType(), kTypeSkip);
    typedNames = {folder.Path("load/Keyed")};
    // The clear just before left only Skip lines, so the save key first raises the all-Skip
    // question. With the default refusal the save would end there.
    bAnswerOk = true;
    window.Action(CMallowbyViewWindow::ID_SAVE_KEY)->trigger();
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.Path("load/Keyed.ply")));
}

// The first export is refused at the question and opens no dialog. The second meets an existing
// file, is told No, and goes on with the next typed name.
TEST_F(DeckFileCommandsTest, ExportAsksFirstAsksBeforeReplacingAFileAndRemembersTheTarget)
{
    ini.PutString("Playlist Splice", "Spliced Filename", folder.Path("out/Old.wav"));
    WriteAll(folder.Path("out/Show.wav"), "old");
    WriteAll(folder.Path("one.wav"), "RIFF-not-parsed");
    auto pLine = std::make_unique<FilePlayWave>();
    pLine->m_strFile = folder.Path("one.wav");
    Deck().Playlist().ReplaceLine(0, std::move(pLine));

    Deck().OnExportToWav();
    EXPECT_EQ(questions, std::vector<std::string>{"Splice all PLAY WAV and RECORD BY NAME files into a single WAV file?"});
    EXPECT_TRUE(saveDialogs.empty());

    bAnswerYes = true;
    nYesNoCancel = kAnswerNo;
    typedNames = {folder.Path("out/Show"), folder.Path("out/New")};
    Deck().OnExportToWav();
    // Both dialogs offer Old.wav, so the new target is not remembered until the export goes
    // through. The parentheses around the vector keep the preprocessor from splitting the macro's
    // arguments at the comma inside the braces.
    EXPECT_EQ(saveDialogs, (std::vector<std::string>{"Spliced Clip|" + folder.Path("out/") + "|Old.wav",
                                                     "Spliced Clip|" + folder.Path("out/") + "|Old.wav"}));
    EXPECT_EQ(questions.back(), "File Already Exists: The file " + folder.Path("out/Show.wav") +
                                    " already exists.\nDo you want to overwrite it?");
    EXPECT_EQ(ReadAll(folder.Path("out/Show.wav")), "old");
    // With one input file the output equals it byte for byte, even though the content is not a
    // valid WAV.
    EXPECT_EQ(ReadAll(folder.Path("out/New.wav")), "RIFF-not-parsed");
    EXPECT_EQ(ini.GetString("Playlist Splice", "Spliced Filename", "", false), folder.Path("out/New.wav"));
}
