#include "Video3DeckTestSupport.h"

#include "newsroomlink/NewsroomLists.h"
#include "video/Video3DeckSetup.h"

#include <fmt/printf.h>

#include <sys/stat.h>

using namespace video3deck;

namespace
{

// Takes only text that ends in CRLF: whatever follows the last CRLF is dropped. A script file
// whose final row lacked its line ending would therefore come back one line short and fail the
// size check.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // Moving on by two steps over both characters of the CRLF. Two CRLFs in a row give an empty
    // entry, which is how the blank header lines show up in the comparison.
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

} // namespace

// Row lengths come from the registered videos, so each video is added before the row that names
// it. The total runs from the selected row to the end of the list.
TEST_F(Video3DeckFixture, EstimatedTimeSumsTheRowsFromTheSelectionWithTheWholeHours)
{
    CVideo3DeckEngine& player = Start();
    EXPECT_EQ(player.EstimatedTimeText(), "Estimated Time: 00:00:00");
    for (int n = 0; n < 3; ++n)
    {
        // 1,800,000 ms is 30 minutes, so the three rows add up to 01:30:00.
        AddVideo("/v/half" + std::to_string(n) + ".mpg", 1800000);
        player.AddListItem("/v/", "half" + std::to_string(n) + ".mpg", n, 0, "A");
    }
    EXPECT_EQ(player.Rows()[0][CVideo3DeckEngine::kColLength], "00:30:00.00");
    EXPECT_EQ(player.EstimatedTimeText(), "Estimated Time: 01:30:00");
    // Rows are counted from zero: starting at row 1 leaves rows 1 and 2, which is two half hours.
    player.SelectRow(1);
    EXPECT_EQ(player.EstimatedTimeText(), "Estimated Time: 01:00:00");

    // Past 24 hours, and past what 32 bits of milliseconds hold, the hours still count on.
    player.ClearList();
    // 61 hours is 2 days and 13 hours, so a clock-style display that wrapped at 24 would show
    // 13:00:00 instead.
    AddVideo("/v/long.mpg", int64_t{61} * 3600000);
    player.AddListItem("/v/", "long.mpg", 0, 0, "A");
    EXPECT_EQ(player.EstimatedTimeText(), "Estimated Time: 61:00:00");
    // Nine more rows make ten, in all 2,196,000,000 ms. That is above 2,147,483,647, the largest
    // signed 32-bit value, so the sum has to be kept in a wider type.
    for (int n = 0; n < 9; ++n)
        player.AddListItem("/v/", "long.mpg", 0, 0, "A");
    EXPECT_EQ(player.EstimatedTimeText(), "Estimated Time: 610:00:00");
}

