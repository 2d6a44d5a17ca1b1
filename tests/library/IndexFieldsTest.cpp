/*
 * Pins the text forms of index fields, mostly with tables of input and expected result. Sizes are
 * checked in both directions, since the rounded text is all that can be read back.
 */
#include "library/IndexFields.h"

#include <gtest/gtest.h>

namespace
{

TEST(IndexFieldsTest, SizesRoundToWholeUnitsInThreeCharacters)
{
    // The unit follows the bytes before rounding: 999600 is below 1000000, so it becomes 999.6 and
    // then "1000 KB", not "  1 MB". The last column is what the text gives back, not the original
    // bytes.
    const struct
    {
        uint64_t bytes;
        const char* text;
        int64_t held;
    } cases[] = {
        {999600, "1000 KB", 1000000},       {500, "  1 KB", 1000},
        {499, "  0 KB", 0},                 {0, "  0 KB", 0},
        {999499, "999 KB", 999000},         {1000000, "  1 MB", 1000000},
        {999500000, "1000 MB", 1000000000}, {1500000000, "  2 GB", 2000000000},
        {12345678901234, "12346 GB", 12346000000000},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(FormatIndexFileSize(c.bytes), c.text) << c.bytes;
        EXPECT_EQ(ParseIndexFileSize(c.text), c.held) << c.text;
    }
    EXPECT_EQ(ParseIndexFileSize("  7"), 7000) << "no unit reads as KB";
    EXPECT_EQ(ParseIndexFileSize("  7 TB"), 0);
    EXPECT_EQ(ParseIndexFileSize(""), 0);
}

TEST(IndexFieldsTest, LengthsAndAttributes)
{
    EXPECT_EQ(FormatIndexLength(0), "00:00:00.00");
    // 3600000 + 120000 + 3456 milliseconds; the final 6 is dropped, not rounded up.
    EXPECT_EQ(FormatIndexLength(3723456), "01:02:03.45");
    EXPECT_EQ(FormatIndexLength(360000000), "100:00:00.00") << "hours are not wrapped";

    FOLDER_ENTRY entry;
    EXPECT_EQ(FormatIndexAttributes(entry), "    ");
    entry.bReadOnly = entry.bHidden = true;
    EXPECT_EQ(FormatIndexAttributes(entry), " RH ");
}

TEST(IndexFieldsTest, NamesTheIndexesLeaveOut)
{
    const std::pair<const char*, bool> cases[] = {
        {"x.tmp", false},          {"abcd.tmp", true},    {"ABCD.TMP", true}, {"song.wav.tmp.123", true},
        {"cut.tmp.wav", true},     {"longname.tmp", true}, {".tmp", false},  {"cut.wav", false},
        {"a.tmpx", false},
    };
    for (const auto& [name, temporary] : cases)
        EXPECT_EQ(HasTemporaryTail(name), temporary) << name;

    EXPECT_EQ(SanitizeIndexName("a,b:c/d\\e\"f.wav"), "a-b-c-d-e-f.wav");
    EXPECT_EQ(IndexFieldText("one, two,"), "one_ two_");
    // Only the last extension is replaced, so dots inside the name survive.
    EXPECT_EQ(SidecarName("song.one.mp3"), "song.one.mtx");
    EXPECT_EQ(LowerExtensionWithDot("Cut.PKF"), ".pkf");
    EXPECT_EQ(ExtensionAfterLastDot("noext"), "");
}

} // namespace
