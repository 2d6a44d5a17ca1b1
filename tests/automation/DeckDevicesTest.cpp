/*
 * Checks how a deck turns its stored card names, its card numbers and the older shared lists into
 * output devices, and how it reports on them. Most tests write ini keys first, then let Deck()
 * build the deck that reads them, and compare three results: m_nAudioDevices, the keys written
 * back, and the slots of the play engine. The number 99 stands for no card throughout. The later
 * tests use fake lines and sessions to follow the title, server replies, voice tracking and the
 * status panes.
 */
#include "DeckLineFakes.h"
#include "DeckTestSupport.h"

#include "audio/CAudioObject.h"
#include "platform/CNullAudioDevices.h"

#include <fmt/format.h>

namespace
{
// The null device under four output and two input names, as a station's cards would list.
class NamedNullDevices : public CNullAudioDevices
{
public:
    // A device's number is its index in this list, so Card A is 0 and Card D is 3; the tests'
    // expected numbers depend on this order.
    std::vector<std::string> GetOutputDeviceNames() override { return {"Card A", "Card B", "Card C", "Card D"}; }
    std::vector<std::string> GetInputDeviceNames() override { return {"Mic A", "Mic B"}; }
};

class DeckDevicesTest : public DeckFixture
{
protected:
    // Both pointers refer to members of this fixture, so a test can change engineSettings in place
    // and the next deck built sees the change.
    DeckDevicesTest()
    {
        services.playEngine.channel.pDevices = &devices;
        services.playEngine.pSettings = &engineSettings;
    }
    // Rebuilds the deck so that it reads the current ini keys, hooks and device list. The old one
    // has to go first, since Deck() hands back a deck that already exists. References into the old
    // deck, its playlist or its engine end here.
    void NewDeck()
    {
        pDeck.reset();
        Deck();
    }
    // Puts a fake line into the playlist and returns it for the test to inspect. The reference is
    // taken before the pointer is moved, because the playlist owns the line afterwards; it is good
    // until that line is replaced or the deck is rebuilt.
    FakeShownLine& PutShown(int nLine, int nType, int64_t n64Id)
    {
        auto pLine = std::make_unique<FakeShownLine>(nType);
        pLine->m_n64CommandId = n64Id;
        FakeShownLine& line = *pLine;
        Deck().Playlist().ReplaceLine(nLine, std::move(pLine));
        return line;
    }

    NamedNullDevices devices;
    PLAY_ENGINE_SETTINGS engineSettings;
};

// Section names count decks from 1, while Deck() takes an index from 0: Deck(8) works on
// "Automation Deck 9".
const char* const kDeck1 = "Automation Deck 1";
} // namespace

TEST_F(DeckDevicesTest, EmptyNamesWithoutALegacyCardMigrateTheOldListsOfDecksOneToEight)
{
    // Each list has one field per deck. Deck 1 takes the first fields, 1 and 0; deck 8 runs past
    // the end of both lists and gets their last field, 3 in each case. The third device has no
    // list and becomes 99.
    ini.PutString("AudioPlayer", "Audio Boards", "1,2,3");
    ini.PutString("AudioPlayer", "Overlapping Audio Boards", "0,3");
    ini.PutString("AudioPlayer", "Recording Audio Boards", "1");
    Deck();
    EXPECT_EQ(ini.GetInt(kDeck1, "Audio Card 1", -1, false), 1);
    EXPECT_EQ(ini.GetInt(kDeck1, "Audio Card 2", -1, false), 0);
    EXPECT_EQ(ini.GetInt(kDeck1, "Audio Card 3", -1, false), 99);
    EXPECT_EQ(ini.GetInt("Automation Deck 8", "Audio Card 1", -1, false), 3) << "a short list repeats its last number";
    EXPECT_EQ(ini.GetInt("Automation Deck 8", "Audio Card 2", -1, false), 3);
    EXPECT_EQ(ini.GetInt("Automation Deck 9", "Audio Card 1", -1, false), -1) << "only decks 1 to 8 are migrated";
    EXPECT_EQ(ini.GetString(kDeck1, "Audio Device Name 1", "", false), "Card B");
    EXPECT_EQ(ini.GetString(kDeck1, "Audio Device Name 2", "", false), "Card A");
    EXPECT_EQ(ini.GetString(kDeck1, "Audio Device Name 3", "", false), "None");
    EXPECT_EQ(ini.GetString(kDeck1, "Recording Audio Device Name", "", false), "Mic B");
    // The numbers in use match the names stored above: index 1 is Card B, index 0 is Card A, and
    // 99 goes with "None".
    EXPECT_EQ(Deck().m_nAudioDevices, (std::array<int, 3>{1, 0, 99}));
    EXPECT_EQ(Deck().m_nRecordingDevice, 1);
    CPlayEngine& engine = Deck().Playlist().m_PlayEngine;
    ASSERT_EQ(engine.GetDeviceCount(), 2) << "device 3 is none";
    EXPECT_EQ(engine.GetAudioObject(0)->nDeviceNumber, 1);
    EXPECT_EQ(engine.GetAudioObject(1)->nDeviceNumber, 0);
}

