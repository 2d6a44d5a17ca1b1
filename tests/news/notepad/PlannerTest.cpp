#include "support/NewsWindowTestSupport.h"
#include "support/QApplicationEnvironment.h"

#include "shell/frame/CMultiDocTemplate.h"
#include "shell/app/CQVApp.h"
#include "news/notepad/CPlannerDay.h"
#include "news/notepad/ui/CQVPlannerFrame.h"
#include "news/notepad/ui/CQVPlannerView.h"
#include "news/notepad/ui/NotepadWindows.h"
#include "platform/FileShare.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <csignal>
#include <fstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

std::string Slurp(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Another workstation editing a note: a process holding the file open with the writer's share
// until it is told to let go.
class OtherWriter
{
public:
    explicit OtherWriter(const std::string& path)
    {
        int held[2], release[2];
        EXPECT_EQ(::pipe(held), 0);
        EXPECT_EQ(::pipe(release), 0);
        m_pid = ::fork();
        if (m_pid == 0)
        {
            ::close(held[0]);
            ::close(release[1]);
            const int fd = OpenShared(path, O_RDWR, FileShare::DenyWrite);
            const char ok = fd >= 0 ? 'y' : 'n';
            (void)!::write(held[1], &ok, 1);
            char c;
            (void)!::read(release[0], &c, 1);
            ::_exit(0);
        }
        ::close(held[1]);
        ::close(release[0]);
        char ok = 'n';
        EXPECT_EQ(::read(held[0], &ok, 1), 1);
        EXPECT_EQ(ok, 'y');
        ::close(held[0]);
        m_release = release[1];
    }
    ~OtherWriter()
    {
        ::close(m_release);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }

private:
    pid_t m_pid = -1;
    int m_release = -1;
};

// The planner's menu command of that id, its enabled state brought up to date as when the
// menu opens.
QAction* MenuCommand(CQVPlannerView& view, int nId)
{
    for (QAction* pTop : view.GetMenuBar()->actions())
    {
        QMenu* pMenu = pTop->menu();
        Q_EMIT pMenu->aboutToShow();
        for (QAction* pAction : pMenu->actions())
            if (pAction->data().toInt() == nId)
                return pAction;
    }
    return nullptr;
}

// Files written by this process stop at a few bytes, as on a full disk, while it lives.
class FileSizeLimit
{
public:
    FileSizeLimit()
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = 4;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_saved{};
    void (*m_oldHandler)(int) = nullptr;
};

class PlannerTest : public ::testing::Test
{
protected:
    PlannerTest()
    {
        fs::create_directories(home);
        UseIniCacheIn(home);
        std::snprintf(theApp.m_stationConfig.szHomeFolder, sizeof theApp.m_stationConfig.szHomeFolder, "%s",
                      home.c_str());
        theApp.m_strUserName = "alice";
        theApp.m_bSplitScreenMode = false;
        m_savedUiHooks = theApp.m_uiHooks;
        theApp.m_uiHooks.MessageBox = [this](const std::string& text) { messages.push_back(text); };
        RegisterNotepadWindows();
        theApp.RegisterDocumentTemplates();
        ShowMainWindow(main);
        theApp.m_pPlannerTemplate->OpenDocumentFile({});
        pFrame = dynamic_cast<CQVPlannerFrame*>(theApp.m_pPlannerTemplate->GetFrames().front());
        pView = dynamic_cast<CQVPlannerView*>(ViewOfFrame(pFrame));
    }

    ~PlannerTest() override
    {
        theApp.m_bSplitScreenMode = false;
        theApp.m_bDualScreenMode = false;
        for (CPersisIniMDIChildWnd* pOpen : theApp.m_pPlannerTemplate->GetFrames())
            delete pOpen;
        theApp.m_docManager.SetMdiArea(nullptr);
        theApp.m_pMainWnd = nullptr;
        CPersisIniMDIChildWnd::SetIniCache(nullptr);
        theApp.m_iniCache.RemoveAll();
        theApp.m_uiHooks = m_savedUiHooks;
        fs::remove_all(home);
    }

    const std::string home = (fs::temp_directory_path() / ("planner-" + std::to_string(::getpid()))).string() + "/";
    QMainWindow main;
    CQVPlannerFrame* pFrame = nullptr;
    CQVPlannerView* pView = nullptr;
    std::vector<std::string> messages;

private:
    CUiHooks m_savedUiHooks;
};

TEST(PlannerDayPath, DateFirstThenTheCleanedUserName)
{
    EXPECT_EQ(CPlannerDay::RelativePath(1, 2019, 3, 7, "bob"), "2019/March/1-07.txt");
    EXPECT_EQ(CPlannerDay::RelativePath(2, 2019, 12, 31, "bob"), "2019/December/2-31-bob.txt");
    EXPECT_EQ(CPlannerDay::RelativePath(2, 2020, 1, 5, "%Y/../x"), "2020/January/2-05-_Y____x.txt");
}

TEST_F(PlannerTest, NotesAreKeptPerDayAndSharedWithOtherWorkstations)
{
    ASSERT_TRUE(pView);
    EXPECT_EQ(pFrame->windowTitle(), "Planner");
    EXPECT_TRUE(pView->KindButton(1)->isChecked());
    pView->Calendar()->setSelectedDate(QDate(2019, 3, 7));
    const std::string note = home + "USERS/PUBLIC/PLANNER/2019/March/1-07.txt";
    ASSERT_TRUE(fs::exists(note));
    EXPECT_EQ(fs::file_size(note), 0u);
    EXPECT_TRUE(pView->NoteEdit()->isReadOnly());
    EXPECT_FALSE(pView->SaveButton()->isEnabled());

    pView->OnCommand(CQVPlannerView::IDC_EDIT);
    EXPECT_FALSE(pView->NoteEdit()->isReadOnly());
    EXPECT_TRUE(pView->SaveButton()->isEnabled());
    pView->NoteEdit()->insertPlainText("Meeting 10:00");
    pView->OnCommand(CQVPlannerView::IDC_SAVE);
    EXPECT_EQ(Slurp(note), "Meeting 10:00");
    EXPECT_TRUE(pView->NoteEdit()->isReadOnly());

    // Ctrl+2 switches to the personal note, whose name carries the user.
    pView->OnCommand(CQVPlannerView::ID_KIND_1 + 1);
    EXPECT_TRUE(pView->KindButton(2)->isChecked());
    EXPECT_TRUE(fs::exists(home + "USERS/PUBLIC/PLANNER/2019/March/2-07-alice.txt"));
    EXPECT_EQ(pView->NoteEdit()->toPlainText(), "");
    pView->OnCommand(CQVPlannerView::ID_KIND_1);
    EXPECT_EQ(pView->NoteEdit()->toPlainText(), "Meeting 10:00");

    {
        OtherWriter other(note);
        pView->Calendar()->setSelectedDate(QDate(2019, 3, 8));
        pView->Calendar()->setSelectedDate(QDate(2019, 3, 7));
        EXPECT_EQ(pView->InUseLabel()->text(), QString(CQVPlannerView::kInUseText));
        EXPECT_EQ(pView->NoteEdit()->toPlainText(), "Meeting 10:00");
        EXPECT_TRUE(pView->NoteEdit()->isReadOnly());
        pView->OnCommand(CQVPlannerView::IDC_EDIT);
        EXPECT_TRUE(pView->NoteEdit()->isReadOnly()) << "no edit while another holds the note";
        EXPECT_EQ(pView->InUseLabel()->text(), QString(CQVPlannerView::kInUseText));
        pView->NoteEdit()->setPlainText("mine");
        pView->OnCommand(CQVPlannerView::IDC_SAVE);
        EXPECT_EQ(Slurp(note), "Meeting 10:00") << "a read-only note is never written";
    }

    // Emptied and saved: the note and its month folder go (the other notes of March first).
    fs::remove(home + "USERS/PUBLIC/PLANNER/2019/March/2-07-alice.txt");
    fs::remove(home + "USERS/PUBLIC/PLANNER/2019/March/1-08.txt");
    pView->OnCommand(CQVPlannerView::IDC_EDIT);
    EXPECT_TRUE(pView->InUseLabel()->text().isEmpty());
    pView->NoteEdit()->clear();
    pView->OnCommand(CQVPlannerView::IDC_SAVE);
    EXPECT_FALSE(fs::exists(note));
    EXPECT_FALSE(fs::exists(home + "USERS/PUBLIC/PLANNER/2019/March"));
    EXPECT_TRUE(fs::exists(home + "USERS/PUBLIC/PLANNER/2019"));
}

TEST_F(PlannerTest, CloseBoxDoesNothingInTheSplitScreenLayout)
{
    pFrame->resize(700, 420);
    pView->Calendar()->setSelectedDate(QDate(2019, 3, 7));
    const std::string path = (fs::current_path() / "planner.png").string();
    EXPECT_TRUE(pFrame->grab().save(QString::fromStdString(path)));
    EXPECT_TRUE(fs::exists(path));

    theApp.m_bDualScreenMode = true;
    EXPECT_FALSE(pFrame->close());
    ASSERT_EQ(theApp.m_pPlannerTemplate->GetFrames().size(), 1u);
    EXPECT_EQ(CQVPlannerFrame::OpenPlanners(), 1);
    EXPECT_NE(MenuCommand(*pView, CQVPlannerView::ID_PLANNER_HELP), nullptr);
    QAction* pClose = MenuCommand(*pView, CQVPlannerView::ID_FILE_CLOSE);
    ASSERT_TRUE(pClose);
    EXPECT_EQ(pClose->text(), "&Close");
    pClose->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(theApp.m_pPlannerTemplate->GetFrames().empty());
    EXPECT_EQ(CQVPlannerFrame::OpenPlanners(), 0);
}

TEST_F(PlannerTest, EditCommandsFollowTheNoteAndAnotherKindOrTheSameDayKeepsTheEdit)
{
    pView->Calendar()->setSelectedDate(QDate(2019, 3, 7));
    const std::string futures = home + "USERS/PUBLIC/PLANNER/2019/March/1-07.txt";
    pView->OnCommand(CQVPlannerView::IDC_EDIT);
    EXPECT_FALSE(MenuCommand(*pView, CQVPlannerView::ID_EDIT_UNDO)->isEnabled());
    pView->NoteEdit()->insertPlainText("Call the mayor");
    EXPECT_TRUE(MenuCommand(*pView, CQVPlannerView::ID_EDIT_UNDO)->isEnabled());
    EXPECT_FALSE(MenuCommand(*pView, CQVPlannerView::ID_EDIT_COPY)->isEnabled());
    pView->NoteEdit()->selectAll();
    EXPECT_TRUE(MenuCommand(*pView, CQVPlannerView::ID_EDIT_COPY)->isEnabled());
    EXPECT_TRUE(MenuCommand(*pView, CQVPlannerView::ID_EDIT_CUT)->isEnabled());
    MenuCommand(*pView, CQVPlannerView::ID_EDIT_CUT)->trigger();
    EXPECT_EQ(pView->NoteEdit()->toPlainText(), "");
    EXPECT_TRUE(MenuCommand(*pView, CQVPlannerView::ID_EDIT_PASTE)->isEnabled());
    MenuCommand(*pView, CQVPlannerView::ID_EDIT_PASTE)->trigger();
    EXPECT_EQ(pView->NoteEdit()->toPlainText(), "Call the mayor");

    // The calendar telling of the day already shown reloads nothing: the edit goes on.
    pView->OnDayChanged();
    EXPECT_EQ(pView->NoteEdit()->toPlainText(), "Call the mayor");
    EXPECT_FALSE(pView->NoteEdit()->isReadOnly());
    EXPECT_EQ(fs::file_size(futures), 0u);

    // Another kind while editing: the Futures note is written first.
    pView->KindButton(2)->click();
    EXPECT_EQ(Slurp(futures), "Call the mayor");
    EXPECT_EQ(pView->NoteEdit()->toPlainText(), "");
    EXPECT_TRUE(pView->NoteEdit()->isReadOnly());
    EXPECT_TRUE(messages.empty());
}

TEST_F(PlannerTest, FailedSaveIsReportedAndKeepsTheTypedNote)
{
    pView->Calendar()->setSelectedDate(QDate(2019, 3, 7));
    const std::string note = home + "USERS/PUBLIC/PLANNER/2019/March/1-07.txt";
    pView->OnCommand(CQVPlannerView::IDC_EDIT);
    pView->NoteEdit()->insertPlainText("Meeting 10:00");
    {
        FileSizeLimit full;
        pView->OnCommand(CQVPlannerView::IDC_SAVE);
        pView->Calendar()->setSelectedDate(QDate(2019, 3, 8));
        pView->KindButton(2)->click();
    }
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], "Could not save " + note + ". The note is still open for editing.");
    EXPECT_EQ(pView->Calendar()->selectedDate(), QDate(2019, 3, 7)) << "the note keeps its day";
    EXPECT_TRUE(pView->KindButton(1)->isChecked()) << "and its kind";
    EXPECT_EQ(pView->NoteEdit()->toPlainText(), "Meeting 10:00");
    EXPECT_FALSE(pView->NoteEdit()->isReadOnly());
    EXPECT_TRUE(pView->SaveButton()->isEnabled());

    // Room again: the same Save writes it.
    pView->OnCommand(CQVPlannerView::IDC_SAVE);
    EXPECT_EQ(Slurp(note), "Meeting 10:00");
    EXPECT_TRUE(pView->NoteEdit()->isReadOnly());
    EXPECT_EQ(messages.size(), 3u);
}

TEST_F(PlannerTest, NoteThatCannotBeReadIsNeverTakenForAnEmptyOne)
{
    // A note whose every read fails.
    const std::string folder = home + "USERS/PUBLIC/PLANNER/2019/March/";
    fs::create_directories(folder);
    fs::create_symlink("/proc/self/mem", folder + "1-09.txt");
    pView->Calendar()->setSelectedDate(QDate(2019, 3, 9));
    pView->OnCommand(CQVPlannerView::IDC_EDIT);
    EXPECT_TRUE(pView->NoteEdit()->isReadOnly());
    pView->OnCommand(CQVPlannerView::IDC_SAVE);
    pView->Calendar()->setSelectedDate(QDate(2019, 3, 10));
    EXPECT_TRUE(fs::is_symlink(folder + "1-09.txt")) << "the unreadable note was not deleted";
}

} // namespace
