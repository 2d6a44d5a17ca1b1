/*
 * Checks the application's text and unit conversions, its clearing of the audio temporary folder
 * and the directory groups it writes into COOL.INI. The conversions are static and need no set-up.
 * The other tests run on a user's settings in a temporary home and read results back from the
 * disk, so cached settings are flushed first.
 */
#include "UserSettingsFixture.h"

#include <filesystem>

TEST(AppHelpersTest, SecondsTextToMsReadsThreeDecimalPlaces)
{
    // Digits after the third decimal are cut, so 0.0071 gives 7 ms. Reading stops at the first
    // character that is not part of the number: 3.x5 gives 3000 and 4.1x9 gives 4100.
    const std::pair<const char*, int> cases[] = {
        {"2", 2000}, {"1.5", 1500}, {"1.25", 1250}, {"0.0071", 7}, {"3.x5", 3000},
        {"", 0},     {".5", 500},   {"12.", 12000}, {"4.1x9", 4100},
    };
    for (const auto& [text, ms] : cases)
        EXPECT_EQ(CQVApp::SecondsTextToMs(text), ms) << '"' << text << '"';
}

TEST(AppHelpersTest, FormatHmsDropsWholeDays)
{
    // 90061000 ms is one day (86400000) plus 3661 seconds, and only the 01:01:01 is shown.
    EXPECT_EQ(CQVApp::FormatHms(90061000), "01:01:01");
    EXPECT_EQ(CQVApp::FormatHms(0), "00:00:00");
    EXPECT_EQ(CQVApp::FormatHms(86399999), "23:59:59");
}

TEST(AppHelpersTest, TwipsToDecimalRoundsAndDropsTrailingZeros)
{
    struct Case
    {
        int twips, decimals;
        const char* text;
    };
    // An inch has 1440 twips. 100 / 1440 is 0.069, rounded to 0.07; 1439 and 1441 both round to
    // 1.00 and lose their zeros; 2160 is 1.5, which becomes 2 without decimals.
    const Case cases[] = {
        {1440, 2, "1\""},  {720, 2, "0.5\""},  {1800, 2, "1.25\""}, {-720, 2, "-0.5\""},
        {1439, 2, "1\""},  {100, 2, "0.07\""}, {1441, 2, "1\""},    {0, 2, "0\""},
        {2160, 0, "2\""},
    };
    for (const Case& c : cases)
    {
        std::string text;
        CQVApp::TwipsToDecimal(text, c.twips, c.decimals);
        EXPECT_EQ(text, c.text) << c.twips << " with " << c.decimals;
    }
}

TEST(AppHelpersTest, DecimalToTwipsTakesANumberAndAnOptionalInchMark)
{
    // The result is rounded to a whole twip: 0.0003472 * 1440 is just under 0.5 and gives 0, while
    // 0.00035 * 1440 is 0.504 and gives 1.
    const std::pair<const char*, int> good[] = {
        {"1.25", 1800}, {"1.25 \"", 1800}, {"1.25\"", 1800}, {"-0.5", -720}, {"0.0003472", 0}, {"0.00035", 1},
    };
    for (const auto& [text, twips] : good)
    {
        int result = -99;
        EXPECT_TRUE(CQVApp::DecimalToTwips(text, result)) << text;
        EXPECT_EQ(result, twips) << text;
    }
    for (const char* text : {"", "1.25in", "1.25\"\"", "1.25 x", "nan", "1e300"})
    {
        // A value no case produces, so the check below shows that a refused text leaves the result
        // untouched.
        int result = -99;
        EXPECT_FALSE(CQVApp::DecimalToTwips(text, result)) << text;
        EXPECT_EQ(result, -99) << text;
    }
}

TEST(AppHelpersTest, MetadataFieldNamesBothWays)
{
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(CQVApp::MetadataFieldFromName(CQVApp::MetadataFieldName(i)), i);
    EXPECT_EQ(CQVApp::MetadataFieldFromName("artist"), 2);
    EXPECT_EQ(CQVApp::MetadataFieldFromName("Title"), 0);
    // An index outside 0 to 7 falls back to Description on either side.
    EXPECT_EQ(CQVApp::MetadataFieldName(8), "Description");
    EXPECT_EQ(CQVApp::MetadataFieldName(-1), "Description");
}

class AppServicesTest : public UserSettingsTest
{
protected:
    void SetUp() override
    {
        UserSettingsTest::SetUp();
        // A station folder that the temporary folder must never reach.
        TestHome::Write(home.Path("System/CusDir32.dat"), "Music;" + home.Path("Music/") + "\r\n");
        home.MakeFolder("Music");
    }
};

