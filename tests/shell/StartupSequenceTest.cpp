/*
 * Runs the whole start-up against a station home made for each test and checks what it leaves
 * behind: windows, settings, folders, messages and exit status. The fixture owns the home, an
 * application object on that home and a start-up sequence whose dialogs are answered by lambdas. A
 * test writes its settings files first and then calls Start, which builds a command line and runs
 * the sequence to its end. Tests with a table of cases build their own application and sequence
 * for each case on the same home, so files left by one case are still there for the next unless it
 * rewrites them.
 */
#include "AppTestSupport.h"

#include "FakeSoundCards.h"

#include "program/AutomationHooks.h"
#include "shell/dialogs/CInUseLockedInfoDlg.h"
#include "shell/dialogs/CLoginDlg.h"
#include "shell/frame/CMainFrame.h"
#include "shell/frame/CMultiDocTemplate.h"
#include "shell/frame/CDocument.h"
#include "shell/frame/CPersisIniMDIChildWnd.h"
#include "shell/dialogs/CQVLoginDlg.h"
#include "shell/frame/CRuntimeClass.h"
#include "shell/startup/CStartupSequence.h"
#include "shell/frame/CView.h"
#include "shell/app/ProgramCommands.h"
#include "ui/dialogs/CMissingAudioDevicesSplashDlg.h"
#include "platform/PathMap.h"
#include "stationio/CMyAsyncSocket.h"
#include "ui/dialogs/DialogResult.h"

#include <QDir>

#include <cstdlib>
#include <deque>
#include <filesystem>

namespace
{

// A station home with the users FRED and ANN, where FRED has a folder and station configuration;
// start-up runs on it with the command line a test gives, and the dialogs are answered here.
class StartupSequenceTest : public ::testing::Test
{
protected:
    // The members are built before this body runs, so the application object already exists when
    // the user list and FRED's folder are written. That works because the files need to be in
    // place only when the sequence runs.
    StartupSequenceTest()
    {
        // The single-instance place of this test's copy is its own.
        ::setenv("XDG_RUNTIME_DIR", home.Path().c_str(), 1);
        home.MakeFolder("System");
        home.MakeFolder("USERS/FRED");
        // Both users are in the list, but only FRED gets a folder with a $CONFIG.QV. An empty one
        // is enough for start-up to go on, while ANN leads to the ending for a missing
        // configuration.
        TestHome::Write(home.Path("System/$USER.CFG"), "u FRED 1\r\nu ANN 2\r\n");
        TestHome::Write(home.Path("USERS/FRED/$CONFIG.QV"), "");
        // Takes the next name from the queue at each call. An empty queue answers Cancel, so a
        // start-up that asks again after a wrong name comes to an end.
        sequence.m_login.m_runDialog = [this](CQVLoginDlg& dialog)
        {
            ++loginDialogs;
            if (typed.empty())
                return static_cast<int>(IDCANCEL);
            dialog.m_strUserName = typed.front();
            typed.pop_front();
            return static_cast<int>(IDOK);
        };
        sequence.m_runMissingDevices = [this](CMissingAudioDevicesSplashDlg& dialog)
        {
            missingDevicesText = dialog.m_strDevices;
            // The dialog holds the tick at which it closes, so the current tick is taken off to
            // get the time left. The result is exact only if the test holds the clock still.
            missingDevicesCloseIn = dialog.m_n64CloseAt - app().m_clock.Tick();
            return static_cast<int>(IDOK);
        };
        // Secure login is cancelled unless a test puts its own answer here before calling Start.
        sequence.m_runSecureLogin = [this](CLoginDlg&)
        {
            ++secureDialogs;
            return static_cast<int>(IDCANCEL);
        };
    }
    ~StartupSequenceTest() override
    {
        // The window is deleted while the application object, the sequence and the home still
        // exist, since members are destroyed after this body. Deleting a null pointer does
        // nothing, so a start-up that stopped early needs no check.
        delete app().m_pMainWnd;
        // These three settings do not belong to the application object, so they would carry over
        // into the next test if they were not put back here.
        CPersisIniMDIChildWnd::SetMoveNotify(nullptr, 0);
        CPersisIniMDIChildWnd::SetNoMinMaxBoxes(0);
        SetDriveMapHome("");
        ::unsetenv("XDG_RUNTIME_DIR");
    }

