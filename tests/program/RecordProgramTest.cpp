// The toolbar's Record in the running program: the new cut and who takes it.
#include "ProgramFixture.h"

#include "support/OpenerStub.h"

#include "automation/deck/CMallowbyView.h"
#include "automation/ui/AutomationDeckWindows.h"
#include "automation/ui/CMallowbyViewWindow.h"
#include "recording/ui/CRecordNewWavDlg.h"
#include "shell/app/ProgramCommands.h"
#include "shell/frame/CMainFrame.h"

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <filesystem>

namespace
{

// The desktop's opener as the station has it.
struct OPENER_CASE
{
    const char* name;
    bool bThere;
    int nExitStatus; // 3: the opener found no program for the cut
};

void PrintTo(const OPENER_CASE& opener, std::ostream* pOut)
{
    *pOut << opener.name;
}

class RecordFixture : public ProgramFixture
{
protected:
    RecordFixture()
    {
        const char* path = std::getenv("PATH");
        m_savedPath = path ? path : "";
    }
    ~RecordFixture() override { ::setenv("PATH", m_savedPath.c_str(), 1); }

    // Record from the main window, a name typed and OK/Launch clicked.
    bool RecordNamed(const QString& name)
    {
        const auto pDone = WhenModal<CRecordNewWavDlg>([name](CRecordNewWavDlg& dialog) {
            auto* pName = dialog.findChild<QLineEdit*>(QString::number(CRecordNewWavDlg::IDC_FILENAME));
            QTest::keyClicks(pName, name);
            auto* pOk = dialog.findChild<QPushButton*>(QString::number(1));
            QTest::mouseClick(pOk, Qt::LeftButton);
        });
        return RunMenuCommand(ID_RECORD) && *pDone;
    }

    // Lets the window thread take the desktop opener's answer, the program's time standing
    // (the minute is only a bound for an answer that never comes).
    bool TakeOpenersAnswer()
    {
        return QTest::qWaitFor([this] { return Frame().findChildren<QProcess*>().isEmpty(); }, 60000);
    }

private:
    std::string m_savedPath;
};

class RecordProgramTest : public RecordFixture, public ::testing::WithParamInterface<OPENER_CASE>
{
};

} // namespace

// The station has no recording pop-up; the desktop's opener is there or not, and takes the cut
// or finds no program for it.
TEST_P(RecordProgramTest, TheCutKeepsItsTypedNameAndTheUserHearsWhenNothingTakesIt)
{
    const OPENER_CASE& opener = GetParam();
    std::unique_ptr<OpenerStub> pOpener;
    if (opener.bThere)
        pOpener = std::make_unique<OpenerStub>(Home("opener/"), opener.nExitStatus);
    else
        ::setenv("PATH", Home("no-programs").c_str(), 1);
    ASSERT_TRUE(Start());

    ASSERT_TRUE(RecordNamed("Morning Show"));
    ASSERT_TRUE(TakeOpenersAnswer());
    const std::string cut = Home("Audio/Morning Show.wav");
    EXPECT_TRUE(std::filesystem::exists(cut)) << "the cut is made under the name as typed";
    if (pOpener)
    {
        EXPECT_NE(pOpener->ReadArguments().find("Show.wav"), std::string::npos) << "the desktop's opener gets the cut";
    }
    if (opener.bThere && opener.nExitStatus == 0)
    {
        EXPECT_TRUE(messages.empty()) << messages.front();
    }
    else
    {
        // The desktop says what it lacks; Record says where the cut it made is.
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[0].rfind("Cannot Open: Nothing on this system opens", 0), 0u) << messages[0];
        EXPECT_NE(messages[0].find("xdg-open"), std::string::npos) << "it says what is missing";
        EXPECT_EQ(messages[1].rfind("Record: No recorder took the new cut\n" + cut + "\n", 0), 0u) << messages[1];
        EXPECT_NE(messages[1].find("empty"), std::string::npos) << messages[1];
    }
}

INSTANTIATE_TEST_SUITE_P(Desktop, RecordProgramTest,
                         ::testing::Values(OPENER_CASE{"WithOpener", true, 0}, OPENER_CASE{"WithoutOpener", false, 0},
                                           OPENER_CASE{"OpenerFindsNoProgram", true, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// Deck 1 plays a cut that ends while the desktop's opener is still asked about the new recording:
// an opener that runs the recording's program itself, for longer than the test. The clock and the
// sound card go on whenever the window thread is held. The next cut starts on the deck's tick, the
// opener has taken the recording without a word, and it does not outlive the program.
TEST_F(RecordFixture, TheDecksPlayOnWhileTheDesktopsOpenerIsAsked)
{
    constexpr int kStopType = 11;
    const std::string first = MakeCut("Audio/FIRST.wav", 3000, 1000);
    const std::string second = MakeCut("Audio/SECOND.wav", 2000, 5000);
    WriteDeckPlaylist(0, {PlayWaveLine(first), PlayWaveLine(second), TaggedLine(kStopType, [](RecordBuffer&, int&) {})});
    OpenerStub opener(Home("opener/"), 0, 30);
    ASSERT_TRUE(opener.IsReady());
    ASSERT_TRUE(Start());
    CMallowbyDeckView* pView = OpenedDeck();
    ASSERT_NE(pView, nullptr);
    CMallowbyView& deck = pView->Deck();
    ASSERT_TRUE(Press(&pView->Window(), QKeySequence(Qt::Key_F3)));
    ASSERT_TRUE(AdvanceUntil([this] { return !PlayedOutputs().empty(); }, 2000));
    Advance(2700);
    LetTimeRunInHeldWaits();

    ASSERT_TRUE(RecordNamed("Morning Show"));
    EXPECT_NE(opener.ReadArguments().find("Show.wav"), std::string::npos) << "the desktop's opener gets the cut";
    ASSERT_TRUE(AdvanceUntil([&deck] { return !deck.IsRunning(); }, 10000))
        << "the deck is on line " << deck.Playlist().m_nCurrentCommand + 1;

    const std::vector<NULL_OUTPUT_RECORD> played = PlayedOutputs();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_TRUE(PlayedWholeCut(played[0], 1000, 3000));
    EXPECT_TRUE(PlayedWholeCut(played[1], 5000, 2000));
    const double dSilence = played[1].dStartMs - (played[0].dStartMs + 3000);
    EXPECT_GE(dSilence, 0);
    EXPECT_LT(dSilence, CMallowbyView::kTimerIntervalMs) << "the second cut started " << dSilence << " ms late";
    EXPECT_TRUE(opener.IsRunning()) << "the opener still runs the recording's program";
    EXPECT_TRUE(messages.empty()) << messages.front();

    EndProgram();
    EXPECT_FALSE(opener.IsRunning()) << "the opener outlives the program";
    EXPECT_TRUE(messages.empty()) << messages.front();
}