// A deck past the legacy lists' eight plays on its own field of the lists, and on the first
// output when they have none for it (not on the eighth deck's); the "None" that builds unable to
// set such a deck stored without a number is no choice, a "None" chosen (stored with 99) is.
TEST_F(DeckDevicesTest, ADeckPastTheEighthTakesTheDefaultOutputAndStoresItInItsOwnSection)
{
    // The third row shows which field counts: the ninth is 1, giving Card B, although the list
    // ends in 3. In the second row the list is too short for deck 9, so it gets output 0 and not a
    // repeated 3. The last two rows differ just in the stored number, which decides whether "None"
    // is kept.
    const struct
    {
        const char* boards;
        const char* storedName;
        int nStoredCard;
        int nCard;
        const char* name;
    } cases[] = {{nullptr, "", 999, 0, "Card A"},
                 {"1,2,3", "", 999, 0, "Card A"},
                 {"0,0,0,0,0,0,0,0,1,3", "", 999, 1, "Card B"},
                 {"1,2,3", "None", 999, 0, "Card A"},
                 {"1,2,3", "None", 99, 99, "None"}};
    for (const auto& c : cases)
    {
        ini.PutString("Automation Deck 9", "Audio Device Name 1", c.storedName);
        ini.PutInt("Automation Deck 9", "Audio Card 1", c.nStoredCard); // 999 reads as missing
        // The row without lists has to stay first. Nothing removes the key between rows, so
        // further down it would run with the list of the row before.
        if (c.boards)
            ini.PutString("AudioPlayer", "Audio Boards", c.boards);
        pDeck.reset();
        CMallowbyView& deck = Deck(8);
        // fmt refuses a null character pointer, so the row without lists gets a text of its own.
        const std::string label = fmt::format("{} with \"{}\" and {}", c.boards ? c.boards : "no lists", c.storedName,
                                              c.nStoredCard);
        EXPECT_EQ(deck.m_nAudioDevices[0], c.nCard) << label;
        EXPECT_EQ(ini.GetString("Automation Deck 9", "Audio Device Name 1", "", false), c.name) << label;
        // The row that ends with no card is left out, as there is no device number to compare for
        // it.
        if (c.nCard != 99)
        {
            EXPECT_EQ(deck.Playlist().m_PlayEngine.GetAudioObject(0)->nDeviceNumber, c.nCard) << label;
        }
    }
    pDeck.reset();
}

