/*
 * Drives the player's three decks through load, play, pause, stop, eject and reset, and compares
 * the deck view, the model's bookkeeping and the recorded outputs with what each step should
 * leave. Deck numbers in calls run from 1, while the model's own arrays such as m_nDeckLoadOrder
 * are indexed from 0. ListCuts() fills the list and selects its first row, and OnLoadDeck() takes
 * the selected row and moves the selection on. The tests read m_nNextDeck after a Step() has run
 * the player's timer.
 */
#include "AudioPlayerFixture.h"

#include "audio/CAudioObject.h"

namespace
{

using AudioPlayerDecksTest = AudioPlayerFixture;

TEST_F(AudioPlayerDecksTest, LoadingADeckShowsTheCutAndMovesTheSelectionOn)
{
    Open();
    ListCuts({"Intro", "Song"});
    CUT cut;
    cut.nLengthMs = 1500;
    cut.outro = "1.2";
    cut.description = "Morning intro";
    // The file is rewritten after ListCuts() made its row, so row and header now differ: the row
    // says Intro desc, the header Morning intro, and the deck text shows which one is used.
    WriteCut(audio + "Intro.wav", cut);

    model->OnLoadDeck(2);

    const QVCART_DECK_VIEW& deck = model->DeckView(2);
    EXPECT_EQ(deck.strText, "NAME:Intro\r\nLENGTH:00:00:01.50\r\nDesc:Intro desc   Outro: 1\r\n")
        << "the row's description, the header's outro in whole seconds";
    EXPECT_EQ(deck.crBack, CQVCartModel::kWhite);
    EXPECT_TRUE(deck.bPlay && deck.bEject);
    EXPECT_FALSE(deck.bLoad || deck.bStop || deck.bPause);
    // The header keeps 1.2 seconds as text; the model holds 1200 ms, while the deck text cuts it
    // to 1.
    EXPECT_EQ(model->m_nDeckOutroMs[1], 1200);
    EXPECT_EQ(model->m_strDeckPath[1], audio + "Intro.wav");
    EXPECT_EQ(deck.digits, "000001") << "the time left of a loaded cut";
    EXPECT_EQ(model->m_nSelected, 1);
    EXPECT_EQ(model->m_nDeckLoadOrder[1], 1);

    model->OnLoadDeck(3);
    EXPECT_EQ(model->m_nSelected, -1) << "loading the last row leaves nothing selected";
    EXPECT_EQ(model->m_nDeckLoadOrder[2], 2);
}

TEST_F(AudioPlayerDecksTest, ACutThatWillNotOpenLeavesTheDeckAsItWas)
{
    Open();
    ListCuts({"Song"});
    model->OnLoadDeck(1);
    TestFolder::Write(audio + "broken.wav", "not a wave");
    EXPECT_FALSE(model->LoadDeck(1, audio + "broken.wav", ""));
    // Opening the player with two devices reports nothing, so the one message belongs to the
    // failed load.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "File load failed.");
    EXPECT_EQ(messages[0].caption, "Failed");
    EXPECT_EQ(model->DeckView(1).crBack, CQVCartModel::kWhite);
    EXPECT_TRUE(model->DeckView(1).strText.starts_with("NAME:Song"));
    EXPECT_FALSE(model->DeckPlayer(1).IsWaveLoaded()) << "the old cut was released first";
}

TEST_F(AudioPlayerDecksTest, PlayNextFollowsTheLoadOrderAndAnEjectedDeckStaysNext)
{
    // Three decks run at once here; without this setting a deck starting on a shared device would
    // stop the other.
    bAllowSameAudioDevice = true;
    Open();
    ListCuts({"A", "B", "C"}, 5000);
    for (int nDeck : {3, 1, 2})
        model->OnLoadDeck(nDeck);
    std::vector<int> started;
    for (int n = 0; n < 3; ++n)
    {
        // The tick picks the next deck and sets its mark, so it has to run before both are read.
        Step();
        const int nNext = model->m_nNextDeck;
        EXPECT_TRUE(model->DeckView(nNext).bNextMark);
        model->OnPlayNextDeck();
        EXPECT_TRUE(model->DeckPlayer(nNext).IsPlaying());
        started.push_back(nNext);
    }
    EXPECT_EQ(started, (std::vector<int>{3, 1, 2}));
    Step();
    EXPECT_EQ(model->m_nNextDeck, 0);

    // A deck loaded and ejected unplayed keeps its place; Play Next then has nothing to play.
    for (int k = 1; k <= 3; ++k)
        model->OnStopDeck(k);
    // Three loads ran off the end of the three rows and left nothing selected, so a row is
    // selected again before deck 2 is loaded.
    model->SelectFirstItem();
    model->OnLoadDeck(2);
    model->OnEjectDeck(2);
    Step();
    EXPECT_EQ(model->m_nNextDeck, 2);
    model->OnPlayNextDeck();
    EXPECT_FALSE(model->IsAnyDeckPlaying());
    EXPECT_EQ(model->DeckView(2).crBack, CQVCartModel::kGrey);
}

TEST_F(AudioPlayerDecksTest, PlayingADeckOnTheSameDeviceStopsTheOtherFirst)
{
    Open();
    ListCuts({"A", "B"}, 5000);
    model->OnLoadDeck(1);
    model->OnLoadDeck(2);
    model->OnPlayDeck(1);
    Steps(2);
    // Drops what starting deck 1 drove, so the list holds just the change from deck 1 to deck 2.
    outputs.clear();
    model->OnPlayDeck(2);

    EXPECT_FALSE(model->DeckPlayer(1).IsPlaying());
    EXPECT_TRUE(model->DeckPlayer(2).IsPlaying());
    EXPECT_EQ(model->DeckView(1).crBack, CQVCartModel::kRed);
    EXPECT_EQ(model->DeckView(2).crBack, CQVCartModel::kGreen);
    const uint64_t t = rig.nTick;
    EXPECT_EQ(outputs, (std::vector<OUTPUT>{{t, 1, false, 0}, {t, 2, true, 500}, {t, 3, true, 0}, {t, 4, false, 0}}))
        << "deck 1's latch Lo and its stop pulse, then deck 2's latch Hi and pulse line Lo";
}

TEST_F(AudioPlayerDecksTest, TheSameDeviceMayPlayTwoDecksWhenTheSettingAllowsIt)
{
    bAllowSameAudioDevice = true;
    Open();
    ListCuts({"A", "B"}, 5000);
    model->OnLoadDeck(1);
    model->OnLoadDeck(2);
    model->OnPlayDeck(1);
    model->OnPlayDeck(2);
    EXPECT_TRUE(model->DeckPlayer(1).IsPlaying());
    EXPECT_TRUE(model->DeckPlayer(2).IsPlaying());
}

TEST_F(AudioPlayerDecksTest, ARefusedDeviceReportsNothing)
{
    // A now-playing deck is configured so that a successful play would be reported; otherwise the
    // empty list below would prove nothing.
    nNowPlayingDeck = 2;
    Open();
    model->ToggleOnAirMode();
    ListCuts({"A"});
    model->OnLoadDeck(1);
    // Armed after the load, so the refusal falls on the open made by the play.
    rig.devices.FailNextOpens(1);
    outputs.clear();

    model->OnPlayDeck(1);
    Step();

    EXPECT_FALSE(model->DeckPlayer(1).IsWaveLoaded());
    EXPECT_EQ(model->DeckView(1).crBack, CQVCartModel::kRed);
    EXPECT_TRUE(outputs.empty());
    EXPECT_TRUE(nowPlaying.empty());
    EXPECT_FALSE(std::filesystem::exists(home + "CONFIRM"));
    EXPECT_FALSE(model->m_bDeckStarted[0]);
    const QVCART_DECK_VIEW& deck = model->DeckView(1);
    EXPECT_FALSE(deck.bPlay || deck.bStop || deck.bPause) << "nothing to play, stop or pause";
}

TEST_F(AudioPlayerDecksTest, ARefusedDeckLeavesThePlayOrderSoAutoPlayGoesOn)
{
    Open();
    ListCuts({"A", "B"}, 5000);
    model->OnLoadDeck(1);
    model->OnLoadDeck(2);
    // One refusal is used up by deck 1, which leaves the open for deck 2 to succeed on the second
    // tick.
    rig.devices.FailNextOpens(1);
    model->OnAutoPlay(true);

    Step(); // deck 1 is next; its device refuses
    EXPECT_FALSE(model->DeckPlayer(1).IsWaveLoaded());
    EXPECT_EQ(model->m_nDeckLoadOrder[0], -1);
    Step();

    EXPECT_TRUE(model->DeckPlayer(2).IsPlaying());
}

TEST_F(AudioPlayerDecksTest, PauseTogglesBetweenCyanAndGreenAndEjectEmptiesTheDeck)
{
    Open();
    ListCuts({"A"}, 5000);
    model->OnLoadDeck(1);
    model->OnPlayDeck(1);
    model->OnPauseDeck(1);
    EXPECT_EQ(model->DeckView(1).crBack, CQVCartModel::kCyan);
    EXPECT_TRUE(model->IsAnyDeckPlaying()) << "a paused deck counts as playing";
    // The same call resumes a paused deck, so cyan goes back to green.
    model->OnPauseDeck(1);
    EXPECT_EQ(model->DeckView(1).crBack, CQVCartModel::kGreen);
    model->OnStopDeck(1);
    model->OnEjectDeck(1);
    const QVCART_DECK_VIEW& deck = model->DeckView(1);
    EXPECT_EQ(deck.strText, "");
    EXPECT_EQ(deck.crBack, CQVCartModel::kGrey);
    EXPECT_FALSE(deck.bPlay || deck.bEject || deck.bStop || deck.bPause);
    EXPECT_TRUE(deck.bLoad);
}

TEST_F(AudioPlayerDecksTest, ResetStopsAndEmptiesEveryDeckAndGoesBackToTheTop)
{
    bAllowSameAudioDevice = true;
    Open();
    ListCuts({"A", "B", "C"}, 5000);
    model->OnLoadDeck(1);
    model->OnLoadDeck(2);
    model->OnPlayDeck(1);
    // The switches and the end-of-list flag are set, and two loads have moved the selection to row
    // 2, so the final values can come from the reset alone.
    model->OnAutoPlay(true);
    model->OnAutoLoad(true);
    model->m_bEndOfList = true;

    model->ResetBroadcast();

    EXPECT_FALSE(model->IsAnyDeckPlaying());
    for (int k = 1; k <= 3; ++k)
        EXPECT_FALSE(model->DeckPlayer(k).IsWaveLoaded()) << k;
    EXPECT_EQ(model->m_nSelected, 0);
    EXPECT_FALSE(model->m_bEndOfList || model->m_bAutoLoad || model->m_bAutoPlay);
}

TEST_F(AudioPlayerDecksTest, WithoutAnOutputDeviceNoDeckIsEverNext)
{
    // The player reports missing devices while it opens, so the count is set first.
    nDevices = 0;
    Open();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "No audio devices available");
    EXPECT_EQ(model->m_nDeviceCount, 0);
    ListCuts({"A"});
    model->OnLoadDeck(1);
    Step();
    EXPECT_EQ(model->m_nNextDeck, 0);
}

TEST_F(AudioPlayerDecksTest, APlayingDeckShowsItsTimeInEitherDirectionAndItsProgress)
{
    struct CASE
    {
        bool bCountDown;
        const char* digits; // about 1.5 s into a 5 s cut
    };
    const CASE cases[] = {{false, "000001"}, {true, "000003"}};
    for (const CASE& test : cases)
    {
        Open();
        model->m_bCountDown = test.bCountDown;
        ListCuts({"A"}, 5000);
        model->OnLoadDeck(1);
        model->OnPlayDeck(1);
        // Fifteen steps make 1.5 s: counting up shows 1, counting down from 5 s leaves 3.5 and
        // shows 3, and progress is about 30 percent, inside the 20 to 40 allowed.
        Steps(15);
        ASSERT_TRUE(model->DeckPlayer(1).IsPlaying());
        EXPECT_EQ(model->DeckView(1).digits, test.digits) << test.bCountDown;
        EXPECT_GE(model->DeckView(1).nProgress, 20) << test.bCountDown;
        EXPECT_LE(model->DeckView(1).nProgress, 40) << test.bCountDown;
        model.reset();
    }
}

} // namespace
