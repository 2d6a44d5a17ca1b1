/*
 * Runs the ten-deck screen model against two play engines on a simulated device and checks deck
 * states, cue numbers and what the engines really play. Settings go into the file before the
 * screen opens, because the screen is built from the file as it stands. After that, cuts are
 * loaded and started, the clock is stepped, and end-of-play messages mark decks as ended, while
 * the timer step starts the next stacked deck. Cases that open a second screen in one test first
 * drop the old model and usually the settings file, since the engines and the clock live on in the
 * fixture.
 */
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
    // The deck on air holds cue number 1, so the stack counts from 2 in the order of the StackDeck
    // calls.
    EXPECT_EQ(Deck(1).nCueNumber, 2);
    EXPECT_EQ(Deck(4).nCueNumber, 3);

    // StepToEnd returns right after the end-of-play message and before that step's timer. This
    // exposes the moment when deck 0 has ended and nothing has followed yet, and it is why the
    // timer is called by hand below.
    ASSERT_TRUE(StepToEnd());
    EXPECT_EQ(Deck(0).nState, DECK_PLAYED);
    EXPECT_EQ(Deck(0).nCueNumber, 0);
    EXPECT_EQ(Deck(1).nState, DECK_CUED) << "nothing starts before the timer's step";
    screen.OnTimer();
    EXPECT_EQ(Deck(1).nState, DECK_PLAYING);
    // Each remaining cue number moves down by one when the next deck starts: deck 1 goes from 2 to
    // 1 and deck 4 from 3 to 2.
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
    // The list is passed both as the file and as the source; the deck then holds a cut picked from
    // it in strFile and keeps the list in strSource.
    ASSERT_EQ(screen.LoadDeck(0, list, list, 0, 0), 1);
    // Copied by value, because the deck's strFile is replaced when the cut ends.
    const std::string first = Deck(0).strFile;
    screen.PlayWithStacking(0);
    ASSERT_EQ(Deck(0).nState, DECK_PLAYING);
    ASSERT_TRUE(StepToEnd());
    EXPECT_EQ(Deck(0).nState, DECK_PLAYED);
    EXPECT_NE(Deck(0).strFile, first);
    // rfind with start position 0 can only match at the very beginning, so a result of 0 means the
    // path starts with the audio folder.
    EXPECT_EQ(Deck(0).strFile.rfind(dir, 0), 0u);
    EXPECT_EQ(Deck(0).strSource, list);
    EXPECT_EQ(Deck(0).nCueNumber, 0);
}