// Writes the list, reads it back through the playlist import, then checks file modes and failed
// writes. Header and rows are compared line by line because other readers of the format depend on
// fixed positions.
TEST_F(Video3DeckFixture, ScriptFileHoldsTheStoryHeaderAndOneBracketedLinePerRow)
{
    CVideo3DeckEngine& player = Start();
    // A name that already ends in .txt, in upper or lower case, is kept as typed. A .txt further
    // inside does not count: "a.txt.doc" still gets the ending and becomes "a.txt.doc.txt".
    const struct
    {
        const char* typed;
        const char* saved;
    } names[] = {{"Morning", "Morning.txt"}, {"Morning.TXT", "Morning.TXT"}, {"a.txt.doc", "a.txt.doc.txt"}, {"", ".txt"}};
    for (const auto& name : names)
        EXPECT_EQ(CVideo3DeckEngine::ScriptFileName(name.typed), name.saved) << name.typed;

    std::string error;
    const std::string path = folder.Path("Morning.txt");
    ASSERT_TRUE(player.WriteScriptFile(path, error)) << error;
    const std::vector<std::string> header = SplitLines(TestFolder::Read(path));
    // With an empty list the file is just these 13 lines, so the first row is written at index 13.
    // FILESLUG carries the file name without its folder.
    const std::vector<std::string> expected = {"KT32_SCRIPT1", "FILESLUG:Morning.txt", "FILECATG:", "FILEWHOM:",
                                               "FILEWRIT:", "FILEDATE:", "FILESHOW:", "FILETIME:", "FILENEXT:", "",
                                               "AudioPlayer Script File", "=======================", ""};
    EXPECT_EQ(header, expected);

    // The three rows cover a name without an extension, a name that merely starts with a dot, and
    // one with its own extension. The last two arguments are the segment and the channel.
    player.AddListItem("C:\\Video\\", "clip", 0, 0, "A");
    player.AddListItem("", ".hidden", 1, 2, "3");
    player.AddListItem("/v/", "spot.mov", 2, 1, "1");
    ASSERT_TRUE(player.WriteScriptFile(path, error));
    std::vector<std::string> lines = SplitLines(TestFolder::Read(path));
    // 13 header lines plus three rows.
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[13], "[C:\\Video\\clip.mpg]Channel=A;Segment=0;");
    // The leading dot is not taken as the start of an extension, so .mpg is added here just as for
    // "clip", while "spot.mov" stays as it is.
    EXPECT_EQ(lines[14], "[.hidden.mpg]Channel=3;Segment=2;");
    EXPECT_EQ(lines[15], "[/v/spot.mov]Channel=1;Segment=1;");
    EXPECT_EQ(player.Rows()[0][CVideo3DeckEngine::kColFilename], "C:\\Video\\clip"); // the list keeps its path
    EXPECT_EQ(std::filesystem::directory_iterator(folder.Dir())->path().filename(), "Morning.txt");

    // What the player writes, its own import reads back.
    ini.PutString("Quindle Load Playlist", "Filename End Delimiter", "]");
    ini.PutString("Quindle Load Playlist", "strChannelsToUseForVideo3Deck", "");
    player.ClearList();
    // The script's rows enclose the path in square brackets, so the import needs "]" as its end
    // delimiter to find it. The header lines carry no brackets and add no rows, which leaves
    // exactly three.
    ASSERT_TRUE(player.ImportPlaylistFile(path, {}));
    ASSERT_EQ(player.GetRowCount(), 3);
    EXPECT_EQ(player.Rows()[2][CVideo3DeckEngine::kColFilename], "/v/spot.mov");
    EXPECT_EQ(player.Rows()[2][CVideo3DeckEngine::kColChannel], "1");

    // Story folders are shared: a new file gets the mode a plain create gives, a replaced one keeps its own.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    // Masks the file type out of st_mode, leaving the permission bits. The umask can be read only
    // by setting it, which is why the lines above set it and put it straight back.
    const auto modeOf = [](const std::string& file) {
        struct stat info{};
        EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
        return info.st_mode & 07777;
    };
    // With a umask of 022, for example, this is 0644. A temporary file made with a private mode
    // and then renamed into place would fail here unless its mode were adjusted.
    EXPECT_EQ(modeOf(path), 0666 & ~mask);
    // Under a umask of 022 a fresh file would get 0644, so finding 0640 after the rewrite shows
    // that the mode came from the replaced file.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(player.WriteScriptFile(path, error));
    EXPECT_EQ(modeOf(path), 0640u);

    // Targets that cannot be written (even by root): the message, what was there is left as it
    // was, and no temporary file stays behind.
    TestFolder::Write(folder.Path("taken/Evening.txt/") + "kept", "kept");
    TestFolder::Write(folder.Path("plain"), "plain");
    // Each target fails for a different reason: the first is a folder that has contents, the
    // second uses a regular file as its folder, and the third lies in a folder that does not
    // exist.
    const struct
    {
        std::string path;
        const char* name;
    } failures[] = {{folder.Path("taken/Evening.txt"), "Evening.txt"},
                    {folder.Path("plain") + "/Night.txt", "Night.txt"},
                    {folder.Path("missing") + "/Noon.txt", "Noon.txt"}};
    for (const auto& failure : failures)
    {
        // Emptied so that a message left from the previous case cannot satisfy the comparison.
        error.clear();
        EXPECT_FALSE(player.WriteScriptFile(failure.path, error)) << failure.path;
        // The message gives the bare file name, not the full path that was passed in.
        EXPECT_EQ(error, fmt::sprintf("Could not open file %s for writing", failure.name));
    }
    EXPECT_EQ(TestFolder::Read(folder.Path("taken/Evening.txt/kept")), "kept");
    EXPECT_EQ(TestFolder::Read(folder.Path("plain")), "plain");
    // A leftover is recognised by ".txt." inside its name, meaning something was appended after
    // the ending. Finished files such as Morning.txt do not match, since no second dot follows.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Dir()))
        EXPECT_EQ(entry.path().filename().string().find(".txt."), std::string::npos) << entry.path();
}

// The check takes the address by reference and may rewrite it: a rejected address is replaced by
// the second argument, an accepted one is left untouched.
TEST(Video3DeckSetup, AddressesAreCheckedPartByPart)
{
    // Among the refusals are three parts, five parts, a leading dot, 256 as one more than a part
    // can hold, a negative part and a host name.
    const struct
    {
        const char* address;
        bool valid;
    } cases[] = {{"10.0.0.5", true},    {"10..2.3", true},     {"0.0.0.0", true},     {"10.0.0", false},
                 {"10.0.0.5.1", false}, {".10.0.0.5", false},  {"10.0.0.256", false}, {"1..2.3", false},
                 {"10.0.-1.5", false},  {"", false},           {"host.example.org", false}};
    for (const auto& c : cases)
    {
        std::string address = c.address;
        EXPECT_EQ(ValidateIpAddress(address, "0.0.0.0"), c.valid) << c.address;
        EXPECT_EQ(address, c.valid ? c.address : "0.0.0.0") << c.address;
        // A fresh copy is needed because the first call may already have replaced the other one.
        // Here the address must stay as typed even when it is rejected.
        std::string kept = c.address;
        ValidateIpAddress(kept, "");
        EXPECT_EQ(kept, c.address);
    }
}

// Normalising repairs bad values silently when the dialog opens, while the error check changes
// nothing and reports the first problem, going deck by deck.
TEST(Video3DeckSetup, OpeningNormalisesAndOkNamesTheFirstBadDeck)
{
    VIDEO3DECK_SETUP setup;
    setup.strIP = {"1..2.3", "bad", "10.0.0.7"};
    setup.nPort = {70000, -5, 6100};
    NormaliseVideo3DeckSetup(setup);
    EXPECT_EQ(setup.strIP[0], "127.0.0.1");
    EXPECT_EQ(setup.strIP[1], "0.0.0.0");
    EXPECT_EQ(setup.strIP[2], "10.0.0.7");
    EXPECT_EQ(setup.nPort[0], 65535);
    EXPECT_EQ(setup.nPort[1], 0);
    EXPECT_EQ(Video3DeckSetupError(setup), "");

    setup.strIP[1] = "10.0.0";
    setup.nPort[0] = 65536;
    // Two faults are present, and deck 1's port is reported ahead of deck 2's address. Once the
    // port is put right, the address is named.
    EXPECT_EQ(Video3DeckSetupError(setup), "Please correct the invalid Port number for deck 1.");
    setup.nPort[0] = 6100;
    EXPECT_EQ(Video3DeckSetupError(setup), "Please correct the invalid IP address for deck 2.");
}

