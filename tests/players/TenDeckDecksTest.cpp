/*
 * Follows a deck through its states: loading, stacking, playing, ejecting, dragging, and saving
 * and reopening. Most tests open a model on the fixture's settings, load small cuts or lists into
 * decks, and write nState and nCueNumber directly where a deck should count as on air, without
 * starting playback. The outcome is read from the deck's fields, the stored settings and the
 * recorded messages. Decks are indexed from 0, while their settings sections count from 1.
 */
#include "TenDeckFixture.h"

namespace
{

using TenDeckDecksTest = TenDeckFixture;

const char* const kCantLoad = "Can't load a deck that is already active.";

// The fourth argument of LoadDeck asks for a cue, which puts the deck at the end of the stack.
// Numbers run 2, 3, 4 for decks 2, 4 and 6; when deck 2 is ejected the others close up to 2 and 3.
TEST_F(TenDeckDecksTest, LoadingWithCueGoesLastAndEjectingRenumbersTheStack)
{
    Cut("A.wav");
    auto model = Open();
    ASSERT_EQ(model->LoadDeck(2, dir + "A.wav", "", 1, 0), 1);
    ASSERT_EQ(model->LoadDeck(4, dir + "A.wav", "", 1, 0), 1);
    // The stack starts at 2 even with nothing on air; 1 is the number these tests give to a
    // playing or paused deck.
    EXPECT_EQ(model->m_aDecks[2].nCueNumber, 2);
    EXPECT_EQ(model->m_aDecks[4].nCueNumber, 3);

    ASSERT_EQ(model->LoadDeck(6, dir + "A.wav", "", 1, 0), 1);
    EXPECT_EQ(model->m_aDecks[6].nState, DECK_CUED);
    EXPECT_EQ(model->m_aDecks[6].nCueNumber, 4);

    model->EjectDeck(2);
    EXPECT_EQ(model->m_aDecks[2].nState, DECK_EJECTED);
    EXPECT_EQ(model->m_aDecks[2].strSource, dir + "A.wav") << "an ejected deck keeps its source";
    EXPECT_EQ(model->m_aDecks[4].nCueNumber, 2);
    EXPECT_EQ(model->m_aDecks[6].nCueNumber, 3);
}

// StackDeck is a toggle: the second call gives back both the LOADED state and the cue number 0.
TEST_F(TenDeckDecksTest, StackingTwiceTakesTheDeckOutOfTheStackAgain)
{
    Cut("A.wav");
    auto model = Open();
    model->LoadDeck(0, dir + "A.wav", "", 0, 0);
    model->StackDeck(0);
    EXPECT_EQ(model->m_aDecks[0].nState, DECK_CUED);
    EXPECT_EQ(model->m_aDecks[0].nCueNumber, 2);
    model->StackDeck(0);
    EXPECT_EQ(model->m_aDecks[0].nState, DECK_LOADED);
    EXPECT_EQ(model->m_aDecks[0].nCueNumber, 0);
}

TEST_F(TenDeckDecksTest, RenumberingLeavesPlayingAndPausedDecksAlone)
{
    Cut("A.wav");
    auto model = Open();
    // Cued in order, the three decks get the numbers 2, 3 and 4.
    for (int i : {0, 1, 2})
        model->LoadDeck(i, dir + "A.wav", "", 1, 0);
    model->m_aDecks[0].nState = DECK_PAUSED;
    model->m_aDecks[0].nCueNumber = 1;
    model->m_aDecks[1].nState = DECK_PLAYING;
    model->m_aDecks[1].nCueNumber = 1;
    model->RenumberCues();
    EXPECT_EQ(model->m_aDecks[0].nState, DECK_PAUSED) << "a re-cued paused deck would start again from its beginning";
    EXPECT_EQ(model->m_aDecks[0].nCueNumber, 1);
    EXPECT_EQ(model->m_aDecks[1].nState, DECK_PLAYING);
    // Down from 4 to 2: the two decks on air hold number 1 and take no place in the stack.
    EXPECT_EQ(model->m_aDecks[2].nCueNumber, 2);
}

TEST_F(TenDeckDecksTest, TheDecksAreSavedAndAPlayingDeckComesBackCued)
{
    const std::string list = HitsList();
    Cut("Song.wav");
    {
        // The block ends this model's life before the second Open, so what the new one shows must
        // come from the settings.
        auto model = Open();
        model->LoadDeck(0, dir + "Song.wav", "", 0, 0);
        model->LoadDeck(1, list, list, 0, 0);
        model->m_aDecks[0].nState = DECK_PLAYING;
        model->m_aDecks[0].nCueNumber = 1;
        model->SaveSettings();
        Flush();
    }
    EXPECT_EQ(Get("10Deck Deck1", "Name"), dir + "Song.wav");
    EXPECT_EQ(Get("10Deck Deck1", "Status"), "3");
    EXPECT_EQ(Get("10Deck Deck1", "CueNumber"), "1");
    // For a list, Name holds the cut it was resolved to, while the two rotation keys hold the
    // list.
    EXPECT_EQ(Get("10Deck Deck2", "Name"), dir + "B.wav");
    EXPECT_EQ(Get("10Deck Deck2", "Rotation"), list);
    EXPECT_EQ(Get("10Deck Deck2", "RotationNameAndPath"), list);

    auto model = Open();
    EXPECT_EQ(model->m_aDecks[0].nState, DECK_CUED);
    // Saved as 1 while playing, it comes back as 2, the first place in the stack, because nothing
    // is playing after a restart.
    EXPECT_EQ(model->m_aDecks[0].nCueNumber, 2);
    EXPECT_EQ(model->m_aDecks[0].strFile, dir + "Song.wav");
    EXPECT_EQ(model->m_aDecks[1].nState, DECK_LOADED);
    EXPECT_EQ(model->m_aDecks[1].strSource, list);
    EXPECT_TRUE(messages.empty());
}

TEST_F(TenDeckDecksTest, AnActiveDeckRefusesEveryLoadAndDropAndStaysAsItWas)
{
    Cut("A.wav");
    Cut("B.wav");
    auto model = Open();
    model->LoadDeck(1, dir + "A.wav", "", 1, 0);
    // A copy, so that the refused loads can't change what the deck is compared with.
    const tagDECK before = model->m_aDecks[1];
    // The quiet flag does not silence this refusal, although it does silence the warning about an
    // out-of-date cut.
    for (int bQuiet : {0, 1})
    {
        messages.clear();
        EXPECT_EQ(model->LoadDeck(1, dir + "B.wav", "", 0, bQuiet), 0);
        ASSERT_EQ(messages.size(), 1u) << "quiet " << bQuiet;
        EXPECT_EQ(messages[0].text, kCantLoad);
        EXPECT_EQ(messages[0].caption, "Can't Load Deck");
        EXPECT_EQ(model->m_aDecks[1].strFile, before.strFile);
        EXPECT_EQ(model->m_aDecks[1].nCueNumber, before.nCueNumber);
    }

    model->LoadDeck(3, dir + "B.wav", "", 0, 0);
    // A playing target gets its own message; a deck that is merely cued is refused with another
    // text.
    model->m_aDecks[1].nState = DECK_PLAYING;
    model->m_aDecks[1].nCueNumber = 1;
    messages.clear();
    ASSERT_TRUE(model->BeginDeckDrag(3, 1));
    DropOn(*model, 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "We can't drop onto a playing deck.");
    EXPECT_EQ(messages[0].caption, "Can't Drag");
    EXPECT_EQ(model->m_aDecks[1].strFile, dir + "A.wav");
    // A refused drop must leave the dragged deck loaded too.
    EXPECT_EQ(model->m_aDecks[3].strFile, dir + "B.wav");
}

// The third argument of LoadDeck decides how the path is treated. With a source, a list is
// resolved to its next cut and dates are checked; without one, the path goes into the deck unread.
TEST_F(TenDeckDecksTest, LoadingResolvesRotationsOnlyWhenASourceIsGiven)
{
    const std::string list = HitsList();
    auto model = Open();

    ASSERT_EQ(model->LoadDeck(0, list, list, 0, 0), 1);
    EXPECT_EQ(model->m_aDecks[0].strFile, dir + "B.wav");
    // The path itself was the list, so the deck keeps it as its rotation file as well as its
    // source.
    EXPECT_EQ(model->m_aDecks[0].strRotationFile, list);
    EXPECT_EQ(model->m_aDecks[0].strSource, list);
    EXPECT_EQ(model->m_aDecks[0].strDisplayName, "B.wav");
    EXPECT_EQ(model->m_aDecks[0].strLengthText, "00:00:01");

    ASSERT_EQ(model->LoadDeck(1, dir + "A.wav", list, 0, 0), 1);
    EXPECT_EQ(model->m_aDecks[1].strFile, dir + "A.wav");
    // Here the path is already a cut, so the list is noted as the source but not used to pick
    // anything.
    EXPECT_EQ(model->m_aDecks[1].strRotationFile, "");
    EXPECT_EQ(model->m_aDecks[1].strSource, list);

    // A plain path without a source loads as it is: the list's marker stays and no date check
    // is made even for a cut outside its dates.
    const std::string listBefore = TestFolder::Read(list);
    TEST_CUT expired;
    expired.strStopDate = "01/01/2020 00:00:00";
    Cut("Old.wav", expired);
    bObeyDates = true;
    model = Open();
    messages.clear();
    ASSERT_EQ(model->LoadDeck(2, list, "", 0, 0), 1);
    EXPECT_EQ(model->m_aDecks[2].strFile, list);
    EXPECT_EQ(model->m_aDecks[2].strRotationFile, "");
    ASSERT_EQ(model->LoadDeck(3, dir + "Old.wav", "", 0, 0), 1);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(TestFolder::Read(list), listBefore);

    // With a source the same cut warns, and still loads.
    ASSERT_EQ(model->LoadDeck(4, dir + "Old.wav", dir + "Old.wav", 0, 0), 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "Warning");
    EXPECT_NE(messages[0].text.find("\nStop date: 01/01/2020"), std::string::npos);
    EXPECT_EQ(model->m_aDecks[4].strFile, dir + "Old.wav");
}

TEST_F(TenDeckDecksTest, NothingPlayableLeavesTheDeckAsItWas)
{
    Cut("A.wav");
    List("Empty.rpl", "");
    auto model = Open();
    model->LoadDeck(0, dir + "A.wav", "", 0, 0);
    // PLAYED rather than LOADED, so that a load which failed but still reset the state would show
    // up.
    model->m_aDecks[0].nState = DECK_PLAYED;
    EXPECT_EQ(model->LoadDeck(0, dir + "Empty.rpl", dir + "Empty.rpl", 0, 0), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Can't find a playable file.\nNothing will be loaded.");
    EXPECT_EQ(model->m_aDecks[0].strFile, dir + "A.wav");
    EXPECT_EQ(model->m_aDecks[0].nState, DECK_PLAYED);
}

// The dropped deck takes over both the cut and the list, the source deck ends up ejected, and the
// selection follows to the target.
TEST_F(TenDeckDecksTest, DroppingARotationDeckMovesItsCutAndList)
{
    const std::string list = HitsList();
    auto model = Open();
    model->LoadDeck(3, list, list, 0, 0);
    const std::string cut = model->m_aDecks[3].strFile;
    ASSERT_TRUE(model->BeginDeckDrag(3, 1));
    DropOn(*model, 6);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(model->m_aDecks[6].strFile, cut);
    EXPECT_EQ(model->m_aDecks[6].strSource, list);
    EXPECT_EQ(model->m_aDecks[6].nState, DECK_LOADED);
    EXPECT_EQ(model->m_aDecks[3].nState, DECK_EJECTED);
    EXPECT_EQ(model->m_nSelectedDeck, 6);

    // Without a rotation the target's source is its file.
    ASSERT_TRUE(model->BeginDeckDrag(6, 1));
    // Cleared after the drag has begun: the drop must read the deck when the button is released,
    // and must take the source from the rotation file, not from the deck's own source, which is
    // still the list.
    model->m_aDecks[6].strRotationFile.clear();
    DropOn(*model, 8);
    EXPECT_EQ(model->m_aDecks[8].strSource, cut);

    // The second argument tells a mouse drag (1) from a keyboard one (0), and the keyboard is
    // refused even for a loaded deck.
    EXPECT_FALSE(model->BeginDeckDrag(8, 0));
    EXPECT_EQ(messages.back().text, "You can't drag using the keyboard.");
}

TEST_F(TenDeckDecksTest, AnEjectedRotationDeckLoadsTheListsNextCut)
{
    const std::string list = HitsList();
    auto model = Open();
    model->LoadDeck(0, list, list, 0, 0);
    EXPECT_EQ(model->m_aDecks[0].strFile, dir + "B.wav");
    model->EjectDeck(0);
    // Ejecting keeps the source, and that is what finds the list again; the list moves on from
    // B.wav to C.wav.
    model->LoadNextUpRotation(0);
    EXPECT_EQ(model->m_aDecks[0].strFile, dir + "C.wav");
    EXPECT_EQ(model->m_aDecks[0].nState, DECK_LOADED);
    EXPECT_EQ(model->m_aDecks[0].strSource, list);
    // SaveSettings is not called: loading the deck stores its new cut by itself, and the flush is
    // enough to read it back.
    Flush();
    EXPECT_EQ(Get("10Deck Deck1", "Name"), dir + "C.wav");
}

TEST_F(TenDeckDecksTest, InfoOpensTheEditorUnlessTheDeckIsOnAir)
{
    Cut("A.wav");
    std::vector<std::string> edited;
    store.RemoveAll();
    // The model is built by hand here because the editor callback has to be in the services before
    // the model receives them.
    TENDECK_SERVICES services = Services();
    services.EditCutInfo = [&edited](const std::string& path) { edited.push_back(path); };
    C10DeckModel model(services);
    model.Construct();
    model.LoadDeck(0, dir + "A.wav", "", 0, 0);
    EXPECT_FALSE(model.UpdateDeckInfoCommand(1)) << "an empty deck has no info";
    ASSERT_TRUE(model.UpdateDeckInfoCommand(0));
    model.ShowDeckInfo(0);
    EXPECT_EQ(edited, std::vector<std::string>{dir + "A.wav"});
    for (int nState : {DECK_PLAYING, DECK_PAUSED})
    {
        model.m_aDecks[0].nState = nState;
        model.ShowDeckInfo(0);
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back().text, "Can't display the cuts info while it is playing.");
        EXPECT_EQ(messages.back().caption, "Deck Is Playing");
    }
    // Still the one call from the loaded deck: both refusals showed a message and did not open the
    // editor.
    EXPECT_EQ(edited.size(), 1u);
}

TEST_F(TenDeckDecksTest, AStoredTabOtherThanTheTwoShowsTheImportList)
{
    // 0 and 1 are kept; 2 and -1, just outside the range on either side, fall back to 0.
    for (const auto& [stored, shown] : {std::pair{0, 0}, {1, 1}, {2, 0}, {-1, 0}})
    {
        store.RemoveAll();
        // Stored before Construct, which is where the tab is read.
        store.PutInt("10Deck AllDecks", "CurrentTab", stored);
        C10DeckModel model(Services());
        model.Construct();
        EXPECT_EQ(model.m_nCurrentTab, shown) << stored;
    }
}

// The table holds the state before, the state after and the expected engine stops. An ejected deck
// has to stay ejected, since it has no cut to go back to.
TEST_F(TenDeckDecksTest, BackToLoadedStopsTheEngineOnlyForAPlayingOrPausedDeck)
{
    Cut("A.wav");
    auto model = Open();
    struct CASE
    {
        int nState;
        int nStateAfter;
        int nStops;
    };
    const CASE cases[] = {
        {DECK_EJECTED, DECK_EJECTED, 0}, {DECK_LOADED, DECK_LOADED, 0}, {DECK_CUED, DECK_LOADED, 0},
        {DECK_PLAYING, DECK_LOADED, 1},  {DECK_PAUSED, DECK_LOADED, 1}, {DECK_PLAYED, DECK_LOADED, 0},
        {DECK_STOPPED, DECK_LOADED, 0},
    };
    for (const CASE& c : cases)
    {
        // This load succeeds for every row because the row before left the deck ejected or loaded,
        // neither of which is active.
        model->LoadDeck(2, dir + "A.wav", "", 0, 0);
        model->m_aDecks[2].nState = c.nState;
        model->m_aDecks[2].nCueNumber = c.nState == DECK_PLAYING || c.nState == DECK_PAUSED ? 1 : 0;
        // The counter belongs to the fixture and would otherwise add up over the rows.
        engineStops = 0;
        model->SetDeckLoaded(2);
        EXPECT_EQ(model->m_aDecks[2].nState, c.nStateAfter) << "state " << c.nState;
        EXPECT_EQ(model->m_aDecks[2].nCueNumber, 0) << "state " << c.nState;
        EXPECT_EQ(engineStops, c.nStops) << "state " << c.nState;
        // SetDeckLoaded stores the new status itself; there is no save call before this check.
        EXPECT_EQ(Get("10Deck Deck3", "Status"), std::to_string(c.nStateAfter));
    }

    model->LoadDeck(4, dir + "A.wav", "", 1, 0);
    model->LoadDeck(5, dir + "A.wav", "", 1, 0);
    model->m_aDecks[2].nState = DECK_PLAYING;
    model->m_aDecks[2].nCueNumber = 1;
    model->m_aDecks[5].nState = DECK_PAUSED;
    engineStops = 0;
    model->ResetAllToLoaded();
    // One stop each for the playing deck 2 and the paused deck 5; deck 4 is only cued and needs
    // none.
    EXPECT_EQ(engineStops, 2);
    for (int i : {2, 4, 5})
    {
        EXPECT_EQ(model->m_aDecks[static_cast<size_t>(i)].nState, DECK_LOADED) << i;
        EXPECT_EQ(model->m_aDecks[static_cast<size_t>(i)].nCueNumber, 0) << i;
    }
}

// Playing and paused both count as on air. A single EjectDeck is refused with a message, and
// EjectAll checks for such a deck before it touches the first one.
TEST_F(TenDeckDecksTest, ADeckOnAirCannotBeEjectedAndEjectAllRefusesOnce)
{
    Cut("A.wav");
    auto model = Open();
    for (int i : {0, 1, 2})
        model->LoadDeck(i, dir + "A.wav", "", 0, 0);
    model->m_aDecks[1].nState = DECK_PLAYING;
    model->m_aDecks[2].nState = DECK_PAUSED;
    for (int i : {1, 2})
    {
        messages.clear();
        model->EjectDeck(i);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, "Can't eject a deck that is already active.");
        EXPECT_EQ(messages[0].caption, "Can't Eject Deck");
        EXPECT_EQ(model->m_aDecks[static_cast<size_t>(i)].strFile, dir + "A.wav");
    }
    messages.clear();
    model->EjectAll();
    // Two decks are on air, yet one message is shown.
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(model->m_aDecks[0].nState, DECK_LOADED) << "a refused Eject All ejects nothing";

