// An automation deck of the running program playing on while what it plays changes: a cut
// replaced on disk between two plays, a whole playlist loaded by a Load and Start.
#include "ProgramFixture.h"

#include "automation/ui/AutomationDeckWindows.h"
#include "shell/app/CQVApp.h"
#include "automation/deck/CMallowbyView.h"
#include "automation/commands/CommandTypes.h"
#include "automation/commands/CreatePlaylistCommand.h"
#include "automation/playlist/PlaylistFileRecords.h"
#include "automation/ui/CMallowbyViewWindow.h"

#include <filesystem>
#include <fstream>

namespace
{

class DeckPlayoutProgramTest : public ProgramFixture
{
protected:
    // The null device's outputs that played something.
    std::vector<NULL_OUTPUT_RECORD> Played() const
    {
        std::vector<NULL_OUTPUT_RECORD> played;
        for (const NULL_OUTPUT_RECORD& output : PlayedOutputs())
            if (!output.played.empty())
                played.push_back(output);
        return played;
    }
};

constexpr int kStopLineType = 11;
constexpr int kLoadLineType = 16;

} // namespace

// CUT, NEXT, CUT, NEXT: while NEXT plays, CUT is replaced by a copy with other samples and an
// end-of-music outro of 1.0 s that kept the old file's time. Its second play is the new file,
// and the NEXT after it starts 1,000 ms before its end, within the deck's tick.
TEST_F(DeckPlayoutProgramTest, ACutReplacedBetweenTwoPlaysOverlapsByItsNewOutro)
{
    const std::string cut = MakeCut("Audio/CUT.wav", 3000, 1000);
    const std::string next = MakeCut("Audio/NEXT.wav", 2000, 9000);
    WriteDeckPlaylist(0, {PlayWaveLine(cut), PlayWaveLine(next), PlayWaveLine(cut), PlayWaveLine(next),
                          TaggedLine(kStopLineType, [](RecordBuffer&, int&) {})});
    ASSERT_TRUE(Start());
    CMallowbyDeckView* pView = OpenedDeck();
    ASSERT_NE(pView, nullptr);
    CMallowbyView& deck = pView->Deck();

    ASSERT_TRUE(Press(&pView->Window(), QKeySequence(Qt::Key_F3)));
    ASSERT_TRUE(AdvanceUntil([&] { return deck.Playlist().m_nCurrentCommand == 1; }, 5000));
    const auto oldTime = std::filesystem::last_write_time(cut);
    MakeCut("Audio/CUT.wav", 3000, 5000, 1000);
    std::filesystem::last_write_time(cut, oldTime);
    ASSERT_TRUE(AdvanceUntil([&] { return !deck.IsRunning(); }, 15000))
        << "the deck is on line " << deck.Playlist().m_nCurrentCommand + 1;

    const std::vector<NULL_OUTPUT_RECORD> played = Played();
    ASSERT_EQ(played.size(), 4u);
    EXPECT_TRUE(PlayedWholeCut(played[0], 1000, 3000));
    EXPECT_TRUE(PlayedWholeCut(played[2], 5000, 3000)) << "the second play is the new file";
    const double dFirstGap = played[1].dStartMs - played[0].dStartMs;
    const double dSecondGap = played[3].dStartMs - played[2].dStartMs;
    EXPECT_GE(dFirstGap, 3000);
    EXPECT_LE(dFirstGap, 3000 + CMallowbyView::kTimerIntervalMs);
    EXPECT_GE(dSecondGap, 2000);
    EXPECT_LE(dSecondGap, 2000 + CMallowbyView::kTimerIntervalMs) << "NEXT started " << dSecondGap << " ms after CUT";
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// ON AIR, then a Load and Start of NEW.ply, a whole playlist (its first line NEXT, then a Stop,
// then play lines). The deck's ticks make the new lines a slice at a time while ON AIR plays, so
// no tick makes them all; NEXT starts 1,000 ms before ON AIR ends (its outro), within the
// deck's tick, and ON AIR plays whole, without a gap.
TEST_F(DeckPlayoutProgramTest, ALoadAndStartWhileACutPlaysOverlapsItsOutroWithTheNewFirstCut)
{
    const std::string onAir = MakeCut("Audio/ONAIR.wav", 8000, 1000, 1000);
    const std::string next = MakeCut("Audio/NEXT.wav", 2000, 9000);
    std::vector<RecordBuffer> lines = {PlayWaveLine(next), TaggedLine(kStopLineType, [](RecordBuffer&, int&) {})};
    while (lines.size() < kPlaylistLines)
        lines.push_back(PlayWaveLine(Home("Audio/OTHER" + std::to_string(lines.size()) + ".wav")));
    WritePlaylistFile(Home("USERS/PUBLIC/FILES/NEW.ply"), lines);
    WriteDeckPlaylist(0, {PlayWaveLine(onAir), TaggedLine(kLoadLineType, [](RecordBuffer& body, int& position) {
                              PutTaggedString(body, position, 0, "NEW.ply");
                          })});
    ASSERT_TRUE(Start());
    CMallowbyDeckView* pView = OpenedDeck();
    ASSERT_NE(pView, nullptr);
    CMallowbyView& deck = pView->Deck();
    ASSERT_TRUE(Press(&pView->Window(), QKeySequence(Qt::Key_F3)));
    // The program's own Play Wave lines, counted as they are made.
    int nMade = 0;
    PlaylistCommandMaker made = RegisterPlaylistCommand(kTypePlayWave, {});
    RegisterPlaylistCommand(kTypePlayWave, [&nMade, made](int nType) {
        ++nMade;
        return made(nType);
    });
    int nMostInAStep = 0;
    int nStepsMaking = 0;
    for (int n = 0; n < 1000 && deck.Playlist().m_strName != "NEW.ply"; ++n)
    {
        const int nBefore = nMade;
        Advance(kStepMs);
        nMostInAStep = std::max(nMostInAStep, nMade - nBefore);
        nStepsMaking += nMade > nBefore ? 1 : 0;
    }
    RegisterPlaylistCommand(kTypePlayWave, made);
    ASSERT_EQ(deck.Playlist().m_strName, "NEW.ply");
    EXPECT_EQ(nMade, kPlaylistLines - 1);
    EXPECT_GT(nStepsMaking, 1);
    EXPECT_LT(nMostInAStep, kPlaylistLines / 2) << "a tick made " << nMostInAStep << " lines";

    ASSERT_TRUE(AdvanceUntil([&] { return !deck.IsRunning(); }, 10000));
    const std::vector<NULL_OUTPUT_RECORD> played = Played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_TRUE(PlayedWholeCut(played[0], 1000, 8000));
    EXPECT_EQ(played[0].nGapFrames, 0);
    EXPECT_TRUE(PlayedWholeCut(played[1], 9000, 2000));
    const double dGap = played[1].dStartMs - played[0].dStartMs;
    EXPECT_GE(dGap, 7000);
    EXPECT_LE(dGap, 7000 + CMallowbyView::kTimerIntervalMs) << "NEXT started " << dGap << " ms after ON AIR";
    EXPECT_TRUE(messages.empty()) << messages.front();
}
