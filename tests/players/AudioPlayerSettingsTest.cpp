/*
 * Checks which settings the audio player's model takes from the settings store, what it falls back
 * to, and what it writes back. The tests fill the fixture's store first, create the model with
 * Open and read its members, or let it write and look the keys up with Get. The device name test
 * needs no model and calls GetAudioPlayerDeviceIds on the store directly. Fixture variables such
 * as nDevices and sheetCountDown play the part of the hardware and the dialog.
 */
#include "AudioPlayerFixture.h"

#include "audio/CAudioObject.h"

namespace
{

using AudioPlayerSettingsTest = AudioPlayerFixture;

TEST_F(AudioPlayerSettingsTest, ColumnWidthsNeedSixNumbers)
{
    struct CASE
    {
        const char* value; // null: no key
        std::array<int, 6> widths;
    };
    const CASE cases[] = {
        {nullptr, {100, 100, 50, 50, 75, 65}},
        {"10,20", {100, 100, 50, 50, 75, 65}},
        {"", {100, 100, 50, 50, 75, 65}},
        {"1,2,3,4,5,6", {1, 2, 3, 4, 5, 6}},
    };
    for (const CASE& test : cases)
    {
        // The store is emptied in each round so that a value from one case cannot answer for the
        // next, whatever order the table has.
        store.RemoveAll();
        if (test.value)
            store.PutString("AudioPlayer", "Wave List Columns", test.value);
        Open();
        EXPECT_EQ(model->m_nColumnWidth, test.widths) << (test.value ? test.value : "<none>");
        model.reset();
    }
}

TEST_F(AudioPlayerSettingsTest, ClosingWritesTheLayoutAndTheNextOpeningReadsIt)
{
    Open();
    EXPECT_TRUE(model->m_bCountDown) << "time left without a setting";
    EXPECT_EQ(model->m_strCurrentDir, " ");
    model->m_bCountDown = false;
    model->m_strCurrentDir = "/audio/news/";
    // These two callbacks stand in for the window's layout, which Destroy saves: the six widths
    // become one comma-separated string, the height a plain number.
    model->CurrentColumnWidths = [] { return std::array<int, 6>{110, 120, 30, 40, 50, 60}; };
    model->CurrentSplitterHeight = [] { return 333; };
    model->Destroy();
    model.reset();

    EXPECT_EQ(Get("AudioPlayer", "Timer Orientation"), "No");
    EXPECT_EQ(Get("AudioPlayer", "Wave List Columns"), "110,120,30,40,50,60");
    EXPECT_EQ(Get("AudioPlayer", "Splitter"), "333");
    EXPECT_EQ(Get("AudioPlayer", "CurrentDir"), "/audio/news/");
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(Get("AudioPlayer", "Notepad Audio Device Name " + std::to_string(k)), "Card 0") << k;

    // The store is kept between the two models. A model that ignored it would come up with the
    // values seen above, counting down and a directory of one space.
    Open();
    EXPECT_FALSE(model->m_bCountDown) << "read back as time elapsed";
    EXPECT_EQ(model->ReadSplitterHeight(), 333);
    EXPECT_EQ(model->m_strCurrentDir, "/audio/news/");
}

TEST_F(AudioPlayerSettingsTest, DeviceNamesComeFromTheBoardsUnlessDescriptionsAreChecked)
{
    nDevices = 4;
    struct CASE
    {
        bool bCheck;
        const char* stored; // deck 2's name before
        const char* written;
        int nDevice;
    };
    const CASE cases[] = {
        {false, "Card 3", "Card 2", 2},  // rebuilt from "Audio Boards" at every creation
        {true, "Card 3", "Card 3", 3},   // kept
        {true, "", "Card 2", 2},         // an empty name is rebuilt
        {true, "Gone", "Gone", 99},      // unknown: no device
    };
    for (const CASE& test : cases)
    {
        store.RemoveAll();
        // The second board number is 2, so a rebuilt name for deck 2 is "Card 2", which differs
        // from the stored "Card 3" and shows which source won.
        store.PutString("AudioPlayer", "Audio Boards", "1,2,0,3,0,0,0,0");
        store.PutString("AudioPlayer", "Notepad Audio Device Name 2", test.stored);
        const std::array<int, 4> devices =
            GetAudioPlayerDeviceIds(store, test.bCheck, Services().OutputDeviceName, Services().FindOutputDevice);
        EXPECT_EQ(devices[1], test.nDevice) << test.stored;
        EXPECT_EQ(Get("AudioPlayer", "Notepad Audio Device Name 2"), test.written) << test.stored;
        if (!test.bCheck)
        {
            // The ids are the first four board numbers, in deck order; the other four entries take
            // no part in the result.
            EXPECT_EQ(devices, (std::array<int, 4>{1, 2, 0, 3}));
        }
    }
}

TEST_F(AudioPlayerSettingsTest, ConfigurationsReappliesTheDevicesAndTheTimerDirectionOnlyOnOk)
{
    nDevices = 4;
    Open();
    ListCuts({"A"}, 5000);
    model->OnLoadDeck(1);
    ASSERT_TRUE(model->m_bCountDown);
    ASSERT_EQ(model->DeckView(1).digits, "000005") << "a loaded deck counts down from its length";
    // What the sheet leaves behind: the decks on cards 1 to 3, the preset player on card 2.
    const char* chosen[] = {"Card 1", "Card 2", "Card 3", "Card 2"};
    // The names are already in the store when the sheet is cancelled, so a deck that stays on
    // device 0 proves that Cancel skips the re-read.
    for (int k = 1; k <= 4; ++k)
        store.PutString("AudioPlayer", "Notepad Audio Device Name " + std::to_string(k), chosen[k - 1]);

    sheetCountDown.reset(); // Cancel
    model->OnConfigurations();
    EXPECT_EQ(nDeviceSheets, 1);
    EXPECT_EQ(nDeckBoardSetups, 0);
    EXPECT_EQ(model->DeckPlayer(1).GetDevice(), 0);
    EXPECT_TRUE(model->m_bCountDown);
    EXPECT_EQ(model->DeckView(1).digits, "000005");

    // A value, even false, means OK. The same stored names now take effect without a new Open:
    // deck 1 goes from card 0 to card 1.
    sheetCountDown = false; // OK, counting up
    model->OnConfigurations();
    EXPECT_EQ(nDeviceSheets, 2);
    EXPECT_EQ(nDeckBoardSetups, 1) << "the automation decks re-read theirs too";
    EXPECT_EQ(model->DeckPlayer(1).GetDevice(), 1);
    EXPECT_EQ(model->DeckPlayer(2).GetDevice(), 2);
    EXPECT_EQ(model->DeckPlayer(3).GetDevice(), 3);
    EXPECT_FALSE(model->m_bCountDown);
    EXPECT_EQ(model->DeckView(1).digits, "000000") << "the loaded deck's digits start again from zero";
    model.reset();
    EXPECT_EQ(Get("AudioPlayer", "Notepad Audio Device Name 4"), "Card 2") << "the preset player's device";
}

} // namespace
