// A Load and Start of a whole playlist into a deck that plays: the deck's tick, which refills the
// playing cut's buffers, never makes the new playlist's lines all at once, and the new
// playlist's first cut overlaps the one that played before the load as it always did.
#include "PlayWaveTestSupport.h"

#include "automation/commands/CCommandLoad.h"
#include "automation/commands/CreatePlaylistCommand.h"

#include <filesystem>
#include <fstream>

namespace
{

class LoadAndStartPlayingTest : public PlayWaveFixture
{
protected:
    LoadAndStartPlayingTest()
    {
        RegisterPlayCommands(&play);
        // Every Play Wave line made, by the deck's loads as by anyone: counted per step.
        PlaylistCommandMaker made = RegisterPlaylistCommand(kTypePlayWave, {});
        RegisterPlaylistCommand(kTypePlayWave, [this, made](int nType) {
            ++nMade;
            return made(nType);
        });
        shared = folder.Path("home/USERS/PUBLIC/FILES/");
        std::filesystem::create_directories(shared);
    }
    ~LoadAndStartPlayingTest() override
    {
        pDeck.reset();
        RegisterPlayCommands(nullptr);
    }

    // NEW.ply: a whole deck's playlist whose first line plays the first cut (NEXT.wav), its
    // second stops the deck, and all others play cuts.
    void WriteNewPlaylist(const std::string& first = "NEXT.wav")
    {
        CPlaylist stored(services);
        for (int nLine = 0; nLine < kPlaylistLines; ++nLine)
        {
            if (nLine == 1)
            {
                stored.ReplaceLine(nLine, CreatePlaylistCommand(kTypeStop));
                continue;
            }
            stored.ReplaceLine(nLine, CreatePlaylistCommand(kTypePlayWave));
            dynamic_cast<CCommandPlayWave&>(*stored.GetLine(nLine)).m_strFileName =
                nLine == 0 ? audio + first : audio + "OTHER" + std::to_string(nLine) + ".wav";
        }
        ASSERT_EQ(stored.Save(shared + "NEW.ply"), 1);
    }

    // Line 1 plays ON AIR.wav, line 2 loads NEW.ply.
    void MakeDeck()
    {
        UseDevices();
        PutPlay(0, audio + "ONAIR.wav");
        dynamic_cast<CCommandLoad&>(Put(1, kTypeLoad)).m_strName = "NEW.ply";
    }

    // The deck started from line 1 as the user starts it, with the line selected; the lines made
    // from then on counted afresh.
    void StartDeck()
    {
        MakeDeck();
        nMade = 0;
        display.nSelected = 0;
        Deck().OnStart();
        display.nSelected = -1;
    }

    // Steps the started deck until NEW.ply's lines are all made ahead, the cut on air still playing.
    void StepUntilReadAhead()
    {
        ASSERT_TRUE(StepUntil([&] { return nMade == kPlaylistLines - 1; }, 100)) << "read ahead";
        Step();
        ASSERT_EQ(Deck().Playlist().m_nCurrentCommand, 0) << "the cut still plays";
    }

    // What one step did while the new playlist was loading.
    struct STEP
    {
        int nMade = 0;       // Play Wave lines made in the step
        int nQueued = 0;     // buffers of the playing cut queued after it
        int64_t nGaps = 0;   // silent frames the device played for want of a buffer, so far
    };

    // Steps the deck until it runs NEW.ply (at most nMaxSteps); the steps in which lines of it
    // were made, with what the cut that plays had queued after each.
    std::vector<STEP> StepThroughTheLoad(int nMaxSteps)
    {
        std::vector<STEP> steps;
        for (int n = 0; n < nMaxSteps && Deck().Playlist().m_strName != "NEW.ply"; ++n)
        {
            const int nBefore = nMade;
            Step();
            if (nMade == nBefore)
                continue;
            const std::vector<NULL_OUTPUT_RECORD> played = PlayedOutputs();
            STEP step;
            step.nMade = nMade - nBefore;
            if (!played.empty())
            {
                step.nQueued = played[0].nQueued;
                step.nGaps = played[0].nGapFrames;
            }
            steps.push_back(step);
        }
        return steps;
    }

    // The cut on air: 44.1 kHz stereo and longer than a channel's buffers hold, so that they are
    // refilled while it plays.
    void WriteCutOnAir(int nLengthMs, int nOutroMs)
    {
        WriteMarkedCut(audio + "ONAIR.wav", nLengthMs, 1000, nOutroMs, 44100, 2);
    }

