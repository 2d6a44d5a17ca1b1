/*
 * Checks how a station's text files become its configuration record. SplitConfigLine turns a line
 * into a command code and arguments, StationConfigSetDefaults resets config->values and applies
 * the lines of $CONFIG.QV, and UserListLoad fills the user table that the lookups search. The
 * fixtures point the record's folder fields at a temporary folder and write the files there before
 * a load. Unusable or surplus lines do not make a configuration load fail, but a missing file
 * does.
 */
#include "core/StationConfig.h"

#include "platform/PathMap.h"

#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace
{
// Packs a two-letter command the way nCode does. 'A' and 'b' give 65 * 256 + 98 = 16738, which
// cannot collide with a one-letter command's own character value, and letter case matters.
constexpr int Code(char a, char b)
{
    return a * 256 + b;
}

class StationConfigFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The loader looks for $CONFIG.QV in this folder, so it has to be set before Load.
        std::snprintf(config->szUserFolder, sizeof config->szUserFolder, "%s",
                      folder.Path("").c_str());
        // Lies outside config->values; a known name shows whether a load has changed it.
        std::snprintf(config->szOutputName, sizeof config->szOutputName, "PRINTER");
        std::filesystem::create_directories(folder.Path("drive_c"));
        // A load can create folders named by the file, so drive C is led into the temporary
        // folder.
        SetDriveMap({{"C", folder.Path("drive_c")}});
    }
    // The drive map outlives the fixture and would otherwise point later tests at this test's
    // folder.
    void TearDown() override { SetDriveMap({}); }

    // The record is kept between calls, so a second Load runs over what the first one left.
    bool Load(const std::string& text)
    {
        TestFolder::Write(folder.Path("$CONFIG.QV"), text);
        return StationConfigSetDefaults(*config);
    }

    TestFolder folder;
    // The record is large; keep it off the stack.
    std::unique_ptr<STATION_CONFIG> config = std::make_unique<STATION_CONFIG>();
};
} // namespace

