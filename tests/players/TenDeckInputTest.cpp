#include "TenDeckPlayFixture.h"

namespace
{

// The screen laid out at 1000 by 800, with cuts in decks 1 to 10 and deck 1 on air.
class TenDeckInputTest : public TenDeckPlayFixture
{
protected:
    C10DeckModel& OpenLaidOut()
    {
        C10DeckModel& screen = OpenScreen();
        screen.LayoutScreen(1000, 800);
        return screen;
    }
    void LoadAll()
    {
        for (int i = 0; i < kTenDeckCount; ++i)
            LoadCut(i, "Cut" + std::to_string(i + 1) + ".wav", 5000);
    }
    // The middle of a rectangle.
    static std::pair<int, int> Middle(const RECT& rc) { return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}; }
    void Click(const RECT& rc, bool bCtrl = false, bool bShift = false)
    {
        const auto [x, y] = Middle(rc);
        model->OnLButtonDown(x, y, bCtrl, bShift);
    }
};

TEST_F(TenDeckInputTest, DefaultGesturesPlayAtOnceFromKeysAndNumberBoxesAndLoadFromTheDeckArea)
{
    C10DeckModel& screen = OpenLaidOut();
    LoadAll();
    screen.PlayWithStacking(0);
    ASSERT_EQ(Deck(0).nState, DECK_PLAYING);

    // The digit 3 plays deck 3 at once, without stacking: deck 1 stops.
    screen.OnNumberKey(3, false, false);
    EXPECT_EQ(Deck(2).nState, DECK_PLAYING);
    EXPECT_NE(Deck(0).nState, DECK_PLAYING);

    // Shift+9 plays deck 9 with stacking: behind the deck on air.
    screen.OnNumberKey(9, false, true);
    EXPECT_EQ(Deck(8).nState, DECK_CUED);
    EXPECT_EQ(Deck(2).nState, DECK_PLAYING);

    // Key 0 with Ctrl selects deck 10.
    screen.OnNumberKey(0, true, false);
    EXPECT_EQ(screen.m_nSelectedDeck, 9);

    // A click in a number box plays that deck at once; in the rest of the area the cut chooser opens.
    Click(Deck(4).rcNumber);
    EXPECT_EQ(Deck(4).nState, DECK_PLAYING);
    EXPECT_NE(Deck(2).nState, DECK_PLAYING);
    const size_t nChoosers = chooserRequests.size();
    Click(Deck(5).rcDeck);
    EXPECT_EQ(chooserRequests.size(), nChoosers + 1);
    EXPECT_EQ(Deck(5).nState, DECK_LOADED) << "the chooser was cancelled";
}

TEST_F(TenDeckInputTest, AStoredMinusOneOrAnUnknownActionDoesNothingButTheClickStillRepaints)
{
    C10DeckModel& screen = OpenLaidOut();
    LoadAll();
    for (const int nAction : {-1, 11, 99})
    {
        screen.m_anDeckGestures[0] = nAction;
        screen.m_anDeckGestures[4] = nAction;
        screen.OnNumberKey(2, false, false);
        const int nRepaints = repaints;
        Click(Deck(1).rcNumber);
        EXPECT_EQ(Deck(1).nState, DECK_LOADED) << nAction;
        EXPECT_FALSE(screen.m_bDecksRunning) << nAction;
        EXPECT_GT(repaints, nRepaints) << nAction;
    }
    EXPECT_EQ(screen.m_nSelectedDeck, 0);
}

TEST_F(TenDeckInputTest, PresetClicksSelectPlayAndSetUpByTheirGestures)
{
    C10DeckModel& screen = OpenLaidOut();
    screen.SetCurrentTab(1, false);
    Cut("P.wav");
    screen.ResolvePresetFile(3, dir + "P.wav", "", 0);
    const RECT button = screen.m_aPresets[3].rcButton;
    Click(button);
    EXPECT_EQ(screen.m_nSelectedPreset, 3);
    EXPECT_FALSE(screen.m_bPresetPlaying);
    const auto [x, y] = Middle(button);
    screen.OnLButtonDblClk(x, y, false, false);
    EXPECT_TRUE(screen.m_bPresetPlaying);
    EXPECT_EQ(screen.m_nPlayingPreset, 3);
    screen.OnLButtonDblClk(x, y, false, false);
    EXPECT_FALSE(screen.m_bPresetPlaying) << "a second double click stops it";

    const size_t nChoosers = chooserRequests.size();
    screen.OnRButtonDown(x, y, false, false);
    EXPECT_EQ(chooserRequests.size(), nChoosers + 1) << "a right click sets the button up";

    // On the Playlist tab the buttons are not there.
    screen.SetCurrentTab(0, false);
    screen.OnLButtonDblClk(x, y, false, false);
    EXPECT_FALSE(screen.m_bPresetPlaying);
}

TEST_F(TenDeckInputTest, RightClicksOnADeckSelectItAndLoadOrPlayByTheModifiers)
{
    C10DeckModel& screen = OpenLaidOut();
    LoadAll();
    const auto [x, y] = Middle(Deck(6).rcDeck);
    for (const bool bShift : {false, true})
    {
        screen.OnRButtonDown(x, y, true, bShift);
        EXPECT_EQ(screen.m_nSelectedDeck, 6);
        EXPECT_TRUE(chooserRequests.empty()) << "Ctrl only selects";
        EXPECT_EQ(Deck(6).nState, DECK_LOADED);
    }
    screen.OnRButtonDown(x, y, false, false);
    EXPECT_EQ(chooserRequests.size(), 1u);
    // With Shift, Play (F3): the loaded decks are stacked and the first of them plays.
    screen.OnRButtonDown(x, y, false, true);
    EXPECT_EQ(Deck(0).nState, DECK_PLAYING);
    EXPECT_EQ(Deck(6).nState, DECK_CUED);
}

