/*
 * Drives real notepad windows in a main window's MDI area, from opening and typing to saving,
 * backing up, locking and closing. The fixture builds a home folder on disk, points the global
 * application object at it, fixes the clock and replaces the questions a notepad asks with
 * functions the tests can swap. A test opens a document through a template, reaches its view and
 * frame from there, acts by key, command or direct call, and then compares titles, recorded
 * messages and the bytes of the story files. As the application object and the hooks are shared by
 * all tests, the fixture and the tests put changed settings back.
 */
#include "support/LocalTimes.h"
#include "support/NewsWindowTestSupport.h"
#include "support/QApplicationEnvironment.h"

#include "shell/frame/CMainFrame.h"
#include "shell/frame/CMultiDocTemplate.h"
#include "shell/app/CQVApp.h"
#include "shell/app/IFileLogView.h"
#include "shell/frame/WindowPlacement.h"
#include "news/notepad/NoteStoryFile.h"
#include "news/notepad/ui/CQVNoteDoc.h"
#include "news/notepad/ui/CQVNoteFrame.h"
#include "news/notepad/ui/CQVNoteView.h"
#include "news/notepad/ui/AddressBookDialogs.h"
#include "news/notepad/ui/CTextFileHeaderDlg.h"
#include "news/notepad/ui/NotepadDialogs.h"
#include "news/notepad/ui/NotepadWindows.h"
#include "ui/controls/CDateEdit.h"
#include "ui/controls/CTimeEdit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// Set up while globals are initialised, so the QApplication environment is registered before any
// test runs. The test library takes ownership of the object.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