// A card that is missing at start (unplugged, its sound system not running) must not be
// replaced by "None" for good: the number stays, and the card is found once it is listed again.
TEST_F(DeckDevicesTest, ALegacyCardNumberTheListLacksStaysANumberAndIsFoundOnceTheCardIsBack)
{
    // The fixture lists four outputs and two inputs, so the numbers 6, 5 and 4 are all past the
    // end of their lists.
    ini.PutInt(kDeck1, "Audio Card 1", 6);
    ini.PutInt(kDeck1, "Audio Card 2", 5);
    ini.PutString("AudioPlayer", "Recording Audio Boards", "4");
    Deck();
    // The run goes on without cards, but the names stay empty in the ini. An empty name is what
    // lets the number be tried again at a later start; a stored "None" would settle the choice.
    EXPECT_EQ(Deck().m_nAudioDevices, (std::array<int, 3>{99, 99, 99}));
    for (const char* key : {"Audio Device Name 1", "Audio Device Name 2", "Recording Audio Device Name"})
        EXPECT_EQ(ini.GetString(kDeck1, key, "", false), "") << key;
    EXPECT_EQ(ini.GetString(kDeck1, "Audio Device Name 3", "", false), "None") << "99 means no card";

    // With no card at all the null device stands in for card 0 during the run, unstored.
    class OnlyTheNullDevice : public CNullAudioDevices
    {
    } nullOnly;
    services.playEngine.channel.pDevices = &nullOnly;
    ini.PutInt(kDeck1, "Audio Card 1", 0);
    NewDeck();
    EXPECT_EQ(Deck().m_nAudioDevices[0], 0) << "plays on the null device";
    EXPECT_EQ(ini.GetString(kDeck1, "Audio Device Name 1", "", false), "");
    // Puts the missing card's number back, so that the next deck looks for index 6 again and not
    // for card 0.
    ini.PutInt(kDeck1, "Audio Card 1", 6);

    // Now the lists are long enough: output 6 is Card G, output 5 is F and input 4 is Mic E. With
    // the card found, its name is stored as well.
    class MoreCards : public NamedNullDevices
    {
    public:
        std::vector<std::string> GetOutputDeviceNames() override { return {"A", "B", "C", "D", "E", "F", "Card G"}; }
        std::vector<std::string> GetInputDeviceNames() override { return {"1", "2", "3", "4", "Mic E"}; }
    } moreCards;
    services.playEngine.channel.pDevices = &moreCards;
    NewDeck();
    EXPECT_EQ(Deck().m_nAudioDevices, (std::array<int, 3>{6, 5, 99}));
    EXPECT_EQ(ini.GetString(kDeck1, "Audio Device Name 1", "", false), "Card G");
    EXPECT_EQ(ini.GetString(kDeck1, "Audio Device Name 2", "", false), "F");
    EXPECT_EQ(ini.GetString(kDeck1, "Recording Audio Device Name", "", false), "Mic E");
    // The deck's services point at moreCards, a local of this test, so the deck has to be gone
    // before the test returns.
    pDeck.reset();
}

// Here the same deck lives through every change, so the engine reference stays good.
// SetupAudioBoards reads the names again, and the slot count follows them: 3, 2, 1 and then 2.
TEST_F(DeckDevicesTest, SettingTheDevicesAgainGivesUpTheSlotsNoLongerChosen)
{
    ini.PutString(kDeck1, "Audio Device Name 1", "Card A");
    ini.PutString(kDeck1, "Audio Device Name 2", "Card B");
    ini.PutString(kDeck1, "Audio Device Name 3", "Card C");
    CPlayEngine& engine = Deck().Playlist().m_PlayEngine;
    ASSERT_EQ(engine.GetDeviceCount(), 3);
    ini.PutString(kDeck1, "Audio Device Name 3", "None");
    Deck().SetupAudioBoards();
    EXPECT_EQ(engine.GetDeviceCount(), 2);
    ini.PutString(kDeck1, "Audio Device Name 2", "None");
    Deck().SetupAudioBoards();
    EXPECT_EQ(engine.GetDeviceCount(), 1) << "device 2 none: the deck no longer overlaps";
    EXPECT_EQ(Deck().m_nAudioDevices, (std::array<int, 3>{0, 99, 99}));
    ini.PutString(kDeck1, "Audio Device Name 2", "Card D");
    Deck().SetupAudioBoards();
    ASSERT_EQ(engine.GetDeviceCount(), 2);
    // Slot 1 is used again for the new choice and now holds Card D, which is index 3.
    EXPECT_EQ(engine.GetAudioObject(1)->nDeviceNumber, 3);
}

