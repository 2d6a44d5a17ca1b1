/*
 * Checks how C10DeckModel reads its settings, repairs them and writes them back. Most tests store
 * raw text with Put, open a model, which loads and corrects the values, then call Flush and read
 * the file again with Get, so both the model's members and the stored text can be compared. The
 * later tests drive an open model through activation, Change and the preset column command. They
 * watch the fixture's counters and messages, which are set to zero where opening or an earlier
 * step may have raised them.
 */
#include "TenDeckFixture.h"

#include <algorithm>
#include <filesystem>

namespace
{

using TenDeckSettingsTest = TenDeckFixture;

TEST_F(TenDeckSettingsTest, FirstRunWritesTheChannelCommentsAndDefaultsAndLaterRunsKeepSetChannels)
{
    Open();
    Flush();
    EXPECT_EQ(Get("10Deck Channels", "Comment0"), "Channels   0- 15 - 1616 #1");
    EXPECT_EQ(Get("10Deck Channels", "Comment8"), "Channels 160-254 - Reserved for future use");
    EXPECT_EQ(Get("10Deck Channels", "Comment9"), "Channels     255 - None");
    // The deck keys end in a digit and the preset keys in a letter from A to Y, one for each of
    // the 25 buttons. 255 means that no channel is set.
    for (const std::string kind : {"Play Deck", "Stop Deck"})
        for (char digit = '0'; digit <= '9'; ++digit)
            EXPECT_EQ(Get("10Deck Channels", kind + digit), "255") << kind << digit;
    for (const std::string kind : {"Play Preset", "Stop Preset"})
        for (char letter = 'A'; letter <= 'Y'; ++letter)
            EXPECT_EQ(Get("10Deck Channels", kind + letter), "255") << kind << letter;

    // Set between the two openings: the second one must keep the 17 and not write its default of
    // 255 over it.
    Put("10Deck Channels", "Play Deck0", "17");
    Put("10Deck Channels", "Stop PresetC", "300"); // not a channel: ignored
    auto model = Open();
    Flush();
    EXPECT_EQ(Get("10Deck Channels", "Play Deck0"), "17");
    // The map is indexed by channel and holds a deck index counted from zero, so digit 0, the
    // tenth deck, is stored as 9.
    EXPECT_EQ(model->m_anInputPlayDeck[17], 9) << "the key of digit 0 is deck 10";
    // PresetC is index 2. Finding no 2 in the whole map shows that 300 was dropped and not moved
    // to some other channel.
    EXPECT_EQ(std::count(model->m_anInputStopPreset.begin(), model->m_anInputStopPreset.end(), 2), 0);
    EXPECT_FALSE(logLines.empty());
}

TEST_F(TenDeckSettingsTest, ValuesOutsideTheirBoundsAreReplacedAndWrittenBack)
{
    struct CASE
    {
        const char* section;
        const char* key;
        const char* stored; // null: missing
        // Further keys stored for the case. They go into the AllDecks section whatever section the
        // case itself names.
        std::vector<std::pair<std::string, std::string>> extra;
        std::string expected;
    };
    // Three kinds of repair: RefreshTimer is limited to 50 to 1000, VU Resolution must be one of a
    // fixed set, so 75 becomes 100, and the others fall back to a default. The default of Number
    // Key Command depends on Play Immediate: 2 normally, but 1 when that is "No".
    const std::vector<CASE> cases = {
        {"10Deck AllDecks", "RefreshTimer", "10", {}, "50"},
        {"10Deck AllDecks", "RefreshTimer", "5000", {}, "1000"},
        {"10Deck AllDecks", "VU Resolution", "75", {}, "100"},
        {"10Deck AllDecks", "VU Resolution", "0", {}, "0"},
        {"10Deck AllDecks", "VU Resolution", "50", {}, "50"},
        {"10Deck AllDecks", "VU Resolution", "150", {}, "150"},
        {"10Deck AllDecks", "VU Resolution", "250", {}, "250"},
        {"10Deck AllDecks", "VU Resolution", "500", {}, "500"},
        {"10Deck AllDecks", "VU Resolution", "1000", {}, "1000"},
        {"10Deck AllDecks", "SelectedDeck", "12", {}, "0"},
        {"10Deck AllDecks", "Number Key Command", "11", {}, "2"},
        {"10Deck AllDecks", "Number Key Command", nullptr, {}, "2"},
        {"10Deck AllDecks", "Number Key Command", "11", {{"Play Immediate", "No"}}, "1"},
        {"10Deck AllDecks", "Number Key Command", "7", {}, "7"},
        {"10Deck Presets", "Ctrl Left Mouse Click On Preset Command", "9", {}, "2"},
    };
    for (const CASE& c : cases)
    {
        // Each case starts without a settings file, so values written back by the case before
        // cannot reach it.
        std::filesystem::remove(ini);
        if (c.stored)
            Put(c.section, c.key, c.stored);
        for (const auto& [key, value] : c.extra)
            Put("10Deck AllDecks", key, value);
        auto model = Open();
        Flush();
        EXPECT_EQ(Get(c.section, c.key), c.expected) << c.key << " " << (c.stored ? c.stored : "missing");
        const std::string key = c.key;
        // Three keys are compared with their model member. The other rows take the number from the
        // expected text and rest on the file check above, so that text must be a plain number.
        const int nInMemory = key == "RefreshTimer"    ? model->m_nRefreshTimerMs
                              : key == "VU Resolution" ? model->m_nVuResolutionMs
                              : key == "SelectedDeck"  ? model->m_nSelectedDeck
                                                       : std::stoi(c.expected);
        EXPECT_EQ(std::to_string(nInMemory), c.expected) << key << " in memory";
    }
}

TEST_F(TenDeckSettingsTest, DeckStatusAndCueNumberOutsideTheirRangesReadAsZero)
{
    // Both decks name a cut that exists, so the zeros below come from the bad numbers and not from
    // a missing file.
    Cut("Song.wav");
    Put("10Deck Deck2", "Name", dir + "Song.wav");
    Put("10Deck Deck2", "Status", "9");
    Put("10Deck Deck3", "Name", dir + "Song.wav");
    Put("10Deck Deck3", "Status", "1");
    Put("10Deck Deck3", "CueNumber", "12");
    auto model = Open();
    // Section Deck2 is index 1, as the sections count from one. Status 9 is no deck state and
    // becomes ejected, while the valid status 1 of Deck3 stays although its cue number is reset.
    EXPECT_EQ(model->m_aDecks[1].nState, DECK_EJECTED);
    EXPECT_EQ(model->m_aDecks[2].nState, DECK_LOADED);
    EXPECT_EQ(model->m_aDecks[2].nCueNumber, 0);
    Flush();
    EXPECT_EQ(Get("10Deck Deck2", "Status"), "0");
    EXPECT_EQ(Get("10Deck Deck3", "CueNumber"), "0");
}

TEST_F(TenDeckSettingsTest, AnOldDeviceNumberBecomesTheDeviceName)
{
    // Old numbers count from one and the model from zero, so 3 becomes 2. 0 stays 0 instead of
    // going negative, and 150 ends at 98, so the fixture's device list must reach that index.
    const std::vector<std::pair<const char*, int>> cases = {{"3", 2}, {"0", 0}, {"150", 98}};
    for (const auto& [stored, nDevice] : cases)
    {
        std::filesystem::remove(ini);
        Put("10Deck AllDecks", "AudioCard0", stored);
        auto model = Open();
        Flush();
        EXPECT_EQ(Get("10Deck AllDecks", "10Deck Audio Device Name"), devices[static_cast<size_t>(nDevice)]) << stored;
        EXPECT_EQ(model->m_nDeckDevice, nDevice) << stored;
        EXPECT_EQ(model->m_nOverlapDevice, nDevice) << "the decks play through one device";
    }
}

// A card missing at start leaves the screen on no device (99), not on another card, and its name
// stays in the settings for when it is back.
TEST_F(TenDeckSettingsTest, AnUnknownDeviceNameLeavesTheScreenOnNoDeviceAndKeepsTheName)
{
    Put("10Deck AllDecks", "10Deck Audio Device Name", "Unplugged USB Card");
    Put("10Deck AllDecks", "10Deck Audio Presets Device Name", "Card 4");
    auto model = Open();
    Flush();
    EXPECT_EQ(model->m_nDeckDevice, 99);
    EXPECT_EQ(model->m_nOverlapDevice, 99);
    // The preset device is looked up by its own name, so the missing deck card does not affect it.
    EXPECT_EQ(model->m_nPresetDevice, 4);
    EXPECT_FALSE(model->m_bPresetsShareDeckDevice);
    EXPECT_EQ(Get("10Deck AllDecks", "10Deck Audio Device Name"), "Unplugged USB Card");
    // The message is only evaluated when the check fails, so front() is not called on an empty
    // list. A missing card is not logged.
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

TEST_F(TenDeckSettingsTest, OpeningDeletesTheTimerLog)
{
    const std::string log = folder.Path("timers.txt");
    // The file is written before the model opens, so its absence afterwards is the work of the
    // opening.
    TestFolder::Write(log, "old report\n");
    Put("10Deck Debug", "TimerLogFilename", log);
    auto model = Open();
    EXPECT_FALSE(std::filesystem::exists(log));
}

TEST_F(TenDeckSettingsTest, ActivationReloadsThePresetsAtMostEveryTwoSeconds)
{
    for (bool bRefresh : {true, false})
    {
        Put("10Deck AllDecks", "Activate Refreshes Presets", bRefresh ? "1" : "0");
        auto model = Open();
        // Cleared after opening, so that only loads caused by OnActivateView are counted.
        presetLoads = 0;
        const uint64_t start = tick;
        // Activations at these ticks after the first; only those 2 s past the last reload count.
        struct CASE
        {
            uint64_t nAfterMs;
            int nLoads;
        };
        // The counts are running totals. Exactly 2000 ms after a reload is still too early and
        // 2001 is enough. The limit then runs from the reload at 2001: 3000 is only 999 later, and
        // 4002 is the first tick past it.
        const CASE cases[] = {{0, 1}, {1000, 1}, {2000, 1}, {2001, 2}, {3000, 2}, {4002, 3}};
        for (const CASE& c : cases)
        {
            tick = start + c.nAfterMs;
            model->OnActivateView();
            EXPECT_EQ(presetLoads, bRefresh ? c.nLoads : 0) << "refresh " << bRefresh << " at +" << c.nAfterMs;
        }
        // The second round starts from the same tick as the first.
        tick = start;
    }
}

TEST_F(TenDeckSettingsTest, ChangeLoadsAnImportListOrAPresetGroupButNotWhileAPresetPlays)
{
    auto model = Open();
    // A value other than the default, so that finding it in the file proves Change saved the
    // decks.
    model->m_nSelectedDeck = 4;
    model->OnChange();
    EXPECT_EQ(importChoices, 1);
    EXPECT_EQ(groupDialogs, 0);
    EXPECT_EQ(Get("10Deck AllDecks", "SelectedDeck"), "4") << "Change saves the decks";

    model->m_nCurrentTab = 1;
    presetLoads = 0;
    model->m_bPresetPlaying = true;
    // Changed in memory only. The file still holding 4 after the refusal shows that the check for
    // a playing preset comes before the save.
    model->m_nSelectedDeck = 6;
    model->OnChange();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Can't change sets of presets while one of them is playing.");
    EXPECT_EQ(messages[0].caption, "Can't Change Presets");
    EXPECT_EQ(groupDialogs, 0);
    EXPECT_EQ(presetLoads, 0);
    EXPECT_EQ(Get("10Deck AllDecks", "SelectedDeck"), "4") << "a refused Change changes nothing";

    model->m_bPresetPlaying = false;
    model->OnChange();
    EXPECT_EQ(groupDialogs, 1);
    // One load after the group dialog. The import count stays at 1 because the tab decides which
    // of the two Change opens.
    EXPECT_EQ(presetLoads, 1);
    EXPECT_EQ(importChoices, 1);
    EXPECT_EQ(Get("10Deck AllDecks", "SelectedDeck"), "6");
}

TEST_F(TenDeckSettingsTest, APresetColumnCommandWritesItsFlag)
{
    auto model = Open();
    for (int nColumn = 0; nColumn < 7; ++nColumn)
    {
        // The command stores the flag as it stands and does not turn it over: false before the
        // call gives "No" in the file.
        model->m_abPresetColumns[static_cast<size_t>(nColumn)] = false;
        model->OnPresetDisplayColumn(nColumn);
        EXPECT_EQ(Get("10Deck Preset Display", C10DeckModel::kPresetColumnKeys[nColumn]), "No") << nColumn;
    }
}

} // namespace
