/*
 * Drives the file-log windows, the notepads they open and the rundown windows inside one Qt
 * process, and checks both what the user sees and what ends up on disk. The fixture builds a
 * temporary home folder with three stories, points the application's settings, clock and hooks at
 * its own fields, and opens windows by the application's command; questions, dialogs and choosers
 * are then answered from what a test stored beforehand. A file-log window's timer is stopped once
 * it is open, so its time passes when a test raises m_nTick and calls OnTimer. Searches run on a
 * worker, so a test lets them end before it reads the rows. The application object is global,
 * which is why settings are put back after use. Other workstations are played by forked processes
 * that hold locks or rewrite headers.
 */
#include "support/NewsWindowTestSupport.h"
#include "support/QApplicationEnvironment.h"
#include "support/TestFolder.h"

#include "FileLogTestSupport.h"

#include "shell/frame/CMultiDocTemplate.h"
#include "shell/app/CShellHooks.h"
#include "shell/app/CQVApp.h"
#include "shell/app/ProgramCommands.h"
#include "shell/services/StoryHeaderRewrite.h"
#include "core/CFileString.h"
#include "core/FileAttributes.h"
#include "core/CTextFileHeader.h"
#include "news/browser/CSearchFileLock.h"
#include "news/filelog/CFileLogSearch.h"
#include "news/filelog/ui/CFileLogDoc.h"
#include "news/filelog/ui/CFileLogFrame.h"
#include "news/filelog/ui/CFileLogView.h"
#include "news/filelog/ui/FileLogDialogs.h"
#include "news/filelog/ui/FileLogHooks.h"
#include "news/filelog/ui/FileLogSearchDialogs.h"
#include "news/filelog/ui/FileLogWindows.h"
#include "news/filelog/ui/CRundownWindow.h"
#include "news/filelog/FileLogFileOps.h"
#include "news/notepad/ui/AddressBookDialogs.h"
#include "platform/FileShare.h"
#include "platform/Processes.h"
#include "news/notepad/ui/CQVNoteDoc.h"
#include "news/notepad/ui/CQVNoteFrame.h"
#include "news/notepad/ui/CQVNoteView.h"
#include "news/notepad/ui/CTextFileHeaderDlg.h"
#include "news/notepad/ui/NotepadServices.h"
#include "news/notepad/ui/NotepadWindows.h"
#include "ui/AppMessage.h"
#include "ui/controls/CTimeEdit.h"

#include <QAction>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QItemSelectionModel>
#include <QApplication>
#include <QCheckBox>
#include <QFontDialog>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMdiArea>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QToolBar>
#include <QUrl>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <fmt/printf.h>

#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <regex>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// GoogleTest takes ownership of the environment and sets it up before the first test. Registering
// has to come before the run starts, which the initializer of a namespace-scope variable achieves;
// the pointer itself is not needed afterwards.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

// One constant moment is both the program's clock and the base of the story times, so ages and
// dated file names come out the same on each run: a story made with kNow - 60 is exactly one
// minute old to the program.
constexpr int64_t kNow = 1700000000;

// A story with the header fields given and a line of text.
void MakeStory(const std::string& path, const std::string& slug, int64_t mtime, const std::string& category = "",
               const std::string& owner = "", const std::string& body = "Body text.\n")
{
    // The header text is produced by the program's own CTextFileHeader, so the stories have the
    // layout that the code under test reads back.
    CTextFileHeader header;
    header.Clear();
    header.Slug = slug;
    header.Category = category;
    header.Owner = owner;
    // A known count lets a test tell a count raised elsewhere from this one: the test with another
    // workstation raises it to 7.
    header.TimesUsed = "1";
    std::string text;
    header.GetHeaderText(text, false);
    std::string lines;
    // Each \n becomes \r\n, so a body has to be passed with bare \n. "zzz\n" is written as the
    // five bytes zzz\r\n, while a body that already held \r\n would get a second \r.
    for (char c : text + body)
        lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
    {
        // The stream lives in its own block because its destructor flushes and closes the file.
        // Were it still open when the time is set, the late write would move the modification time
        // to the present.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << lines;
    }
    // Comes last, after the content is on disk. The list is ordered by this time at first, so the
    // value given decides the row a story gets.
    SetModified(path, mtime);
}

// The application messages a window receives.
class AppMessageRecorder : public QObject
{
public:
    // Installed on the watched window, the filter sees an event before that window does, and it
    // keeps only the message number.
    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        // The type is compared before the cast, as static_cast does not check what kind of event
        // it gets.
        if (pEvent->type() == CAppMessageEvent::EventType())
            messages.push_back(static_cast<CAppMessageEvent*>(pEvent)->m_message);
        // False lets the event go on to the window, so recording does not change what the program
        // does.
        return false;
    }
    std::vector<uint32_t> messages;
};

// Whole seconds, the unit SetModified works in. A file that cannot be examined gives 0, so two
// missing files would compare equal; a test that compares two files first makes sure that they
// exist.
int64_t ModifiedTime(const std::string& path)
{
    struct stat status{};
    return ::stat(path.c_str(), &status) == 0 ? static_cast<int64_t>(status.st_mtime) : 0;
}

// A home folder with a story folder "News" (a custom folder of that label), the program's
// templates in a main window, and the file log's questions answered by the test.
class FileLogWindowTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture object for each test, so a test starts with these three
    // stories and these answers. Files and settings are put in place before the main window is
    // shown. Several hooks and the clock get lambdas that hold this, which ties them to the
    // fixture's lifetime and obliges the destructor to take them out again.
    FileLogWindowTest()
    {
        fs::create_directories(m_home + "System");
        fs::create_directories(m_news);
        // The unnamed stream is destroyed at the end of the statement, so the line is complete on
        // disk before a window looks for it. The label before the semicolon is what titles show in
        // front of the path, as in "News (" followed by the folder.
        std::ofstream(m_home + "System/CusDir32.dat") << "News;" << m_news << "\n";
        // Oldest first; the list shows the newest first.
        MakeStory(m_news + "a.txt", "Alpha fire", kNow - 3000, "Sports");
        // Only a and c have "fire" in their slug, and only a is in Sports. A search for the word
        // therefore leaves two rows, and one for the word and the category leaves one; b is the
        // row that both must drop.
        MakeStory(m_news + "b.txt", "Bravo", kNow - 2000, "News");
        MakeStory(m_news + "c.txt", "Charlie fire", kNow - 1000, "News");

        UseIniCacheIn(m_home);
        // The window opened first takes its folder from this common section. With "None" stored
        // here instead, a window opens without a folder, as one of the tests below checks.
        theApp.m_iniCache.PutString(CFileLogFrame::kCommonSection, "CurrentDir", m_news);
        // The settings are char arrays of kConfigPathSize. snprintf ends the text with a zero
        // inside that size, cutting a longer path instead of writing past the array.
        std::snprintf(theApp.m_stationConfig.szHomeFolder, kConfigPathSize, "%s", m_home.c_str());
        std::snprintf(theApp.m_stationConfig.szUserFolder, kConfigPathSize, "%sUSERS/ALICE/", m_home.c_str());
        auto& values = theApp.m_stationConfig.values;
        // The position in this table matters, not just the name: Sports at index 1 is the bit 0x40
        // in a stored search's byCategories and item(1) in the search builder's list.
        values.nStoryCategoryCount = 2;
        std::strcpy(values.storyCategories[0].szName, "News");
        std::strcpy(values.storyCategories[1].szName, "Sports");
        // Saved searches keep their category bits through the wire category codes.
        values.nWireCategoryCount = 2;
        values.wireCategories[0] = {'N', 1, "Wire news"};
        values.wireCategories[1] = {'S', 2, "Wire sports"};
        // Both names are the same user. Tests look for it as the owner while a header is being
        // edited, in the name of an archived story and in the stamp of a moved one.
        theApp.m_strUserName = "jsmith";
        theApp.m_strLoggedInPerson = "jsmith";
        // The lambda reads the field at each call, so raising m_nTick is enough to move the
        // program's tick on. Now stays at kNow however far the tick goes; the two are independent.
        theApp.m_clock.Tick = [this] { return m_nTick; };
        theApp.m_clock.Now = [] { return CTime(kNow); };
        // A second press on the window's command asks for a folder: the tests choose none.
        m_savedChooser = theApp.m_shellHooks.ChooseFolder;
        theApp.m_shellHooks.ChooseFolder = [](const std::string&, const std::string&, std::string&) { return false; };

        FILELOG_HOOKS& hooks = FILELOG_HOOKS::Get();
        hooks.MessageBox = [this](const std::string& text) { m_messages.push_back(text); };
        // This hook adds to both lists, while the plain MessageBox adds to m_messages only.
        // m_captions[0] is thus the caption of the first captioned message, which is the same
        // index as in m_messages only if no plain message or question came before.
        hooks.MessageBoxCaptioned = [this](const std::string& text, const std::string& caption) {
            m_messages.push_back(text);
            m_captions.push_back(caption);
        };
        // Questions go into the same list as messages, so a test that expects m_messages to be
        // empty also proves that nothing was asked. m_bYes answers this hook and AskYesNo alike.
        hooks.AskYesNoDefaultNo = [this](const std::string& text) {
            m_messages.push_back(text);
            return m_bYes;
        };
        // Answers OK without leaving a record, so a test cannot see from the lists that this
        // question was asked.
        hooks.AskOkCancel = [](const std::string&, const std::string&) { return true; };
        // The dialog is not shown or run: m_answer gets the object and has to do what a user and
        // the event loop would, usually InitDialog, setting fields and OnOK. The count goes up
        // even when no answer is set, in which case the dialog counts as cancelled.
        hooks.RunDialog = [this](QDialog& dialog) {
            ++m_nDialogs;
            return m_answer ? m_answer(dialog) : int(QDialog::Rejected);
        };
        hooks.ShellOpen = [this](const std::string& url) { m_opened.push_back(url); };
        hooks.AskYesNo = [this](const std::string& text) {
            m_messages.push_back(text);
            return m_bYes;
        };
        // An empty m_strChosenFolder plays a cancelled chooser, and it is empty until a test fills
        // it. ChooseFile below follows the same rule with m_strChosenFile.
        hooks.ChooseFolder = [this](const std::string&, std::string& chosen) {
            chosen = m_strChosenFolder;
            return !chosen.empty();
        };
        hooks.ChooseFile = [this](bool, const std::string&, const std::string&, const std::string&,
                                  const std::string&, std::string& chosen) {
            chosen = m_strChosenFile;
            return !chosen.empty();
        };
        // Records the arguments and reports success without starting anything. The mail test puts
        // a hook here that does run the program.
        hooks.StartProgram = [this](const std::vector<std::string>& args) {
            m_started.push_back(args);
            return true;
        };
        // The whole set is saved and only one member replaced, so the notepad's other hooks keep
        // working as they were and the destructor can restore them in one assignment.
        m_savedNotepadHooks = CQVNoteDoc::Hooks();
        CQVNoteDoc::Hooks().AskYesNo = [](const std::string&) { return false; };
        m_savedSources = CTextFileHeaderDlg::SourceProvider();
        CTextFileHeaderDlg::SourceProvider() = TestHeaderSources;

        RegisterNotepadWindows();
        RegisterFileLogWindows();
        theApp.RegisterDocumentTemplates();
        m_pArea = ShowMainWindow(m_main);
    }

    // Taken down in the reverse sense of the constructor: windows go while the settings they write
    // to still exist, then the hooks and the clock, and the settings cache is emptied at the end
    // so that nothing stored here reaches the next test.
    ~FileLogWindowTest() override
    {
        // Raised only around the deletions below, so that it is false again when the next test
        // opens notepads.
        theApp.m_bDiscardUnsavedNotepads = true;
        // A closing window still writes its position and folder, as the first test checks, so this
        // has to come before the cache is detached and cleared. Only the notepad and file-log
        // templates are covered; tests that open rundown windows delete those frames themselves.
        for (CMultiDocTemplate* pTemplate : {theApp.m_pFileLogNotepadTemplate, theApp.m_pFileLogTemplate})
            for (CPersisIniMDIChildWnd* pFrame : pTemplate->GetFrames())
                delete pFrame;
        theApp.m_bDiscardUnsavedNotepads = false;
        theApp.m_shellHooks.ChooseFolder = m_savedChooser;
        // The hooks hold lambdas that use this object. Left in place, they would write into
        // members that no longer exist once the fixture is gone.
        FILELOG_HOOKS::Reset();
        CQVNoteDoc::Hooks() = m_savedNotepadHooks;
        CTextFileHeaderDlg::SourceProvider() = m_savedSources;
        theApp.m_docManager.SetMdiArea(nullptr);
        theApp.m_pMainWnd = nullptr;
        // A new CAppClock drops the Tick lambda, which refers to m_nTick of this object.
        theApp.m_clock = CAppClock();
        // m_nFilelogAutoUpdateSeconds and m_bDualScreenMode are not reset here, so the tests that
        // set them put them back themselves.
        theApp.m_bFilelogUseSlimDialogs = false;
        theApp.m_fileLogViews = {};
        CPersisIniMDIChildWnd::SetIniCache(nullptr);
        theApp.m_iniCache.RemoveAll();
    }

    // A file-log window by its command, its timer stopped so that the test runs its ticks.
    CFileLogView* Open()
    {
        // The command opens a window the first time, but on a window that is already there it may
        // ask for a folder instead, which the fixture's chooser declines. Comparing the document
        // count tells the two apart: if it did not grow, the template is asked for a document
        // directly, so each call ends with one more window.
        const int before = theApp.m_pFileLogTemplate->GetDocumentCount();
        theApp.OnCommand(ID_FILELOG);
        if (theApp.m_pFileLogTemplate->GetDocumentCount() == before)
            theApp.m_pFileLogTemplate->OpenDocumentFile({});
        CDocument* pDoc = theApp.m_pFileLogTemplate->GetDocuments().back();
        auto* pView = dynamic_cast<CFileLogView*>(pDoc->GetViews().front());
        // Stopped before Wait runs the event loop; a live timer could otherwise refresh or count
        // down at moments the test did not choose.
        pView->GetTimer().stop();
        Wait(pView);
        return pView;
    }
    // Lets the search worker finish and the list take its rows. A refresh that met a running
    // search waits for the window's timer to run it again: with the timer stopped, the test
    // runs that tick itself.
    static void Wait(CFileLogView* pView)
    {
        // A round drains the running search, then runs one timer tick if a refresh is still
        // pending, which may start another search and so needs another round. The limit of 100
        // keeps a refresh that stays pending from looping without end. A stored search held by
        // m_nFilelogBusy must be let go or stopped before, since the inner loop only ends with the
        // search.
        for (int tick = 0; tick < 100; ++tick)
        {
            while (pView->IsSearchRunning())
                QCoreApplication::processEvents();
            // Once more after the worker has ended, to deliver what it posted in its last moments.
            QCoreApplication::processEvents();
            if (!pView->m_bRefreshPending)
                break;
            pView->OnTimer();
        }
        // The worker fills the folder's rows; this brings them into the table model, which is what
        // Names and Select read.
        pView->SyncRows();
    }
    // File names from top to bottom as the list shows them, so comparing the result checks the
    // sort order along with the content.
    static std::vector<std::string> Names(CFileLogView* pView)
    {
        std::vector<std::string> names;
        for (int row = 0; row < pView->GetModel()->rowCount(); ++row)
            names.push_back(pView->RowFileName(row));
        return names;
    }
    static void Select(CFileLogView* pView, const std::string& name)
    {
        const auto names = Names(pView);
        const auto found = std::find(names.begin(), names.end(), name);
        // A failed ASSERT returns from this helper only, not from the test, so after an unknown
        // name the test goes on with the selection it had. The assertion needs a function that
        // returns void, which is why nothing is passed back.
        ASSERT_NE(found, names.end()) << name;
        pView->SelectRow(static_cast<int>(found - names.begin()));
    }
    // Looks only at the file log's own notepad template, so frames made by other templates are not
    // counted. Tests that expect a notepad to be gone send the deferred deletions first.
    static std::vector<CQVNoteFrame*> Notepads()
    {
        std::vector<CQVNoteFrame*> frames;
        for (CPersisIniMDIChildWnd* pFrame : theApp.m_pFileLogNotepadTemplate->GetFrames())
            frames.push_back(dynamic_cast<CQVNoteFrame*>(pFrame));
        return frames;
    }
    // Triggers the action that has the shortcut instead of sending key events, so no window needs
    // the focus. True says that an action with this key was found, not that the command did its
    // work; tests check the effect separately.
    static bool Press(CFileLogView* pView, const QKeySequence& keys)
    {
        for (QAction* pAction : pView->GetFrame()->widget()->actions())
            if (pAction->shortcut() == keys)
            {
                pAction->trigger();
                return true;
            }
        return false;
    }

    TestFolder m_folder;
    // Members are initialized in the order they are declared, so m_folder has to stand above
    // m_home and m_home above m_news. Both paths end in a slash, which lets tests append a file
    // name directly.
    std::string m_home = m_folder.Path("HOME") + "/";
    std::string m_news = m_home + "News/";
    // Milliseconds: 601000 more is just past an automatic refresh interval of 600 s. It moves only
    // when a test changes it, so no delay or interval runs out by chance.
    uint64_t m_nTick = 100000;
    QMainWindow m_main;
    QMdiArea* m_pArea = nullptr;
    std::vector<std::string> m_messages;
    std::vector<std::string> m_captions;
    std::vector<std::string> m_opened;
    std::function<int(QDialog&)> m_answer;
    decltype(theApp.m_shellHooks.ChooseFolder) m_savedChooser;
    int m_nDialogs = 0;
    bool m_bYes = true;
    std::string m_strChosenFolder;
    std::string m_strChosenFile;
    std::vector<std::vector<std::string>> m_started;
    NOTEPAD_HOOKS m_savedNotepadHooks;
    std::function<CTextFileHeaderDlg::SOURCES()> m_savedSources;
};