    CQVApp& app() { return *test.app; }
    void WriteUserSettings(const std::string& text) { TestHome::Write(home.Path("USERS/FRED/FRED.ini"), text); }
    void WriteSystemSettings(const std::string& text) { TestHome::Write(home.Path("System/System.ini"), text); }
    // Start-up with "/s=<home>", "/m" (no hand-over to another copy) and the given switches.
    bool Start(std::vector<std::string> switches)
    {
        std::vector<std::string> arguments = {"stationsuite", "/s=" + home.Path(), "/m"};
        arguments.insert(arguments.end(), switches.begin(), switches.end());
        // The pointers lead into the strings above, so they are taken only after the last switch
        // is added: a growing vector would move its strings and leave the pointers dangling.
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        // The list ends with a null pointer, as it does for main; the count given to Run leaves it
        // out.
        argv.push_back(nullptr);
        return sequence.Run(static_cast<int>(arguments.size()), argv.data());
    }
    // Gives null both when there is no main window and when it is of another class.
    CMainFrame* MainFrame() { return qobject_cast<CMainFrame*>(app().m_pMainWnd); }

    // The order of these three matters: test takes its path from home, and sequence takes the
    // application from test. They are built from the top down and destroyed in reverse.
    TestHome home;
    TestApp test{home.Path()};
    CStartupSequence sequence{*test.app};
    std::deque<std::string> typed;
    int loginDialogs = 0;
    int secureDialogs = 0;
    // Stays empty if the missing-devices dialog was not run, which is how a test sees that the
    // check was skipped.
    std::string missingDevicesText;
    uint64_t missingDevicesCloseIn = 0;
};

// Deck windows of a plain kind that note which deck they were opened for.
class AutostartTest : public StartupSequenceTest
{
protected:
    AutostartTest()
    {
        CRuntimeClass<CDocument>::Register<CDocument>("CMallowbyDoc");
        CRuntimeClass<CView>::Register<CView>("CMallowbyView");
        // The factory runs later, during start-up, and reads the deck number through deckApp. A
        // test must therefore point deckApp at the running application before calling Run. The
        // numbers land in opened in the order the frames are made.
        CRuntimeClass<CPersisIniMDIChildWnd>::Register("CMallowbyFrame", [this] {
            opened.push_back(deckApp->m_nDeckToOpen);
            return std::make_unique<CPersisIniMDIChildWnd>();
        });
    }
    // The registrations are static and the frame factory holds this object's address, so they have
    // to go with the fixture. A factory left behind would write into a destroyed object when next
    // used.
    ~AutostartTest() override
    {
        CRuntimeClass<CDocument>::Unregister("CMallowbyDoc");
        CRuntimeClass<CView>::Unregister("CMallowbyView");
        CRuntimeClass<CPersisIniMDIChildWnd>::Unregister("CMallowbyFrame");
    }
    CQVApp* deckApp = nullptr;
    std::vector<int> opened;
};

// Gives the numbers from first to last with both ends included, counting down when first is the
// larger: Range(0, 2) is 0, 1, 2 and Range(49, 0) is the fifty numbers from 49 to 0. Equal ends
// give one number.
std::vector<int> Range(int first, int last)
{
    std::vector<int> numbers;
    for (int n = first; first <= last ? n <= last : n >= last; n += first <= last ? 1 : -1)
        numbers.push_back(n);
    return numbers;
}

} // namespace

