/*
 * Drives the six-deck player through its command numbers, without a window, and checks the states,
 * texts, devices and messages that result. A test typically writes cuts or rotation lists into the
 * fixture's audio folder, opens the player, loads decks through the scripted file chooser and
 * sends a command constant plus a deck index, such as kPlay + 1 for the second deck. The audio
 * clock stands still until Advance moves it and hands the channels' messages to the decks, and
 * OnTimer is called before a countdown label is read. Messages and dialog calls gather in the
 * fixture's vectors, so the tests count or clear them between steps.
 */
#include "SixDeckFixture.h"

#include "audio/CAudioObject.h"
#include "automation/RotationTestSupport.h"
#include "core/RotationList.h"

#include <cstdlib>

using namespace SixDeckIds;
using State = LiveAssistDeckState;

namespace
{

class SixDeckTest : public SixDeckFixture
{
protected:
    // Takes a snapshot of the six states at once, so that one comparison also catches a command
    // that changed a neighbouring deck.
    std::array<State, 6> States() const
    {
        std::array<State, 6> states{};
        for (int n = 0; n < 6; ++n)
            states[static_cast<size_t>(n)] = decks->State(n);
        return states;
    }
};

} // namespace

// The decks form two rows of three, indices 0 to 2 above 3 to 5. Next goes through them in order
// and wraps, so 2 goes on to 3 and 5 goes back to 0. The arrows stop at the edges instead: Right
// from 2 stays at 2 although index 3 exists, and Down from 3 has no row below it.
TEST_F(SixDeckTest, MovesKeepToTheGridAndOnlyTheSelectedDecksButtonIsOff)
{
    Open();
    struct CASE
    {
        int nFrom; // deck index 0..5
        int nCommand;
        int nTo;
    };
    const CASE cases[] = {
        {5, kNextDeck, 0}, {2, kNextDeck, 3}, {0, kDown, 3}, {2, kDown, 5}, {3, kDown, 3}, {4, kDown, 4},
        {5, kDown, 5},     {3, kUp, 0},       {5, kUp, 2},   {0, kUp, 0},   {1, kUp, 1},   {2, kUp, 2},
        {0, kRight, 1},    {4, kRight, 5},    {2, kRight, 2}, {5, kRight, 5}, {1, kLeft, 0}, {5, kLeft, 4},
        {0, kLeft, 0},     {3, kLeft, 3},     {1, kSelect + 4, 4},
    };
    for (const CASE& c : cases)
    {
        // Selecting the start anew keeps a case independent of where the one before it ended.
        decks->OnCommand(kSelect + c.nFrom);
        ASSERT_EQ(decks->Selected(), c.nFrom);
        EXPECT_TRUE(decks->OnCommand(c.nCommand));
        EXPECT_EQ(decks->Selected(), c.nTo) << "from deck " << c.nFrom + 1 << " by " << c.nCommand;
        // The button of the deck now selected is off and the other five are on, also when the move
        // went nowhere.
        for (int n = 0; n < 6; ++n)
            EXPECT_EQ(decks->IsSelectEnabled(n), n != c.nTo);
    }
    EXPECT_FALSE(decks->OnCommand(1234)) << "not one of the player's commands";
}