// Follows the settings of three windows. Each has a numbered section of its own while it is open,
// and the common section gives a new window its start; the test closes the windows in the order
// they were opened and reads where their data went.
TEST_F(FileLogWindowTest, OpensByItsCommandWithTitlePanesAndSections)
{
    CFileLogView* pView = Open();
    CFileLogFrame* pFrame = pView->GetFrame();
    EXPECT_EQ(pFrame->windowTitle().toStdString(), "FileLog - Fennimar -  FileLog  [News (" + m_news +
                                                       ")]   -  Current Sort: Changed<Descending>");
    EXPECT_EQ(Names(pView), (std::vector<std::string>{"c.txt", "b.txt", "a.txt"}));
    EXPECT_EQ(pFrame->GetPaneText(CFileLogFrame::ID_PANE_OPEN), "0 of 20 Files Open");
    EXPECT_EQ(pFrame->GetPaneText(CFileLogFrame::ID_PANE_FOUND), "3 Files Found");
    EXPECT_TRUE(std::regex_match(pFrame->GetPaneText(CFileLogFrame::ID_PANE_FREE), std::regex("[0-9]+mb Free")));
    EXPECT_EQ(pFrame->GetIniSection(), "Filelog0");
    EXPECT_TRUE(theApp.m_fileLogViews[0] == pView);
    EXPECT_EQ(pView->GetModel()->data(pView->GetModel()->index(0, 1), Qt::DisplayRole).toString(), "Charlie fire");

    // Column 14 has no name in the sort text, so the title shows only the direction. Clicking
    // column 0 afterwards sorts ascending, a to c, the reverse of the newest-first list at the
    // start.
    pView->OnColumnClick(14);
    EXPECT_EQ(pFrame->SortText(), "Current Sort: <Ascending>");
    pView->OnColumnClick(0);
    EXPECT_EQ(Names(pView), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));

    CFileLogView* pSecond = Open();
    EXPECT_EQ(pSecond->GetFrame()->GetIniSection(), "Filelog1");
    // The two windows get different folders so that the stored CurrentDir shows which window wrote
    // a section.
    pSecond->SetFolder(m_home);
    Wait(pSecond);
    // The most recently opened sections are reused first, whichever window closes; a window's
    // placement and folder go to the same section, so the next window there gets both.
    delete pFrame;
    // The window closed here was opened as Filelog0, yet its data is expected in Filelog1, the
    // section opened last. Filelog0 is still empty at this point and is filled when the second
    // window goes.
    EXPECT_NE(theApp.m_iniCache.GetString("Filelog1", "WindowPos", "", false), "");
    EXPECT_EQ(theApp.m_iniCache.GetString("Filelog1", "CurrentDir", "", false), m_news);
    EXPECT_EQ(theApp.m_iniCache.GetString("Filelog0", "WindowPos", "", false), "");
    EXPECT_EQ(theApp.m_iniCache.GetString("Filelog0", "CurrentDir", "", false), "");
    delete pSecond->GetFrame();
    EXPECT_NE(theApp.m_iniCache.GetString("Filelog0", "WindowPos", "", false), "");
    EXPECT_EQ(theApp.m_iniCache.GetString("Filelog0", "CurrentDir", "", false), m_home);
    EXPECT_EQ(theApp.m_fileLogViews[0], nullptr) << "a closed window leaves its slot";
    EXPECT_EQ(theApp.m_iniCache.GetString(CFileLogFrame::kCommonSection, "CurrentDir", "", false), m_home);
    // With both windows closed, the third starts in Filelog0, where the second one left m_home, so
    // it opens on that folder and not on m_news.
    CFileLogView* pThird = Open();
    EXPECT_EQ(pThird->GetFrame()->GetIniSection(), "Filelog0");
    EXPECT_EQ(pThird->GetCurrentFolder(), m_home);
}

TEST_F(FileLogWindowTest, AWindowWithoutAFolderStaysEmptyUntilOneIsChosen)
{
    theApp.m_iniCache.PutString(CFileLogFrame::kCommonSection, "CurrentDir", "None");
    // An interval of 1 s makes the automatic refresh due after the 5000 ms added below, so the
    // empty list shows that neither the timer nor the Refresh command does anything without a
    // folder.
    theApp.m_nFilelogAutoUpdateSeconds = 1;
    CFileLogView* pView = Open();
    const auto title = [pView] { return pView->GetFrame()->windowTitle().toStdString(); };
    EXPECT_EQ(title(), "FileLog - Fennimar -  FileLog   -  Current Sort: Changed<Descending>");
    m_nTick += 5000;
    pView->OnTimer();
    pView->OnCommand(CFileLogView::ID_REFRESH);
    EXPECT_EQ(pView->GetModel()->rowCount(), 0);
    EXPECT_TRUE(pView->GetCurrentFolder().empty());
    theApp.m_nFilelogAutoUpdateSeconds = 0;
    // Nothing is written into the working directory meanwhile.
    const fs::path showTime = fs::current_path() / "$Folder.ini";
    // A file left in the working directory from elsewhere would make the check after the command
    // meaningless, so its absence is established first.
    ASSERT_FALSE(fs::exists(showTime));
    pView->OnCommand(CFileLogView::ID_SET_SHOW_TIME);
    EXPECT_FALSE(fs::exists(showTime));
    // Has an effect only if the check above failed; the file would otherwise stop the next run at
    // its precondition.
    fs::remove(showTime);

    FILELOG_HOOKS::Get().ChooseFolder = [this](const std::string&, std::string& chosen) {
        chosen = m_news;
        return true;
    };
    // The program reaches the window's view inside its frame, and Ctrl+L is the command's key.
    EXPECT_TRUE(SendCommandToFrame(pView->GetFrame(), CFileLogView::ID_FILELOG_SELECT));
    Wait(pView);
    EXPECT_EQ(Names(pView).size(), 3u);
    EXPECT_EQ(title(), "FileLog - Fennimar -  FileLog  [News (" + m_news + ")]   -  Current Sort: Changed<Descending>");
    EXPECT_EQ(ViewOfFrame(pView->GetFrame()), pView);
    // Answers with another folder than before, so the changed current folder proves that the key
    // reached the command.
    FILELOG_HOOKS::Get().ChooseFolder = [this](const std::string&, std::string& chosen) {
        chosen = m_home;
        return true;
    };
    ASSERT_TRUE(Press(pView, QKeySequence("Ctrl+L")));
    Wait(pView);
    EXPECT_EQ(pView->GetCurrentFolder(), m_home);
}

TEST_F(FileLogWindowTest, TheCloseBoxKeepsTheWindowInTheDualScreenLayout)
{
    CFileLogView* pView = Open();
    // A QPointer turns null when its object is deleted, so it can be asked whether the window
    // still exists after a close, which a plain pointer could not tell.
    QPointer<CFileLogFrame> pFrame = pView->GetFrame();
    pFrame->show();
    // The flag is held just around the close and dropped before the checks, because a failing
    // ASSERT leaves the test at once and would otherwise leave the layout switched on for later
    // tests.
    theApp.m_bDualScreenMode = true;
    const bool bClosed = pFrame->close();
    theApp.m_bDualScreenMode = false;
    EXPECT_FALSE(bClosed);
    QCoreApplication::processEvents();
    ASSERT_TRUE(pFrame);
    EXPECT_TRUE(pFrame->isVisible());
    // The menu's Close closes it as the close box does.
    QAction* pClose = nullptr;
    // The entry is found by the command number stored in the action's data, in the first menu of
    // the bar, so its wording may change without touching the test.
    for (QAction* pAction : pFrame->GetMenuBar()->actions().front()->menu()->actions())
        if (pAction->data().toInt() == CFileLogView::ID_CLOSE_WINDOW)
            pClose = pAction;
    ASSERT_NE(pClose, nullptr);
    theApp.m_bDualScreenMode = true;
    pClose->trigger();
    theApp.m_bDualScreenMode = false;
    ASSERT_TRUE(pFrame);
    pClose->trigger();
    // A closed window is deleted by a posted event, which processEvents does not deliver outside a
    // running event loop. Sending the DeferredDelete events explicitly makes the deletion happen
    // here, where the QPointer can show it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(pFrame) << "without those layouts the close box closes the window";
}

// Checks the font in three places that have to agree: the document's font, the row height of the
// table, and the stored name and data in both the window's own section and the common one.
TEST_F(FileLogWindowTest, TheListFontIsStoredAtCreationAndWhenTheFontsCommandChangesIt)
{
    CFileLogView* pView = Open();
    const auto stored = [](const char* section, const char* key) {
        return theApp.m_iniCache.GetString(section, key, "", false);
    };
    const auto rowHeight = [pView] { return pView->GetTable()->verticalHeader()->defaultSectionSize(); };
    for (const char* section : {"Filelog0", CFileLogFrame::kCommonSection})
    {
        EXPECT_EQ(stored(section, "FontName"), "Times New Roman") << section;
        EXPECT_NE(stored(section, "FontData"), "") << section;
    }
    const int firstHeight = rowHeight();
    // A row is the font's height plus 2 pixels. The same formula is checked again for the 36-point
    // font, so the rows follow the font and do not keep the height they were created with.
    EXPECT_EQ(firstHeight, std::abs(QFontMetrics(pView->GetFileLogDocument()->m_font).height()) + 2);

    QFont chosen;
    m_answer = [&](QDialog& dialog) {
        auto& fonts = dynamic_cast<QFontDialog&>(dialog);
        QFont larger = fonts.currentFont();
        larger.setPointSize(36);
        fonts.setCurrentFont(larger);
        // Read back from the dialog, since it may settle on a slightly different font than the one
        // set. The stored name and the row height are compared with what the dialog really holds.
        chosen = fonts.currentFont();
        return int(QDialog::Accepted);
    };
    pView->OnCommand(CFileLogView::ID_FONTS);
    ASSERT_EQ(m_nDialogs, 1);
    EXPECT_EQ(pView->GetFileLogDocument()->m_font.pointSize(), 36);
    EXPECT_EQ(rowHeight(), std::abs(QFontMetrics(chosen).height()) + 2);
    EXPECT_GT(rowHeight(), firstHeight);
    for (const char* section : {"Filelog0", CFileLogFrame::kCommonSection})
        EXPECT_EQ(stored(section, "FontName"), chosen.family().toStdString()) << section;
    EXPECT_NE(stored("Filelog0", "FontData"), "");
}

// Uses the delegate without the screen: it is asked directly whether a row is recent, how a text
// is cut, and what it paints into an image. A story 60 s old has to count as recent and one of 180
// s not.
TEST_F(FileLogWindowTest, RecentRowsAreRedAndNarrowCellsAreCut)
{
    MakeStory(m_news + "new.txt", "New", kNow - 60);
    MakeStory(m_news + "old.txt", "Old", kNow - 180);
    CFileLogView* pView = Open();
    CFileLogDelegate delegate(*pView);
    // Turns a file name into the model's key by its row, relying on Keys and the shown rows being
    // in the same order. The name has to be in the list; otherwise the index would lie past the
    // last key.
    const auto keyOf = [&](const std::string& name) {
        const auto names = Names(pView);
        return pView->GetModel()->Keys()[static_cast<size_t>(std::find(names.begin(), names.end(), name) -
                                                              names.begin())];
    };
    EXPECT_TRUE(delegate.IsRecent(keyOf("new.txt")));
    EXPECT_FALSE(delegate.IsRecent(keyOf("old.txt")));

    // Measures in characters instead of pixels, so the cuts can be stated exactly whatever font is
    // installed. "Slugline" has 8 and fits in 8; in 7 there is room for four letters and three
    // dots; in 2 nothing fits, and still the first letter is kept with the dots.
    const auto fitsIn = [](size_t width) { return [width](const std::string& text) { return text.size() <= width; }; };
    struct Case
    {
        const char* text;
        size_t width;
        const char* shown;
    } cases[] = {{"Slugline", 8, "Slugline"}, {"Slugline", 7, "Slug..."}, {"Slugline", 2, "S..."}};
    for (const Case& c : cases)
        EXPECT_EQ(CFileLogDelegate::FitText(c.text, fitsIn(c.width)), c.shown) << c.text << " " << c.width;

    // The current row is framed while the list has the focus, in every cell along the row.
    QTableView* pTable = pView->GetTable();
    // Paints one cell of row 0 on a white image of 80 by 20 pixels. The focus is given through the
    // option's state, so the result does not depend on which window really has it.
    const auto paintCell = [&](int nColumn, bool bFocus) {
        QStyleOptionViewItem option;
        option.initFrom(pTable);
        option.widget = pTable;
        option.rect = QRect(0, 0, 80, 20);
        option.state = QStyle::State_Enabled | (bFocus ? QStyle::State_HasFocus : QStyle::State_None);
        QImage image(80, 20, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        delegate.paint(&painter, option, pView->GetModel()->index(0, nColumn));
        return image;
    };
    std::vector<QImage> framed;
    pTable->setCurrentIndex(pView->GetModel()->index(0, 1));
    for (int nColumn : {0, 1, 5})
        framed.push_back(paintCell(nColumn, true));
    // The current row moves to row 1, and row 0 is painted again without focus. The cell's content
    // is unchanged, so a difference between the two images comes from how the current, focused row
    // is drawn. The current index was in column 1, but columns 0 and 5 must differ too.
    pTable->setCurrentIndex(pView->GetModel()->index(1, 1));
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(framed[static_cast<size_t>(i)], paintCell(std::array{0, 1, 5}[static_cast<size_t>(i)], false)) << i;
}

// One window goes through the ways a story can be opened: a new notepad, one already open, one
// beyond the limit, and files that are no notepad's business. The limit is set to 2 so that the
// third story meets it.
TEST_F(FileLogWindowTest, DoubleClickOpensANotepadOnceAndKeepsToTheLimit)
{
    MakeStory(m_news + "story.TXT", "Upper", kNow - 4000);
    std::ofstream(m_news + "story.rtf") << "{\\rtf1}";
    std::ofstream(m_news + "news.txt.sh") << "#!/bin/sh\n";
    CFileLogView* pView = Open();
    pView->m_nMaxEditWindows = 2;

    Select(pView, "a.txt");
    pView->OnLButtonDblClk();
    ASSERT_EQ(Notepads().size(), 1u);
    // Only the start of the title is compared, because the rest is the time of opening.
    EXPECT_EQ(Notepads()[0]->windowTitle().toStdString().rfind("Notepad - Fennimar - a.txt  Opened as of", 0), 0u)
        << Notepads()[0]->windowTitle().toStdString();
    AppMessageRecorder recorder;
    // The filter covers the second double click only, so the list holds what that click caused and
    // not the messages of the first opening.
    m_main.installEventFilter(&recorder);
    pView->OnLButtonDblClk();
    m_main.removeEventFilter(&recorder);
    EXPECT_EQ(Notepads().size(), 1u) << "the open story is brought forward";
    EXPECT_EQ(recorder.messages, std::vector<uint32_t>{WM_REARRANGE}) << "and the layout is arranged again";
    pView->SyncRows();
    EXPECT_EQ(pView->GetFrame()->GetPaneText(CFileLogFrame::ID_PANE_OPEN), "1 of 2 Files Open");

    // In the split layout a new notepad goes to the screen of the active window.
    m_pArea->setActiveSubWindow(pView->GetFrame());
    // The window is placed on screen 1 while the current screen is 0, so the 1 expected afterwards
    // can only come from the active window's screen.
    pView->GetFrame()->SetScreen(1);
    theApp.m_nCurrentScreen = 0;
    theApp.m_bSplitScreenMode = true;
    pView->OpenStory(m_news + "story.TXT");
    theApp.m_bSplitScreenMode = false;
    EXPECT_EQ(theApp.m_nCurrentScreen, 1);
    // Later windows of other tests open on the first screen.
    theApp.m_nCurrentScreen = 0;
    CPersisIniMDIChildWnd::SetDefaultScreen(0);
    EXPECT_EQ(Notepads().size(), 2u);
    pView->OpenStory(m_news + "b.txt");
    // a.txt and story.TXT are open, which is the limit of 2, so b.txt gets the captioned message
    // and the count stays.
    EXPECT_EQ(Notepads().size(), 2u);
    ASSERT_EQ(m_captions.size(), 1u);
    EXPECT_EQ(m_captions[0], "Error");
    EXPECT_EQ(m_messages.back().rfind("You have too many stories open.", 0), 0u);

    // Documents go to the desktop as file URLs; anything else is refused with a message, never run.
    const struct
    {
        const char* name;
        bool bOpened;
    } kinds[] = {{"story.rtf", true}, {"a.htm", true},     {"a.HTML", true},
                 {"news.txt.sh", false}, {"x.desktop", false}, {"a.doc", false}};
    // Each kind is opened with both lists emptied, so exactly one of them may be filled: the URL
    // for a document, the refusal for the others. Capital letters in .HTML do not matter, and for
    // news.txt.sh the last suffix decides, not the .txt before it.
    for (const auto& kind : kinds)
    {
        const std::string path = m_news + kind.name;
        // story.rtf and news.txt.sh were written at the start and keep their content; the other
        // kinds are created here.
        if (!fs::exists(path))
            std::ofstream(path) << "[Desktop Entry]\n";
        m_opened.clear();
        m_messages.clear();
        pView->OpenStory(path);
        EXPECT_EQ(m_opened, kind.bOpened ? std::vector<std::string>{"file://" + path} : std::vector<std::string>{})
            << kind.name;
        EXPECT_EQ(m_messages, kind.bOpened ? std::vector<std::string>{}
                                           : std::vector<std::string>{fmt::sprintf(CFileLogView::kNotOpenedText, path)})
            << kind.name;
    }
}

// The bounds are 2 and 100: a stored 1 is raised to 2, 500 is lowered to 100, and 7 stays. The
// corrected number is also written back, so the settings agree with the window.
TEST_F(FileLogWindowTest, NotepadLimitIsKeptWithinItsBounds)
{
    for (const auto& [stored, kept] : {std::pair{1, 2}, std::pair{500, 100}, std::pair{7, 7}})
    {
        theApp.m_iniCache.PutInt("Fennimar32 - Vorlund32", "Max FileLog Edit Windows", stored);
        CFileLogView* pView = Open();
        EXPECT_EQ(pView->m_nMaxEditWindows, kept) << stored;
        EXPECT_EQ(theApp.m_iniCache.GetInt("Fennimar32 - Vorlund32", "Max FileLog Edit Windows", 0, false), kept);
        // The window read the setting when it was opened, so it is removed and the next value is
        // tried with a new one.
        delete pView->GetFrame();
    }
}

// The notepad closes before its successor opens. The command hands the step to the file-log
// window, which counts down on its own timer; the list is newest first, so the row after c.txt is
// b.txt.
TEST_F(FileLogWindowTest, NextInTheNotepadOpensTheNextRowsStoryAfterTheCountdown)
{
    CFileLogView* pView = Open();
    Select(pView, "c.txt");
    pView->OnLButtonDblClk();
    ASSERT_EQ(Notepads().size(), 1u);
    auto* pNoteView = Notepads()[0]->findChild<CQVNoteView*>();
    ASSERT_NE(pNoteView, nullptr);
    pNoteView->OnCommand(CQVNoteView::ID_NEXT_STORY);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Notepads().empty()) << "the notepad closes itself";
    EXPECT_EQ(pView->m_nNextCountdown, 6);
    // The countdown starts at 6 and these six ticks bring it to 0, at which point the next notepad
    // opens. The test runs the ticks itself, so no real time passes.
    for (int i = 0; i < 6; ++i)
        pView->OnTimer();
    ASSERT_EQ(Notepads().size(), 1u);
    EXPECT_NE(Notepads()[0]->windowTitle().toStdString().find("b.txt  Opened as of"), std::string::npos);
    EXPECT_EQ(pView->m_nNextCountdown, 0);
}

