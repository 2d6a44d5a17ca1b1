// The running program's wire browser on the demo station's sample stories, and its file-log
// windows: the dated copy of a rundown and the drag of stories from one window to another.
#include "ProgramFixture.h"

#include "shell/frame/CMultiDocTemplate.h"
#include "shell/frame/CPersisIniMDIChildWnd.h"
#include "shell/app/CQVApp.h"
#include "shell/frame/CSplitScreenMode.h"
#include "shell/frame/CView.h"
#include "shell/app/ProgramCommands.h"
#include "core/CTextFileHeader.h"
#include "news/browser/ui/CChildFrame.h"
#include "news/browser/ui/CQVBrowserView.h"
#include "news/filelog/ui/CFileLogFrame.h"
#include "news/filelog/ui/CFileLogView.h"
#include "ui/dialogs/CCopyFilesDlg.h"

#include <gmock/gmock.h>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QTableView>

#include <filesystem>
#include <fstream>

namespace
{

// A story with a header, as a notepad saves it.
void WriteStoryFile(const std::string& path, const std::string& slug)
{
    CTextFileHeader header;
    header.Clear();
    header.Slug = slug;
    std::string text;
    header.GetHeaderText(text, false);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text << "Story text.\r\n";
}

// The menu item of that text in the window's menu bar.
QAction* MenuItem(QMenuBar* pMenuBar, const QString& text)
{
    for (QAction* pMenu : pMenuBar->actions())
        if (pMenu->menu())
            for (QAction* pItem : pMenu->menu()->actions())
                if (pItem->text() == text)
                    return pItem;
    return nullptr;
}

class WireFileLogProgramTest : public ProgramFixture
{
protected:
    // A News story that embeds a cut, cached into Cache/ on play, with that margin of free space.
    void StoryWithAudioToCache(const char* pszThreshold)
    {
        const std::string cut = MakeCut("Audio/SPOT1.wav", 500, 100);
        WriteStoryFile(Home("News/one.txt"), "one");
        std::ofstream(Home("News/one.txt"), std::ios::binary | std::ios::app) << "[" << cut << "]\r\n";
        PutUserSetting("Fennimar32 - Vorlund32", "PlayFromTempPath", "Yes");
        PutUserSetting("Fennimar32 - Vorlund32", "AudioTempPath", Home("Cache/"));
        PutUserSetting("Fennimar32 - Vorlund32", "TempAudioThreshold", pszThreshold);
    }
    // "Cache All Embedded Audio Files Locally" from the window's menu, once its copy has ended;
    // false when no copy ran.
    bool CacheAllAudio(CFileLogView& view)
    {
        const auto pCopied = WhenModal<CCopyFilesDlg>(
            [this](CCopyFilesDlg& copy) { AdvanceUntil([&copy] { return !copy.isVisible(); }, 5000); });
        QAction* pCache = MenuItem(view.GetFrame()->GetMenuBar(), "Cache All Embedded Audio Files Locally");
        if (!pCache)
            return false;
        pCache->trigger();
        return *pCopied;
    }
    CChildFrame* Browser() const
    {
        const auto frames = theApp.m_pBrowserTemplate->GetFrames();
        return frames.size() == 1 ? dynamic_cast<CChildFrame*>(frames.front()) : nullptr;
    }
    std::vector<CFileLogView*> FileLogs() const
    {
        std::vector<CFileLogView*> views;
        for (CPersisIniMDIChildWnd* pFrame : theApp.m_pFileLogTemplate->GetFrames())
            if (auto* pLog = dynamic_cast<CFileLogFrame*>(pFrame))
                views.push_back(pLog->GetView());
        return views;
    }
    // Until the window's search has ended and its rows are shown.
    bool Settled(CFileLogView* pView)
    {
        return AdvanceUntil([pView] { return !pView->IsSearchRunning() && !pView->m_bRefreshPending; }, 5000);
    }
    // A file log on the News folder, which holds stories of those names, its rundown shown (Alt+U)
    // and its order file written.
    void OpenNewsRundown(std::initializer_list<const char*> names, CFileLogView*& pView, std::string& order)
    {
        for (const char* name : names)
            WriteStoryFile(Home(std::string("News/") + name), name);
        PutUserSetting("CommonFileLog", "CurrentDir", Home("News/"));
        ASSERT_TRUE(Start());
        ASSERT_TRUE(RunMenuCommand(ID_FILELOG));
        ASSERT_EQ(FileLogs().size(), 1u);
        pView = FileLogs().front();
        ASSERT_TRUE(Settled(pView));
        ASSERT_TRUE(Press(pView->GetFrame(), QKeySequence("Alt+U"))) << "Rundown";
        ASSERT_TRUE(Settled(pView));
        order = Read(pView->Folder().GetOrderFilePath());
        ASSERT_FALSE(order.empty());
    }
    static std::vector<std::string> Names(CFileLogView* pView)
    {
        pView->SyncRows();
        std::vector<std::string> names;
        for (int row = 0; row < pView->GetModel()->rowCount(); ++row)
            names.push_back(pView->RowFileName(row));
        return names;
    }
    static int RowOf(CFileLogView* pView, const std::string& name)
    {
        const auto names = Names(pView);
        const auto found = std::find(names.begin(), names.end(), name);
        return found == names.end() ? -1 : static_cast<int>(found - names.begin());
    }
    static QPoint RowCenter(CFileLogView* pView, int nRow)
    {
        return pView->GetTable()->visualRect(pView->GetModel()->index(nRow, 1)).center();
    }
    // The mouse as the user moves it: pressed on a row of one list, released over a row of the
    // other. The list that had the press receives the release, as the platform delivers it.
    void Drag(CFileLogView* pFrom, int nFromRow, CFileLogView* pTo, int nToRow, Qt::KeyboardModifiers modifiers)
    {
        QWidget* pViewport = pFrom->GetTable()->viewport();
        const QPoint start = RowCenter(pFrom, nFromRow);
        const QPoint end = pViewport->mapFromGlobal(pTo->GetTable()->viewport()->mapToGlobal(RowCenter(pTo, nToRow)));
        // The keys held count at the release.
        const auto send = [&](QEvent::Type type, const QPoint& point, Qt::MouseButton button, Qt::MouseButtons held) {
            QMouseEvent event(type, point, pViewport->mapToGlobal(point), button, held,
                              type == QEvent::MouseButtonRelease ? modifiers : Qt::KeyboardModifiers());
            QApplication::sendEvent(pViewport, &event);
        };
        send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        Advance(kStepMs);
        send(QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
        Advance(kStepMs);
    }
};

TEST_F(WireFileLogProgramTest, TheDemoBrowserOpensOnItsSampleStoriesAndItsCloseBoxClosesItInTheClassicLayout)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(RunMenuCommand(ID_STORY_BROWSER));
    ASSERT_TRUE(messages.empty()) << messages.front();
    QPointer<CChildFrame> pBrowser = Browser();
    ASSERT_NE(pBrowser, nullptr);
    CQVBrowserView* pList = pBrowser->GetList();
    ASSERT_TRUE(AdvanceUntil([pList] { return !pList->Engine().IsSearching(); }, 5000));
    // The worker's last report.
    Advance(kStepMs);
    EXPECT_GE(pList->GetShownCount(), 3) << "the demo's capture file holds a few stories";
    EXPECT_EQ(pList->Engine().Search().GetListCount(), 4) << "the built-in searches, from the user's searches file";