// Two entries clash when both address and port agree. The player's own decks are compared with
// each other first, then with the primary servers of as many automation decks as the last argument
// says.
TEST_F(Video3DeckFixture, SetupWarnsOfSharedServersWithOtherDecksAndAutomationPrimaries)
{
    ini.PutString("Automation Deck 2", "Sorrendo IP", "10.0.0.9");
    ini.PutInt("Automation Deck 2", "Sorrendo Port", 6100);
    ini.PutString("Automation Deck 3", "Sorrendo SecondaryIP", "10.0.0.8");
    VIDEO3DECK_SETUP setup;
    // Deck 3 is given the stand-by address of Automation Deck 3 together with the port that
    // stand-bys default to, so a comparison that included stand-bys would report it.
    setup.strIP = {"0.0.0.0", "0.0.0.0", "10.0.0.8"};
    setup.nPort = {6100, 6100, 60100};
    EXPECT_EQ(Video3DeckSetupConflict(setup, ini, 3), ""); // 0.0.0.0 is no server; stand-bys are not compared
    // The test never set this key, and "-" would come back if it were absent, so the conflict
    // check itself stored the default.
    EXPECT_EQ(ini.GetString("Automation Deck 1", "Sorrendo SecondaryPort", "-", false), "60100");

    const std::string lines = "\nEach deck you plan to use must have it's own Sorrendo instance and video card.\n"
                              "Please choose another IP or leave it at 0.0.0.0 (not configured).";
    // Two clashes exist at once: deck 1 with Automation Deck 2, and deck 2 with deck 3. The one
    // between the player's own decks is reported.
    setup.strIP = {"10.0.0.9", "10.0.0.5", "10.0.0.5"};
    setup.nPort = {6100, 6100, 6100};
    EXPECT_EQ(Video3DeckSetupConflict(setup, ini, 3),
              "Deck 2 IP address and Port number are the same as Deck 3. " + lines);
    // Deck 3 still shares deck 2's address, but a different port is enough to separate them, so
    // the automation clash now comes to light.
    setup.nPort[2] = 6200;
    EXPECT_EQ(Video3DeckSetupConflict(setup, ini, 3),
              "Deck 1 IP address and Port number are the same as Automation Deck 2. " + lines);
    setup.strIP[0] = "0.0.0.0";
    setup.strIP[2] = "10.0.0.9";
    setup.nPort[2] = 6100;
    // Unlike the two messages above, the one for deck 3 has no space before the line break.
    EXPECT_EQ(Video3DeckSetupConflict(setup, ini, 3),
              "Deck 3 IP address and Port number are the same as Automation Deck 2." + lines);
    // The same setup passes when just one automation deck is considered, because the clash is with
    // the second.
    EXPECT_EQ(Video3DeckSetupConflict(setup, ini, 1), "");
}

// Moves the player from deck 1 to deck 2 while it is running, then checks the live deck, the menu
// and the ini, none of which may wait for a restart.
TEST_F(Video3DeckFixture, SetupTakesEffectAtOnceAndIsStored)
{
    Configure(1);
    CVideo3DeckEngine& player = Start();
    player.SelectDeck(2);
    EXPECT_FALSE(player.CommandState(ID_LOAD_2).bEnabled);

    VIDEO3DECK_SETUP setup = player.GetSetup();
    // Channels in the setup structure count from zero, while the deck and the ini count from one:
    // 255 reads as 254 here, and the 4 entered below is stored as 5.
    EXPECT_EQ(setup.nStartChannel[0], 254);
    setup.strIP[0] = "0.0.0.0";
    setup.strIP[1] = "127.0.0.1";
    setup.nPort[1] = servers[2].Port();
    setup.bRecordMode[1] = true;
    setup.bRemoteIO[1] = true;
    setup.nStartChannel[1] = 4;
    player.ApplySetup(setup);

    EXPECT_FALSE(player.IsConfigured(1));
    EXPECT_TRUE(player.IsConfigured(2));
    // The connection for the newly configured deck already exists when ApplySetup returns.
    EXPECT_NE(player.Deck(2).m_pSocket, nullptr);
    EXPECT_TRUE(player.CommandState(ID_LOAD_2).bEnabled);
    // This command acts on the selected deck, which is deck 2, so it follows that deck's new
    // address.
    EXPECT_TRUE(player.CommandState(ID_LOAD_FROM_LIST_CONTROL).bEnabled);
    EXPECT_FALSE(player.CommandState(ID_LOAD_1).bEnabled);
    EXPECT_EQ(player.Deck(2).m_nStartChannel, 5);
    EXPECT_EQ(ini.GetString("Quindle 1", "SDN IP", "-", false), "0.0.0.0");
    EXPECT_EQ(ini.GetInt("Quindle 2", "SDN Port", -1, false), servers[2].Port());
    EXPECT_EQ(ini.GetString("Quindle 2", "Play-or-Record", "-", false), "Record");
    EXPECT_TRUE(ini.GetBool("Quindle 2", "1616 Enabled", false, false));
    EXPECT_EQ(ini.GetInt("Quindle 2", "1616 Start Channel", -1, false), 5);
    // A channel that was not edited must survive the round trip: 255 goes out as 254 and is stored
    // as 255 again.
    EXPECT_EQ(ini.GetInt("Quindle 3", "1616 Eject Channel", -1, false), 255);
}

