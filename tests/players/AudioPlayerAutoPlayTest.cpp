/*
 * Drives the player model through Auto-Play, Overlap and Auto-Load on three decks and checks when
 * one deck hands over to the next and what happens at the end of the list. Each test opens the
 * model, fills decks directly or from a list of cuts, then calls Step or StepUntil to let the
 * model start and load decks. Results are read from DeckPlayer, DeckView and the model's own
 * flags.
 */
#include "AudioPlayerFixture.h"

#include "audio/CAudioObject.h"

#include <filesystem>

namespace
{

// Auto-Play with Overlap, on one device that may play several decks at once.
class AudioPlayerAutoPlayTest : public AudioPlayerFixture
{
protected:
    // Set in the constructor so that the option is in place before a test calls Open.
    AudioPlayerAutoPlayTest() { bAllowSameAudioDevice = true; }

    void OpenWithAutoPlay(bool bOverlap)
    {
        Open();
        // Auto-Play goes on first, because Overlap cannot be turned on without it. OnOverlap is a
        // toggle, so it is called only when Overlap is wanted.
        model->OnAutoPlay(true);
        if (bOverlap)
            model->OnOverlap();
        ASSERT_EQ(model->m_bOverlap, bOverlap);
    }
    // The outro is text in seconds: "0.5" on a cut of 3000 ms begins at 2500 ms, and an empty text
    // counts as no outro. A failed ASSERT leaves only this helper, not the test that called it.
    void Load(int nDeck, const std::string& name, int nLengthMs, const std::string& outro = "")
    {
        ASSERT_TRUE(model->LoadDeck(nDeck, Cut(name, nLengthMs, outro), ""));
    }
    int TimeLeftMs(int nDeck)
    {
        int nTotal = 0;
        model->DeckPlayer(nDeck).GetTotalTime(&nTotal);
        return nTotal - model->DeckPlayer(nDeck).GetPositionMs();
    }
};

TEST_F(AudioPlayerAutoPlayTest, ADeckPlayingAloneHandsOverAtItsOutro)
{
    OpenWithAutoPlay(true);
    Load(1, "one.wav", 3000, "0.5");
    Load(2, "two.wav", 3000);
    Step();
    ASSERT_TRUE(model->DeckPlayer(1).IsPlaying()) << "nothing played, so the next deck starts";
    ASSERT_TRUE(StepUntil([&] { return model->DeckPlayer(2).IsPlaying(); }));
    EXPECT_TRUE(model->DeckPlayer(1).IsPlaying()) << "deck 1 is still in its outro";
    EXPECT_LE(TimeLeftMs(1), 500);
    // Deck 2 is due when 500 ms of deck 1 are left. More than that would be an early start; the
    // lower bound allows the handover to come up to 200 ms late.
    EXPECT_GT(TimeLeftMs(1), 300);

    // What the device played of deck 1 is its cut, from the start.
    const std::vector<NULL_OUTPUT_RECORD> records = rig.devices.GetOutputRecords();
    ASSERT_FALSE(records.empty());
    const std::vector<int16_t> played = PlayedSamples(records.front());
    const std::vector<int16_t> cut = PatternSamples(3 * kRate);
    // std::equal below reads 1000 samples from both sides, so a shorter recording has to stop the
    // test here.
    ASSERT_GE(played.size(), 1000u);
    EXPECT_TRUE(std::equal(played.begin(), played.begin() + 1000, cut.begin()));
}

TEST_F(AudioPlayerAutoPlayTest, AnOutroOfZeroHandsOverOnlyAtTheEnd)
{
    OpenWithAutoPlay(true);
    Load(1, "one.wav", 1500);
    Load(2, "two.wav", 1500);
    Step();
    ASSERT_TRUE(model->DeckPlayer(1).IsPlaying());
    ASSERT_TRUE(StepUntil([&] { return model->DeckPlayer(2).IsPlaying(); }));
    EXPECT_FALSE(model->DeckPlayer(1).IsPlaying());
    EXPECT_EQ(model->DeckView(1).nProgress, 100) << "a deck that ended shows it";
    EXPECT_EQ(model->DeckView(1).crBack, CQVCartModel::kRed);
}

TEST_F(AudioPlayerAutoPlayTest, WithDeckTwoEmptyDeckThreeWaitsForDeckOneToEnd)
{
    OpenWithAutoPlay(true);
    // With a cut in deck 2 this outro would allow a handover at 500 ms of 1500; deck 3 must not
    // make use of it.
    Load(1, "one.wav", 1500, "1.0");
    Load(3, "three.wav", 1500);
    Step();
    ASSERT_TRUE(model->DeckPlayer(1).IsPlaying());
    ASSERT_TRUE(StepUntil([&] { return model->DeckPlayer(3).IsPlaying(); }));
    EXPECT_FALSE(model->DeckPlayer(1).IsPlaying()) << "no early start without a cut in deck 2";
}

TEST_F(AudioPlayerAutoPlayTest, OverlapTurnsOnOnlyWithAutoPlayAndIsSaved)
{
    Open();
    // Auto-Play is still off, so this call changes nothing; the same call after OnAutoPlay(true)
    // turns Overlap on and saves it.
    model->OnOverlap();
    EXPECT_FALSE(model->m_bOverlap);
    model->OnAutoPlay(true);
    model->OnOverlap();
    EXPECT_TRUE(model->m_bOverlap);
    EXPECT_EQ(Get("Player", "Overlap"), "Yes");
    model->OnAutoPlay(false);
    model->OnOverlap();
    EXPECT_FALSE(model->m_bOverlap) << "it can always be turned off";
    EXPECT_EQ(Get("Player", "Overlap"), "No");
}

TEST_F(AudioPlayerAutoPlayTest, AtTheListsEndDecksTwoAndThreeEmptyAndTheResetWaitsForDeckOne)
{
    Open();
    ListCuts({"A", "B", "C"}, 600);
    model->OnAutoLoad(true);
    model->OnAutoPlay(true);
    Step();
    // Decks count from 1 and letters from 'A', so deck 1 shows A and deck 3 shows C.
    for (int k = 1; k <= 3; ++k)
        EXPECT_TRUE(model->DeckView(k).strText.starts_with(std::string("NAME:") + char('A' + k - 1))) << k;
    // A, B and C play one after another; then the list is at its end.
    ASSERT_TRUE(StepUntil([&] { return model->DeckPlayer(3).IsPlaying(); }, 400));
    ASSERT_TRUE(model->m_bEndOfList);
    ASSERT_TRUE(StepUntil([&] { return !model->IsAnyDeckPlaying(); }));
    Step();
    EXPECT_TRUE(model->DeckPlayer(1).IsWaveLoaded()) << "deck 1 keeps its last cut";
    EXPECT_FALSE(model->DeckPlayer(2).IsWaveLoaded());
    EXPECT_FALSE(model->DeckPlayer(3).IsWaveLoaded());
    EXPECT_TRUE(model->m_bAutoLoad) << "no reset while deck 1 holds a cut";

    // Ejecting the last cut leaves all three decks empty, the condition the reset was waiting for.
    // It clears both automatic modes and the end mark and selects the first row again.
    model->OnEjectDeck(1);
    Step();
    EXPECT_FALSE(model->m_bAutoLoad);
    EXPECT_FALSE(model->m_bAutoPlay);
    EXPECT_FALSE(model->m_bEndOfList);
    EXPECT_EQ(model->m_nSelected, 0);
}

TEST_F(AudioPlayerAutoPlayTest, AutoLoadSkipsARowThatWillNotOpenWithoutAMessage)
{
    Open();
    ListCuts({"A", "B", "C"});
    // The file goes after the list was filled, so row B is still there but cannot be opened.
    std::filesystem::remove(audio + "B.wav");
    model->OnAutoLoad(true);
    Step();
    EXPECT_TRUE(model->DeckView(1).strText.starts_with("NAME:A"));
    EXPECT_TRUE(model->DeckView(2).strText.starts_with("NAME:C")) << "B is passed over";
    EXPECT_TRUE(messages.empty()) << "no \"File load failed.\" while loading by itself";
}

TEST_F(AudioPlayerAutoPlayTest, LoadButtonsNeedASelectedRowAndAutoLoadOff)
{
    Open();
    ListCuts({"A"});
    model->OnAutoLoad(true);
    Step();
    ASSERT_TRUE(model->DeckPlayer(1).IsWaveLoaded());
    ASSERT_FALSE(model->DeckPlayer(2).IsWaveLoaded());
    ASSERT_TRUE(model->m_bEndOfList);
    ASSERT_EQ(model->m_nSelected, 0) << "the list wrapped to its top";
    // Row 0 is selected and deck 2 is empty, so Auto-Load alone keeps the button off.
    EXPECT_FALSE(model->DeckView(2).bLoad) << "Auto-Load on";

    model->OnAutoLoad(false);
    Step();
    EXPECT_TRUE(model->DeckView(2).bLoad);
    EXPECT_TRUE(model->DeckView(3).bLoad);

    // Auto-Load stays off here, which leaves the missing selection as the only reason for the
    // button to go off.
    model->SelectItem(-1);
    Step();
    EXPECT_FALSE(model->DeckView(2).bLoad) << "no row selected";

    model->OnAutoLoad(true);
    // No Step comes in between, so the mark has to be false as soon as OnAutoLoad returns.
    EXPECT_FALSE(model->m_bEndOfList) << "checking Auto-Load starts from the list again";
}

} // namespace
