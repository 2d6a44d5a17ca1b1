/*
 * Drives the program's commands for utilities, recording, sales, Snipwell, audio status and file
 * handles through the application object, with the outside world replaced by hooks. The fixture's
 * hooks write each started command line, opened file and shown list into vectors, and answer with
 * values the test sets beforehand. A test sets state, issues a command and compares the vectors
 * with the messages gathered by the test application. The vectors keep growing until a test clears
 * them, so many expectations count everything since the last clear.
 */
#include "ProgramTestSupport.h"

#include "shell/app/ProgramCommands.h"

#include <QDialog>

#include <sys/resource.h>
#include <unistd.h>

namespace
{

// The hooks capture this, so they read bStartWorks and nChoice at the moment of the call. A test
// can therefore change the answer between two commands without installing the hook again.
class ProgramLaunchTest : public RegisteredProgramTest
{
protected:
    ProgramLaunchTest()
    {
        // The command line is recorded before the answer is given, so a start that is made to fail
        // still shows up in started.
        app().m_shellHooks.StartProgram = [this](const std::string& commandLine) {
            started.push_back(commandLine);
            return bStartWorks;
        };
        app().m_shellHooks.ShellOpen = [this](const std::string& target, CShellHooks::REFUSED) { opened.push_back(target); return true; };
        app().m_shellHooks.IsProgramRunning = [](const std::string&) { return false; };
        // Titles and prompts pile up in lists, one entry for each list shown, while listed holds
        // only the items of the latest one.
        app().m_shellHooks.SelectFromList = [this](const std::string& title, const std::string& prompt,
                                                   const std::vector<std::string>& items) {
            lists.push_back(title + " / " + prompt);
            listed = items;
            return nChoice;
        };
        app().m_strUserName = "ann";
    }