TEST_F(SixDeckTest, ADeckGoesThroughItsFiveStatesAndStopSelectedStopsEveryPlayingDeck)
{
    Open();
    Cut("One.wav");
    Cut("Two.wav");
    Cut("Short.wav", 500);
    EXPECT_EQ(States(), (std::array{State::Empty, State::Empty, State::Empty, State::Empty, State::Empty,
                                    State::Empty}));
    EXPECT_TRUE(decks->IsCommandEnabled(kLoadSelected));
    EXPECT_FALSE(decks->IsCommandEnabled(kPlay)) << "nothing to play on an empty deck";

    Load(0, "One.wav");
    Load(1, "Two.wav");
    Load(4, "Short.wav");
    EXPECT_EQ(decks->State(0), State::Ready);
    EXPECT_TRUE(decks->IsCommandEnabled(kPlay));
    EXPECT_EQ(decks->Deck(0).path, audio + "One.wav");

    // Index 0 is still selected from the start, so kPlaySelected means that deck. The two commands
    // after it name their decks and leave the selection where it is, which the later
    // kPauseSelected on index 0 relies on.
    decks->OnCommand(kPlaySelected);
    decks->OnCommand(kPlay + 1);
    decks->OnCommand(kPlay + 4);
    EXPECT_EQ(States(), (std::array{State::Playing, State::Playing, State::Empty, State::Empty, State::Playing,
                                    State::Empty}));
    EXPECT_FALSE(decks->IsCommandEnabled(kPlay));
    EXPECT_FALSE(decks->IsCommandEnabled(kLoadSelected));

    // The short cut ends by itself: its channel's end message stops the deck.
    Advance(1000);
    // 1000 ms is past the end of the 500 ms cut but well within the two cuts of 3000 ms, so index
    // 4 ends while 0 and 1 play on.
    EXPECT_EQ(decks->State(4), State::Played);
    EXPECT_EQ(rig.CountMessages(WM_AUDIO_FILL_IN_BUF, 4), 1);

    decks->OnCommand(kPause + 1);
    EXPECT_EQ(decks->State(1), State::Paused);
    decks->OnCommand(kPause + 1);
    EXPECT_EQ(decks->State(1), State::Playing);
    decks->OnCommand(kPauseSelected);
    EXPECT_EQ(decks->State(0), State::Paused);

    // Stop Selected with the selected deck paused stops all six.
    decks->OnCommand(kStopSelected);
    // The paused deck 0 and the playing deck 1 both end as Played, the empty decks stay Empty, and
    // no refusal is shown.
    EXPECT_EQ(States(), (std::array{State::Played, State::Played, State::Empty, State::Empty, State::Played,
                                    State::Empty}));
    EXPECT_TRUE(messages.empty());

    // Played again, a deck starts from the top; loading over a played deck shows it ready.
    decks->OnCommand(kPlay + 4);
    EXPECT_EQ(decks->State(4), State::Playing);
    // Index 4 is in the middle of playing when this load comes, and it still ends as Ready. The
    // deck's own load command is used here, not kLoadSelected, which is off while the selected
    // deck plays.
    Load(4, "One.wav");
    EXPECT_EQ(decks->State(4), State::Ready);
    decks->OnCommand(kEject + 4);
    EXPECT_EQ(decks->State(4), State::Empty);
    EXPECT_TRUE(decks->Deck(4).path.empty());
    EXPECT_TRUE(decks->Deck(4).text.empty());
}