// A missing file reads as empty, so a check on its content fails with a message instead of an
// exception.
std::string Slurp(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// The stream is a temporary: it is flushed and closed at the end of the statement, so the file is
// complete on disk when the function returns. An existing file is emptied first.
void Spit(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A home folder with a user folder, the program's templates and notepad windows in a main
// window's MDI area, and every question of the notepad answered by the test.
class NotepadWindowTest : public ::testing::Test
{
protected:
    // The path members further down are initialised before this body runs, so home, user and the
    // others can be used here at once. The folders come first, then the settings that name them,
    // then the hooks, and the main window last.
    NotepadWindowTest()
    {
        fs::create_directories(home + "USERS/ALICE/tempdocs");
        fs::create_directories(home + "FORMAT");
        fs::create_directories(sysdat);
        fs::create_directories(stories);
        UseIniCacheIn(home);
        // The station settings are fixed character arrays; snprintf cuts a path that is too long
        // and still ends it with a zero.
        std::snprintf(theApp.m_stationConfig.szHomeFolder, sizeof theApp.m_stationConfig.szHomeFolder, "%s",
                      home.c_str());
        std::snprintf(theApp.m_stationConfig.szUserFolder, sizeof theApp.m_stationConfig.szUserFolder, "%s",
                      user.c_str());
        std::snprintf(theApp.m_stationConfig.szOutputName, sizeof theApp.m_stationConfig.szOutputName, "PRINTER");
        theApp.m_strSysdatPath = sysdat;
        theApp.m_strLoggedInPerson = "alice";
        theApp.m_strUserName = "alice";
        theApp.m_strDefaultNotepadDirectory = stories;
        // The fixed time is 3 July 2019, 9:05:07. Archive names are built from it, so they can be
        // compared letter by letter.
        theApp.m_clock.Now = [] { return CTime(LocalTime(2019, 7, 3, 9, 5, 7)); };
        theApp.m_uiHooks.MessageBox = [this](const std::string& text) { messages.push_back(text); };
        CQVNoteDoc::ResetBackupsSetting();

        // Hooks() returns a reference to one set shared by all documents. The program's own
        // functions are copied aside before they are replaced, both for the destructor and for the
        // test that calls them.
        NOTEPAD_HOOKS& hooks = CQVNoteDoc::Hooks();
        m_savedHooks = hooks;
        hooks.MessageBox = [this](const std::string& text) { messages.push_back(text); };
        hooks.AskYesNo = [](const std::string&) { return true; };
        hooks.AskOkCancel = [](const std::string&, const std::string&) { return true; };
        hooks.AskSave = [](bool, bool& bRetain) {
            bRetain = false;
            return 6;
        };
        // The test's edits go into the dialog's fields before OnOK runs, so they pass through the
        // same checks as typed text. With editHeader empty the header is accepted as it is shown.
        hooks.RunHeaderDialog = [this](CTextFileHeaderDlg& dialog) {
            if (editHeader)
                editHeader(dialog);
            return dialog.OnOK();
        };
        // The folder is read when the question comes, so a test can change chosenFolder after the
        // notepad is open. An empty string stands for a cancelled choice.
        hooks.ChooseFolder = [this](const std::string&) { return chosenFolder; };
        hooks.BrowseFolder = [this](const std::string&) { return browsedFolder; };
        m_savedSources = CTextFileHeaderDlg::SourceProvider();
        CTextFileHeaderDlg::SourceProvider() = TestHeaderSources;

        RegisterNotepadWindows();
        theApp.RegisterDocumentTemplates();
        area = ShowMainWindow(main);
    }

    // The frames are deleted first, while hooks, folders and settings still stand, because a
    // closing notepad may release its story or look for its backup. The discard flag keeps changed
    // notepads from asking. The folder tree goes last.
    ~NotepadWindowTest() override
    {
        theApp.m_bDiscardUnsavedNotepads = true;
        for (CMultiDocTemplate* pTemplate :
             {theApp.m_pNotepadTemplate, theApp.m_pFileLogNotepadTemplate, theApp.m_pRundownNotepadTemplate})
            if (pTemplate)
                for (CPersisIniMDIChildWnd* pFrame : pTemplate->GetFrames())
                    delete pFrame;
        theApp.m_bDiscardUnsavedNotepads = false;
        CQVNoteDoc::Hooks() = m_savedHooks;
        CTextFileHeaderDlg::SourceProvider() = m_savedSources;
        // The main window is a member and is destroyed right after this body, so the application
        // must not keep pointers to it or to its MDI area.
        theApp.m_docManager.SetMdiArea(nullptr);
        theApp.m_pMainWnd = nullptr;
        theApp.m_clock = CAppClock();
        CPersisIniMDIChildWnd::SetIniCache(nullptr);
        theApp.m_iniCache.RemoveAll();
        fs::remove_all(root);
    }

    // An empty path opens a new notepad. The result is null when the template refuses to open one,
    // so callers check it before use.
    CQVNoteDoc* Open(const std::string& path = {}, CMultiDocTemplate* pTemplate = nullptr)
    {
        return dynamic_cast<CQVNoteDoc*>(
            (pTemplate ? pTemplate : theApp.m_pNotepadTemplate)->OpenDocumentFile(path));
    }
    // Takes the first view, so the document must have one; Frame depends on it in the same way.
    static CQVNoteView* View(CQVNoteDoc* pDoc) { return dynamic_cast<CQVNoteView*>(pDoc->GetViews().front()); }
    static CQVNoteFrame* Frame(CQVNoteDoc* pDoc) { return View(pDoc)->GetFrame(); }
    // The repeat count travels in one event, as when a held key is delivered as a single press.
    // sendEvent returns after the editor has handled it, so the result can be checked on the next
    // line.
    static void Key(CQVNoteView* pView, int nKey, const QString& text, int nCount = 1)
    {
        QKeyEvent press(QEvent::KeyPress, nKey, Qt::NoModifier, text, false, static_cast<ushort>(nCount));
        QApplication::sendEvent(pView->GetEdit(), &press);
    }
    // Triggers the view's command that has the keys, as the key press does; false when none has.
    static bool PressShortcut(CQVNoteView* pView, const char* keys)
    {
        // A disabled action is passed over, so a shortcut that exists but is switched off also
        // returns false.
        for (QAction* pAction : pView->actions())
            if (pAction->shortcuts().contains(QKeySequence(keys)) && pAction->isEnabled())
            {
                pAction->trigger();
                return true;
            }
        return false;
    }
    // Writes a story with a full header and the body "Body". With an empty owner the owner line is
    // left out altogether instead of being written with no value, so the story is free to take.
    std::string Story(const std::string& name, const std::string& owner)
    {
        const std::string path = stories + name;
        Spit(path, "KT32_SCRIPT1\r\nFILESLUG:Budget\r\nFILECATG:z\r\nFILEWHOM:\r\nFILEWRIT:\r\nFILEDATE:\r\n"
                   "FILESHOW:\r\nFILETIME:10:00:00\r\nFILENEXT:\r\n" +
                       (owner.empty() ? std::string() : "FILEOWNR:" + owner + "\r\n") + "Body\r\n");
        return path;
    }

    // These paths are built from one another in the order of declaration: root, home, user,
    // sysdat. Moving one above the path it uses would read a string that does not exist yet. The
    // process id keeps parallel runs apart.
    const std::string root = (fs::temp_directory_path() / ("notepadwin" + std::to_string(::getpid()))).string();
    const std::string home = root + "/HOME/";
    const std::string user = home + "USERS/ALICE/";
    const std::string sysdat = user + "SYSDAT/";
    const std::string stories = home + "STORIES/";
    QMainWindow main;
    QMdiArea* area = nullptr;
    std::vector<std::string> messages;
    std::function<void(CTextFileHeaderDlg&)> editHeader;
    // Starts as the stories folder, so a save that asks for a folder succeeds unless the test
    // changes this.
    std::string chosenFolder = stories;
    std::string browsedFolder;

    // The program's own questions and dialogs, as the notepad has them outside tests.
    const NOTEPAD_HOOKS& ProgramHooks() const { return m_savedHooks; }

private:
    // Filled in the constructor before the replacements are set, and written back by the
    // destructor.
    NOTEPAD_HOOKS m_savedHooks;
    std::function<CTextFileHeaderDlg::SOURCES()> m_savedSources;
};

TEST_F(NotepadWindowTest, PlainNotepadsTakeTheLowestFreeNumber)
{
    CQVNoteDoc* pFirst = Open();
    CQVNoteDoc* pSecond = Open();
    CQVNoteDoc* pThird = Open();
    ASSERT_TRUE(pFirst && pSecond && pThird);
    EXPECT_EQ(pFirst->GetTitle(), "Notepad1 - Fennimar - Notepad1.txt");
    EXPECT_EQ(pThird->GetHeader().Slug, "Notepad3");
    EXPECT_EQ(pThird->GetHeader().Time, "00:00:00");
    EXPECT_EQ(pThird->GetTitle(), "Notepad3 - Fennimar - Notepad3.txt");
    // Numbers start at 0 while titles and slugs start at 1: the third notepad holds number 2 and
    // is called Notepad3.
    EXPECT_EQ(Frame(pThird)->GetNotepadNumber(), 2);
    Frame(pSecond)->close();
    // A closed frame is deleted later, through the event queue. Sending the deferred deletes now
    // frees its number before the next notepad opens; processing other events would not be needed
    // for that.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CQVNoteDoc* pNext = Open();
    EXPECT_EQ(Frame(pNext)->GetNotepadNumber(), 1);
    EXPECT_EQ(pNext->GetHeader().Slug, "Notepad2");
    EXPECT_EQ(theApp.m_nOpenPlainNotepads, 3);
    const struct
    {
        CMultiDocTemplate* pTemplate;
        int nKind;
    } others[] = {{theApp.m_pFileLogNotepadTemplate, 1}, {theApp.m_pRundownNotepadTemplate, 2}};
    // The file-log and rundown notepads report number 0 without holding it. Number 0 still belongs
    // to the first plain notepad, and the next plain one after the loop gets 3, because 0, 1 and 2
    // are taken.
    for (const auto& other : others)
    {
        SCOPED_TRACE(other.nKind);
        CQVNoteDoc* pOther = Open({}, other.pTemplate);
        ASSERT_NE(pOther, nullptr);
        EXPECT_EQ(pOther->GetKind(), other.nKind);
        EXPECT_EQ(Frame(pOther)->GetNotepadNumber(), 0) << "takes no number";
        EXPECT_EQ(theApp.m_nOpenPlainNotepads, 3) << "and is not counted";
    }
    // The lowest free number is still the next plain notepad's.
    EXPECT_EQ(Frame(Open())->GetNotepadNumber(), 3);
}

TEST_F(NotepadWindowTest, TheApplicationCountsPlainNotepadsAndKeepsOnePerScreen)
{
    CQVNoteDoc* pFirst = Open();
    EXPECT_EQ(theApp.m_nOpenPlainNotepads, 1);
    EXPECT_EQ(theApp.m_pNotepadTemplate->GetSlot(0), Frame(pFirst));
    // A notepad opened for the other screen of the dual-screen layout takes that screen's entry.
    CPersisIniMDIChildWnd::SetDefaultScreen(1);
    CQVNoteDoc* pRight = Open();
    // The default screen is shared by all windows, so it goes back to 0 as soon as the one notepad
    // for the other screen is open.
    CPersisIniMDIChildWnd::SetDefaultScreen(0);
    EXPECT_EQ(theApp.m_nOpenPlainNotepads, 2);
    EXPECT_EQ(theApp.m_pNotepadTemplate->GetSlot(1), Frame(pRight));
    EXPECT_EQ(theApp.m_pNotepadTemplate->GetSlot(0), Frame(pFirst));
    CQVNoteDoc* pFileLog = Open({}, theApp.m_pFileLogNotepadTemplate);
    // The file-log notepad opens on screen 0 as well, where it would replace the first notepad's
    // entry if it were treated as a plain one.
    EXPECT_EQ(theApp.m_pNotepadTemplate->GetSlot(0), Frame(pFirst)) << "file-log notepads are not plain";
    EXPECT_EQ(theApp.m_nOpenPlainNotepads, 2);
    // New shows the count in the window text until the title replaces it.
    EXPECT_TRUE(pRight->OnCommand(CQVNoteDoc::ID_FILE_NEW));
    // After New the notepad keeps its number, so its name is still Notepad2 although the count of
    // open notepads was shown in between.
    EXPECT_EQ(pRight->GetTitle(), "Notepad2 - Fennimar - Notepad2.txt");

    Frame(pRight)->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(theApp.m_nOpenPlainNotepads, 1);
    // The entry must be cleared with the close, otherwise the template would hold a pointer to a
    // deleted frame.
    EXPECT_EQ(theApp.m_pNotepadTemplate->GetSlot(1), nullptr) << "a closed notepad leaves its screen's entry";
    Frame(pFileLog)->close();
    Frame(pFirst)->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(theApp.m_nOpenPlainNotepads, 0);
    EXPECT_EQ(theApp.m_pNotepadTemplate->GetSlot(0), nullptr);
}

TEST_F(NotepadWindowTest, FontMarginsAndPlacementsComeFromTheSettings)
{
    CIniCache& store = theApp.m_iniCache;
    // Puts font name, font data and margins of one section into the settings cache under the
    // second settings file, so no real settings file has to be written.
    const auto put = [&](const std::string& section, const std::string& face, const std::string& data,
                         const std::string& margins) {
        store.PutStringFromFile(section, "FontName", face, theApp.m_strSecondIni);
        store.PutStringFromFile(section, "FontData", data, theApp.m_strSecondIni);
        store.PutStringFromFile(section, "Margins", margins, theApp.m_strSecondIni);
    };
    // In the font data the first number is the height, negative for pixels, so -20 gives 20
    // pixels. The fifth is the weight, 700 being bold; the sixth is italic and the seventh
    // underline, which the Arial and Georgia rows each switch on alone.
    put("CommonNotepad", "Courier New", "-20,0,0,0,700,0,0,0,0,0,0,0,0", "720,360,1080,180");
    put("CommonFilelogNotepad", "Arial", "-24,0,0,0,400,1,0,0,0,0,0,0,0", "100,200,300,400");
    // Sections count notepads from 0, so "Notepad1" belongs to the second plain notepad. The first
    // finds no section of its own and uses the common one.
    put("Notepad1", "Georgia", "-30,0,0,0,400,0,1,0,0,0,0,0,0", "1,2,3,4");
    WINDOWPLACEMENT fileLogPlace, rundownPlace;
    // The placement holds edges, the geometry holds a size: left 30, top 40, right 530 and bottom
    // 440 become a rectangle of 500 by 400 at 30, 40.
    fileLogPlace.rcNormalPosition = {30, 40, 530, 440};
    rundownPlace.rcNormalPosition = {60, 20, 460, 320};
    theApp.m_fileLogNotepadPlacement = fileLogPlace;
    theApp.m_rundownNotepadPlacement = rundownPlace;

    // The order of the rows matters. The notepads stay open during the loop, so the second plain
    // row gets number 1 and with it the Georgia section. The rundown row has no settings and shows
    // the built-in font and margins of one inch, 1440 twips.
    const struct
    {
        CMultiDocTemplate* pTemplate;
        const char* face;
        int nPixels;
        bool bBold, bItalic, bUnderline;
        const char* margins;
        std::optional<QRect> geometry;
    } cases[] = {
        {theApp.m_pNotepadTemplate, "Courier New", 20, true, false, false, "720,360,1080,180", {}},
        {theApp.m_pNotepadTemplate, "Georgia", 30, false, false, true, "1,2,3,4", {}}, // its own section
        {theApp.m_pFileLogNotepadTemplate, "Arial", 24, false, true, false, "100,200,300,400", QRect(30, 40, 500, 400)},
        {theApp.m_pRundownNotepadTemplate, "Times New Roman", 16, false, false, false, "1440,1440,1440,1440",
         QRect(60, 20, 400, 300)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.face);
        CQVNoteDoc* pDoc = Open({}, c.pTemplate);
        ASSERT_NE(pDoc, nullptr);
        const QFont font = View(pDoc)->GetEdit()->font();
        EXPECT_EQ(font.family().toStdString(), c.face);
        EXPECT_EQ(font.pixelSize(), c.nPixels);
        EXPECT_EQ(font.bold(), c.bBold);
        EXPECT_EQ(font.italic(), c.bItalic);
        EXPECT_EQ(font.underline(), c.bUnderline);
        EXPECT_EQ(View(pDoc)->GetPrintMargins(), *ParseMargins(c.margins));
        if (c.geometry)
        {
            EXPECT_EQ(Frame(pDoc)->geometry(), *c.geometry);
        }
    }
    // The application object outlives the test; left in place, these rectangles would also
    // position the notepads of later tests.
    theApp.m_fileLogNotepadPlacement.reset();
    theApp.m_rundownNotepadPlacement.reset();
}

TEST_F(NotepadWindowTest, TheModifiedMarkFollowsTheText)
{
    CQVNoteDoc* pDoc = Open();
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(Frame(pDoc)->windowTitle().toStdString(), "Notepad1 - Fennimar - Notepad1.txt");
    View(pDoc)->GetEdit()->insertPlainText("a");
    EXPECT_EQ(Frame(pDoc)->windowTitle().toStdString(), "Notepad1 - Fennimar - Notepad1.txt*");
    EXPECT_EQ(pDoc->GetTitle(), "Notepad1 - Fennimar - Notepad1.txt*");
    View(pDoc)->GetEdit()->insertPlainText("b");
    EXPECT_EQ(pDoc->GetTitle(), "Notepad1 - Fennimar - Notepad1.txt*") << "one mark";
    const std::string path = Story("mark.txt", "");
    // Clears the edits made above, so the open that follows starts from an unmodified notepad with
    // nothing to ask about.
    pDoc->SetModifiedFlag(false);
    ASSERT_TRUE(pDoc->OnOpenDocument(path));
    // The notepad keeps its own number in the title and just the file name changes. Loading text
    // into the editor must not count as an edit, so the mark is gone.
    EXPECT_EQ(pDoc->GetTitle(), "Notepad1 - Fennimar - mark.txt");
    View(pDoc)->GetEdit()->insertPlainText("c");
    EXPECT_EQ(Frame(pDoc)->windowTitle().toStdString(), "Notepad1 - Fennimar - mark.txt*");
}

TEST_F(NotepadWindowTest, TheHundredAndTwentyNinthNotepadIsRefused)
{
    // Takes all the numbers straight from the shared pool, which has the same effect as 128 open
    // windows without building them.
    for (int n = 0; n < CNotepadNumbers::kCount; ++n)
        CQVNoteFrame::Numbers().Allocate();
    EXPECT_EQ(Open(), nullptr);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "No more than 128 notepads can be open at once.");
    // The pool belongs to the frame class and not to this test, so all numbers are handed back or
    // no later test could open a notepad.
    for (int n = 0; n < CNotepadNumbers::kCount; ++n)
        CQVNoteFrame::Numbers().Release(n);
}

TEST_F(NotepadWindowTest, AStoryOwnedElsewhereIsLockedAndNeverSavedOver)
{
    // The story names bob as owner while alice is logged in, so the notepad may show it but not
    // write to it.
    const std::string path = Story("Budget.txt", "bob");
    const std::string before = Slurp(path);
    CQVNoteDoc* pDoc = Open(path);
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(Frame(pDoc)->GetPaneText(CQVNoteFrame::ID_INDICATOR_LOCK), "Locked by=bob");
    // Opening alone must leave the bytes as they were: a taken story would now carry alice's owner
    // line.
    EXPECT_EQ(Slurp(path), before);
    View(pDoc)->GetEdit()->insertPlainText("more ");
    // The command returns true because it was handled, not because anything was saved. The refusal
    // shows in the message and in the unchanged file.
    EXPECT_TRUE(pDoc->OnCommand(CQVNoteDoc::ID_FILE_SAVE));
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "The File you are trying to save is currently owned by bob.\nPlease save it with a "
                               "DIFFERENT name.");
    EXPECT_EQ(Slurp(path), before);
}