    std::vector<std::string> started;
    std::vector<std::string> opened;
    std::vector<std::string> lists;
    std::vector<std::string> listed;
    bool bStartWorks = true;
    // Zero-based position in the shown list; -1 stands for a list closed without a choice.
    int nChoice = -1;
};

TEST_F(ProgramLaunchTest, UtilitiesListTheFixedAndTheUsableCustomEntries)
{
    // Slots 1 and 3 must not reach the list: one holds the blank marker, the other has no comma to
    // part name from command. Slots 2 and 4 stay, so their entries move up to positions 3 and 4
    // behind the three fixed ones.
    app().m_strCustomUtilities[1] = "XBLANKX,BLANK";
    app().m_strCustomUtilities[2] = "Editor,C:\\Program Files\\Ed\\ed.exe";
    app().m_strCustomUtilities[3] = "no comma";
    app().m_strCustomUtilities[4] = "Shell,\"/bin/sh\" ";
    app().OnCommand(ID_UTILITIES);
    EXPECT_EQ(lists, std::vector<std::string>{"Select Command / Change Command"});
    EXPECT_EQ(listed, (std::vector<std::string>{"Quick Recorder", "Ulvander32", "DOS Ulvander-Haskolt", "Editor", "Shell"}));

    const std::string home = app().m_stationConfig.szHomeFolder;
    // Choice 3 shows that an unquoted path with a space gets quotes around it. Choice 4 is quoted
    // already and loses only its trailing space. Position 5 lies just past the five listed entries
    // and brings the blank-command message, while 14 does nothing at all.
    const struct
    {
        int nChoice;
        const char* started; // nullptr: nothing
        bool bStartWorks;
        const char* message; // nullptr: none
    } cases[] = {
        {3, "\"C:\\Program Files\\Ed\\ed.exe\"", true, nullptr},
        {4, "\"/bin/sh\"", true, nullptr},
        {5, nullptr, true, "Could not execute blank command.\nPlease check your system.ini configuration under Utilities"},
        {14, nullptr, true, nullptr},
        {3, "\"C:\\Program Files\\Ed\\ed.exe\"", false, "Cannot execute C:\\Program Files\\Ed\\ed.exe"},
        {0, "", false, nullptr},
    };
    for (const auto& c : cases)
    {
        started.clear();
        test.messages.clear();
        nChoice = c.nChoice;
        bStartWorks = c.bStartWorks;
        app().OnUtilities();
        // The quick recorder is checked apart because its expected texts contain the home folder,
        // which is known only at run time. The continue below skips the table comparison, so the
        // started text of that row is not used.
        if (c.nChoice == 0)
        {
            EXPECT_EQ(started, std::vector<std::string>{"\"" + home + "TOVRANE.EXE\""});
            // The missing program is named with the place it is looked for and where that is set.
            ASSERT_EQ(test.messages.size(), 1u);
            // Searching backwards from position 0 can match only at the very start, so this is a
            // starts-with test. The first "Quick Recorder: " is the caption, which the message
            // hook puts before the text.
            EXPECT_EQ(test.messages[0].rfind("Quick Recorder: Quick Recorder is the program Tovrane.exe", 0), 0u)
                << test.messages[0];
            EXPECT_NE(test.messages[0].find(home + "TOVRANE.EXE\n"), std::string::npos) << test.messages[0];
            continue;
        }
        EXPECT_EQ(started, c.started ? std::vector<std::string>{c.started} : std::vector<std::string>{}) << c.nChoice;
        EXPECT_EQ(test.messages, c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{})
            << c.nChoice;
    }

    started.clear();
    bStartWorks = true;
    nChoice = 2;
    app().OnUtilities();
    // The third fixed entry gets the user name as a second quoted argument, taken from the name
    // set in the fixture.
    EXPECT_EQ(started, std::vector<std::string>{"\"" + home + "BRISKOLT.EXE\" \"u=ann\""});
    // The running check is asked with the bare file name, without the home folder. Since started
    // is not cleared here, a second start would raise its size to 2.
    app().m_shellHooks.IsProgramRunning = [](const std::string& name) { return name == "BRISKOLT.EXE"; };
    app().OnUtilities();
    EXPECT_EQ(started.size(), 1u) << "a running copy is not started twice";

    app().m_bAllowUtilities = false;
    lists.clear();
    app().OnUtilities();
    EXPECT_TRUE(lists.empty());
}

TEST_F(ProgramLaunchTest, RecordHandsTheNewCutToThePopUpAndTheShell)
{
    // The hook below captures this answer by reference, so changing a field later changes what the
    // next recording returns.
    RECORD_NEW_CUT answer{"/audio/new/", "/audio/new/cut 1.wav", "Music", false};
    std::string offeredFolder;
    app().m_programHooks.RecordNewCut = [&](RECORD_NEW_CUT& cut) {
        // The offered folder has to be saved before the answer overwrites the whole structure.
        offeredFolder = cut.strFolder;
        cut = answer;
        return true;
    };
    // The pop-up comes with the program; one in the shared home folder is not looked at.
    const std::string home = app().m_stationConfig.szHomeFolder;
    // The folder does not exist yet, so the first recording finds no pop-up next to the program,
    // although a file of the same name lies in the home folder.
    const std::string programs = home + "programs/";
    app().m_strProgramPath = programs + "stationsuite";
    TestHome::Write(home + "Vrendal.exe", "");
    app().m_strLastRecordFolder = "/audio/last/";
    app().OnCommand(ID_RECORD);
    EXPECT_EQ(offeredFolder, "/audio/last/");
    EXPECT_EQ(app().m_strLastRecordFolder, "/audio/new/");
    EXPECT_TRUE(started.empty()) << "no pop-up program in the program's folder";
    EXPECT_EQ(opened, std::vector<std::string>{"/audio/new/cut 1.wav"});

    std::filesystem::create_directories(programs);
    TestHome::Write(programs + "Vrendal.exe", "");
    // Recording with the pop-up changes the working directory of the whole process to the
    // program's folder. It is put back after the check so that later tests do not start from
    // there.
    const std::string cwd = std::filesystem::current_path();
    app().OnCommand(ID_RECORD);
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(programs).lexically_normal().parent_path());
    std::filesystem::current_path(cwd);
    // Four quoted parts are expected: the pop-up program, the audio folder below the program's own
    // folder, the new cut and the text "Music" from the answer.
    EXPECT_EQ(started, std::vector<std::string>{"\"" + programs + "Vrendal.exe\" \"" + programs +
                                                "USERS/PUBLIC/AUDIODAT/\" \"/audio/new/cut 1.wav\" \"Music\""});
    EXPECT_EQ(opened.size(), 2u);

