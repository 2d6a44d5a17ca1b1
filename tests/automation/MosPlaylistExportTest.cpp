/*
 * Checks the text export of a rundown, first through BuildMosPlaylist with fixed lists of files,
 * then through a deck whose timer ticks wait for a rundown and write the file.
 */
#include "DeckTestSupport.h"

#include "automation/deck/MosPlaylistExport.h"

// A file whose name starts with the prefix is not listed; its number becomes the channel of the
// files after it, which is 1 until then. "CH-3" differs in case, so it is listed as an ordinary
// file and the channel stays 1.
TEST(MosPlaylistExportTest, ChannelFilesSetTheChannelOfTheFilesAfterThem)
{
    EXPECT_EQ(BuildMosPlaylist({"D:\\V\\ch-2.mxf", "D:\\V\\a.mxf"}, "ch-", ""), "CHANNEL=2 SEGMENT=00 D:\\V\\a.mxf\n");
    EXPECT_EQ(BuildMosPlaylist({"D:\\V\\a.mxf", "D:\\V\\CH-3.mxf", "b.mxf"}, "ch-", "Macro"),
              "CHANNEL=1 SEGMENT=00 D:\\V\\a.mxf\nCHANNEL=1 SEGMENT=00 Macro\n"
              "CHANNEL=1 SEGMENT=00 D:\\V\\CH-3.mxf\nCHANNEL=1 SEGMENT=00 Macro\n"
              "CHANNEL=1 SEGMENT=00 b.mxf\nCHANNEL=1 SEGMENT=00 Macro\n")
        << "the prefix is compared with its letter case";
}

TEST(MosPlaylistExportTest, LineBreaksInRundownValuesCannotAddLines)
{
    // The explicit length of 6 keeps the zero byte inside the string. It is dropped like CR and
    // LF, leaving "b.mxf".
    EXPECT_EQ(BuildMosPlaylist({"a.mxf\r\nCHANNEL=9 SEGMENT=00 evil.mxf", std::string("b\0.mxf", 6)}, "ch-", "M\nX"),
              "CHANNEL=1 SEGMENT=00 a.mxfCHANNEL=9 SEGMENT=00 evil.mxf\nCHANNEL=1 SEGMENT=00 MX\n"
              "CHANNEL=1 SEGMENT=00 b.mxf\nCHANNEL=1 SEGMENT=00 MX\n");
}

class MosExportDeckTest : public DeckFixture
{
};

TEST_F(MosExportDeckTest, TheTimerExportsWhenTheRundownArrivesOrReportsThatNoneDid)
{
    uint64_t nReceived = 0;
    std::vector<std::string> rundown;
    hooks.GetRundown = [&](uint64_t& tick, std::vector<std::string>& paths) {
        tick = nReceived;
        paths = rundown;
        return nReceived != 0;
    };
    const std::string output = folder.Path("out.log");
    hooks.SaveFileDialog = [&](const std::string& title, const std::string&, std::string& path) {
        EXPECT_EQ(title, "Output Log Filename");
        path = output;
        return true;
    };
    Deck().RequestMosPlaylist();
    // Shortens the wait so that two ticks use it up with no rundown received.
    Deck().m_n64MosCountdown = 2; // the countdown runs out
    Tick();
    Tick();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Error: There are no items for this rundown,\nso we are aborting the operation.");
    EXPECT_FALSE(std::filesystem::exists(output));

    Deck().RequestMosPlaylist();
    Tick();
    rundown = {"D:\\V\\ch-2.mxf", "D:\\V\\a.mxf"};
    // A non-zero tick makes the hook report a rundown, so the next tick exports it and clears the
    // countdown.
    nReceived = clock.tick;
    Tick();
    EXPECT_EQ(Deck().m_n64MosCountdown, 0u);
    EXPECT_EQ(TestFolder::Read(output), "CHANNEL=2 SEGMENT=00 D:\\V\\a.mxf\n");
    EXPECT_EQ(ini.GetString("PlaylistBuilderDeck1", "Save Mos Play list Path", "", false), output);
}
