// A cut replaced on disk between two plays: the second play takes its samples and its timing
// from the file as it is then, whatever time the copy that replaced it carries.
#include "PlayWaveTestSupport.h"

#include "automation/commands/CCommandBeHereAt.h"

#include <filesystem>

namespace
{

class PlayWaveReplacedCutTest : public PlayWaveFixture
{
protected:
    static constexpr int kCutMs = 3000;
    static constexpr int kNextMs = 2000;

    // Runs the deck from line 1 until its Stop line; the outputs that played, in order.
    std::vector<NULL_OUTPUT_RECORD> PlayUntilStopped()
    {
        rig.devices.ClearOutputRecords();
        display.nSelected = 0;
        Deck().OnStart();
        display.nSelected = -1;
        EXPECT_TRUE(StepUntil([&] { return !Deck().IsRunning(); }));
        return PlayedOutputs();
    }
};

} // namespace

// The copy that replaces the cut may carry an older time than the one it replaces (a copy that
// keeps its times), the same second, or a later one: the second play overlaps by the new outro
// in each case, to the tick, and plays the new samples.
TEST_F(PlayWaveReplacedCutTest, TheSecondPlayOverlapsTheNextCutByTheOutroOfTheFileAsItIsThen)
{
    for (const int nShiftSeconds : {-30, 0, 30})
    {
        SCOPED_TRACE(nShiftSeconds);
        pDeck.reset();
        UseDevices();
        const std::string cut = audio + "CUT.wav";
        WriteMarkedCut(cut, kCutMs, 1000, 0);
        WriteMarkedCut(audio + "NEXT.wav", kNextMs, 9000, 0);
        PutPlay(0, cut);
        PutPlay(1, audio + "NEXT.wav");
        Put(2, kTypeStop);

        // Without an outro the next cut starts where this one ends.
        std::vector<NULL_OUTPUT_RECORD> played = PlayUntilStopped();
        ASSERT_EQ(played.size(), 2u);
        EXPECT_TRUE(BeginsWithMarkedCut(played[0], 1000));
        EXPECT_GE(played[1].dStartMs - played[0].dStartMs, kCutMs);
        EXPECT_LT(played[1].dStartMs - played[0].dStartMs, kCutMs + kStepMs);

        // New samples and an outro of 1.0 s, under the old name.
        const auto oldTime = std::filesystem::last_write_time(cut);
        WriteMarkedCut(cut, kCutMs, 5000, 1000);
        std::filesystem::last_write_time(cut, oldTime + std::chrono::seconds(nShiftSeconds));

        played = PlayUntilStopped();
        ASSERT_EQ(played.size(), 2u);
        EXPECT_TRUE(BeginsWithMarkedCut(played[0], 5000)) << "the new samples play";
        EXPECT_GE(played[1].dStartMs - played[0].dStartMs, kCutMs - 1000);
        EXPECT_LT(played[1].dStartMs - played[0].dStartMs, kCutMs - 1000 + kStepMs)
            << "the next cut starts " << played[1].dStartMs - played[0].dStartMs << " ms after this one";
    }
}

// The line takes its length from the file as it is when it starts: a cut replaced by a longer
// one that cannot end before a Be Here At that skips such cuts is skipped, though its header
// was read moments before as that of a short cut.
TEST_F(PlayWaveReplacedCutTest, AReplacedCutIsHeldToABeHereAtByItsNewLength)
{
    UseDevices();
    const std::string cut = audio + "CUT.wav";
    WriteMarkedCut(cut, kCutMs, 1000, 0);
    PutPlay(0, cut);
    Put(1, kTypeStop);
    const CTime deadline = Now() + 20;
    auto& beHereAt = dynamic_cast<CCommandBeHereAt&>(Put(2, kTypeBeHereAt));
    beHereAt.m_wHour = static_cast<uint16_t>(deadline.GetHour());
    beHereAt.m_wMinute = static_cast<uint16_t>(deadline.GetMinute());
    beHereAt.m_wSecond = static_cast<uint16_t>(deadline.GetSecond());
    beHereAt.m_bSkipIncomplete = 1;
    ASSERT_EQ(PlayUntilStopped().size(), 1u) << "3 s end well before the deadline";

    const auto oldTime = std::filesystem::last_write_time(cut);
    WriteMarkedCut(cut, 30000, 5000, 0);
    std::filesystem::last_write_time(cut, oldTime + std::chrono::seconds(30));
    reports.clear();
    EXPECT_TRUE(PlayUntilStopped().empty()) << "30 s cannot end within the deadline's tolerance";
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports[0].status, "ERROR-BeHereAt TIME EXPIRED");
}