TEST_F(StartupSequenceTest, FullStartShowsTheMainWindowAndWritesTheTraceLog)
{
    WriteUserSettings("[TraceLog]\r\nAppTraceLogEnabled=Yes\r\n[Automation]\r\nAutostart=No\r\n");
    // The name is given in lower case while the list has FRED. It is accepted without the login
    // dialog, and the application keeps it as it was given.
    ASSERT_TRUE(Start({"/u", "fred"}));
    EXPECT_EQ(loginDialogs, 0);
    // The text after the check is evaluated only if the check fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(test.messages.empty()) << test.messages.front();
    EXPECT_EQ(app().m_strUserName, "fred");
    EXPECT_EQ(app().m_strLoggedInPerson, "fred");
    EXPECT_TRUE(app().m_bStartupComplete);
    EXPECT_TRUE(app().m_bDeckTimersAllowed);
    EXPECT_EQ(app().m_bDeckTimerRequest, 1);
    EXPECT_EQ(app().m_lastTraceHour[0], -1);
    EXPECT_EQ(app().m_pAxiaSocket, nullptr) << "audio-over-IP is off";
    ASSERT_NE(MainFrame(), nullptr);
    EXPECT_TRUE(MainFrame()->isVisible());
    EXPECT_EQ(MainFrame()->windowTitle(), "Quillaton32");
    EXPECT_EQ(app().m_strMainTitle, "Quillaton32");
    EXPECT_EQ(app().m_docManager.GetMdiArea(), MainFrame()->GetMdiArea());
    // The home folder is held in upper case; the file layer finds the folders all the same.
    EXPECT_TRUE(std::filesystem::is_directory(home.Path("USERS/FRED/tempdocs")));
    EXPECT_TRUE(std::filesystem::is_directory(home.Path("USERS/FRED/Confirm")));
    // The rest of the log's name is not fixed here, so it is found by pattern. With no match
    // value(0) gives an empty string, which the check below catches before the file is read.
    const std::string traceLog = QDir(QString::fromStdString(home.Path("USERS/FRED/Logs")))
                                     .entryList({"App_*.log"})
                                     .value(0)
                                     .toStdString();
    ASSERT_FALSE(traceLog.empty());
    EXPECT_NE(TestHome::Read(home.Path("USERS/FRED/Logs/" + traceLog)).find("QV Started."), std::string::npos);
}

TEST_F(StartupSequenceTest, ThePlayEnginesOfADeckOpenedAfterStartTakeTheStartupAudioSettings)
{
    WriteUserSettings("[Automation]\r\nAutostart=No\r\nTalkOverVolume=70\r\nFaderFullVolume=80\r\n"
                      "Min Overlap Time In ms=250\r\n[Audio]\r\nMaxAudioNegativeTimerMS=500\r\n"
                      "[TalkOver]\r\nTalkOverStartingFadeTimeMS=1500\r\n");
    ASSERT_TRUE(Start({"/u", "fred"}));
    // Each deck window connects the automation engine again as it opens.
    ConnectAutomation(app());
    // Looked up after the second connection, so a reconnect that lost the settings would show
    // here.
    const PLAY_ENGINE_SETTINGS* pSettings = app().m_pAutomationHooks->m_services.playEngine.pSettings;
    ASSERT_NE(pSettings, nullptr);
    EXPECT_EQ(pSettings->nTalkOverVolume, 70);
    EXPECT_EQ(pSettings->nFaderFullVolume, 80);
    EXPECT_EQ(pSettings->nMinOverlapTimeMs, 250);
    EXPECT_EQ(pSettings->nMaxAudioNegativeTimerMS, 500);
    EXPECT_EQ(pSettings->nTalkOverStartingFadeTimeMS, 1500);
    // This key is not in the file above, so the check pins the default.
    EXPECT_EQ(pSettings->nTalkOverEndingFadeTimeMS, 9999);
}

TEST_F(StartupSequenceTest, StartLoadsTheUsersPresetsAndTheCartAliases)
{
    WriteUserSettings("[Automation]\r\nAutostart=No\r\n");
    WriteSystemSettings("[Assign Cart Aliases]\r\n1Name=IDs\r\n1Path=" + home.Path("carts") + "\r\n");
    home.MakeFolder("LiveAssist/fred");
    // The numbers in the section and key names are used as indexes without a shift: Preset3 with
    // Button4 is read back as preset 3, button 4. The cart aliases below differ, as number 1 lands
    // at index 0.
    TestHome::Write(home.Path("LiveAssist/fred/fred.ini"), "[10Deck Preset3]\r\nPresetName=Morning\r\nButton4=ID100\r\n");
    ASSERT_TRUE(Start({"/u", "fred"}));
    EXPECT_EQ(app().m_tenDeckPresets[3].strName, "Morning");
    EXPECT_EQ(app().m_tenDeckPresets[3].buttons[4], "ID100");
    ASSERT_EQ(app().m_cartAliases.size(), 1u);
    EXPECT_EQ(app().m_cartAliases[0].strName, "IDs");
}

