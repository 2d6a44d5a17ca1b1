/*
 * Checks the preset buttons of the ten-deck screen: how groups and buttons are read from the
 * settings, how a rotation list supplies a button's cuts, and when a press plays, stops or is
 * refused. Groups and buttons are written to the settings file first and take effect when the
 * screen opens or reloads its presets. Presets sound through their own engine, but share the
 * decks' device unless the settings name another one, and that decides whether a press counts
 * while a deck is on air.
 */
#include "TenDeckPlayFixture.h"

#include <fmt/format.h>

#include <filesystem>

namespace
{

class TenDeckPresetsTest : public TenDeckPlayFixture
{
protected:
    // Only writes the settings; a screen already open does not see the change until it loads its
    // presets again. Without a rotation, the rotation key is not written at all.
    void Button(int nGroup, int nButton, const std::string& file, const std::string& rotation = {})
    {
        Put(fmt::format("10Deck Preset{}", nGroup), fmt::format("Button{}", nButton), file);
        if (!rotation.empty())
            Put(fmt::format("10Deck Preset{}", nGroup), fmt::format("ButtonRotationName{}", nButton), rotation);
    }
    // The reference points into the current model, so it must not be kept across another
    // OpenScreen.
    tagPRESET_BUTTON& Preset(int nButton) { return model->m_aPresets[static_cast<size_t>(nButton)]; }
};

TEST_F(TenDeckPresetsTest, GroupsRunFromZeroUntilTheFirstMissingNameAndTheCurrentOneIsBounded)
{
    Cut("A.wav");
    Cut("B.wav");
    struct CASE
    {
        std::vector<int> named; // groups with a "PresetName"
        const char* current;    // "CurrentPreset"
        std::vector<std::string> groups;
        int nCount;
        int nCurrent;
    };
    // Groups 0, 1 and 3 count as two, because the search ends at the unnamed 2. A current group of
    // 9 is then limited to 1, the last one, and -3 to 0. With no name at all the list still shows
    // one default entry, while the count stays 0.
    const CASE cases[] = {
        {{}, "5", {"Presets1"}, 0, 0},
        {{0, 1, 3}, "1", {"Group0", "Group1"}, 2, 1},
        {{0, 1}, "9", {"Group0", "Group1"}, 2, 1},
        {{0, 1}, "-3", {"Group0", "Group1"}, 2, 0},
    };
    for (const CASE& c : cases)
    {
        // Without this, group names written by an earlier case would still be found and change the
        // count.
        std::filesystem::remove(ini);
        for (int nGroup : c.named)
            Put(fmt::format("10Deck Preset{}", nGroup), "PresetName", fmt::format("Group{}", nGroup));
        Put("10Deck Presets", "CurrentPreset", c.current);
        Button(0, 0, dir + "A.wav");
        Button(1, 0, dir + "B.wav");
        OpenScreen();
        EXPECT_EQ(model->m_astrPresetGroups, c.groups) << c.current;
        EXPECT_EQ(model->m_nPresetGroupCount, c.nCount) << c.current;
        EXPECT_EQ(model->m_nCurrentPresetGroup, c.nCurrent) << c.current;
        // Button 0 holds A.wav in group 0 and B.wav in group 1, so the file shown proves which
        // group was really loaded.
        EXPECT_EQ(Preset(0).strFile, dir + (c.nCurrent == 0 ? "A.wav" : "B.wav")) << c.current;
        EXPECT_EQ(Preset(0).strName, c.nCurrent == 0 ? "A" : "B") << c.current;
        EXPECT_EQ(Preset(0).strLength, "00:01") << c.current;
    }
}

TEST_F(TenDeckPresetsTest, EjectKeepsARotationPresetsListAndClearEmptiesBothKeys)
{
    const std::string list = HitsList();
    Put("10Deck Preset0", "PresetName", "Spots");
    // The list is stored under the plain file key; on loading, the screen recognises it as a
    // rotation and fills the button with a cut from it.
    Button(0, 3, list);
    Cut("Plain");
    Button(0, 4, dir + "Plain");
    OpenScreen();
    EXPECT_EQ(Preset(3).strRotation, list);
    EXPECT_EQ(Preset(3).strFile.rfind(dir, 0), 0u);
    EXPECT_EQ(Preset(4).strName, "Plain") << "a name without a dot shows whole";

    model->EjectPreset(3);
    // Eject blanks the stored file but leaves the rotation name, which is what lets the button be
    // filled again below.
    EXPECT_EQ(Get("10Deck Preset0", "Button3"), "");
    EXPECT_EQ(Get("10Deck Preset0", "ButtonRotationName3"), list);
    EXPECT_EQ(Preset(3).strFile, "");
    model->DoPresetAction(3, PRESET_ACTION_LOAD_NEXT_UP_ROTATION);
    EXPECT_FALSE(Preset(3).strFile.empty()) << "the rotation fills the button again";

    model->ClearPreset(3);
    EXPECT_EQ(Get("10Deck Preset0", "Button3"), "");
    EXPECT_EQ(Get("10Deck Preset0", "ButtonRotationName3"), "");
    messages.clear();
    // The refusal shows that the open button has lost its rotation too, not just the settings
    // file.
    model->RotatePreset(3);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Can't rotate a Preset that is not loaded with a rotation file.");
}

TEST_F(TenDeckPresetsTest, ARotationPresetThatEndsLoadsItsNextCutWithoutPlaying)
{
    const std::string list = HitsList();
    Put("10Deck AllDecks", "10Deck Audio Presets Device Name", "Card 1");
    Put("10Deck Preset0", "PresetName", "Spots");
    Button(0, 0, list);
    OpenScreen();
    const std::string first = Preset(0).strFile;
    model->PlayOrStopPreset(0);
    ASSERT_TRUE(model->m_bPresetPlaying);
    EXPECT_TRUE(presetEngine.IsPlaying());
    // The next cut is loaded while the end-of-play message is handled: no timer step has run
    // between that message and the checks below.
    ASSERT_TRUE(StepToEnd());
    EXPECT_FALSE(model->m_bPresetPlaying);
    EXPECT_FALSE(Preset(0).bPlaying);
    EXPECT_EQ(first, dir + "B.wav");
    EXPECT_EQ(Preset(0).strFile, dir + "C.wav");
    EXPECT_EQ(Preset(0).strRotation, list);
    // Two full steps let the timer run, so an automatic start would show up here.
    Steps(2);
    EXPECT_FALSE(presetEngine.IsPlaying()) << "the next cut waits for its press";
    // Only the cut that played is marked played, so a reload shows the same next cut.
    EXPECT_EQ(TestFolder::Read(list), "[A.wav]\r\n[B.wav]\r\n" + std::string(kPlayNextMarker) + "\r\n[C.wav]\r\n");
    // The marker stands between B and C, so reading the list again gives C. Had loading C already
    // moved the marker behind it, the reload would skip a cut that was never played.
    model->LoadPresets();
    EXPECT_EQ(Preset(0).strFile, dir + "C.wav");
}

TEST_F(TenDeckPresetsTest, OnePresetPlaysAtATimeAndNoneOverADeckOnTheSameDevice)
{
    TEST_CUT cut;
    cut.nLengthMs = 5000;
    for (const char* name : {"A.wav", "B.wav", "Deck.wav"})
        Cut(name, cut);
    Put("10Deck Preset0", "PresetName", "Spots");
    Button(0, 0, dir + "A.wav");
    Button(0, 1, dir + "B.wav");
    OpenScreen();
    // No device name for presets was written here, so they share the decks' device, which the last
    // part of this test depends on.
    ASSERT_TRUE(model->m_bPresetsShareDeckDevice);
    model->PlayOrStopPreset(0);
    // Pressing another button stops the first preset and starts the second in one call; the clock
    // never moves in this test, so no cut ends by itself.
    model->PlayOrStopPreset(1);
    EXPECT_FALSE(Preset(0).bPlaying);
    EXPECT_TRUE(Preset(1).bPlaying);
    EXPECT_EQ(model->m_nPlayingPreset, 1);
    // The playing preset pressed again stops and stays selected.
    model->PlayOrStopPreset(1);
    EXPECT_FALSE(model->m_bPresetPlaying);
    EXPECT_EQ(model->m_nSelectedPreset, 1);

    ASSERT_EQ(model->LoadDeck(0, dir + "Deck.wav", "", 0, 0), 1);
    model->PlayWithStacking(0);
    ASSERT_TRUE(model->m_bDecksRunning);
    model->PlayOrStopPreset(0);
    EXPECT_FALSE(model->m_bPresetPlaying) << "a press over the deck on air is ignored";
    EXPECT_FALSE(presetEngine.IsPlaying());
}

TEST_F(TenDeckPresetsTest, AnActivePresetRefusesSetupEjectClearAndRotation)
{
    const std::string list = HitsList();
    Put("10Deck AllDecks", "10Deck Audio Presets Device Name", "Card 1");
    Put("10Deck Preset0", "PresetName", "Spots");
    Button(0, 0, list);
    OpenScreen();
    model->PlayOrStopPreset(0);
    // A copy and not a reference, so the comparison below would notice a change to the button.
    const tagPRESET_BUTTON before = Preset(0);
    messages.clear();
    model->SetupPreset(0);
    model->EjectPreset(0);
    model->ClearPreset(0);
    model->RotatePreset(0);
    ASSERT_EQ(messages.size(), 4u);
    // Setup, eject and clear share one refusal text; only rotating has its own, checked after the
    // loop.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(messages[static_cast<size_t>(i)].text, "Can't setup a Preset that is active.");
        EXPECT_EQ(messages[static_cast<size_t>(i)].caption, "Can't Setup Preset");
    }
    EXPECT_EQ(messages[3].text, "Can't rotate a Preset that is active.");
    EXPECT_EQ(Preset(0).strFile, before.strFile);
    EXPECT_EQ(Preset(0).strRotation, list);
    // Setup has to refuse before it asks for a file, so no chooser may have been opened.
    EXPECT_TRUE(chooserRequests.empty());
}