// Three refusals with different results: a file of another kind gets a message and no dialog,
// while a story of another owner and a read-only one get a dialog that can be looked at but
// changes nothing.
TEST_F(FileLogWindowTest, EditInfoRefusesOtherKindsAndOtherOwners)
{
    std::ofstream(m_news + "memo.doc") << "x";
    MakeStory(m_news + "bob.txt", "Bob's", kNow - 5000, "", "bob");
    CFileLogView* pView = Open();
    // Set directly, without a selection, because the command works from the current file.
    pView->m_strCurrentFile = m_news + "memo.doc";
    pView->OnFilelogEditInfo();
    EXPECT_EQ(m_messages, std::vector<std::string>{"Cannot Edit info on non text, rpl or srp file."});
    EXPECT_EQ(m_nDialogs, 0);

    m_messages.clear();
    const std::string before = ReadWhole(m_news + "bob.txt");
    bool bReadOnly = false;
    // Changes the slug and presses OK although the dialog is read-only. The comparison with the
    // file's earlier content then proves that OK writes nothing, which a cancelled dialog would
    // not.
    m_answer = [&](QDialog& dialog) {
        auto& header = dynamic_cast<CTextFileHeaderDlg&>(dialog);
        bReadOnly = header.m_bReadOnly;
        header.InitDialog();
        header.SlugEdit()->setText("Changed");
        header.OnOK();
        return int(QDialog::Accepted);
    };
    Select(pView, "bob.txt");
    pView->OnFilelogEditInfo();
    EXPECT_EQ(m_messages, std::vector<std::string>{"You cannot Edit the info on the file because it is owned by bob."});
    EXPECT_TRUE(bReadOnly);
    EXPECT_EQ(ReadWhole(m_news + "bob.txt"), before);

    // A story the file system keeps read-only is shown read-only too, whoever runs the program.
    m_messages.clear();
    bReadOnly = false;
    SetReadOnlyFile(m_news + "a.txt", true);
    const std::string story = ReadWhole(m_news + "a.txt");
    Select(pView, "a.txt");
    pView->OnFilelogEditInfo();
    EXPECT_TRUE(bReadOnly);
    EXPECT_EQ(ReadWhole(m_news + "a.txt"), story);
    SetReadOnlyFile(m_news + "a.txt", false);
}

TEST_F(FileLogWindowTest, EditInfoWritesTheHeaderReleasesTheStoryAndMovesItsTime)
{
    CFileLogView* pView = Open();
    int64_t keptTime = 0;
    std::string ownerDuringDialog;
    // Runs while the command waits for its dialog, so what it reads from disk is the state that
    // other workstations see at that moment: the owner field holds the user's name.
    m_answer = [&](QDialog& dialog) {
        auto& header = dynamic_cast<CTextFileHeaderDlg&>(dialog);
        CTextFileHeader onDisk;
        onDisk.ReadFromPath(m_news + "a.txt");
        ownerDuringDialog = onDisk.Owner;
        // Taken after the claim was written, as this is the time that the release starts from.
        keptTime = ModifiedTime(m_news + "a.txt");
        header.InitDialog();
        header.SlugEdit()->setText("Alpha rewritten");
        header.OnOK();
        return int(QDialog::Accepted);
    };
    Select(pView, "a.txt");
    pView->OnFilelogEditInfo();
    EXPECT_EQ(ownerDuringDialog, "jsmith") << "claimed while the dialog is open";
    CTextFileHeader header;
    ASSERT_TRUE(header.ReadFromPath(m_news + "a.txt"));
    EXPECT_EQ(header.Slug, "Alpha rewritten");
    // The claim is taken back together with the new slug, so the finished story belongs to nobody,
    // as it did before.
    EXPECT_EQ(header.Owner, "");
    EXPECT_NE(ReadWhole(m_news + "a.txt").find("Body text."), std::string::npos);
    // The story's time moves on by exactly 10 s from its value during the dialog, not to the
    // present.
    EXPECT_EQ(ModifiedTime(m_news + "a.txt"), keptTime + 10);
    Wait(pView);
    Select(pView, "a.txt");
    EXPECT_EQ(pView->GetModel()->data(pView->GetModel()->index(pView->FirstSelectedRow(), 1), Qt::DisplayRole)
                  .toString(),
              "Alpha rewritten");

    // Cancel still releases the story and moves its time.
    m_answer = [&](QDialog&) {
        keptTime = ModifiedTime(m_news + "b.txt");
        return int(QDialog::Rejected);
    };
    Select(pView, "b.txt");
    pView->OnFilelogEditInfo();
    ASSERT_TRUE(header.ReadFromPath(m_news + "b.txt"));
    EXPECT_EQ(header.Owner, "");
    EXPECT_EQ(ModifiedTime(m_news + "b.txt"), keptTime + 10);
}

// The dialog is answered twice. During the first round another process raises TimesUsed from 1 to
// 7 before OK is pressed; the program has to notice, say so, and show the dialog again with the 7
// in it, and only the second answer is stored.
TEST_F(FileLogWindowTest, EditInfoShowsCountersAnotherWorkstationRaisedAndAsksAgain)
{
    CFileLogView* pView = Open();
    int nRuns = 0;
    std::string timesUsedShown;
    m_answer = [&](QDialog& dialog) {
        auto& header = dynamic_cast<CTextFileHeaderDlg&>(dialog);
        header.InitDialog();
        // Only the first round brings in the other process; doing it again would change the header
        // under each new attempt. The process has finished its rewriting when its constructor
        // returns, so the change is on disk before OnOK runs.
        if (++nRuns == 1)
        {
            // Another workstation plays the story while the dialog is open.
            SecondProcess other([path = m_news + "c.txt"] {
                return RewriteStoryHeader(path, CFile::shareDenyWrite, [](CTextFileHeader& h) { h.TimesUsed = "7"; },
                                          "", [](const std::string&) {}, nullptr);
            });
            EXPECT_TRUE(other.Ok());
        }
        else
            timesUsedShown = header.m_pHeader->TimesUsed;
        // The two rounds give different slugs, which shows at the end which of the answers was
        // written.
        header.SlugEdit()->setText(nRuns == 1 ? "First try" : "Second try");
        header.OnOK();
        return int(QDialog::Accepted);
    };
    Select(pView, "c.txt");
    pView->OnFilelogEditInfo();
    EXPECT_EQ(nRuns, 2);
    EXPECT_EQ(timesUsedShown, "7");
    ASSERT_FALSE(m_messages.empty());
    EXPECT_EQ(m_messages[0].rfind("Someone else modified the TimesUsed or LastUsed fields\nwhile you were editing them.", 0),
              0u);
    CTextFileHeader header;
    ASSERT_TRUE(header.ReadFromPath(m_news + "c.txt"));
    EXPECT_EQ(header.Slug, "Second try");
    EXPECT_EQ(header.TimesUsed, "7");
}

// With the slim dialogs on, a new story needs only a slug, and its file name is that slug with
// .txt added. The later part locks b.txt, once answered with No and once with Yes.
TEST_F(FileLogWindowTest, NewSlimStoryNeverOverwritesAndLockTogglesReadOnly)
{
    theApp.m_bFilelogUseSlimDialogs = true;
    CFileLogView* pView = Open();
    std::string slug;
    m_answer = [&](QDialog& dialog) {
        auto& slugDialog = dynamic_cast<CSlugEditDlg&>(dialog);
        slugDialog.InitDialog();
        // The lambda refers to the local slug, so the test changes the text between commands
        // without setting a new answer.
        slugDialog.m_pEdit->setText(QString::fromStdString(slug));
        slugDialog.OnOK();
        return int(QDialog::Accepted);
    };
    slug = "Storm, update";
    pView->OnFilelogNew();
    CTextFileHeader header;
    ASSERT_TRUE(header.ReadFromPath(m_news + "Storm_ update.txt"));
    EXPECT_EQ(header.Slug, "Storm_ update") << "the slug dialog cleans the slug";

    // Leads to a.txt, which is already there. The file must keep its bytes and the message must
    // name it.
    slug = "a";
    const std::string before = ReadWhole(m_news + "a.txt");
    pView->OnFilelogNew();
    EXPECT_EQ(ReadWhole(m_news + "a.txt"), before);
    EXPECT_EQ(m_messages.back(), "A story named a.txt already exists in this folder.");

    // An empty slug and one of spaces count the same. Without the refusal the story would be
    // called just ".txt", so the absence of that file is checked as well.
    for (const char* blank : {"", "   "})
    {
        slug = blank;
        m_messages.clear();
        pView->OnFilelogNew();
        EXPECT_EQ(m_messages, std::vector<std::string>{CFileLogView::kNoSlugText}) << "'" << blank << "'";
        EXPECT_FALSE(fs::exists(m_news + ".txt"));
    }

    Wait(pView);
    Select(pView, "b.txt");
    // Taken before the question is answered: even No moves the time, by the same 10 s as releasing
    // an edited header.
    const int64_t time = ModifiedTime(m_news + "b.txt");
    m_bYes = false;
    pView->OnFilelogLockUnlock();
    EXPECT_FALSE(IsReadOnlyFile(m_news + "b.txt"));
    EXPECT_EQ(ModifiedTime(m_news + "b.txt"), time + 10) << "No still moves the time";
    m_bYes = true;
    pView->OnFilelogLockUnlock();
    EXPECT_TRUE(IsReadOnlyFile(m_news + "b.txt"));
    EXPECT_EQ(m_messages.back().rfind("Warning, you are about to set the read-only property", 0), 0u);
    SetReadOnlyFile(m_news + "b.txt", false);
}