TEST_F(StartupSequenceTest, WithAxiaOnTheAudioNetworkNodeIsConnected)
{
    WriteUserSettings("[Automation]\r\nAutostart=No\r\n[Axia]\r\nEnable=Yes\r\n");
    // With the clock held at 50000 the next poll can be checked exactly: it is due 1000 ticks
    // later, at 51000.
    app().m_clock.Tick = [] { return uint64_t{50000}; };
    ASSERT_TRUE(Start({"/u", "fred"}));
    ASSERT_NE(app().m_pAxiaSocket, nullptr);
    // The settings only switch the node on, so this host and the port below are the defaults.
    EXPECT_EQ(app().m_pAxiaSocket->m_strHost, "127.0.0.1");
    EXPECT_EQ(app().m_pAxiaSocket->m_nPort, 93);
    EXPECT_EQ(app().m_nNextAxiaPollTick, 51000u);
}

TEST_F(StartupSequenceTest, MainWindowTakesItsStoredPlaceAndKeepsItFromThenOn)
{
    // A place inside the test's screen (800 by 600), which a kept place is brought into.
    WriteUserSettings("[Automation]\r\nAutostart=No\r\n[MainFrame]\r\nLeft=100\r\nTop=80\r\nWidth=600\r\n"
                      "Height=400\r\n");
    ASSERT_TRUE(Start({"/u", "FRED"}));
    CIniCache& store = app().m_iniCache;
    // Placed without storing anything; from then on a move or resize stores the new place, and
    // a window left alone would be stored where it was.
    EXPECT_EQ(store.GetInt("MainFrame", "Left", -1, false), 100);
    // The move adds 10 to the stored 100 and must leave Top at 80; the resize below adds 20 to 600
    // and must leave Height at 400. The fallback of -1 is none of the expected values, so a
    // missing key fails the check.
    MainFrame()->move(MainFrame()->x() + 10, MainFrame()->y());
    EXPECT_EQ(store.GetInt("MainFrame", "Left", -1, false), 110);
    EXPECT_EQ(store.GetInt("MainFrame", "Top", -1, false), 80);
    MainFrame()->resize(MainFrame()->width() + 20, MainFrame()->height());
    EXPECT_EQ(store.GetInt("MainFrame", "Width", -1, false), 620);
    EXPECT_EQ(store.GetInt("MainFrame", "Height", -1, false), 400);
}

TEST_F(StartupSequenceTest, UnknownUserOnTheCommandLineFallsBackToTheLoginDialog)
{
    typed = {"ann"};
    EXPECT_FALSE(Start({"/u", "nobody"}));
    EXPECT_EQ(loginDialogs, 1);
    EXPECT_EQ(test.messages.front(), "The user name is invalid");
    // ANN's folder is made for the in-use file, but she has no station configuration.
    EXPECT_TRUE(std::filesystem::exists(home.Path("USERS/ann/$inuse.dat")));
    EXPECT_EQ(test.messages.back(), "Unable to find or initialiaze $config.qv");
    // An ending caused by an error has status 1; cancelling the login, as in LoginEndings, gives
    // 0.
    EXPECT_EQ(test.endedWith, std::vector<int>{1});
}

TEST_F(StartupSequenceTest, LoginEndings)
{
    struct CASE
    {
        std::deque<std::string> typed;
        std::vector<std::string> messages;
        std::vector<int> endedWith;
    };
    const std::string invalid = "The user name is invalid";
    // The name from the command line counts as the first of three tries: nobody, bob and x bring
    // three messages, and then start-up gives up with its own message and status 1. A fourth
    // question would be answered with Cancel, which is the ending of the second case.
    const CASE cases[] = {
        {{"bob", "x"}, {invalid, invalid, invalid, "Unable to start Fennimar32"}, {1}},
        {{}, {invalid}, {0}}, // cancelled after the command line's name: a quiet end
    };
    for (const CASE& c : cases)
    {
        // Messages and endings collect on the application object, so each case gets a new one and
        // can compare the whole list.
        TestApp run(home.Path());
        CStartupSequence startup(*run.app);
        // A copy, because the lambda uses the names up and the table is const.
        std::deque<std::string> names = c.typed;
        startup.m_login.m_runDialog = [&names](CQVLoginDlg& dialog)
        {
            if (names.empty())
                return static_cast<int>(IDCANCEL);
            dialog.m_strUserName = names.front();
            names.pop_front();
            return static_cast<int>(IDOK);
        };
        std::string arguments[] = {"stationsuite", "/s=" + home.Path(), "/m", "/u", "nobody"};
        char* argv[] = {arguments[0].data(), arguments[1].data(), arguments[2].data(), arguments[3].data(),
                        arguments[4].data(), nullptr};
        EXPECT_FALSE(startup.Run(5, argv));
        EXPECT_EQ(run.messages, c.messages);
        EXPECT_EQ(run.endedWith, c.endedWith);
        // Start-up that stops at the login has not made a main window yet, so there is nothing to
        // delete here.
        EXPECT_EQ(run.app->m_pMainWnd, nullptr);
    }
}