TEST_F(SixDeckTest, PauseOnADeckThatIsNotPlayingChangesNothing)
{
    // Sets up four idle conditions on indices 0 to 3: never loaded, loaded, stopped after a play,
    // and ejected after a play.
    Open();
    Cut("One.wav");
    Load(1, "One.wav");
    Load(2, "One.wav");
    decks->OnCommand(kPlay + 2);
    decks->OnCommand(kStop + 2);
    Load(3, "One.wav");
    decks->OnCommand(kPlay + 3);
    decks->OnCommand(kEject + 3);
    // Empty, ready, played, and empty again after a play (its channel still knows the file);
    // F2 on the selected deck, or the deck's own pause command.
    struct CASE
    {
        int nDeck;
        State state;
        bool bByKey;
    };
    const CASE cases[] = {{0, State::Empty, true},  {1, State::Ready, true},  {2, State::Played, true},
                          {3, State::Empty, true},  {1, State::Ready, false}, {2, State::Played, false},
                          {3, State::Empty, false}};
    for (const auto& [nDeck, state, bByKey] : cases)
    {
        decks->OnCommand(kSelect + nDeck);
        // The same pause is sent along two paths, through the selection or straight to the deck,
        // and neither may change the state.
        decks->OnCommand(bByKey ? kPauseSelected : kPause + nDeck);
        EXPECT_EQ(decks->State(nDeck), state) << "deck " << nDeck + 1;
        // Load Selected is off while the selected deck plays, so finding it on shows that the
        // player does not count the deck as playing.
        EXPECT_TRUE(decks->IsCommandEnabled(kLoadSelected)) << "deck " << nDeck + 1;
        // The tick comes before the label is read, because a deck wrongly taken as playing would
        // get its countdown text then.
        decks->OnTimer();
        EXPECT_EQ(decks->TimeLeftText(nDeck), "") << "deck " << nDeck + 1;
    }
    // Indices 2 and 3 did play on the null card, so zero also shows that Stop and Eject closed
    // their outputs and that Pause opened none again.
    EXPECT_EQ(rig.devices.GetOpenOutputCount(), 0) << "no output is opened for a deck that does not play";

    // The ready deck still plays, and Stop Selected on it is refused as for any idle deck.
    decks->OnCommand(kSelect + 1);
    decks->OnCommand(kStopSelected);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "We can't stop playing because the\ncurrently selected deck isn't playing.");
    decks->OnCommand(kPlaySelected);
    EXPECT_EQ(decks->State(1), State::Playing);
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(SixDeckTest, PlayAndStopOfTheSelectedDeckSayWhyTheyCannot)
{
    // Index 1 is loaded and playing and index 0 is empty, so the selected deck and the command
    // alone decide which message a case gets.
    Open();
    Cut("One.wav");
    Load(1, "One.wav");
    decks->OnCommand(kPlay + 1);
    struct CASE
    {
        int nSelected;
        int nCommand;
        const char* message;
    };
    const CASE cases[] = {
        {0, kPlaySelected, "We can't play because the\ncurrently selected deck isn't loaded."},
        {1, kPlaySelected, "We can't play because the\ncurrently selected deck is already playing."},
        {0, kStopSelected, "We can't stop playing because the\ncurrently selected deck isn't playing."},
    };
    for (const CASE& c : cases)
    {
        // Clearing first makes the count of one below belong to this case alone.
        messages.clear();
        decks->OnCommand(kSelect + c.nSelected);
        decks->OnCommand(c.nCommand);
        ASSERT_EQ(messages.size(), 1u) << c.message;
        EXPECT_EQ(messages[0].text, c.message);
        EXPECT_EQ(messages[0].caption, "Error");
        EXPECT_FALSE(messages[0].bErrorIcon);
        EXPECT_EQ(decks->State(1), State::Playing) << "the playing deck goes on: " << c.message;
        EXPECT_EQ(decks->State(0), State::Empty);
    }
}

TEST_F(SixDeckTest, TheDeckTextIsNameLengthAndDescription)
{
    Open();
    // 42,300 ms is 42.3 seconds, which the text shows as 00:00:42. The text has three parts parted
    // by line breaks, and a part that is not known leaves its place empty, as the description does
    // for Plain.wav.
    Cut("Described.wav", 42300, "Morning show opener");
    Cut("Plain.wav", 3000);
    // These twelve bytes are a RIFF tag, a size of 4 and the WAVE tag, with no format or data
    // chunk behind them. The length is passed to the string because the literal holds zero bytes,
    // and without it the text would end at the first of them.
    TestFolder::Write(audio + "Broken.wav", std::string("RIFF\x04\0\0\0WAVE", 12));
    struct CASE
    {
        const char* file;
        const char* text;
        const char* message;
    };
    const CASE cases[] = {
        {"Described.wav", "Described.wav\r\n00:00:42\r\nMorning show opener", ""},
        {"Plain.wav", "Plain.wav\r\n00:00:03\r\n", ""},
        {"Broken.wav", "Broken.wav\r\n\r\n", ""}, // readable, but no audio to measure
        {"Missing.wav", "Error", "Cannot open Audio File to retrieve audio info"},
    };
    for (const CASE& c : cases)
    {
        messages.clear();
        Load(2, c.file);
        EXPECT_EQ(decks->Deck(2).text, c.text) << c.file;
        EXPECT_EQ(decks->State(2), State::Ready) << "a file that cannot be read still loads: " << c.file;
        // An empty text in the table means that no message may appear, so the first message is
        // read only if there is one.
        EXPECT_EQ(messages.empty() ? std::string() : messages[0].text, c.message) << c.file;
    }
    // The file that cannot be opened does not play, without a word.
    messages.clear();
    // Index 2 still holds Missing.wav, the last case of the table.
    decks->OnCommand(kPlay + 2);
    EXPECT_EQ(decks->State(2), State::Ready);
    EXPECT_TRUE(messages.empty());

    // There is one chooser call for each of the four loads. The fixture stores the request before
    // it fills in the answer, so these fields are what the player asked for.
    ASSERT_EQ(choices.size(), 4u);
    EXPECT_EQ(choices[0].strPrompt, "Please select/enter the sound file to load:");
    EXPECT_EQ(choices[0].strHelpTopic, "6DeckAddWaveDlg");
    EXPECT_EQ(choices[0].strFileTypes, "wav|mp2|mp3|rpl|rot|txt|3gp|AIFF|OGG|mp1");
    EXPECT_EQ(choices[0].nMaxNameLength, 260);
    EXPECT_TRUE(choices[0].bListTextFiles);
}

