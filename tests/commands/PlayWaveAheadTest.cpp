// A deck readies the cut of its next Play Wave line while the cut before plays: what it plays,
// and when, is what it would play without, whatever changes meanwhile.
#include "PlayWaveTestSupport.h"

#include "automation/commands/CJumpCommand.h"

#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr int16_t kMarkerA = 1000;
constexpr int16_t kMarkerB = 2000;
constexpr int16_t kMarkerX = 3000;
constexpr int kLengthA = 3000;
constexpr int kLengthB = 2000;
constexpr int kLengthX = 1500;

class PlayWaveAheadTest : public PlayWaveFixture
{
protected:
    // Line 0 plays A; a comment and a Goto lead to a label, a GoSub into a subroutine of a
    // comment and its ReturnSub, then line 12 plays B and line 13 stops the deck. Line 3, which
    // the Goto passes by, plays X.
    void MakeDeck()
    {
        WriteMarkedCut(audio + "A.wav", kLengthA, kMarkerA, 0);
        WriteMarkedCut(audio + "B.wav", kLengthB, kMarkerB, 0);
        WriteMarkedCut(audio + "X.wav", kLengthX, kMarkerX, 0);
        UseDevices();
        PutPlay(0, audio + "A.wav");
        Put(1, kTypeComment);
        dynamic_cast<CJumpCommand&>(Put(2, kTypeGoto)).m_nTarget = 10;
        PutPlay(3, audio + "X.wav");
        Put(4, kTypeStop);
        Put(10, kTypeLabel);
        dynamic_cast<CJumpCommand&>(Put(11, kTypeGoSub)).m_nTarget = 20;
        PutPlay(12, audio + "B.wav");
        Put(13, kTypeStop);
        Put(20, kTypeComment);
        Put(21, kTypeReturnSub);
    }

    CPlayEngine& Engine() { return Deck().Playlist().m_PlayEngine; }
};
} // namespace