// Covers both ways to find the fields in a line: by a closing delimiter with Channel= and Segment=
// after it, or by fixed offsets and lengths.
TEST(Video3DeckImport, LinesGiveNameChannelAndSegment)
{
    VIDEO3DECK_IMPORT_SETTINGS bracketed;
    bracketed.strDelimiter = "]";
    bracketed.strChannels = "1,2";
    VIDEO3DECK_IMPORT_SETTINGS fixed;
    // In "12 Cart0042.  a 12", channel offset 15 selects index 14, the "a", and segment offset 17
    // selects index 16, the "12". The name is expected to start at index 3 although its offset is
    // 5, so it must not be worked out in the same way as the other two.
    fixed.nFilenameOffset = 5;
    fixed.nFilenameLength = 8;
    fixed.nChannelOffset = 15;
    fixed.nChannelLength = 1;
    fixed.nSegmentOffset = 17;
    fixed.nSegmentLength = 2;
    fixed.strChannels = "a,B,C";
    VIDEO3DECK_IMPORT_SETTINGS open = bracketed;
    open.strChannels = "";
    // Braces work as well as square brackets with "]" set. A missing channel becomes A and a
    // missing or unreadable segment becomes 0. An unfamiliar ending such as .final is treated as
    // part of the name and gets .mpg, and "Segment=7" without its closing semicolon does not
    // count. A channel outside the filter rejects the line.
    const struct
    {
        const VIDEO3DECK_IMPORT_SETTINGS* settings;
        const char* line;
        bool taken;
        const char* folder;
        const char* name;
        const char* channel;
        int segment;
    } cases[] = {
        {&bracketed, "x [Promo1.mov]Channel=2;Segment=3;", true, "", "Promo1.mov", "2", 3},
        {&bracketed, "x [Promo1.mov]Channel=3;Segment=3;", false, "", "", "", 0},
        {&open, "Spot{Clip7}", true, "", "Clip7.mpg", "A", 0},
        {&open, "no brackets here", false, "", "", "", 0},
        {&open, "]backwards[", false, "", "", "", 0},
        {&open, "[   ]", false, "", "", "", 0},
        {&open, "[V:\\News\\Story.mp4]Channel=1;", true, "V:\\News\\", "Story.mp4", "1", 0},
        {&open, "[Intro.final]", true, "", "Intro.final.mpg", "A", 0},
        {&open, "[clip]Segment=7", true, "", "clip.mpg", "A", 0},
        {&fixed, "12 Cart0042.  a 12", true, "", "Cart0042.mpg", "a", 12},
        {&fixed, "12 Cart0042.  d 12", false, "", "", "", 0},
        {&fixed, "12 Cart0042.  B xx", true, "", "Cart0042.mpg", "B", 0},
    };
    for (const auto& c : cases)
    {
        const auto line = CVideo3DeckEngine::ParseImportLine(c.line, *c.settings);
        ASSERT_EQ(line.has_value(), c.taken) << c.line;
        // The remaining columns of a refused case are fillers and have nothing to be compared
        // with.
        if (!line)
            continue;
        EXPECT_EQ(line->strFolder, c.folder) << c.line;
        EXPECT_EQ(line->strName, c.name) << c.line;
        EXPECT_EQ(line->strChannel, c.channel) << c.line;
        EXPECT_EQ(line->nSegment, c.segment) << c.line;
    }
    // The default offsets start every field at the line's first character.
    VIDEO3DECK_IMPORT_SETTINGS defaults;
    defaults.strChannels = "";
    EXPECT_EQ(CVideo3DeckEngine::ParseImportLine("News.mov", defaults)->strName, "News.mov");
}

TEST(Video3DeckImport, ChannelFilterSplitsIntoTenEntries)
{
    using V = std::vector<std::string>;
    const V nine(7, "");
    EXPECT_EQ(CVideo3DeckEngine::SplitChannelFilter("A,B,C"), (V{"A", "B", "C", "", "", "", "", "", "", ""}));
    EXPECT_EQ(CVideo3DeckEngine::SplitChannelFilter(""), V(10, "NOT USED"));
    // The result has ten entries however short the filter is. After a closing comma the eight
    // places behind A and B read NOT USED.
    EXPECT_EQ(CVideo3DeckEngine::SplitChannelFilter("A,B,"),
              (V{"A", "B", "NOT USED", "NOT USED", "NOT USED", "NOT USED", "NOT USED", "NOT USED", "NOT USED", "NOT USED"}));
}

