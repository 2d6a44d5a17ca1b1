/*
 * Checks the WaveLogFields helpers that turn settings and index records into what a media log
 * displays: column order, headings, widths, field texts and pane texts. The fixture points a
 * CIniCache at two ini files in a temporary folder, and tests write settings there before calling
 * the helper again. The remaining checks pass their values straight to the helper.
 */
#include "core/settings/CIniCache.h"
#include "library/WaveLogFields.h"
#include "library/tagIndexStruct.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

namespace
{
class WaveLogFieldsTest : public ::testing::Test
{
protected:
    // Both files must be set before any read, since reading the columns also creates missing
    // entries.
    WaveLogFieldsTest()
    {
        settings.m_strDefaultFile = folder.Path("user.ini");
        settings.m_strSystemFile = folder.Path("System.ini");
    }

    TestFolder folder;
    CIniCache settings;
};
} // namespace

TEST_F(WaveLogFieldsTest, ColumnListEndsAtTheFirstNoneAndCountsBigFieldsAsNone)
{
    EXPECT_EQ(WaveLogFields::ReadColumnFields(settings).size(), 24u);
    EXPECT_EQ(settings.GetInt("WaveLog Columns", "Column24", -1, false), 24) << "created with its own number";

    settings.PutInt("WaveLog Columns", "Column3", 0);
    EXPECT_EQ(WaveLogFields::ReadColumnFields(settings), (std::vector<int>{1, 2}));
    // There are 24 fields, so 25 ends the list just as 0 does.
    settings.PutInt("WaveLog Columns", "Column3", 25);
    EXPECT_EQ(WaveLogFields::ReadColumnFields(settings), (std::vector<int>{1, 2}));
    settings.PutInt("WaveLog Columns", "Column1", 0);
    EXPECT_TRUE(WaveLogFields::ReadColumnFields(settings).empty());
}

TEST_F(WaveLogFieldsTest, HeadingsComeFromTheSettingsAndTheEditorsLabels)
{
    // The array index is the field number less one: index 0 is column field 1.
    std::array<std::string, 24> labels;
    labels[0] = "Cut";     // Filename takes the editor's label
    labels[2] = "Runtime"; // Length does not
    auto headings = WaveLogFields::ReadHeadings(settings, labels);
    EXPECT_EQ(headings[0], "Cut");
    EXPECT_EQ(headings[2], "Length");
    EXPECT_EQ(headings[23], "ISRC");

    settings.PutBool("WaveLog Columns", "UseColumnHeadingsFromEditor", false);
    headings = WaveLogFields::ReadHeadings(settings, labels);
    EXPECT_EQ(headings[0], "Filename");
}

TEST_F(WaveLogFieldsTest, WidthsDefaultTo100AndTheLastThreeAreHeldTo1000)
{
    // Text that is no number and positions past the end of the list both give 100.
    const auto widths = WaveLogFields::ParseColumnWidths("50,1500,,x");
    EXPECT_EQ(widths[0], 50);
    EXPECT_EQ(widths[1], 1500) << "only the last three are held";
    EXPECT_EQ(widths[3], 100);
    EXPECT_EQ(widths[23], 100);

    // Formats and parses again: of 24 widths of 1500, only indexes 21 to 23 come back as 1000.
    std::array<int, 24> stored;
    stored.fill(1500);
    const auto held = WaveLogFields::ParseColumnWidths(WaveLogFields::FormatColumnWidths(stored));
    EXPECT_EQ(held[20], 1500);
    EXPECT_EQ(held[21], 1000);
    EXPECT_EQ(held[22], 1000);
    EXPECT_EQ(held[23], 1000);
}

TEST_F(WaveLogFieldsTest, HundredthsFollowTheSystemSettingWithItsOldSpelling)
{
    EXPECT_FALSE(WaveLogFields::ReadDisplayHundredths(settings));
    settings.PutStringFromFile("AudioLog", "DisplayHundreths", "on", settings.m_strSystemFile);
    EXPECT_TRUE(WaveLogFields::ReadDisplayHundredths(settings));
    // Both spellings are now stored with opposite values, and the correctly spelled key wins.
    settings.PutStringFromFile("AudioLog", "DisplayHundredths", "No", settings.m_strSystemFile);
    EXPECT_FALSE(WaveLogFields::ReadDisplayHundredths(settings));

    tagIndexStruct record;
    record.strLength = "00:03:25.50";
    EXPECT_EQ(WaveLogFields::FieldText(record, WaveLogFields::kFieldLength, false), "00:03:25");
    EXPECT_EQ(WaveLogFields::FieldText(record, WaveLogFields::kFieldLength, true), "00:03:25.50");
    // A field number past the last one gives an empty text, not an error.
    EXPECT_EQ(WaveLogFields::FieldText(record, 25, true), "");
}

TEST_F(WaveLogFieldsTest, PaneTexts)
{
    // Lengths are in hundredths of a second, 360000 to the hour, and hours run on past 24. The
    // 6150 below is 61.5 seconds, shown as 00:01:01 because the fraction is dropped.
    EXPECT_EQ(WaveLogFields::FormatTotalLength(30LL * 360000), "30:00:00");
    EXPECT_EQ(WaveLogFields::FormatTotalLength(0), "00:00:00");
    EXPECT_EQ(WaveLogFields::FormatTotalLength(6150), "00:01:01");
    // A megabyte counts as 1000000 bytes here.
    EXPECT_EQ(WaveLogFields::FormatFreeSpace(2500000000ULL), "2500mb Free");
    EXPECT_EQ(WaveLogFields::SortColumnName(0), "Filename");
    EXPECT_EQ(WaveLogFields::SortColumnName(12), "Saved by");
    EXPECT_EQ(WaveLogFields::SortColumnName(23), "ISRC");
}
