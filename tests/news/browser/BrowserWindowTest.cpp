// Before any Qt header: it names a variable "slots".
#include "core/RecordFileTestSupport.h"

#include "support/LocalTimes.h"
#include "support/NewsWindowTestSupport.h"
#include "support/QApplicationEnvironment.h"

#include "SearchLockHolder.h"
#include "WireTestSupport.h"

#include "shell/frame/CMultiDocTemplate.h"
#include "shell/app/CQVApp.h"
#include "news/browser/ui/BrowserHooks.h"
#include "news/browser/ui/BrowserWindows.h"
#include "news/browser/ui/CChildFrame.h"
#include "news/browser/ui/CPopViewer.h"
#include "news/browser/ui/CQVBrowserSearchButtons.h"
#include "news/browser/ui/CQVBrowserView.h"
#include "news/browser/ui/CQVDoc.h"
#include "news/browser/ui/ScriptView.h"
#include "news/browser/ui/SearchDialogs.h"
#include "news/notepad/ui/CQVNoteDoc.h"
#include "news/notepad/ui/CQVNoteView.h"
#include "news/notepad/ui/CTextFileHeaderDlg.h"
#include "news/notepad/ui/NotepadDialogs.h"
#include "news/notepad/ui/NotepadServices.h"
#include "news/notepad/ui/NotepadWindows.h"
#include "platform/CNullAudioDevices.h"
#include "ui/AppMessage.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QEnterEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// Drives the news browser window and its story viewer through a real Qt main window, with a
// capture file and a searches file on disk. The fixture fills the global theApp, replaces message
// boxes and dialogs with hooks, and builds the document templates. A test then opens a document,
// acts through shortcuts, commands and hand-fed timer ticks, and reads back the panes, table, ini
// cache and written files. Searches run on a worker, so a result is read only after the worker has
// ended and its reports have been delivered. Because theApp and the hooks outlive a test, the
// fixture's destructor detaches them from its own members.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

// A home folder with a capture file of five stories (two about a fire), an empty saved-searches
// file, and the program's templates in a main window's MDI area. Messages and dialogs are
// answered by the test.
class BrowserWindowTest : public ::testing::Test
{
protected:
    // Fills theApp before the templates are registered and the main window is shown, so a window
    // opened by a test finds its configuration, clock and searches file ready. The members below
    // are already built when this body runs, which is why m_home and m_writer can be used from the
    // first line.
    BrowserWindowTest()
    {
        AddFiveStories(m_writer);
        MakeRecordFile(m_home + "$search2.dat", 64, 16, 1);

        UseIniCacheIn(m_home);
        auto config = MakeWireConfig(m_capturePath, false);
        theApp.m_stationConfig.values = config->values;
        // Tests that expect an update move m_nTick by 2001 or 5000 before they call OnTimerTick.
        // The interval has to stay short enough for one such step to pass it.
        theApp.m_stationConfig.values.nWireAutoUpdateSeconds = 1;
        std::snprintf(theApp.m_stationConfig.szHomeFolder, kConfigPathSize, "%s", m_home.c_str());
        // m_home ends in a slash, so the user folder is appended without one. Only the path is set
        // here: the folder itself is not on disk until a test creates it.
        std::snprintf(theApp.m_stationConfig.szUserFolder, kConfigPathSize, "%sUSERS/ALICE/", m_home.c_str());
        theApp.m_nWireRingSize = 16;
        theApp.m_strSearchFile = m_home + "$search2.dat";
        theApp.m_strUserName = "jsmith";
        theApp.m_strLoggedInPerson = "jsmith";
        theApp.m_strDefaultNotepadDirectory = m_home;
        // The lambda reads m_nTick through this, so a test moves time by adding to the member. It
        // also ties the clock to this fixture: the destructor must replace it before the object is
        // gone.
        theApp.m_clock.Tick = [this] { return m_nTick; };
        // The fixed time is what makes exact names testable: window titles end in "as of 14:05:09"
        // and archive files in "07-04-2019.14-05-9.txt".
        theApp.m_clock.Now = [] { return CTime(LocalTime(2019, 7, 4, 14, 5, 9)); };

        BROWSER_HOOKS& hooks = BROWSER_HOOKS::Get();
        // Messages pile up in order and are never cleared here. Tests that compare the whole
        // vector clear it themselves before the step they want to judge.
        hooks.MessageBox = [this](const std::string& text) { m_messages.push_back(text); };
        hooks.AskOkCancel = [](const std::string&, const std::string&) { return true; };
        // Takes the place of the modal loop. The dialog is handed to m_answer without being run,
        // so an answer that needs filled controls has to call OnInitDialog itself. With no
        // m_answer the dialog counts as cancelled, which keeps an unexpected one from waiting for
        // a user. A dialog opened by another dialog comes through here again.
        hooks.RunDialog = [this](QDialog& dialog) {
            // A search run from a quick-search slot shows nothing: its own run decides.
            if (auto* pSearch = dynamic_cast<CSearch*>(&dialog); pSearch && pSearch->m_nInitialPosition >= 0)
                return pSearch->exec();
            return m_answer ? m_answer(dialog) : int(QDialog::Rejected);
        };
        // The notepad hooks are shared by the whole process. The copy is taken before the first
        // change, so the destructor also undoes hooks that a single test sets later, such as
        // ChooseSaveFile.
        m_savedNotepadHooks = CQVNoteDoc::Hooks();
        // m_editHeader runs between the two calls: after InitDialog, so it sees the filled fields
        // and its changes are kept, and before OnOK, so that the edited values are the ones
        // judged. An empty slug set there is refused by OnOK's path with a message.
        CQVNoteDoc::Hooks().RunHeaderDialog = [this](CTextFileHeaderDlg& dialog) {
            dialog.InitDialog();
            if (m_editHeader)
                m_editHeader(dialog);
            return dialog.OnOK();
        };
        CQVNoteDoc::Hooks().ChooseFolder = [this](const std::string&) { return m_home + "Stories"; };
        m_savedSources = CTextFileHeaderDlg::SourceProvider();
        CTextFileHeaderDlg::SourceProvider() = TestHeaderSources;
        fs::create_directories(m_home + "Stories");

        RegisterBrowserWindows();
        RegisterNotepadWindows();
        theApp.RegisterDocumentTemplates();
        m_pArea = ShowMainWindow(m_main);
    }

    // The frames go first, while the hooks, clock and ini cache still work, because a closing
    // window can write its state to the cache. Only then are the hooks put back and theApp's
    // pointers cleared.
    ~BrowserWindowTest() override
    {
        // A test may leave a notepad with changed text, as the Rip+Read one does. The flag is up
        // only while the frames are deleted and comes down again, since theApp lives on into the
        // next test.
        theApp.m_bDiscardUnsavedNotepads = true;
        for (CMultiDocTemplate* pTemplate : {theApp.m_pStoryViewerTemplate, theApp.m_pBrowserTemplate,
                                             theApp.m_pCaptureTemplate, theApp.m_pNotepadTemplate})
            for (CPersisIniMDIChildWnd* pFrame : pTemplate->GetFrames())
                delete pFrame;
        theApp.m_bDiscardUnsavedNotepads = false;
        BROWSER_HOOKS::Reset();
        CQVNoteDoc::Hooks() = m_savedNotepadHooks;
        CTextFileHeaderDlg::SourceProvider() = m_savedSources;
        // m_main and its MDI area are destroyed after this body ends, so the document manager and
        // theApp must let go of them here.
        theApp.m_docManager.SetMdiArea(nullptr);
        theApp.m_pMainWnd = nullptr;
        theApp.m_clock = CAppClock();
        theApp.m_nWireRingSize = 1024;
        theApp.m_strSearchFile.clear();
        // The frames' class lets go of the cache before it is emptied. An empty cache matters to
        // the next test, whose first window uses the section "Browser0" again and must not find
        // old widths or searches there.
        CPersisIniMDIChildWnd::SetIniCache(nullptr);
        theApp.m_iniCache.RemoveAll();
    }