// Arguments split at spaces and tabs, except that the name in a 'c' or 'a' line keeps its spaces
// and ends only at a tab. A word of three letters is no command and gives code 0 without
// arguments, and an eleventh argument is dropped.
TEST(StationConfigSplit, CommandsAndArguments)
{
    const struct
    {
        const char* line;
        int code;
        std::vector<std::string> args;
    } cases[] = {
        {"c A 12 Local News", 'c', {"A", "12", "Local News"}},
        {"c A 12 Name\tExtra", 'c', {"A", "12", "Name", "Extra"}},
        {"a 7 Sports Desk", 'a', {"7", "Sports Desk"}},
        {"  G\tc:\\lists\r\n", 'G', {"c:\\lists"}},
        {"Ab 2 3F0 5 80", Code('A', 'b'), {"2", "3F0", "5", "80"}},
        {"AB 1", Code('A', 'B'), {"1"}},
        {"xyz 1", 0, {}},
        {"", 0, {}},
        {"w 1 2 3 4 5 6 7 8 9 10 11", 'w', {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        const CONFIG_LINE line = SplitConfigLine(c.line);
        EXPECT_EQ(line.nCode, c.code);
        // Has to stop the test on a mismatch, because the loop below indexes the expected list by
        // nArgs.
        ASSERT_EQ(line.nArgs, static_cast<int>(c.args.size()));
        for (int i = 0; i < line.nArgs; ++i)
            EXPECT_EQ(line.args[i], c.args[i]);
    }
}

// The added separator follows the style of the path, and an empty path stays empty instead of
// turning into the root.
TEST(StationConfigSplit, FolderNormalisation)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {{"c:\\lists", "c:\\lists\\"},
                 {"C:\\DATA\\", "C:\\DATA\\"},
                 {"/srv/Station", "/srv/Station/"},
                 {"", ""}};
    for (const auto& c : cases)
    {
        std::string path = c.in;
        NormalizeFolderPath(path);
        EXPECT_EQ(path, c.out);
    }
}

TEST_F(StationConfigFile, LinesFillTheRecord)
{
    ASSERT_TRUE(Load("c A 12 Local News\r\n"
                     "p U 1 Urgent\r\n"
                     "a 7 Sports Desk\r\n"
                     "a 8\r\n"
                     "xyz 1\r\n"
                     "Q 5\r\n"
                     "f C:\\WIRE\\CAPTURE.TXT\r\n"
                     "G c:\\lists\r\n"
                     "B C:\\DATA\\FILE.TXT\r\n"
                     "b NOFOLDER\r\n"
                     "x 2.75\r\n"
                     "u 0 120\r\n"
                     "j 5\r\n"
                     "v 5000\r\n"
                     "Ak 12 5\r\n"
                     "L 1-2-3\r\n"
                     "m 1F 4\r\n"
                     "m 2F 5\r\n"
                     "O LPT1\n"));
    const CONFIG_FILE_VALUES& v = config->values;
    ASSERT_EQ(v.nWireCategoryCount, 1);
    EXPECT_EQ(v.wireCategories[0].cCode, 'A');
    EXPECT_EQ(v.wireCategories[0].nNumber, 12);
    EXPECT_STREQ(v.wireCategories[0].szName, "Local News");
    EXPECT_EQ(v.nWirePriorityCount, 1);
    // "a 8" has no name, so it adds no entry.
    ASSERT_EQ(v.nStoryCategoryCount, 1);
    EXPECT_EQ(v.storyCategories[0].nNumber, 7);
    EXPECT_STREQ(v.storyCategories[0].szName, "Sports Desk");
    EXPECT_STREQ(v.szCapturePath, "C:\\WIRE\\CAPTURE.TXT");
    EXPECT_STREQ(v.szPlaylistFolder, "c:\\lists\\");
    // The 'G' line creates its folder, and c:\lists lands under drive_c through the drive map.
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path("drive_c/lists")));
    // Cut after the last backslash, which drops FILE.TXT. NOFOLDER has no backslash, so nothing is
    // left of it.
    EXPECT_STREQ(v.szFolderB, "C:\\DATA\\");
    EXPECT_STREQ(v.szFolderb, "");
    EXPECT_FLOAT_EQ(v.fReadingSpeed, 2.75f);
    EXPECT_EQ(v.bWireAutoUpdate, 0);
    EXPECT_EQ(v.nWireAutoUpdateSeconds, 120);
    // Numbers outside the accepted values are replaced and the line still counts: 5 becomes 1,
    // 5000 becomes 3600, and the pair 12 and 5 becomes 30 and 1.
    EXPECT_EQ(v.nValuej, 1);
    EXPECT_EQ(v.nValuev, 3600);
    EXPECT_EQ(v.nPairAk[0], 30);
    EXPECT_EQ(v.nPairAk[1], 1);
    // The digits are stored as byte values with a zero behind them; the explicit length brings
    // that zero into the comparison.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(v.byListL), 4), std::string("\1\2\3\0", 4));
    EXPECT_EQ(v.pairm.nHex, 0x1Fu); // only the first 'm' line counts
    EXPECT_EQ(v.pairm.nNumber, 4);
    EXPECT_STREQ(config->szOutputName, "LPT1");
}

// One line more than each table holds. The surplus line is dropped, the earlier entries stay, and
// the load still succeeds.
TEST_F(StationConfigFile, TablesStopAtTheirLimits)
{
    std::string text;
    for (int i = 0; i < 151; ++i)
        text += "c C " + std::to_string(i) + " Category\r\n";
    for (int i = 0; i < 51; ++i)
        text += "p P " + std::to_string(i) + " Priority\r\n";
    ASSERT_TRUE(Load(text));
    EXPECT_EQ(config->values.nWireCategoryCount, 150);
    // Numbers start at 0, so 149 in the last entry means that the first 150 lines were kept in
    // order.
    EXPECT_EQ(config->values.wireCategories[149].nNumber, 149);
    EXPECT_EQ(config->values.nWirePriorityCount, 50);
}

