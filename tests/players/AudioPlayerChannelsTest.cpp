/*
 * Plays decks of the audio player through its model and checks what leaves the player: the
 * confirmation log, the station outputs and the now-playing report, plus the input channels that
 * start and stop a deck. The base fixture supplies a home folder, a simulated clock and lists that
 * record outputs and reports. Switches such as bNotepadPlayer are copied when the player is built,
 * so a test sets them before Open(). Simulated time moves with Step(), which runs the device for
 * 100 ms and then the player's timer.
 */
#include "AudioPlayerFixture.h"

#include "audio/CAudioObject.h"

#include <fmt/printf.h>

#include <filesystem>

namespace
{

using AudioPlayerChannelsTest = AudioPlayerFixture;

TEST_F(AudioPlayerChannelsTest, OnAirPlaysReachTheConfirmationLogAfterTheNextTick)
{
    struct CASE
    {
        const char* name;
        bool bOnAir;
        bool bConfirmFolder;
        bool bWritten;
    };
    const CASE cases[] = {
        {"on air", true, true, true},
        {"audition", false, true, false},
        {"no CONFIRM folder", true, false, false},
    };
    for (const CASE& test : cases)
    {
        // The home folder outlives each player, so a folder or log left by the row before would
        // spoil the next one; the third row needs CONFIRM to be absent.
        std::filesystem::remove_all(home + "CONFIRM");
        if (test.bConfirmFolder)
            std::filesystem::create_directories(home + "CONFIRM");
        Open();
        if (test.bOnAir)
            model->ToggleOnAirMode();
        EXPECT_EQ(model->ModePaneText(),
                  test.bOnAir ? "Mode: On Air - Logging Enabled" : "Mode: Audition - Logging Disabled");
        ASSERT_TRUE(model->LoadDeck(1, Cut("Morning Jingle.wav", 5000), ""));
        model->OnPlayDeck(1);
        // The name comes from the fixture's clock, which stands at 4 March 2026: month, day,
        // two-digit year.
        const std::string log = home + "CONFIRM/03-04-26.LOG";
        EXPECT_FALSE(std::filesystem::exists(log)) << test.name << ": written only by the timer";
        Step();
        // The name is padded to 25 characters and the text to 40, so the 19 characters of
        // NAME:Morning Jingle are followed by six blanks before the separating one.
        if (test.bWritten)
            EXPECT_EQ(TestFolder::Read(log), fmt::sprintf("%02u:%02u:%02u %-25s %-40s\r\n", 14, 5, 6,
                                                          "NAME:Morning Jingle", "Played from AudioPlayer"))
                << test.name;
        else
            EXPECT_FALSE(std::filesystem::exists(log)) << test.name;
        // Open() builds the new player before its assignment would destroy the old one, so the old
        // one is released here first.
        model.reset();
    }
}

TEST_F(AudioPlayerChannelsTest, InputsPlayAndStopDecksWhetherOrNotOutputsAreDriven)
{
    for (const bool bDriveOutputs : {true, false})
    {
        bNotepadPlayer = bDriveOutputs;
        outputs.clear();
        Open();
        ASSERT_TRUE(model->LoadDeck(1, Cut("a.wav", 5000), ""));
        model->OnInputChannel(1, 0);
        EXPECT_FALSE(model->DeckPlayer(1).IsPlaying()) << "an input going off does nothing";
        model->OnInputChannel(1, 1);
        EXPECT_TRUE(model->DeckPlayer(1).IsPlaying());
        Step();
        model->OnInputChannel(2, 1);
        EXPECT_FALSE(model->DeckPlayer(1).IsPlaying());
        EXPECT_EQ(model->DeckView(1).crBack, CQVCartModel::kRed);
        Step();
        // The list was cleared before Open(), so the count of five also shows that opening,
        // loading and the input going off drove nothing.
        if (bDriveOutputs)
            EXPECT_EQ(outputs.size(), 5u) << "latch Hi, pulse line Lo, latch Lo, stop pulse, latch Lo at the tick";
        else
            EXPECT_TRUE(outputs.empty());
        model.reset();
    }
}

TEST_F(AudioPlayerChannelsTest, EachDeckHasItsOwnChannels)
{
    struct CASE
    {
        int nDeck;
        int nPlayInput;
        int nStopInput;
        int nLatch;
        int nPulse;
    };
    // By default deck n takes channels 2n-1 and 2n: deck 3 plays on input 5, stops on 6, latches
    // on output 5 and pulses on 6.
    const CASE defaults[] = {{1, 1, 2, 1, 2}, {2, 3, 4, 3, 4}, {3, 5, 6, 5, 6}};
    const CASE configured[] = {{1, 11, 12, 21, 22}, {2, 13, 14, 23, 24}, {3, 15, 16, 25, 26}};
    bAllowSameAudioDevice = true;
    // The defaults must run first, because the settings written for the second pass stay in the
    // store.
    for (const auto* pCases : {defaults, configured})
    {
        if (pCases == configured)
            for (const CASE& test : configured)
            {
                const std::string n = std::to_string(test.nDeck);
                store.PutString("Player", "PlayerInputChannelPlayCard" + n, std::to_string(test.nPlayInput));
                store.PutString("Player", "PlayerInputChannelStopCard" + n, std::to_string(test.nStopInput));
                store.PutString("Player", "PlayerOutputChannelLatchCard" + n, std::to_string(test.nLatch));
                store.PutString("Player", "PlayerOutputChannelPulseCard" + n, std::to_string(test.nPulse));
            }
        Open();
        for (int i = 0; i < 3; ++i)
        {
            const CASE& test = pCases[i];
            ASSERT_TRUE(model->LoadDeck(test.nDeck, Cut("cut.wav", 5000), ""));
            outputs.clear();
            model->OnInputChannel(test.nPlayInput, 1);
            EXPECT_TRUE(model->DeckPlayer(test.nDeck).IsPlaying()) << test.nDeck;
            model->OnInputChannel(test.nStopInput, 1);
            EXPECT_FALSE(model->DeckPlayer(test.nDeck).IsPlaying()) << test.nDeck;
            // No Step() lies between play and stop, so all four outputs carry the same tick.
            const uint64_t t = rig.nTick;
            EXPECT_EQ(outputs, (std::vector<OUTPUT>{{t, test.nLatch, true, 0},
                                                    {t, test.nPulse, false, 0},
                                                    {t, test.nLatch, false, 0},
                                                    {t, test.nPulse, true, 500}}))
                << test.nDeck;
        }
        model.reset();
    }
}

TEST_F(AudioPlayerChannelsTest, APlayIsReportedAsNowPlayingToTheConfiguredDeck)
{
    for (const int nDeck : {0, 4})
    {
        nNowPlayingDeck = nDeck;
        nowPlaying.clear();
        Open();
        const std::string cut = Cut("Song.wav", 5000);
        ASSERT_TRUE(model->LoadDeck(2, cut, ""));
        model->OnPlayDeck(2);
        if (nDeck == 0)
            EXPECT_TRUE(nowPlaying.empty());
        else
        {
            ASSERT_EQ(nowPlaying.size(), 1u);
            // The report carries the configured deck number 4, not the 2 that was played.
            EXPECT_EQ(nowPlaying[0].text, "4 " + cut);
            EXPECT_EQ(nowPlaying[0].caption, "Song.wav desc") << "with the cut's header";
        }
        model.reset();
    }
}

TEST_F(AudioPlayerChannelsTest, TheEndOfACutStopsItsDeck)
{
    Open();
    ASSERT_TRUE(model->LoadDeck(3, Cut("short.wav", 300), ""));
    model->OnPlayDeck(3);
    // StepUntil gives up after 200 steps, 20 seconds of simulated time, far more than the 300 ms
    // cut needs.
    ASSERT_TRUE(StepUntil([&] { return !model->DeckPlayer(3).IsPlaying(); }));
    EXPECT_EQ(rig.CountMessages(WM_AUDIO_FILL_IN_BUF, 3), 1);
    EXPECT_EQ(model->DeckView(3).crBack, CQVCartModel::kRed);
    EXPECT_TRUE(model->DeckView(3).bPlay);
    EXPECT_TRUE(model->DeckPlayer(3).IsWaveLoaded()) << "the cut stays for another play";
}

} // namespace