TEST_F(PlayWaveAheadTest, WhatTheDeckComesToPlaysWholeAndOnTimeWhateverChangedAfterTheNextCutWasReadied)
{
    struct Case
    {
        const char* pszWhat;
        std::function<void()> change;
        std::vector<int16_t> markers; // of the cuts played, in order
    };
    const std::vector<Case> cases{
        {"nothing", [] {}, {kMarkerA, kMarkerB}},
        {"the Goto sent elsewhere",
         [this] {
             dynamic_cast<CJumpCommand&>(*Deck().Playlist().GetLine(2)).m_nTarget = 3;
             Deck().Playlist().OnEdited(2);
         },
         {kMarkerA, kMarkerX}},
        {"a cut put in before B",
         [this] {
             ASSERT_TRUE(Deck().Playlist().InsertLine(12, kTypeComment, true, true));
             PutPlay(12, audio + "X.wav");
         },
         {kMarkerA, kMarkerX, kMarkerB}},
        {"B's line names another file",
         [this] {
             dynamic_cast<CCommandPlayWave&>(*Deck().Playlist().GetLine(12)).SetFileName(audio + "X.wav");
         },
         {kMarkerA, kMarkerX}},
        {"a Stop line in B's place", [this] { Put(12, kTypeStop); }, {kMarkerA}},
        {"the deck's audio paused and resumed",
         [this] {
             Deck().ToggleAudioPause("test");
             Step();
             Deck().ToggleAudioPause("test");
         },
         {kMarkerA, kMarkerB}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        pDeck.reset();
        rig.devices.ClearOutputRecords();
        MakeDeck();
        display.nSelected = 0;
        Deck().OnStart();
        display.nSelected = -1;
        ASSERT_TRUE(StepUntil([&] { return Engine().GetPreparedSlot() >= 0; }, 40)) << c.pszWhat;
        ASSERT_LE(PlayedOutputs().size(), 1u) << c.pszWhat << ": readied while A plays";
        c.change();
        ASSERT_TRUE(StepUntil([&] { return !Deck().IsRunning(); }, 400)) << c.pszWhat;
        Step();

        const std::vector<NULL_OUTPUT_RECORD> played = PlayedOutputs();
        ASSERT_EQ(played.size(), c.markers.size()) << c.pszWhat;
        for (size_t n = 0; n < played.size(); ++n)
        {
            const int nLength = c.markers[n] == kMarkerA ? kLengthA : c.markers[n] == kMarkerB ? kLengthB : kLengthX;
            EXPECT_TRUE(BeginsWithMarkedCut(played[n], c.markers[n])) << c.pszWhat << " " << n;
            EXPECT_EQ(played[n].played.size(), static_cast<size_t>(nLength) * 8 * 2) << c.pszWhat << " " << n;
            EXPECT_EQ(played[n].nGapFrames, 0) << c.pszWhat << " " << n;
        }
        // Each cut follows the one before at its end, within the tick that finds it ended.
        if (played.size() > 1 && std::string(c.pszWhat) != "the deck's audio paused and resumed")
            for (size_t n = 1; n < played.size(); ++n)
            {
                const int nBefore = c.markers[n - 1] == kMarkerA ? kLengthA : kLengthX;
                EXPECT_GE(played[n].dStartMs - played[n - 1].dStartMs, nBefore) << c.pszWhat << " " << n;
                EXPECT_LT(played[n].dStartMs - played[n - 1].dStartMs, nBefore + kStepMs) << c.pszWhat << " " << n;
            }
        EXPECT_EQ(Engine().GetPreparedSlot(), -1) << c.pszWhat;
        for (const NULL_OUTPUT_RECORD& output : rig.devices.GetOutputRecords())
            EXPECT_FALSE(output.bOpen) << c.pszWhat << ": no channel left open";
    }
}

// The next line is followed only as far as its way on is certain: a rotation, a line of another
// kind or a cut from a point inside it readies nothing.
TEST_F(PlayWaveAheadTest, NothingIsReadiedPastALineWhoseWayOnIsNotCertain)
{
    struct Case
    {
        const char* pszWhat;
        std::function<void()> change; // before the start
    };
    const std::vector<Case> cases{
        {"a Stop line", [this] { Put(11, kTypeStop); }},
        {"a rotation line",
         [this] { Put(12, kTypePlayWaveRotation).SetFileName(audio + "B.wav"); }},
        {"a name with date macros",
         [this] {
             const std::string name = audio + "B!Y.wav";
             WriteMarkedCut(PutPlay(12, name).ExpandDateMacros(name), kLengthB, kMarkerB, 0);
         }},
        {"a cut from a point inside it", [this] { Deck().Playlist().GetLine(12)->SetStartOffset(500); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        pDeck.reset();
        rig.devices.ClearOutputRecords();
        MakeDeck();
        c.change();
        display.nSelected = 0;
        Deck().OnStart();
        display.nSelected = -1;
        for (int n = 0; n < kLengthA / kStepMs - 2; ++n)
        {
            Step();
            EXPECT_EQ(Engine().GetPreparedSlot(), -1) << c.pszWhat << " " << n;
        }
        EXPECT_EQ(Deck().Playlist().NextPlainFile(), "") << c.pszWhat;
        EXPECT_EQ(rig.devices.GetOutputRecords().size(), 1u) << c.pszWhat << ": no device opened for a next cut";
    }
}

// A cut inside a subroutine: the deck's next cut is the one after the call it returns to.
TEST_F(PlayWaveAheadTest, ACutInASubroutineReadiesTheCutAfterItsCall)
{
    WriteMarkedCut(audio + "A.wav", kLengthA, kMarkerA, 0);
    WriteMarkedCut(audio + "B.wav", kLengthB, kMarkerB, 0);
    UseDevices();
    dynamic_cast<CJumpCommand&>(Put(0, kTypeGoSub)).m_nTarget = 10;
    PutPlay(1, audio + "B.wav");
    Put(2, kTypeStop);
    PutPlay(10, audio + "A.wav");
    Put(11, kTypeComment);
    Put(12, kTypeReturnSub);
    display.nSelected = 0;
    Deck().OnStart();
    display.nSelected = -1;
    ASSERT_TRUE(StepUntil([&] { return Engine().GetPreparedSlot() >= 0; }, 40));
    EXPECT_EQ(Deck().Playlist().NextPlainFile(), audio + "B.wav");
    ASSERT_TRUE(StepUntil([&] { return !Deck().IsRunning(); }, 400));
    const std::vector<NULL_OUTPUT_RECORD> played = PlayedOutputs();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_TRUE(BeginsWithMarkedCut(played[1], kMarkerB));
    EXPECT_EQ(played[1].played.size(), static_cast<size_t>(kLengthB) * 8 * 2);
    EXPECT_GE(played[1].dStartMs - played[0].dStartMs, kLengthA);
    EXPECT_LT(played[1].dStartMs - played[0].dStartMs, kLengthA + kStepMs);
}