TEST_F(NotepadWindowTest, OpeningTakesTheStoryAndClosingReleasesItKeepingItsTime)
{
    // Stands in for the file log window: it says which folder it shows and records the rows it is
    // asked to refresh.
    struct FileLogWindow : IFileLogView
    {
        std::string folder;
        std::vector<std::string> refreshed;
        std::string GetCurrentFolder() const override { return folder; }
        void RefreshFileRow(const std::string& path) override { refreshed.push_back(path); }
    } fileLog;
    fileLog.folder = stories;
    // The application now points to a local object, so the list is emptied again at the end of the
    // test before that object goes out of scope.
    theApp.m_fileLogViews = {&fileLog, nullptr};
    const struct
    {
        const char* name;
        bool bHeader;
    } cases[] = {{"free.txt", true}, {"plain.txt", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = c.bHeader ? Story(c.name, "") : stories + c.name;
        if (!c.bHeader)
            Spit(path, "Body\r\n");
        CQVNoteDoc* pDoc = Open(path);
        ASSERT_NE(pDoc, nullptr);
        // Opening writes the owner line into a story that already has a header. A plain text file
        // gets none while it is open, so the search must fail for the second row.
        EXPECT_EQ(Slurp(path).find("FILEOWNR:alice\r\n") != std::string::npos, c.bHeader);
        EXPECT_EQ(Frame(pDoc)->GetPaneText(CQVNoteFrame::ID_INDICATOR_LOCK), "");
        // Whatever time the story has when the notepad closes, it has it after the close.
        const timespec stamp{1500000000, 123456789};
        // The stamp lies far in the past and has odd nanoseconds, so a close that wrote the file
        // with the present time, or restored whole seconds alone, would show.
        SetFileStamp(path, stamp);
        fileLog.refreshed.clear();
        Frame(pDoc)->close();
        EXPECT_TRUE(CTextFileHeader::HasHeader(path)) << "released stories carry a header";
        EXPECT_EQ(Slurp(path).find("FILEOWNR:alice"), std::string::npos);
        // "Body" with CR LF is six bytes. Comparing just the tail leaves room for the header that
        // the close has put in front.
        EXPECT_EQ(Slurp(path).substr(Slurp(path).size() - 6), "Body\r\n");
        const timespec after = GetFileStamp(path);
        EXPECT_EQ(after.tv_sec, stamp.tv_sec);
        EXPECT_EQ(after.tv_nsec, stamp.tv_nsec);
        EXPECT_FALSE(fileLog.refreshed.empty());
        EXPECT_EQ(fileLog.refreshed.back(), path);
    }
    theApp.m_fileLogViews = {};
}

TEST_F(NotepadWindowTest, ArchiveWritesTheDatedNameAndSaveNeedsASlug)
{
    // The user name is part of the archive name, so it is changed before the notepad opens.
    theApp.m_strUserName = theApp.m_strLoggedInPerson = "jsmith";
    CQVNoteDoc* pDoc = Open();
    View(pDoc)->SetText("Vote today");
    editHeader = [](CTextFileHeaderDlg& dialog) { dialog.SlugEdit()->setText("Budget"); };
    pDoc->OnCommand(CQVNoteDoc::ID_ARCHIVE);
    // The name is made of the slug from the header dialog, the user, and the date and time of the
    // fixed clock, in the chosen folder.
    const std::string archived = stories + "Budget.jsmith.07-03-2019.09-05-7.txt";
    ASSERT_TRUE(fs::exists(archived));
    // Searching backwards from position 0 can match at the very start or nowhere, so the result 0
    // means that the file begins with this header.
    EXPECT_EQ(Slurp(archived).rfind("KT32_SCRIPT1\r\nFILESLUG:Budget\r\n", 0), 0u);
    EXPECT_NE(Slurp(archived).find("Vote today"), std::string::npos);

    // A slug of blanks counts as missing. The save stops with a message instead of writing a file
    // without a name.
    editHeader = [](CTextFileHeaderDlg& dialog) { dialog.SlugEdit()->setText("  "); };
    pDoc->OnCommand(CQVNoteDoc::ID_FILE_SAVE);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "You must specify a Slug");
}

TEST_F(NotepadWindowTest, ASaveToAReadOnlyFileFailsWithThePlatformMessage)
{
    const std::string path = stories + "ro.txt";
    Spit(path, "old");
    ::chmod(path.c_str(), 0444);
    CQVNoteDoc* pDoc = Open();
    View(pDoc)->SetText("new");
    EXPECT_FALSE(pDoc->SaveToPath(path, false));
    ASSERT_FALSE(messages.empty());
    // Looks for the system's text inside the message, as the notepad may put its own words around
    // it. The old content below proves that nothing was written before the refusal.
    EXPECT_NE(messages.back().find(std::strerror(EACCES)), std::string::npos);
    EXPECT_EQ(Slurp(path), "old");
}

TEST_F(NotepadWindowTest, BackupsKeepTheModifiedMarkAndComeBack)
{
    CQVNoteDoc* pFirst = Open();
    CQVNoteDoc* pSecond = Open();
    (void)pFirst;
    View(pSecond)->GetEdit()->insertPlainText("unsaved words");
    ASSERT_TRUE(pSecond->IsModified());
    // The heartbeat's 60 s step reaches the document through its backup interface.
    dynamic_cast<IBackupDocument*>(pSecond)->SaveBackup(false);
    // The second notepad holds number 1 and its backup is called NotePad2, counted from 1 like the
    // title.
    const std::string backup = sysdat + "NotePad2.txt";
    ASSERT_TRUE(fs::exists(backup));
    EXPECT_NE(Slurp(backup).find("unsaved words"), std::string::npos);
    // A backup is not a save: if it cleared the mark, the close would no longer ask about the
    // words.
    EXPECT_TRUE(pSecond->IsModified());
    // A never-saved notepad keeps its backup, and the same number loads it again.
    theApp.m_bDiscardUnsavedNotepads = true;
    // Closing with the discard flag skips the save question, as the backup is what should bring
    // the text back.
    Frame(pSecond)->close();
    theApp.m_bDiscardUnsavedNotepads = false;
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(fs::exists(backup));
    // The Programs menu's notepad command.
    theApp.m_nAllowMultipleNotePads = 1;
    theApp.OnNotepad();
    theApp.m_nAllowMultipleNotePads = 0;
    // One notepad was left and the command opened another, which stands last in the list. It takes
    // the free number 1 and thereby finds the backup of the closed notepad.
    ASSERT_EQ(theApp.m_pNotepadTemplate->GetDocumentCount(), 2);
    auto* pAgain = dynamic_cast<CQVNoteDoc*>(theApp.m_pNotepadTemplate->GetDocuments().back());
    ASSERT_NE(pAgain, nullptr);
    EXPECT_EQ(Frame(pAgain)->GetNotepadNumber(), 1);
    EXPECT_NE(View(pAgain)->GetText().find("unsaved words"), std::string::npos);
    // A clean close removes it.
    Frame(pAgain)->close();
    EXPECT_FALSE(fs::exists(backup));
}