// Names without a folder are looked up in the given folders, and Promo1.mov and Clip7.mpg lie in
// different ones, so both folders have to be searched.
TEST_F(Video3DeckFixture, ImportFindsFilesInTheCustomFoldersAndInsertsAtTheSelection)
{
    const std::string first = folder.Path("first/");
    const std::string second = folder.Path("second/");
    TestFolder::Write(second + "Promo1.mov", "video");
    TestFolder::Write(first + "Clip7.mpg", "video");
    const std::string list = folder.Path("playlist.log");
    TestFolder::Write(list, "x [Promo1.mov]Channel=2;Segment=3;\r\nnothing\r\nSpot{Clip7}\r\n[Gone]\r\n"
                            "[bad;name]\r\n[/v/Story.mp4]Channel=B;\r\n");
    ini.PutString("Quindle Load Playlist", "Filename End Delimiter", "]");
    ini.PutString("Quindle Load Playlist", "strChannelsToUseForVideo3Deck", "");
    CVideo3DeckEngine& player = Start();
    for (int n = 0; n < 6; ++n)
        player.AddListItem("/old/", "row" + std::to_string(n) + ".mpg", n, 0, "A");
    player.SelectRow(4);

    const auto results = player.ImportPlaylistFile(list, {first, second});
    ASSERT_TRUE(results);
    // "nothing" holds no bracketed name and leaves no trace in the report. Gone.mpg is found
    // nowhere but still counts as a success and gets a row, whereas the semicolon in bad;name gets
    // that line refused without one.
    EXPECT_EQ(*results, "Results for loading file: " + list + "\r\n\r\nSUCCESS " + second + "Promo1.mov\nSUCCESS " +
                            first + "Clip7.mpg\nSUCCESS Gone.mpg\nREFUSED bad;name.mpg\nSUCCESS /v/Story.mp4\n");
    // Six old rows plus the four accepted lines.
    ASSERT_EQ(player.GetRowCount(), 10);
    EXPECT_EQ(player.Rows()[4][CVideo3DeckEngine::kColFilename], second + "Promo1.mov");
    EXPECT_EQ(player.Rows()[4][CVideo3DeckEngine::kColChannel], "2");
    EXPECT_EQ(player.Rows()[4][CVideo3DeckEngine::kColSegment], "3");
    EXPECT_EQ(player.Rows()[6][CVideo3DeckEngine::kColStatus], "MISSING - FILE MISSING");
    // The new rows took places 4 to 7, in file order. The row that was selected moved down from 4
    // to 8, and the selection went with it.
    EXPECT_EQ(player.Rows()[8][CVideo3DeckEngine::kColName], "row4");
    EXPECT_EQ(player.GetSelectedRow(), 8);
    // The settings are created with their defaults.
    EXPECT_EQ(ini.GetInt("Quindle Load Playlist", "Filename Length", -1, false), 255);
    EXPECT_EQ(ini.GetString("Quindle Load Playlist", "Filename", "-", false), "W:\\Playlist.log");

    // A playlist that cannot be opened yields no result at all, which differs from an empty
    // report, and leaves the list alone.
    EXPECT_FALSE(player.ImportPlaylistFile(folder.Path("missing.log"), {first}));
    EXPECT_EQ(player.GetRowCount(), 10);
}

TEST_F(Video3DeckFixture, ListUtilitiesSearchDeletePageAndSetTheRowsChannelAndSegment)
{
    CVideo3DeckEngine& player = Start();
    for (int n = 0; n < 20; ++n)
        player.AddListItem("/v/", "clip" + std::to_string(n) + ".mpg", n, 0, "A");
    // The search below has to match this description, since no file name contains "abc". The row
    // goes in at index 12, which makes 21 rows.
    AddVideo("/v/news.mpg")->Description = "ABC News";
    player.AddListItem("/v/", "news.mpg", 12, 0, "A");

    EXPECT_TRUE(player.SearchList("abc"));
    EXPECT_EQ(player.GetSelectedRow(), 12);
    // Searching again for the same text stays on the match instead of losing it.
    EXPECT_TRUE(player.SearchList("abc"));
    EXPECT_EQ(player.GetSelectedRow(), 12);
    EXPECT_FALSE(player.SearchList("00-00")); // a typed time arrives with '-' for ':'
    EXPECT_EQ(player.GetSelectedRow(), 12);
    EXPECT_TRUE(player.SearchList(""));
    EXPECT_EQ(player.GetSelectedRow(), 0);

    // A page is 15 rows and the result is held inside the list: -1 + 15 gives 14, 10 - 15 stops at
    // 0, and 10 + 15 stops at 20, the last of the 21 rows.
    const struct
    {
        int from;
        int direction;
        int to;
    } pages[] = {{-1, 1, 14}, {10, -1, 0}, {10, 1, 20}, {0, 1, 15}, {20, -1, 5}};
    for (const auto& p : pages)
    {
        player.SelectRow(p.from);
        player.PageSelection(p.direction);
        EXPECT_EQ(player.GetSelectedRow(), p.to) << p.from << " " << p.direction;
    }

    player.SelectRow(3);
    player.SetRowChannel("2");
    player.SetRowSegment(7);
    EXPECT_EQ(player.Rows()[3][CVideo3DeckEngine::kColChannel], "2");
    EXPECT_EQ(player.Rows()[3][CVideo3DeckEngine::kColSegment], "7");
    player.DeleteSelectedRow();
    EXPECT_EQ(player.GetRowCount(), 20);
    // The selection keeps its index, so it now rests on the row that moved up.
    EXPECT_EQ(player.GetSelectedRow(), 3);
    EXPECT_EQ(player.Rows()[3][CVideo3DeckEngine::kColName], "clip4");
    player.SelectRow(19);
    player.DeleteSelectedRow();
    // Deleting the last row leaves no row at that index, so the selection is cleared rather than
    // moved up.
    EXPECT_EQ(player.GetSelectedRow(), -1);
    // Without a selection, neither deleting nor setting the channel may touch a row.
    player.DeleteSelectedRow();
    player.SetRowChannel("3");
    EXPECT_EQ(player.GetRowCount(), 19);

    // Page down with no selection in ten rows selects the last.
    while (player.GetRowCount() > 10)
    {
        player.SelectRow(0);
        player.DeleteSelectedRow();
    }
    player.SelectRow(-1);
    // -1 + 15 would be 14, which is held to row 9 in a list of ten.
    player.PageSelection(1);
    EXPECT_EQ(player.GetSelectedRow(), 9);
}

