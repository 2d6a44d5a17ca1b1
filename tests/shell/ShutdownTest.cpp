/*
 * Closes a main frame in the ways a user or a termination can and checks what is asked, which
 * decks are stopped, what reaches the disk and which exit flags are set. The fixture points the
 * app at ini files in the test home and replaces the question hook and the password dialog's
 * runner, so that nothing waits for input. A test sets its answers first, closes the frame, then
 * reads the recorded questions and warnings. An agreed close writes cached settings to disk, so
 * the tests read FRED.ini itself afterwards.
 */
#include "ProgramTestSupport.h"

#include "FakeAutomationEngine.h"

#include "shell/frame/CMainFrame.h"
#include "shell/dialogs/CPasswordDlg.h"
#include "ui/dialogs/DialogResult.h"

#include <cstring>
#include <filesystem>

namespace
{

// A main frame of a logged-in user over settings files on disk; its questions are answered from
// a list and the automation warning's dialog by a fixed result.
class ShutdownTest : public RegisteredProgramTest
{
protected:
    ShutdownTest()
    {
        Register({app().m_pNotepadTemplate});
        home.MakeFolder("USERS/FRED");
        std::strcpy(app().m_stationConfig.szUserFolder, home.Path("USERS/FRED/").c_str());
        app().m_strUserIni = app().m_strSecondIni = home.Path("USERS/FRED/FRED.ini");
        app().m_strSystemIni = home.Path("System.ini");
        // The default and second files are both FRED.ini, so a PutString that names no file ends
        // up where the tests read it back.
        app().m_iniCache.m_strDefaultFile = app().m_iniCache.m_strSecondFile = app().m_strUserIni;
        app().m_iniCache.m_strSystemFile = app().m_strSystemIni;
        app().m_pAutomation = &engine;
        app().m_uiHooks.AskYesNoDefaultNo = [this](const std::string& text) {
            questions.push_back(text);
            return bAnswerYes;
        };
        frame = std::make_unique<CMainFrame>(app());
        frame->OnCreate();
        // Stands in for running the dialog: it records what the frame prepared. On IDOK it must
        // call m_stopAllDecks itself, since no dialog button does so here; any other result leaves
        // the decks alone.
        frame->m_runPasswordDlg = [this](CPasswordDlg& dialog) {
            warnings.push_back(dialog.m_strWarningLine);
            bPasswordChecked = dialog.m_bCheckPassword != 0;
            if (nWarningResult == IDOK)
                dialog.m_stopAllDecks();
            return nWarningResult;
        };
        frame->show();
    }
    ~ShutdownTest() override
    {
        // The frame goes first, while the app, the engine and the deck frames it may look at still
        // exist. The decks follow, since m_deckFrames holds only plain pointers to them.
        frame.reset();
        for (CPersisIniMDIChildWnd* pDeck : decks)
            delete pDeck;
    }

    // Fills slot nDeck and marks the deck as running. The two are separate, so a test can erase
    // the number from engine.running and keep an open deck that plays nothing.
    void RunDeck(int nDeck)
    {
        decks.push_back(new CPersisIniMDIChildWnd);
        app().m_deckFrames[static_cast<size_t>(nDeck)] = decks.back();
        engine.running.insert(nDeck);
    }
    // The modified flag alone makes the document count as unsaved. A failed ASSERT_NE leaves only
    // this helper, not the test that called it.
    void OpenUnsavedNotepad()
    {
        CDocument* pDocument = app().m_pNotepadTemplate->OpenDocumentFile(std::string(), true);
        ASSERT_NE(pDocument, nullptr);
        pDocument->SetModifiedFlag();
    }
    // Closes the frame; true when it agreed.
    bool Close() { return frame->close(); }

    FakeAutomationEngine engine;
    std::unique_ptr<CMainFrame> frame;
    // Owns the deck frames, so a test may empty m_deckFrames without leaking them.
    std::vector<CPersisIniMDIChildWnd*> decks;
    std::vector<std::string> questions;
    std::vector<std::string> warnings;
    // By default both the question and the warning agree to the exit; a test that wants a refusal
    // changes these before it calls Close().
    bool bAnswerYes = true;
    bool bPasswordChecked = false;
    int nWarningResult = IDOK;
};

// Compared as a whole, so a change in the program's wording, down to the spelling and the line
// break, fails the test.
const std::string kUnsaved =
    "Atleast one of your documents has been modifed and not saved\nDo you want to exit and lose your changes?";

} // namespace