// On a station that has not named its user fields, no field of the story header stands without
// a label: User 1 and its Edit Enable are hidden like the other user fields, and the key of each
// label that shows ("S&lug:") goes to its field, so the '&' is an underlined letter.
TEST_F(NotepadWindowTest, HeaderDialogShowsEveryFieldWithALabelThatLeadsToIt)
{
    // Labels and the enable flag belong to the application, so both are kept here and written back
    // after the loop. A label of one blank stands for a field the station has not named.
    const auto labels = theApp.m_strUserDefinedLabels;
    const bool bWasEnabled = theApp.m_bWebPublishUser1EditEnable;
    theApp.m_strUserDefinedLabels.fill(" ");
    for (const bool bEditEnable : {false, true})
    {
        theApp.m_bWebPublishUser1EditEnable = bEditEnable;
        CTextFileHeaderDlg dialog(true);
        dialog.InitDialog();
        // The dialog is really shown, since isVisible is false for the children of a hidden window
        // and the loop below would then check nothing.
        dialog.show();
        for (QWidget* pField : dialog.findChildren<QWidget*>())
        {
            const bool bInput = qobject_cast<QLineEdit*>(pField) || qobject_cast<QComboBox*>(pField) ||
                                qobject_cast<QPlainTextEdit*>(pField);
            // Skips the edit boxes inside compound controls, whose parent is not the dialog, and
            // the fields that are hidden.
            if (!bInput || pField->parentWidget() != &dialog || !pField->isVisible())
                continue;
            bool bLabelled = false;
            // A label counts for a field when it is visible, has text other than blanks, and is
            // the field's buddy. The buddy link is what sends the label's underlined key to the
            // field.
            for (const QLabel* pLabel : dialog.findChildren<QLabel*>())
                bLabelled = bLabelled || (pLabel->isVisible() && pLabel->buddy() == pField &&
                                          !pLabel->text().trimmed().isEmpty());
            EXPECT_TRUE(bLabelled) << pField->metaObject()->className() << " without a label, edit enable "
                                   << bEditEnable;
        }
        for (const QCheckBox* pBox : dialog.findChildren<QCheckBox*>())
            if (pBox->text() == "&Edit Enable")
            {
                EXPECT_FALSE(pBox->isVisible()) << "beside an unnamed User 1";
            }
    }
    theApp.m_strUserDefinedLabels = labels;
    theApp.m_bWebPublishUser1EditEnable = bWasEnabled;
}

TEST_F(NotepadWindowTest, HeaderDialogFieldsAndOverrides)
{
    struct CASE
    {
        const char* date;
        bool bToday;
        int nYear, nMonth, nDay;
    } const dates[] = {{"3/7/2019", true, 0, 0, 0}, {"03/07/99", false, 1999, 3, 7}, {"03/07/19", true, 0, 0, 0}};
    // Today is taken from the system clock, not from the fixture's fixed one: the dialog replaces
    // a date it cannot read with the real present date. The tm structure counts years from 1900
    // and months from 0, hence the additions below.
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    for (const CASE& c : dates)
    {
        CTextFileHeader header;
        header.Date = c.date;
        CTextFileHeaderDlg dialog(true);
        // The header must be set before InitDialog, which fills the fields from it.
        dialog.m_pHeader = &header;
        dialog.InitDialog();
        const COleDateTime shown = dialog.DateEdit()->GetDate();
        if (c.bToday)
            EXPECT_EQ(std::make_tuple(shown.GetYear(), shown.GetMonth(), shown.GetDay()),
                      std::make_tuple(today.tm_year + 1900, today.tm_mon + 1, today.tm_mday))
                << c.date;
        else
            EXPECT_EQ(std::make_tuple(shown.GetYear(), shown.GetMonth(), shown.GetDay()),
                      std::make_tuple(c.nYear, c.nMonth, c.nDay));
    }

    CTextFileHeader header;
    header.Time = "00:00:00";
    header.Date = "03/07/2019";
    header.Slug = "old";
    CTextFileHeaderDlg dialog(true);
    dialog.m_pHeader = &header;
    // An override with an empty value gives the field a blank label, and a field with a blank
    // label is hidden.
    dialog.m_strLabelOverrides = "WhoLabel=";
    dialog.InitDialog();
    // The dialog is not shown here, so the check asks whether the field would be visible if it
    // were.
    EXPECT_FALSE(dialog.WhoEdit()->isVisibleTo(&dialog));
    EXPECT_NE(dialog.TimeEdit()->text().toStdString(), "00:00:00"); // invalid: the time now
    // Blanks at the ends are trimmed and the comma becomes an underscore, giving "a_b".
    dialog.SlugEdit()->setText(" a,b ");
    dialog.NextEdit()->setPlainText("one\ntwo");
    dialog.User8Edit()->setPlainText("three\nfour");
    dialog.User9Edit()->setPlainText("five\nsix");
    ASSERT_TRUE(dialog.OnOK());
    EXPECT_EQ(header.Slug, "a_b");
    // Every line break is CR LF, and each of the two an underscore, in every field alike.
    EXPECT_EQ(header.NextBroadcastFile, "one__two");
    EXPECT_EQ(header.User[7], "three__four");
    EXPECT_EQ(header.User[8], "five__six");
    EXPECT_TRUE(dialog.m_bChanged);

    // Only the publish date changed: nothing of the header did.
    CTextFileHeaderDlg again(true);
    again.m_pHeader = &header;
    again.InitDialog();
    again.PublishDateEdit()->SetDate(COleDateTime(2020, 1, 2, 0, 0, 0));
    ASSERT_TRUE(again.OnOK());
    EXPECT_FALSE(again.m_bChanged);

    // A bad date edit refuses OK.
    CTextFileHeaderDlg bad(true);
    bad.m_pHeader = &header;
    bad.InitDialog();
    bad.show();
    bad.DateEdit()->Clear();
    EXPECT_FALSE(bad.OnOK());

    // So does a bad time or publish date or time, and the header keeps what it had.
    const std::function<void(CTextFileHeaderDlg&)> spoil[] = {
        [](CTextFileHeaderDlg& d) { d.TimeEdit()->Clear(); },
        [](CTextFileHeaderDlg& d) { d.PublishDateEdit()->Clear(); },
        [](CTextFileHeaderDlg& d) { d.PublishTimeEdit()->Clear(); },
    };
    for (const auto& makeBad : spoil)
    {
        // The time is made valid again on each round, so that the one field the row spoils is the
        // sole reason for the refusal.
        header.Time = "10:00:00";
        CTextFileHeader kept;
        kept.Copy(header);
        CTextFileHeaderDlg refused(true);
        refused.m_pHeader = &header;
        refused.InitDialog();
        refused.show();
        // The slug is valid and changed before OK is refused. If OnOK copied fields while still
        // checking others, the header would come out half changed and the comparison with the kept
        // copy would fail.
        refused.SlugEdit()->setText("changed");
        makeBad(refused);
        messages.clear();
        EXPECT_FALSE(refused.OnOK());
        // Compares the whole list, so a second message for the same refusal would fail too.
        EXPECT_EQ(messages, std::vector<std::string>{"Please enter a valid date and time."});
        EXPECT_EQ(header.Slug, kept.Slug);
        EXPECT_EQ(header.Time, kept.Time);
    }
}

TEST_F(NotepadWindowTest, EditorKeysAndStatus)
{
    CQVNoteDoc* pDoc = Open();
    CQVNoteView* pView = View(pDoc);
    theApp.m_bNotePadTabSpace = true;
    theApp.m_bNotePadDoubleEnter = true;
    // With the tab setting on, the key inserts five blanks and no tab character.
    Key(pView, Qt::Key_Tab, "\t");
    EXPECT_EQ(pView->GetText(), "     ");
    pView->SetText("abc");
    pView->GetEdit()->moveCursor(QTextCursor::End);
    // One press with a repeat count of 3 gives one break from the editor and three more, four in
    // all. Four breaks after "abc" make five lines, with the caret in the last one.
    Key(pView, Qt::Key_Return, "\r", 3);
    // The control's own line break, then one more for each repeat.
    EXPECT_EQ(ToFileLineEnds(pView->GetText()), "abc\r\n\r\n\r\n\r\n");
    EXPECT_EQ(pView->LineStatus(), "Line 5 of 5");

    // The command toggles, and the second call stores the new state: the settings then hold "No".
    pView->OnCommand(CQVNoteView::ID_DOUBLE_SPACE_VIEW);
    EXPECT_TRUE(pView->IsDoubleSpaceView());
    pView->OnCommand(CQVNoteView::ID_DOUBLE_SPACE_VIEW);
    EXPECT_FALSE(pView->IsDoubleSpaceView());
    EXPECT_EQ(theApp.m_iniCache.GetString("CommonNotePad", "Double Space View", "", false), "No");

    // F12 in a plain notepad does nothing, even with an opener to step through.
    pDoc->SetModifiedFlag(false);
    int nStepped = 0;
    // The opener counts its calls in a local variable. It is taken off the view below, because the
    // notepad lives on until the fixture is destroyed.
    pView->m_opener = [&](uint64_t, int, bool) { ++nStepped; };
    Key(pView, Qt::Key_F12, "");
    pView->OnCommand(CQVNoteView::ID_NEXT_STORY);
    EXPECT_EQ(nStepped, 0);
    EXPECT_TRUE(Frame(pDoc)->isVisible());
    pView->m_opener = nullptr;

    // Scroll Lock on: the down arrow also scrolls a line.
    CQVNoteView::ScrollLockState() = [] { return true; };
    std::string lines;
    // 200 lines in a frame 300 pixels high give the scroll bar a range to move in. Events are
    // processed after the resize so that the layout is done before the bar is read.
    for (int i = 0; i < 200; ++i)
        lines += "line\n";
    pView->SetText(lines);
    Frame(pDoc)->resize(600, 300);
    QApplication::processEvents();
    pView->GetEdit()->moveCursor(QTextCursor::Start);
    const int nBefore = pView->GetEdit()->verticalScrollBar()->value();
    // From the first line the down arrow alone moves just the caret within the visible text, so a
    // larger bar value comes from the extra scroll.
    Key(pView, Qt::Key_Down, "");
    EXPECT_GT(pView->GetEdit()->verticalScrollBar()->value(), nBefore);
    CQVNoteView::ScrollLockState() = [] { return false; };

    Frame(pDoc)->resize(900, 500);
    pView->SetText("KT32 story text\nLine two");
    QApplication::processEvents();
    // Leaves a picture of the notepad in the working directory; the test fails if it cannot be
    // written.
    EXPECT_TRUE(Frame(pDoc)->grab().save(QString::fromStdString((fs::current_path() / "NotepadWindow.png").string())));
}