TEST_F(AppServicesTest, DeletesOnlyTheRegularFilesOfTheUsersTempFolder)
{
    namespace fs = std::filesystem;
    home.MakeFolder("AudioTemp/sub");
    for (const char* name : {"AudioTemp/a.wav", "AudioTemp/b.tmp", "AudioTemp/sub/keep.wav", "Music/keep.wav"})
        TestHome::Write(home.Path(name), "x");
    // Both links stay: clearing skips whatever is not a regular file itself, and it does not go
    // through the directory link into Music.
    fs::create_symlink(home.Path("Music/keep.wav"), home.Path("AudioTemp/link.wav"));
    fs::create_directory_symlink(home.Path("Music"), home.Path("AudioTemp/music"));

    App().m_strAudioTempPath = home.Path("AudioTemp/");
    App().ClearAudioTempFolder();

    EXPECT_FALSE(fs::exists(home.Path("AudioTemp/a.wav")));
    EXPECT_FALSE(fs::exists(home.Path("AudioTemp/b.tmp")));
    EXPECT_TRUE(fs::exists(home.Path("AudioTemp/sub/keep.wav")));
    EXPECT_TRUE(fs::is_symlink(home.Path("AudioTemp/link.wav")));
    EXPECT_TRUE(fs::exists(home.Path("Music/keep.wav")));
    EXPECT_EQ(App().m_strAudioTempPath, home.Path("AudioTemp/"));
}

TEST_F(AppServicesTest, SharedFolderIsReplacedAndLeftAlone)
{
    namespace fs = std::filesystem;
    // The station folder itself, a folder inside it and the home that contains it are all refused;
    // the user's own folder takes their place.
    for (const char* folder : {"Music/", "Music/Temp/", ""})
    {
        home.MakeFolder(std::string("Music/Temp"));
        TestHome::Write(home.Path(std::string(folder) + "keep.wav"), "x");
        App().m_strAudioTempPath = home.Path(folder);
        App().ClearAudioTempFolder();
        EXPECT_TRUE(fs::exists(home.Path(std::string(folder) + "keep.wav"))) << folder;
        EXPECT_EQ(App().m_strAudioTempPath, "C:/Tarn/Temp/ann/") << folder;
    }
    App().m_iniCache.FlushAll();
    EXPECT_EQ(OnDisk(UserIni(), kUserSettingsSection, "AudioTempPath"), "C:/Tarn/Temp/ann/");
}

TEST_F(AppServicesTest, ReplacementFolderIsClearedItself)
{
    home.MakeFolder("Drive_C/Tarn/Temp/ann");
    TestHome::Write(home.Path("Drive_C/Tarn/Temp/ann/old.wav"), "x");
    App().m_strAudioTempPath = "";
    App().ClearAudioTempFolder();
    EXPECT_FALSE(std::filesystem::exists(home.Path("Drive_C/Tarn/Temp/ann/old.wav")));
}

TEST_F(AppServicesTest, WithoutAUserNothingIsTouched)
{
    TestHome::Write(home.Path("keep.wav"), "x");
    // A name that would climb out of the Temp folder cannot form a replacement path, so neither
    // the setting nor the files change.
    App().m_strUserName = "../x";
    App().m_strAudioTempPath = home.Path();
    App().ClearAudioTempFolder();
    EXPECT_TRUE(std::filesystem::exists(home.Path("keep.wav")));
    EXPECT_EQ(App().m_strAudioTempPath, home.Path());
}

TEST_F(AppServicesTest, EditorDirectoryGroupsPointAtTheRecordFolder)
{
    CQVApp& app = App();
    app.m_strLastRecordFolder = "/srv/rec/";
    ::setenv("windir", home.Path("Windows").c_str(), 1);

    app.SetEditorDirectoryGroups(); // no COOL.INI: nothing written
    EXPECT_FALSE(std::filesystem::exists(home.Path("Windows/COOL.INI")));

    home.MakeFolder("Windows");
    TestHome::Write(home.Path("Windows/COOL.INI"),
                    "[DirGroup -32764]\r\nNumItems=2\r\nItem0=a\r\nItem1=b\r\nItem2=c\r\n");
    app.SetEditorDirectoryGroups();
    app.m_iniCache.FlushAll();
    ::unsetenv("windir");
    const std::string file = home.Path("Windows/COOL.INI");
    for (const char* section : {"DirGroup -32764", "DirGroup -32768"})
    {
        EXPECT_EQ(OnDisk(file, section, "NumItems"), "1") << section;
        EXPECT_EQ(OnDisk(file, section, "Item0"), "/srv/rec") << section;
    }
    // Item1 lay within the old count of two and is removed; Item2 lay beyond it and stays.
    EXPECT_EQ(OnDisk(file, "DirGroup -32764", "Item1"), "");
    EXPECT_EQ(OnDisk(file, "DirGroup -32764", "Item2"), "c");
}