TEST_F(TenDeckPresetsTest, ActionsLoadAButtonIntoTheSelectedDeckAndFadeThePresetOnAir)
{
    TEST_CUT cut;
    cut.nLengthMs = 30000;
    Cut("Spot.wav", cut);
    Put("10Deck AllDecks", "10Deck Audio Presets Device Name", "Card 1");
    Put("10Deck Preset0", "PresetName", "Spots");
    Button(0, 0, dir + "Spot.wav");
    OpenScreen();
    struct CASE
    {
        int nAction;
        int nDeck;
        int nState;
    };
    const CASE cases[] = {
        {PRESET_ACTION_LOAD_INTO_DECK, 2, DECK_LOADED},
        {PRESET_ACTION_LOAD_INTO_DECK_AND_CUE, 4, DECK_CUED},
    };
    for (const CASE& c : cases)
    {
        // The selected deck is the target of both load actions.
        model->m_nSelectedDeck = c.nDeck;
        model->DoPresetAction(0, c.nAction);
        EXPECT_EQ(model->m_aDecks[static_cast<size_t>(c.nDeck)].strFile, dir + "Spot.wav") << c.nAction;
        EXPECT_EQ(model->m_aDecks[static_cast<size_t>(c.nDeck)].nState, c.nState) << c.nAction;
    }
    // Cue number 1 belongs to a deck on air, so a deck cued while nothing plays still starts at 2.
    EXPECT_EQ(model->m_aDecks[4].nCueNumber, 2);
    EXPECT_FALSE(presetEngine.IsPlaying()) << "loading plays nothing";

    model->PlayOrStopPreset(0);
    ASSERT_TRUE(model->m_bPresetPlaying);
    model->DoPresetAction(0, PRESET_ACTION_FADE_TO_STOP);
    // As with decks, the preset counts as stopped at once while the engine goes on fading its
    // sound. The 30 s cut outlasts the 6 s stepped below, so only the fade can silence it.
    EXPECT_FALSE(model->m_bPresetPlaying);
    EXPECT_FALSE(Preset(0).bPlaying);
    Steps(80); // 4 s of the 5 s fade
    EXPECT_TRUE(presetEngine.IsPlaying()) << "the sound still fades";
    Steps(40);
    EXPECT_FALSE(presetEngine.IsPlaying());
}

} // namespace