TEST_F(NotepadWindowTest, SmallDialogs)
{
    // The speed comes from the settings, as typed by a user, so the statistics dialog has to read
    // it from there: 300 words at 2.5 a second are the two minutes expected below.
    theApp.m_iniCache.PutString("NotePad", "Words Per Second", "2.5");
    CNotepadStatsDlg stats(0, 15500, 300, false);
    EXPECT_EQ(stats.DoModal(), QDialog::Accepted);
    EXPECT_EQ(stats.m_stats.wordTime, "00:02:00");
    EXPECT_EQ(stats.m_stats.audioTime, "00:00:15");
    EXPECT_EQ(stats.m_strResult, "00:02:15");

    CWordsPerSecondDlg speed;
    speed.m_pEdit->setText("2.5");
    ASSERT_TRUE(speed.OnOK());
    // The number is stored with six decimals, whatever form was typed.
    EXPECT_EQ(theApp.m_iniCache.GetString("NotePad", "Words Per Second", "", false), "2.500000");
    theApp.m_iniCache.PutString("NotePad", "Words Per Second", "fast");
    // Text without a number reads as 0 from the settings, while the dialog refuses the same text
    // when it is entered.
    EXPECT_EQ(CWordsPerSecondDlg::ReadWordsPerSecond(), 0.0);
    speed.m_pEdit->setText("fast");
    EXPECT_FALSE(speed.OnOK());

    CNotepadCountDlg count(6, 10);
    // The text is corrected while typing: below 1 the box shows 1, and 25 is cut to the maximum of
    // 10.
    count.OnTextChanged("0");
    EXPECT_EQ(count.m_pEdit->text(), "1");
    count.OnTextChanged("25");
    EXPECT_EQ(count.m_nNumber, 10);

    CNotePadHyperLinkInfoDlg link;
    link.m_pLinkText->setText("News");
    link.m_pUrl->setText("media/a.wav");
    ASSERT_TRUE(link.OnOK());
    EXPECT_EQ(link.m_strUrl, "http:\\\\media/a.wav");

    const std::string list = root + "/DBFolder.dat";
    // The comment and the line starting with 'z' are skipped, so the third line is the first entry
    // offered. Its second field is empty and the path comes from the third. OK without a selection
    // then takes this entry.
    Spit(list, "; comment\r\nzSkip;x;\r\nKXYZ;;D:\\In\\;\r\n");
    CStsAddressSelector selector;
    selector.m_strListFile = list;
    ASSERT_TRUE(selector.InitDialog());
    selector.OnOK();
    EXPECT_EQ(selector.m_strChosenName, "KXYZ");
    EXPECT_EQ(selector.m_strChosenPath, "D:\\In\\");

    CWebCommandSelectDlg web;
    web.InitDialog();
    web.OnOK();
    EXPECT_EQ(web.m_nChoice, 0);
    EXPECT_EQ(web.m_strChoice, "Add");
    CWebCommandSelectDlg replace;
    // A choice set before InitDialog is the one preselected; without it the dialog starts at 0,
    // "Add".
    replace.m_nChoice = 3;
    replace.InitDialog();
    replace.OnOK();
    EXPECT_EQ(replace.m_strChoice, "Replace Text Only");

    Open();
    COpenNotepadsDlg chooser;
    EXPECT_EQ(chooser.exec(), QDialog::Accepted); // one notepad: confirms itself
    EXPECT_NE(chooser.m_pChosen, nullptr);
}

TEST_F(NotepadWindowTest, OutsideToolsRunWithTheirArguments)
{
    const std::string capture = root + "/capture/";
    fs::create_directories(capture);
    // Puts a shell script where the notepad expects a tool. The script writes its arguments one to
    // a line into a capture file and copies any argument that is a file; the permissions are
    // needed so that it can be started.
    auto standIn = [&](const std::string& path, const std::string& tag) {
        Spit(path, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + capture + tag + ".args'\n"
                   "for a in \"$@\"; do if [ -f \"$a\" ]; then cp \"$a\" '" + capture + tag + ".file'; fi; done\n"
                   "exit 0\n");
        fs::permissions(path, fs::perms::owner_all);
    };
    standIn(home + "FORMAT/HM10.EXE", "hm10");
    standIn(home + "KV5.EXE", "kv5");
    standIn(home + "VR32.EXE", "vr32");
    // The tool gets the first number in hexadecimal and the other two in decimal, so the last
    // three arguments are 1F, 7 and 3.
    theApp.m_stationConfig.values.pairm.nHex = 0x1F;
    theApp.m_stationConfig.values.pairm.nNumber = 7;
    theApp.m_stationConfig.values.nNewsToolNumber = 3;

    CQVNoteDoc* pDoc = Open();
    View(pDoc)->SetText("a\n\nb");
    pDoc->SetModifiedFlag(true);
    ASSERT_TRUE(PressShortcut(View(pDoc), "Ctrl+F10"));
    // The copy for this tool has a blank in the empty line. It is made from the editor's text and
    // is not a save, so the notepad stays modified.
    EXPECT_EQ(Slurp(user + "$HM10.txt"), "a\r\n \r\nb");
    // The script's output is read right after the shortcut, so the command has to wait for the
    // tool to end before it returns.
    EXPECT_EQ(Slurp(capture + "hm10.args"), home + "FORMAT\nPRINTER\n" + user + "$HM10.txt\n");
    EXPECT_TRUE(pDoc->IsModified());

    ASSERT_TRUE(PressShortcut(View(pDoc), "Shift+F5"));
    // This copy leaves the empty line empty, unlike the one above, and starts with the text
    // itself.
    EXPECT_EQ(Slurp(user + "zap.txt"), "a\r\n\r\nb"); // no header
    EXPECT_EQ(Slurp(capture + "kv5.args"), user + "zap.txt\n" + home + "\n" + user + "\n1F\n7\n3\n");

    ASSERT_TRUE(PressShortcut(View(pDoc), "Ctrl+D"));
    // A printf with a format and no further argument still prints the format once, so a lone line
    // break means that the tool was started without arguments.
    EXPECT_EQ(Slurp(capture + "vr32.args"), "\n");

    // A tool that is not there is named.
    const struct
    {
        std::string tool;
        const char* keys;
        std::string message;
    } missing[] = {
        {home + "KV5.EXE", "Shift+F5", "Cannot execute " + home + "KV5.EXE"},
        {home + "FORMAT/HM10.EXE", "Ctrl+F10", "Cannot execute " + home + "FORMAT/HM10.EXE"},
        {home + "VR32.EXE", "Ctrl+D",
         "This function is only available for Zevrik Pro32 users.\n\nCannot execute " + home + "VR32.EXE."},
    };
    for (const auto& m : missing)
    {
        SCOPED_TRACE(m.keys);
        // The script is removed, so starting it fails. The messages are emptied first to make sure
        // that the last one belongs to this shortcut.
        fs::remove(m.tool);
        messages.clear();
        ASSERT_TRUE(PressShortcut(View(pDoc), m.keys));
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back(), m.message);
    }
}

} // namespace

TEST_F(NotepadWindowTest, EscapingTheSaveQuestionIsCancel)
{
    // The dialog itself: Escape and the close button answer Cancel.
    for (const bool bEscape : {true, false})
    {
        CNotePadSaveDlg dialog;
        // exec blocks, so the answer is queued beforehand and arrives once the dialog's own event
        // loop runs. As the dialog is the timer's context, the call is dropped if the dialog is
        // gone.
        QTimer::singleShot(0, &dialog, [&] {
            if (bEscape)
            {
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(&dialog, &escape);
            }
            else
                dialog.close();
        });
        EXPECT_EQ(dialog.exec(), 2) << (bEscape ? "Escape" : "close button");
    }
    // A notepad whose save question ends without an answer keeps its story and its edits.
    CNotePadSaveDlg::RememberedRetain() = false;
    const std::string path = Story("kept.txt", "");
    CQVNoteDoc* pDoc = Open(path);
    ASSERT_NE(pDoc, nullptr);
    const std::string before = Slurp(path);
    View(pDoc)->GetEdit()->insertPlainText("edit ");
    // The hook returns 0, which is no answer of the dialog. SavePrompt has to turn it into 2,
    // Cancel, and not fall through to a save or a discard.
    CQVNoteDoc::Hooks().AskSave = [](bool, bool&) { return 0; };
    EXPECT_EQ(pDoc->SavePrompt(true), 2);
    // close returns false when the frame refuses to go; the edits must still be there and the file
    // untouched.
    EXPECT_FALSE(Frame(pDoc)->close());
    EXPECT_TRUE(pDoc->IsModified());
    EXPECT_EQ(Slurp(path), before);
}