TEST_F(StartupSequenceTest, MissingAudioDevicesListsTheFirstSix)
{
    // These are the only devices present, so settings that name Card A or Mic A pass, and each
    // name starting with Gone is missing.
    test.soundCards->outputs = {"Card A"};
    test.soundCards->inputs = {"Mic A"};
    WriteUserSettings("[Automation]\r\nAutostart=No\r\n"
                      "[CommonAudioLog]\r\nPreview Audio Device Name=Gone 1\r\n"
                      "[10Deck AllDecks]\r\n10Deck Audio Device Name=Card A\r\n"
                      "10Deck Audio Overlap Device Name=Gone 2\r\n"
                      "[Snipwell]\r\nAudio Device Name=Gone In\r\n"
                      "[Automation Deck 1]\r\nAudio Device Name 1=Gone 3\r\nRecording Audio Device Name=Mic A\r\n"
                      "[Automation Deck 8]\r\nAudio Device Name 3=Gone 4\r\n"
                      "[AudioPlayer]\r\nNotepad Audio Device Name 2=Gone 5\r\nPop Viewer Audio Device Name 1=Gone 1\r\n"
                      "[Voice Track]\r\nAudio Device Name 1=Gone 6\r\nAudio Device Name 3=Gone 7\r\n");
    app().m_clock.Tick = [] { return uint64_t{123456}; }; // the close time is counted from a still clock
    ASSERT_TRUE(Start({"/u", "FRED"}));
    // Eight names are missing: Gone 1 to Gone 7 and Gone In. The dialog lists six in the order
    // they are found, so Gone 6 and Gone 7 are left out, and the second use of Gone 1 adds no
    // line.
    EXPECT_EQ(missingDevicesText, "MISSING AUDIO DEVICES:\nGone 1\nGone 2\nGone In\nGone 3\nGone 4\nGone 5\n");
    EXPECT_EQ(missingDevicesCloseIn, 10000u);
    EXPECT_EQ(sequence.FindMissingAudioDevices().size(), 8u) << "each missing name once";
}

TEST_F(StartupSequenceTest, AudioDeviceCheckCanBeSwitchedOff)
{
    WriteUserSettings("[Automation]\r\nAutostart=No\r\n[CommonAudioLog]\r\nPreview Audio Device Name=Gone 1\r\n"
                      "[Audio]\r\nCheck Audio Device Descriptions On Startup=No\r\n");
    ASSERT_TRUE(Start({"/u", "FRED"}));
    EXPECT_TRUE(missingDevicesText.empty());
}

TEST_F(StartupSequenceTest, TvSwitchOverridesTheUserSettings)
{
    for (const auto& [value, bOn] : {std::pair{"no", false}, std::pair{"yes", true}})
    {
        TestApp run(home.Path());
        CStartupSequence startup(*run.app);
        // The file stores the opposite of the switch for both modes, so the result can come only
        // from the switch: with /tv=no both are stored as Yes and both must end up off.
        WriteUserSettings(std::string("[Automation]\r\nAutostart=No\r\n[Sorrendo]\r\nTVMode=") +
                          (bOn ? "No" : "Yes") + "\r\nAutomationOnlyMode=" + (bOn ? "No" : "Yes") + "\r\n");
        std::string arguments[] = {"stationsuite", "/s=" + home.Path(), "/m", "/u", "FRED",
                                   std::string("/tv=") + value};
        char* argv[] = {arguments[0].data(), arguments[1].data(), arguments[2].data(),
                        arguments[3].data(), arguments[4].data(), arguments[5].data(), nullptr};
        ASSERT_TRUE(startup.Run(6, argv)) << value;
        EXPECT_EQ(run.app->m_bTVMode, bOn) << value;
        EXPECT_EQ(run.app->m_bAutomationOnlyMode, bOn) << value;
        auto* pFrame = qobject_cast<CMainFrame*>(run.app->m_pMainWnd);
        ASSERT_NE(pFrame, nullptr);
        const std::string title = bOn ? "Quillaton32 / Sorrendo Master Control" : "Quillaton32";
        EXPECT_EQ(pFrame->windowTitle().toStdString(), title) << value;
        EXPECT_EQ(run.app->m_strMainTitle, title) << value;
        delete pFrame;
    }
}