    // Switching the pop-up off stops only that start; the cut still goes to the shell, so opened
    // grows from 2 to 3 while started stays at 1.
    app().m_bUsePopupUtility = false;
    app().OnCommand(ID_RECORD);
    EXPECT_EQ(started.size(), 1u);
    EXPECT_EQ(opened.size(), 3u);

    // Two separate reasons to do nothing are tried in turn. The cancel mark is taken back before
    // the second command, so there only the missing permission can hold it up.
    answer.bCancelled = true;
    app().OnCommand(ID_RECORD);
    app().m_bAllowRecord = false;
    answer.bCancelled = false;
    app().OnCommand(ID_RECORD);
    EXPECT_EQ(opened.size(), 3u);
}

TEST_F(ProgramLaunchTest, SalesPathChoiceSetsTheFoldersTheSalesWindowWorksOn)
{
    Register({app().m_pSalesTemplate});
    app().m_iniCache.m_strDefaultFile = home.Path("ann.ini");
    std::string sales = home.Path("SALES/");
    sales.copy(app().m_stationConfig.szPublicSalesFolder, sales.size());

    app().OnSales();
    EXPECT_TRUE(lists.empty()) << "the standard path alone needs no choice";
    EXPECT_EQ(app().m_strSalesDataPath, sales);
    EXPECT_EQ(app().m_strSalesStatsPath, sales + "stats/");
    EXPECT_EQ(app().m_pSalesTemplate->GetDocumentCount(), 1);
    // Deleting the frame closes the first sales window. Were it left open, the next call would
    // only bring it to the front and show no list.
    delete app().m_pSalesTemplate->GetFrames().front();

    CIniCache& ini = app().m_iniCache;
    // Extra paths are numbered from 1 in their key names. This one gives a data path without a
    // closing slash and a lone backslash as statistics path, to show how both are completed.
    ini.PutString("Sales Paths", "1Alias", "Branch");
    ini.PutString("Sales Paths", "1DataPath", "/srv/branch");
    ini.PutString("Sales Paths", "1StatsPath", "\\");
    ini.PutString("Sales Paths", "1DocsRootPath", "/srv/docs");
    nChoice = -1;
    app().OnSales();
    EXPECT_EQ(listed, (std::vector<std::string>{"Standard Sales Path", "Branch"}));
    EXPECT_EQ(lists, std::vector<std::string>{"Select Sales Path / Select the Sales path that you wish to use"});
    EXPECT_EQ(app().m_pSalesTemplate->GetDocumentCount(), 0) << "a cancelled choice opens nothing";
    // The fallback "missing" would come back if the key were absent, so a different result shows
    // that the search for a second path left an entry behind.
    EXPECT_EQ(ini.GetString("Sales Paths", "2Alias", "missing", false), "") << "the first missing entry is created";

    nChoice = 1;
    app().OnSales();
    // The data path gains its slash and also serves as configuration path. The lone backslash
    // gives way to the stats folder below the data path, while the documents keep their own root.
    EXPECT_EQ(app().m_strSalesDataPath, "/srv/branch/");
    EXPECT_EQ(app().m_strSalesConfigPath, "/srv/branch/");
    EXPECT_EQ(app().m_strSalesStatsPath, "/srv/branch/stats/");
    EXPECT_EQ(app().m_strSalesDocsRootPath, "/srv/docs/");
    EXPECT_EQ(app().m_strSalesEventStatsPath, "/srv/branch/EventStats/");
    EXPECT_EQ(app().m_pSalesTemplate->GetDocumentCount(), 1);
    app().OnSales();
    EXPECT_EQ(lists.size(), 2u) << "an open sales window is only brought to the front";
}