    std::string shared;
    int nMade = 0;
};

} // namespace

// The 10 s cut before the load has an outro of 1.0 s: the new playlist's first cut starts
// 1,000 ms before its end, within the tick, as without a load. The new playlist's lines are
// made over many steps, and in each of them the cut on air had its buffers refilled.
TEST_F(LoadAndStartPlayingTest, TheLoadGoesInStepsThatRefillTheCutOnAirAndTheNextCutOverlapsItsOutro)
{
    WriteCutOnAir(10000, 1000);
    WriteMarkedCut(audio + "NEXT.wav", 2000, 9000, 0);
    WriteNewPlaylist();
    StartDeck();
    const std::vector<STEP> steps = StepThroughTheLoad(200);
    ASSERT_EQ(Deck().Playlist().m_strName, "NEW.ply");
    int nLines = 0;
    for (size_t n = 0; n < steps.size(); ++n)
    {
        nLines += steps[n].nMade;
        if (n > 0)
        {
            EXPECT_GE(steps[n].nQueued, steps[n - 1].nQueued) << "the cut on air was refilled in step " << n;
        }
        EXPECT_EQ(steps[n].nGaps, 0);
    }
    EXPECT_EQ(nLines, kPlaylistLines - 1);
    EXPECT_GE(steps.size(), 5u) << "the new playlist's " << nLines << " lines were made in " << steps.size()
                                << " steps";

    ASSERT_TRUE(StepUntil([&] { return !Deck().IsRunning(); }, 400)) << "NEW.ply stops on its second line";
    const std::vector<NULL_OUTPUT_RECORD> played = PlayedOutputs();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_TRUE(BeginsWithMarkedCut(played[1], 9000));
    EXPECT_GE(played[1].dStartMs - played[0].dStartMs, 9000);
    EXPECT_LT(played[1].dStartMs - played[0].dStartMs, 9000 + kStepMs);
    EXPECT_EQ(played[0].nGapFrames, 0);
    EXPECT_EQ(played[0].played.size(), 10u * 44100 * 4) << "the cut on air played to its end";
}

// A cut that moves the deck on too soon for the new playlist to be made while it is at work
// (its outro is all but the whole cut): the deck waits on the Load and Start line, the cut
// playing on and refilled, and starts the new playlist once its lines are made.
TEST_F(LoadAndStartPlayingTest, ALoadNotReadyWhenItsLineComesHoldsTheDeckOnItWhileTheCutPlaysOn)
{
    WriteCutOnAir(10000, 9900);
    WriteMarkedCut(audio + "NEXT.wav", 2000, 9000, 0);
    WriteNewPlaylist();
    StartDeck();
    Step();
    Step();
    ASSERT_EQ(PlayedOutputs().size(), 1u) << "the cut plays";
    // The cut moves the deck on after 100 ms; the lines are not all made by then.
    int nStepsOnTheLoad = 0;
    int nQueued = 0;
    for (int n = 0; n < 100 && Deck().Playlist().m_strName != "NEW.ply"; ++n)
    {
        const int nBefore = nMade;
        Step();
        if (Deck().Playlist().m_strName == "NEW.ply" || Deck().Playlist().m_nCurrentCommand != 1)
            continue;
        ++nStepsOnTheLoad;
        EXPECT_GT(nMade, nBefore) << "each step on the line makes lines";
        EXPECT_GE(PlayedOutputs()[0].nQueued, nQueued) << "the cut on air was refilled";
        nQueued = PlayedOutputs()[0].nQueued;
    }
    ASSERT_EQ(Deck().Playlist().m_strName, "NEW.ply");
    EXPECT_GE(nStepsOnTheLoad, 2);
    EXPECT_TRUE(Deck().IsRunning());
    EXPECT_EQ(Deck().Playlist().m_nCurrentCommand, 0) << "the new playlist runs from its first line";
    EXPECT_EQ(PlayedOutputs()[0].nGapFrames, 0);
}

// NEW.ply is read ahead while the cut plays, then rewritten before the deck comes to the Load and
// Start: the deck runs the playlist as it is then.
TEST_F(LoadAndStartPlayingTest, APlaylistRewrittenAfterItWasReadAheadIsReadAgain)
{
    WriteCutOnAir(10000, 1000);
    WriteNewPlaylist();
    StartDeck();
    ASSERT_NO_FATAL_FAILURE(StepUntilReadAhead());
    WriteNewPlaylist("REWRITTEN.wav");
    nMade = 0;
    ASSERT_TRUE(StepUntil([&] { return Deck().Playlist().m_strName == "NEW.ply"; }, 400));
    EXPECT_EQ(nMade, kPlaylistLines - 1) << "made again";
    EXPECT_EQ(dynamic_cast<CCommandPlayWave&>(*Deck().Playlist().GetLine(0)).m_strFileName, audio + "REWRITTEN.wav");
}