    // Opens a window from the given template, or the browser's when none is given, and waits for
    // its first search so the caller can read the list at once. Returns null when no document was
    // made or it is not a CQVDoc; nothing is waited for then.
    CQVDoc* Open(CMultiDocTemplate* pTemplate = nullptr)
    {
        auto* pDoc = dynamic_cast<CQVDoc*>((pTemplate ? pTemplate : theApp.m_pBrowserTemplate)->OpenDocumentFile({}));
        if (pDoc)
            WaitForSearch(pDoc);
        return pDoc;
    }
    static CQVBrowserView* List(CQVDoc* pDoc) { return pDoc->List(); }
    // Finds the frame anew through the document's template on each call. A test that goes on after
    // the window may have closed keeps a QPointer instead of asking here again.
    static CChildFrame* Frame(CQVDoc* pDoc) { return dynamic_cast<CChildFrame*>(pDoc->GetDocTemplate()->GetFrame(pDoc)); }
    // Lets the worker finish and its reports arrive.
    static void WaitForSearch(CQVDoc* pDoc)
    {
        // The loop keeps events flowing while the worker runs, the join makes sure its thread has
        // ended, and the last processEvents delivers reports posted just before that. There is no
        // time limit: a worker stopped by HoldWorkerAt would keep this loop going for good.
        CQVBrowserList& list = List(pDoc)->Engine();
        while (list.IsSearching())
            QCoreApplication::processEvents();
        list.StopAndJoin();
        QCoreApplication::processEvents();
    }
    // Reads column 0 from top to bottom and leaves out blank rows. The table can have more rows
    // than stories, so the size of this result, not rowCount, is the number of stories listed.
    static std::vector<std::string> Slugs(CQVDoc* pDoc)
    {
        std::vector<std::string> slugs;
        QAbstractItemModel* pModel = List(pDoc)->GetTable()->model();
        for (int row = 0; row < pModel->rowCount(); ++row)
            if (const QString text = pModel->index(row, 0).data().toString(); !text.isEmpty())
                slugs.push_back(text.toStdString());
        return slugs;
    }
    // Looks the shortcut up among the frame's actions and triggers the action directly, so focus
    // and real key events play no part. True means that an action with this shortcut was
    // triggered, not that its command did anything: a refused archive still returns true. It waits
    // for the worker in case the command started a search.
    static bool Press(CQVDoc* pDoc, const QKeySequence& keys)
    {
        for (QAction* pAction : Frame(pDoc)->widget()->actions())
            if (pAction->shortcut() == keys)
            {
                pAction->trigger();
                WaitForSearch(pDoc);
                return true;
            }
        return false;
    }
    // Search Options answered by choosing the list position, and the text search by the word.
    void AnswerTextSearch(const std::string& word)
    {
        // One answer serves two dialogs. OnDoSearch on the list opens the word dialog, which
        // arrives at this same lambda a second time and takes the other branch. The word is
        // captured by value because the answer runs long after this function has returned.
        m_answer = [this, word](QDialog& dialog) {
            if (auto* pSearch = dynamic_cast<CSearch*>(&dialog))
            {
                pSearch->OnInitDialog();
                // The list opens with four built-in entries in rows 0 to 3, and the text search is
                // the last of them. Saved searches follow from row 4.
                pSearch->m_pList->setCurrentRow(3);
                return pSearch->OnDoSearch() ? int(QDialog::Accepted) : int(QDialog::Rejected);
            }
            if (auto* pText = dynamic_cast<CQVTextDlg*>(&dialog))
            {
                pText->m_strText = word;
                return int(QDialog::Accepted);
            }
            return int(QDialog::Rejected);
        };
    }
    std::string Pane(CQVDoc* pDoc, int nPane) { return Frame(pDoc)->GetPaneText(nPane); }
    // Stores searches of the names in the window's searches file, as another workstation would.
    static void SaveSearches(CQVDoc* pDoc, std::initializer_list<const char*> names)
    {
        // A second object on the same path leaves the window's own search object as it was, so the
        // window can learn of the new names only by reading the file. A failed ASSERT here leaves
        // this helper but does not stop the calling test.
        CWireSearch other;
        other.SetFilePath(List(pDoc)->Engine().Search().GetFilePath());
        ASSERT_EQ(other.OpenFile(), 0);
        for (const char* name : names)
        {
            other.Reset();
            // strncpy writes no terminator when the name has 15 characters or more. The bytes
            // cleared here provide the end of the string and remove what Reset left in the field.
            std::memset(other.Search().szName, 0, sizeof other.Search().szName);
            std::strncpy(other.Search().szName, name, 15);
            ASSERT_TRUE(other.Add());
        }
        other.CloseFile();
    }

    // The order of these members matters: they are built from top to bottom, and m_home,
    // m_capturePath and m_writer each need the one before. Destruction runs the other way, so the
    // folder object outlasts the writer.
    WireFolder m_folder;
    // Kept with its slash at the end, because file names are appended directly all through the
    // tests.
    std::string m_home = m_folder.Path("HOME") + "/";
    std::string m_capturePath = m_folder.Path("HOME/feed.cap");
    CaptureFileWriter m_writer{m_capturePath, 64};
    QMainWindow m_main;
    QMdiArea* m_pArea = nullptr;
    std::vector<std::string> m_messages;
    // Answers the dialogs that reach the RunDialog hook. It returns a QDialog result code; while
    // it is empty, those dialogs are rejected.
    std::function<int(QDialog&)> m_answer;
    std::function<void(CTextFileHeaderDlg&)> m_editHeader;
    // Simulated time for theApp.m_clock. It stands still unless a test adds to it, and the same
    // value is passed to OnTimerTick so that both agree.
    uint64_t m_nTick = 100000;
    NOTEPAD_HOOKS m_savedNotepadHooks;
    std::function<CTextFileHeaderDlg::SOURCES()> m_savedSources;
};

// The starting state the other tests build on: every story, newest first, with the top row
// selected and its text shown.
TEST_F(BrowserWindowTest, OpensOnEveryStoryWithItsThreePanes)
{
    CQVDoc* pDoc = Open();
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(Pane(pDoc, CChildFrame::ID_PANE_FOUND), "5 Stories Found");
    EXPECT_EQ(Pane(pDoc, CChildFrame::ID_PANE_SEARCH), "Auto-Update: On");
    EXPECT_EQ(Pane(pDoc, CChildFrame::ID_PANE_SORT), "Sort: Date/Time <Descending>");
    EXPECT_EQ(Frame(pDoc)->windowTitle().toStdString(), "Wires - Fennimar - ALL STORIES as of 14:05:09 Browser");
    EXPECT_EQ(Slugs(pDoc), (std::vector<std::string>{"STORY 5", "STORY 4", "STORY 3", "STORY 2", "STORY 1"}));
    EXPECT_EQ(Pane(pDoc, CChildFrame::ID_PANE_MESSAGE), "Text showing for STORY 5");
    EXPECT_EQ(pDoc->Script()->GetEdit()->toPlainText().trimmed().toStdString(), "The FIRE is out.");
    EXPECT_EQ(pDoc->Buttons()->Button(1)->text(), "Category");
    // Buttons count from 1 and list rows from 0, so button n stands for row n - 1. Button 5 is row
    // 4, the first saved search, and is blank because the searches file is still empty.
    EXPECT_EQ(pDoc->Buttons()->Button(5)->text(), "");
    EXPECT_EQ(Frame(pDoc)->GetSplitter()->count(), 3);

    Frame(pDoc)->resize(900, 700);
    // The picture goes to the current working directory. save returns false when it cannot write
    // there, and that fails the test.
    EXPECT_TRUE(Frame(pDoc)->grab().save(QString::fromStdString((fs::current_path() / "WireBrowser.png").string())));

    // The capture window is the same three panes.
    CQVDoc* pCapture = Open(theApp.m_pCaptureTemplate);
    ASSERT_NE(pCapture, nullptr);
    EXPECT_EQ(Slugs(pCapture).size(), 5u);
}

// The user's right to the file log is a flag: a station may write it in any of the flag's words.
TEST_F(BrowserWindowTest, TheFileLogRightReadsEveryWordOfAFlag)
{
    const struct
    {
        const char* pszValue;
        bool bEnabled;
    } cases[] = {{"Yes", true}, {"True", true}, {"on", true}, {"1", true}, {"No", false}, {"0", false}};
    for (const auto& c : cases)
    {
        // The value is stored before the window is opened, so each round judges a window that was
        // built with it.
        theApp.m_iniCache.PutAltString("Fennimar32 - Vorlund32", "AllowFileLogBtn", c.pszValue);
        CQVDoc* pDoc = Open();
        ASSERT_NE(pDoc, nullptr);
        QAction* pFileLog = nullptr;
        for (QAction* pAction : Frame(pDoc)->GetToolBar()->actions())
            if (pAction->text() == "File Log")
                pFileLog = pAction;
        ASSERT_NE(pFileLog, nullptr);
        EXPECT_EQ(pFileLog->isEnabled(), c.bEnabled) << "AllowFileLogBtn=" << c.pszValue;
        // Each round removes its window, so the next one again starts with no browser open.
        delete Frame(pDoc);
    }
}

TEST_F(BrowserWindowTest, MissingCaptureFileOpensNoWindow)
{
    fs::remove(m_capturePath);
    EXPECT_EQ(Open(), nullptr);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], "Unable to open or locate the capture file: " + m_capturePath +
                                 "\nPlease check the \"f\" configuration line in your $config.qv file\nlocated at: " +
                                 m_home + "USERS/ALICE/$CONFIG.QV");
    EXPECT_TRUE(theApp.m_pBrowserTemplate->GetFrames().empty());
    // "none" is the default handed to GetString and comes back only if the key is missing. An
    // empty default could not tell a missing key from a stored empty one.
    EXPECT_EQ(theApp.m_iniCache.GetString("Browser0", "WindowPos", "none", false), "none")
        << "a window that never opened keeps no state";
}