    // PLAYED and STOPPED are no longer active, so nothing holds Eject All back now.
    model->m_aDecks[1].nState = DECK_PLAYED;
    model->m_aDecks[2].nState = DECK_STOPPED;
    messages.clear();
    model->EjectAll();
    EXPECT_TRUE(messages.empty());
    // This covers the decks that were empty from the start as well.
    for (const tagDECK& deck : model->m_aDecks)
        EXPECT_EQ(deck.nState, DECK_EJECTED);
}

TEST_F(TenDeckDecksTest, ADropFindsItsDeckByPointAndRefusesWhatItCannotTake)
{
    Cut("A.wav");
    Cut("B.wav");
    auto model = Open();
    // Gives each deck a row 40 units apart, with the number box to the right of the deck's box. In
    // row 9, y = 9 * 40 + 37 still hits, while 38 units down in row 0 falls into the gap.
    LayOut(*model);
    EXPECT_EQ(model->DeckAtPoint(0, 0), 0);
    EXPECT_EQ(model->DeckAtPoint(320, 9 * 40 + 37), 9) << "the number box counts too";
    EXPECT_EQ(model->DeckAtPoint(300, 38), -1) << "between two rows";
    EXPECT_EQ(model->DeckAtPoint(340, 10), -1);
    // Overlapping boxes: the first deck wins.
    model->m_aDecks[7].rcNumber = model->m_aDecks[2].rcDeck;
    EXPECT_EQ(model->DeckAtPoint(10, 2 * 40 + 5), 2);
    LayOut(*model);

    EXPECT_FALSE(model->BeginDeckDrag(4, 1));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "You can't drag an empty deck.");
    EXPECT_EQ(messages[0].caption, "Can't Drag");
    // The refusal comes before the mouse is captured, so there is nothing to give back.
    EXPECT_TRUE(mouseCaptures.empty());

    model->LoadDeck(0, dir + "A.wav", "", 0, 0);
    model->LoadDeck(1, dir + "B.wav", "", 1, 0);
    struct CASE
    {
        int x;
        int y;
        std::string text;
        std::string caption;
    };
    const CASE refusals[] = {
        {500, 10, "We are not over a valid deck, so we can't drop here.", "Can't Drag"},
        {320, 50, "Can't drop onto a deck that is already active.", "Can't Load Deck"},
    };
    for (const CASE& c : refusals)
    {
        messages.clear();
        mouseCaptures.clear();
        ASSERT_TRUE(model->BeginDeckDrag(0, 1));
        model->DropDeck(c.x, c.y);
        ASSERT_EQ(messages.size(), 1u) << c.text;
        EXPECT_EQ(messages[0].text, c.text);
        EXPECT_EQ(messages[0].caption, c.caption);
        // Begin takes the mouse and the drop releases it, also when the drop is refused; otherwise
        // the screen would go on holding it.
        EXPECT_EQ(mouseCaptures, (std::vector<bool>{true, false})) << "the mouse is taken and given back";
        EXPECT_FALSE(model->m_bDragging);
        EXPECT_EQ(model->m_aDecks[0].strFile, dir + "A.wav");
        EXPECT_EQ(model->m_aDecks[1].strFile, dir + "B.wav");
    }
    // A second release without a drag does nothing.
    messages.clear();
    // This point is in the row of deck 3, which is empty and would accept a drop, so only the
    // ended drag can be what stops it.
    model->DropDeck(150, 3 * 40 + 5);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(model->m_aDecks[3].nState, DECK_EJECTED);
}