// Sets names against numbers for the first two devices; the third is kept at 99 so that it never
// adds a slot.
TEST_F(DeckDevicesTest, NamesWinNumbersFromNinetyUpAreNoCardAndOneCardServesTwoDevicesOnlyWhenAllowed)
{
    struct Case
    {
        const char* name1;
        int nCard1;
        int nCard2;
        bool bAllowSame;
        std::array<int, 3> expected;
        int nEngineSlots;
    };
    // With 2 and 2 the second device falls to 99 unless sharing is allowed. The 95 becomes 99,
    // which leaves one slot for device 2. "Card D" gives 3 in spite of the stored 0, and "Nowhere"
    // gives 99: a name that is not listed does not fall back to its number.
    const Case cases[] = {
        {"", 2, 2, false, {2, 99, 99}, 1},
        {"", 2, 2, true, {2, 2, 99}, 2},
        {"", 95, 1, false, {99, 1, 99}, 1},
        {"Card D", 0, 0, false, {3, 0, 99}, 2},
        {"Nowhere", 0, 0, false, {99, 0, 99}, 1},
    };
    for (const Case& c : cases)
    {
        // A deck stores the name of the card it finds, and a name beats a number. Without clearing
        // them, the names left by one row would hide the numbers of the next.
        for (const char* key : {"Audio Device Name 1", "Audio Device Name 2", "Audio Device Name 3"})
            ini.PutString(kDeck1, key, "");
        ini.PutString(kDeck1, "Audio Device Name 1", c.name1);
        ini.PutInt(kDeck1, "Audio Card 1", c.nCard1);
        ini.PutInt(kDeck1, "Audio Card 2", c.nCard2);
        ini.PutInt(kDeck1, "Audio Card 3", 99);
        engineSettings.bAllowSameAudioDevice = c.bAllowSame;
        NewDeck();
        EXPECT_EQ(Deck().m_nAudioDevices, c.expected) << c.name1 << " " << c.nCard1 << " " << c.nCard2 << " " << c.bAllowSame;
        EXPECT_EQ(Deck().Playlist().m_PlayEngine.GetDeviceCount(), c.nEngineSlots) << c.name1 << " " << c.nCard1;
    }
}

TEST_F(DeckDevicesTest, TheTitleShowsTheDeckStateAndChangesAtMostOnceInTheMinimumInterval)
{
    // Without a device layer no card can be found, and the title shows each card as 100, one above
    // the 99 for none.
    services.playEngine.channel.pDevices = nullptr;
    EXPECT_EQ(Deck().m_strLastTitle, "1: Automate - Mallowby - 1st Automation Deck  New Playlist  Stopped  Seq: 1 "
                                     "Audio Card: 100/100/100 Saved Unlocked");

    // The interval is written before the deck is rebuilt, so that the new deck runs with 10
    // seconds.
    ini.PutInt("Automation", "Min Time Between Automation Title Bar Updates In Seconds", 10);
    NewDeck();
    Deck().Playlist().m_bLocked = 1; // the edit lock
    Deck().OnStart();
    EXPECT_EQ(Deck().m_strLastTitle, "1: Automate - Mallowby - 1st Automation Deck  New Playlist  Running 0:00:00:00  "
                                     "Seq: 1 Audio Card: 100/100/100 Saved Locked")
        << "a start shows at once";
    clock.tick += 3000;
    Deck().UpdateTitle();
    EXPECT_NE(Deck().m_strLastTitle.find("Running 0:00:00:00"), std::string::npos) << "3 s later: not yet";
    // Now 3 + 8 = 11 seconds have passed since the title shown at the start, more than the 10
    // required, and the running time catches up in one go.
    clock.tick += 8000;
    Deck().UpdateTitle();
    EXPECT_NE(Deck().m_strLastTitle.find("Running 0:00:00:11"), std::string::npos) << "11 s later";
    // Just 1 second after the last change, so the interval alone would hold this title back. The
    // expected text also reads Unlocked, although the lock was set before the start.
    clock.tick += 1000;
    Deck().Playlist().m_bModified = 1;
    Deck().OnStop();
    EXPECT_EQ(Deck().m_strLastTitle, "1: Automate - Mallowby - 1st Automation Deck  New Playlist  Stopped  Seq: 1 "
                                     "Audio Card: 100/100/100 Unsaved Unlocked")
        << "a stop shows at once";

    hooks.DeckName = [](int) { return std::string("Morning"); };
    NewDeck();
    Deck().m_strRotationName = "Gold";
    Deck().Playlist().m_strName = "Other";
    Deck().UpdateTitle();
    // The first 46 characters end inside "Gold". They show that the hook's name replaces "1st
    // Automation Deck" and that the rotation name is shown where the playlist name "Other" could
    // have been.
    EXPECT_EQ(Deck().m_strLastTitle.substr(0, 46), "1: Automate - Mallowby - Morning  Rotation: Go");
}