TEST_F(BrowserWindowTest, TextSearchListsTheMatchesAndTheDateHeaderSortsThem)
{
    CQVDoc* pDoc = Open();
    ASSERT_NE(pDoc, nullptr);
    // The word is given in lower case, yet story 5 holds "FIRE" and the title shows [FIRE]: the
    // search ignores case.
    AnswerTextSearch("fire");
    ASSERT_TRUE(Press(pDoc, QKeySequence(Qt::Key_F2)));
    EXPECT_EQ(Slugs(pDoc), (std::vector<std::string>{"STORY 5", "STORY 2"}));
    EXPECT_EQ(Frame(pDoc)->windowTitle().toStdString(), "Wires - Fennimar - TEXT SEARCH [FIRE] as of 14:05:09 Browser");

    QHeaderView* pHeader = List(pDoc)->GetTable()->horizontalHeader();
    // Section 3 is the Date/Time column. The list starts out descending on it, so the first click
    // turns the order to ascending and the second turns it back.
    emit pHeader->sectionClicked(3);
    EXPECT_EQ(Slugs(pDoc), (std::vector<std::string>{"STORY 2", "STORY 5"}));
    EXPECT_EQ(Pane(pDoc, CChildFrame::ID_PANE_SORT), "Sort: Date/Time <Ascending>");
    emit pHeader->sectionClicked(3);
    EXPECT_EQ(Slugs(pDoc), (std::vector<std::string>{"STORY 5", "STORY 2"}));
    // Two stories match, in rows 0 and 1, so row 2 is the first unused one. Sorting must order the
    // used rows only, or blanks would move to the top.
    EXPECT_EQ(List(pDoc)->GetTable()->model()->index(2, 0).data().toString(), "") << "empty rows stay last";

    // A search without matches still replaces the old result: no story is current, shown as -1,
    // and the text pane holds a single blank instead of the last story.
    AnswerTextSearch("flood");
    ASSERT_TRUE(Press(pDoc, QKeySequence(Qt::Key_F2)));
    EXPECT_EQ(Pane(pDoc, CChildFrame::ID_PANE_FOUND), "0 Stories Found");
    EXPECT_EQ(pDoc->m_nCurrentStory, -1);
    EXPECT_EQ(pDoc->Script()->GetEdit()->toPlainText(), " ");

    // The program's close remembers the chosen search.
    theApp.m_bExitInProgress = true;
    delete Frame(pDoc);
    theApp.m_bExitInProgress = false;
    // "Search" holds the list row, counted from 0, so the text search in row 3 is stored as 3. The
    // word has a key of its own and is kept as typed, not in the title's capitals. The last search
    // is remembered even though it found nothing.
    EXPECT_EQ(theApp.m_iniCache.GetString("Browser0", "Search", "", false), "3");
    EXPECT_EQ(theApp.m_iniCache.GetString("Browser0", "2Search", "", false), "flood");
}

TEST_F(BrowserWindowTest, AutoUpdateFollowsNewStoriesOnlyWhileTheTopRowIsSelected)
{
    CQVDoc* pDoc = Open();
    ASSERT_NE(pDoc, nullptr);
    CQVBrowserView* pList = List(pDoc);
    m_writer.AddStory(Story(6, "Late news.\r\n"));
    // Row 2 is an older story. Both halves of this test move time by the same 2001, so the
    // selected row is the only thing that decides whether the new story appears.
    pList->SelectRow(2);
    m_nTick += 2001;
    pList->OnTimerTick(m_nTick);
    WaitForSearch(pDoc);
    EXPECT_EQ(Slugs(pDoc).front(), "STORY 5") << "reading an older story: no update";
    EXPECT_EQ(Pane(pDoc, CChildFrame::ID_PANE_SEARCH), "Auto-Update: Off");

    // Back on the top row, the next tick must both switch updating on again and fetch the story
    // that was passed over before.
    pList->SelectRow(0);
    m_nTick += 2001;
    pList->OnTimerTick(m_nTick);
    WaitForSearch(pDoc);
    EXPECT_EQ(Slugs(pDoc).front(), "STORY 6");
    EXPECT_EQ(Pane(pDoc, CChildFrame::ID_PANE_FOUND), "6 Stories Found");
}

TEST_F(BrowserWindowTest, WindowStaysResponsiveWhileTheWorkerIsHeldAndCloseJoinsIt)
{
    CQVDoc* pDoc = Open();
    ASSERT_NE(pDoc, nullptr);
    CQVBrowserList& list = List(pDoc)->Engine();
    // The stopping point is set before the search starts, or the worker could run past it.
    // WaitUntilHeld then returns only once the worker stands there, so IsSearching is certain to
    // be true below and does not depend on timing.
    list.HoldWorkerAt(3);
    List(pDoc)->UpdateNow();
    list.WaitUntilHeld();
    QCoreApplication::processEvents();
    // The click comes while the search is unfinished. The sort column and its pane have to change
    // at once, without waiting for the worker.
    emit List(pDoc)->GetTable()->horizontalHeader()->sectionClicked(0);
    EXPECT_TRUE(list.IsSearching());
    EXPECT_EQ(list.GetSortColumn(), 0);
    EXPECT_EQ(Pane(pDoc, CChildFrame::ID_PANE_SORT), "Sort: Headline <Ascending>");
    // close has to end a worker that is still held. The list reference is read right afterwards,
    // so the view must outlive the call; deletion may follow only later.
    Frame(pDoc)->close();
    EXPECT_FALSE(list.IsSearching()) << "the close joined the worker";
}