TEST_F(StationConfigFile, LongLinesAreReadInPiecesOf79)
{
    // The second piece of the line is a command of its own.
    ASSERT_TRUE(Load("a 1 " + std::string(75, 'N') + "x 9\r\n"));
    ASSERT_EQ(config->values.nStoryCategoryCount, 1);
    EXPECT_EQ(std::string(config->values.storyCategories[0].szName), std::string(24, 'N'));
    EXPECT_FLOAT_EQ(config->values.fReadingSpeed, 9.0f);
}

TEST_F(StationConfigFile, DeviceLinkAndPortLines)
{
    ASSERT_TRUE(Load("s 21 1 A 2 3\r\n"
                     "s 21 9 B 9 9\r\n"
                     "s 5 1 2 3\r\n"
                     "s 5 1 FF 3 4 6\r\n"
                     "P 1 3\r\n"
                     "S 1 FF 2 4\r\n"
                     "P 2 2\r\n"
                     "Ab 1 300 5 3\r\n"
                     "Ab 2 3F0 5 80\r\n"
                     "Af 70 5\r\n"
                     "Ay 9 3 1 2 3\r\n"
                     "Ay 1 6 10 2F 7\r\n"
                     "AG c:\\ag 0\r\n"
                     "Ai 0 9 5 <B> <E> \"txt\" 11 12\r\n"));
    const CONFIG_FILE_VALUES& v = config->values;
    EXPECT_TRUE(v.bDevice21);
    // Hexadecimal A from the first "s 21" line; the second such line, with B, does not replace it.
    EXPECT_EQ(v.device21.nValues[1], 0xA);
    ASSERT_EQ(v.nDeviceCount, 1); // "s 5 1 2 3" lacks an argument
    EXPECT_EQ(v.devices[0].nValues[1], 0xFF);
    // This value is decimal, while the one before it is read as hexadecimal.
    EXPECT_EQ(v.devices[0].nValues[4], 6);
    EXPECT_TRUE(v.bCaptureStation);

    EXPECT_EQ(v.nLinkCount, 2);
    EXPECT_EQ(v.nLinkSlots[0], 0);
    // Entry 2 is -1 after a load without link lines, so 0 can stand for a real slot.
    EXPECT_EQ(v.nLinkSlots[1], 0);
    EXPECT_EQ(v.nLinkSlots[2], 1);

    // Four Ab and Ay lines leave two ports. Port 0 has the address of the second Ab line, and port
    // 1 has the mode of the second Ay line.
    EXPECT_EQ(v.nDevicePortCount, 2);
    EXPECT_EQ(v.ports[0].nType, 3);
    EXPECT_EQ(v.ports[0].nAddress, 0x3F0u);
    EXPECT_EQ(v.ports[0].nMode, 1);
    EXPECT_EQ(v.ports[0].nWidth, 136);
    // The Af line gives 70, which is stored as 63.
    EXPECT_EQ(v.ports[0].nAfValues[0], 63);
    EXPECT_EQ(v.ports[0].nAfValues[1], 5);
    EXPECT_EQ(v.ports[0].nCountAG, 1);
    // No line here sets this count, so 10 comes from the load itself.
    EXPECT_EQ(v.ports[0].nCountAL, 10);
    EXPECT_EQ(v.ports[1].nType, 6);
    EXPECT_EQ(v.ports[1].nMode, 0x2F);
    EXPECT_STREQ(v.szFolderAG, "c:\\ag\\");

    // The line gives 0, 9 and 5, which are stored as 1, 8 and 2. The quotes around txt are removed
    // as well.
    EXPECT_EQ(v.nAiValues[0], 1);
    EXPECT_EQ(v.nAiValues[1], 8);
    EXPECT_EQ(v.nAiValues[2], 2);
    EXPECT_STREQ(v.szAiBegin, "<B>");
    EXPECT_STREQ(v.szAiText, "txt");
    EXPECT_EQ(v.nAiValues2[1], 12);
}