// The description runs from its tag to the outcue tag or, without one, to the end of the block.
// Carriage return and line feed each become a space and the ends are trimmed, so " Two\r\nlines
// \r\n" gives "Two  lines" with two spaces in the middle. A description tag before or after the
// block yields nothing.
TEST_F(SixDeckTest, TheDescriptionIsTakenFromTheTaggedBlockOnly)
{
    const std::pair<const char*, const char*> comments[] = {
        {"ZELKBEGN\r\nZELKDESC: Two\r\nlines \r\nZELKOUTC:cold\r\nZELKENDL", "Two  lines"},
        {"ZELKBEGN ZELKDESC:No outcue tag ZELKENDL after", "No outcue tag"},
        {"ZELKDESC:before the block ZELKBEGN ZELKENDL", ""},
        {"ZELKBEGN ZELKENDL ZELKDESC:after the block ZELKOUTC:", ""},
        {"no block at all", ""},
    };
    for (const auto& [comment, description] : comments)
        EXPECT_EQ(LiveAssistDescription(comment), description) << comment;
}

TEST_F(SixDeckTest, LengthsRoundToTheSecondAndTimeLeftTruncates)
{
    // Lengths as the channel splits them: hours, minutes, seconds, hundredths.
    const std::pair<CAudioObjectTime, const char*> lengths[] = {
        {{0, 0, 42, 30}, "00:00:42"}, {{1, 2, 3, 60}, "01:02:04"}, {{0, 0, 0, 0}, "00:00:00"},
        {{0, 0, 0, 49}, "00:00:00"},  {{0, 0, 0, 50}, "00:00:01"}, {{0, 0, 59, 60}, "00:01:00"},
        {{0, 1, 1, 0}, "00:01:01"},   {{0, 59, 59, 50}, "01:00:00"},
    };
    for (const auto& [length, text] : lengths)
        EXPECT_EQ(LiveAssistLengthText(length), text)
            << length.nHours << ":" << length.nMinutes << ":" << length.nSeconds << "." << length.nHundredths;
    const std::pair<int64_t, const char*> left[] = {
        {0, "Time Left: 00:00:00"}, {1999, "Time Left: 00:00:01"}, {3723999, "Time Left: 01:02:03"}};
    for (const auto& [ms, text] : left)
        EXPECT_EQ(LiveAssistTimeLeftText(ms), text) << ms;
}

TEST_F(SixDeckTest, EveryPlayingDecksLabelCountsDownOnEachTick)
{
    Open();
    Cut("Three.wav", 3000);
    Cut("Five.wav", 5000);
    Load(0, "Three.wav");
    Load(3, "Five.wav");
    Load(5, "Five.wav");
    decks->OnCommand(kPlay + 0);
    decks->OnCommand(kPlay + 3);
    decks->OnTimer();
    EXPECT_EQ(decks->TimeLeftText(0), "Time Left: 00:00:03");
    EXPECT_EQ(decks->TimeLeftText(3), "Time Left: 00:00:05");
    // Of the 3000 ms cut 1500 ms are left, shown as 1 second, and of the 5000 ms cut 3500 ms,
    // shown as 3.
    Advance(1500);
    decks->OnTimer();
    EXPECT_EQ(decks->TimeLeftText(0), "Time Left: 00:00:01");
    EXPECT_EQ(decks->TimeLeftText(3), "Time Left: 00:00:03") << "a later deck is not left behind";
    EXPECT_EQ(decks->TimeLeftText(5), "") << "loaded but not playing";
    decks->OnCommand(kStop + 3);
    decks->OnTimer();
    EXPECT_EQ(decks->TimeLeftText(3), "");
    EXPECT_EQ(decks->TimeLeftText(0), "Time Left: 00:00:01");

    // A paused deck's label stands still and counts on once the deck resumes.
    decks->OnCommand(kPlay + 5);
    // Index 5 plays 1000 of its 5000 ms and shows 4 seconds. The 1500 ms spent in pause do not
    // count, and 1500 ms more of playing leave 2500 ms, shown as 2.
    Advance(1000);
    decks->OnCommand(kPause + 5);
    decks->OnTimer();
    EXPECT_EQ(decks->TimeLeftText(5), "Time Left: 00:00:04");
    Advance(1500);
    decks->OnTimer();
    EXPECT_EQ(decks->TimeLeftText(5), "Time Left: 00:00:04") << "paused";
    decks->OnCommand(kPause + 5);
    Advance(1500);
    decks->OnTimer();
    EXPECT_EQ(decks->State(5), State::Playing);
    EXPECT_EQ(decks->TimeLeftText(5), "Time Left: 00:00:02");
}