TEST_F(StartupSequenceTest, SecureModeSwitches)
{
    struct CASE
    {
        // Null leaves the STARTUP key out of the file, which must act the same as "open".
        const char* startup;
        std::vector<std::string> switches;
        bool bStarts;
        int nSecureDialogs;
        std::vector<std::string> messages;
        std::vector<int> status; // the quiet end's status when start-up stops
    };
    // The stored word is matched in any case, which is why the three secure rows spell it
    // differently.
    const CASE cases[] = {
        {nullptr, {}, true, 0, {}, {}},
        {"open", {}, true, 0, {}, {}},
        {"secure", {"/l", "pat"}, false, 1, {}, {0}},            // a name alone: the dialog, cancelled
        {"Secure", {"/p", "word"}, false, 1, {}, {0}},           // a password alone: the same
        {"SECURE", {"/l", "pat", "/p", "word"}, false, 0,       // both: the automatic login fails
         {"Automatic Secure Login Failed\rCheck username/password"}, {1}},
    };
    for (const CASE& c : cases)
    {
        WriteSystemSettings(c.startup ? std::string("[SECURITY]\r\nSTARTUP=") + c.startup + "\r\n" : "");
        WriteUserSettings("[Automation]\r\nAutostart=No\r\n");
        TestApp run(home.Path());
        CStartupSequence startup(*run.app);
        int nSecureDialogs = 0;
        startup.m_runSecureLogin = [&nSecureDialogs](CLoginDlg&) { return ++nSecureDialogs, static_cast<int>(IDCANCEL); };
        std::vector<std::string> arguments = {"stationsuite", "/s=" + home.Path(), "/m", "/u", "FRED"};
        arguments.insert(arguments.end(), c.switches.begin(), c.switches.end());
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        const bool bStarted = startup.Run(static_cast<int>(arguments.size()), argv.data());
        const std::string label = c.startup ? c.startup : "(none)";
        EXPECT_EQ(bStarted, c.bStarts) << label;
        EXPECT_EQ(nSecureDialogs, c.nSecureDialogs) << label;
        EXPECT_EQ(run.messages, c.messages) << label;
        // Holds for each row, as no secure login succeeds in this table.
        EXPECT_FALSE(run.app->m_bSecureMode) << label;
        if (!c.status.empty())
        {
            EXPECT_EQ(run.app->m_nStartupExitStatus, c.status.front()) << label;
        }
        delete run.app->m_pMainWnd;
        // Writes cached settings to the file before it is read back. Without this a key added in
        // memory by the reading could go unnoticed.
        run.app->m_iniCache.FlushAll();
        // Reading the switch never adds it to the system settings.
        EXPECT_EQ(TestHome::Read(home.Path("System/System.ini")).find("STARTUP") != std::string::npos,
                  c.startup != nullptr)
            << label;
    }
}

TEST_F(StartupSequenceTest, SecureLoginMakesThePersonalFolders)
{
    WriteSystemSettings("[SECURITY]\r\nSTARTUP=secure\r\n");
    WriteUserSettings("[Automation]\r\nAutostart=No\r\n");
    TestHome::Write(home.Path("USERS/FRED/$Search2.dat"), "searches");
    sequence.m_runSecureLogin = [](CLoginDlg& dialog)
    {
        // Start-up takes OK together with this name as a successful login, so PAT needs no entry
        // in any user file.
        dialog.m_strUserName = "PAT";
        return static_cast<int>(IDOK);
    };
    ASSERT_TRUE(Start({"/u", "FRED"}));
    EXPECT_TRUE(app().m_bSecureMode);
    // The switch picks the station user FRED, while the secure login decides the person. PAT's
    // folders are therefore made under LOGIN and not under USERS.
    EXPECT_EQ(app().m_strLoggedInPerson, "PAT");
    EXPECT_EQ(app().m_strPersonalFilesFolder, app().m_strPersonalFolder + "FILES/");
    EXPECT_TRUE(std::filesystem::is_directory(home.Path("LOGIN/PAT/FILES")));
    // The new personal folder receives a copy of the station user's saved searches.
    EXPECT_EQ(TestHome::Read(home.Path("LOGIN/PAT/$Search2.dat")), "searches");
}

