#include "support/NewsWindowTestSupport.h"
#include "support/QApplicationEnvironment.h"

#include "app/CMultiDocTemplate.h"
#include "app/CQVApp.h"
#include "news/notepad/CPlannerDay.h"
#include "news/notepad/ui/CQVPlannerFrame.h"
#include "news/notepad/ui/CQVPlannerView.h"
#include "news/notepad/ui/NotepadWindows.h"
#include "platform/FileShare.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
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
        for (CPersisIniMDIChildWnd* pOpen : theApp.m_pPlannerTemplate->GetFrames())
            delete pOpen;
        theApp.m_docManager.SetMdiArea(nullptr);
        theApp.m_pMainWnd = nullptr;
        CPersisIniMDIChildWnd::SetIniCache(nullptr);
        theApp.m_iniCache.RemoveAll();
        fs::remove_all(home);
    }

    const std::string home = (fs::temp_directory_path() / ("planner-" + std::to_string(::getpid()))).string() + "/";
    QMainWindow main;
    CQVPlannerFrame* pFrame = nullptr;
    CQVPlannerView* pView = nullptr;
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

    theApp.m_bSplitScreenMode = true;
    EXPECT_FALSE(pFrame->close());
    ASSERT_EQ(theApp.m_pPlannerTemplate->GetFrames().size(), 1u);
    EXPECT_EQ(CQVPlannerFrame::OpenPlanners(), 1);
    pView->OnCommand(CQVPlannerView::ID_FILE_CLOSE);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(theApp.m_pPlannerTemplate->GetFrames().empty());
    EXPECT_EQ(CQVPlannerFrame::OpenPlanners(), 0);
}

} // namespace