TEST_F(ProgramLaunchTest, OneSnipwellWindowAndStackedAudioStatusWindows)
{
    app().m_iniCache.m_strDefaultFile = home.Path("ann.ini");
    // A stored width of 0 counts as no width, so 543 is used instead; the stored left edge of 12
    // is taken as it is.
    app().m_iniCache.PutInt("Snipwell", "Restore Width", 0);
    app().m_iniCache.PutInt("Snipwell", "Left", 12);
    int nCreated = 0;
    app().m_programHooks.CreateSnipwellWindow = [&](QWidget* pParent) {
        ++nCreated;
        return new QDialog(pParent);
    };
    app().OnCommand(ID_SNIPWELL);
    app().OnCommand(ID_SNIPWELL);
    EXPECT_EQ(nCreated, 1);
    EXPECT_EQ(app().m_nSnipwellLeft, 12);
    EXPECT_EQ(app().m_nSnipwellWidth, 543);
    EXPECT_EQ(app().m_iniCache.GetInt("Snipwell", "Restore Height", -1, false), 275) << "created when missing";
    EXPECT_EQ(test.messages, std::vector<std::string>{"A Snipwell window is already open.\nYou can only have one "
                                                      "Snipwell window open at a time."});

    app().m_nAudioStatusLeft = 100;
    app().m_nAudioStatusTop = 50;
    std::vector<QDialog*> windows;
    app().m_programHooks.CreateAudioStatusWindow = [&](QWidget* pParent) {
        windows.push_back(new QDialog(pParent));
        return windows.back();
    };
    for (int i = 0; i < 3; ++i)
        app().OnCommand(ID_DISPLAY_AUDIO_STATUS);
    // Each audio status window already open shifts the next by 10 in both directions: with two
    // open, 100,50 becomes 120,70.
    EXPECT_EQ(windows[2]->pos(), QPoint(120, 70));
    // One window is taken off by the explicit call, the other simply by being deleted. One is
    // left, so the next opens at a single step, 110,60.
    app().RemoveAudioStatusDlg(windows[0]);
    delete windows[1];
    app().OnCommand(ID_DISPLAY_AUDIO_STATUS);
    EXPECT_EQ(windows[3]->pos(), QPoint(110, 60));
}

TEST_F(ProgramLaunchTest, FileHandleCountLeavesNoFileBehind)
{
    std::string temp = home.Path("TEMP/");
    temp.copy(app().m_stationConfig.szUserTempFolder, temp.size());
    rlimit original{};
    ::getrlimit(RLIMIT_NOFILE, &original);
    // Reading the directory takes a descriptor of its own, so the count can be one too high; the
    // range checked below leaves room for that.
    const auto openNow = static_cast<rlim_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}));
    rlimit lowered = original;
    // Only the soft limit is lowered, which a process may do and undo without special rights as
    // long as it stays within the hard limit.
    lowered.rlim_cur = openNow + 40;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    app().OnCommand(ID_COUNT_FILE_HANDLES);
    ::setrlimit(RLIMIT_NOFILE, &original);
    // The old limit is back in force before this check, because a failed ASSERT leaves the test at
    // once and would otherwise keep the process short of descriptors.
    ASSERT_EQ(test.messages.size(), 1u);
    const int nCounted = std::stoi(test.messages[0]);
    // About 40: the descriptors below the limit that this process does not hold.
    EXPECT_GE(nCounted, 36);
    EXPECT_LE(nCounted, 44);
    EXPECT_EQ(test.messages[0], std::to_string(nCounted) + " file handles available");
    EXPECT_TRUE(std::filesystem::is_empty(temp));
}

} // namespace