TEST_F(DeckDevicesTest, RepliesReachTheirLineByNumberOrByCommandId)
{
    FakeShownLine& video = PutShown(0, 59, 500);
    FakeShownLine& firstRecord = PutShown(2, 69, 700);
    FakeShownLine& otherVideo = PutShown(3, 59, 501);
    FakeShownLine& namedRecord = PutShown(5, 69, 700);
    FakeShownLine& segment = PutShown(8, 65, 800);
    EXPECT_TRUE(Deck().OnServerReply("R2 1 0 500 Done", "Done", 1, 0, 500)) << "line 0 is looked for from line 0";
    EXPECT_TRUE(Deck().OnServerReply("R3 1 6 700 Time Left", "Time Left", 1, 6, 700))
        << "a Record line is found by its id, never by the number the reply names";
    EXPECT_TRUE(Deck().OnServerReply("R1 1 4 500 Cued.", "Cued.", 1, 4, 500))
        << "a video line at that number with another id sends the reply on to the search";
    EXPECT_TRUE(Deck().OnServerReply("R1 1 9 800 Playing.", "Playing.", 1, 9, 800));
    EXPECT_TRUE(Deck().OnServerReply("R1 1 3000 500 Paused.", "Paused.", 1, 3000, 500)) << "past the lines: line 0";
    EXPECT_FALSE(Deck().OnServerReply("R1 1 1 999 Lost.", "Lost.", 1, 1, 999));
    ASSERT_EQ(video.replies.size(), 3u);
    EXPECT_EQ(video.replies[0].lineText, "R2 1 0 500 Done");
    EXPECT_EQ(video.replies[0].replyText, "Done");
    EXPECT_EQ(video.replies[0].nLine, 0);
    EXPECT_EQ(video.replies[1].replyText, "Cued.");
    EXPECT_TRUE(otherVideo.replies.empty());
    ASSERT_EQ(firstRecord.replies.size(), 1u);
    EXPECT_EQ(firstRecord.replies[0].nLine, 2);
    EXPECT_TRUE(namedRecord.replies.empty());
    ASSERT_EQ(segment.replies.size(), 1u);
    EXPECT_EQ(segment.replies[0].nLine, 8);
}

TEST_F(DeckDevicesTest, VoiceTrackNamesTheLineFirstAndRunsOnTheItemsAroundIt)
{
    FakeShownLine& cut = PutShown(2398, 36, 1);
    display.nSelected = 2399;
    FakeVoiceTrackSession session;
    Deck().OnVoiceTrack(session);
    EXPECT_EQ(session.nFoundFrom, 2397);
    EXPECT_EQ(session.lineFiles, (std::vector<std::pair<int, std::string>>{{2398, "VT0001"}}))
        << "the last line selected proposes line 2398";
    EXPECT_EQ(session.runs, (std::vector<std::vector<int>>{{2398, 2399, 2400}}));
    EXPECT_EQ(Deck().Playlist().m_bModified, 1);
    EXPECT_EQ(cut.refreshed, std::vector<int>{2398}) << "the new recording is read again";

    FakeVoiceTrackSession existing;
    existing.nVoiceTrackLine = 1;
    display.nSelected = -1;
    Deck().OnVoiceTrack(existing);
    EXPECT_EQ(existing.nNameQuestions, 0) << "line 1 already holds a voice track";
    EXPECT_EQ(existing.runs, (std::vector<std::vector<int>>{{1, 2, 3}}));

    FakeVoiceTrackSession cancelled;
    // Refusing the name ends the command before anything is run.
    cancelled.bNameOk = false;
    Deck().OnVoiceTrack(cancelled);
    EXPECT_TRUE(cancelled.runs.empty());
}