TEST_F(NotepadWindowTest, ANeverSavedNotepadWhoseSaveIsCancelledStaysOpen)
{
    const struct
    {
        const char* what;
        std::function<bool(CTextFileHeaderDlg&)> runHeader;
        std::string folder;
    } cases[] = {
        {"header dialog cancelled", [](CTextFileHeaderDlg&) { return false; }, stories},
        {"folder choice cancelled", [](CTextFileHeaderDlg& dialog) { return dialog.OnOK(); }, ""},
    };
    // A new notepad has no file name or folder, so saving it needs both the header dialog and the
    // folder choice. Each row cancels one of them.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CQVNoteDoc* pDoc = Open();
        ASSERT_NE(pDoc, nullptr);
        View(pDoc)->GetEdit()->insertPlainText("words never saved");
        CQVNoteDoc::Hooks().RunHeaderDialog = c.runHeader;
        chosenFolder = c.folder;
        // The quick save must report failure. If it returned true here, the close would go on and
        // the text would be lost.
        EXPECT_FALSE(pDoc->SpeedSave());
        EXPECT_EQ(pDoc->SavePrompt(true), 2);
        EXPECT_FALSE(Frame(pDoc)->close());
        EXPECT_TRUE(pDoc->IsModified());
        EXPECT_NE(View(pDoc)->GetText().find("words never saved"), std::string::npos);
    }
}

TEST_F(NotepadWindowTest, BackupsAndToolCopiesLeaveAnotherUsersLockAlone)
{
    const struct
    {
        const char* what;
        std::function<void(CQVNoteDoc*)> copy;
    } cases[] = {
        {"backup", [](CQVNoteDoc* pDoc) { pDoc->SaveBackup(true); }},
        {"format tool copy", [](CQVNoteDoc* pDoc) { pDoc->OnCommand(CQVNoteDoc::ID_FORMAT_TOOL); }},
        {"KV5 tool copy", [](CQVNoteDoc* pDoc) { pDoc->OnCommand(CQVNoteDoc::ID_KV5_TOOL); }},
    };
    // Each row writes the notepad's text to some other file. None of them may treat that as saving
    // the story, which would put alice in the header and drop the lock.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The story is written afresh on every round, so a row cannot profit from what the one
        // before left.
        const std::string path = Story("Bobs.txt", "bob");
        const std::string before = Slurp(path);
        CQVNoteDoc* pDoc = Open(path);
        ASSERT_NE(pDoc, nullptr);
        View(pDoc)->GetEdit()->insertPlainText("alice was here ");
        c.copy(pDoc);
        EXPECT_TRUE(pDoc->IsLockedByOther());
        // The header in memory is checked as well as the file, since a later save would write the
        // owner from there.
        EXPECT_EQ(pDoc->GetHeader().Owner, "bob");
        EXPECT_EQ(Frame(pDoc)->GetPaneText(CQVNoteFrame::ID_INDICATOR_LOCK), "Locked by=bob");
        // Closing offers only to continue without saving; the story stays bob's, byte for byte.
        EXPECT_TRUE(Frame(pDoc)->close());
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Read after the deferred delete, so anything the frame's destruction might write is
        // included.
        EXPECT_EQ(Slurp(path), before);
    }
}