// The state of the Show All command is the sign that a filter is set: on after the search for
// "fire", off again once the refresh has brought b.txt back.
TEST_F(FileLogWindowTest, SearchFiltersTheRowsAndRefreshShowsAllAgain)
{
    CFileLogView* pView = Open();
    m_answer = [](QDialog& dialog) {
        auto& search = dynamic_cast<CFilelogSearchDlg&>(dialog);
        search.InitDialog();
        search.m_pText->setText("fire");
        search.OnOK();
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(Press(pView, QKeySequence(Qt::Key_F2)));
    Wait(pView);
    EXPECT_EQ(Names(pView), (std::vector<std::string>{"c.txt", "a.txt"}));
    EXPECT_TRUE(pView->IsCommandEnabled(CFileLogView::ID_SHOW_ALL));
    ASSERT_TRUE(Press(pView, QKeySequence("Ctrl+R")));
    Wait(pView);
    EXPECT_EQ(Names(pView).size(), 3u);
    EXPECT_FALSE(pView->IsCommandEnabled(CFileLogView::ID_SHOW_ALL));
}

// The dialog is made without a window and its focus handlers are called directly, so no focus has
// to move between fields.
TEST_F(FileLogWindowTest, SearchDialogChecksItsDates)
{
    CFilelogSearchDlg dialog(nullptr, 0, 0, "", "", true, false, false, false);
    dialog.InitDialog();
    EXPECT_EQ(dialog.m_pStart->text().toStdString(), "01/01/1980");
    EXPECT_EQ(dialog.m_pEnd->text().toStdString(), "12/30/2036");
    // The two fields do not follow the same rules. A start date without leading zeros is a format
    // error and the field falls back to 01/01/1980; a wrong month or day only gets a message and
    // the typed text stays. The end date accepts a two-digit year, has its own wording, and falls
    // back to 01/01/2036, not to the 12/30/2036 it begins with.
    struct Case
    {
        bool bStart;
        const char* typed;
        const char* message;
        const char* field;
    } cases[] = {
        {true, "1/2/2020", CFilelogSearchDlg::kStartFormatText, "01/01/1980"},
        {true, "13/01/2020", "Invalid Month", "13/01/2020"},
        {true, "12/32/2020", "Invalid Day", "12/32/2020"},
        {false, "12/32/20", "Day value is out of range", "12/32/20"},
        {false, "13/01/2020", "Month value is out of range", "13/01/2020"},
        {false, "", CFilelogSearchDlg::kEndFormatText, "01/01/2036"},
    };
    for (const Case& c : cases)
    {
        // Emptied for each case, so the comparison also shows that one mistake gives one message
        // and not two.
        m_messages.clear();
        QLineEdit* pEdit = c.bStart ? dialog.m_pStart : dialog.m_pEnd;
        pEdit->setText(c.typed);
        c.bStart ? dialog.OnKillFocusStartRange() : dialog.OnKillFocusEndRange();
        EXPECT_EQ(m_messages, std::vector<std::string>{c.message}) << c.typed;
        EXPECT_EQ(pEdit->text().toStdString(), c.field) << c.typed;
    }
}

// The same answer serves both runs by choosing the last entry: the first time that is TEXT SEARCH,
// the second time the search saved in between. The list is read again each time, so the entry of
// another workstation shows up without a new window.
TEST_F(FileLogWindowTest, StoredSearchesListTheOneOffsAndRunASavedSearch)
{
    CFileLogView* pView = Open();
    std::vector<std::string> listed;
    m_answer = [&](QDialog& dialog) {
        // Cast as a pointer, since two kinds of dialog arrive here. TEXT SEARCH opens a dialog of
        // its own, which gives null and is cancelled.
        auto* pAvailable = dynamic_cast<CFileLogAdvancedSearchDlg*>(&dialog);
        if (!pAvailable)
            return int(QDialog::Rejected); // the text search's own dialog
        auto& available = *pAvailable;
        available.InitDialog();
        listed.clear();
        for (int i = 0; i < available.m_pList->count(); ++i)
            listed.push_back(available.m_pList->item(i)->text().toStdString());
        available.m_pList->setCurrentRow(available.m_pList->count() - 1);
        return available.OnOK() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    ASSERT_TRUE(Press(pView, QKeySequence("Shift+F2")));
    EXPECT_EQ(m_messages, std::vector<std::string>{"Search file doesn't exist, a new one will be created automaticaly."});
    EXPECT_EQ(listed, (std::vector<std::string>{"CATEGORY SEARCH", "SLUG SEARCH", "TEXT SEARCH"}));
    Wait(pView);

    // Another workstation saves a search: slug word "fire", category Sports, AND.
    CFileLogSearch store;
    store.SetConfig(theApp.m_stationConfig);
    store.SetFilePath(m_home + CFileLogSearch::kFileName);
    // 0 is the result for a file that was opened. The file exists by now because the first press
    // created it.
    ASSERT_EQ(store.OpenFile(), 0);
    store.Reset();
    std::strcpy(store.Search().szName, "Sports fire");
    std::strcpy(store.Search().szHeadlineWords[0], "fire");
    store.Search().byHeadlineMode = kSearchModeAnd;
    // The bits are cleared before one is set, so Sports is the only category that the search asks
    // for, whatever the record held before.
    std::memset(store.Search().byCategories, 0, sizeof store.Search().byCategories);
    store.Search().byCategories[0] = 0x40; // the second story category, Sports
    ASSERT_TRUE(store.Add());
    // Closed before the window reads the searches again, so that the test's own handle plays no
    // part in it.
    store.CloseFile();

    ASSERT_TRUE(Press(pView, QKeySequence("Shift+F2")));
    EXPECT_EQ(listed.back(), "Sports fire");
    Wait(pView);
    // "fire" matches a and c, Sports matches a alone, and the AND mode leaves just that row. With
    // either condition alone, c would show that something was ignored only for the word, which is
    // why both are set.
    EXPECT_EQ(Names(pView), std::vector<std::string>{"a.txt"});
}

TEST_F(FileLogWindowTest, NewSearchIsRefusedWhileAnotherHoldsTheLockAndThenSavedAndRun)
{
    CFileLogView* pView = Open();
    const std::string data = m_home + CFileLogSearch::kFileName;
    ASSERT_TRUE(CFileLogSearch::CreateFile(data));
    CFileLogSearch store;
    CFileLogAdvancedSearchDlg available(store);
    available.InitDialog();
    {
        // The block is the time for which bob holds the lock: at its end the destructor lets the
        // process finish, and its lock goes with it. The same call to OnNewSearch can then get
        // through.
        SecondProcess bob([&] {
            static CSearchFileLock lock; // held until the process ends
            lock.SetPaths(m_home + CFileLogSearch::kLockName, data);
            std::string holder;
            return lock.Lock("bob", holder);
        });
        ASSERT_TRUE(bob.Ok());
        EXPECT_FALSE(available.OnNewSearch());
        EXPECT_EQ(m_messages.back(), "You cannot add a new search because the search file is locked on bob");
    }
    m_answer = [](QDialog& dialog) {
        auto& builder = dynamic_cast<CFileLogAdvancedSearchBuilder&>(dialog);
        builder.InitDialog();
        EXPECT_EQ(builder.windowTitle().toStdString(), "Add a new Custom Search");
        builder.m_pName->setText("Sports fire");
        builder.m_pSlugWords[0]->setText("fire");
        builder.m_pHeadlineAnd->setChecked(true);
        builder.m_pCategories->clearSelection();
        builder.m_pCategories->item(1)->setSelected(true);
        return builder.OnOK() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    // False here does not mean that saving failed. The list proves it was saved: three one-off
    // searches and the new one make four entries.
    EXPECT_FALSE(available.OnNewSearch()) << "a saved search is not run at once";
    ASSERT_EQ(available.m_pList->count(), 4);
    EXPECT_EQ(available.m_pList->item(3)->text().toStdString(), "Sports fire");
    // The unchanged answer fills in "Sports fire" again, which now meets the entry just saved.
    EXPECT_FALSE(available.OnNewSearch()) << "the same name again";
    EXPECT_EQ(m_messages.back(), "This search name already exists");

    available.m_pList->setCurrentRow(3);
    ASSERT_TRUE(available.OnOK());
    // Does by hand what the window does after its dialog: hands over the chosen search, clears the
    // stop flag and runs it. RunStoredSearch is called on the test's own thread, so SyncRows can
    // follow without waiting for a worker.
    pView->Folder().m_StoredSearch = store.Search();
    pView->Folder().m_bKillSearch = false;
    pView->Folder().RunStoredSearch(theApp.m_stationConfig);
    pView->SyncRows();
    EXPECT_EQ(Names(pView), std::vector<std::string>{"a.txt"});
}

// Two ways for the search files to fail: a home folder that does not exist, where the lock cannot
// be made either, and a directory in the place of the data file, where the lock works and the
// saving fails.
TEST_F(FileLogWindowTest, SearchFilesThatCannotBeOpenedSaySoAndKeepTheBuilderOpen)
{
    // A home folder that is not there: neither the searches nor their lock can be made.
    std::snprintf(theApp.m_stationConfig.szHomeFolder, kConfigPathSize, "%sGone/", m_home.c_str());
    {
        CFileLogSearch store;
        CFileLogAdvancedSearchDlg available(store);
        available.InitDialog();
        EXPECT_EQ(m_messages, (std::vector<std::string>{"Search file doesn't exist, a new one will be created automaticaly.",
                                                        "There was an error opening $FileLogSearch.dat"}));
        // Separates the messages of opening the list from those of the New command, which stops at
        // the lock file and so names .lck instead of .dat.
        m_messages.clear();
        EXPECT_FALSE(available.OnNewSearch());
        EXPECT_EQ(m_messages, std::vector<std::string>{"There was an error opening $FileLogSearch.lck"});
    }

    // A search file that cannot be opened: the new search stays in its builder.
    std::snprintf(theApp.m_stationConfig.szHomeFolder, kConfigPathSize, "%s", m_home.c_str());
    // A directory with the file's name cannot be opened as a file for writing, whatever rights the
    // user has, so the failure does not depend on who runs the test.
    fs::create_directory(m_home + CFileLogSearch::kFileName);
    CFileLogSearch store;
    CFileLogAdvancedSearchDlg available(store);
    available.InitDialog();
    m_messages.clear();
    // Starts as true so that the false checked below must have come from the builder's OnOK.
    bool bSaved = true;
    m_answer = [&](QDialog& dialog) {
        auto& builder = dynamic_cast<CFileLogAdvancedSearchBuilder&>(dialog);
        builder.InitDialog();
        builder.m_pName->setText("Sports fire");
        bSaved = builder.OnOK();
        return bSaved ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    EXPECT_FALSE(available.OnNewSearch());
    EXPECT_FALSE(bSaved);
    EXPECT_EQ(m_messages, std::vector<std::string>{"There was an error opening $FileLogSearch.dat"});
}

// A worker is held while the user goes on clicking. The test separates what may happen at once,
// such as the title, from what has to wait for the worker, such as the sort itself and the next
// dialog.
TEST_F(FileLogWindowTest, SearchCommandsWaitForTheRunningWorker)
{
    CFileLogView* pView = Open();
    CFileLogSearch store;
    ASSERT_TRUE(CFileLogSearch::CreateFile(m_home + CFileLogSearch::kFileName));
    // A stored search held by the test's gate stands in for a long search.
    pView->Folder().m_nFilelogBusy = 1;
    m_answer = [](QDialog& dialog) {
        auto& available = dynamic_cast<CFileLogAdvancedSearchDlg&>(dialog);
        available.InitDialog();
        available.m_pList->setCurrentRow(1);
        return int(QDialog::Accepted); // the current (empty) search runs
    };
    ASSERT_TRUE(Press(pView, QKeySequence("Shift+F2")));
    ASSERT_TRUE(pView->IsSearchRunning());
    const int dialogsBefore = m_nDialogs;
    std::vector<std::string> kinds;
    m_answer = [&](QDialog& dialog) {
        kinds.push_back(dynamic_cast<CFilelogSearchDlg*>(&dialog) ? "search" : "other");
        return int(QDialog::Rejected);
    };

    // The window stays usable: a column click while the worker is held shows in the title and
    // sorts once the search has ended; the worker's own sort never sees it change.
    const int sortBefore = pView->Folder().m_nSortColumn;
    // The click below has to be a change of column; were the list already sorted by column 1, the
    // unchanged value after it would prove nothing.
    ASSERT_NE(sortBefore, 1);
    pView->OnColumnClick(1);
    EXPECT_EQ(pView->Folder().m_nSortColumn, sortBefore);
    EXPECT_NE(pView->GetFrame()->SortText().find("Slug<Ascending>"), std::string::npos);

    ASSERT_TRUE(Press(pView, QKeySequence("Shift+F2")));
    EXPECT_EQ(m_nDialogs, dialogsBefore) << "no dialog while the worker runs";
    pView->Folder().m_nFilelogBusy = 0;
    // The dialog put off by Shift+F2 comes through the event loop after the worker has ended, so
    // the loop runs until the answer has been called once.
    while (kinds.empty())
        QCoreApplication::processEvents();
    EXPECT_EQ(kinds, std::vector<std::string>{"search"}) << "Shift+F2 during a search ends in the plain search";
    EXPECT_FALSE(pView->IsSearchRunning());
    pView->SyncRows();
    // The sort chosen during the search was kept aside and is in force now that the rows have been
    // synchronized.
    EXPECT_EQ(pView->Folder().m_nSortColumn, 1);
    EXPECT_TRUE(pView->Folder().m_bSortAscending);
}

// Closes in two steps. OnDestroy is called by itself, while m_nFilelogBusy is still 1, so that the
// stopped worker can be examined; the frame is deleted afterwards and must cope with a view that
// has already been shut down.
TEST_F(FileLogWindowTest, ClosingJoinsAHeldWorker)
{
    CFileLogView* pView = Open();
    ASSERT_TRUE(CFileLogSearch::CreateFile(m_home + CFileLogSearch::kFileName));
    pView->Folder().m_nFilelogBusy = 1;
    m_answer = [](QDialog& dialog) {
        auto& available = dynamic_cast<CFileLogAdvancedSearchDlg&>(dialog);
        available.InitDialog();
        return int(QDialog::Accepted);
    };
    pView->OnStoredSearches();
    ASSERT_TRUE(pView->IsSearchRunning());
    pView->OnDestroy(); // joins the worker, which sees the stop flag
    EXPECT_FALSE(pView->IsSearchRunning());
    EXPECT_EQ(pView->Folder().GetWorkerCount(), 0u);
    delete pView->GetFrame();
    EXPECT_EQ(theApp.m_fileLogViews[0], nullptr);
}

// A held stored search stands in for a long search in the tests below.
static void HoldStoredSearch(CFileLogView* pView, std::function<int(QDialog&)>& answer)
{
    // The flag has to be up before the search starts, or the worker could be through three short
    // stories before the caller looks. The search file must exist beforehand, as the dialog
    // otherwise reports that it is missing. The caller's answer is replaced, so a test sets its
    // next answer after this call.
    pView->Folder().m_nFilelogBusy = 1;
    answer = [](QDialog& dialog) {
        dynamic_cast<CFileLogAdvancedSearchDlg&>(dialog).InitDialog();
        return int(QDialog::Accepted);
    };
    pView->OnStoredSearches();
}

// The 400 stories are at least 5000 s old, so they come after the fixture's three and the list has
// 403 rows. The window must stay usable with the worker held, and closing it must not wait for the
// search to finish by itself.
TEST_F(FileLogWindowTest, ALargeFolderScrollsSortsAndClosesWhileASearchIsHeld)
{
    for (int i = 0; i < 400; ++i)
        MakeStory(m_news + fmt::sprintf("s%03d.txt", i), fmt::sprintf("Story %d", i), kNow - 5000 - i);
    CFileLogView* pView = Open();
    QPointer<CFileLogFrame> pFrame = pView->GetFrame();
    pFrame->show();
    QTableView* pTable = pView->GetTable();
    ASSERT_EQ(pView->GetModel()->rowCount(), 403);
    ASSERT_TRUE(CFileLogSearch::CreateFile(m_home + CFileLogSearch::kFileName));
    HoldStoredSearch(pView, m_answer);
    ASSERT_TRUE(pView->IsSearchRunning());

    // The table lays its rows out on the next pass of the event loop; scroll after it.
    QCoreApplication::processEvents();
    // Row 402 is the last one. That the first visible row is above 300 shows that the table really
    // moved, without depending on how many rows fit in the window.
    pTable->scrollTo(pView->GetModel()->index(402, 0));
    EXPECT_GT(pTable->rowAt(0), 300) << "the list scrolled to its end";
    // The window's own screenshot, left beside the test binary.
    EXPECT_TRUE(pFrame->grab().save("FileLogWindow.png"));
    pView->OnColumnClick(1);
    EXPECT_NE(pFrame->SortText().find("Slug<Ascending>"), std::string::npos);
    EXPECT_TRUE(pView->IsSearchRunning()) << "the search is still held";

    EXPECT_TRUE(pFrame->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(pFrame) << "the close joined the held worker";
    // The view went with its frame, so the pointer is cleared and cannot be used by mistake.
    pView = nullptr;
}

TEST_F(FileLogWindowTest, ATimedRefreshThatMeetsASearchRunsOnceTheSearchHasStopped)
{
    theApp.m_nFilelogAutoUpdateSeconds = 600;
    CFileLogView* pView = Open();
    ASSERT_TRUE(CFileLogSearch::CreateFile(m_home + CFileLogSearch::kFileName));
    HoldStoredSearch(pView, m_answer);
    ASSERT_TRUE(pView->IsSearchRunning());
    MakeStory(m_news + "d.txt", "Delta", kNow - 10);

    // Just over the interval of 600 s, so the automatic refresh is due at the next tick.
    m_nTick += 601000;
    pView->OnTimer(); // meets the search and stops it
    while (pView->IsSearchRunning())
        QCoreApplication::processEvents();
    pView->Folder().m_nFilelogBusy = 0;
    // Only 50 ms later, when no new interval can have passed. The row of d.txt can therefore come
    // only from the refresh that was put off.
    m_nTick += 50;
    pView->OnTimer(); // the retry, long before the next automatic refresh
    Wait(pView);
    EXPECT_EQ(Names(pView).size(), 4u);
    theApp.m_nFilelogAutoUpdateSeconds = 0;
}

// A search started while a search dialog is open (an automatic refresh, say) gives way to the
// search the dialog asked for.
TEST_F(FileLogWindowTest, ASearchStartedDuringTheSearchDialogGivesWayToTheDialogsSearch)
{
    CFileLogView* pView = Open();
    ASSERT_TRUE(CFileLogSearch::CreateFile(m_home + CFileLogSearch::kFileName));
    // Starts a held search directly in the folder, past the window's commands, the way a refresh
    // would while a dialog is open. The answers below call it before they fill in their dialog.
    const auto startHeldSearch = [pView] {
        pView->Folder().m_nFilelogBusy = 1;
        pView->Folder().StartStoredSearch(theApp.m_stationConfig);
    };
    m_answer = [&](QDialog& dialog) {
        startHeldSearch();
        auto& search = dynamic_cast<CFilelogSearchDlg&>(dialog);
        search.InitDialog();
        search.m_pText->setText("fire");
        search.OnOK();
        return int(QDialog::Accepted);
    };
    pView->OnSearch();
    // One worker, not two: the search that started during the dialog was ended before the dialog's
    // own began. The gate is opened afterwards so that Wait can finish.
    EXPECT_EQ(pView->Folder().GetWorkerCount(), 1u);
    pView->Folder().m_nFilelogBusy = 0;
    Wait(pView);
    EXPECT_EQ(Names(pView), (std::vector<std::string>{"c.txt", "a.txt"}));

    m_answer = [&](QDialog& dialog) {
        startHeldSearch();
        dynamic_cast<CFileLogAdvancedSearchDlg&>(dialog).InitDialog();
        return int(QDialog::Accepted);
    };
    pView->OnStoredSearches();
    EXPECT_EQ(pView->Folder().GetWorkerCount(), 1u) << "the held search was stopped and joined first";
    pView->Folder().m_nFilelogBusy = 0;
    Wait(pView);
}

// Changing to the rundown while a search reads the same folder must end the search first. The
// order written here, b, c, a, differs from the list by time, c, b, a, so the rows show which of
// the two is in force.
TEST_F(FileLogWindowTest, CommandsThatChangeWhatTheSearchReadsStopItFirst)
{
    CFileLogView* pView = Open();
    ASSERT_TRUE(CFileLogSearch::CreateFile(m_home + CFileLogSearch::kFileName));
    const std::string order = pView->Folder().GetOrderFilePath();
    std::ofstream(order, std::ios::binary) << "b.txt\r\nc.txt\r\na.txt\r\n";
    HoldStoredSearch(pView, m_answer);
    ASSERT_TRUE(pView->IsSearchRunning());
    ASSERT_TRUE(Press(pView, QKeySequence("Alt+U")));
    EXPECT_FALSE(pView->IsSearchRunning()) << "the rundown flag changes only once the search has ended";
    pView->SyncRows();
    EXPECT_EQ(Names(pView), (std::vector<std::string>{"b.txt", "c.txt", "a.txt"}));

    // The folder's own stop reaches the window's searches.
    ASSERT_TRUE(Press(pView, QKeySequence("Alt+U")));
    Wait(pView);
    HoldStoredSearch(pView, m_answer);
    ASSERT_TRUE(pView->IsSearchRunning());
    // Called on the folder, not the window. It must not return before the worker has ended, since
    // the check follows without an event loop in between.
    pView->Folder().StopSearches();
    EXPECT_FALSE(pView->IsSearchRunning());
    pView->Folder().m_nFilelogBusy = 0;
}

// The order is changed by key, by drop and by dragging with real mouse events, and rows and order
// file are compared after the steps, because a rundown that shows one order and stores another
// would mislead other workstations.
TEST_F(FileLogWindowTest, RundownModeShowsTheOrderAndMovesStoriesInIt)
{
    CFileLogView* pView = Open();
    const std::string order = pView->Folder().GetOrderFilePath();
    std::ofstream(order, std::ios::binary) << "b.txt\r\nc.txt\r\na.txt\r\n";
    ASSERT_TRUE(Press(pView, QKeySequence("Alt+U")));
    Wait(pView);
    EXPECT_EQ(Names(pView), (std::vector<std::string>{"b.txt", "c.txt", "a.txt"}));
    EXPECT_FALSE(pView->IsCommandEnabled(CFileLogView::ID_SEARCH));

    pView->SelectRow(0);
    // The key moves the selected story one row down: b goes from row 0 to row 1 and c takes its
    // place. The file is rewritten at once, and the selection stays with b.
    ASSERT_TRUE(Press(pView, QKeySequence(Qt::KeypadModifier | Qt::Key_Plus)));
    EXPECT_EQ(Names(pView), (std::vector<std::string>{"c.txt", "b.txt", "a.txt"}));
    EXPECT_EQ(ReadWhole(order), "c.txt\r\nb.txt\r\na.txt\r\n");
    EXPECT_EQ(pView->FirstSelectedRow(), 1);

    // A press and release 3 pixels apart is a click; onto the row below it is a drop there.
    m_nTick += 1000;
    pView->SelectRow(1);
    const QRect second = pView->GetTable()->visualRect(pView->GetModel()->index(1, 0));
    const QRect third = pView->GetTable()->visualRect(pView->GetModel()->index(2, 0));
    ASSERT_TRUE(pView->OnLButtonDown(second.center()));
    pView->OnLButtonUp(second.center() + QPoint(0, 3));
    EXPECT_EQ(Names(pView), (std::vector<std::string>{"c.txt", "b.txt", "a.txt"}));
    ASSERT_TRUE(pView->OnLButtonDown(second.center()));
    // Pressed on row 1, b, and released on row 2, a: the story takes the row it was dropped on and
    // a moves up, giving c, a, b.
    pView->OnLButtonUp(third.center());
    EXPECT_EQ(Names(pView), (std::vector<std::string>{"c.txt", "a.txt", "b.txt"}));
    EXPECT_EQ(ReadWhole(order), "c.txt\r\na.txt\r\nb.txt\r\n");

    // Dragging with the mouse, upward and downward: the list drag-selects the rows passed over,
    // and the pressed row is the one that moves.
    pView->GetFrame()->show();
    QWidget* pViewport = pView->GetTable()->viewport();
    // Sends press, move and release to the table's viewport, as the platform would, so the table's
    // own selecting runs along with the drag. Events are processed after the press and after the
    // release, for work that either one posts.
    const auto drag = [&](int from, int to) {
        m_nTick += 1000;
        pView->SelectRow(from);
        const QPoint start = pView->GetTable()->visualRect(pView->GetModel()->index(from, 0)).center();
        const QPoint end = pView->GetTable()->visualRect(pView->GetModel()->index(to, 0)).center();
        const auto send = [&](QEvent::Type type, const QPoint& point, Qt::MouseButton button, Qt::MouseButtons held) {
            QMouseEvent event(type, point, pViewport->mapToGlobal(point), button, held, {});
            QApplication::sendEvent(pViewport, &event);
        };
        send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        QCoreApplication::processEvents();
        send(QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
        QCoreApplication::processEvents();
    };
    // From c, a, b the last row goes to the top, so b is first; the second drag takes it from
    // there to row 1. Both directions are tried because the drag-selection grows upward in one and
    // downward in the other.
    drag(2, 0);
    EXPECT_EQ(Names(pView).front(), "b.txt") << "upward";
    drag(0, 1);
    EXPECT_EQ(Names(pView)[1], "b.txt") << "downward";

    // Below the last row is no drop.
    pView->SelectRow(2);
    ASSERT_TRUE(pView->OnLButtonDown(third.center()));
    // Ten row heights under the last of three rows, so the point belongs to no row.
    pView->OnLButtonUp(third.center() + QPoint(0, 10 * third.height()));
    EXPECT_EQ(m_messages.back(), CFileLogView::kDropOutsideText);
}

TEST_F(FileLogWindowTest, TheApplicationsHeaderChangesReachTheOpenRow)
{
    CFileLogView* pView = Open();
    // Another workstation's change of the header, then the application's owner service.
    MakeStory(m_news + "b.txt", "Bravo changed", kNow - 2000);
    // No refresh or Wait follows. The row must show both the new owner and the slug that was
    // changed on disk before, so it has to be read again from the file and not just given the new
    // owner.
    EXPECT_TRUE(theApp.SetCartOwner(m_news + "b.txt", "carol"));
    Select(pView, "b.txt");
    const int row = pView->FirstSelectedRow();
    EXPECT_EQ(pView->GetModel()->data(pView->GetModel()->index(row, 1), Qt::DisplayRole).toString(), "Bravo changed");
    EXPECT_EQ(pView->GetModel()->data(pView->GetModel()->index(row, 6), Qt::DisplayRole).toString(), "carol");
    // A row of another folder's window is not touched.
    EXPECT_EQ(pView->Folder().RefreshFileRow(m_home + "elsewhere.txt"), -1);
}

TEST_F(FileLogWindowTest, ARefreshInTheSameRowOrderDrawsTheRowsAgain)
{
    CFileLogView* pView = Open();
    const std::vector<std::string> before = Names(pView);
    int redrawn = 0;
    // Either signal makes the table draw again, so both raise the count; the test does not care
    // which one the program uses.
    QObject::connect(pView->GetModel(), &QAbstractItemModel::dataChanged, [&redrawn] { ++redrawn; });
    QObject::connect(pView->GetModel(), &QAbstractItemModel::modelReset, [&redrawn] { ++redrawn; });
    // Once by a refresh and once by a change to the rundown. The rows come back in the order they
    // had, so a redraw that depended on a changed order would leave the count at 0.
    for (const bool bRundown : {false, true})
    {
        redrawn = 0;
        m_nTick += 2000;
        ASSERT_TRUE(Press(pView, QKeySequence(bRundown ? "Alt+U" : "Ctrl+R")));
        Wait(pView);
        EXPECT_GT(redrawn, 0) << bRundown;
    }
}

TEST_F(FileLogWindowTest, TimerSavesChangedWidthsAfterItsDelayAndRefreshesOnItsInterval)
{
    theApp.m_nFilelogAutoUpdateSeconds = 30;
    CFileLogView* pView = Open();
    // Run again so that the delays count from the present tick; this may start the timer, which is
    // therefore stopped once more.
    pView->OnInitialUpdate();
    pView->GetTimer().stop();
    pView->GetTable()->setColumnWidth(1, 250);
    // The first check comes 3 s after the window opened, then one every 1.5 s; ten are skipped.
    for (int tick = 0; tick < 11; ++tick)
    {
        // 1600 ms is a little more than the 1.5 s between checks. The first tick is before the 3 s
        // mark, the second, at 3200 ms, makes the first check, and the eleventh makes the tenth,
        // which is the last to be skipped. The twelfth tick, after the loop, stores the width of
        // 250.
        m_nTick += 1600;
        pView->OnTimer();
    }
    EXPECT_EQ(theApp.m_iniCache.GetInt("File Log Columns", "Width1", 0, false), 100) << "nothing during the delay";
    m_nTick += 1600;
    pView->OnTimer();
    EXPECT_EQ(theApp.m_iniCache.GetInt("File Log Columns", "Width1", 0, false), 250);

    // A story that arrives is listed by the automatic refresh, 30 s after the last one.
    MakeStory(m_news + "d.txt", "Delta", kNow - 10);
    // The ticks so far add up to 19.2 s, short of the 30 s interval, so no automatic refresh has
    // come before; this step makes one due.
    m_nTick += 30000;
    pView->OnTimer();
    Wait(pView);
    EXPECT_EQ(Names(pView).size(), 4u);
    theApp.m_nFilelogAutoUpdateSeconds = 0;
}

// The rows are c, b, a. Without a selection there is no row to step from and after a.txt there is
// none to step to, and both cases stay silent; from c.txt the key opens b.txt.
TEST_F(FileLogWindowTest, NextStepsOnlyFromASelectedRowThatIsNotTheLast)
{
    CFileLogView* pView = Open();
    pView->OnFilelogNext();
    EXPECT_TRUE(Notepads().empty()) << "no selection";
    Select(pView, "a.txt");
    pView->OnFilelogNext();
    EXPECT_TRUE(Notepads().empty()) << "the last row";
    Select(pView, "c.txt");
    ASSERT_TRUE(Press(pView, QKeySequence(Qt::Key_F12)));
    ASSERT_EQ(Notepads().size(), 1u);
    EXPECT_NE(Notepads()[0]->windowTitle().toStdString().find("b.txt  Opened as of"), std::string::npos);
}

TEST_F(FileLogWindowTest, EditInfoPutsAHeaderInFrontOfAStoryWithoutOne)
{
    // Written without MakeStory, as that would put a header in front.
    std::ofstream(m_news + "plain.txt", std::ios::binary) << "Just text.\r\n";
    CFileLogView* pView = Open();
    m_answer = [](QDialog& dialog) {
        auto& header = dynamic_cast<CTextFileHeaderDlg&>(dialog);
        header.InitDialog();
        header.SlugEdit()->setText("Plain");
        header.OnOK();
        return int(QDialog::Accepted);
    };
    Select(pView, "plain.txt");
    pView->OnFilelogEditInfo();
    CTextFileHeader header;
    ASSERT_TRUE(header.ReadFromPath(m_news + "plain.txt"));
    EXPECT_EQ(header.Slug, "Plain");
    const std::string text = ReadWhole(m_news + "plain.txt");
    EXPECT_EQ(text.rfind("KT32_SCRIPT1", 0), 0u);
    // The last 12 bytes are the 10 characters of "Just text." and its line end, so the old content
    // must follow the new header unchanged.
    EXPECT_EQ(text.substr(text.size() - 12), "Just text.\r\n");
}

// Goes through dialogs too small for a test each: the notepad limit, the refresh interval, the
// slug's characters, the choice for a duplicate and the show time. Those that only need their own
// fields are built directly, the others run through the window's command.
TEST_F(FileLogWindowTest, SmallDialogsKeepTheirRules)
{
    CFileLogView* pView = Open();
    // Maximum Number Of FileLogs: 1 is stored as 2.
    m_answer = [](QDialog& dialog) {
        auto& number = dynamic_cast<CNumberDlg&>(dialog);
        number.InitDialog();
        number.m_pEdit->setText("1");
        return number.OnOK() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    pView->OnMaxFileLogs();
    EXPECT_EQ(pView->m_nMaxEditWindows, 2);
    EXPECT_EQ(theApp.m_iniCache.GetInt("Fennimar32 - Vorlund32", "Max FileLog Edit Windows", 0, false), 2);

    CFilelogAutoUpdateDlg autoUpdate;
    autoUpdate.InitDialog();
    autoUpdate.m_pEdit->setText("400");
    // 400 is above the upper bound of 360, so OK is refused and the dialog stays. 0 is inside the
    // range and accepted.
    EXPECT_FALSE(autoUpdate.OnOK());
    EXPECT_EQ(m_messages.back(), "Please enter an integer between 0 and 360.");
    autoUpdate.m_pEdit->setText("0");
    EXPECT_TRUE(autoUpdate.OnOK());
    EXPECT_EQ(autoUpdate.m_nValue, 0);

    // Each forbidden character becomes one underscore, so the length stays at 14: the colon, the
    // slash, both brackets and the question mark are replaced, while letters, digits and spaces
    // remain.
    EXPECT_EQ(CSlugEditDlg::CleanSlug("News: A/B [1]?"), "News_ A_B _1__");

    CDupChoiceDlg choice;
    choice.show();
    // The FTP button leaves the dialog open with the choice still at -1. Move sets 1 and accepts
    // it.
    choice.m_pFtp->click();
    EXPECT_TRUE(choice.isVisible());
    EXPECT_EQ(choice.m_nChoice, -1);
    choice.m_pMove->click();
    EXPECT_EQ(choice.m_nChoice, 1);
    EXPECT_EQ(choice.result(), QDialog::Accepted);

    CFolderSetShowTimeDlg zero;
    zero.InitDialog();
    // With no time given, the dialog proposes one second and not zero.
    EXPECT_EQ(zero.m_pTime->text().toStdString(), "00:00:01");
    m_answer = [](QDialog& dialog) {
        auto& showTime = dynamic_cast<CFolderSetShowTimeDlg&>(dialog);
        showTime.InitDialog();
        showTime.m_pTime->SetText("01:30:00");
        showTime.OnOK();
        return int(QDialog::Accepted);
    };
    pView->OnSetShowTime();
    // The time belongs to the folder: it is read from $Folder.ini beside the stories, not from the
    // program's own settings.
    EXPECT_EQ(theApp.m_iniCache.GetStringFromFile("Settings", "Show Length", "", m_news + "$Folder.ini", false),
              "01:30:00");

    m_messages.clear();
    pView->OnOpenImportsFolder();
    EXPECT_EQ(m_messages, std::vector<std::string>{"No IMPORTS folder located"});
}
TEST_F(FileLogWindowTest, EditInfoLeavesTheStoryToAnotherWorkstationThatClaimedItDuringTheDialog)
{
    CFileLogView* pView = Open();
    const std::string path = m_news + "a.txt";
    m_answer = [&](QDialog& dialog) {
        auto& header = dynamic_cast<CTextFileHeaderDlg&>(dialog);
        header.InitDialog();
        // The other workstation sees our claim, then bob's program takes the story regardless.
        SecondProcess other([path] {
            // The check in the other process comes first: it sees the claim only if the program
            // wrote it to disk before showing the dialog. A false result reaches the test through
            // Ok().
            CTextFileHeader seen;
            if (!seen.ReadFromPath(path) || seen.Owner != "jsmith")
                return false;
            return RewriteStoryHeader(path, CFile::shareDenyWrite, [](CTextFileHeader& h) { h.Owner = "bob"; }, "",
                                      [](const std::string&) {}, nullptr);
        });
        EXPECT_TRUE(other.Ok()) << "the claim shows to other workstations";
        header.SlugEdit()->setText("Mine now");
        // OK comes after bob has taken the story, so the program must read the owner again before
        // it writes and must not rely on what it saw when the dialog opened.
        header.OnOK();
        return int(QDialog::Accepted);
    };
    Select(pView, "a.txt");
    pView->OnFilelogEditInfo();
    EXPECT_EQ(m_messages, std::vector<std::string>{"You cannot Edit the info on the file because it is owned by bob."});
    CTextFileHeader header;
    ASSERT_TRUE(header.ReadFromPath(path));
    EXPECT_EQ(header.Slug, "Alpha fire") << "nothing written over bob's claim";
    EXPECT_EQ(header.Owner, "bob") << "bob's claim is not released by us";
}

// The claim on a story comes with a write of the folder's index. When that cannot be done the
// command stops before its dialog, so the story keeps its bytes.
TEST_F(FileLogWindowTest, EditInfoOnAFolderWhoseIndexCannotBeWrittenSaysSoAndChangesNothing)
{
    // The index's name leads nowhere: no one can write it, not even the system's administrator.
    fs::create_symlink(m_home + "gone/index", m_news + CFileLogFolder::kIndexName);
    CFileLogView* pView = Open();
    ASSERT_EQ(Names(pView).size(), 3u) << "the list still shows the stories";
    const std::string before = ReadWhole(m_news + "a.txt");
    m_answer = [](QDialog&) {
        // ADD_FAILURE marks the test as failed and goes on, so the lambda can still return its
        // int; a fatal ASSERT needs a function that returns void.
        ADD_FAILURE() << "no dialog";
        return int(QDialog::Rejected);
    };
    Select(pView, "a.txt");
    pView->OnFilelogEditInfo();
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], fmt::sprintf(CFileLogView::kIndexUnsavedText, m_news + CFileLogFolder::kIndexName));
    EXPECT_EQ(ReadWhole(m_news + "a.txt"), before);
}

TEST_F(FileLogWindowTest, NewAndLockOnAFolderThatWentAwayShowClearMessages)
{
    theApp.m_bFilelogUseSlimDialogs = true;
    CFileLogView* pView = Open();
    Select(pView, "b.txt");
    // The folder disappears while the window still lists its stories, as when a network folder is
    // lost. The commands work from a list that is no longer true.
    fs::remove_all(m_news);
    m_answer = [](QDialog& dialog) {
        auto& slugDialog = dynamic_cast<CSlugEditDlg&>(dialog);
        slugDialog.InitDialog();
        slugDialog.m_pEdit->setText("Storm");
        slugDialog.OnOK();
        return int(QDialog::Accepted);
    };
    pView->OnFilelogNew();
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], fmt::sprintf(CFileLogView::kCreateFailedText, m_news + "Storm.txt"));
    EXPECT_EQ(pView->m_strCurrentFile, m_news + "b.txt") << "the current story stays the one selected";

    m_messages.clear();
    pView->OnFilelogLockUnlock();
    // The whole list is compared, so this one message also shows that the lock question was not
    // asked.
    EXPECT_EQ(m_messages, std::vector<std::string>{CFileLogView::kDeletedText}) << "no question about a missing story";
    // Neither command may bring the folder back while trying to write into it.
    EXPECT_FALSE(fs::exists(m_news));
}

TEST_F(FileLogWindowTest, NewWithTheFullDialogCopiesOnlyTheNewStoryForTheWireBrowser)
{
    theApp.m_bFilelogSendChangesToTxt2Brw = true;
    CFileLogView* pView = Open();
    Select(pView, "c.txt"); // the story current before the command
    m_answer = [](QDialog& dialog) {
        auto& header = dynamic_cast<CTextFileHeaderDlg&>(dialog);
        header.InitDialog();
        header.SlugEdit()->setText("Storm");
        header.OnOK();
        return int(QDialog::Accepted);
    };
    pView->OnFilelogNew();
    theApp.m_bFilelogSendChangesToTxt2Brw = false;
    const std::string copy = ReadWhole(m_home + "TXT2BRW/Storm.txt");
    // The copy starts with a line of its own, made from the new story's name, in front of the
    // story's header.
    EXPECT_EQ(copy.rfind("Storm z z\r\n", 0), 0u) << copy;
    EXPECT_NE(copy.find("KT32_SCRIPT1"), std::string::npos) << "the new story's header";
    EXPECT_EQ(copy.find("Charlie"), std::string::npos) << "nothing of the story current before";
    EXPECT_EQ(copy.find("Body text."), std::string::npos);
    EXPECT_FALSE(fs::exists(m_home + "TXT2BRW/c.txt"));
    ASSERT_EQ(Notepads().size(), 1u);
}

// Walks through the states that change a button: nothing selected, a story selected, a search text
// set, and the rundown on and off again.
TEST_F(FileLogWindowTest, ToolbarButtonsFollowTheCommandsStates)
{
    CFileLogView* pView = Open();
    // Finds a button by the command number in its action's data and gives null for one that is not
    // there. The loop below checks the numbers used in this test first, so the later calls can use
    // the result without asking.
    const auto button = [&](int nId) -> QAction* {
        for (QAction* pAction : pView->GetFrame()->GetToolBar()->actions())
            if (pAction->data().toInt() == nId)
                return pAction;
        return nullptr;
    };
    for (int nId : {CFileLogView::ID_EDIT_INFO, CFileLogView::ID_LOCK_UNLOCK, CFileLogView::ID_SHOW_ALL,
                    CFileLogView::ID_INCREMENT, CFileLogView::ID_DECREMENT, CFileLogView::ID_RUNDOWN,
                    CFileLogView::ID_SEARCH})
        ASSERT_NE(button(nId), nullptr) << nId;
    EXPECT_FALSE(button(CFileLogView::ID_EDIT_INFO)->isEnabled()) << "no current story yet";
    EXPECT_FALSE(button(CFileLogView::ID_LOCK_UNLOCK)->isEnabled());
    EXPECT_FALSE(button(CFileLogView::ID_SHOW_ALL)->isEnabled());
    EXPECT_FALSE(button(CFileLogView::ID_INCREMENT)->isEnabled());
    EXPECT_FALSE(button(CFileLogView::ID_RUNDOWN)->isChecked());

    Select(pView, "a.txt");
    EXPECT_TRUE(button(CFileLogView::ID_EDIT_INFO)->isEnabled());
    EXPECT_TRUE(button(CFileLogView::ID_LOCK_UNLOCK)->isEnabled());

    m_answer = [](QDialog& dialog) {
        auto& search = dynamic_cast<CFilelogSearchDlg&>(dialog);
        search.InitDialog();
        search.m_pText->setText("fire");
        search.OnOK();
        return int(QDialog::Accepted);
    };
    button(CFileLogView::ID_SEARCH)->trigger();
    Wait(pView);
    EXPECT_TRUE(button(CFileLogView::ID_SHOW_ALL)->isEnabled()) << "a search text is set";

    // The order file is written before the rundown is switched on, which then takes its rows from
    // it.
    std::ofstream(pView->Folder().GetOrderFilePath(), std::ios::binary) << "b.txt\r\nc.txt\r\na.txt\r\n";
    button(CFileLogView::ID_RUNDOWN)->trigger();
    Wait(pView);
    EXPECT_TRUE(button(CFileLogView::ID_RUNDOWN)->isChecked());
    EXPECT_TRUE(button(CFileLogView::ID_INCREMENT)->isEnabled());
    EXPECT_TRUE(button(CFileLogView::ID_DECREMENT)->isEnabled());
    EXPECT_FALSE(button(CFileLogView::ID_DECREMENT)->isChecked()) << "never shown pressed";
    EXPECT_FALSE(button(CFileLogView::ID_SEARCH)->isEnabled());
    button(CFileLogView::ID_RUNDOWN)->trigger();
    Wait(pView);
    EXPECT_FALSE(button(CFileLogView::ID_RUNDOWN)->isChecked());
    EXPECT_TRUE(button(CFileLogView::ID_SEARCH)->isEnabled());
}

TEST_F(FileLogWindowTest, TheSelectionStaysOnItsStoryWhileASearchAddsRowsAndSortsThem)
{
    // The index lists the newest first; "f.txt" and "z.txt" become pipes that hold the search
    // reading inside the files until the test lets it on.
    MakeStory(m_news + "a.txt", "Alpha", kNow - 100, "", "", "zzz\n");
    MakeStory(m_news + "c.txt", "Charlie", kNow - 200, "", "", "zzz\n");
    MakeStory(m_news + "f.txt", "Gate one", kNow - 300);
    MakeStory(m_news + "m.txt", "Mike", kNow - 400, "", "", "zzz\n");
    MakeStory(m_news + "n.txt", "November", kNow - 500, "", "", "zzz\n");
    MakeStory(m_news + "z.txt", "Gate two", kNow - 600);
    CFileLogView* pView = Open();
    // The letters spell the expected order by age, from a at 100 s to z at 600 s and b at 2000 s.
    // It has to hold, because the counts awaited below depend on which stories lie before each
    // pipe.
    for (uint64_t line = 0; line < 7; ++line)
        ASSERT_EQ(pView->Folder().GetRowText(line, 0), std::string(1, "acfmnzb"[line]) + ".txt");
    const std::string gates[] = {m_news + "f.txt", m_news + "z.txt"};
    // Done only after the window has read the stories, so the index holds ordinary files. Opening
    // a pipe to read blocks until someone opens it to write, which stops the worker at a known
    // place.
    for (const std::string& gate : gates)
    {
        fs::remove(gate);
        ASSERT_EQ(::mkfifo(gate.c_str(), 0644), 0);
    }
    const auto pass = [](const std::string& gate) {
        // Blocks until the search has opened its end, so it cannot come too early. Closing right
        // after gives the reader an end of file, and the search goes on to the next story.
        const int fd = ::open(gate.c_str(), O_WRONLY); // returns once the search opens the pipe
        ASSERT_GE(fd, 0);
        ::close(fd);
    };
    // Watches the number of files found while the event loop runs, because the worker is still
    // busy and Wait would not return.
    const auto waitForFound = [&](int count) {
        while (pView->Folder().m_nFilesFound != count)
            QCoreApplication::processEvents();
    };
    m_answer = [](QDialog& dialog) {
        auto& search = dynamic_cast<CFilelogSearchDlg&>(dialog);
        search.InitDialog();
        search.m_pText->setText("zzz");
        // Makes the search read the stories' text, where "zzz" stands, and so reach the pipes.
        search.m_pEntire->setChecked(true);
        search.OnOK();
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(Press(pView, QKeySequence(Qt::Key_F2)));
    waitForFound(2); // a.txt and c.txt; the search waits at the first pipe
    pView->SyncRows();
    ASSERT_EQ(Names(pView), (std::vector<std::string>{"a.txt", "c.txt"}));
    Select(pView, "c.txt");

    pass(gates[0]);
    waitForFound(4); // m.txt and n.txt added; the search waits at the second pipe
    pView->SyncRows();
    ASSERT_EQ(Names(pView), (std::vector<std::string>{"a.txt", "c.txt", "m.txt", "n.txt"}));
    EXPECT_EQ(pView->FirstSelectedRow(), 1) << "rows added below keep the selection";
    EXPECT_EQ(pView->GetTable()->currentIndex().row(), 1);

    // Sorted by name, descending, once the search has ended.
    pView->OnColumnClick(0);
    // The first click sorts column 0 ascending, the second turns it to descending. Both come while
    // the search is held and take effect when it ends.
    pView->OnColumnClick(0);
    pass(gates[1]);
    Wait(pView);
    EXPECT_EQ(Names(pView), (std::vector<std::string>{"n.txt", "m.txt", "c.txt", "a.txt"}));
    // The story has moved from row 1 to row 2, so a selection kept by row number would now be on
    // m.txt.
    EXPECT_EQ(pView->RowFileName(pView->FirstSelectedRow()), "c.txt") << "the sort takes the selection along";
    EXPECT_EQ(pView->m_strCurrentFile, m_news + "c.txt");
    // A pipe left in the folder would block whatever opens it next, so both are removed before the
    // window is closed.
    for (const std::string& gate : gates)
        fs::remove(gate);
}

TEST_F(FileLogWindowTest, FTwoDuringARunningSearchShowsTheDialogOnlyOnceTheSearchStopped)
{
    CFileLogView* pView = Open();
    ASSERT_TRUE(CFileLogSearch::CreateFile(m_home + CFileLogSearch::kFileName));
    HoldStoredSearch(pView, m_answer);
    ASSERT_TRUE(pView->IsSearchRunning());
    int shown = 0;
    // Starts as true, so the false checked below was set by the dialog's answer.
    bool bRunningWhenShown = true;
    m_answer = [&](QDialog& dialog) {
        EXPECT_NE(dynamic_cast<CFilelogSearchDlg*>(&dialog), nullptr);
        ++shown;
        bRunningWhenShown = pView->IsSearchRunning();
        return int(QDialog::Rejected);
    };
    ASSERT_TRUE(Press(pView, QKeySequence(Qt::Key_F2)));
    EXPECT_EQ(shown, 0) << "not while the worker runs";
    pView->Folder().m_nFilelogBusy = 0;
    // The press only noted the request; the dialog appears from the event loop once the worker has
    // ended after the gate opened.
    while (shown == 0)
        QCoreApplication::processEvents();
    EXPECT_FALSE(bRunningWhenShown);
    EXPECT_EQ(shown, 1);
}

// The stored order names b, c and a, but not d.txt. The refresh has to take in the fourth story,
// and the selection must still be on c.txt, whichever row it has then.
TEST_F(FileLogWindowTest, ARundownRefreshKeepsTheSelectedStorySelected)
{
    CFileLogView* pView = Open();
    std::ofstream(pView->Folder().GetOrderFilePath(), std::ios::binary) << "b.txt\r\nc.txt\r\na.txt\r\n";
    ASSERT_TRUE(Press(pView, QKeySequence("Alt+U")));
    Wait(pView);
    Select(pView, "c.txt");
    // Another workstation adds a story, so the refresh brings other rows.
    MakeStory(m_news + "d.txt", "Delta", kNow - 10);
    m_nTick += 2000;
    ASSERT_TRUE(Press(pView, QKeySequence("Ctrl+R")));
    Wait(pView);
    ASSERT_EQ(Names(pView).size(), 4u);
    EXPECT_EQ(pView->RowFileName(pView->FirstSelectedRow()), "c.txt");
    EXPECT_EQ(pView->m_strCurrentFile, m_news + "c.txt");
}

TEST_F(FileLogWindowTest, ARichTextStoryGoesToTheDesktopsOpenerAsAFileUrl)
{
    std::ofstream(m_news + "story.rtf") << "{\\rtf1}";
    CFileLogView* pView = Open();
    // The program's own opener, through the desktop to the first xdg-open on the path: here a
    // script that writes what it was given into a pipe the test reads.
    const std::string bin = m_home + "bin/";
    const std::string pipe = m_home + "opened";
    fs::create_directories(bin);
    // Writes each argument on a line of its own, so a URL split into two arguments would show up
    // as two lines.
    std::ofstream(bin + "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << pipe << "'\n";
    fs::permissions(bin + "xdg-open", fs::perms::owner_all);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Opened before the script runs and without blocking; a plain open for reading would wait for
    // a writer that does not exist yet.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (bin + ":" + savedPath).c_str(), 1);
    const auto savedOpen = theApp.m_shellHooks.ShellOpen;
    theApp.m_shellHooks.ShellOpen = CShellHooks::Default().ShellOpen;
    // The test hooks are set aside, a reset yields the program's own opener, and the test hooks
    // are put back with only that one member exchanged. Messages and dialogs thus stay in the
    // test's hands.
    const FILELOG_HOOKS savedHooks = FILELOG_HOOKS::Get();
    FILELOG_HOOKS::Reset();
    const auto programOpen = FILELOG_HOOKS::Get().ShellOpen;
    FILELOG_HOOKS::Get() = savedHooks;
    FILELOG_HOOKS::Get().ShellOpen = programOpen;

    pView->OpenStory(m_news + "story.rtf");
    std::string argv;
    pollfd ready{reader, POLLIN, 0};
    // Waits up to 60 s for each piece and reads until the script closes its end, where read
    // returns 0. If nothing comes at all, the loop ends and the comparison fails instead of
    // hanging.
    while (::poll(&ready, 1, 60000) > 0)
    {
        char buffer[512];
        const ssize_t n = ::read(reader, buffer, sizeof buffer);
        if (n <= 0)
            break;
        argv.append(buffer, static_cast<size_t>(n));
    }
    ::close(reader);
    ::setenv("PATH", savedPath.c_str(), 1);
    theApp.m_shellHooks.ShellOpen = savedOpen;
    EXPECT_EQ(argv, QUrl::fromLocalFile(QString::fromStdString(m_news + "story.rtf")).toEncoded().toStdString() + "\n");
}

} // namespace

// ---- story commands that copy, move, delete and send ----

namespace
{

// The program's dated names and stamps are in local time, so the tests convert the same moment the
// same way and work in any time zone.
std::tm LocalAt(int64_t when)
{
    const std::time_t time = static_cast<std::time_t>(when);
    std::tm local{};
    ::localtime_r(&time, &local);
    return local;
}

// Clears the selection and then adds the rows one by one; Select keeps what is already selected.
// The names may come in any order, and one that is not listed is passed over in silence.
void SelectAll(CFileLogView* pView, const std::vector<std::string>& names)
{
    pView->GetTable()->clearSelection();
    for (int row = 0; row < pView->GetModel()->rowCount(); ++row)
        if (std::find(names.begin(), names.end(), pView->RowFileName(row)) != names.end())
            pView->GetTable()->selectionModel()->select(pView->GetModel()->index(row, 0),
                                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Another process, as another workstation would be: it runs the work given in a forked child,
// tells the test through a pipe once it is done, and then stays (holding what it opened) until
// the holder goes.
class OtherProcess
{
public:
    // Two pipes connect the processes: the child reports through one and waits at the other. If a
    // pipe cannot be made, no child exists and Done() stays false.
    explicit OtherProcess(const std::function<bool()>& work)
    {
        int ready[2];
        int release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0)
            return;
        // The child gets a copy of the test's memory, so the work can use the test's variables,
        // but changes it makes to them do not come back; only files, locks and the one result byte
        // do.
        m_pid = ::fork();
        if (m_pid == 0)
        {
            ::close(ready[0]);
            ::close(release[1]);
            const char result = work() ? 'y' : 'n';
            (void)!::write(ready[1], &result, 1);
            char byte;
            // Nothing is written to this pipe: the read returns 0 when the test closes its end, or
            // when the test process itself ends, so a child is not left behind. Leaving by _exit
            // skips the destructors and exit handlers copied from the test.
            while (::read(release[0], &byte, 1) > 0)
            {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        m_release = release[1];
        char result = 'n';
        // Waits until the work is done. The parent has closed its own writing end, so a child that
        // dies without answering gives an end of file here, and the result is false.
        m_bDone = ::read(ready[0], &result, 1) == 1 && result == 'y';
        ::close(ready[0]);
    }
    ~OtherProcess()
    {
        // Closing comes first, as it is what lets the child go; waiting first would block for
        // good. The wait collects the child, so its locks are gone when the destructor returns.
        if (m_release >= 0)
            ::close(m_release);
        if (m_pid > 0)
            ::waitpid(m_pid, nullptr, 0);
    }
    bool Done() const { return m_bDone; }

private:
    pid_t m_pid = -1;
    int m_release = -1;
    bool m_bDone = false;
};

// A process holding the rundown lock of a folder.
std::function<bool()> HoldRundownLock(const std::string& orderPath)
{
    // The path is copied into the function, which outlives this call. The descriptor is
    // deliberately kept open when the work returns, so the lock lasts as long as the process; it
    // therefore has to run in OtherProcess and not in the test.
    return [lockPath = orderPath + ".Lock"] {
        return OpenShared(lockPath, O_RDWR | O_CREAT, FileShare::Exclusive) >= 0;
    };
}

} // namespace

TEST_F(FileLogWindowTest, ArchiveCopiesStoriesUnderDatedNamesWithTheirTime)
{
    const std::string dest = m_home + "Arch";
    fs::create_directories(dest);
    m_strChosenFolder = dest;
    CFileLogView* pView = Open();
    Select(pView, "a.txt");
    ASSERT_TRUE(Press(pView, QKeySequence(Qt::Key_F6)));
    // The expected name is built by the program's own function from the story's name, the user and
    // the test's moment in local time, which checks that the command passes these three.
    const std::string archived = dest + "/" + FileLogOps::ArchiveName("a.txt", "jsmith", LocalAt(kNow));
    ASSERT_TRUE(fs::exists(archived)) << archived;
    EXPECT_EQ(ReadWhole(archived), ReadWhole(m_news + "a.txt"));
    // The archive keeps the story's time instead of the time of the archiving.
    EXPECT_EQ(ModifiedTime(archived), ModifiedTime(m_news + "a.txt"));
}

// A move does several things: the SBMT in the name becomes MOVED, a stamp line is added at the
// end, and a notice is written for the wire browser. The second story finds its target name taken
// and has to stay where it is.
TEST_F(FileLogWindowTest, MoveTakesTheStoryAwayWithNoticeAndStampAndNeverReplaces)
{
    const std::string out = m_home + "Out/";
    fs::create_directories(out);
    theApp.m_strTxt2BrwDir = m_home + "TXT2BRW/";
    fs::create_directories(theApp.m_strTxt2BrwDir);
    theApp.m_bDoneBtnTxt2Brw = true;
    theApp.m_bAppendMoveStampOnAltM = true;
    MakeStory(m_news + "news.SBMT.txt", "news SBMT", kNow - 500);
    MakeStory(m_news + "kept.SBMT.txt", "kept", kNow - 400);
    std::ofstream(out + "kept.MOVED.txt") << "already there";
    m_strChosenFolder = out;
    CFileLogView* pView = Open();
    Select(pView, "news.SBMT.txt");
    ASSERT_TRUE(Press(pView, QKeySequence("Alt+M")));
    EXPECT_FALSE(fs::exists(m_news + "news.SBMT.txt"));
    const std::string moved = ReadWhole(out + "news.MOVED.txt");
    char time[64];
    const std::tm local = LocalAt(kNow);
    // The stamp has a two-digit year and a 12-hour clock; in a UTC time zone kNow would read
    // 11/14/23 10:13 PM.
    std::strftime(time, sizeof time, "%m/%d/%y %I:%M %p", &local);
    const std::string stamp = fmt::sprintf("jsmith Moved File from News to %s @ %s\r\n", out, time);
    ASSERT_GE(moved.size(), stamp.size());
    // The stamp has to be the very end of the file, so the tail of the same length is compared
    // instead of searching for the text anywhere.
    EXPECT_EQ(moved.substr(moved.size() - stamp.size()), stamp);
    const std::string notice = ReadWhole(theApp.m_strTxt2BrwDir + "news.MOVED.txt");
    EXPECT_EQ(notice.rfind(fmt::sprintf("news.MOVED.txt y y\nFile: news.MOVED.txt moved to folder: %s", out), 0), 0u);

    // An existing story at the target is left alone.
    Wait(pView);
    Select(pView, "kept.SBMT.txt");
    m_messages.clear();
    ASSERT_TRUE(Press(pView, QKeySequence("Alt+M")));
    EXPECT_EQ(ReadWhole(out + "kept.MOVED.txt"), "already there");
    EXPECT_TRUE(fs::exists(m_news + "kept.SBMT.txt"));
    ASSERT_FALSE(m_messages.empty());
    EXPECT_EQ(m_messages.back(), CFileLogView::kMoveFailedText);
}

TEST_F(FileLogWindowTest, CopyAndPasteCarryStoriesToAnotherFolderOnce)
{
    theApp.m_strSysdatPath = m_home + "SYSDAT/";
    fs::create_directories(theApp.m_strSysdatPath);
    const std::string out = m_home + "Out/";
    fs::create_directories(out);
    CFileLogView* pView = Open();
    SelectAll(pView, {"a.txt", "b.txt"});
    ASSERT_TRUE(Press(pView, QKeySequence("Ctrl+C")));
    // The window still shows the folder copied from, so the paste is refused with a message, and
    // the file clipboard stays for a paste elsewhere.
    ASSERT_TRUE(Press(pView, QKeySequence("Ctrl+V")));
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], CFileLogView::kSameFolderPasteText);
    EXPECT_TRUE(fs::exists(CFileLogView::ClipFilePath()));

    pView->SetFolder(out);
    Wait(pView);
    ASSERT_TRUE(Press(pView, QKeySequence("Ctrl+V")));
    Wait(pView);
    EXPECT_EQ(ReadWhole(out + "a.txt"), ReadWhole(m_news + "a.txt"));
    EXPECT_TRUE(fs::exists(out + "b.txt"));
    EXPECT_FALSE(fs::exists(CFileLogView::ClipFilePath()));
    // Removing the pasted story makes a second paste visible: had the clipboard survived the first
    // one, a.txt would come back.
    fs::remove(out + "a.txt");
    ASSERT_TRUE(Press(pView, QKeySequence("Ctrl+V")));
    EXPECT_FALSE(fs::exists(out + "a.txt"));
}

TEST_F(FileLogWindowTest, DeleteAsksAsItsWarningSaysAndRefusesAnOutOfDateList)
{
    // The switch covers one story only. Deleting a.txt asks nothing, but three selected stories
    // still bring up the question, and No keeps them.
    theApp.m_bFilelogSuppressDeleteWarning = true;
    for (const char* name : {"d.txt", "e.txt"})
        MakeStory(m_news + name, name, kNow - 100);
    CFileLogView* pView = Open();
    Select(pView, "a.txt");
    ASSERT_TRUE(Press(pView, QKeySequence(Qt::Key_Delete)));
    EXPECT_FALSE(fs::exists(m_news + "a.txt"));
    EXPECT_TRUE(m_messages.empty());

    Wait(pView);
    SelectAll(pView, {"b.txt", "d.txt", "e.txt"});
    m_bYes = false;
    ASSERT_TRUE(Press(pView, QKeySequence(Qt::Key_Delete)));
    EXPECT_EQ(m_messages, (std::vector<std::string>{"Are you sure?"}));
    EXPECT_TRUE(fs::exists(m_news + "b.txt"));

    // Another workstation changed the index meanwhile: nothing is deleted.
    m_messages.clear();
    m_bYes = true;
    SelectAll(pView, {"b.txt"});
    {
        const std::string index = m_news + CFileLogFolder::kIndexName;
        // SetModified returns nothing, so the comma supplies the true that the work has to return.
        // The changed time alone makes the window's list out of date; the index's content stays.
        OtherProcess other([index] { return SetModified(index, kNow + 50), true; });
        ASSERT_TRUE(other.Done());
    }
    ASSERT_TRUE(Press(pView, QKeySequence(Qt::Key_Delete)));
    EXPECT_TRUE(fs::exists(m_news + "b.txt"));
    ASSERT_EQ(m_captions.size(), 1u);
    EXPECT_EQ(m_captions[0], "Out Of Date");
    theApp.m_bFilelogSuppressDeleteWarning = false;
}

TEST_F(FileLogWindowTest, AnArchiveThatCannotBeWrittenWholeIsRemovedAndReported)
{
    // The stories outgrow the file-size limit this process is given: a disk filling up mid-way.
    const std::string show = m_home + "Show/";
    fs::create_directories(show);
    // Each body has 3000 bytes and fits below the limit of 4000 set later, while the archive of
    // both needs more than 6000 and fails part of the way through.
    WriteStory(show + "s1.txt", "Show", "00:01:00", kNow - 20, std::string(3000, 'a'));
    WriteStory(show + "s2.txt", "Two", "00:02:00", kNow - 10, std::string(3000, 'b'));
    const std::string dest = m_home + "Arch/";
    fs::create_directories(dest);
    m_strChosenFolder = dest;
    m_answer = [](QDialog&) { return int(QDialog::Accepted); };
    CFileLogView* pView = Open();
    pView->SetFolder(show);
    Wait(pView);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // A write beyond the limit would by default end the process with this signal. Ignored, it lets
    // the write fail with an error that the program can report.
    const auto savedSignal = ::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard limit stays, since an ordinary process could not
    // raise it again afterwards.
    const rlimit limit{4000, saved.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    // The result is kept and checked after the limit and the signal are restored, because a
    // failing ASSERT would leave the test with both still changed.
    const bool bPressed = Press(pView, QKeySequence("Shift+F6"));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, savedSignal);
    ASSERT_TRUE(bPressed);
    EXPECT_TRUE(fs::is_empty(dest)) << "no short archive is left behind";
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].rfind("We can't write the destination file: \n" + dest, 0), 0u) << m_messages[0];
    EXPECT_EQ(m_captions[0], "Error");
}

TEST_F(FileLogWindowTest, ArchiveRundownSumsTheTimesAndMailGoesToTheSender)
{
    // Three stories of 1:00, 2:00 and 0:30.
    const std::string show = m_home + "Show/";
    fs::create_directories(show);
    WriteStory(show + "s1.txt", "Show", "00:01:00", kNow - 30, "One.\r\n");
    WriteStory(show + "s2.txt", "Two", "00:02:00", kNow - 20, "Two.\r\n");
    WriteStory(show + "s3.txt", "Three", "00:00:30", kNow - 10, "Three.\r\n");
    const std::string dest = m_home + "Arch/";
    fs::create_directories(dest);
    m_strChosenFolder = dest;
    m_answer = [](QDialog&) { return int(QDialog::Accepted); };
    CFileLogView* pView = Open();
    pView->SetFolder(show);
    Wait(pView);
    ASSERT_TRUE(Press(pView, QKeySequence("Shift+F6")));
    std::vector<std::string> written;
    // The archive's name is not known here, so the folder is listed; exactly one file must be
    // there.
    for (const auto& entry : fs::directory_iterator(dest))
        written.push_back(entry.path().filename().string());
    ASSERT_EQ(written.size(), 1u);
    const std::string archive = ReadWhole(dest + written[0]);
    // 1:00, 2:00 and 0:30 add up to 3:30. The sum replaces the first story's own time, and the
    // second story's slug line must not appear, though its text does.
    EXPECT_NE(archive.find("FILETIME:00:03:30"), std::string::npos) << archive;
    EXPECT_EQ(archive.find("FILESLUG:Two"), std::string::npos);
    for (const char* body : {"One.", "Two.", "Three."})
        EXPECT_NE(archive.find(body), std::string::npos) << body;

    // E-mail of a story that is not text: the stand-in sender gets the mail file and the address.
    fs::create_directories(m_home + "Email");
    std::ofstream(m_home + "Email/Address.dat") << "Desk;desk@x.com;Sports,News\r\n";
    const std::string sender = m_home + "Pelvorn.exe";
    // Writes each argument on its own line into a file named after the script, where the test can
    // read what the sender was given.
    std::ofstream(sender) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\n";
    fs::permissions(sender, fs::perms::owner_all);
    std::ofstream(show + "story.rtf") << "{\\rtf1 text}";
    pView->OnButtonFilelogRefresh();
    Wait(pView);
    // Really runs the program and waits for it, so the file with the arguments is complete when
    // the command returns.
    FILELOG_HOOKS::Get().StartProgram = [](const std::vector<std::string>& args) {
        CProcessHandle handle = RunProgramArguments(args);
        return handle.IsValid() && handle.Wait() == 0;
    };
    m_answer = [](QDialog& dialog) {
        if (auto* pAddress = dynamic_cast<EmailAddressDlg*>(&dialog))
            pAddress->OnOK();
        if (auto* pFolder = dynamic_cast<EmailFolderDlg*>(&dialog))
            pFolder->OnOK();
        return int(QDialog::Accepted);
    };
    Select(pView, "story.rtf");
    ASSERT_TRUE(Press(pView, QKeySequence("Ctrl+E")));
    const std::string args = ReadWhole(sender + ".args");
    const size_t end = args.find('\n');
    ASSERT_NE(end, std::string::npos) << args;
    const std::string fileArg = args.substr(0, end);
    ASSERT_EQ(fileArg.rfind("\"File=" + m_home + "Temp/", 0), 0u) << fileArg;
    EXPECT_EQ(args.substr(end + 1), "To=Desk\nFolder=Sports\nRoot=" + m_home + "\n");
    // The argument is wrapped in quotes: \"File= takes the first 6 characters and the closing
    // quote the last one, so 7 fewer than the whole are the path.
    const std::string mail = ReadWhole(fileArg.substr(6, fileArg.size() - 7));
    EXPECT_NE(mail.find("File Sent:\r\n[" + show + "story.rtf]\r\n"), std::string::npos) << mail;
    EXPECT_EQ(mail.find("rtf1"), std::string::npos);
}

TEST_F(FileLogWindowTest, PrintBrowserPutsThreeRowsLessThanThePageLinesOnAPage)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(m_home + "list.pdf"));
    printer.setPageSize(QPageSize(QPageSize::A4));
    // The lines of a page in the printer's own units and the font a painter on it starts with.
    int linesPerPage = 0;
    {
        // A second printer with the same resolution and page size is measured, so the printer
        // under test is handed over untouched. Taking the line height from a painter on that
        // device keeps the test independent of the fonts installed.
        QPrinter probe(QPrinter::HighResolution);
        probe.setOutputFormat(QPrinter::PdfFormat);
        probe.setOutputFileName(QString::fromStdString(m_home + "probe.pdf"));
        probe.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&probe);
        const QFontMetrics metrics(painter.font(), &probe);
        linesPerPage = probe.pageLayout().paintRectPixels(probe.resolution()).height() /
                       (metrics.height() + metrics.leading());
    }
    ASSERT_GT(linesPerPage, 10);
    // Five rows more than the page has lines. With L lines the first page takes L - 3 and leaves
    // (L + 5) - (L - 3) = 8 for the second; with 60 lines that is 65 rows as 57 and 8.
    const int rows = linesPerPage + 5;
    // Counts from 3 because the fixture's three stories are in the folder already.
    for (int i = 3; i < rows; ++i)
        std::ofstream(m_news + fmt::sprintf("n%03d.txt", i)) << "x";
    CFileLogView* pView = Open();
    ASSERT_EQ(pView->GetModel()->rowCount(), rows);
    const std::vector<int> pages = pView->PrintBrowserTo(printer);
    EXPECT_EQ(pages, (std::vector<int>{linesPerPage - 3, 8}));
    EXPECT_TRUE(fs::exists(m_home + "list.pdf"));
}