// The Dual Screen layout keeps the window where it is: its close box does not close it, Close
// Browser (Escape) closes it all the same, and every browser window shares one zoom mode.
TEST_F(BrowserWindowTest, TheCloseBoxKeepsTheWindowInTheDualScreenLayout)
{
    CQVDoc* pDoc = Open();
    CQVDoc* pOther = Open();
    ASSERT_NE(pDoc, nullptr);
    ASSERT_NE(pOther, nullptr);
    // A QPointer turns null when its object is destroyed, so it shows whether the frame is really
    // gone and not merely hidden.
    QPointer<CChildFrame> pFrame = Frame(pDoc);
    pFrame->show();
    // The flag is up for one call only and the result is kept in a variable. Asserting after it is
    // down again means a failure cannot leave the layout switched on for later tests.
    theApp.m_bDualScreenMode = true;
    const bool bClosed = pFrame->close();
    theApp.m_bDualScreenMode = false;
    EXPECT_FALSE(bClosed);
    // A window that deletes itself later only posts the deletion. Delivering such events now makes
    // the next check count: a frame wrongly marked for deletion would be gone at this point.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(pFrame);
    EXPECT_TRUE(pFrame->isVisible());

    // The mode is set once through each window and read through the other, so sharing is checked
    // in both directions.
    Frame(pOther)->SetZoomMode(0);
    EXPECT_EQ(pFrame->GetZoomMode(), 0);
    pFrame->SetZoomMode(1);
    EXPECT_EQ(Frame(pOther)->GetZoomMode(), 1);

    theApp.m_bDualScreenMode = true;
    const bool bEscape = Press(pDoc, QKeySequence(Qt::Key_Escape));
    theApp.m_bDualScreenMode = false;
    ASSERT_TRUE(bEscape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(pFrame) << "Close Browser closes the window in any layout";

    // Without those layouts the close box closes the window.
    QPointer<CChildFrame> pOtherFrame = Frame(pOther);
    EXPECT_TRUE(pOtherFrame->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(pOtherFrame);
}

// "&All Stories ..." of the File menu is the update: the search shown runs again over the
// stories that came since; F3, which it no longer shows, is the key that shows every story.
TEST_F(BrowserWindowTest, AllStoriesInTheFileMenuRunsTheShownSearchAgain)
{
    CQVDoc* pDoc = Open();
    ASSERT_NE(pDoc, nullptr);
    AnswerTextSearch("fire");
    ASSERT_TRUE(Press(pDoc, QKeySequence(Qt::Key_F2)));
    ASSERT_EQ(Slugs(pDoc), (std::vector<std::string>{"STORY 5", "STORY 2"}));
    m_writer.AddStory(Story(6, "Fire again.\r\n"));
    m_writer.AddStory(Story(7, "Calm again.\r\n"));

    // Relies on File being the first menu of the bar. The entry is then found by its full text,
    // ampersand and dots included.
    QMenu* pFile = Frame(pDoc)->GetMenuBar()->actions().front()->menu();
    ASSERT_NE(pFile, nullptr);
    QAction* pItem = nullptr;
    for (QAction* pAction : pFile->actions())
        if (pAction->text() == "&All Stories ...")
            pItem = pAction;
    ASSERT_NE(pItem, nullptr);
    EXPECT_TRUE(pItem->shortcut().isEmpty());
    pItem->trigger();
    WaitForSearch(pDoc);
    // Of the two new stories only number 6 has the word "Fire", so it joins 5 and 2 while story 7
    // stays out. A plain "show all" would have listed seven.
    EXPECT_EQ(Slugs(pDoc), (std::vector<std::string>{"STORY 6", "STORY 5", "STORY 2"}));
    EXPECT_EQ(Frame(pDoc)->windowTitle().toStdString(), "Wires - Fennimar - TEXT SEARCH [FIRE] as of 14:05:09 Browser");

    // Seven is the fixture's five stories plus the two added here.
    ASSERT_TRUE(Press(pDoc, QKeySequence(Qt::Key_F3)));
    EXPECT_EQ(Slugs(pDoc).size(), 7u);
}

TEST_F(BrowserWindowTest, TwoWindowsKeepTheirOwnSectionsAndStoredSizesAreChecked)
{
    // The third width, 3001, is not accepted and column 2 comes up 100 wide. The check is made for
    // each entry, so the 180 beside it is still used.
    theApp.m_iniCache.PutString("CommonBrowser", "Columns", "180,100,3001,100");
    CQVDoc* pFirst = Open();
    CQVDoc* pSecond = Open();
    ASSERT_TRUE(pFirst && pSecond);
    EXPECT_EQ(Frame(pFirst)->GetIniSection(), "Browser0");
    EXPECT_EQ(Frame(pSecond)->GetIniSection(), "Browser1");
    QTableView* pTable = List(pFirst)->GetTable();
    EXPECT_EQ(pTable->columnWidth(2), 100);
    EXPECT_EQ(pTable->columnWidth(0), 180);

    pTable->setColumnWidth(0, 250);
    // The first pane is asked for 30, but 40 is what gets stored below.
    Frame(pFirst)->GetSplitter()->setSizes({30, 400, 200});
    m_nTick += 10;
    // The layout is saved by the timer tick, not by the resizing itself. A step of 10 is enough,
    // far less than the tests use for an update.
    List(pFirst)->OnTimerTick(m_nTick);
    // The widths go to the window's own section and to the common one. Comparing the first four
    // characters looks at column 0 alone, and the second window's section must stay without the
    // key.
    EXPECT_EQ(theApp.m_iniCache.GetString("Browser0", "Columns", "", false).substr(0, 4), "250,");
    EXPECT_EQ(theApp.m_iniCache.GetString("CommonBrowser", "Columns", "", false).substr(0, 4), "250,");
    EXPECT_EQ(theApp.m_iniCache.GetInt("CommonBrowser", "SplitterButtons", 0, false), 40);
    EXPECT_EQ(theApp.m_iniCache.GetString("Browser1", "Columns", "none", false), "none");

    // Position is handled differently from the widths: it is written to the common section only,
    // and the second window's own section stays empty.
    Frame(pSecond)->move(40, 30);
    EXPECT_NE(theApp.m_iniCache.GetString("CommonBrowser", "WindowPos", "", false), "") << "one shared placement";
    EXPECT_EQ(theApp.m_iniCache.GetString("Browser1", "WindowPos", "", false), "");
    EXPECT_EQ(Frame(pSecond)->GetIniSection(), "Browser1");
}

TEST_F(BrowserWindowTest, SavedSearchesAreAddedUnderTheLockAndEditedOnlyOnAFreshList)
{
    CQVDoc* pDoc = Open();
    ASSERT_NE(pDoc, nullptr);
    CWireSearch& search = List(pDoc)->Engine().Search();
    {
        // The lock lasts as long as this object. The inner block ends it, so the editor steps
        // further down can add searches.
        SearchLockHolder bob(m_home + "$search2.lck", "bob");
        CSearch dialog(search);
        dialog.OnInitDialog();
        dialog.OnNewSearch();
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_EQ(m_messages[0], "You cannot add a new search because the search file is locked on bob");
    }

    // The editor: a name is required and must be new.
    const auto editorSaves = [this](const std::string& name, const char* headline) {
        // Both values are copied into the answer because it runs later, from OnNewSearch. headline
        // is only a pointer, which is fine for the string literals passed here.
        m_answer = [name, headline](QDialog& dialog) {
            auto* pEditor = dynamic_cast<CAvcdSrchDlg*>(&dialog);
            if (!pEditor)
                return int(QDialog::Rejected);
            pEditor->OnInitDialog();
            pEditor->m_pName->setText(QString::fromStdString(name));
            pEditor->m_pWords[0]->setText(headline);
            return pEditor->OnSaveChanges() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
    };
    CSearch dialog(search);
    dialog.OnInitDialog();
    m_messages.clear();
    // Three attempts, one success. The untitled name counts as no name, "FIRE" is stored, and
    // "fire" is refused because names are compared without regard to case. That gives two messages
    // and 4 + 1 = 5 rows.
    editorSaves("UNTITLED SEARCH", "");
    dialog.OnNewSearch();
    editorSaves("FIRE", "blaze");
    dialog.OnNewSearch();
    editorSaves("fire", "other");
    dialog.OnNewSearch();
    EXPECT_EQ(m_messages, (std::vector<std::string>{"Please enter a name for your search", "This search name already exists"}));
    EXPECT_EQ(dialog.m_pList->count(), 5);
    EXPECT_EQ(dialog.m_pList->item(4)->text(), "FIRE");
    RECORD_FILE file;
    RecordFileOpen(&file, m_home + "$search2.dat", false);
    // rfind with position 0 can match only at the very start, so a result of 0 means the record
    // begins with this text. The first search added lands in record 0.
    EXPECT_EQ(ReadRecord(&file, 0).rfind("\tSYNC2\n\tNAME\nFIRE\n\tHEADLINES\n", 0), 0u);
    RecordFileClose(&file);
    pDoc->Buttons()->Refresh();
    EXPECT_EQ(pDoc->Buttons()->Button(5)->text(), "FIRE");

    // Another workstation rewrites the file after this list was read.
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    // Sets the file's times far into the past. The child's write then surely leaves a later
    // modification time, even on a file system with coarse time stamps. The list is read again
    // after this, so it belongs to the old stamp.
    ASSERT_EQ(::utimensat(AT_FDCWD, (m_home + "$search2.dat").c_str(), old, 0), 0);
    dialog.OnInitDialog();
    // The rewrite is done by a separate process, as it would be from another workstation. The
    // child leaves through _exit, so it runs none of the exit handlers or destructors it inherited
    // from the test program. The parent waits for it, so the file is complete before the edit is
    // tried.
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        CWireSearch other;
        other.SetFilePath(m_home + "$search2.dat");
        other.OpenFile();
        other.Reset();
        other.Add();
        other.CloseFile();
        ::_exit(0);
    }
    ::waitpid(pid, nullptr, 0);
    m_messages.clear();
    dialog.m_pList->setCurrentRow(4);
    dialog.OnEditSearch();
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], "The search data has been modifed by another user since your last update.\n"
                             "Try to edit the search again.");
    // Four built-in entries, FIRE and the search added by the child. FIRE keeps row 4, which the
    // rename below relies on.
    EXPECT_EQ(dialog.m_pList->count(), 6) << "the list was read again";

    // Renaming onto a name in use is refused.
    m_answer = [](QDialog& d) {
        auto* pRename = dynamic_cast<CQVSearchRename*>(&d);
        if (!pRename)
            return int(QDialog::Rejected);
        // The name in use is that of the child's search, which was added straight after Reset. The
        // spelling in lower case shows that a rename ignores case just as the editor does.
        pRename->m_strName = "untitled search";
        return int(QDialog::Accepted);
    };
    m_messages.clear();
    dialog.m_pList->setCurrentRow(4);
    dialog.OnRenameSearch();
    EXPECT_EQ(m_messages, std::vector<std::string>{"This search name already exists"});
    EXPECT_EQ(dialog.m_pList->item(4)->text(), "FIRE");
}

TEST_F(BrowserWindowTest, QuickSearchSlotRunsItsSearchWithoutShowingTheList)
{
    CQVDoc* pDoc = Open();
    ASSERT_NE(pDoc, nullptr);
    CSearch dialog(List(pDoc)->Engine().Search());
    dialog.OnInitDialog();
    dialog.m_pList->setCurrentRow(3);
    dialog.OnSetQuickSearch(1);
    // The slot stores the row plus one: row 3 becomes 4. A stored value therefore cannot be
    // confused with the default of 0.
    EXPECT_EQ(theApp.m_iniCache.GetInt("CommonBrowser", "QuickSearchIndex1", 0, false), 4);

    // The text search asks for its word only: the list itself is never shown.
    m_answer = [](QDialog& d) {
        // The fixture's hook runs the slot's CSearch itself, so only the word dialog should arrive
        // here. A list that wanted to be shown would be rejected, and the slugs below would stay
        // at all five stories.
        auto* pText = dynamic_cast<CQVTextDlg*>(&d);
        if (!pText)
            return int(QDialog::Rejected);
        pText->m_strText = "fire";
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(Press(pDoc, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_1)));
    EXPECT_EQ(Slugs(pDoc), (std::vector<std::string>{"STORY 5", "STORY 2"}));

    // An empty category table leaves the picker's OK disabled.
    theApp.m_stationConfig.values.nWireCategoryCount = 0;
    CQVCatList picker(0);
    EXPECT_EQ(picker.m_pList->count(), 0);
    EXPECT_FALSE(picker.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled());

    CQVTextDlg text;
    text.m_strText = "AP";
    text.m_bSelectorCode = true;
    // The literal is split because a hex escape takes every hex digit that follows: written as one
    // piece, the A of "AP" would become part of the number. The word is expected between the byte
    // 0x1F and a line end.
    EXPECT_EQ(text.SearchWord(), "\x1F" "AP\n");
}