TEST_F(NotepadWindowTest, AFailedOpenLeavesTheCurrentStoryAsItWas)
{
    const struct
    {
        const char* owner;
        const char* lockText;
    } cases[] = {{"", ""}, {"bob", "Locked by=bob"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.owner);
        const std::string path = Story("Current.txt", c.owner);
        CQVNoteDoc* pDoc = Open(path);
        ASSERT_NE(pDoc, nullptr);
        const std::string taken = Slurp(path);
        // The free story was taken by alice on opening, while bob's keeps his name. The copy in
        // taken is therefore the state to be kept in both rows.
        EXPECT_NE(taken.find(std::string("FILEOWNR:") + (*c.owner ? c.owner : "alice")), std::string::npos);
        // The file does not exist. The open has to find this out before it lets go of the current
        // story, otherwise the notepad would show a story it no longer holds.
        EXPECT_FALSE(pDoc->OnOpenDocument(stories + "missing.txt"));
        EXPECT_EQ(Slurp(path), taken) << "still held, not released";
        EXPECT_EQ(pDoc->GetFileName(), "Current.txt");
        EXPECT_EQ(pDoc->IsLockedByOther(), *c.owner != 0);
        EXPECT_EQ(Frame(pDoc)->GetPaneText(CQVNoteFrame::ID_INDICATOR_LOCK), c.lockText);
        // The flag lets the notepad close without questions, and the deferred delete frees it
        // before the next row writes the same file.
        theApp.m_bDiscardUnsavedNotepads = true;
        Frame(pDoc)->close();
        theApp.m_bDiscardUnsavedNotepads = false;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(NotepadWindowTest, AFailedArchiveKeepsTheStoryAndItsOwner)
{
    const std::string path = Story("Held.txt", "");
    CQVNoteDoc* pDoc = Open(path);
    ASSERT_NE(pDoc, nullptr);
    const std::string taken = Slurp(path);
    // Makes sure that the story was really taken, as the checks below would prove little
    // otherwise.
    ASSERT_NE(taken.find("FILEOWNR:alice"), std::string::npos);
    View(pDoc)->GetEdit()->insertPlainText("more ");
    // The folder is never created, so the archive file cannot be written.
    chosenFolder = root + "/no such folder/";
    pDoc->OnCommand(CQVNoteDoc::ID_ARCHIVE);
    ASSERT_FALSE(messages.empty()) << "the failure is reported";
    EXPECT_EQ(pDoc->GetFileName(), "Held.txt");
    EXPECT_EQ(pDoc->GetFolder(), stories);
    // Name, folder and mark must still be those of the story. A notepad that moved to the archive
    // name before the write succeeded would now point to a file that does not exist.
    EXPECT_EQ(pDoc->GetTitle(), "Notepad1 - Fennimar - Held.txt*");
    EXPECT_EQ(Slurp(path), taken) << "not released";
    EXPECT_TRUE(pDoc->IsModified());
}

TEST_F(NotepadWindowTest, StoriesAreWrittenBackInTheEncodingTheyWereReadIn)
{
    // Both rows show the same text from different bytes: é is the single byte E9 in Windows-1252
    // and two bytes in UTF-8, and the curly apostrophe is 92 or three bytes.
    const struct
    {
        const char* body;
        const char* shown;
    } cases[] = {
        {"Caf\xE9 \x92s\r\n", "Caf\u00E9 \u2019s"}, // Windows-1252
        {"Caf\u00E9 \u2019s\r\n", "Caf\u00E9 \u2019s"}, // UTF-8
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.body);
        const std::string path = stories + "Enc.txt";
        Spit(path, "KT32_SCRIPT1\r\nFILESLUG:Enc\r\n" + std::string(c.body));
        CQVNoteDoc* pDoc = Open(path);
        ASSERT_NE(pDoc, nullptr);
        // Compares as many bytes as the expected text has, so the line end after it does not
        // matter.
        EXPECT_EQ(View(pDoc)->GetText().substr(0, std::strlen(c.shown)), c.shown);
        View(pDoc)->GetEdit()->moveCursor(QTextCursor::End);
        View(pDoc)->GetEdit()->insertPlainText("!");
        ASSERT_TRUE(pDoc->SpeedSave());
        const std::string saved = Slurp(path);
        // The last two bytes of the body, CR LF, are left out of the search, since just the
        // letters show the encoding. Had the story been saved in the other encoding, its first
        // line would differ.
        EXPECT_NE(saved.find(std::string(c.body, std::strlen(c.body) - 2)), std::string::npos) << saved;
        theApp.m_bDiscardUnsavedNotepads = true;
        Frame(pDoc)->close();
        theApp.m_bDiscardUnsavedNotepads = false;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(NotepadWindowTest, ANewSlugReleasesOnlyAStoryTheNotepadTook)
{
    // Bob's story was never taken and the read-only one could not be marked, so neither may be
    // written to. The third is free, is taken by alice on opening and has to be given back.
    const struct
    {
        const char* owner;
        bool bReadOnly;
        bool bReleased;
    } cases[] = {{"bob", false, false}, {"", true, false}, {"", false, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.owner) + (c.bReadOnly ? " read-only" : ""));
        const std::string path = Story("Info.txt", c.owner);
        if (c.bReadOnly)
            ::chmod(path.c_str(), 0444);
        CQVNoteDoc* pDoc = Open(path);
        ASSERT_NE(pDoc, nullptr);
        // Read after the open, so it already holds the owner line if the story was taken; a
        // release then shows as a change.
        const std::string before = Slurp(path);
        editHeader = [](CTextFileHeaderDlg& dialog) { dialog.SlugEdit()->setText("Renamed"); };
        pDoc->OnCommand(CQVNoteDoc::ID_SCRIPT_INFO);
        // The new slug gives the notepad a new file name, and from then on it no longer stands for
        // the old file. That is why the old one is released.
        EXPECT_EQ(pDoc->GetFileName(), "Renamed.txt");
        EXPECT_EQ(Slurp(path) != before, c.bReleased);
        if (c.bReleased)
        {
            EXPECT_EQ(Slurp(path).find("FILEOWNR:alice"), std::string::npos);
        }
        theApp.m_bDiscardUnsavedNotepads = true;
        Frame(pDoc)->close();
        theApp.m_bDiscardUnsavedNotepads = false;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ::chmod(path.c_str(), 0644);
        // The edit is removed so that it cannot act on a header dialog outside the step it was
        // meant for.
        editHeader = nullptr;
    }
}

TEST_F(NotepadWindowTest, TheNotepadChooserOffersTheFrontmostNotepadFirst)
{
    CQVNoteDoc* pFirst = Open();
    CQVNoteDoc* pSecond = Open();
    CQVNoteDoc* pThird = Open();
    ASSERT_TRUE(pFirst && pSecond && pThird);
    // The order differs from the order of opening, so a chooser that listed the notepads by age,
    // or offered the newest first, would fail.
    for (CQVNoteDoc* pFront : {pFirst, pThird, pSecond})
    {
        area->setActiveSubWindow(Frame(pFront));
        COpenNotepadsDlg chooser;
        chooser.InitDialog();
        // With three notepads open InitDialog lists them all. The front one is the choice, the
        // first entry and the selected row at once, so a plain OK goes to it.
        ASSERT_EQ(chooser.m_frames.size(), 3u);
        EXPECT_EQ(chooser.m_pChosen, Frame(pFront));
        EXPECT_EQ(chooser.m_frames.front(), Frame(pFront));
        EXPECT_EQ(chooser.m_pList->currentRow(), 0);
    }
}

TEST_F(NotepadWindowTest, TheLinePaneCountsTheLinesShown)
{
    CQVNoteDoc* pDoc = Open();
    CQVNoteView* pView = View(pDoc);
    Frame(pDoc)->resize(300, 300);
    std::string paragraph;
    // 60 times five characters make a paragraph of 300, far too wide for a frame of 300 pixels, so
    // it wraps.
    for (int i = 0; i < 60; ++i)
        paragraph += "word ";
    pView->SetText(paragraph + "\nlast");
    // Wrapping depends on the width after the resize, so the events are processed before the lines
    // are counted.
    QApplication::processEvents();
    pView->GetEdit()->moveCursor(QTextCursor::End);
    const std::string status = pView->LineStatus();
    int nLine = 0, nCount = 0;
    ASSERT_EQ(std::sscanf(status.c_str(), "Line %d of %d", &nLine, &nCount), 2) << status;
    // Counted as paragraphs the text would have 2 lines; more than 2 shows that wrapped lines are
    // counted. With the caret at the end, the line number must equal the count.
    EXPECT_GT(nCount, 2) << "the wrapped paragraph counts every line it shows";
    EXPECT_EQ(nLine, nCount);
    pView->GetEdit()->moveCursor(QTextCursor::Start);
    EXPECT_EQ(pView->LineStatus(), "Line 1 of " + std::to_string(nCount));
}

TEST_F(NotepadWindowTest, F10OpensAStoryLikeCtrlO)
{
    CQVNoteDoc* pDoc = Open();
    const std::string path = Story("ByKey.txt", "");
    int nAsked = 0;
    // Answers with the story's path and counts the questions, so two questions prove that each of
    // the keys reached the open command.
    CQVNoteDoc::Hooks().ChooseOpenFile = [&](const std::string&) {
        ++nAsked;
        return path;
    };
    for (const char* keys : {"Ctrl+O", "F10"})
    {
        SCOPED_TRACE(keys);
        QAction* pFound = nullptr;
        // Searches the view's actions directly, so a missing key fails here with its name and not
        // later through an unopened file.
        for (QAction* pAction : View(pDoc)->actions())
            if (pAction->shortcuts().contains(QKeySequence(keys)))
                pFound = pAction;
        ASSERT_NE(pFound, nullptr);
        pFound->trigger();
    }
    EXPECT_EQ(nAsked, 2);
    EXPECT_EQ(pDoc->GetFileName(), "ByKey.txt");
}

TEST_F(NotepadWindowTest, TheNotepadAsksThroughTheStationsOwnDialogs)
{
    // The folder source is the application's own, so it is kept and put back at the end.
    const FolderListSource savedSource = theApp.m_customFolderSource;
    theApp.m_customFolderSource = [this](bool) { return std::vector<FOLDER_ALIAS>{{"Stories", stories}}; };
    // Every modal dialog that opens is named and cancelled.
    std::vector<std::string> shown;
    // A timer with interval 0 fires whenever the event loop is idle, also in the loop of a modal
    // dialog. The dialogs below block their caller, and this is what closes them.
    QTimer dismiss;
    QObject::connect(&dismiss, &QTimer::timeout, [&] {
        if (QWidget* pModal = QApplication::activeModalWidget())
        {
            shown.push_back(pModal->metaObject()->className());
            if (auto* pDialog = qobject_cast<QDialog*>(pModal))
                pDialog->reject();
        }
    });
    dismiss.start(0);
    // The fixture has replaced the hooks with answers of its own, so the saved ones are called
    // here to bring up the real dialogs.
    const NOTEPAD_HOOKS& hooks = ProgramHooks();
    const struct
    {
        const char* expected;
        std::function<void()> ask;
    } cases[] = {
        {"CFolderSelectDlg",
         [&] {
             // The navigation setting decides between two folder dialogs: with it on the first
             // row's dialog comes up, without it the second row's.
             theApp.m_bAdvancedNavigation = true;
             EXPECT_EQ(hooks.ChooseFolder(stories), "");
             theApp.m_bAdvancedNavigation = false;
         }},
        {"CSelectFolderDlg", [&] { EXPECT_EQ(hooks.ChooseFolder(stories), ""); }},
        {"CShellBrowserDlg", [&] { EXPECT_EQ(hooks.BrowseFolder(stories), ""); }},
        {"CQVFileDialog", [&] { EXPECT_EQ(hooks.ChooseSaveFile(stories, "a.txt"), ""); }},
        {"CQVFileDialog", [&] { EXPECT_EQ(hooks.ChooseOpenFile(stories), ""); }},
        {"CMessageBoxOKCancel", [&] { EXPECT_FALSE(hooks.AskOkCancel("text", "Continue Without Saving?")); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.expected);
        shown.clear();
        c.ask();
        ASSERT_FALSE(shown.empty());
        // The timer may record further entries while a dialog is closing, so the first name is the
        // one that counts. A cancelled folder or file question returns an empty string.
        EXPECT_EQ(shown.front(), c.expected);
    }
    // Stopped before the test ends, so that it does not dismiss dialogs it was not meant for.
    dismiss.stop();
    theApp.m_customFolderSource = savedSource;
}

TEST_F(NotepadWindowTest, DefaultFoldersAreChosenAndKept)
{
    CQVNoteDoc* pDoc = Open();
    const std::string recordBefore = theApp.m_strDefaultRecordDirectory;
    // Given without a closing slash, the folder is stored with one; the record folder below
    // already has it and gets no second.
    browsedFolder = root + "/News";
    pDoc->OnCommand(CQVNoteDoc::ID_DEFAULT_FOLDER);
    EXPECT_EQ(theApp.m_strDefaultNotepadDirectory, root + "/News/");
    browsedFolder.clear(); // Cancel keeps the folder
    pDoc->OnCommand(CQVNoteDoc::ID_RECORD_FOLDER);
    EXPECT_EQ(theApp.m_strDefaultRecordDirectory, recordBefore);
    browsedFolder = root + "/Rec/";
    pDoc->OnCommand(CQVNoteDoc::ID_RECORD_FOLDER);
    EXPECT_EQ(theApp.m_strDefaultRecordDirectory, root + "/Rec/");
    // Restored because the fixture does not set the record folder itself.
    theApp.m_strDefaultRecordDirectory = recordBefore;
}

TEST_F(NotepadWindowTest, ThePopupMenuOpensAtTheMouseOrInsideTheCorner)
{
    CQVNoteDoc* pDoc = Open();
    CQVNoteView* pView = View(pDoc);
    pView->SetText("alpha beta");
    // The insert gives Undo something to undo, the selection enables Cut and Copy, and the
    // clipboard text enables Paste, so the expected list shows these without "(off)".
    pView->GetEdit()->insertPlainText("!");
    pView->GetEdit()->selectAll();
    QApplication::clipboard()->setText("clip");
    std::vector<std::string> items;
    QPoint shownAt;
    // Takes the place of showing the menu: it notes the position and the entries and returns at
    // once. It refers to local variables, so the usual runner is put back at the end.
    CQVNoteView::PopupRunner() = [&](QMenu& menu, const QPoint& position) {
        shownAt = position;
        items.clear();
        for (QAction* pAction : menu.actions())
            if (!pAction->isSeparator())
                items.push_back(pAction->text().toStdString() + (pAction->isEnabled() ? "" : " (off)"));
    };
    // A menu opened by key carries no mouse position. It must appear 5 pixels inside the editor's
    // corner and not at the event's -1, -1.
    QContextMenuEvent byKey(QContextMenuEvent::Keyboard, QPoint(-1, -1), QPoint(-1, -1));
    QApplication::sendEvent(pView->GetEdit(), &byKey);
    EXPECT_EQ(shownAt, pView->GetEdit()->mapToGlobal(QPoint(5, 5)));
    const std::vector<std::string> expected = {"Cu&t", "&Copy", "&Paste", "Select A&ll", "&Find", "&Replace",
                                               "&Undo", "&Save (off)", "Print", "Rip+Read",
                                               "To Lower Case", "To Upper Case",
                                               "Remove Hard Returns", "Normalize Font", "HTML Tags",
                                               "Launch HTTP (off)", "Make Hyperlink",
                                               "Embed Email Address...", "Edit Audio (off)", "Info... (off)"};
    EXPECT_EQ(items, expected);
    // The second point is the position on the screen. It differs from the one inside the widget,
    // so a mix-up of the two would show.
    QContextMenuEvent byMouse(QContextMenuEvent::Mouse, QPoint(40, 30), QPoint(440, 330));
    QApplication::sendEvent(pView->GetEdit()->viewport(), &byMouse);
    EXPECT_EQ(shownAt, QPoint(440, 330));
    // A right press leaves the selection alone.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), pView->GetEdit()->viewport()->mapToGlobal(QPointF(2, 2)),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(pView->GetEdit()->viewport(), &press);
    // The caret stood at the start after SetText, so the "!" was put in front. The whole text is
    // still selected after the press at 2, 2.
    EXPECT_EQ(pView->GetEdit()->textCursor().selectedText().toStdString(), "!alpha beta");
    CQVNoteView::PopupRunner() = [](QMenu& menu, const QPoint& position) { menu.popup(position); };
}

TEST_F(NotepadWindowTest, FindAndReplaceInTheText)
{
    CQVNoteDoc* pDoc = Open();
    CQVNoteView* pView = View(pDoc);
    pView->SetText("Vote today. vote TODAY, voter.");
    pView->GetEdit()->moveCursor(QTextCursor::Start);
    // The toolbar's and the popup's Find open one modeless dialog.
    ASSERT_TRUE(pView->OnCommand(CQVNoteView::ID_EDIT_FIND));
    // Asks for the dialog the command above has opened, to reach its fields.
    CNoteFindDlg* pFind = pView->ShowFindDialog(false);
    ASSERT_NE(pFind, nullptr);
    EXPECT_FALSE(pFind->isModal());
    pFind->m_pFind->setText("vote");
    pFind->m_pWholeWord->setChecked(true);
    ASSERT_TRUE(pFind->OnFindNext());
    EXPECT_EQ(pView->GetEdit()->textCursor().selectionStart(), 0);
    ASSERT_TRUE(pFind->OnFindNext());
    // The second "vote" starts at character 12, after "Vote today. ". The search continues behind
    // the first match.
    EXPECT_EQ(pView->GetEdit()->textCursor().selectionStart(), 12);
    // After the match at 12 just "voter" is left. The search does not wrap round either, or it
    // would find the first word again.
    EXPECT_FALSE(pFind->OnFindNext()) << "voter is not the whole word";
    pFind->m_pMatchCase->setChecked(true);
    pView->GetEdit()->moveCursor(QTextCursor::Start);
    ASSERT_TRUE(pFind->OnFindNext());
    EXPECT_EQ(pView->GetEdit()->textCursor().selectionStart(), 12) << "match case skips Vote";

    ASSERT_TRUE(pView->OnCommand(CQVNoteView::ID_EDIT_REPLACE));
    CNoteFindDlg* pReplace = pView->ShowFindDialog(true);
    ASSERT_NE(pReplace, nullptr);
    ASSERT_NE(pReplace->m_pReplace, nullptr);
    pReplace->m_pFind->setText("today");
    pReplace->m_pReplace->setText("now");
    // The replace dialog does not match case here, so "today" and "TODAY" are both replaced, which
    // makes two.
    EXPECT_EQ(pReplace->OnReplaceAll(), 2);
    EXPECT_EQ(pView->GetText(), "Vote now. vote now, voter.");
    EXPECT_TRUE(pDoc->IsModified());
    pView->OnCommand(CQVNoteView::ID_EDIT_UNDO);
    EXPECT_EQ(pView->GetText(), "Vote today. vote TODAY, voter.") << "one undo step";
    pReplace->close();
}

// Bob's workstation: a child process that takes a story, holds it until told, then gives it back,
// reporting each step over a pipe.
TEST_F(NotepadWindowTest, TwoWorkstationsShareAStoryThroughItsOwner)
{
    const std::string path = Story("Shared.txt", "");
    // Two pipes, one for each direction; in each, index 0 is the reading end and index 1 the
    // writing end.
    int toChild[2], fromChild[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(fromChild), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // Reads the whole story, changes the owner and writes everything back, as a workstation
        // does. The exit codes 2 and 3 tell the parent whether the reading or the writing failed.
        auto setOwner = [&](const char* owner) {
            NOTE_STORY story;
            std::string error;
            if (!ReadNoteStory(path, story, error))
                ::_exit(2);
            story.header.Owner = owner;
            if (!WriteNoteStory(path, &story.header, false, story.body, error))
                ::_exit(3);
        };
        // Bob takes the story, reports 'T' and then blocks in the read until the parent sends a
        // byte. Once told, he clears the owner and reports 'R'.
        setOwner("bob");
        char step = 'T';
        (void)!::write(fromChild[1], &step, 1);
        (void)!::read(toChild[0], &step, 1);
        setOwner("");
        step = 'R';
        (void)!::write(fromChild[1], &step, 1);
        ::_exit(0);
    }
    char step = 0;
    // Blocks until bob has the story, so the order is certain without any waiting time. The
    // notepad must be opened after this point.
    ASSERT_EQ(::read(fromChild[0], &step, 1), 1);
    ASSERT_EQ(step, 'T');
    const std::string bobs = Slurp(path);
    ASSERT_NE(bobs.find("FILEOWNR:bob\r\n"), std::string::npos);

    CQVNoteDoc* pDoc = Open(path);
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(Frame(pDoc)->GetPaneText(CQVNoteFrame::ID_INDICATOR_LOCK), "Locked by=bob");
    EXPECT_EQ(Slurp(path), bobs);
    View(pDoc)->GetEdit()->insertPlainText("alice's words ");
    EXPECT_FALSE(pDoc->SpeedSave());
    EXPECT_EQ(Slurp(path), bobs);

    // Bob saves and closes; alice's notepad then offers only to continue without saving.
    step = 'G';
    // The byte's value does not matter to the child, its arrival ends the child's wait. The answer
    // 'R' comes after the story has been written without an owner.
    ASSERT_EQ(::write(toChild[1], &step, 1), 1);
    ASSERT_EQ(::read(fromChild[0], &step, 1), 1);
    ASSERT_EQ(step, 'R');
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]})
        ::close(fd);
    // Taken after the child has ended, so nobody but alice's notepad can change the file from here
    // on.
    const std::string released = Slurp(path);
    std::string warning;
    // Keeps the text of the question and agrees to go on without saving, so the close succeeds.
    CQVNoteDoc::Hooks().AskOkCancel = [&](const std::string& text, const std::string&) {
        warning = text;
        return true;
    };
    EXPECT_TRUE(Frame(pDoc)->close());
    // The story has no owner any more, yet the warning names bob: the notepad remembers whose lock
    // it met on opening.
    EXPECT_EQ(warning.rfind("While you were editing the file, it was saved by bob.\n", 0), 0u) << warning;
    EXPECT_EQ(Slurp(path), released) << "alice's notepad leaves bob's story alone";
    EXPECT_EQ(released.find("alice"), std::string::npos);
}