TEST_F(TenDeckInputTest, TheSpaceBarPlaysTheSelectedDeckAfterStoppingTheDecksOnAir)
{
    C10DeckModel& screen = OpenLaidOut();
    LoadAll();
    screen.m_bSpaceBarPlaysTheDeck = true;
    screen.PlayWithStacking(1);
    screen.StackDeck(7);
    ASSERT_EQ(Deck(1).nState, DECK_PLAYING);
    ASSERT_EQ(Deck(7).nState, DECK_CUED);

    // The selected deck is the one on air: nothing happens.
    screen.m_nSelectedDeck = 1;
    screen.OnSpaceBar();
    EXPECT_EQ(Deck(1).nState, DECK_PLAYING);
    EXPECT_EQ(Deck(7).nState, DECK_CUED);

    screen.m_nSelectedDeck = 4;
    screen.OnSpaceBar();
    EXPECT_NE(Deck(1).nState, DECK_PLAYING);
    EXPECT_EQ(Deck(4).nState, DECK_PLAYING);
    EXPECT_EQ(Deck(7).nState, DECK_LOADED);
    EXPECT_EQ(Deck(7).nCueNumber, 0);
    EXPECT_TRUE(screen.m_bDecksRunning);
    EXPECT_EQ(Get("10Deck Deck8", "Status"), "1") << "the decks are saved";

    // Off, the Space bar cues the selected deck.
    screen.m_bSpaceBarPlaysTheDeck = false;
    screen.m_nSelectedDeck = 8;
    screen.OnSpaceBar();
    EXPECT_EQ(Deck(8).nState, DECK_CUED);
}

TEST_F(TenDeckInputTest, AClickInTheImportListMovesThePositionWithinTheList)
{
    C10DeckModel& screen = OpenLaidOut();
    screen.m_nImportCount = 6;
    screen.m_astrImportNames.assign(6, "Play Wave");
    screen.m_astrImportParams.assign(6, "x");
    const TENDECK_LAYOUT& layout = screen.m_layout;
    const int x = layout.rcImportList.left + 20;
    // The middle of row n; the heading is row -1.
    const auto rowY = [&layout](int nRow) {
        return layout.rcImportList.top + (nRow + 1) * layout.nImportLineHeight + layout.nImportLineHeight / 2;
    };
    const struct
    {
        int nPosBefore;
        int nRow;
        int nExpected;
    } kCases[] = {
        {0, 3, 3},  // below "lines before current": the row itself
        {0, -1, 0}, // the heading row is clamped to the first line
        {4, 1, 3},  // four lines in, two shown above: 4 + 1 - 2
        {5, 9, 6},  // below the last line: the line count
    };
    for (const auto& c : kCases)
    {
        screen.m_nImportPos = c.nPosBefore;
        screen.OnLButtonDown(x, rowY(c.nRow), false, false);
        EXPECT_EQ(screen.m_nImportPos, c.nExpected) << c.nPosBefore << " row " << c.nRow;
    }
}

TEST_F(TenDeckInputTest, ATabClickWritesTheTabAtOnceAndSetupValuesAreWritten)
{
    C10DeckModel& screen = OpenLaidOut();
    Click(screen.m_layout.arcTab[1]);
    EXPECT_EQ(screen.m_nCurrentTab, 1);
    EXPECT_EQ(Get("10Deck AllDecks", "CurrentTab"), "1");
    screen.SetCurrentTab(0, false);
    EXPECT_EQ(Get("10Deck AllDecks", "CurrentTab"), "1") << "a menu command changes the tab in memory only";

    std::array<int, 12> anDeck{};
    anDeck.fill(7);
    anDeck[0] = -1;
    screen.SetDeckGestures(anDeck);
    EXPECT_EQ(Get("10Deck AllDecks", "Number Key Command"), "-1");
    EXPECT_EQ(Get("10Deck AllDecks", "Ctrl Shift Left Mouse Click On Deck Command"), "7");
    std::array<int, 12> anPreset{};
    anPreset.fill(5);
    screen.SetPresetGestures(anPreset);
    EXPECT_EQ(Get("10Deck Presets", "Right Mouse Click On Preset Command"), "5");

    screen.SetAudioDevices(2, 4);
    EXPECT_EQ(screen.m_nOverlapDevice, 2) << "the overlap device follows the deck device";
    EXPECT_EQ(Get("10Deck AllDecks", "10Deck Audio Device Name"), "Card 2");
    EXPECT_EQ(Get("10Deck AllDecks", "10Deck Audio Overlap Device Name"), "Card 2");
    EXPECT_EQ(Get("10Deck AllDecks", "10Deck Audio Presets Device Name"), "Card 4");
    // A list left without a choice keeps its device and its written name.
    screen.SetAudioDevices(-1, -1);
    EXPECT_EQ(screen.m_nDeckDevice, 2);
    EXPECT_EQ(screen.m_nPresetDevice, 4);
    EXPECT_EQ(Get("10Deck AllDecks", "10Deck Audio Device Name"), "Card 2");
    EXPECT_EQ(Get("10Deck AllDecks", "10Deck Audio Presets Device Name"), "Card 4");
}

} // namespace