TEST_F(TenDeckPlaybackTest, PlayStacksTheLoadedDecksAsTheSettingSaysAndDoesNothingWhilePaused)
{
    for (const bool bStacks : {true, false})
    {
        // Each pass starts without a settings file, so nothing stored by the first screen can
        // decide how the second one behaves.
        std::filesystem::remove(ini);
        C10DeckModel& screen = OpenScreen();
        LoadCut(0, "One.wav", 5000);
        LoadCut(1, "Two.wav");
        LoadCut(2, "Three.wav");
        // A deck that has already played must be passed over by Play. Since it takes no number,
        // deck 2 gets cue number 2 below and not 3.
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
        // A different deck is selected before Play is pressed again, so the press would have a new
        // target if the pause did not block it.
        screen.m_nSelectedDeck = 1;
        screen.OnPlay();
        for (int i = 0; i < kTenDeckCount; ++i)
        {
            EXPECT_EQ(Deck(i).nState, before[static_cast<size_t>(i)].nState) << "paused, deck " << i + 1;
            EXPECT_EQ(Deck(i).nCueNumber, before[static_cast<size_t>(i)].nCueNumber) << "paused, deck " << i + 1;
        }
        // While paused the next deck does not start, however long it takes.
        Steps(150);
        // The 150 steps are 7.5 s, longer than the 5 s cut, so a deck that was still running would
        // have ended by now.
        EXPECT_EQ(Deck(0).nState, DECK_PAUSED);
        screen.OnStop();
        EXPECT_EQ(Deck(0).nState, DECK_STOPPED);
        EXPECT_FALSE(deckEngine.IsPlaying());
        // The old model is destroyed before the next pass removes the settings file. OpenScreen
        // builds the new model before it releases the previous one, so without this reset both
        // would exist for a while.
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
        // With Play Immediate the selected deck replaces the one on air; without it the same key
        // only stacks the deck behind it, with cue number 2.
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
    // The cut is far longer than the 7 s this test runs, so the silence at the end can only come
    // from the fade and not from the end of the file.
    LoadCut(0, "Long.wav", 30000);
    screen.PlayWithStacking(0);
    Steps(20);
    screen.DoDeckAction(0, DECK_ACTION_FADE_TO_STOP, 0);
    // The deck's state and the engine's sound part here: the deck is stopped and free at once,
    // while the engine keeps playing the fading cut.
    EXPECT_EQ(Deck(0).nState, DECK_STOPPED);
    EXPECT_EQ(Deck(0).nCueNumber, 0);
    EXPECT_FALSE(screen.m_bDecksRunning);
    Steps(80); // 4 s of the 5 s fade
    EXPECT_TRUE(deckEngine.IsPlaying()) << "the sound still fades";
    // These 2 s bring the time since the fade began to 6 s, past the 5 s fade.
    Steps(40);
    EXPECT_FALSE(deckEngine.IsPlaying()) << "and is gone after the fade time";
    EXPECT_EQ(Deck(0).nState, DECK_STOPPED);
}

// The deck started during a fade waits for the device slot; the faded cut's end-of-play message
// may reach the screen only after the new deck has taken that slot. The faded cut runs out within
// the fade, so its device does tell its end.
TEST_F(TenDeckPlaybackTest, ALateEndOfTheFadedDeckLeavesTheDeckStartedAfterItPlaying)
{
    C10DeckModel& screen = OpenScreen();
    // After 1 s of play 2 s of this cut are left, less than the 5 s fade, so it reaches its own
    // end while fading.
    LoadCut(0, "Short.wav", 3000);
    LoadCut(1, "Next.wav", 20000);
    screen.PlayWithStacking(0);
    Steps(20);
    screen.FadeDecksToStop();
    screen.PlayWithStacking(1);
    // The deck already shows as playing although its cut may still be waiting for a device slot;
    // the screen's state does not tell whether sound is coming out.
    ASSERT_EQ(Deck(1).nState, DECK_PLAYING);
    const int nPlayId = Deck(1).nChannel;

    std::vector<int> held;
    // Looks the channel up anew on each call and does not keep a pointer between steps. A slot of
    // -1 means the cut has no place on the device yet.
    const auto started = [&] {
        const tagPLAY_FILE* pFile = deckEngine.FindChannel(nPlayId);
        return pFile && pFile->nDeviceSlot != -1;
    };
    // Does by hand what Step does, because Step would deliver the end-of-play messages at once.
    // Here they are held back while all other messages and the timer go on as usual. The limit is
    // 200 steps of 50 ms, or 10 s.
    for (int n = 0; n < 200 && !started(); ++n)
    {
        rig.nTick += 50;
        rig.devices.AdvanceClock(50);
        rig.Drain([&](unsigned nMessage, int nIdentifier) {
            if (nMessage == WM_AUDIO_FILL_IN_BUF)
                held.push_back(nIdentifier);
            else
                screen.OnAudioMessage(nMessage, nIdentifier);
        });
        screen.OnTimer();
    }
    ASSERT_TRUE(started()) << "the new deck takes the slot once the fade is over";
    ASSERT_FALSE(held.empty()) << "the faded cut's end-of-play message came";
    for (int nIdentifier : held)
        screen.OnAudioMessage(WM_AUDIO_FILL_IN_BUF, nIdentifier);
    // The late messages must be matched to the cut that ended and not to whichever deck now holds
    // the slot; otherwise deck 1 would be marked as played while it is still on air.
    EXPECT_EQ(Deck(1).nState, DECK_PLAYING);
    EXPECT_EQ(Deck(0).nState, DECK_STOPPED);
    EXPECT_TRUE(deckEngine.IsPlaying());
    EXPECT_GT(deckEngine.GetTimeRemainingMs(nPlayId), 0);
}

TEST_F(TenDeckPlaybackTest, AFileThatWillNotPlayIsSkippedAndTheNextStackedDeckStartsInTheSameStep)
{
    C10DeckModel& screen = OpenScreen();
    LoadCut(0, "One.wav");
    // Loading succeeds although no such file was made, so the failure only shows at the start. The
    // 1 as fourth argument cues the deck on loading, which gives it cue number 2 without a
    // StackDeck call.
    ASSERT_EQ(screen.LoadDeck(1, dir + "Missing.wav", "", 1, 0), 1);
    LoadCut(2, "Three.wav", 3000);
    screen.StackDeck(2);
    screen.PlayWithStacking(0);
    ASSERT_EQ(Deck(1).nCueNumber, 2);
    ASSERT_TRUE(StepToEnd());
    // A single timer call has to do both: give up on deck 1, which falls back to loaded with cue
    // number 0, and go on to deck 2. A stop at the first failure would leave silence on air.
    screen.OnTimer();
    EXPECT_EQ(Deck(1).nState, DECK_LOADED);
    EXPECT_EQ(Deck(1).nCueNumber, 0);
    EXPECT_EQ(Deck(2).nState, DECK_PLAYING);
}

TEST_F(TenDeckPlaybackTest, AnInputChannelPlaysItsDeckOnlyWhenItGoesHigh)
{
    Put("10Deck Channels", "Comment1", "set");
    // Decks are counted from 1 in the settings and from 0 in the model, so "Play Deck3" on input 7
    // drives index 2.
    Put("10Deck Channels", "Play Deck3", "7");
    Put("10Deck Channels", "Stop Deck1", "9");
    C10DeckModel& screen = OpenScreen();
    LoadCut(2, "Three.wav", 5000);
    screen.OnInputChannel(7, 0);
    EXPECT_EQ(Deck(2).nState, DECK_LOADED);
    screen.OnInputChannel(7, 1);
    EXPECT_EQ(Deck(2).nState, DECK_PLAYING);
    // Input 9 is mapped to stop deck 1, yet it stops the deck at index 2: a deck's stop input acts
    // on whatever is on air.
    screen.OnInputChannel(9, 1);
    EXPECT_EQ(Deck(2).nState, DECK_STOPPED);
    EXPECT_FALSE(deckEngine.IsPlaying());
}

TEST_F(TenDeckPlaybackTest, InputMapsStackBehindTheDeckOnAirAndPlayOrStopPresets)
{
    // A device name of their own lets presets play while a deck is on air; on a shared device the
    // press would be ignored.
    Put("10Deck AllDecks", "10Deck Audio Presets Device Name", "Card 1");
    Put("10Deck Channels", "Comment1", "set");
    Put("10Deck Channels", "Play Deck2", "3");
    Put("10Deck Channels", "Stop Deck1", "4");
    Put("10Deck Channels", "Play PresetB", "5");
    Put("10Deck Channels", "Stop PresetA", "6");
    TEST_CUT spot;
    spot.nLengthMs = 5000;
    Cut("Spot.wav", spot);
    Put("10Deck Preset0", "PresetName", "Spots");
    // "Play PresetB" addresses button index 1, so the spot goes under Button1.
    Put("10Deck Preset0", "Button1", dir + "Spot.wav");
    C10DeckModel& screen = OpenScreen();
    screen.m_bPlayImmediate = false;
    LoadCut(0, "One.wav", 5000);
    LoadCut(1, "Two.wav", 5000);
    screen.PlayWithStacking(0);

    // Without Play Immediate the input goes through Play: behind the deck on air it stacks.
    screen.OnInputChannel(3, 1);
    EXPECT_EQ(screen.m_nSelectedDeck, 1);
    EXPECT_EQ(Deck(0).nState, DECK_PLAYING);
    EXPECT_EQ(Deck(1).nState, DECK_CUED);
    EXPECT_EQ(Deck(1).nCueNumber, 2);

    screen.OnInputChannel(5, 1);
    ASSERT_TRUE(screen.m_bPresetPlaying);
    EXPECT_EQ(screen.m_nPlayingPreset, 1);
    screen.OnInputChannel(4, 1);
    EXPECT_EQ(Deck(0).nState, DECK_STOPPED);
    EXPECT_FALSE(deckEngine.IsPlaying());
    EXPECT_TRUE(screen.m_bPresetPlaying) << "stopping the decks leaves the preset on its own device";
    EXPECT_TRUE(presetEngine.IsPlaying());

    // The preset's play input toggles it; any preset's stop input stops whichever plays.
    screen.OnInputChannel(5, 1);
    EXPECT_FALSE(screen.m_bPresetPlaying);
    screen.OnInputChannel(5, 1);
    ASSERT_TRUE(screen.m_bPresetPlaying);
    screen.OnInputChannel(6, 0);
    EXPECT_TRUE(screen.m_bPresetPlaying) << "a low state does nothing";
    screen.OnInputChannel(6, 1);
    EXPECT_FALSE(screen.m_bPresetPlaying);
    EXPECT_FALSE(presetEngine.IsPlaying());
}

TEST_F(TenDeckPlaybackTest, ASecondPauseResumesTheDeckWhereItStood)
{
    C10DeckModel& screen = OpenScreen();
    LoadCut(0, "One.wav", 2000);
    screen.PlayWithStacking(0);
    Steps(10);
    screen.OnPause();
    ASSERT_EQ(Deck(0).nState, DECK_PAUSED);
    const int nRemaining = deckEngine.GetTimeRemainingMs(Deck(0).nChannel);
    // 3 s pass here, more than the whole 2 s cut, so a cut that kept running would have ended.
    Steps(60);
    EXPECT_EQ(deckEngine.GetTimeRemainingMs(Deck(0).nChannel), nRemaining) << "nothing moves while paused";
    screen.OnPause();
    EXPECT_EQ(Deck(0).nState, DECK_PLAYING);
    EXPECT_TRUE(screen.m_bDecksRunning);
    ASSERT_TRUE(StepToEnd());
    EXPECT_EQ(Deck(0).nState, DECK_PLAYED);
}

TEST_F(TenDeckPlaybackTest, WithTemporaryCopiesDecksAndPresetsPlayTheCopyWhenThereIsOne)
{
    Put("10Deck AllDecks", "10Deck Audio Presets Device Name", "Card 1");
    // Must be set before OpenScreen, which hands the folder to the screen only when it is not
    // empty.
    tempPath = folder.Path("temp/");
    Cut("Copied.wav");
    Cut("Own.wav");
    // Only Copied.wav gets a file in the temporary folder, so Own.wav has to fall back to the
    // audio folder.
    WriteTestCut(tempPath + "Copied.wav");
    Put("10Deck Preset0", "PresetName", "Spots");
    Put("10Deck Preset0", "Button0", dir + "Copied.wav");
    Put("10Deck Preset0", "Button1", dir + "Own.wav");
    C10DeckModel& screen = OpenScreen();
    const std::pair<const char*, std::string> cases[] = {
        {"Copied.wav", tempPath + "Copied.wav"},
        {"Own.wav", dir + "Own.wav"},
    };
    int nIndex = 0;
    // nIndex serves as both deck and button number, so each cut is tried once through each engine.
    for (const auto& [name, played] : cases)
    {
        ASSERT_EQ(screen.LoadDeck(nIndex, dir + name, "", 0, 0), 1) << name;
        screen.PlayWithStacking(nIndex);
        ASSERT_EQ(Deck(nIndex).nState, DECK_PLAYING) << name;
        const tagPLAY_FILE* pDeckPlay = deckEngine.FindChannel(Deck(nIndex).nChannel);
        ASSERT_NE(pDeckPlay, nullptr) << name;
        EXPECT_EQ(pDeckPlay->strFilename, played) << name;
        EXPECT_EQ(Deck(nIndex).strFile, dir + name) << "the deck keeps its own path";
        screen.StopDecks();

        screen.PlayOrStopPreset(nIndex);
        ASSERT_TRUE(screen.m_bPresetPlaying) << name;
        const tagPLAY_FILE* pPresetPlay = presetEngine.FindChannel(screen.m_nPresetChannel);
        ASSERT_NE(pPresetPlay, nullptr) << name;
        EXPECT_EQ(pPresetPlay->strFilename, played) << name;
        screen.StopPreset();
        ++nIndex;
    }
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
    // Reports come in the order of the starts: the deck's first, under the on-air number, then the
    // preset's, under the instant replay number.
    ASSERT_EQ(nowPlaying.size(), 2u);
    EXPECT_EQ(nowPlaying[0].nDeck, 7);
    EXPECT_EQ(nowPlaying[0].file, dir + "One.wav");
    EXPECT_TRUE(nowPlaying[0].bHeader);
    EXPECT_EQ(nowPlaying[1].nDeck, 8);
    EXPECT_EQ(nowPlaying[1].file, dir + "Spot.wav");
    EXPECT_TRUE(nowPlaying[1].bHeader);

    nowPlaying.clear();
    model.reset();
    // The engines belong to the fixture and outlive the screen, so they are stopped separately
    // before the next one opens.
    deckEngine.StopAll();
    presetEngine.StopAll();
    // The numbers are read when a screen opens, so the change needs a new screen to take effect.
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
    // Over 2 s, a 50 ms pace gives 40 repaints, one per timer step; 500 ms gives at least 4 and
    // 1000 ms at least 2. The upper limits leave room for the repaints made once a second.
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
            // Zeroed after the messages are delivered, so only repaints made by the timer itself
            // are counted.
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
    // The ended deck's successor must stay pending and not be lost: once the depth is back at 0,
    // the next step starts it.
    EXPECT_EQ(Deck(1).nState, DECK_CUED);
    screen.m_nTimerDepth = 0;
    screen.OnTimer();
    EXPECT_EQ(Deck(1).nState, DECK_PLAYING);
}

} // namespace