TEST_F(DeckDevicesTest, EachDistinctCardHasItsStatusPaneAndASharedCardShowsOnce)
{
    struct Case
    {
        const char* names[3];
        bool bAllowSame;
        bool shown[3]; // panes 3542, 3543, 3544
    };
    // A pane stays empty when an earlier device already shows the same card. In the fourth row the
    // third device repeats the first and not its neighbour, so comparing adjacent devices would
    // not be enough.
    const Case cases[] = {
        {{"Card A", "Card B", "Card C"}, false, {true, true, true}},
        {{"Card A", "Card A", "Card C"}, true, {true, false, true}},
        {{"Card A", "Card B", "Card B"}, true, {true, true, false}},
        {{"Card A", "Card B", "Card A"}, true, {true, true, false}},
        {{"Card A", "None", "None"}, false, {true, false, false}},
    };
    for (const Case& c : cases)
    {
        for (int n = 0; n < 3; ++n)
            ini.PutString(kDeck1, "Audio Device Name " + std::to_string(n + 1), c.names[n]);
        engineSettings.bAllowSameAudioDevice = c.bAllowSame;
        NewDeck();
        for (int n = 0; n < 3; ++n)
        {
            const std::string text = Deck().StatusPaneText(3542 + n, 0);
            EXPECT_EQ(!text.empty(), c.shown[n])
                << c.names[0] << "/" << c.names[1] << "/" << c.names[2] << " pane " << n;
            const CAudioObject* pAudio = Deck().Playlist().m_PlayEngine.GetSlotAudio(n);
            if (c.shown[n] && pAudio)
            {
                // The line starts with the device number plus one, so Card C, index 2, starts with
                // "3: ". Three characters are enough while that number has one digit.
                EXPECT_EQ(text.substr(0, 3), fmt::format("{}: ", pAudio->GetDevice() + 1)) << "its own device's line";
            }
        }
    }
    ini.PutString(kDeck1, "Audio Device Name 1", "None");
    ini.PutString(kDeck1, "Audio Device Name 2", "None");
    ini.PutString(kDeck1, "Audio Device Name 3", "None");
    NewDeck();
    EXPECT_EQ(Deck().StatusPaneText(3542, 0), "") << "no device, no status line";
    // A first device that is no sound card still has its status line; the second pane needs a card.
    CPlayEngine& engine = Deck().Playlist().m_PlayEngine;
    // The numbers go straight to the engine here, because the deck's own setup would turn 95 and
    // 96 into 99 and leave no slot to ask about.
    engine.SetDevice(0, 95, nullptr);
    engine.SetDevice(1, 96, nullptr);
    ASSERT_NE(engine.GetSlotAudio(0), nullptr);
    EXPECT_NE(Deck().StatusPaneText(3542, 0), "");
    EXPECT_EQ(Deck().StatusPaneText(3543, 0), "");
}

// The pane texts come from a free function of plain numbers, so no deck or device is needed.
TEST(DeckPlayTimePanesTest, OutroPlayedAndLeftOfTheChannelThatEndsFirst)
{
    struct Case
    {
        bool bPlaying;
        int nRemainingMs;
        int nLengthMs;
        int nOutroMs;
        const char* outro;
        const char* played;
        const char* left;
    };
    // In the second row the outro begins in 65999 - 5000 = 60999 ms, shown as 1:00; played is
    // 200000 - 65999 = 134001 ms, shown as 2:14. Part seconds are dropped. In the third row both
    // differences are negative and show as zero. With nothing playing, just the labels remain.
    const Case cases[] = {
        {false, 0, 0, 0, "Outro: ", "Played:", "Left:"},
        {true, 65999, 200000, 5000, "Outro: 00:01:00", "Played: 00:02:14", "Left: 00:01:05"},
        // Inside the outro: no time left until it; a channel past its length has played it all.
        {true, 3000, 2000, 5000, "Outro: 00:00:00", "Played: 00:00:00", "Left: 00:00:03"},
        // Hours are not wrapped at a day.
        {true, 90000000, 90000000, 0, "Outro: 25:00:00", "Played: 00:00:00", "Left: 25:00:00"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(PlayTimePaneText(3536, c.bPlaying, c.nRemainingMs, c.nLengthMs, c.nOutroMs), c.outro);
        EXPECT_EQ(PlayTimePaneText(3537, c.bPlaying, c.nRemainingMs, c.nLengthMs, c.nOutroMs), c.played);
        EXPECT_EQ(PlayTimePaneText(3538, c.bPlaying, c.nRemainingMs, c.nLengthMs, c.nOutroMs), c.left);
    }
}
