// The automation deck's tech log and activity log in the running program: what stopped a deck,
// runs of Skip lines, and the folder the deck's Logs menu opens.
#include "ProgramFixture.h"

#include "automation/deck/CMallowbyView.h"
#include "automation/ui/AutomationDeckWindows.h"
#include "automation/ui/CMallowbyViewWindow.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>

#include <algorithm>

namespace
{

constexpr int kDeckLogStopType = 11;
constexpr int kOpenPastTechLog = 3935;

class DeckLogProgramTest : public ProgramFixture
{
protected:
    DeckLogProgramTest() { PutUserSetting("Log", "1", "Yes"); }

    // The deck's tech log and the activity log of deck 1, as written so far.
    std::string TechLog()
    {
        OpenedDeck()->Deck().TechLog().Close();
        return TechLogText();
    }
    std::string ActivityLog() const
    {
        std::string text;
        for (const std::string& path : FilesIn(UserFolder("Logs/"), ".Log"))
            if (path.find("Activity-") != std::string::npos)
                text += Read(path);
        return text;
    }
    static size_t Count(const std::string& text, const std::string& part)
    {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
            ++n;
        return n;
    }
};

} // namespace

// Each way a running deck stops leaves one line in its tech log and one in its activity log that
// say what stopped it: F4, Shift+F4's fade, a Stop line, and the playlist running out.
TEST_F(DeckLogProgramTest, EveryStopSaysWhatStoppedTheDeckInBothLogs)
{
    WriteDeckPlaylist(0, {PlayWaveLine(MakeCut("Audio/LONG.wav", 4000, 100)),
                          TaggedLine(kDeckLogStopType, [](RecordBuffer&, int&) {}),
                          PlayWaveLine(MakeCut("Audio/LAST.wav", 1000, 200))});
    PutUserSetting("TalkOver", "FadeToStopMaxTimeInSeconds", "1");
    ASSERT_TRUE(Start());
    CMallowbyDeckView* pView = OpenedDeck();
    ASSERT_NE(pView, nullptr);
    CMallowbyView& deck = pView->Deck();
    QWidget* pWindow = &pView->Window();

    const struct
    {
        const char* pszReason;
        std::function<void()> stop; // with the deck playing its first cut
    } cases[] = {
        {"User pressed F4 Stop", [&] { ASSERT_TRUE(Press(pWindow, QKeySequence(Qt::Key_F4))); }},
        {"User pressed Shift+F4 Fade To Stop",
         [&] { ASSERT_TRUE(Press(pWindow, QKeySequence(Qt::SHIFT | Qt::Key_F4))); }},
        {"Stop line", [] {}},
        {"End of the playlist", [] {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszReason);
        const size_t nTech = TechLog().size();
        const size_t nActivity = ActivityLog().size();
        ASSERT_TRUE(Press(pWindow, QKeySequence(Qt::Key_F3)));
        ASSERT_TRUE(AdvanceUntil([&] { return deck.IsRunning(); }, 1000));
        Advance(500);
        c.stop();
        ASSERT_TRUE(AdvanceUntil([&] { return !deck.IsRunning(); }, 10000));
        Advance(100);
        const std::string tech = TechLog().substr(nTech);
        const std::string activity = ActivityLog().substr(nActivity);
        EXPECT_EQ(Count(tech, "Stopping the playlist."), 1u) << tech;
        EXPECT_EQ(Count(tech, std::string(c.pszReason) + " - Stopping the playlist.\r\n"), 1u) << tech;
        EXPECT_EQ(Count(activity, "Stopped"), 1u) << activity;
        EXPECT_EQ(Count(activity, std::string("Stopped: ") + c.pszReason), 1u) << activity;
        EXPECT_EQ(Count(activity, "Started: User presses F3 Start"), 1u) << activity;
    }
}

// A deck that runs off its last cut crosses the empty lines below it in one tech-log entry, says
// once that the cut finished, and its Logs menu's "Open A Past Tech Log..." opens on the folder
// that holds that log.
TEST_F(DeckLogProgramTest, ARunToTheEndLogsItsSkipLinesOnceAndThePastTechLogsListIt)
{
    WriteDeckPlaylist(0, {PlayWaveLine(MakeCut("Audio/ONLY.wav", 1000, 100))});
    PutUserSetting("Log", "Verbose Play Command Logging", "1");
    ASSERT_TRUE(Start());
    CMallowbyDeckView* pView = OpenedDeck();
    ASSERT_NE(pView, nullptr);
    CMallowbyView& deck = pView->Deck();
    ASSERT_TRUE(Press(&pView->Window(), QKeySequence(Qt::Key_F3)));
    ASSERT_TRUE(AdvanceUntil([&] { return deck.IsRunning(); }, 1000));
    ASSERT_TRUE(AdvanceUntil([&] { return !deck.IsRunning(); }, 10000));
    Advance(100);

    const std::string tech = TechLog();
    EXPECT_EQ(Count(tech, "Finished playing"), 1u) << tech;
    EXPECT_EQ(Count(tech, " ms Skip"), 1u) << "one entry for the run";
    EXPECT_EQ(Count(tech, " ms Skip (2399 lines)\r\n"), 1u) << tech.substr(0, 2000);
    EXPECT_EQ(Count(tech, "End of the playlist - Stopping the playlist."), 1u);

    const std::vector<std::string> logs = TechLogFiles();
    ASSERT_EQ(logs.size(), 1u);
    std::string folder;
    QStringList listed;
    const auto pShown = WhenModal<QFileDialog>([&folder, &listed](QFileDialog& dialog) {
        folder = dialog.directory().absolutePath().toStdString();
        listed = dialog.directory().entryList({"*.log", "*.LOG"}, QDir::Files);
        dialog.reject();
    });
    CMallowbyViewWindow& window = pView->Window();
    window.UpdateMenuStates();
    QAction* pPast = window.MenuAction(kOpenPastTechLog);
    ASSERT_NE(pPast, nullptr);
    ASSERT_TRUE(pPast->isEnabled());
    pPast->trigger();
    ASSERT_TRUE(*pShown);
    EXPECT_EQ(folder + "/", QDir(QString::fromStdString(UserFolder("Logs/"))).absolutePath().toStdString() + "/");
    EXPECT_TRUE(listed.contains(QString::fromStdString(std::filesystem::path(logs[0]).filename().string())))
        << listed.join(", ").toStdString();
}