TEST_F(BrowserWindowTest, ArchiveWritesTheHeaderFirstUnderTheSlugUserAndTime)
{
    CQVDoc* pDoc = Open();
    ASSERT_NE(pDoc, nullptr);
    m_answer = [](QDialog&) { return int(QDialog::Accepted); };
    // The header hook applies this after the dialog has filled itself, so "FIRE" replaces the slug
    // of the story on show.
    m_editHeader = [](CTextFileHeaderDlg& dialog) { dialog.SlugEdit()->setText("FIRE"); };
    ASSERT_TRUE(Press(pDoc, QKeySequence(Qt::Key_F6)));
    // The name is built as slug, user, date and time. The second is written without a leading
    // zero, so 14:05:09 gives "14-05-9".
    const std::string path = m_home + "Stories/FIRE.jsmith.07-04-2019.14-05-9.txt";
    ASSERT_TRUE(fs::exists(path));
    const std::string written = WireFolder::Read(path);
    EXPECT_EQ(written.rfind("KT32_SCRIPT1\r\nFILESLUG:FIRE\r\n", 0), 0u) << written;
    EXPECT_NE(written.find("FILEWRIT:jsmith\r\n"), std::string::npos);
    EXPECT_NE(written.find("The FIRE is out."), std::string::npos);

    // A plain save writes the pane's text alone, hard line marks as blanks.
    pDoc->Script()->GetEdit()->setPlainText(QString::fromUtf8("one\u00B7two"));
    CQVNoteDoc::Hooks().ChooseSaveFile = [this](const std::string&, const std::string&) { return m_home + "plain.txt"; };
    ASSERT_TRUE(Press(pDoc, QKeySequence(Qt::Key_F4)));
    EXPECT_EQ(WireFolder::Read(m_home + "plain.txt"), "one two");

    m_editHeader = [](CTextFileHeaderDlg& dialog) { dialog.SlugEdit()->setText(""); };
    ASSERT_TRUE(Press(pDoc, QKeySequence(Qt::Key_F6)));
    // This is the only message so far, so the archive and the plain save before it reported
    // nothing.
    EXPECT_EQ(m_messages, std::vector<std::string>{"You must specify a Slug"});

    // The story viewer's Archive is the browser's: "Open in New Notepad" brings the viewer up.
    if (!theApp.m_pAudioDevices)
        theApp.m_pAudioDevices = std::make_unique<CNullAudioDevices>();
    List(pDoc)->SelectRow(0);
    List(pDoc)->OnCommand(CQVBrowserView::ID_OPEN_IN_NOTEPAD);
    CPopViewerView* pViewer = List(pDoc)->GetViewer();
    ASSERT_NE(pViewer, nullptr);
    m_editHeader = [](CTextFileHeaderDlg& dialog) { dialog.SlugEdit()->setText("VIEWED"); };
    pViewer->OnCommand(CPopViewerView::ID_ARCHIVE);
    const std::string viewed = m_home + "Stories/VIEWED.jsmith.07-04-2019.14-05-9.txt";
    ASSERT_TRUE(fs::exists(viewed));
    EXPECT_EQ(WireFolder::Read(viewed).rfind("KT32_SCRIPT1\r\nFILESLUG:VIEWED\r\n", 0), 0u);
    // Without the right, neither F6 nor the viewer archives.
    theApp.m_nAllowF6Archive = 0;
    m_editHeader = [](CTextFileHeaderDlg& dialog) { dialog.SlugEdit()->setText("REFUSED"); };
    pViewer->OnCommand(CPopViewerView::ID_ARCHIVE);
    theApp.m_nAllowF6Archive = 1;
    EXPECT_FALSE(fs::exists(m_home + "Stories/REFUSED.jsmith.07-04-2019.14-05-9.txt"));
}

TEST_F(BrowserWindowTest, RipAndReadHandsTheWholeTextToTheChosenNotepad)
{
    CQVDoc* pDoc = Open();
    ASSERT_NE(pDoc, nullptr);
    // The notepad has to be open before Rip+Read, so that the picker has one to offer.
    auto* pNote = dynamic_cast<CQVNoteDoc*>(theApp.m_pNotepadTemplate->OpenDocumentFile({}));
    ASSERT_NE(pNote, nullptr);
    auto* pNoteView = dynamic_cast<CQVNoteView*>(pNote->GetViews().front());
    pNoteView->GetEdit()->clear();
    // The picker is run for real. Nobody clicks in this test, so with a single notepad open exec
    // has to come back by itself with that one chosen.
    m_answer = [](QDialog& dialog) {
        auto* pChoose = dynamic_cast<COpenNotepadsDlg*>(&dialog);
        return pChoose ? pChoose->exec() : int(QDialog::Rejected);
    };
    const std::string longText(82000, 'x');
    pDoc->Script()->GetEdit()->setPlainText(QString::fromStdString(longText));
    pDoc->Script()->RipAndRead();
    EXPECT_EQ(pNoteView->GetEdit()->toPlainText().size(), 82000) << "no cut at 81,919 characters";
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty()) << "the notepad empties the clipboard";

    pDoc->Script()->GetEdit()->setPlainText("one two three");
    QTextCursor cursor = pDoc->Script()->GetEdit()->textCursor();
    // In "one two three" the positions 4 to 7 enclose "two". The text travels from the script pane
    // to the notepad, which was cleared just before so that only this piece can be found in it.
    cursor.setPosition(4);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    pDoc->Script()->GetEdit()->setTextCursor(cursor);
    pNoteView->GetEdit()->clear();
    pDoc->Script()->RipAndRead();
    EXPECT_EQ(pNoteView->GetEdit()->toPlainText(), "two") << "only the selection";
}

TEST_F(BrowserWindowTest, PrintingSpansPagesAndDoubleSpaceSkipsRows)
{
    std::string text;
    for (int i = 1; i <= 1024; ++i)
        text += "LINE" + std::to_string(i) + "\r\n";
    // Added before the window opens, so it is part of the first search and, as the newest story,
    // the one shown in the pane that is printed.
    m_writer.AddStory(Story(6, text));
    CQVDoc* pDoc = Open();
    ASSERT_NE(pDoc, nullptr);
    ASSERT_EQ(Slugs(pDoc).front(), "STORY 6");
    // Prints to a PDF and turns that back into text with the external pdftotext tool, which must
    // be installed: a missing tool gives a nonzero result from system. The tool ends each page
    // with a form feed, so counting '\f' counts pages.
    const auto printTo = [&](const std::string& path) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(path));
        pDoc->Script()->PrintTo(printer);
        const std::string command = "pdftotext -layout '" + path + "' '" + path + ".txt'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return WireFolder::Read(path + ".txt");
    };
    const std::string single = printTo(m_folder.Path("single.pdf"));
    const auto pages = std::count(single.begin(), single.end(), '\f');
    EXPECT_GT(pages, 5);
    EXPECT_NE(single.find("LINE1024"), std::string::npos);
    const std::string firstPage = single.substr(0, single.find('\f'));
    EXPECT_EQ(firstPage.find("LINE1\n"), firstPage.find("LINE1")) << "rows follow one another";

    // Switches the setting on and stores it in the common section. The same story then needs more
    // pages than before.
    pDoc->Script()->OnDoubleSpace();
    EXPECT_TRUE(theApp.m_iniCache.GetAltBool("CommonBrowser", "Double Space", false, false));
    const std::string spaced = printTo(m_folder.Path("double.pdf"));
    EXPECT_GT(std::count(spaced.begin(), spaced.end(), '\f'), pages);
    // The line end in the pattern keeps LINE10 or LINE1024 from matching. The pattern is 6
    // characters long, so one + 6 is the first character of the next row, and a second line end
    // there means that row is empty.
    const std::size_t one = spaced.find("LINE1\n");
    ASSERT_NE(one, std::string::npos);
    EXPECT_EQ(spaced.substr(one + 6, 1), "\n") << "an empty row after each printed one";
}

} // namespace