TEST_F(FileLogWindowTest, TheRundownWindowKeepsItsOwnOrderAndOnlyADragWritesIt)
{
    const std::string show = m_home + "Show";
    fs::create_directories(show);
    for (const char* name : {"A.txt", "B.txt", "C.txt"})
        std::ofstream(show + "/" + name) << "x";
    // Names B and A but not C. The window puts the story missing from the file at the top, which
    // gives C, B, A.
    std::ofstream(show + "/Show.ctl", std::ios::binary) << "B\r\nA\r\n";
    theApp.m_iniCache.PutString(CRundownFrame::kCommonSection, "CurrentDir", show);
    const int before = theApp.m_pRundownTemplate->GetDocumentCount();
    theApp.OnCommand(ID_NEW_RUNDOWN);
    ASSERT_EQ(theApp.m_pRundownTemplate->GetDocumentCount(), before + 1);
    auto* pView = dynamic_cast<CRundownView*>(theApp.m_pRundownTemplate->GetDocuments().back()->GetViews().front());
    ASSERT_NE(pView, nullptr);
    EXPECT_EQ(pView->Titles(), (std::vector<std::string>{"C", "B", "A"}));
    std::vector<std::string> opened;
    // Catches the request to open a story, so no notepad is needed to see which one Next chose.
    pView->m_openStory = [&](const std::string& path) { opened.push_back(path); };
    pView->OnNext();
    EXPECT_EQ(opened, (std::vector<std::string>{show + "/C.txt"}));

    const auto modified = fs::last_write_time(show + "/Show.ctl");
    pView->OnCommand(CRundownView::ID_REFRESH);
    // Showing C at the top is not a change of the order: until a story is dragged, the file keeps
    // both its time and its two lines.
    EXPECT_EQ(fs::last_write_time(show + "/Show.ctl"), modified);
    EXPECT_EQ(ReadWhole(show + "/Show.ctl"), "B\r\nA\r\n");
    // A above B.
    pView->GetList()->DropMove(2, 1);
    // The row at index 2, A, went to index 1. The first drag writes the complete order, so C is in
    // the file from now on.
    EXPECT_EQ(pView->Titles(), (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_EQ(ReadWhole(show + "/Show.ctl"), "C\r\nA\r\nB\r\n");

    // A move and a resize of the made frame are kept for the next new rundown window.
    auto* pFrame = dynamic_cast<CRundownFrame*>(theApp.m_pRundownTemplate->GetFrames().back());
    ASSERT_NE(pFrame, nullptr);
    // Remembered before the frame moves, to show that moving and resizing write to the common
    // section and leave the window's own section as it was.
    const std::string own = theApp.m_iniCache.GetString(pFrame->GetIniSection(), "WindowPos", "", false);
    pFrame->move(pFrame->x() + 17, pFrame->y() + 11);
    const std::string moved = theApp.m_iniCache.GetString(CRundownFrame::kCommonSection, "WindowPos", "", false);
    EXPECT_FALSE(moved.empty());
    pFrame->resize(pFrame->width() + 23, pFrame->height() + 19);
    const std::string resized = theApp.m_iniCache.GetString(CRundownFrame::kCommonSection, "WindowPos", "", false);
    EXPECT_NE(resized, moved);
    EXPECT_EQ(theApp.m_iniCache.GetString(pFrame->GetIniSection(), "WindowPos", "", false), own);
    EXPECT_NE(pFrame->GetIniSection(), CRundownFrame::kCommonSection);
    // The fixture's destructor deletes only notepad and file-log frames, so rundown windows are
    // removed by the test that opened them.
    for (CPersisIniMDIChildWnd* pFrame : theApp.m_pRundownTemplate->GetFrames())
        delete pFrame;
}

TEST_F(FileLogWindowTest, PasteIntoARundownPutsTheStoriesAtTheSelectedRowOfTheOrder)
{
    theApp.m_strSysdatPath = m_home + "SYSDAT/";
    fs::create_directories(theApp.m_strSysdatPath);
    const std::string out = m_home + "Out/";
    fs::create_directories(out);
    MakeStory(out + "x.txt", "X", kNow - 100);
    // Fills the file clipboard directly, as if another window had copied x.txt, so no second
    // window is needed.
    ASSERT_TRUE(FileLogOps::WriteClipFile(CFileLogView::ClipFilePath(), out, {"x.txt"}));
    CFileLogView* pView = Open();
    pView->OnCommand(CFileLogView::ID_RUNDOWN);
    Wait(pView);
    const std::vector<std::string> before = Names(pView);
    ASSERT_EQ(before.size(), 3u);
    Select(pView, before[1]);
    ASSERT_TRUE(Press(pView, QKeySequence("Ctrl+V")));
    Wait(pView);
    const std::string order = ReadWhole(pView->Folder().GetOrderFilePath());
    // The second row was selected, and the pasted story is inserted in front of it: the first
    // story, x.txt, then the other two in their old order.
    EXPECT_EQ(order, before[0] + "\r\nx.txt\r\n" + before[1] + "\r\n" + before[2] + "\r\n");
    EXPECT_EQ(Names(pView), (std::vector<std::string>{before[0], "x.txt", before[1], before[2]}));
}

TEST_F(FileLogWindowTest, DuplicateOntoTheStoryItselfKeepsTheStory)
{
    fs::create_directory_symlink(m_news, m_home + "Linked");
    const std::string original = ReadWhole(m_news + "a.txt");
    CFileLogView* pView = Open();
    struct Case
    {
        int nChoice;
        std::string target;
    };
    // 0 copies and 1 moves. Onto itself a copy could empty the story while reading it and a move
    // could delete it afterwards, so each case compares the whole content.
    for (const Case& c : {Case{0, m_news + "a.txt"}, Case{1, m_news + "a.txt"}, Case{1, m_home + "Linked/a.txt"}})
    {
        SCOPED_TRACE(c.target + " choice " + std::to_string(c.nChoice));
        Select(pView, "a.txt");
        m_strChosenFile = c.target;
        m_answer = [&](QDialog& dialog) {
            dynamic_cast<CDupChoiceDlg&>(dialog).m_nChoice = c.nChoice;
            return int(QDialog::Accepted);
        };
        m_messages.clear();
        pView->OnCommand(CFileLogView::ID_DUPLICATE);
        EXPECT_EQ(ReadWhole(m_news + "a.txt"), original);
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_EQ(m_messages[0], fmt::sprintf(CFileLogView::kDuplicateOntoItselfText, m_news + "a.txt"));
    }
    // Elsewhere it copies, then (as a move) takes the story away; no temporary is left.
    const std::string out = m_home + "Out/";
    fs::create_directories(out);
    std::ofstream(out + "a.txt") << "older";
    m_strChosenFile = out + "a.txt";
    m_answer = [](QDialog& dialog) {
        dynamic_cast<CDupChoiceDlg&>(dialog).m_nChoice = 1;
        return int(QDialog::Accepted);
    };
    pView->OnCommand(CFileLogView::ID_DUPLICATE);
    EXPECT_EQ(ReadWhole(out + "a.txt"), original);
    EXPECT_FALSE(fs::exists(m_news + "a.txt"));
    // One entry is left: the story itself, which replaced the older file of that name.
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);
}

TEST_F(FileLogWindowTest, ARundownLockedByAnotherProcessStopsDeleteAndPasteWithNothingChanged)
{
    theApp.m_strSysdatPath = m_home + "SYSDAT/";
    fs::create_directories(theApp.m_strSysdatPath);
    const std::string out = m_home + "Out/";
    fs::create_directories(out);
    MakeStory(out + "x.txt", "X", kNow - 100);
    ASSERT_TRUE(FileLogOps::WriteClipFile(CFileLogView::ClipFilePath(), out, {"x.txt"}));
    theApp.m_bFilelogSuppressDeleteWarning = true;
    CFileLogView* pView = Open();
    pView->OnCommand(CFileLogView::ID_RUNDOWN);
    Wait(pView);
    const std::string orderPath = pView->Folder().GetOrderFilePath();
    const std::string order = ReadWhole(orderPath);
    Select(pView, "b.txt");
    {
        // The child holds the lock until the end of the block, where the destructor waits for it.
        // Delete and paste are both tried within that time.
        OtherProcess other(HoldRundownLock(orderPath));
        ASSERT_TRUE(other.Done());
        // The lock's wait is over at the first look.
        theApp.m_clock.Tick = [this] { return m_nTick += 10000; };
        ASSERT_TRUE(Press(pView, QKeySequence(Qt::Key_Delete)));
        ASSERT_TRUE(Press(pView, QKeySequence("Ctrl+V")));
        theApp.m_clock.Tick = [this] { return m_nTick; };
    }
    // Each of the two commands reports the lock once. The checks after it show that story,
    // clipboard and order file are as before, so the same paste can be repeated later.
    EXPECT_EQ(m_messages, (std::vector<std::string>(2, CFileLogFolder::kLockFailedText)));
    EXPECT_TRUE(fs::exists(m_news + "b.txt"));
    EXPECT_FALSE(fs::exists(m_news + "x.txt"));
    EXPECT_TRUE(fs::exists(CFileLogView::ClipFilePath()));
    EXPECT_EQ(ReadWhole(orderPath), order);

    // Once the other process has gone, the paste kept on the clipboard goes in.
    Wait(pView);
    Select(pView, "b.txt");
    ASSERT_TRUE(Press(pView, QKeySequence("Ctrl+V")));
    EXPECT_TRUE(fs::exists(m_news + "x.txt"));
    EXPECT_FALSE(fs::exists(CFileLogView::ClipFilePath()));
    // b.txt was selected, so x.txt goes directly in front of it.
    EXPECT_NE(ReadWhole(orderPath).find("x.txt\r\nb.txt"), std::string::npos) << ReadWhole(orderPath);
    theApp.m_bFilelogSuppressDeleteWarning = false;
}

TEST_F(FileLogWindowTest, PasteKnowsTheSameFolderByItsFileAndGivesTheStoryThePastesTime)
{
    theApp.m_strSysdatPath = m_home + "SYSDAT/";
    fs::create_directories(theApp.m_strSysdatPath);
    fs::create_directory_symlink(m_news, m_home + "Linked");
    // Differs from "News/" only in the first letter, which on a case-sensitive file system is a
    // folder of its own.
    const std::string other = m_home + "news/";
    fs::create_directories(other);
    CFileLogView* pView = Open();
    // Through a link it is the same folder; a name that differs in case only is another one.
    ASSERT_TRUE(FileLogOps::WriteClipFile(CFileLogView::ClipFilePath(), m_home + "Linked", {"a.txt"}));
    ASSERT_TRUE(Press(pView, QKeySequence("Ctrl+V")));
    EXPECT_EQ(m_messages, (std::vector<std::string>{CFileLogView::kSameFolderPasteText}));

    m_messages.clear();
    ASSERT_TRUE(FileLogOps::WriteClipFile(CFileLogView::ClipFilePath(), m_news, {"a.txt"}));
    pView->SetFolder(other);
    Wait(pView);
    ASSERT_TRUE(Press(pView, QKeySequence("Ctrl+V")));
    EXPECT_TRUE(m_messages.empty());
    EXPECT_EQ(ReadWhole(other + "a.txt"), ReadWhole(m_news + "a.txt"));
    // A paste gives the copy a time of its own, unlike archiving, which keeps the story's.
    EXPECT_NE(ModifiedTime(other + "a.txt"), ModifiedTime(m_news + "a.txt"));
    // Only the story and the folder's own files: no temporary is left beside it.
    for (const auto& entry : fs::directory_iterator(other))
    {
        const std::string name = entry.path().filename().string();
        // Names that start with $ are the folder's own files, such as its index, and are allowed
        // beside the story.
        EXPECT_TRUE(name == "a.txt" || name[0] == '$') << name;
    }
}

TEST_F(FileLogWindowTest, PasteOverAStoryAsksFirstAndNeverReplacesAnotherUsersStory)
{
    theApp.m_strSysdatPath = m_home + "SYSDAT/";
    fs::create_directories(theApp.m_strSysdatPath);
    const std::string out = m_home + "Out/";
    fs::create_directories(out);
    // The two targets differ in their owner: a.txt belongs to the user, who is asked, and b.txt to
    // someone else, where the answer does not matter.
    MakeStory(out + "a.txt", "Mine", kNow - 10, "", "jsmith", "Mine.\n");
    MakeStory(out + "b.txt", "Theirs", kNow - 10, "", "mjones", "Theirs.\n");
    const std::string mine = ReadWhole(out + "a.txt");
    const std::string theirs = ReadWhole(out + "b.txt");
    CFileLogView* pView = Open();
    pView->SetFolder(out);
    Wait(pView);
    struct Case
    {
        bool bYes;
        std::string aAfter;
        std::vector<std::string> messages;
    };
    // No comes first, while the target still has its old text; after Yes that text would be gone
    // and No could not be checked.
    for (const Case& c : {Case{false, mine, {"a.txt exists.\nDo you want to replace it?", "b.txt is in use by mjones and was not replaced."}},
                          Case{true, ReadWhole(m_news + "a.txt"),
                               {"a.txt exists.\nDo you want to replace it?", "b.txt is in use by mjones and was not replaced."}}})
    {
        SCOPED_TRACE(c.bYes);
        // A paste may use up the clipboard, so the same two stories are put on it again for each
        // round.
        ASSERT_TRUE(FileLogOps::WriteClipFile(CFileLogView::ClipFilePath(), m_news, {"a.txt", "b.txt"}));
        m_messages.clear();
        m_bYes = c.bYes;
        ASSERT_TRUE(Press(pView, QKeySequence("Ctrl+V")));
        EXPECT_EQ(m_messages, c.messages);
        EXPECT_EQ(ReadWhole(out + "a.txt"), c.aAfter);
        EXPECT_EQ(ReadWhole(out + "b.txt"), theirs);
        Wait(pView);
    }
}

TEST_F(FileLogWindowTest, LoadRundownReplacesTheOrderAndAFailedCopyKeepsTheOldOne)
{
    CFileLogView* pView = Open();
    pView->OnCommand(CFileLogView::ID_RUNDOWN);
    Wait(pView);
    const std::string orderPath = pView->Folder().GetOrderFilePath();
    const std::string old = ReadWhole(orderPath);
    ASSERT_FALSE(old.empty());

    // No file has this name, so the copy fails before there is anything to take the order's place.
    // The old order must remain, without a .tmp beside it.
    m_strChosenFile = m_home + "missing.idx";
    pView->OnCommand(CFileLogView::ID_LOAD_RUNDOWN);
    EXPECT_EQ(ReadWhole(orderPath), old);
    EXPECT_EQ(m_messages, (std::vector<std::string>{"Unable to load the rundown " + m_strChosenFile}));
    EXPECT_FALSE(fs::exists(orderPath + ".tmp"));

    const std::string saved = m_home + "saved.idx";
    std::ofstream(saved, std::ios::binary) << "c.txt\r\na.txt\r\nb.txt\r\n";
    m_strChosenFile = saved;
    pView->OnCommand(CFileLogView::ID_LOAD_RUNDOWN);
    Wait(pView);
    EXPECT_EQ(ReadWhole(orderPath), ReadWhole(saved));
    EXPECT_EQ(Names(pView), (std::vector<std::string>{"c.txt", "a.txt", "b.txt"}));
}

// "Sa&ve Rundown" of the FileLog menu keeps the order under the moment's date, beside the order
// file, whose remembered status it leaves alone; Load Rundown brings the copy back.
TEST_F(FileLogWindowTest, SaveRundownWritesADatedCopyThatLoadRundownTakesBack)
{
    CFileLogView* pView = Open();
    QAction* pSave = nullptr;
    for (QAction* pAction : pView->GetFrame()->GetMenuBar()->actions().front()->menu()->actions())
        if (pAction->text() == "Sa&ve Rundown")
            pSave = pAction;
    ASSERT_NE(pSave, nullptr);
    // The clock stands at kNow, so the dated name can be worked out before the command runs.
    const std::string dated = m_news + CFileLogFolder::DatedCopyName(kNow);

    const std::string orderPath = pView->Folder().GetOrderFilePath();
    std::ofstream(orderPath, std::ios::binary) << "b.txt\r\nc.txt\r\na.txt\r\n";
    pView->OnCommand(CFileLogView::ID_RUNDOWN);
    Wait(pView);
    // Size and time of the order file are what the folder remembers about it. Saving a copy must
    // not change them, or the copy would pass for the order itself.
    const uint32_t nOrderSize = pView->Folder().m_nOrderFileSize;
    const int64_t orderTime = pView->Folder().m_OrderFileTime;
    pSave->trigger();
    EXPECT_EQ(ReadWhole(dated), "b.txt\r\nc.txt\r\na.txt\r\n");
    EXPECT_EQ(pView->Folder().m_nOrderFileSize, nOrderSize);
    EXPECT_EQ(pView->Folder().m_OrderFileTime, orderTime);

    pView->SelectRow(0);
    // Moves b below c, so that loading the dated copy has something to bring back.
    ASSERT_TRUE(Press(pView, QKeySequence(Qt::KeypadModifier | Qt::Key_Plus)));
    ASSERT_EQ(Names(pView), (std::vector<std::string>{"c.txt", "b.txt", "a.txt"}));
    m_strChosenFile = dated;
    pView->OnCommand(CFileLogView::ID_LOAD_RUNDOWN);
    Wait(pView);
    EXPECT_EQ(Names(pView), (std::vector<std::string>{"b.txt", "c.txt", "a.txt"}));

    // A list without rows has no order to keep.
    const std::string empty = m_home + "Empty/";
    fs::create_directories(empty);
    pView->SetFolder(empty);
    Wait(pView);
    pSave->trigger();
    EXPECT_FALSE(fs::exists(empty + CFileLogFolder::DatedCopyName(kNow)));
    EXPECT_TRUE(m_messages.empty());
}

// Two file-log windows side by side on two folders, shown as the user sees them.
class FileLogDragTest : public FileLogWindowTest
{
protected:
    // The base class has already set up the program when this runs, so the windows can be opened
    // here. They are tiled because a drag goes from one to the other by screen position, which
    // needs both lists visible and apart.
    FileLogDragTest()
    {
        theApp.m_strSysdatPath = m_home + "SYSDAT/";
        fs::create_directories(theApp.m_strSysdatPath);
        fs::create_directories(m_out);
        MakeStory(m_out + "x.txt", "X-ray", kNow - 500);
        m_pNews = Open();
        m_pOut = Open();
        m_pOut->SetFolder(m_out);
        Wait(m_pOut);
        m_main.resize(1200, 800);
        m_pArea->tileSubWindows();
        QCoreApplication::processEvents();
    }
    static QPoint RowCenter(CFileLogView* pView, int nRow)
    {
        return pView->GetTable()->visualRect(pView->GetModel()->index(nRow, 1)).center();
    }
    // Gives -1 for a story that is not listed, which tests use to check that one has arrived.
    static int RowOf(CFileLogView* pView, const std::string& name)
    {
        const auto names = Names(pView);
        const auto found = std::find(names.begin(), names.end(), name);
        return found == names.end() ? -1 : static_cast<int>(found - names.begin());
    }
    // The mouse pressed on a row of the news window and released over a point of the other
    // window's list: the list that had the press receives the release, as the platform does.
    void Drag(int nFromRow, const QPoint& atOther, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget* pViewport = m_pNews->GetTable()->viewport();
        const QPoint start = RowCenter(m_pNews, nFromRow);
        // The target point goes from the other list to screen coordinates and from there into
        // those of the list that was pressed, so it lies outside that list. The program has to
        // find the window below it from the position.
        const QPoint end = pViewport->mapFromGlobal(m_pOut->GetTable()->viewport()->mapToGlobal(atOther));
        // The keys held count at the release.
        const auto send = [&](QEvent::Type type, const QPoint& point, Qt::MouseButton button, Qt::MouseButtons held) {
            QMouseEvent event(type, point, pViewport->mapToGlobal(point), button, held,
                              type == QEvent::MouseButtonRelease ? modifiers : Qt::KeyboardModifiers());
            QApplication::sendEvent(pViewport, &event);
        };
        send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        QCoreApplication::processEvents();
        send(QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
        QCoreApplication::processEvents();
        // A drop can change both folders: the target gains a story, and with Ctrl the source loses
        // one. Both lists are brought up to date before the test reads them.
        Wait(m_pNews);
        Wait(m_pOut);
    }

    // Built from m_home, which the base class has initialized by the time the members of this
    // class are.
    std::string m_out = m_home + "Out/";
    CFileLogView* m_pNews = nullptr;
    CFileLogView* m_pOut = nullptr;
};

TEST_F(FileLogDragTest, ADropOnARowOfAnotherWindowCopiesAndWithCtrlMovesTheStories)
{
    ASSERT_EQ(m_pNews->Folder().GetFolder(), m_news);
    ASSERT_EQ(m_pOut->Folder().GetFolder(), m_out);
    m_pNews->SelectRow(RowOf(m_pNews, "a.txt"));
    Drag(RowOf(m_pNews, "a.txt"), RowCenter(m_pOut, 0));
    EXPECT_EQ(ReadWhole(m_out + "a.txt"), ReadWhole(m_news + "a.txt"));
    EXPECT_NE(RowOf(m_pOut, "a.txt"), -1);
    EXPECT_FALSE(fs::exists(CFileLogView::ClipFilePath())) << "the paste took the file clipboard";

    // Several selected stories go together; with Ctrl held they leave their folder.
    theApp.m_bFilelogSuppressDeleteWarning = true;
    m_pNews->GetTable()->clearSelection();
    for (const char* name : {"b.txt", "c.txt"})
        m_pNews->GetTable()->selectionModel()->select(m_pNews->GetModel()->index(RowOf(m_pNews, name), 0),
                                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The press is on c.txt, one of two selected rows. The drag has to take the whole selection
    // and not shrink it to the row pressed.
    Drag(RowOf(m_pNews, "c.txt"), RowCenter(m_pOut, 0), Qt::ControlModifier);
    theApp.m_bFilelogSuppressDeleteWarning = false;
    EXPECT_TRUE(fs::exists(m_out + "b.txt"));
    EXPECT_TRUE(fs::exists(m_out + "c.txt"));
    EXPECT_FALSE(fs::exists(m_news + "b.txt"));
    EXPECT_FALSE(fs::exists(m_news + "c.txt"));
    EXPECT_EQ(Names(m_pNews), (std::vector<std::string>{"a.txt"}));
    EXPECT_EQ(m_messages, std::vector<std::string>{"Are you sure?"}) << "deleting several asks once more";
}

// Ctrl+C, a drag of other stories, then Ctrl+V: the paste takes what was copied.
TEST_F(FileLogDragTest, ADragLeavesTheCopiedStoriesOnTheFileClipboard)
{
    m_pNews->SelectRow(RowOf(m_pNews, "c.txt"));
    ASSERT_TRUE(Press(m_pNews, QKeySequence("Ctrl+C")));
    // Kept as text, so that after the drag the clipboard can be compared byte by byte and not just
    // for its existence.
    const std::string copied = ReadWhole(CFileLogView::ClipFilePath());
    ASSERT_FALSE(copied.empty());

    m_pNews->SelectRow(RowOf(m_pNews, "a.txt"));
    Drag(RowOf(m_pNews, "a.txt"), RowCenter(m_pOut, 0));
    ASSERT_TRUE(fs::exists(m_out + "a.txt"));
    EXPECT_EQ(ReadWhole(CFileLogView::ClipFilePath()), copied);

    ASSERT_TRUE(Press(m_pOut, QKeySequence("Ctrl+V")));
    Wait(m_pOut);
    EXPECT_EQ(ReadWhole(m_out + "c.txt"), ReadWhole(m_news + "c.txt"));
    EXPECT_TRUE(m_messages.empty()) << m_messages.front();
}

TEST_F(FileLogDragTest, AMoveDeletesOnlyTheStoriesThatArrivedAndADropBesideTheRowsIsRefused)
{
    // Another folder's story of the same name is kept: the one dragged stays where it was.
    MakeStory(m_out + "b.txt", "Kept", kNow - 400);
    m_pOut->OnButtonFilelogRefresh();
    Wait(m_pOut);
    // No to the question about replacing: b.txt does not arrive, so Ctrl must not delete it from
    // its own folder either.
    m_bYes = false;
    m_pNews->SelectRow(RowOf(m_pNews, "b.txt"));
    Drag(RowOf(m_pNews, "b.txt"), RowCenter(m_pOut, 0), Qt::ControlModifier);
    EXPECT_TRUE(fs::exists(m_news + "b.txt"));
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], "b.txt exists.\nDo you want to replace it?");

    // Below the rows of a list that has rows is no drop.
    m_messages.clear();
    m_pNews->SelectRow(RowOf(m_pNews, "a.txt"));
    const int nLast = m_pOut->GetModel()->rowCount() - 1;
    const QRect last = m_pOut->GetTable()->visualRect(m_pOut->GetModel()->index(nLast, 1));
    // Makes sure that the drop point is still within the visible list. The refusal then comes from
    // the missing row there, not from having left the window.
    ASSERT_LT(last.bottom() + last.height(), m_pOut->GetTable()->viewport()->height());
    Drag(RowOf(m_pNews, "a.txt"), last.center() + QPoint(0, last.height()));
    EXPECT_FALSE(fs::exists(m_out + "a.txt"));
    EXPECT_EQ(m_messages, std::vector<std::string>{CFileLogView::kDropOutsideText});
}

// Row 0 has none above it, so the command must neither open a notepad nor move the selection.
TEST_F(FileLogWindowTest, PriorOnTheFirstRowDoesNothing)
{
    CFileLogView* pView = Open();
    pView->SelectRow(0);
    const size_t notepads = Notepads().size();
    pView->OnCommand(CFileLogView::ID_PRIOR);
    EXPECT_EQ(Notepads().size(), notepads);
    EXPECT_EQ(pView->FirstSelectedRow(), 0);
}

TEST_F(FileLogWindowTest, TheRundownWindowsTitleNamesACustomFolderOnlyForItsOwnFolders)
{
    const std::string archive = m_home + "NewsArchive";
    fs::create_directories(archive);
    fs::create_directories(m_news + "Late");
    theApp.OnCommand(ID_NEW_RUNDOWN);
    auto* pView = dynamic_cast<CRundownView*>(theApp.m_pRundownTemplate->GetDocuments().back()->GetViews().front());
    ASSERT_NE(pView, nullptr);
    CPersisIniMDIChildWnd* pFrame = theApp.m_pRundownTemplate->GetFrames().back();
    const auto title = [pFrame] { return pFrame->windowTitle().toStdString(); };
    struct Case
    {
        std::string folder;
        std::string title;
    };
    // Late lies inside the custom folder, so the label is joined with the rest of the path: News
    // and Late. NewsArchive begins with the same letters but is a different folder, so its full
    // path is shown.
    for (const Case& c : {Case{m_news + "Late", "Rundown - NewsLate"}, Case{m_news, "Rundown - News"},
                          Case{archive, "Rundown - " + archive}})
    {
        pView->SetFolder(c.folder);
        EXPECT_EQ(title(), c.title) << c.folder;
    }
    for (CPersisIniMDIChildWnd* pFrame : theApp.m_pRundownTemplate->GetFrames())
        delete pFrame;
}

TEST_F(FileLogWindowTest, TheMailDialogNamesAnAliasThatIsNoMarket)
{
    fs::create_directories(m_home + "Email");
    const std::string book = m_home + "Email/Address.dat";
    std::ofstream(book, std::ios::binary) << "Desk;desk@x.com;News\r\n";
    const auto saved = ADDRESS_BOOK_HOOKS::Get().Message;
    std::vector<std::string> told;
    ADDRESS_BOOK_HOOKS::Get().Message = [&](const std::string& text, const std::string&) { told.push_back(text); };
    CNotepadEmailDlg dialog(book);
    dialog.OnInitDialog();
    // Desk is in the address book and Nobody is not. Only the second may be reported, and the
    // first must still end up among the addresses.
    for (const char* typed : {"Desk", "Nobody"})
    {
        dialog.m_pTyped->setText(typed);
        dialog.OnAddTyped();
    }
    dialog.OnOK();
    // Put back before the checks, as the hook refers to the local list.
    ADDRESS_BOOK_HOOKS::Get().Message = saved;
    EXPECT_EQ(told, (std::vector<std::string>{"No market named Nobody"}));
    EXPECT_NE(dialog.m_strAddresses.find("desk@x.com"), std::string::npos) << dialog.m_strAddresses;
}

namespace
{

TEST_F(FileLogWindowTest, PrintOpensTheStoryInANotepadThatPrintsItAndCloses)
{
    const NOTEPAD_SERVICES saved = NOTEPAD_SERVICES::Get();
    const std::string pdf = m_home + "story.pdf";
    int nPrints = 0;
    // Takes the place of the print dialog and sends the pages to a PDF in the test's folder, so no
    // printer is needed. The count shows that the user would be asked once.
    NOTEPAD_SERVICES::Get().PrintDialog = [&](QPrinter& printer) {
        ++nPrints;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        return true;
    };
    CFileLogView* pView = Open();
    Select(pView, "a.txt");
    ASSERT_TRUE(Press(pView, QKeySequence(Qt::Key_F5)));
    // The notepad closes itself after printing, and its deletion is a posted event that has to be
    // delivered before the notepads are counted.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(nPrints, 1);
    EXPECT_TRUE(fs::exists(pdf));
    EXPECT_GT(fs::file_size(pdf), 0u);
    EXPECT_TRUE(Notepads().empty()) << "the notepad that printed is closed";
    // The service refers to locals of this test, so the saved set has to return before they go out
    // of scope.
    NOTEPAD_SERVICES::Get() = saved;
}

} // namespace