TEST_F(StationConfigFile, DefaultsAreResetButTheApplicationsFieldsStay)
{
    ASSERT_TRUE(Load("x 9\r\nc A 1 News\r\n"));
    // Set between the loads because it lies outside config->values and has to survive the reset.
    config->nUserCount = 3;
    // Contains no command, so the values checked below are the defaults and not remains of the
    // first load.
    ASSERT_TRUE(Load("; nothing\r\n"));
    EXPECT_FLOAT_EQ(config->values.fReadingSpeed, 3.5f);
    EXPECT_EQ(config->values.nWireCategoryCount, 0);
    EXPECT_STREQ(config->values.szAiEnd, "@END");
    EXPECT_EQ(config->values.nLinkSlots[2], -1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(config->values.byListN)), ".~10");
    EXPECT_EQ(config->nUserCount, 3);
    EXPECT_STREQ(config->szOutputName, "PRINTER");

    std::filesystem::remove(folder.Path("$CONFIG.QV"));
    // A file that cannot be found is reported to the caller, unlike lines that cannot be used.
    EXPECT_FALSE(StationConfigSetDefaults(*config));
}

namespace
{
class UserList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // UserListLoad builds its path from the home folder, not from the user folder that the
        // configuration file uses.
        std::snprintf(config->szHomeFolder, sizeof config->szHomeFolder, "%s",
                      folder.Path("").c_str());
        std::filesystem::create_directories(folder.Path("SYSTEM"));
    }
    void WriteList(const std::string& text)
    {
        TestFolder::Write(folder.Path("SYSTEM/$USER.CFG"), text);
    }

    TestFolder folder;
    std::unique_ptr<STATION_CONFIG> config = std::make_unique<STATION_CONFIG>();
};
} // namespace

TEST_F(UserList, UsersAreFoundWhateverTheirLetterCase)
{
    // "u bob" has no number and the 'x' line is no user line, so three of the five names are kept.
    // "user" works like "u".
    WriteList("u jsmith 12\r\nuser Ann 3\r\nu bob\r\nu abcdefghij 4\r\nx nobody 5\r\n\r\n");
    ASSERT_EQ(UserListLoad(*config), 0);
    ASSERT_EQ(config->nUserCount, 3);
    // The order ignores case: compared by character code, "Ann" would come before "abcdefgh".
    EXPECT_STREQ(config->users[0].szName, "abcdefgh"); // sorted, cut to 8
    EXPECT_STREQ(config->users[1].szName, "Ann");

    const USER_ENTRY* entry = UserListLookup(*config, "JSMITH");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->nUserNumber, 12);
    EXPECT_TRUE(UserListFind(*config, "ANN"));
    // The name asked for is cut to 8 characters too, so it matches the shortened entry.
    EXPECT_TRUE(UserListFind(*config, "AbcdefghXYZ"));
    // Accepted although the list does not contain it.
    EXPECT_TRUE(UserListFind(*config, "Capture"));
    EXPECT_FALSE(UserListFind(*config, "bob"));
    EXPECT_FALSE(UserListFind(*config, "nobody"));
    EXPECT_FALSE(UserListFind(*config, ""));
}

TEST_F(UserList, MoreThanTheCapacityKeepsTheFirstUsers)
{
    std::string text;
    for (int i = 0; i < kMaxUsers + 1; ++i)
        text += "u user" + std::to_string(i) + " " + std::to_string(i) + "\n";
    WriteList(text);
    // A positive result means that the list was cut; 0 is a complete load and -1 no list at all.
    EXPECT_EQ(UserListLoad(*config), 1);
    EXPECT_EQ(config->nUserCount, kMaxUsers);
    EXPECT_NE(UserListLookup(*config, "user511"), nullptr);
    // Sorted by name, user512 would come before user52, well inside the table. Its absence shows
    // that the limit applies in file order, before sorting.
    EXPECT_EQ(UserListLookup(*config, "user512"), nullptr);
}

TEST_F(UserList, WithoutAListOnlyCaptureMayLogIn)
{
    EXPECT_EQ(UserListLoad(*config), -1);
    EXPECT_EQ(config->nUserCount, 0);
    EXPECT_TRUE(UserListFind(*config, "CAPTURE"));
    EXPECT_FALSE(UserListFind(*config, "ann"));

    // An empty home folder gives the same result as a missing list.
    config->szHomeFolder[0] = '\0';
    EXPECT_EQ(UserListLoad(*config), -1);
}