// A list whose cuts exist but are out of date still loads and returns 1, unlike an empty list,
// which returns 0 and leaves the deck alone.
TEST_F(TenDeckDecksTest, AListWhoseCutsAreAllOutOfDateLoadsTheListWithAWarning)
{
    TEST_CUT expired;
    expired.strStopDate = "01/01/2020 00:00:00";
    Cut("Old1.wav", expired);
    Cut("Old2.wav", expired);
    List("Old.rpl", "[Old1.wav]\r\n[Old2.wav]\r\n");
    const std::string list = dir + "Old.rpl";
    bObeyDates = true;
    auto model = Open();

    ASSERT_EQ(model->LoadDeck(0, list, list, 0, 0), 1);
    // One warning for the whole list, not one for each of its two cuts.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "Warning");
    // rfind from position 0 finds the text only at the very start, so this is a prefix test.
    EXPECT_EQ(messages[0].text.rfind("Warning - This cut has an invalid start and/or stop date", 0), 0u);
    // Nothing playable came back: the list itself is loaded, as given, and is resolved again
    // when it plays.
    EXPECT_EQ(model->m_aDecks[0].strFile, list);
    EXPECT_EQ(model->m_aDecks[0].strRotationFile, list);
    EXPECT_EQ(model->m_aDecks[0].strSource, list);
    EXPECT_EQ(model->m_aDecks[0].nState, DECK_LOADED);

    // A quiet load of an out-of-date cut warns nobody and still loads it.
    messages.clear();
    // The last argument is the quiet flag. The stop date still reaches the deck, so the screen
    // keeps the fact that the cut is out of date.
    ASSERT_EQ(model->LoadDeck(1, dir + "Old1.wav", dir + "Old1.wav", 0, 1), 1);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(model->m_aDecks[1].strFile, dir + "Old1.wav");
    EXPECT_EQ(model->m_aDecks[1].strStopDate, "01/01/2020 00:00:00");
}

} // namespace