    // "&All Stories ..." of the File menu runs the update of the search shown.
    QAction* pAllStories = MenuItem(pBrowser->GetMenuBar(), "&All Stories ...");
    ASSERT_NE(pAllStories, nullptr);
    pAllStories->trigger();
    ASSERT_TRUE(AdvanceUntil([pList] { return !pList->Engine().IsSearching(); }, 5000));
    Advance(kStepMs);
    EXPECT_GE(pList->GetShownCount(), 3);

    // The demo runs the Classic layout, in which the close box closes the browser.
    ASSERT_TRUE(theApp.m_bSplitScreenMode);
    EXPECT_TRUE(pBrowser->close());
    Advance(kStepMs);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(pBrowser);

    // Opening the split-screen choice (from the file log's Setup menu) clears the layout's flags
    // until the restart.
    ASSERT_TRUE(RunMenuCommand(ID_FILELOG));
    ASSERT_EQ(FileLogs().size(), 1u);
    auto pChosen = WhenModal<CSplitScreenMode>([](CSplitScreenMode& dialog) { dialog.reject(); });
    FileLogs().front()->OnCommand(CFileLogView::ID_SPLIT_SCREEN_MODE);
    ASSERT_TRUE(*pChosen);
    EXPECT_FALSE(theApp.m_bSplitScreenMode || theApp.m_bDualScreenMode);
}

TEST_F(WireFileLogProgramTest, ABrowserOnAStationWithoutItsCaptureFileSaysWhereToLook)
{
    // The station's configuration names a capture file that is not there.
    std::ofstream(UserFolder("$CONFIG.QV"), std::ios::binary | std::ios::trunc) << "f W:\\NEWS\\FEED.CAP\r\n";
    ASSERT_TRUE(Start());
    ASSERT_TRUE(RunMenuCommand(ID_STORY_BROWSER));
    EXPECT_EQ(Browser(), nullptr);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("W:\\NEWS\\FEED.CAP"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("\"f\" configuration line"), std::string::npos) << messages[0];
}

TEST_F(WireFileLogProgramTest, SaveRundownInTheFileLogMenuWritesADatedCopyOfTheOrder)
{
    CFileLogView* pView = nullptr;
    std::string order;
    ASSERT_NO_FATAL_FAILURE(OpenNewsRundown({"one.txt", "two.txt", "three.txt"}, pView, order));

    QAction* pSave = MenuItem(pView->GetFrame()->GetMenuBar(), "Sa&ve Rundown");
    ASSERT_NE(pSave, nullptr);
    ASSERT_TRUE(pSave->isEnabled());
    const CTime now = Now();
    pSave->trigger();
    Advance(kStepMs);
    const std::string dated = Home("News/") + CFileLogFolder::DatedCopyName(now.GetTime());
    ASSERT_TRUE(std::filesystem::exists(dated)) << dated;
    EXPECT_EQ(Read(dated), order);
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// A dated copy that cannot be written (a folder stands where it would go) is reported with its
// name; the order file and what stood there stay as they were.
TEST_F(WireFileLogProgramTest, SaveRundownReportsADatedCopyThatCannotBeWritten)
{
    CFileLogView* pView = nullptr;
    std::string order;
    ASSERT_NO_FATAL_FAILURE(OpenNewsRundown({"one.txt", "two.txt"}, pView, order));

    const std::string dated = Home("News/") + CFileLogFolder::DatedCopyName(Now().GetTime());
    std::filesystem::create_directory(dated);
    std::ofstream(dated + "/kept.txt") << "kept";
    QAction* pSave = MenuItem(pView->GetFrame()->GetMenuBar(), "Sa&ve Rundown");
    ASSERT_NE(pSave, nullptr);
    pSave->trigger();
    Advance(kStepMs);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Unable to save the rundown " + dated);
    EXPECT_EQ(Read(dated + "/kept.txt"), "kept");
    EXPECT_FALSE(std::filesystem::exists(dated + ".tmp"));
    EXPECT_EQ(Read(pView->Folder().GetOrderFilePath()), order);
}

TEST_F(WireFileLogProgramTest, ADragOntoAnotherFileLogWindowCopiesTheStoriesAndWithCtrlMovesThem)
{
    for (const char* name : {"one.txt", "two.txt"})
        WriteStoryFile(Home(std::string("News/") + name), name);
    WriteStoryFile(Home("Out/other.txt"), "other");
    // Two file-log windows side by side, each on its own folder.
    PutUserSetting("Fennimar32 - Vorlund32", "Mode", "Standard");
    PutUserSetting("Fennimar32 - Vorlund32", "AllowMultipleFileLogs", "1");
    PutUserSetting("FileLog", "Filelog Suppress Delete Warning", "Yes");
    PutUserSetting("Filelog0", "CurrentDir", Home("News/"));
    PutUserSetting("Filelog1", "CurrentDir", Home("Out/"));
    ASSERT_TRUE(Start());
    ASSERT_TRUE(RunMenuCommand(ID_FILELOG));
    // A second press while the file log is in front would choose its folder: a notepad comes
    // between.
    ASSERT_TRUE(RunMenuCommand(ID_NOTEPAD));
    ASSERT_TRUE(RunMenuCommand(ID_FILELOG));
    std::vector<CFileLogView*> views = FileLogs();
    ASSERT_EQ(views.size(), 2u);
    CFileLogView* pNews = views[0]->Folder().GetFolder() == Home("News/") ? views[0] : views[1];
    CFileLogView* pOut = pNews == views[0] ? views[1] : views[0];
    ASSERT_EQ(pOut->Folder().GetFolder(), Home("Out/"));
    pNews->GetFrame()->mdiArea()->tileSubWindows();
    ASSERT_TRUE(Settled(pNews) && Settled(pOut));

    // A plain drop copies the story.
    pNews->SelectRow(RowOf(pNews, "one.txt"));
    Drag(pNews, RowOf(pNews, "one.txt"), pOut, 0, Qt::NoModifier);
    ASSERT_TRUE(Settled(pOut) && Settled(pNews));
    EXPECT_TRUE(std::filesystem::exists(Home("Out/one.txt")));
    EXPECT_TRUE(std::filesystem::exists(Home("News/one.txt")));
    EXPECT_NE(RowOf(pOut, "one.txt"), -1);

    // With Ctrl held at the release the story moves.
    pNews->SelectRow(RowOf(pNews, "two.txt"));
    Drag(pNews, RowOf(pNews, "two.txt"), pOut, 0, Qt::ControlModifier);
    ASSERT_TRUE(Settled(pOut) && Settled(pNews));
    EXPECT_TRUE(std::filesystem::exists(Home("Out/two.txt")));
    EXPECT_FALSE(std::filesystem::exists(Home("News/two.txt")));
    EXPECT_EQ(Names(pNews), std::vector<std::string>{"one.txt"});
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// "Cache All Embedded Audio Files Locally" copies with the user's own settings: a space margin the
// disk cannot give stops the copy and lowers the user's maximum of temporary files, and the copy
// logs into the user's folder.
TEST_F(WireFileLogProgramTest, CachingARundownsAudioKeepsTheUsersSpaceSettingsAndLogsInTheUsersFolder)
{
    StoryWithAudioToCache("2000000000");
    PutUserSetting("Fennimar32 - Vorlund32", "MaxTempAudioFiles", "120");
    std::filesystem::create_directories(UserFolder("temp"));
    CFileLogView* pView = nullptr;
    std::string order;
    OpenNewsRundown({}, pView, order);
    ASSERT_NE(pView, nullptr);
    ASSERT_EQ(theApp.m_nMaxTempAudioFiles, 120);

    ASSERT_TRUE(CacheAllAudio(*pView)) << "no copy ran";
    EXPECT_TRUE(FilesIn(Home("Cache/"), ".wav").empty()) << "the copy did not keep the user's margin";
    EXPECT_EQ(theApp.m_nMaxTempAudioFiles, 70);
    EXPECT_THAT(Read(UserFolder("temp/ImportLog.txt")), ::testing::HasSubstr("Free DiskSpace"));
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// A user folder without its "temp" folder: the copy cannot open its log, and says so once for the
// whole copy, not once for every line it could not write.
TEST_F(WireFileLogProgramTest, ACopyWhoseLogCannotBeOpenedSaysSoOnce)
{
    StoryWithAudioToCache("0");
    CFileLogView* pView = nullptr;
    std::string order;
    OpenNewsRundown({}, pView, order);
    ASSERT_NE(pView, nullptr);
    ASSERT_FALSE(std::filesystem::exists(UserFolder("temp")));
    AnswerWindowMessageBoxes();

    ASSERT_TRUE(CacheAllAudio(*pView)) << "no copy ran";
    EXPECT_EQ(FilesIn(Home("Cache/"), ".wav").size(), 1u) << "the copy stopped";
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_THAT(messages.front(), ::testing::EndsWith(": Could not open log file"));
}

} // namespace