TEST_F(SixDeckTest, ARotationListLoadsItsNextCutOrLeavesTheDeckAsItWas)
{
    Cut("A.wav", 1000);
    Cut("B.wav", 2000);
    // The play-next marker stands before B.wav, so the first load takes B and the second, into
    // another deck, comes round to A. The position therefore belongs to the list and not to the
    // deck.
    TestFolder::Write(audio + "Hits.rpl", "[A.wav]\r\n" + std::string(kPlayNextMarker) + "\r\n[B.wav]\r\n");
    // The extension is in capitals on purpose: the list must be known as a rotation whatever the
    // case of its letters.
    TestFolder::Write(audio + "Songs.TXT", "[A.wav]\r\n");
    TestFolder::Write(audio + "Empty.rpl", "");
    Open();
    Load(0, "Hits.rpl");
    EXPECT_EQ(decks->Deck(0).path, audio + "B.wav");
    EXPECT_EQ(decks->Deck(0).text, "B.wav\r\n00:00:02\r\n");
    Load(2, "Hits.rpl");
    EXPECT_EQ(decks->Deck(2).path, audio + "A.wav") << "the rotation moved on past the cut taken";
    Load(1, "Songs.TXT");
    EXPECT_EQ(decks->Deck(1).path, audio + "A.wav");

    // The rotation hands out a cut past its stop date all the same, and a legacy ".rot" is a rotation too.
    TEST_CUT expired;
    expired.strStopDate = "01/01/2000 00:00:00";
    WriteTestCut(audio + "Old.wav", expired);
    TestFolder::Write(audio + "Old.rpl", "[Old.wav]\r\n");
    Load(4, "Old.rpl");
    EXPECT_EQ(decks->Deck(4).path, audio + "Old.wav");
    // This has to be set before the ".rot" file is loaded below.
    engine.m_settings.bLookForRot = true; // the automation's "LookForRotAudioFiles"
    // After a header of zero bytes comes one nine-byte entry, the letter B filled up with zeros.
    // The entry carries no extension, yet the deck ends up with B.wav.
    TestFolder::Write(audio + "Legacy.rot", std::string(kRotHeaderBytes, '\0') + std::string("B\0\0\0\0\0\0\0\0", 9));
    Load(5, "Legacy.rot");
    EXPECT_EQ(decks->Deck(5).path, audio + "B.wav");
    EXPECT_TRUE(messages.empty());

    // Index 0 still holds B.wav from the first load, which is what a refused load must leave in
    // place.
    Load(0, "Empty.rpl");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "There is no currently valid cart available in this rotation.\nNothing will be saved.");
    EXPECT_EQ(messages[0].caption, "Error");
    EXPECT_TRUE(messages[0].bErrorIcon);
    EXPECT_EQ(decks->Deck(0).path, audio + "B.wav") << "the deck keeps its file";

    // A cancelled chooser changes nothing.
    decks->OnCommand(kLoadSelected);
    EXPECT_EQ(decks->Deck(0).path, audio + "B.wav");
    EXPECT_EQ(decks->State(0), State::Ready);
}

