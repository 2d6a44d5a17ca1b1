/*
 * Loads and saves two of the application's data files in a temporary home: the ten-deck presets in
 * an INI file and the sync folder aliases in a semicolon-separated one. Each test writes a file or
 * leaves it out, loads it, checks the tables in memory and, where it saves, checks the result on
 * disk. Presets pass through m_iniCache, so that cache must be flushed and unloaded before a read
 * shows what the file holds.
 */
#include "AppTestSupport.h"

namespace
{

class ShellDataFilesTest : public ::testing::Test
{
protected:
    // Runs after the application is built, so SYSTEM starts empty. The presets folder is not made
    // here, because one test checks that loading makes it.
    ShellDataFilesTest() { home.MakeFolder("home/SYSTEM"); }
    CQVApp& app() { return *test.app; }
    std::string PresetsFile() { return home.Path("home/LiveAssist/ANN/ANN.ini"); }

    TestHome home;
    TestApp test{home.Path("home/")};
};

TEST_F(ShellDataFilesTest, PresetsLoadFromTheirSectionsAndOnlyNamedOnesAreSaved)
{
    home.MakeFolder("home/LiveAssist/ANN");
    // The number in the section name is the index in the table: "10Deck Preset7" fills entry 7,
    // and Button4 its buttons[4].
    TestHome::Write(PresetsFile(), "[10Deck Preset7]\r\nPresetName=Morning\r\nButton0=ID101\r\n"
                                   "ButtonRotationName0=Jingles\r\nButton4=ID105\r\n");
    app().m_strLiveAssistIni = PresetsFile();
    app().LoadTenDeckPresets();

    const TenDeckPreset& seven = app().m_tenDeckPresets[7];
    EXPECT_EQ(seven.strName, "Morning");
    EXPECT_EQ(seven.buttons[0], "ID101");
    EXPECT_EQ(seven.rotationNames[0], "Jingles");
    EXPECT_EQ(seven.buttons[4], "ID105");
    EXPECT_EQ(seven.buttons[3], "") << "a missing button key reads empty";
    EXPECT_EQ(app().m_tenDeckPresets[0].strName, "Presets1") << "the first preset always has a name";
    EXPECT_EQ(app().m_tenDeckPresets[0].buttons[0], "");
    // Both neighbours of the loaded preset, 6 and 8, show that nothing slips into the wrong entry,
    // and 999 must be a valid index too.
    for (int n : {1, 6, 8, 999})
        EXPECT_EQ(app().m_tenDeckPresets[static_cast<size_t>(n)].strName, "") << n;

    // A preset whose name was cleared keeps its old section; the next load reads it back.
    app().m_tenDeckPresets[7].strName.clear();
    app().m_tenDeckPresets[2].strName = "Drive";
    app().m_tenDeckPresets[2].buttons[24] = "ID999";
    app().SaveTenDeckPresets();
    // Written out and then dropped from the cache, so that the reads below come from the file and
    // not from memory.
    app().m_iniCache.FlushFile(PresetsFile(), true);
    app().m_iniCache.UnloadFile(PresetsFile());

    CIniCache& store = app().m_iniCache;
    // The default "?" tells a missing key from an empty one: the unset rotation name 24 was
    // written and reads "", while preset 1 has no section and reads "?".
    EXPECT_EQ(store.GetStringFromFile("10Deck Preset2", "Button24", "?", PresetsFile(), false), "ID999");
    EXPECT_EQ(store.GetStringFromFile("10Deck Preset2", "ButtonRotationName24", "?", PresetsFile(), false), "");
    EXPECT_EQ(store.GetStringFromFile("10Deck Preset0", "PresetName", "?", PresetsFile(), false), "Presets1");
    EXPECT_EQ(store.GetStringFromFile("10Deck Preset1", "PresetName", "?", PresetsFile(), false), "?")
        << "presets without a name are not written";
    app().LoadTenDeckPreset(7);
    EXPECT_EQ(app().m_tenDeckPresets[7].strName, "Morning");
}

TEST_F(ShellDataFilesTest, PresetsFolderIsMadeWhenMissing)
{
    app().m_strLiveAssistIni = PresetsFile();
    app().LoadTenDeckPresets();
    EXPECT_TRUE(std::filesystem::is_directory(home.Path("home/LiveAssist/ANN")));
}

TEST_F(ShellDataFilesTest, SyncAliasesTakeDefaultsAndClampTheirSpeed)
{
    // The fields are alias, destination, description, source, mask and speed, as line B shows. The
    // lines make seven aliases: A to E, the empty line and "default".
    TestHome::Write(home.Path("home/SYSTEM/syncdir32.dat"),
                    "A;;;;;\r\nB;/dst;Aux;/src;*.mp2;0\r\nC;;;;;-5\r\nD;;;;;fast\r\nE;;;;;5000\r\n"
                    "\r\ndefault;x;;;;\r\n");
    app().LoadSyncDirAliases();
    const auto& aliases = app().m_syncDirAliases;
    ASSERT_EQ(aliases.size(), 7u) << "no second DEFAULT when one exists in any case";

    EXPECT_EQ(aliases[0].strAlias, "A");
    EXPECT_EQ(aliases[0].strDestination, "");
    EXPECT_EQ(aliases[0].strMask, "*.wav");
    EXPECT_EQ(aliases[0].nSpeed, 50);
    EXPECT_EQ(aliases[1].strDestination, "/dst");
    EXPECT_EQ(aliases[1].strDescription, "Aux");
    EXPECT_EQ(aliases[1].strSource, "/src");
    EXPECT_EQ(aliases[1].strMask, "*.mp2");
    // Speeds are held to 1..1000: 0, -5 and "fast" give 1, and 5000 gives 1000. Only a missing
    // speed takes the default 50, as for the empty line at index 5.
    const struct
    {
        size_t index;
        int speed;
    } speeds[] = {{1, 1}, {2, 1}, {3, 1}, {4, 1000}, {5, 50}};
    for (const auto& expected : speeds)
    {
        EXPECT_EQ(aliases[expected.index].nSpeed, expected.speed) << expected.index;
        // The text follows the corrected number, so "fast" is kept as "1".
        EXPECT_EQ(aliases[expected.index].strSpeed, std::to_string(expected.speed)) << expected.index;
    }
    EXPECT_EQ(aliases[5].strAlias, "") << "an empty line is an alias without a name";
}

TEST_F(ShellDataFilesTest, SavingAfterAMissingFileWritesTheDefaultLine)
{
    // With no file to read, the load still leaves one DEFAULT alias, which the save then writes.
    app().LoadSyncDirAliases();
    app().SaveSyncDirAliases();
    EXPECT_EQ(TestHome::Read(home.Path("home/SYSTEM/syncdir32.dat")),
              "DEFAULT;W:\\Tarn\\Audio;DEFAULT;W:\\Tarn\\Import;*.wav;50\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.Path("home/SYSTEM")),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary file is left beside it";
}

} // namespace