TEST_F(NotepadWindowTest, TheMainFramesMinuteTimerBacksUpModifiedNotepads)
{
    theApp.m_bAlerts = false;
    CMainFrame frame(theApp);
    ASSERT_TRUE(frame.OnCreate());
    frame.show();
    // New notepads go to the area the document manager knows, so it is pointed at this frame's
    // area for the test.
    theApp.m_docManager.SetMdiArea(frame.GetMdiArea());
    CQVNoteDoc* pFirst = Open();
    CQVNoteDoc* pSecond = Open();
    ASSERT_TRUE(pFirst && pSecond);
    frame.GetMdiArea()->setActiveSubWindow(Frame(pSecond));
    View(pSecond)->GetEdit()->insertPlainText("unsaved words");
    // Calls the timer's handler directly instead of waiting a minute.
    frame.OnTimer(CMainFrame::kBackupTimer);
    EXPECT_NE(Slurp(sysdat + "NotePad2.txt").find("unsaved words"), std::string::npos);
    EXPECT_FALSE(fs::exists(sysdat + "NotePad1.txt")) << "an unmodified notepad needs none";
    EXPECT_TRUE(pSecond->IsModified());
    EXPECT_EQ(Frame(pSecond)->windowTitle().toStdString(), "Notepad2 - Fennimar - Notepad2.txt*");
    theApp.m_bDiscardUnsavedNotepads = true;
    // The notepads sit in an area owned by the local main frame, so they are deleted here, before
    // that frame goes out of scope.
    for (CQVNoteDoc* pDoc : {pFirst, pSecond})
        delete Frame(pDoc);
    theApp.m_bDiscardUnsavedNotepads = false;
    // Back to the fixture's area, as the frame and its own area end with the test.
    theApp.m_docManager.SetMdiArea(area);
}

TEST_F(NotepadWindowTest, EmbedEmailAddressReplacesTheSelectionWithAMailLink)
{
    CQVNoteDoc* pDoc = Open();
    CQVNoteView* pView = View(pDoc);
    pView->SetText("Write x@y today");
    QTextCursor cursor = pView->GetEdit()->textCursor();
    // "Write " is six characters long, so positions 6 to 9 select "x@y".
    cursor.setPosition(6);
    cursor.setPosition(9, QTextCursor::KeepAnchor);
    pView->GetEdit()->setTextCursor(cursor);
    // The address book has its own shared hooks, which the fixture does not save. The function set
    // below refers to local variables, so the old one is put back right after the command.
    const auto saved = ADDRESS_BOOK_HOOKS::Get().RunDialog;
    std::string offered;
    // Plays the user: notes the link text the dialog offers, fills in the address and confirms.
    // The offered text must be the selection, "x@y".
    ADDRESS_BOOK_HOOKS::Get().RunDialog = [&](QDialog& dialog) {
        auto* pLink = dynamic_cast<CEnterEmailAddressLinkDlg*>(&dialog);
        offered = pLink ? pLink->m_strLink : std::string();
        pLink->m_pAddress->setText("x@y");
        pLink->OnOK();
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(pView->OnCommand(CQVNoteView::ID_EMBED_EMAIL_ADDRESS));
    ADDRESS_BOOK_HOOKS::Get().RunDialog = saved;
    EXPECT_EQ(offered, "x@y");
    EXPECT_EQ(pView->GetEdit()->toPlainText().toStdString(), "Write <a href=\"mailto:x@y\">x@y</a> today");
    // The new link is left selected in place of the text it replaced.
    EXPECT_EQ(pView->GetEdit()->textCursor().selectedText().toStdString(), "<a href=\"mailto:x@y\">x@y</a>");
}