namespace
{

TEST_F(BrowserWindowTest, EditorSavesIntoItsOwnSlotAndSaysWhenTheFileRefuses)
{
    CQVDoc* pDoc = Open();
    ASSERT_NE(pDoc, nullptr);
    CWireSearch& search = List(pDoc)->Engine().Search();
    // Two searches of one name, as an older file or another program may leave them.
    search.OpenFile();
    // Written through the search object directly, because the editor refuses a name that is
    // already in use.
    for (const char* word : {"ONE", "TWO"})
    {
        search.Reset();
        std::memset(search.Search().szName, 0, sizeof search.Search().szName);
        std::strcpy(search.Search().szName, "DUP");
        std::strcpy(search.Search().szHeadlineWords[0], word);
        ASSERT_TRUE(search.Add());
    }
    search.CloseFile();

    CSearch dialog(search);
    dialog.OnInitDialog();
    m_answer = [](QDialog& d) {
        auto* pEditor = dynamic_cast<CAvcdSrchDlg*>(&d);
        if (!pEditor)
            return int(QDialog::Rejected);
        pEditor->OnInitDialog();
        EXPECT_EQ(pEditor->m_pWords[0]->text(), "TWO");
        pEditor->m_pWords[0]->setText("THREE");
        return pEditor->OnSaveChanges() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    // Row 5 minus the four built-in rows is the second saved search, stored in record 1. Its name
    // fits record 0 as well, so an editor that looked records up by name would load "ONE" and
    // overwrite the wrong search.
    dialog.m_pList->setCurrentRow(5);
    dialog.OnEditSearch();
    RECORD_FILE file;
    RecordFileOpen(&file, m_home + "$search2.dat", false);
    EXPECT_NE(ReadRecord(&file, 0).find("\tHEADLINES\nONE\n"), std::string::npos) << "the first DUP is untouched";
    EXPECT_NE(ReadRecord(&file, 1).find("\tHEADLINES\nTHREE\n"), std::string::npos);
    RecordFileClose(&file);

    // A file with no free slot: the editor says so and stays open.
    MakeRecordFile(m_home + "$search2.dat", 8, 0, 1);
    // The file was replaced underneath the dialog, so the list has to be read again before a
    // search is added.
    dialog.OnInitDialog();
    bool bStayed = false;
    m_answer = [&bStayed](QDialog& d) {
        auto* pEditor = dynamic_cast<CAvcdSrchDlg*>(&d);
        if (!pEditor)
            return int(QDialog::Rejected);
        pEditor->OnInitDialog();
        pEditor->m_pName->setText("NEW");
        // OnSaveChanges returns false when the dialog should stay open. The answer must still end
        // the dialog, so the outcome is kept in a variable and checked afterwards.
        bStayed = !pEditor->OnSaveChanges();
        return int(QDialog::Rejected);
    };
    m_messages.clear();
    dialog.OnNewSearch();
    EXPECT_TRUE(bStayed);
    EXPECT_EQ(m_messages, std::vector<std::string>{"The search could not be saved (search file full or locked)."});
}

TEST_F(BrowserWindowTest, CancelledSearchOptionsKeepTheRunningSearch)
{
    CQVDoc* pDoc = Open();
    ASSERT_NE(pDoc, nullptr);
    AnswerTextSearch("fire");
    ASSERT_TRUE(Press(pDoc, QKeySequence(Qt::Key_F2)));
    ASSERT_EQ(Slugs(pDoc).size(), 2u);
    // The editor loads other searches into the search object; Cancel must not leave one there.
    m_answer = [](QDialog& d) {
        if (auto* pSearch = dynamic_cast<CSearch*>(&d))
        {
            pSearch->OnInitDialog();
            pSearch->m_pList->setCurrentRow(0);
            // Opens the editor from inside the list's answer; it comes back to this lambda, loads
            // itself and is cancelled, and then the list is cancelled as well. Two levels of
            // Cancel have to leave the text search for "fire" in force.
            pSearch->OnNewSearch();
            return int(QDialog::Rejected);
        }
        if (auto* pEditor = dynamic_cast<CAvcdSrchDlg*>(&d))
            pEditor->OnInitDialog();
        return int(QDialog::Rejected);
    };
    ASSERT_TRUE(Press(pDoc, QKeySequence(Qt::Key_F2)));
    // Alt+U runs the current search again, which is how a search left behind by the editor would
    // show itself.
    ASSERT_TRUE(Press(pDoc, QKeySequence(Qt::ALT | Qt::Key_U)));
    EXPECT_EQ(Slugs(pDoc), (std::vector<std::string>{"STORY 5", "STORY 2"})) << "Update runs the search of the title";
    EXPECT_NE(Frame(pDoc)->windowTitle().toStdString().find("TEXT SEARCH [FIRE]"), std::string::npos);
}

TEST_F(BrowserWindowTest, AutoUpdateRestsWhileADialogOfTheWindowRuns)
{
    CQVDoc* pDoc = Open();
    ASSERT_NE(pDoc, nullptr);
    CQVBrowserView* pList = List(pDoc);
    m_writer.AddStory(Story(6, "Late news.\r\n"));
    // A tick in the middle of a dialog, long after the last update, with the top row selected.
    bool bSearchedInDialog = false;
    // Moves time well past the update interval and ticks from inside the dialog. The flag only
    // ever goes from false to true, so a later tick that finds no worker cannot hide an earlier
    // one that did.
    const auto tick = [this, pList, &bSearchedInDialog] {
        m_nTick += 5000;
        pList->OnTimerTick(m_nTick);
        bSearchedInDialog = bSearchedInDialog || pList->Engine().IsSearching();
    };
    m_answer = [&tick](QDialog&) {
        tick();
        return int(QDialog::Rejected);
    };
    // This opens Search Options and the next line the notepad picker. Each ticks once through the
    // answer and is then cancelled.
    ASSERT_TRUE(Press(pDoc, QKeySequence(Qt::Key_F2)));
    pDoc->Script()->RipAndRead();
    WaitForSearch(pDoc);
    EXPECT_FALSE(bSearchedInDialog);
    EXPECT_EQ(Slugs(pDoc).front(), "STORY 5") << "Search Options and the notepad picker started no worker";

    // Archive takes the slug of the story shown when it began.
    m_answer = [&tick](QDialog&) {
        tick();
        return int(QDialog::Accepted);
    };
    std::string slug;
    // Reads the slug from the filled header after the tick has passed. Story 6 is already in the
    // file, so an update during the dialog could have put it in place of story 5.
    m_editHeader = [&slug](CTextFileHeaderDlg& dialog) { slug = dialog.SlugEdit()->text().toStdString(); };
    ASSERT_TRUE(Press(pDoc, QKeySequence(Qt::Key_F6)));
    EXPECT_FALSE(bSearchedInDialog);
    EXPECT_EQ(slug, "STORY 5");

    // Once the dialogs are gone the timer follows new stories again.
    m_nTick += 5000;
    pList->OnTimerTick(m_nTick);
    WaitForSearch(pDoc);
    EXPECT_EQ(Slugs(pDoc).front(), "STORY 6");
}

TEST_F(BrowserWindowTest, SearchChosenBeforeAnyStoryArrivesListsOnlyItsMatches)
{
    // Starts the capture file anew under the same path, so the fixture's five stories are gone.
    // From here on stories must be added through this writer, not m_writer.
    CaptureFileWriter empty(m_capturePath, 64);
    CQVDoc* pDoc = Open();
    ASSERT_NE(pDoc, nullptr);
    ASSERT_TRUE(Slugs(pDoc).empty());
    AnswerTextSearch("fire");
    ASSERT_TRUE(Press(pDoc, QKeySequence(Qt::Key_F2)));
    empty.AddStory(Story(1, "A Fire broke out.\r\n"));
    empty.AddStory(Story(2, "Rain.\r\n"));
    // The search was chosen while there was nothing to search. The update has to apply it to the
    // stories that came since: the first has the word, the second has not.
    ASSERT_TRUE(Press(pDoc, QKeySequence(Qt::ALT | Qt::Key_U)));
    EXPECT_EQ(Slugs(pDoc), std::vector<std::string>{"STORY 1"});
    EXPECT_NE(Frame(pDoc)->windowTitle().toStdString().find("TEXT SEARCH [FIRE]"), std::string::npos);
}

TEST_F(BrowserWindowTest, ButtonsRunTheSearchTheirLabelsNameAndFollowTheFile)
{
    CQVDoc* pDoc = Open();
    ASSERT_NE(pDoc, nullptr);
    SaveSearches(pDoc, {"ALPHA", "BETA"});
    CQVBrowserSearchButtons* pButtons = pDoc->Buttons();
    pButtons->Refresh();
    ASSERT_EQ(pButtons->Button(5)->text(), "ALPHA");
    ASSERT_EQ(pButtons->Button(6)->text(), "BETA");

    // Another workstation deletes ALPHA: BETA moves up to ALPHA's place.
    CWireSearch other;
    other.SetFilePath(m_home + "$search2.dat");
    // Delete counts records from 1, so this always removes the one at the front of the file,
    // whichever search that is by then.
    const auto deleteFirst = [&other] {
        ASSERT_EQ(other.OpenFile(), 0);
        ASSERT_TRUE(other.Delete(1));
        other.CloseFile();
    };
    deleteFirst();
    std::vector<int> ran;
    // Replaces the fixture's hook. It only notes which list row a button asked for and cancels, so
    // no search runs and the bar's own behaviour is left to judge.
    BROWSER_HOOKS::Get().RunDialog = [&ran](QDialog& dialog) {
        if (auto* pSearch = dynamic_cast<CSearch*>(&dialog))
            ran.push_back(pSearch->m_nInitialPosition);
        return int(QDialog::Rejected);
    };
    // Button 6 still reads BETA although BETA is now the first saved search. The button has to go
    // by its label and find the search in row 4; going by its own number would ask for row 5.
    pButtons->OnButton(6);
    EXPECT_EQ(ran, std::vector<int>{4}) << "BETA ran from its new place";
    EXPECT_EQ(pButtons->Button(5)->text(), "BETA");
    EXPECT_EQ(pButtons->Button(6)->text(), "");

    // BETA is deleted too: its button runs nothing and shows what is left.
    deleteFirst();
    // The label names a search that no longer exists, so the list of runs must not grow and the
    // button has to end up blank.
    pButtons->OnButton(5);
    EXPECT_EQ(ran, std::vector<int>{4});
    EXPECT_EQ(pButtons->Button(5)->text(), "");
    BROWSER_HOOKS::Get().RunDialog = [this](QDialog& dialog) { return m_answer ? m_answer(dialog) : int(QDialog::Rejected); };

    // A cancelled Search Options still leaves the bar as the file is.
    SaveSearches(pDoc, {"GAMMA"});
    // m_answer is not set in this test, so this Search Options is simply cancelled.
    ASSERT_TRUE(Press(pDoc, QKeySequence(Qt::Key_F2)));
    EXPECT_EQ(pButtons->Button(5)->text(), "GAMMA");

    // Pointing at the bar activates it: its labels follow the file again.
    SaveSearches(pDoc, {"DELTA"});
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    // The event is sent straight to the bar, so no real pointer is needed. DELTA comes after GAMMA
    // in the file and therefore shows on button 6.
    QCoreApplication::sendEvent(pButtons, &enter);
    EXPECT_EQ(pButtons->Button(6)->text(), "DELTA");
}

TEST_F(BrowserWindowTest, EverySearchAddedInTheWindowIsListedAndGetsItsButton)
{
    CQVDoc* pDoc = Open();
    ASSERT_NE(pDoc, nullptr);
    CSearch dialog(List(pDoc)->Engine().Search());
    dialog.OnInitDialog();
    std::string name;
    // The name is captured by reference, so one answer serves every round while the loops below
    // change the variable.
    m_answer = [&name](QDialog& d) {
        auto* pEditor = dynamic_cast<CAvcdSrchDlg*>(&d);
        if (!pEditor)
            return int(QDialog::Rejected);
        pEditor->OnInitDialog();
        pEditor->m_pName->setText(QString::fromStdString(name));
        return pEditor->OnSaveChanges() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    for (int i = 1; i <= 8; ++i)
    {
        name = "S" + std::to_string(i);
        dialog.OnNewSearch();
    }
    // Four built-in entries and eight new ones make 12 rows. The last, S8, is in row 11 and so on
    // button 12.
    ASSERT_EQ(dialog.m_pList->count(), 12);
    EXPECT_EQ(dialog.m_pList->item(10)->text(), "S7");
    EXPECT_EQ(dialog.m_pList->item(11)->text(), "S8");
    pDoc->Buttons()->Refresh();
    EXPECT_EQ(pDoc->Buttons()->Button(12)->text(), "S8");

    // "FIRE" is not "FIREWORKS"; an empty name is refused like the untitled one.
    m_messages.clear();
    // The first two are stored because whole names are compared, not their beginnings. The third
    // is refused, which leaves one message and 12 + 2 = 14 rows.
    for (const char* added : {"FIREWORKS", "FIRE", ""})
    {
        name = added;
        dialog.OnNewSearch();
    }
    EXPECT_EQ(m_messages, std::vector<std::string>{"Please enter a name for your search"});
    EXPECT_EQ(dialog.m_pList->count(), 14);
}

TEST_F(BrowserWindowTest, SavedSearchThatCannotBeReadChoosesNothing)
{
    CQVDoc* pDoc = Open();
    ASSERT_NE(pDoc, nullptr);
    SaveSearches(pDoc, {"GONE"});
    // Starts as true, so the test also fails if the answer is never called.
    bool bRan = true;
    m_answer = [this, &bRan](QDialog& d) {
        auto* pSearch = dynamic_cast<CSearch*>(&d);
        if (!pSearch)
            return int(QDialog::Rejected);
        pSearch->OnInitDialog();
        EXPECT_EQ(pSearch->m_pList->count(), 5);
        // Another workstation deletes it after the list was read.
        CWireSearch other;
        other.SetFilePath(m_home + "$search2.dat");
        EXPECT_EQ(other.OpenFile(), 0);
        EXPECT_TRUE(other.Delete(1));
        other.CloseFile();
        // The list still shows GONE in this row, but its record has just been deleted. OnDoSearch
        // has to notice that when it reads the record, and return false.
        pSearch->m_pList->setCurrentRow(4);
        bRan = pSearch->OnDoSearch();
        return bRan ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    ASSERT_TRUE(Press(pDoc, QKeySequence(Qt::Key_F2)));
    EXPECT_FALSE(bRan);
    EXPECT_EQ(Slugs(pDoc).size(), 5u) << "no cleared search ran in its place";
    EXPECT_EQ(List(pDoc)->GetResultName(), "ALL STORIES");
}

TEST_F(BrowserWindowTest, SearchesComeFromTheUsersFileWithTheLockBesideIt)
{
    const std::string userFolder = m_home + "USERS/ALICE/";
    fs::create_directories(userFolder);
    // Set before the window opens, so that the window's search object takes this path. The folder
    // has to be created first, because the fixture only names it.
    theApp.m_strSearchFile = userFolder + "$search2.dat";
    MakeRecordFile(theApp.m_strSearchFile, 64, 16, 1);
    CQVDoc* pDoc = Open();
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(List(pDoc)->Engine().Search().GetFilePath(), userFolder + "$search2.dat");
    SaveSearches(pDoc, {"MINE"});
    pDoc->Buttons()->Refresh();
    EXPECT_EQ(pDoc->Buttons()->Button(5)->text(), "MINE");

    // The lock file has the name of the searches file with the ending .lck, in the same folder.
    // One lying in m_home would not stop this user.
    SearchLockHolder bob(userFolder + "$search2.lck", "bob");
    CSearch dialog(List(pDoc)->Engine().Search());
    dialog.OnInitDialog();
    dialog.OnNewSearch();
    EXPECT_EQ(m_messages, std::vector<std::string>{"You cannot add a new search because the search file is locked on bob"});
}

} // namespace

namespace
{

// The story viewer of the browser: opened on the selected story, stepping through the list, and
// the timed print of the list's F5.
TEST_F(BrowserWindowTest, StoryViewerShowsTheStoryStepsThroughTheListAndPrintsOnTheTimer)
{
    // The audio object is made once and stays in theApp, so later tests find it and skip this
    // step. The viewer takes its device name from it when it opens, as checked further down.
    if (!theApp.m_pAudioDevices)
        theApp.m_pAudioDevices = std::make_unique<CNullAudioDevices>();
    // The fixture's destructor does not cover these services, so the test keeps its own copy and
    // puts it back on its last line.
    const NOTEPAD_SERVICES saved = NOTEPAD_SERVICES::Get();
    const std::string pdf = m_home + "viewer.pdf";
    int nPrints = 0;
    // Accepts the print dialog and points the printer at a PDF file, so nothing reaches a real
    // printer. The count shows how often printing was asked for.
    NOTEPAD_SERVICES::Get().PrintDialog = [&](QPrinter& printer) {
        ++nPrints;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        return true;
    };
    CQVDoc* pDoc = Open();
    ASSERT_NE(pDoc, nullptr);
    CQVBrowserView* pList = List(pDoc);
    pList->SelectRow(0);
    // The window is put into its normal state before it gets a size. The viewer is expected to
    // open with exactly this rectangle.
    Frame(pDoc)->showNormal();
    Frame(pDoc)->setGeometry(12, 24, 610, 420);
    pList->ShowStory(true);
    CPopViewerView* pViewer = pList->GetViewer();
    ASSERT_NE(pViewer, nullptr);
    // The viewer opens where the browser stood.
    auto* pViewerFrame = qobject_cast<CPopViewerFrame*>(pViewer->parentWidget());
    ASSERT_NE(pViewerFrame, nullptr);
    EXPECT_EQ(pViewerFrame->geometry(), QRect(12, 24, 610, 420));
    EXPECT_EQ(pViewer->GetTitle(), "STORY 5");
    EXPECT_NE(pViewer->GetText().find("The FIRE is out."), std::string::npos);
    EXPECT_EQ(pViewer->GetOwnerWindow(), pList);
    // "Pop Viewer Audio Device Name 1" was empty: the first board's device is stored.
    EXPECT_EQ(theApp.m_iniCache.GetString("AudioPlayer", "Pop Viewer Audio Device Name 1", "", false),
              CNullAudioDevices::kDeviceName);

    // The viewer steps by moving the selection in the browser's list. The newest story is on top,
    // so Next goes from row 0 to row 1 and from STORY 5 to STORY 4.
    pViewer->OnCommand(CPopViewerView::ID_NEXT);
    EXPECT_EQ(pList->SelectedRow(), 1);
    EXPECT_EQ(pViewer->GetTitle(), "STORY 4");
    pViewer->OnCommand(CPopViewerView::ID_PREVIOUS);
    EXPECT_EQ(pViewer->GetTitle(), "STORY 5");
    pViewer->OnCommand(CPopViewerView::ID_PREVIOUS);
    EXPECT_EQ(pList->SelectedRow(), 0) << "nothing before the first row";

    // F5 in the list: the viewer prints once, then the browser comes back to the front.
    EXPECT_NE(m_pArea->currentSubWindow(), Frame(pDoc)) << "the viewer is in front";
    ASSERT_TRUE(Press(pDoc, QKeySequence(Qt::Key_F5)));
    // Step 1 means that the timed print has started but is not done. It is back at 0 when the
    // print is over and the browser is in front again.
    EXPECT_EQ(pViewer->GetTimedPrintStep(), 1);
    // This wait uses real time: the viewer's steps go on while events are processed, although
    // m_nTick stands still. The limit of 30 seconds keeps a print that never finishes from hanging
    // the test; the checks after the loop then fail.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (pViewer->GetTimedPrintStep() != 0 && std::chrono::steady_clock::now() < giveUp)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(nPrints, 1);
    EXPECT_TRUE(fs::exists(pdf));
    EXPECT_EQ(m_pArea->currentSubWindow(), Frame(pDoc));
    NOTEPAD_SERVICES::Get() = saved;
}

TEST_F(BrowserWindowTest, StoryViewerOpensWebAddressesAndReportsMissingAudio)
{
    if (!theApp.m_pAudioDevices)
        theApp.m_pAudioDevices = std::make_unique<CNullAudioDevices>();
    const NOTEPAD_SERVICES saved = NOTEPAD_SERVICES::Get();
    std::vector<std::string> opened;
    std::vector<std::pair<std::string, std::string>> boxes;
    std::vector<std::vector<std::string>> runs;
    NOTEPAD_SERVICES::Get().ShellOpen = [&](const std::string& target) {
        opened.push_back(target);
        return 0;
    };
    NOTEPAD_SERVICES::Get().MessageBox = [&](const std::string& text, const std::string& caption) {
        boxes.emplace_back(caption, text);
    };
    // The program is put in front of its arguments, so runs[0][0] is the program and runs[0][1]
    // its first argument.
    NOTEPAD_SERVICES::Get().RunAndWait = [&](const std::string& program, const std::vector<std::string>& arguments) {
        runs.push_back(arguments);
        runs.back().insert(runs.back().begin(), program);
        return true;
    };
    // Opened straight from the viewer's template, with no browser behind it. The text therefore
    // has to be sent to it by message.
    auto* pViewerDoc = dynamic_cast<CPopViewerDoc*>(theApp.m_pStoryViewerTemplate->OpenDocumentFile({}));
    ASSERT_NE(pViewerDoc, nullptr);
    CPopViewerView* pViewer = pViewerDoc->GetView();
    const std::string text = "See it at www.x.com/a b today\r\nno audio here";
    // The message carries the address of a std::string as a number. The string has to stay alive
    // while the message is handled, which is why it is a named local.
    SendAppMessage(pViewer, CPopViewerView::WM_VIEWER_TEXT, reinterpret_cast<intptr_t>(&text));
    pViewer->OnCommand(CPopViewerView::ID_VIEW_HTTP);
    EXPECT_EQ(opened, (std::vector<std::string>{"http://www.x.com/a"}));

    // The text names no audio file, so the message shows an empty path and nothing is played.
    pViewer->OnCommand(CPopViewerView::ID_PLAY);
    EXPECT_EQ(boxes, (std::vector<std::pair<std::string, std::string>>{
                         {"ERROR File Not Found", "We can't find the file:\n\nAborting."}}));

    // Without "www." nothing is opened.
    const std::string other = "ftp://x.com/a.sh only";
    SendAppMessage(pViewer, CPopViewerView::WM_VIEWER_TEXT, reinterpret_cast<intptr_t>(&other));
    pViewer->OnCommand(CPopViewerView::ID_VIEW_HTTP);
    EXPECT_EQ(opened.size(), 1u);

    // Shift+F5: the text goes to the news-audio tool in the user's folder.
    fs::create_directories(m_home + "USERS/ALICE");
    pViewer->OnCommand(CPopViewerView::ID_SEND_TO_KV5);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0][0], m_home + "KV5.EXE");
    EXPECT_EQ(runs[0][1], m_home + "USERS/ALICE/zap.txt");
    // Read in binary mode so that line ends are not changed. The file must hold exactly the text
    // sent last.
    std::ifstream written(m_home + "USERS/ALICE/zap.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), other);

    // Save as text is only for users with the right.
    theApp.m_nAllowF4Save = 0;
    EXPECT_FALSE(pViewer->IsCommandEnabled(CPopViewerView::ID_SAVE));
    theApp.m_nAllowF4Save = 1;
    NOTEPAD_SERVICES::Get() = saved;
}

TEST_F(BrowserWindowTest, StoryViewerFindsInItsTextAndSharesTheEditingPopup)
{
    if (!theApp.m_pAudioDevices)
        theApp.m_pAudioDevices = std::make_unique<CNullAudioDevices>();
    const NOTEPAD_SERVICES saved = NOTEPAD_SERVICES::Get();
    std::vector<std::string> boxes;
    NOTEPAD_SERVICES::Get().MessageBox = [&](const std::string& text, const std::string&) { boxes.push_back(text); };
    auto* pViewerDoc = dynamic_cast<CPopViewerDoc*>(theApp.m_pStoryViewerTemplate->OpenDocumentFile({}));
    ASSERT_NE(pViewerDoc, nullptr);
    CPopViewerView* pViewer = pViewerDoc->GetView();
    const std::string text = "Fire on Main.\r\nThe fire is out.";
    SendAppMessage(pViewer, CPopViewerView::WM_VIEWER_TEXT, reinterpret_cast<intptr_t>(&text));
    // The search runs forward from the cursor, so the cursor has to stand at the top for the first
    // match to be the one at position 0.
    pViewer->GetEdit()->moveCursor(QTextCursor::Start);

    // The toolbar's Find opens the find dialog on the text; Find Next repeats it.
    ASSERT_TRUE(pViewer->OnCommand(CPopViewerView::ID_FIND));
    CNoteFindDlg* pFind = pViewer->ShowFindDialog(false);
    ASSERT_NE(pFind, nullptr);
    EXPECT_FALSE(pFind->isModal());
    pFind->m_pFind->setText("fire");
    ASSERT_TRUE(pFind->OnFindNext());
    EXPECT_EQ(pViewer->GetEdit()->textCursor().selectionStart(), 0);
    pViewer->OnCommand(CPopViewerView::ID_FIND_NEXT);
    // The first line has 13 characters and its line end counts as one, so the second line starts
    // at 14. "The " adds 4, which puts "fire" at 18. The first match was "Fire" at 0, so case is
    // ignored.
    EXPECT_EQ(pViewer->GetEdit()->textCursor().selectionStart(), 18);
    EXPECT_TRUE(boxes.empty());
    // Past the last match: the message instead of a beep.
    pViewer->OnCommand(CPopViewerView::ID_FIND_NEXT);
    EXPECT_EQ(boxes, std::vector<std::string>{"The entire document has been searched."});
    pFind->close();

    // The context-menu key shows the shared popup inside the text's corner; the viewer runs
    // the text's edit commands and Print, the notepad's other entries are off.
    QPoint shownAt;
    std::map<int, bool> enabled;
    QPointer<QMenu> pShown;
    // Replaces the call that shows the menu, so the test is not held up by an open popup. It notes
    // the position and, by command number, which entries are enabled; separators and submenus are
    // left out. The menu is kept in a QPointer because it is used again after the runner has
    // returned.
    CQVNoteView::PopupRunner() = [&](QMenu& menu, const QPoint& position) {
        shownAt = position;
        pShown = &menu;
        enabled.clear();
        for (QAction* pAction : menu.actions())
            if (!pAction->isSeparator() && !pAction->menu())
                enabled[pAction->data().toInt()] = pAction->isEnabled();
    };
    // A request from the keyboard has no pointer position, which the -1 values stand for. The
    // popup then goes 5 pixels inside the upper left corner of the text.
    QContextMenuEvent byKey(QContextMenuEvent::Keyboard, QPoint(-1, -1), QPoint(-1, -1));
    QApplication::sendEvent(pViewer->GetEdit(), &byKey);
    EXPECT_EQ(shownAt, pViewer->GetEdit()->mapToGlobal(QPoint(5, 5)));
    EXPECT_TRUE(enabled[CPopViewerView::ID_COPY]) << "the last match is still selected";
    EXPECT_TRUE(enabled[CPopViewerView::ID_SELECT_ALL]);
    EXPECT_TRUE(enabled[CPopViewerView::ID_PRINT]);
    EXPECT_FALSE(enabled[2814]) << "the notepad's Rip+Read";
    EXPECT_FALSE(enabled[3067]) << "To Lower Case";
    EXPECT_FALSE(enabled[3160]) << "Info...";
    ASSERT_TRUE(pShown);
    for (QAction* pAction : pShown->actions())
        if (pAction->data().toInt() == CPopViewerView::ID_SELECT_ALL)
            pAction->trigger();
    // Qt counts a line end as one character in both texts, so equal lengths mean that everything
    // is selected.
    EXPECT_EQ(pViewer->GetEdit()->textCursor().selectedText().size(), pViewer->GetEdit()->toPlainText().size());
    // From the mouse it opens at the pointer.
    QContextMenuEvent byMouse(QContextMenuEvent::Mouse, QPoint(40, 30), QPoint(440, 330));
    // Sent to the viewport, the part of a text edit that receives mouse events. The popup has to
    // use the event's global point, 440/330, and not the local 40/30.
    QApplication::sendEvent(pViewer->GetEdit()->viewport(), &byMouse);
    EXPECT_EQ(shownAt, QPoint(440, 330));
    // The runner is shared by all views, so one that really shows the menu is put back before this
    // test's locals go away.
    CQVNoteView::PopupRunner() = [](QMenu& menu, const QPoint& position) { menu.popup(position); };
    NOTEPAD_SERVICES::Get() = saved;
}

} // namespace