// Values outside the scales 0 to 3, such as 7 and -1, give the amounts of scale 0. At scale 3 the
// large and very large steps are both one hour.
TEST_F(Video3DeckFixture, SeekAmountsFollowTheScaleAndAStrayScaleActsAsTiny)
{
    const struct
    {
        int scale;
        SeekAmount amount;
        int ms;
    } cases[] = {
        {0, SeekAmount::kSmall, 33},        {0, SeekAmount::kMedium, 1000},      {0, SeekAmount::kLarge, 10000},
        {1, SeekAmount::kSmall, 1000},      {1, SeekAmount::kVeryLarge, 60000},  {2, SeekAmount::kMedium, 60000},
        {3, SeekAmount::kLarge, 3600000},   {3, SeekAmount::kVeryLarge, 3600000}, {7, SeekAmount::kSmall, 33},
        {-1, SeekAmount::kLarge, 10000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CVideo3DeckEngine::SeekAmountMs(c.scale, c.amount), c.ms) << c.scale;

    // Stored before the start so that the engine picks up the stray scale by itself, as it would
    // from an existing ini.
    ini.PutInt("Quindle", "Seek Scale", 7);
    Configure(1);
    AddVideo("/v/clip.mpg", 120000);
    CVideo3DeckEngine& player = Start();
    player.AddListItem("/v/", "clip.mpg", 0, 0, "A");
    player.SelectRow(0);
    player.LoadFromList(1, true);
    ASSERT_EQ(player.Deck(1).m_nState, DECK_CUED);
    player.Deck(1).m_nPositionMS = 5000;
    player.SeekBy(1, SeekAmount::kSmall, true);
    // A small step back at the stray scale is 33 ms, and the engine adds one: 5000 - 33 + 1 =
    // 4968.
    EXPECT_EQ(player.Deck(1).m_nSeekPositionMS, 5000 - 33 + 1);

    player.SetSeekScale(3);
    EXPECT_EQ(ini.GetInt("Quindle", "Seek Scale", -1, false), 3);
    EXPECT_TRUE(player.CommandState(ID_SEEK_SCALE_LARGE).bChecked);
    EXPECT_FALSE(player.CommandState(ID_SEEK_SCALE_TINY).bChecked);
}

TEST_F(Video3DeckFixture, SwitchesAreStoredAndKeepLastFrameOffClearsEveryLoop)
{
    bool bPan = false;
    // The pan state belongs to the host application, so the engine reaches it through these two
    // callbacks. They refer to a local variable while the engine belongs to the fixture, so they
    // may be called only while this test body runs.
    CVideo3DeckEngine& player = *(engine = std::make_unique<CVideo3DeckEngine>([&] {
        VIDEO3DECK_SERVICES services = Services();
        services.PanButtonsEnabled = [&bPan] { return bPan; };
        services.SetPanButtonsEnabled = [&bPan](bool bOn) { bPan = bOn; };
        return services;
    }()));
    player.Start();
    for (int n = 1; n <= 3; ++n)
        player.Deck(n).m_bLoop = true;
    ASSERT_TRUE(player.m_bKeepLastFrame);
    player.ToggleKeepLastFrame();
    EXPECT_FALSE(ini.GetBool("Quindle", "Keep Last Frame", true, false));
    for (int n = 1; n <= 3; ++n)
    {
        EXPECT_FALSE(player.Deck(n).m_bLoop);
        EXPECT_FALSE(player.Deck(n).m_bLoopEnabled);
    }
    // Switching it back on makes looping available again but does not restore the loops that were
    // cleared.
    player.ToggleKeepLastFrame();
    EXPECT_TRUE(player.Deck(1).m_bLoopEnabled);
    EXPECT_FALSE(player.Deck(1).m_bLoop);

    player.TogglePanButtons();
    EXPECT_TRUE(bPan);
    EXPECT_TRUE(ini.GetBool("Sorrendo", "EnablePanControls", false, false));
    EXPECT_TRUE(player.CommandState(ID_ENABLE_PAN_BUTTONS).bChecked);
    player.ToggleTimersCountUp();
    player.ToggleHideDeck3();
    EXPECT_TRUE(ini.GetBool("Quindle", "Timers Count Up", false, false));
    EXPECT_TRUE(ini.GetBool("Quindle", "Hide Deck 3", false, false));
    EXPECT_TRUE(player.CommandState(ID_HIDE_DECK3).bChecked);
}

// Command states are computed on request from the current deck, its state and the services, so the
// test can set deck fields directly and ask again.
TEST_F(Video3DeckFixture, MenuCommandsFollowTheDeckStates)
{
    bool bPan = true;
    CVideo3DeckEngine& player = *(engine = std::make_unique<CVideo3DeckEngine>([&] {
        VIDEO3DECK_SERVICES services = Services();
        services.PanButtonsEnabled = [&bPan] { return bPan; };
        return services;
    }()));
    // Written after the engine is built but before Start, which is when the deck settings are
    // read.
    Configure(1);
    player.Start();
    // No deck chosen yet: the current-deck commands act as on an empty deck that is not set up.
    for (int id : {ID_BACK_SMALL, ID_SEEK_END, ID_EJECT_CURRENT, ID_INFO, ID_LOAD_FROM_FILE_SELECT,
                   ID_LOAD_FROM_LIST_CONTROL, ID_PLAY_CURRENT, ID_STOP_CURRENT, ID_KEY_F6, ID_KEY_F9, ID_SELECT_RUNDOWN,
                   ID_GET_RUNDOWN})
        EXPECT_FALSE(player.CommandState(id).bEnabled) << id;
    for (int id : {ID_LOAD_1, ID_HOTLOAD_1, ID_VIEW_READY, ID_PAGE_DOWN, ID_KEEP_LAST_FRAME})
        EXPECT_TRUE(player.CommandState(id).bEnabled) << id;
    EXPECT_TRUE(messages.empty());
    // Merely asking for this state with no deck selected raises the message, which is why the
    // message list is checked to be empty just before.
    player.CommandState(ID_RECUE);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "No Deck Selected: You must select a deck first.");

    player.SelectDeck(1);
    EXPECT_TRUE(player.CommandState(ID_LOAD_FROM_FILE_SELECT).bEnabled);
    EXPECT_FALSE(player.CommandState(ID_RECUE).bEnabled);
    player.Deck(1).m_nState = DECK_PAUSED;
    player.Deck(1).m_strLoadPath = "/v/clip.mpg";
    // Commands for a numbered deck and for the current deck do not follow the same rule: on the
    // paused deck, stop and play are on for the current deck but off under deck 1's own commands.
    const struct
    {
        int id;
        bool enabled;
    } paused[] = {{ID_BACK_VERY_LARGE, true}, {ID_EJECT_1, true}, {ID_EJECT_2, false}, {ID_STOP_1, false},
                  {ID_STOP_CURRENT, true},    {ID_PLAY_1, false},  {ID_PLAY_CURRENT, true}, {ID_RECORD_CURRENT, false},
                  {ID_LOAD_1, false},         {ID_RECUE, true},    {ID_LOAD_FROM_LIST_CONTROL, true}};
    for (const auto& c : paused)
        EXPECT_EQ(player.CommandState(c.id).bEnabled, c.enabled) << c.id;
    bPan = false;
    EXPECT_FALSE(player.CommandState(ID_FORWARD_SMALL).bEnabled);
    AddVideo("/v/clip.mpg");
    // Deck 1's own play command was off above. It comes on once a cued file is named and that
    // video is registered.
    player.Deck(1).m_strCuedFile = "/v/clip.mpg";
    EXPECT_TRUE(player.CommandState(ID_PLAY_1).bEnabled);
    player.RecueCurrentDeck();
    EXPECT_EQ(player.Deck(1).m_nRecueStep, 1);
}