TEST_F(ShutdownTest, PlainQuestionAndTheSettingsFlushedBeforeTheyAreDropped)
{
    // PutString alone creates no file, as the refusal test shows, so finding the value on disk
    // below proves that the close wrote it.
    app().m_iniCache.PutString("Sorrendo", "Session", "kept");
    EXPECT_TRUE(Close());
    EXPECT_EQ(questions, std::vector<std::string>{"Do you wish to exit?"});
    EXPECT_TRUE(app().m_bExitInProgress);
    EXPECT_FALSE(app().m_bDiscardUnsavedNotepads);
    EXPECT_NE(TestHome::Read(app().m_strUserIni).find("Session=kept"), std::string::npos);
    // Dropped from the cache: a change on disk is seen by the next read.
    TestHome::Write(app().m_strUserIni, "[Sorrendo]\r\nSession=edited\r\n");
    // A cache that still held the file would answer "kept" here.
    EXPECT_EQ(app().m_iniCache.GetString("Sorrendo", "Session", "", false), "edited");
}

TEST_F(ShutdownTest, RefusedQuestionChangesNothing)
{
    bAnswerYes = false;
    app().m_iniCache.PutString("Sorrendo", "Session", "kept");
    EXPECT_FALSE(Close());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_FALSE(app().m_bExitInProgress);
    EXPECT_FALSE(std::filesystem::exists(app().m_strUserIni)) << "nothing written on a refusal";
}

TEST_F(ShutdownTest, UnsavedDocumentsStillGetTheAutomationWarning)
{
    app().m_bWarnOnExit = true;
    OpenUnsavedNotepad();
    RunDeck(3);
    RunDeck(7);
    engine.running.erase(7); // open but idle
    // The question is answered Yes and only the warning is refused, which shows that the warning
    // comes as a second step after the question about unsaved documents.
    nWarningResult = IDCANCEL;
    EXPECT_FALSE(Close());
    EXPECT_EQ(questions, std::vector<std::string>{kUnsaved});
    EXPECT_EQ(warnings, std::vector<std::string>{"WARNING - AUTOMATION IS RUNNING."});
    EXPECT_FALSE(app().m_bExitInProgress) << "a refused warning leaves the program running";
    // The user had already agreed to lose the changes, but the flag may be set only once the whole
    // exit is agreed; otherwise a program that goes on running would drop them later.
    EXPECT_FALSE(app().m_bDiscardUnsavedNotepads);

    nWarningResult = IDOK;
    EXPECT_TRUE(Close());
    // Deck 7 is in the list although it was taken out of engine.running: stopping goes by open
    // deck frames, not by what is playing.
    EXPECT_EQ(engine.stopped, (std::vector<int>{3, 7})) << "every open deck is stopped";
    EXPECT_TRUE(app().m_bExitInProgress);
    EXPECT_TRUE(app().m_bDiscardUnsavedNotepads);
}

TEST_F(ShutdownTest, AutomationWarningCases)
{
    struct CASE
    {
        int nDeck;
        bool bWarnOnExit;
        const char* password;
        bool bWarned;
        bool bPasswordChecked;
    };
    const CASE cases[] = {
        {8, true, "", true, false},         // the ninth deck counts as much as the first eight
        {49, true, "onair", true, true},    // the last slot, with a password to give
        {0, false, "", false, false},       // warning switched off: the plain question
    };
    for (const CASE& c : cases)
    {
        app().m_bWarnOnExit = c.bWarnOnExit;
        // Empties the slots so that decks of the earlier cases do not count in this one.
        app().m_deckFrames = {};
        engine.running.clear();
        RunDeck(c.nDeck);
        TestHome::Write(app().m_strUserIni, std::string("[Automation]\r\nWarn On Exit Password=") + c.password + "\r\n");
        // The file was written behind the cache's back, so it must be unloaded; otherwise the
        // close could still see the previous case's password.
        app().m_iniCache.UnloadFile(app().m_strUserIni);
        warnings.clear();
        questions.clear();
        // Both ways out are refused, so Close() returns false whichever one is taken and the same
        // frame serves the next case.
        bAnswerYes = false;
        nWarningResult = IDCANCEL;
        EXPECT_FALSE(Close()) << c.nDeck;
        EXPECT_EQ(warnings.size(), c.bWarned ? 1u : 0u) << c.nDeck;
        // Without unsaved documents the warning takes the place of the plain question: deck 8
        // gives one warning and no question, deck 0 with the switch off gives the reverse.
        EXPECT_EQ(questions.size(), c.bWarned ? 0u : 1u) << c.nDeck;
        // bPasswordChecked keeps the value of the last dialog that ran. In the third case none
        // runs and it still holds true from the second, so it is compared only after a warning.
        if (c.bWarned)
        {
            EXPECT_EQ(bPasswordChecked, c.bPasswordChecked) << c.nDeck;
        }
    }
}