// The cut is made by the sox command line tool, two seconds of a sine tone, hence the length
// 00:00:02. Where the command fails or is not installed, std::system gives a value other than zero
// and the test is skipped instead of failed.
TEST_F(SixDeckTest, ACompressedCutKeepsItsExtensionAndPlays)
{
    const std::string ogg = audio + "Tone.ogg";
    const std::string command = "sox -q -n -r 8000 -c 1 '" + ogg + "' synth 2 sine 440 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        GTEST_SKIP() << "sox cannot write Ogg Vorbis here";
    Open();
    Load(0, "Tone.ogg");
    EXPECT_EQ(decks->Deck(0).path, ogg);
    EXPECT_EQ(decks->Deck(0).text, "Tone.ogg\r\n00:00:02\r\n");
    decks->OnCommand(kPlay);
    EXPECT_EQ(decks->State(0), State::Playing);
}

TEST_F(SixDeckTest, EachDeckPlaysOnTheDeviceChosenForIt)
{
    // Devices default to 1, which the null device (card 0 only) lacks: the file opens but
    // does not play, and the deck counts as played.
    Open(false);
    Cut("One.wav");
    Load(0, "One.wav");
    Load(1, "One.wav");
    decks->OnCommand(kPlay + 0);
    EXPECT_EQ(decks->State(0), State::Played);
    EXPECT_EQ(rig.devices.GetOpenOutputCount(), 0);

    // Index 0 moves to card 0, the one the null device has, and the others stay on 1. The dialog
    // command has to run before the answer counts.
    dialogAnswer = std::array{0, 1, 1, 1, 1, 1};
    decks->OnCommand(kAudioCards);
    // The file is not loaded again: the next play of the same deck already uses the new device.
    decks->OnCommand(kPlay + 0);
    decks->OnCommand(kPlay + 1);
    EXPECT_EQ(decks->State(0), State::Playing);
    EXPECT_EQ(decks->State(1), State::Played);
    EXPECT_EQ(rig.devices.GetOpenOutputCount(), 1);

    // Channel messages name decks 0 to 5 only; any other number is let alone.
    decks->OnAudioMessage(WM_AUDIO_FILL_IN_BUF, 6);
    decks->OnAudioMessage(WM_AUDIO_FILL_IN_BUF, -1);
    EXPECT_EQ(decks->State(0), State::Playing);
}

TEST_F(SixDeckTest, DevicesComeFromTheUsersSettingsAndTheDialogStoresThem)
{
    // The keys count from one, so "Deck3" is index 2. The other five are missing from the store
    // and fall back to device 1.
    store.PutInt(CLiveAssistDecks::kDeviceSection, "Deck3", 0);
    Open(false);
    EXPECT_EQ(decks->Device(0), 1) << "missing: 1, written back";
    // 99 is a fallback no deck uses, so it would show up here if the missing value had not been
    // written back.
    EXPECT_EQ(store.GetInt(CLiveAssistDecks::kDeviceSection, "Deck6", 99, false), 1);
    EXPECT_EQ(decks->Device(2), 0);

    decks->OnCommand(kAudioCards);
    ASSERT_EQ(dialogDevices.size(), 1u);
    EXPECT_EQ(dialogDevices[0], (std::array{1, 1, 0, 1, 1, 1}));
    EXPECT_EQ(decks->Device(0), 1) << "Cancel changes nothing";

    // The answer includes -1 for no device and the numbers 2 and 3, which the null device lacks;
    // they are stored as chosen, without a check against the cards present.
    dialogAnswer = std::array{-1, 0, 2, 1, 1, 3};
    decks->OnCommand(kAudioCards);
    EXPECT_EQ(decks->Device(0), -1);
    for (int n = 0; n < 6; ++n)
        EXPECT_EQ(store.GetInt(CLiveAssistDecks::kDeviceSection, "Deck" + std::to_string(n + 1), 99, false),
                  (*dialogAnswer)[static_cast<size_t>(n)]);

    // The number in brackets is one more than the device number, so "[1] Speakers" stands for
    // device 0.
    EXPECT_EQ(LiveAssistDeviceEntries({"Speakers", "Line Out"}),
              (std::vector<std::string>{"--", "[1] Speakers", "[2] Line Out"}));
    decks->OnCommand(kHelp);
    EXPECT_EQ(helpTopics, std::vector<std::string>{"LiveAssist"});
}