// The newsroom link's lists filled as the application's link fills them, and its pickers answered.
class Video3DeckNewsroomTest : public Video3DeckFixture
{
protected:
    // Starts the engine with a provider and then attaches callbacks in place of a real link. Each
    // request is logged in calls, and the lists are filled synchronously, so the engine finds the
    // data as soon as a fetch returns.
    CVideo3DeckEngine& StartWithNewsroom()
    {
        VIDEO3DECK_SERVICES services = Services();
        services.bNewsroomProvider = true;
        engine = std::make_unique<CVideo3DeckEngine>(std::move(services));
        engine->Start();
        VIDEO3DECK_NEWSROOM newsroom;
        newsroom.pLists = &lists;
        newsroom.Login = [this] { calls.push_back("login"); };
        newsroom.FetchRundowns = [this] {
            calls.push_back("rundowns");
            lists.ClearRunDowns();
            for (const char* title : {"Early", "Noon"})
                lists.m_runDowns.push_back(std::make_unique<NM_RUN_DOWN>(NM_RUN_DOWN{title, std::string("ro-") + title, ""}));
        };
        newsroom.FetchStories = [this](const std::string& id) {
            calls.push_back("stories " + id);
            lists.ClearStories();
            for (const char* story : {"s1", "s2"})
                lists.m_stories.push_back(std::make_unique<NM_STORY>(NM_STORY{"", story, "", ""}));
        };
        // Appends without clearing, unlike the other two fetches, so the place holders of
        // successive stories add up. Emptying the list before a new round is the engine's job:
        // with s1 and s2 fetched there must be three entries, not six.
        newsroom.FetchPlaceHolders = [this](const std::string& storyId, int nKind) {
            calls.push_back("items " + storyId + " " + std::to_string(nKind));
            for (const auto& [story, media] : items)
                if (story == storyId)
                {
                    auto item = std::make_unique<NM_PLACE_HOLDER>();
                    item->Media = media;
                    item->Description = "About " + media;
                    item->Status = "NOT READY";
                    lists.m_placeHolders.push_back(std::move(item));
                }
        };
        newsroom.PickRundown = [this] { return rundownAnswer; };
        // Logs how many entries the picker would have shown at that moment. Answers are used up in
        // order, and once none are left it returns -1, a cancel, which is what ends the delete
        // loop.
        newsroom.PickPlaceHolder = [this](const std::string& title) {
            calls.push_back("pick " + title + " of " + std::to_string(lists.m_placeHolders.size()));
            const int answer = placeHolderAnswers.empty() ? -1 : placeHolderAnswers.front();
            if (!placeHolderAnswers.empty())
                placeHolderAnswers.erase(placeHolderAnswers.begin());
            return answer;
        };
        newsroom.SendObjectStatus = [this](const NM_PLACE_HOLDER& item, const std::string& status) {
            calls.push_back(status + " " + item.Media);
        };
        newsroom.SetTitle = [this](const std::string& text) { title = text; };
        engine->SetNewsroom(newsroom);
        return *engine;
    }

    CNewsroomLists lists;
    std::vector<std::pair<std::string, std::string>> items = {
        {"s1", "/news/a.mpg"}, {"s2", "C:\\News\\b.mpg"}, {"s2", "c.mpg"}};
    // Index into the two fetched rundowns, so 1 picks "Noon". A value of -1 stands for a cancelled
    // picker.
    int rundownAnswer = 1;
    std::vector<int> placeHolderAnswers;
    std::vector<std::string> calls;
    std::string title;
};