TEST_F(LoadAndStartPlayingTest, APlaylistRewrittenWhileItIsReadAheadIsReadAgainBeforeItGoesIn)
{
    // The cut moves the deck on to the Load and Start line while its lines are still being made.
    WriteCutOnAir(10000, 9900);
    WriteMarkedCut(audio + "NEXT.wav", 2000, 9000, 0);
    WriteNewPlaylist();
    StartDeck();
    ASSERT_TRUE(StepUntil([&] { return Deck().Playlist().m_nCurrentCommand == 1; }, 100)) << "on the load";
    ASSERT_LT(nMade, kPlaylistLines - 1) << "still making the lines";
    WriteNewPlaylist("REWRITTEN.wav");
    ASSERT_TRUE(StepUntil([&] { return Deck().Playlist().m_strName == "NEW.ply"; }, 400));
    EXPECT_EQ(dynamic_cast<CCommandPlayWave&>(*Deck().Playlist().GetLine(0)).m_strFileName, audio + "REWRITTEN.wav");
}

namespace
{

// What this process has handed to write calls so far, in bytes.
int64_t BytesWritten()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    int64_t nValue = 0;
    while (io >> key >> nValue)
        if (key == "wchar:")
            return nValue;
    return -1;
}

// The new playlist as it was read ahead, or rewritten (with this first cut) after that.
class LoadAndStartHandOverTest : public LoadAndStartPlayingTest, public ::testing::WithParamInterface<const char*>
{
};

} // namespace

// The deck's default file for the new playlist is written while the cut before the load plays:
// the step that hands over writes next to nothing (a play state, a log line), and the default
// file is then the one a save of the new playlist writes, with no file left beside it. A
// playlist rewritten after it was read ahead has its own lines in the default file.
TEST_P(LoadAndStartHandOverTest, TheHandOverStepWritesNoPlaylistFile)
{
    const std::string rewrite = GetParam();
    WriteCutOnAir(10000, 1000);
    WriteMarkedCut(audio + "NEXT.wav", 2000, 9000, 0);
    WriteMarkedCut(audio + "REWRITTEN.wav", 2000, 5000, 0);
    WriteNewPlaylist();
    StartDeck();
    ASSERT_NO_FATAL_FAILURE(StepUntilReadAhead());
    if (!rewrite.empty())
        WriteNewPlaylist(rewrite);

    int64_t nHandOverBytes = -1;
    for (int n = 0; n < 400 && nHandOverBytes < 0; ++n)
    {
        // The writer's work queued before (the prepared file) is not the step's.
        Deck().Playlist().WaitForPlayState();
        const int64_t nBefore = BytesWritten();
        Step();
        if (Deck().Playlist().m_strName == "NEW.ply")
            nHandOverBytes = BytesWritten() - nBefore;
    }
    ASSERT_GE(nHandOverBytes, 0) << "never handed over";
    EXPECT_TRUE(Deck().IsRunning());
    EXPECT_EQ(dynamic_cast<CCommandPlayWave&>(*Deck().Playlist().GetLine(0)).m_strFileName,
              audio + (rewrite.empty() ? "NEXT.wav" : rewrite));

    Deck().Playlist().WaitForPlayState();
    const std::string defaultFile = Deck().Playlist().DefaultFileName();
    const std::string stored = TestFolder::Read(defaultFile);
    Deck().Playlist().m_bTaggedFormat = 1;
    ASSERT_EQ(Deck().Playlist().Save(folder.Path("saved.DAT")), 1);
    EXPECT_TRUE(stored == TestFolder::Read(folder.Path("saved.DAT"))) << "the default file is the new playlist";
    EXPECT_LT(nHandOverBytes, static_cast<int64_t>(stored.size()) / 4)
        << "the hand-over step wrote " << nHandOverBytes << " bytes; the playlist file has " << stored.size();
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path("sysdat")))
        EXPECT_FALSE(entry.path().filename().string().starts_with("$PLAY30.DAT."))
            << entry.path() << " left beside the default file";
}

INSTANTIATE_TEST_SUITE_P(AsReadAheadOrRewritten, LoadAndStartHandOverTest, ::testing::Values("", "REWRITTEN.wav"));
