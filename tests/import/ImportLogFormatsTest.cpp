// The log import's settings and log forms: what the keys give, and what one line of each form
// becomes.
#include "import/ImportLogSettings.h"

#include "core/settings/CIniCache.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

namespace
{

// Text longer than the width is cut by the same resize, so a padded column holds exactly that many
// characters and cannot push the next one along.
std::string Pad(const std::string& text, size_t width)
{
    std::string padded = text;
    padded.resize(width, ' ');
    return padded;
}

class ImportLogFormatsTest : public ::testing::Test
{
protected:
    ImportLogFormatsTest() { ini.m_strDefaultFile = folder.Path("user.ini"); }

    // The keys are read anew on every call, so a test can change one and load again within the
    // same body. The moment is fixed at 30 April 2019, 06:05:09, because the report's file name is
    // built from it and from the playlist name.
    IMPORT_SETTINGS Load(int nKind = kImportTraffic, const std::string& playlist = "Morning")
    {
        IMPORT_SETTINGS settings;
        LoadImportSettings(ini, nKind, playlist, CTime(2019, 4, 30, 6, 5, 9), "/files/", settings);
        return settings;
    }

    // Declared before ini, so it is destroyed after it: the path that ini keeps as its default
    // file lies inside this folder.
    TestFolder folder;
    CIniCache ini;
};

TEST_F(ImportLogFormatsTest, FixedColumnsReadCartAirTimeAndAmPmLetter)
{
    // Columns count from one. In "12:30:00 A SPOT1" the letter stands at index 9, which is column
    // 10, and the cart starts at index 11, which is column 12. The length of 8 turns LONGCART9
    // into LONGCART.
    ini.PutInt("Automation", "ImportTrafficCartOffset", 12);
    ini.PutInt("Automation", "ImportTrafficCartLength", 8);
    ini.PutInt("Automation", "ImportTrafficAmPmOffset", 10);
    IMPORT_SETTINGS settings = Load();
    ASSERT_TRUE(settings.bAmPmEnable); // the AM/PM column lies past column 1
    struct CASE
    {
        const char* line;
        char delimiter;
        int nHour;
        int nMinute;
        const char* cart;
    };
    // Each line follows the one before: a time with one delimiter keeps the hour and minute.
    const CASE cases[] = {
        {"12:30:00 A SPOT1", ':', 0, 30, "SPOT1"},     {"12:30:00 P SPOT2   ", ':', 12, 30, "SPOT2"},
        {"01:15:00 p SPOT3", ':', 13, 15, "SPOT3"},    {"10:00    A SPOT4", ':', 13, 15, "SPOT4"},
        {"07.45.00 A SPOT5", '.', 7, 45, "SPOT5"},     {"08:10:00 A LONGCART9", ':', 8, 10, "LONGCART"},
    };
    // One record serves all the lines. The fourth case, "10:00    A SPOT4", has a single delimiter
    // and expects 13:15, the time left by the third case, so the order of the cases matters.
    IMPORT_RECORD record;
    for (const CASE& c : cases)
    {
        // A failure ends the test here, since the later cases build on what this call leaves in
        // the record.
        ASSERT_EQ(ReadLogLine(c.line, settings, c.delimiter, record), LOG_LINE_RESULT::kRecord) << c.line;
        EXPECT_EQ(record.nHour, c.nHour) << c.line;
        EXPECT_EQ(record.nMinute, c.nMinute) << c.line;
        EXPECT_EQ(record.nSecond, 0) << c.line;
        EXPECT_EQ(record.strCart, c.cart) << c.line;
        EXPECT_EQ(record.strRawLine, c.line);
    }
    // No cart, a line shorter than the cart column, and a time standing in the cart column.
    for (const char* skipped : {"", "10:00:00 A", "10:00:00 A 10:00:00"})
        EXPECT_EQ(ReadLogLine(skipped, settings, ':', record), LOG_LINE_RESULT::kSkipped) << skipped;
    // Damaged lines: a time that does not read, stray bytes.
    for (const std::string& damaged : {std::string("99:99:99 A SPOT1"), std::string("10:00:00 A SP\x01T1")})
        EXPECT_EQ(ReadLogLine(damaged, settings, ':', record), LOG_LINE_RESULT::kDamaged) << damaged;
}

TEST_F(ImportLogFormatsTest, CounterPointUsesItsOwnColumnsWhateverTheKeysSay)
{
    ini.PutString("Automation", "ImportMusicLogFormat", "CounterPoint");
    // This key and the fill mode below are set to values that differ from the form's own, so the
    // checks show that the form wins over them.
    ini.PutInt("Automation", "ImportMusicCartOffset", 3);
    ini.PutInt("Automation", "ImportMusicFillByMode", 2);
    ini.PutBool("Automation", "ImportMusicUpdateDescriptionEnabled", true);
    ini.PutBool("Automation", "ImportMusicUpdateArtistEnabled", true);
    IMPORT_SETTINGS settings = Load(kImportMusic);
    EXPECT_EQ(settings.nLogFormat, kLogCounterPoint);
    EXPECT_EQ(settings.nCartOffset, 9);
    EXPECT_EQ(settings.nCartLength, 20);
    EXPECT_EQ(settings.nFillMode, kFillByAirTime);
    EXPECT_EQ(settings.fields[kFieldDescription].nOffset, 75);
    EXPECT_EQ(settings.fields[kFieldDescription].nLength, 20);
    EXPECT_EQ(settings.fields[kFieldArtist].nOffset, 29);
    EXPECT_EQ(settings.fields[kFieldArtist].nLength, 46);
    EXPECT_EQ(ini.GetInt("Automation", "ImportMusicCartOffset", 0, false), 3); // the key keeps its value

    // The columns stand back to back: 8 characters of time, then the cart from column 9, the
    // artist from 9 + 20 = 29 and the title from 29 + 46 = 75. A changed width shifts everything
    // after it.
    const std::string line = "10:15:00" + Pad("CP100", 20) + Pad("The Artist", 46) + Pad("Song Title", 20);
    IMPORT_RECORD record;
    ASSERT_EQ(ReadLogLine(line, settings, ':', record), LOG_LINE_RESULT::kRecord);
    EXPECT_EQ(record.strCart, "CP100");
    EXPECT_EQ(record.nHour, 10);
    EXPECT_EQ(record.nMinute, 15);
    // The extra fields come back in the settings, not in the record, so the settings passed to the
    // call cannot be const.
    EXPECT_EQ(settings.fields[kFieldArtist].strValue, "The Artist");
    EXPECT_EQ(settings.fields[kFieldDescription].strValue, "Song Title");
}

TEST_F(ImportLogFormatsTest, CsvFieldsCountFromOneAndLoseTheirQuotes)
{
    ini.PutString("Automation", "ImportTrafficLogFormat", "csv");
    ini.PutInt("Automation", "ImportTrafficCartOffset", 3);
    ini.PutInt("Automation", "ImportTrafficAirTimeOffset", 2);
    ini.PutBool("Automation", "ImportTrafficUpdateDescriptionEnabled", true);
    ini.PutInt("Automation", "ImportTrafficDescriptionOffset", 5);
    IMPORT_SETTINGS settings = Load();
    ASSERT_EQ(settings.nLogFormat, kLogCsv);
    IMPORT_RECORD record;
    ASSERT_EQ(ReadLogLine("x,10:20:00,\"CART3\",4,\"Last\"", settings, ':', record), LOG_LINE_RESULT::kRecord);
    EXPECT_EQ(record.strCart, "CART3");
    EXPECT_EQ(record.nHour, 10);
    EXPECT_EQ(record.nMinute, 20);
    EXPECT_EQ(settings.fields[kFieldDescription].strValue, "Last"); // the last field loses its quotes too

    struct CASE
    {
        int nCartField;
        const char* cart;
    };
    // Field 4 has no quotes to lose and field 5 is the last one. Field 6 lies past the end and
    // field 0 before the first, and both leave the line without a cart, so it is skipped.
    for (const CASE& c : {CASE{4, "4"}, CASE{5, "Last"}, CASE{6, ""}, CASE{0, ""}})
    {
        // Changing the loaded settings is enough, without another load, because the cart's field
        // number is taken from them on each call.
        settings.nCartOffset = c.nCartField;
        const LOG_LINE_RESULT result = ReadLogLine("x,10:20:00,\"CART3\",4,\"Last\"", settings, ':', record);
        EXPECT_EQ(result, *c.cart ? LOG_LINE_RESULT::kRecord : LOG_LINE_RESULT::kSkipped) << c.nCartField;
        if (*c.cart)
        {
            EXPECT_EQ(record.strCart, c.cart) << c.nCartField;
        }
    }
}

TEST_F(ImportLogFormatsTest, SmartsEntriesSitByHourSegmentAndEntry)
{
    std::vector<uint8_t> day(kSmartsFileSize, ' ');
    const auto put = [&day](int nHour, int nSegment, int nEntry, const char* code) {
        // Hours and entries count from zero but segments from one. An entry is 5 bytes, a segment
        // 10 entries and an hour 12 segments. Hour 7, segment 3, entry 9 therefore starts at 4200
        // + 100 + 45 = 4345. Exactly five characters are copied, without the terminator, so a code
        // must have at least five.
        std::copy(code, code + 5, day.begin() + nHour * 600 + (nSegment - 1) * 50 + nEntry * 5);
    };
    put(7, 3, 0, "AB123");
    put(7, 3, 9, "ZZ999");
    // The last entry of the day: 13800 + 550 + 45 = 14395, so it ends at byte 14400.
    put(23, 12, 9, "LAST1");
    EXPECT_EQ(SmartsEntry(day, 7, 3, 0), "AB123");
    EXPECT_EQ(SmartsEntry(day, 7, 3, 9), "ZZ999");
    EXPECT_EQ(SmartsEntry(day, 23, 12, 9), "LAST1");
    EXPECT_EQ(SmartsEntry(day, 24, 1, 0), "");
    // By plain arithmetic this would land at 4200 + 600 = 4800, the first entry of hour 8 and
    // still inside the day. The answer has to be empty text, not another hour's entry.
    EXPECT_EQ(SmartsEntry(day, 7, 13, 0), "");
    for (const char* empty : {"SKIP ", "00000", "99999"})
        EXPECT_TRUE(IsEmptySmartsEntry(empty));
    EXPECT_FALSE(IsEmptySmartsEntry("AB123"));
}

TEST_F(ImportLogFormatsTest, SettingsClampAndNameTheReport)
{
    // Values outside 2 to 100 are pulled to the nearer end, and 80 passes unchanged.
    for (const auto& [nStored, nRead] : {std::pair{0, 2}, std::pair{500, 100}, std::pair{80, 80}})
    {
        ini.PutInt("Automation", "ImportTrafficThrottlePercent", nStored);
        EXPECT_EQ(Load().nThrottlePercent, nRead) << nStored;
    }
    ini.PutString("Automation", "ImportTrafficReportFilename", "D:\\Logs\\Rep.TXT");
    // The stored extension is dropped, and the playlist, date and time go between the stem and a
    // lower-case ".txt". Dots part the time because Windows file names cannot hold colons.
    EXPECT_EQ(Load().strReportFileName, "D:\\Logs\\Rep_Morning_04-30-2019.06-05-09.txt");
    // The music kind has a key of its own, unset here, so the name falls back to ImportReport in
    // the folder handed to the load.
    EXPECT_EQ(Load(kImportMusic).strReportFileName, "/files/ImportReport_Morning_04-30-2019.06-05-09.txt");

    ini.PutString("Automation", "ImportTrafficLogFormat", "sMaRtS");
    ini.PutInt("Automation", "ImportTrafficFillByMode", 2);
    const IMPORT_SETTINGS smarts = Load();
    EXPECT_EQ(smarts.nLogFormat, kLogSmarts);
    // The stored fill mode 2 has no effect with this form, just as with CounterPoint.
    EXPECT_EQ(smarts.nFillMode, kFillByAirTime);
    EXPECT_EQ(Load(kImportScheduleMusic).nFillMode, kFillByLengthAtNoon);
    ini.PutString("Automation", "ImportTrafficLogFormat", "Something Else");
    EXPECT_EQ(Load().nLogFormat, kLogUserDefined);

    // A first load writes the keys that end both rule lists, and the lists stay empty.
    const IMPORT_SETTINGS first = Load();
    EXPECT_TRUE(first.prefixes.empty());
    EXPECT_TRUE(first.ranges.empty());
    for (const char* key : {"Prefix0", "PrefixPath0", "PrefixMatchWholeName0", "PrefixAutoName0",
                            "PrefixAutonamePrefix0", "RangeEnable0", "RangeLo0", "RangeHi0", "RangePath0",
                            "RangeAutoName0", "RangeAutonamePrefix0"})
        EXPECT_NE(ini.GetString("Import Prefixes", key, "<missing>", false), "<missing>") << key;
    // Giving the first slot a prefix makes it a rule, and the list then ends after that one.
    ini.PutString("Import Prefixes", "Prefix0", "AB");
    ini.PutString("Import Prefixes", "PrefixPath0", " /spots ");
    const IMPORT_SETTINGS rules = Load();
    ASSERT_EQ(rules.prefixes.size(), 1u);
    // The blanks around the path are trimmed and a backslash is added at the end, even though the
    // path itself uses a forward slash.
    EXPECT_EQ(rules.prefixes[0]->strPath, "/spots\\");
}

TEST_F(ImportLogFormatsTest, RunSettingsCutTheDelimiterAndSplitTheForcedPrefixes)
{
    ini.PutString("Automation Import", "TimeDelimiter", "::");
    IMPORT_RUN_SETTINGS run;
    ReadImportRunSettings(ini, run);
    EXPECT_EQ(run.cTimeDelimiter, ':');
    // Reading also writes the shortened delimiter back to the key, so the stored value changes
    // from "::" to ":".
    EXPECT_EQ(ini.GetString("Automation Import", "TimeDelimiter", "", false), ":");
    struct CASE
    {
        const char* text;
        std::vector<std::string> prefixes;
    };
    // A prefix counts only when a comma follows it. "VT" alone gives nothing, and in ",,VT,,SW"
    // the empty pieces are passed over and the unended SW is dropped.
    for (const CASE& c : {CASE{"VT,SW,", {"VT", "SW"}}, CASE{"VT", {}}, CASE{",,VT,,SW", {"VT"}}, CASE{"", {}}})
        EXPECT_EQ(SplitForcedPrefixes(c.text), c.prefixes) << c.text;
}

} // namespace