TEST_F(AutostartTest, DecksOpenInTheConfiguredOrderUpToFifty)
{
    struct CASE
    {
        const char* order;
        int nDecks;
        std::vector<int> expected;
    };
    // Decks are numbered from 0 and at most fifty open, so 60 in descending order gives 49 to 0. A
    // word that is neither order acts as descending: three decks open as 2, 1, 0.
    const CASE cases[] = {
        {"descending", 60, Range(49, 0)},
        {"ascending", 3, Range(0, 2)},
        {"anything", 3, Range(2, 0)},
    };
    for (const CASE& c : cases)
    {
        // The list belongs to the fixture and would otherwise still hold the decks of the case
        // before.
        opened.clear();
        TestApp run(home.Path());
        deckApp = run.app.get();
        CStartupSequence startup(*run.app);
        WriteUserSettings(std::string("[Automation]\r\nAutostart=Yes\r\nMaxAutomates=") + std::to_string(c.nDecks) +
                          "\r\nautostart-order=" + c.order + "\r\n");
        std::string arguments[] = {"stationsuite", "/s=" + home.Path(), "/m", "/u", "FRED"};
        char* argv[] = {arguments[0].data(), arguments[1].data(), arguments[2].data(), arguments[3].data(),
                        arguments[4].data(), nullptr};
        ASSERT_TRUE(startup.Run(5, argv)) << c.order;
        EXPECT_EQ(opened, c.expected) << c.order;
        EXPECT_EQ(run.app->m_pAutomationTemplate->GetDocumentCount(), static_cast<int>(c.expected.size()));
        // Frames are stored by deck number and not by the order of opening, so the first deck
        // opened is looked up under its own number.
        EXPECT_NE(run.app->m_deckFrames[static_cast<size_t>(c.expected.front())], nullptr);
        EXPECT_EQ(run.app->m_nAutomates, 0) << "the deck windows count themselves";
        delete run.app->m_pMainWnd;
    }
}

TEST_F(StartupSequenceTest, SecondStartForTheSameUserEndsUnlessTheBypassIsAccepted)
{
    WriteUserSettings("[Automation]\r\nAutostart=No\r\n");
    // This first application stays alive in the fixture for the whole test and keeps FRED in use
    // for each second start below.
    ASSERT_TRUE(Start({"/u", "FRED"}));
    struct CASE
    {
        const char* allowBypass;
        int nDialogResult;
        bool bStarts;
    };
    // With the bypass not allowed the dialog is not shown at all, so the OK in the first row must
    // have no effect.
    const CASE cases[] = {{"No", IDOK, false}, {"Yes", IDCANCEL, false}, {"Yes", IDOK, true}};
    for (const CASE& c : cases)
    {
        WriteSystemSettings(std::string("[Security]\r\nAllowInuseBypass=") + c.allowBypass + "\r\n");
        TestApp second(home.Path());
        CStartupSequence startup(*second.app);
        int nDialogs = 0;
        startup.m_runInUseDialog = [&](CInUseLockedInfoDlg&) { return ++nDialogs, c.nDialogResult; };
        std::string arguments[] = {"stationsuite", "/s=" + home.Path(), "/m", "/u", "FRED"};
        char* argv[] = {arguments[0].data(), arguments[1].data(), arguments[2].data(), arguments[3].data(),
                        arguments[4].data(), nullptr};
        const std::string label = std::string(c.allowBypass) + std::to_string(c.nDialogResult);
        EXPECT_EQ(startup.Run(5, argv), c.bStarts) << label;
        EXPECT_EQ(nDialogs, c.allowBypass == std::string("Yes") ? 1 : 0) << label;
        if (c.bStarts)
        {
            EXPECT_TRUE(second.messages.empty()) << label;
            EXPECT_NE(TestHome::Read(home.Path("$inuse.FRED.log")).find("In Use Warning Bypassed: "), std::string::npos);
        }
        else
        {
            // Both refusals, by the setting and by cancelling the dialog, end with the same
            // message and status 1.
            EXPECT_EQ(second.messages, std::vector<std::string>{"That user is already logged in. Terminating."})
                << label;
            EXPECT_EQ(second.endedWith, std::vector<int>{1}) << label;
        }
        delete second.app->m_pMainWnd;
    }
}
