/*
 * Checks what the ten-deck on-air screen shows: the rectangles LayoutScreen computes for a window
 * size, and the texts, meter ends and button fills C10DeckModel derives from its state. The layout
 * and text tests call functions with plain arguments and need no fixture. The fixture tests open a
 * screen, load cuts of known length, start decks with PlayWithStacking and run Steps, then compare
 * the screen with the time left that deckEngine reports. That time depends on the steps run, so it
 * is read from the engine rather than written as a literal.
 */
#include "TenDeckPlayFixture.h"

#include "audio/CAudioFileHeader.h"
#include "players/TenDeckLayout.h"

namespace
{

TEST(TenDeckLayoutTest, AThousandByEightHundredWindowPlacesTheDecksDownTheLeft)
{
    const TENDECK_LAYOUT layout = LayoutScreen(1000, 800);
    // W 990, H 790: gap 11, deck height 69, deck width 369.
    EXPECT_EQ(layout.arcNumber[0], (RECT{5, 5, 74, 74}));
    EXPECT_EQ(layout.arcDeck[0], (RECT{96, 5, 465, 74}));
    // The tops advance by deck height plus gap, so the tenth deck starts at 5 + 9 * (69 + 11) =
    // 725.
    EXPECT_EQ(layout.arcNumber[9].top, 725);
    EXPECT_EQ(layout.arcDeck[9].bottom, 725 + 69);
    EXPECT_EQ(layout.nFontHeight, 27);
    // ApplyOffset moves each edge on its own: the left and top go in by 20 and 6, the right and
    // bottom come in by 2 from 74 to 72.
    EXPECT_EQ(ApplyOffset(layout.arcNumber[0], layout.number), (RECT{5 + 20, 5 + 6, 72, 72}));
    EXPECT_EQ(ApplyOffset(layout.arcDeck[0], layout.time), (RECT{96 + 295, 5 + 10, 465 - 1, 74 - 34}));

    EXPECT_EQ(layout.rcStackTime, (RECT{495, 7, 772, 197}));
    EXPECT_EQ(layout.rcLeftVu, (RECT{821, 7, 980, 21}));
    // The panel sits under its tabs, which are 29 high; the second tab is one tab width and 4 further.
    EXPECT_EQ(layout.rcPanel, (RECT{495, 205 + 29, 985, 785}));
    EXPECT_EQ(layout.arcTab[0], (RECT{497, 205, 495 + 118, 234}));
    EXPECT_EQ(layout.arcTab[1].left, 497 + 122);
    EXPECT_EQ(layout.nImportLineHeight, 32);
    EXPECT_EQ(layout.nCommandColumnWidth, 216);
}

TEST(TenDeckLayoutTest, PresetButtonsFillTheirPanelFiveByFiveWithoutOverlapping)
{
    // A large, a wide and a small window, so the rules below hold by relation and not by one set
    // of pixel values. The streamed width tells which size failed.
    for (const auto& [cx, cy] : {std::pair{1000, 800}, std::pair{1920, 1080}, std::pair{640, 480}})
    {
        const TENDECK_LAYOUT layout = LayoutScreen(cx, cy);
        const RECT& a = layout.arcPreset[0];
        const RECT& b = layout.arcPreset[1];
        // Buttons are numbered row by row, five to a row: 5 is the first of the second row and 24
        // the bottom right corner.
        const RECT& f = layout.arcPreset[5];
        const RECT& y = layout.arcPreset[24];
        EXPECT_EQ(b.top, a.top) << cx;
        EXPECT_GT(b.left, a.right) << cx;
        EXPECT_GT(f.top, a.bottom) << cx;
        EXPECT_EQ(f.left, a.left) << cx;
        EXPECT_GE(a.left, layout.rcPanel.left) << cx;
        EXPECT_GT(a.top, layout.rcChange.bottom) << cx;
        EXPECT_LE(y.right, layout.rcPanel.right) << cx;
        EXPECT_LE(y.bottom, layout.rcPanel.bottom) << cx;
        // The buttons of the Playlist tab run right to left from the panel's right edge.
        EXPECT_LT(layout.rcChange.right, layout.rcLoad.left) << cx;
        EXPECT_LT(layout.rcLoad.right, layout.rcLoadBreak.left) << cx;
    }
}

TEST(TenDeckScreenTextTest, StatesAndCueNumbersShowTheirStatusText)
{
    // A cue number from 2 to 10 shows its place in the queue, one less than the number: 3 gives
    // "2nd Up". Outside that range, as with 1 and 11, a cued deck shows plain "CUED", and a state
    // that is not known, as with 7 and -1, reads as ejected.
    const struct
    {
        int nState;
        int nCue;
        const char* text;
    } kCases[] = {
        {DECK_CUED, 2, "Next Up"}, {DECK_CUED, 3, "2nd Up"}, {DECK_CUED, 10, "9th Up"},   {DECK_CUED, 11, "CUED"},
        {DECK_CUED, 1, "CUED"},    {DECK_LOADED, 0, "LOADED"}, {DECK_PAUSED, 1, "PAUSED"}, {7, 0, "EJECTED"},
        {-1, 0, "EJECTED"},
    };
    for (const auto& c : kCases)
        EXPECT_STREQ(C10DeckModel::DeckStatusText(c.nState, c.nCue), c.text) << c.nState << " " << c.nCue;
    EXPECT_EQ(C10DeckModel::MinutesSeconds(0), "00:00");
    EXPECT_EQ(C10DeckModel::MinutesSeconds(3725), "62:05") << "minutes go past 59";
}

TEST(TenDeckScreenTextTest, TheVuBarShrinksWithTheAttenuationOverSixtyDecibels)
{
    const RECT meter{100, 0, 220, 10}; // 120 wide: 2 pixels a decibel
    EXPECT_EQ(C10DeckModel::VuBarRight(meter, 32767), 220);
    EXPECT_EQ(C10DeckModel::VuBarRight(meter, 40000), 220) << "limited to 32767";
    EXPECT_EQ(C10DeckModel::VuBarRight(meter, 16384), 220 - 12) << "-6 dB";
    // At 2 pixels a decibel, 34 loses about 119.4 of the 120 pixels. Less than one is left, and -1
    // stands for no bar at all.
    EXPECT_EQ(C10DeckModel::VuBarRight(meter, 34), -1) << "about -59.7 dB shows nothing";
    EXPECT_EQ(C10DeckModel::VuBarRight(meter, 0), -1);
    // 35 is about -59.4 dB and loses about 118.9 pixels, so just over one remains. The checks
    // allow a few pixels instead of fixing the rounding.
    const int nSliver = C10DeckModel::VuBarRight(meter, 35);
    EXPECT_GT(nSliver, 100) << "35 shows a sliver";
    EXPECT_LE(nSliver, 103);
}

class TenDeckScreenTest : public TenDeckPlayFixture
{
};

TEST_F(TenDeckScreenTest, APlayingDeckCountsDownFromTheEngineWhileOthersShowTheirLength)
{
    C10DeckModel& screen = OpenScreen();
    LoadCut(0, "Long.wav", 65400);
    LoadCut(1, "Short.wav", 3000);
    // 65400 ms is 65 whole seconds, shown as 01:05. The deck is not playing yet, so this is its
    // length.
    EXPECT_EQ(screen.DeckTimeText(0), "01:05");
    screen.PlayWithStacking(0);
    ASSERT_EQ(Deck(0).nState, DECK_PLAYING);
    Steps(2);
    const int nRemaining = deckEngine.GetTimeRemainingMs(Deck(0).nChannel);
    ASSERT_GT(nRemaining, 0);
    // The expected text rounds to the nearest second by adding 500 ms before the division, so 1499
    // ms left would show as 1 second and 1500 as 2.
    EXPECT_EQ(screen.DeckTimeText(0), C10DeckModel::MinutesSeconds((nRemaining + 500) / 1000));
    EXPECT_EQ(screen.DeckTimeText(1), "00:03");
}

TEST_F(TenDeckScreenTest, TheStackTimeAddsTheCuedDecksLessTheirOverlaps)
{
    // Two channels let consecutive decks overlap.
    engineSettings.bAllowSameAudioDevice = true;
    deckEngine.SetDevice(1, 0, &rig.owner);
    C10DeckModel& screen = OpenScreen();
    EXPECT_EQ(screen.StackTimeMs(), 0) << "nothing stacked";
    EXPECT_EQ(C10DeckModel::MinutesSeconds((screen.StackTimeMs() + 500) / 1000), "00:00");
    LoadCut(1, "Two.wav", 3000);
    LoadCut(4, "Five.wav", 4000);
    LoadCut(6, "Seven.wav", 2000);
    // The first stacked deck gets cue number 2 and the next 3. Deck index 6 is loaded but not
    // stacked, so its 2000 ms must stay out of the sum.
    screen.StackDeck(1);
    screen.StackDeck(4);
    ASSERT_EQ(Deck(1).nCueNumber, 2);
    ASSERT_EQ(Deck(4).nCueNumber, 3);
    Deck(1).nOutroType = kFadeTalkOver;
    Deck(1).nOutroMs = 500;
    const int nOverlap = deckEngine.CalcSegueOverlap(kFadeTalkOver, 500, 3000, Deck(4).nIntroType,
                                                     Deck(4).nIntroMs, 4000);
    // Stops the test here if the engine computes another overlap, since the sums below have 500
    // written in.
    ASSERT_EQ(nOverlap, 500);
    EXPECT_EQ(screen.StackTimeMs(), 3000 + 4000 - 500) << "deck 7 is not stacked";

    // On air, the deck's time left replaces what came before it.
    screen.PlayWithStacking(1);
    Steps(2);
    const int nRemaining = deckEngine.GetTimeRemainingMs(Deck(1).nChannel);
    // Only the 3000 ms of the playing deck gives way to its time left; the cued deck and the
    // overlap between the two count as before.
    EXPECT_EQ(screen.StackTimeMs(), nRemaining + 4000 - 500);
}

TEST_F(TenDeckScreenTest, APlayedPresetStaysRedWhenSelectedAndEmptyButtonsAreBrown)
{
    C10DeckModel& screen = OpenScreen();
    tagPRESET_BUTTON& first = screen.m_aPresets[0];
    first.strFile = dir + "A.wav";
    first.bPlayed = 1;
    screen.m_aPresets[1].strFile = dir + "B.wav";
    screen.m_aPresets[2].strFile.clear();
    screen.SelectPreset(0);
    // Button 0 is both played and selected here, and played wins. At the end of the test it is
    // also playing, which wins over played.
    EXPECT_EQ(screen.PresetFillOf(0), C10DeckModel::FILL_PLAYED);
    screen.SelectPreset(1);
    EXPECT_EQ(screen.PresetFillOf(1), C10DeckModel::FILL_SELECTED);
    EXPECT_EQ(screen.PresetFillOf(2), C10DeckModel::FILL_EMPTY);
    // A button with a file that is neither selected, played nor playing gets the menu fill.
    screen.m_aPresets[3].strFile = dir + "D.wav";
    EXPECT_EQ(screen.PresetFillOf(3), C10DeckModel::FILL_MENU);
    first.bPlaying = 1;
    EXPECT_EQ(screen.PresetFillOf(0), C10DeckModel::FILL_PLAYING);
}

TEST_F(TenDeckScreenTest, TheInformationPanelShowsASelectionForItsTimeThenTheDeckOnAir)
{
    C10DeckModel& screen = OpenScreen();
    EXPECT_EQ(screen.InfoPanelText(), " ") << "nothing plays, nothing selected";
    LoadCut(2, "Three.wav", 3000);
    Deck(2).strDescription = "Morning";
    Deck(2).nIntroMs = 2500;
    screen.SelectDeck(2);
    // The modes seen here are 2 for a selected deck, 4 once its display time is over with nothing
    // on air, and 3 for the deck on air.
    EXPECT_EQ(screen.InfoPanelMode(), 2);
    // The intro of 2500 ms shows as 2: the panel cuts to whole seconds and does not round.
    EXPECT_EQ(screen.InfoPanelText(), "N: Three.wav\nD: Morning\nA: \nO: \nI: 2 O: 0\n");
    // One millisecond past the display time, so the selection has surely run out. A selected deck
    // uses the same time as a preset.
    rig.nTick += static_cast<uint64_t>(screen.m_llPresetDisplayMs) + 1;
    EXPECT_EQ(screen.InfoPanelMode(), 4);
    screen.PlayWithStacking(2);
    EXPECT_EQ(screen.InfoPanelMode(), 3);
    EXPECT_EQ(screen.InfoPanelText().substr(0, 16), "N: Three.wav\nD: ");
}

} // namespace