TEST_F(Video3DeckNewsroomTest, GetRundownAsksForARundownAndListsItsPlaceHolders)
{
    CVideo3DeckEngine& player = StartWithNewsroom();
    EXPECT_EQ(player.m_nRundownButtonMode, 0);
    EXPECT_TRUE(player.CommandState(ID_GET_RUNDOWN).bEnabled);
    for (int n = 0; n < 8; ++n)
        player.AddListItem("/old/", "row.mpg", n, 0, "A");
    player.SelectRow(5);

    player.GetRundownPlaceHolders();
    EXPECT_EQ(title, "Quindle: Noon");
    EXPECT_EQ(player.m_strRundownId, "ro-Noon");
    // The full sequence for a first request: log in, fetch the rundowns, then the stories of the
    // chosen one, then the place holders story by story.
    const std::vector<std::string> expected = {"login", "rundowns", "stories ro-Noon", "items s1 3", "items s2 3"};
    EXPECT_EQ(calls, expected);
    ASSERT_EQ(player.GetRowCount(), 3);
    // The eight old rows are gone, and the former selection at 5 lies beyond the three new ones,
    // so it ends on the last row.
    EXPECT_EQ(player.GetSelectedRow(), 2);
    EXPECT_EQ(player.Rows()[0][CVideo3DeckEngine::kColFilename], "/news/a.mpg");
    EXPECT_EQ(player.Rows()[1][CVideo3DeckEngine::kColPath], "C:\\News\\");
    EXPECT_EQ(player.Rows()[1][CVideo3DeckEngine::kColDesc], "About C:\\News\\b.mpg");
    // The reason shown is the status delivered with the place holder, not the file check's own
    // FILE MISSING.
    EXPECT_EQ(player.Rows()[2][CVideo3DeckEngine::kColStatus], "MISSING - NOT READY");

    // The rundown is kept; an empty rundown empties the list and selects nothing.
    calls.clear();
    items.clear();
    player.GetRundownPlaceHolders();
    // The second request starts directly with the stories: no login and no picker, because the
    // rundown chosen before is still set.
    EXPECT_EQ(calls.front(), "stories ro-Noon");
    EXPECT_EQ(player.GetRowCount(), 0);
    EXPECT_EQ(player.GetSelectedRow(), -1);
}

TEST_F(Video3DeckNewsroomTest, CancellingThePickerAbortsAndLeavesTheList)
{
    rundownAnswer = -1;
    CVideo3DeckEngine& player = StartWithNewsroom();
    player.AddListItem("/old/", "row.mpg", 0, 0, "A");
    // The three entry points share the same need for a rundown, so each must give the message
    // exactly once and stop there.
    for (const auto& run : std::vector<std::function<void()>>{[&] { player.GetRundownPlaceHolders(); },
                                                              [&] { player.ViewRundownItems(0, "x"); },
                                                              [&] { player.KillMosObjects(); }})
    {
        messages.clear();
        run();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], "Aborting: We cannot get a rundown list without a rundown selected.");
    }
    EXPECT_EQ(player.GetRowCount(), 1);
    EXPECT_EQ(title, "");
    EXPECT_TRUE(lists.m_placeHolders.empty());
}

TEST_F(Video3DeckNewsroomTest, ViewingAndDeletingWalkThePlaceHolderLists)
{
    CVideo3DeckEngine& player = StartWithNewsroom();
    player.ViewRundownItems(2, "All MOS Filenames");
    EXPECT_EQ(calls.back(), "pick All MOS Filenames of 3");
    // The kind passed to ViewRundownItems reaches the fetch unchanged: 2 here, where filling the
    // list uses 3.
    EXPECT_EQ(calls[calls.size() - 2], "items s2 2");

    calls.clear();
    // Picks the second entry, then the first, then cancels because the answers have run out.
    placeHolderAnswers = {1, 0};
    player.KillMosObjects();
    // The lists are fetched afresh before each pick. The count stays at 3 because the callbacks
    // only log the DELETED status and do not remove the item. No login appears, since viewing has
    // already chosen the rundown.
    const std::vector<std::string> expected = {"stories ro-Noon",
                                               "items s1 3",
                                               "items s2 3",
                                               "pick Delete MOS Filename of 3",
                                               "DELETED C:\\News\\b.mpg",
                                               "items s1 3",
                                               "items s2 3",
                                               "pick Delete MOS Filename of 3",
                                               "DELETED /news/a.mpg",
                                               "items s1 3",
                                               "items s2 3",
                                               "pick Delete MOS Filename of 3"};
    EXPECT_EQ(calls, expected);
}

TEST_F(Video3DeckFixture, WithoutANewsroomTheRundownCommandsAreOff)
{
    CVideo3DeckEngine& player = Start();
    EXPECT_EQ(player.m_nRundownButtonMode, 2);
    for (int id : {ID_SELECT_RUNDOWN, ID_GET_RUNDOWN, ID_VIEW_NOT_READY, ID_VIEW_ALL, ID_VIEW_DELETED})
        EXPECT_FALSE(player.CommandState(id).bEnabled) << id;
    // Of the view commands, this one stays available without a newsroom.
    EXPECT_TRUE(player.CommandState(ID_VIEW_READY).bEnabled);

    // The button mode decides Get Rundown: 1 on, 2 off, an unknown mode leaves the entry as it is.
    player.m_nRundownButtonMode = 1;
    EXPECT_TRUE(player.CommandState(ID_GET_RUNDOWN).bEnabled);
    EXPECT_FALSE(player.CommandState(ID_GET_RUNDOWN).bUnchanged);
    // For an unknown mode the answer is flagged as unchanged, which tells the caller to leave the
    // menu entry alone instead of applying bEnabled.
    player.m_nRundownButtonMode = 7;
    EXPECT_TRUE(player.CommandState(ID_GET_RUNDOWN).bUnchanged);
}