TEST_F(ShutdownTest, LockdownNotices)
{
    struct CASE
    {
        const char* configuration;
        const char* search;
        const char* notice;
    };
    // The values are matched without regard to case, and two lockdowns give the one "Full" notice
    // instead of both single ones.
    const CASE cases[] = {
        {"yes", "NO", "Notice: Configuration Lockdown has been enabled for this user."},
        {"No", "Yes", "Notice: Search Lockdown has been enabled for this user."},
        {"YES", "yes", "Notice: Full Lockdown has been enabled for this user."},
    };
    // Each question is refused so that the frame stays open for the next case.
    bAnswerYes = false;
    for (const CASE& c : cases)
    {
        questions.clear();
        app().m_strLockDownUserConfig = c.configuration;
        app().m_strBrowserSearchLockdown = c.search;
        Close();
        ASSERT_EQ(questions.size(), 1u);
        // rfind with position 0 can match only at the start, so this checks that the plain
        // question comes first, followed by a blank line.
        EXPECT_EQ(questions[0].rfind("Do you wish to exit?\n\n", 0), 0u) << c.notice;
        EXPECT_NE(questions[0].find(c.notice), std::string::npos) << c.notice;
    }
}

TEST_F(ShutdownTest, ClipRecorderOnlyAndTerminationCloseWithoutAQuestion)
{
    for (bool bClipRecorderOnly : {true, false})
    {
        // The first round sets both flags and hides the frame; they are put back so that the
        // second round has to do it again by itself.
        app().m_bExitInProgress = app().m_bDiscardUnsavedNotepads = false;
        frame->show();
        OpenUnsavedNotepad();
        app().m_bDisplayOnlySnipwellWindow = bClipRecorderOnly;
        // The rounds store different values, so "one" left in the file by the first cannot satisfy
        // the check of the second.
        app().m_iniCache.PutString("Sorrendo", "Session", bClipRecorderOnly ? "one" : "two");
        if (bClipRecorderOnly)
            EXPECT_TRUE(Close());
        else
            frame->CloseWithoutQuestions();
        EXPECT_FALSE(frame->isVisible());
        EXPECT_TRUE(questions.empty());
        EXPECT_TRUE(app().m_bExitInProgress && app().m_bDiscardUnsavedNotepads);
        EXPECT_NE(TestHome::Read(app().m_strUserIni).find(bClipRecorderOnly ? "Session=one" : "Session=two"),
                  std::string::npos);
    }
}

TEST_F(ShutdownTest, ATerminationSignalDuringAQuestionEndsTheProgramAfterAll)
{
    // The signal arrives while the exit question is up; the box then closes as if answered No.
    app().m_uiHooks.AskYesNoDefaultNo = [this](const std::string& text) {
        questions.push_back(text);
        // Closes the frame from inside its own Close() call, which is still waiting for the
        // answer.
        frame->CloseWithoutQuestions();
        return false;
    };
    // The answer is No, yet the close succeeds because the nested one has already ended the
    // program; a single recorded question shows that nothing is asked again.
    EXPECT_TRUE(Close());
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_TRUE(frame->IsClosed());
    EXPECT_FALSE(frame->isVisible());
    EXPECT_TRUE(app().m_bExitInProgress && app().m_bDiscardUnsavedNotepads);
}

TEST_F(ShutdownTest, DestructionDeletesTheTemporaryDocumentsAndClosesTheSockets)
{
    home.MakeFolder("USERS/FRED/tempdocs");
    TestHome::Write(home.Path("USERS/FRED/tempdocs/story.txt"), "x");
    TestHome::Write(home.Path("USERS/FRED/tempdocs/other.doc"), "y");
    app().GetTcpConnection("127.0.0.1", 9, true, false);
    app().GetTcpConnection("127.0.0.1", 10, true, false);
    ASSERT_EQ(app().m_sockets.size(), 2u);
    // The fixture leaves m_pMainWnd alone, so it is set here to let the test see the frame's
    // destructor clear it.
    app().m_pMainWnd = frame.get();
    frame.reset();
    // The files go but the folder itself stays; is_empty would throw if it were gone.
    EXPECT_TRUE(std::filesystem::is_empty(home.Path("USERS/FRED/tempdocs")));
    EXPECT_TRUE(app().m_sockets.empty());
    EXPECT_EQ(app().m_pMainWnd, nullptr);

    // Without a tempdocs folder there is nothing to delete.
    std::filesystem::remove_all(home.Path("USERS/FRED/tempdocs"));
    frame = std::make_unique<CMainFrame>(app());
    frame.reset();
    EXPECT_FALSE(std::filesystem::exists(home.Path("USERS/FRED/tempdocs")));
}
