#include "TenDeckPlayFixture.h"

#include <filesystem>

namespace
{

using TenDeckPlaybackTest = TenDeckPlayFixture;

TEST_F(TenDeckPlaybackTest, TheNextStackedDeckStartsOnTheStepAfterTheDeckOnAirEnds)
{
    C10DeckModel& screen = OpenScreen();
    LoadCut(0, "One.wav");
    LoadCut(1, "Two.wav", 3000);
    LoadCut(4, "Five.wav", 3000);
    screen.StackDeck(1);
    screen.StackDeck(4);
    screen.PlayWithStacking(0);
    ASSERT_EQ(Deck(0).nState, DECK_PLAYING);
    EXPECT_EQ(Deck(1).nCueNumber, 2);
    EXPECT_EQ(Deck(4).nCueNumber, 3);

    ASSERT_TRUE(StepToEnd());
    EXPECT_EQ(Deck(0).nState, DECK_PLAYED);
    EXPECT_EQ(Deck(0).nCueNumber, 0);
    EXPECT_EQ(Deck(1).nState, DECK_CUED) << "nothing starts before the timer's step";
    screen.OnTimer();
    EXPECT_EQ(Deck(1).nState, DECK_PLAYING);
    EXPECT_EQ(Deck(1).nCueNumber, 1);
    EXPECT_EQ(Deck(4).nState, DECK_CUED);
    EXPECT_EQ(Deck(4).nCueNumber, 2) << "deck 5 is next up";
    EXPECT_TRUE(screen.m_bDecksRunning);

    // The last deck ends, and with nothing stacked the sequence ends.
    ASSERT_TRUE(StepToEnd());
    screen.OnTimer();
    ASSERT_EQ(Deck(4).nState, DECK_PLAYING);
    ASSERT_TRUE(StepToEnd());
    screen.OnTimer();
    EXPECT_EQ(Deck(4).nState, DECK_PLAYED);
    EXPECT_FALSE(screen.m_bDecksRunning);
}

TEST_F(TenDeckPlaybackTest, ARotationDeckThatPlaysToItsEndShowsPlayedWithTheNextCut)
{
    const std::string list = HitsList();
    C10DeckModel& screen = OpenScreen();
    ASSERT_EQ(screen.LoadDeck(0, list, list, 0, 0), 1);
    const std::string first = Deck(0).strFile;
    screen.PlayWithStacking(0);
    ASSERT_EQ(Deck(0).nState, DECK_PLAYING);
    ASSERT_TRUE(StepToEnd());
    EXPECT_EQ(Deck(0).nState, DECK_PLAYED);
    EXPECT_NE(Deck(0).strFile, first);
    EXPECT_EQ(Deck(0).strFile.rfind(dir, 0), 0u);
    EXPECT_EQ(Deck(0).strSource, list);
    EXPECT_EQ(Deck(0).nCueNumber, 0);
}

TEST_F(TenDeckPlaybackTest, PlayStacksTheLoadedDecksAsTheSettingSaysAndDoesNothingWhilePaused)
{
    for (const bool bStacks : {true, false})
    {
        std::filesystem::remove(ini);
        C10DeckModel& screen = OpenScreen();
        LoadCut(0, "One.wav", 5000);
        LoadCut(1, "Two.wav");
        LoadCut(2, "Three.wav");
        Deck(1).nState = DECK_PLAYED;
        screen.m_bPlayKeyStacks = bStacks;
        screen.OnPlay();
        EXPECT_EQ(Deck(0).nState, DECK_PLAYING) << bStacks;
        EXPECT_EQ(Deck(1).nState, DECK_PLAYED) << bStacks;
        EXPECT_EQ(Deck(1).nCueNumber, 0) << bStacks;
        EXPECT_EQ(Deck(2).nState, bStacks ? DECK_CUED : DECK_LOADED) << bStacks;
        EXPECT_EQ(Deck(2).nCueNumber, bStacks ? 2 : 0) << bStacks;

        screen.OnPause();
        ASSERT_EQ(Deck(0).nState, DECK_PAUSED);
        const auto before = screen.m_aDecks;
        screen.m_nSelectedDeck = 1;
        screen.OnPlay();
        for (int i = 0; i < kTenDeckCount; ++i)
        {
            EXPECT_EQ(Deck(i).nState, before[static_cast<size_t>(i)].nState) << "paused, deck " << i + 1;
            EXPECT_EQ(Deck(i).nCueNumber, before[static_cast<size_t>(i)].nCueNumber) << "paused, deck " << i + 1;
        }
        // While paused the next deck does not start, however long it takes.
        Steps(150);
        EXPECT_EQ(Deck(0).nState, DECK_PAUSED);
        screen.OnStop();
        EXPECT_EQ(Deck(0).nState, DECK_STOPPED);
        EXPECT_FALSE(deckEngine.IsPlaying());
        model.reset();
    }
}

TEST_F(TenDeckPlaybackTest, PlayCurrentDeckStopsTheDeckOnAirOrStacksTheSelectedOne)
{
    for (const bool bImmediate : {true, false})
    {
        std::filesystem::remove(ini);
        C10DeckModel& screen = OpenScreen();
        screen.m_bPlayImmediate = bImmediate;
        LoadCut(0, "One.wav", 5000);
        LoadCut(2, "Three.wav", 5000);
        screen.PlayWithStacking(0);
        screen.m_nSelectedDeck = 2;
        screen.OnPlayCurrentDeck();
        if (bImmediate)
        {
            EXPECT_EQ(Deck(0).nState, DECK_STOPPED);
            EXPECT_EQ(Deck(2).nState, DECK_PLAYING);
            EXPECT_NE(Deck(2).nChannel, 0);
        }
        else
        {
            EXPECT_EQ(Deck(0).nState, DECK_PLAYING);
            EXPECT_EQ(Deck(2).nState, DECK_CUED);
            EXPECT_EQ(Deck(2).nCueNumber, 2);
        }
        screen.OnStop();
        model.reset();
    }
}

TEST_F(TenDeckPlaybackTest, FadeToStopEndsTheDeckAtOnceWhileItsSoundFadesOverTheFadeTime)
{
    C10DeckModel& screen = OpenScreen();
    LoadCut(0, "Long.wav", 30000);
    screen.PlayWithStacking(0);
    Steps(20);
    screen.DoDeckAction(0, DECK_ACTION_FADE_TO_STOP, 0);
    EXPECT_EQ(Deck(0).nState, DECK_STOPPED);
    EXPECT_EQ(Deck(0).nCueNumber, 0);
    EXPECT_FALSE(screen.m_bDecksRunning);
    Steps(80); // 4 s of the 5 s fade
    EXPECT_TRUE(deckEngine.IsPlaying()) << "the sound still fades";
    Steps(40);
    EXPECT_FALSE(deckEngine.IsPlaying()) << "and is gone after the fade time";
    EXPECT_EQ(Deck(0).nState, DECK_STOPPED);
}

TEST_F(TenDeckPlaybackTest, AFileThatWillNotPlayIsSkippedAndTheNextStackedDeckStartsInTheSameStep)
{
    C10DeckModel& screen = OpenScreen();
    LoadCut(0, "One.wav");
    ASSERT_EQ(screen.LoadDeck(1, dir + "Missing.wav", "", 1, 0), 1);
    LoadCut(2, "Three.wav", 3000);
    screen.StackDeck(2);
    screen.PlayWithStacking(0);
    ASSERT_EQ(Deck(1).nCueNumber, 2);
    ASSERT_TRUE(StepToEnd());
    screen.OnTimer();
    EXPECT_EQ(Deck(1).nState, DECK_LOADED);
    EXPECT_EQ(Deck(1).nCueNumber, 0);
    EXPECT_EQ(Deck(2).nState, DECK_PLAYING);
}

TEST_F(TenDeckPlaybackTest, AnInputChannelPlaysItsDeckOnlyWhenItGoesHigh)
{
    Put("10Deck Channels", "Comment1", "set");
    Put("10Deck Channels", "Play Deck3", "7");
    Put("10Deck Channels", "Stop Deck1", "9");
    C10DeckModel& screen = OpenScreen();
    LoadCut(2, "Three.wav", 5000);
    screen.OnInputChannel(7, 0);
    EXPECT_EQ(Deck(2).nState, DECK_LOADED);
    screen.OnInputChannel(7, 1);
    EXPECT_EQ(Deck(2).nState, DECK_PLAYING);
    screen.OnInputChannel(9, 1);
    EXPECT_EQ(Deck(2).nState, DECK_STOPPED);
    EXPECT_FALSE(deckEngine.IsPlaying());
}

TEST_F(TenDeckPlaybackTest, StartsAreReportedToTheNowPlayingDecksOfTheSettings)
{
    Put("10Deck AllDecks", "10Deck Audio Presets Device Name", "Card 1");
    TEST_CUT cut;
    Cut("Spot.wav", cut);
    Put("10Deck Preset0", "PresetName", "Spots");
    Put("10Deck Preset0", "Button0", dir + "Spot.wav");
    nOnAir = 7;
    nInstantReplay = 8;
    C10DeckModel& screen = OpenScreen();
    LoadCut(0, "One.wav");
    screen.PlayWithStacking(0);
    screen.PlayOrStopPreset(0);
    ASSERT_EQ(nowPlaying.size(), 2u);
    EXPECT_EQ(nowPlaying[0].nDeck, 7);
    EXPECT_EQ(nowPlaying[0].file, dir + "One.wav");
    EXPECT_TRUE(nowPlaying[0].bHeader);
    EXPECT_EQ(nowPlaying[1].nDeck, 8);
    EXPECT_EQ(nowPlaying[1].file, dir + "Spot.wav");
    EXPECT_TRUE(nowPlaying[1].bHeader);

    nowPlaying.clear();
    model.reset();
    deckEngine.StopAll();
    presetEngine.StopAll();
    nOnAir = 0;
    nInstantReplay = 0;
    C10DeckModel& quiet = OpenScreen();
    quiet.StopDecks();
    LoadCut(1, "Two.wav");
    quiet.PlayWithStacking(1);
    EXPECT_TRUE(nowPlaying.empty()) << "0 reports nothing";
}

TEST_F(TenDeckPlaybackTest, WhileADeckPlaysTheTimerRepaintsAtTheVuPaceAndOnceASecond)
{
    struct CASE
    {
        int nVuMs;
        int nMin; // timer repaints in 2 s of play
        int nMax;
    };
    for (const CASE& c : {CASE{50, 40, 40}, CASE{500, 4, 9}, CASE{1000, 2, 7}})
    {
        std::filesystem::remove(ini);
        C10DeckModel& screen = OpenScreen();
        screen.m_nVuResolutionMs = c.nVuMs;
        LoadCut(0, "Long.wav", 30000);
        screen.PlayWithStacking(0);
        int nTimerRepaints = 0;
        for (int n = 0; n < 40; ++n)
        {
            rig.Advance(50, [&](unsigned nMessage, int nIdentifier) { screen.OnAudioMessage(nMessage, nIdentifier); });
            repaints = 0;
            screen.OnTimer();
            nTimerRepaints += repaints;
        }
        EXPECT_GE(nTimerRepaints, c.nMin) << c.nVuMs;
        EXPECT_LE(nTimerRepaints, c.nMax) << c.nVuMs;
        screen.OnStop();
        model.reset();
    }
}

TEST_F(TenDeckPlaybackTest, ANestedTimerStepLeavesTheDecksAlone)
{
    C10DeckModel& screen = OpenScreen();
    LoadCut(0, "One.wav");
    LoadCut(1, "Two.wav");
    screen.StackDeck(1);
    screen.PlayWithStacking(0);
    ASSERT_TRUE(StepToEnd());
    // As when a message box of a started operation is open inside a step.
    screen.m_nTimerDepth = 1;
    screen.OnTimer();
    EXPECT_EQ(Deck(1).nState, DECK_CUED);
    screen.m_nTimerDepth = 0;
    screen.OnTimer();
    EXPECT_EQ(Deck(1).nState, DECK_PLAYING);
}

} // namespace
