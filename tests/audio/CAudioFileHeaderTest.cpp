/*
 * Checks the text form of an audio file header and the values worked out from it. GetTaggedText
 * writes the text fields as tagged lines, and ReadTag takes a single field back out of such a
 * block. Normalize turns the texts into times, hour flags, fade types and dates, so the tests set
 * the texts, call it and then look at the results. Several tests keep one header through many
 * cases, so a value left over from an earlier case can show up as a failure.
 */
#include "audio/CAudioFileHeader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Searches on from just past the last CR LF, so two breaks in a row give an empty line. Text after
// the last break fails the test and is left out of the result.
std::vector<std::string> SplitCrLfLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", start))
    {
        lines.push_back(text.substr(start, at - start));
        start = at + 2;
    }
    EXPECT_EQ(start, text.size()) << "text after the last CR LF";
    return lines;
}

CTime Local(int year, int month, int day, int hour, int minute, int second)
{
    return CTime(year, month, day, hour, minute, second);
}
} // namespace

TEST(CAudioFileHeaderTest, TaggedTextHasEveryTagLineInOrder)
{
    CAudioFileHeader header;
    header.Description = "Morning ID";

    const std::vector<std::string> lines = SplitCrLfLines(header.GetTaggedText());

    // Day parts are always written from the hour flags, which allow every hour by default.
    const std::vector<std::string> expected = {
        "ZELKBEGN",       "ZELKDESC:Morning ID", "ZELKOUTC:", "ZELKLPLD:", "ZELKTPLD:", "ZELKSAVD:",
        "ZELKCATG:",      "ZELKSTAT:",           "ZELKARST:", "ZELKSTRT:", "ZELKSTOP:", "ZELKINTM:",
        "ZELKOTTM:",      "ZELKINFD:",           "ZELKOTFD:", "ZELKCDAT:", "ZELKMDAT:",
        "ZELKDAYP:" + std::string(42, 'O'),      "ZELKISCI:", "ZELKTAG1:", "ZELKALBM:", "ZELKYEAR:",
        "ZELKISRC:",      "ZELKENDL"};
    // The 42 characters after ZELKDAYP: cover four hours each, 42 * 4 = 168, the hours of a week.
    // 'O' is 0x4F, whose low four bits are all set.
    EXPECT_EQ(lines, expected);
}

TEST(CAudioFileHeaderTest, ValuesSurviveTheBlockWithLineBreaksAsBrTags)
{
    struct Case
    {
        const char* value;
        const char* stored;
        const char* readBack;
    };
    // CR LF, a lone CR and a lone LF are all stored as <BR> and come back as CR LF, so the kind of
    // break is not kept. Outer blanks are stored as they are and trimmed by ReadTag. A <BR> typed
    // into the value also reads back as a line break.
    const Case cases[] = {
        {"a\r\nb", "a<BR>b", "a\r\nb"},
        {"a\rb", "a<BR>b", "a\r\nb"},
        {"a\nb\n\nc", "a<BR>b<BR><BR>c", "a\r\nb\r\n\r\nc"},
        {"  padded value \t", "  padded value \t", "padded value"},
        {"x<BR>y", "x<BR>y", "x\r\ny"},
        {"ZELKDESC:fake", "ZELKDESC:fake", "ZELKDESC:fake"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        CAudioFileHeader header;
        header.Tag1 = c.value;
        const std::string text = header.GetTaggedText();
        EXPECT_NE(text.find(std::string("\r\nZELKTAG1:") + c.stored + "\r\n"), std::string::npos);

        std::string field = "stale";
        CAudioFileHeader::ReadTag(text, "ZELKTAG1:", field);
        EXPECT_EQ(field, c.readBack);
    }
}

TEST(CAudioFileHeaderTest, ReadTagEmptiesTheFieldWithoutATagOrALineEnd)
{
    const struct
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"ZELKBEGN\r\nZELKOUTC:out\r\nZELKENDL\r\n", ""},
        {"ZELKBEGN\r\nZELKDESC:no line end", ""},
        {"ZELKDESC:   \r\n", ""},
        {"ZELKDESC:first\r\nZELKDESC:second\r\n", "first"},
        {"junk before ZELKDESC:found\r\n", "found"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        // The old content shows that ReadTag clears the field itself when the tag is absent or its
        // line never ends.
        std::string field = "stale";
        CAudioFileHeader::ReadTag(c.text, "ZELKDESC:", field);
        EXPECT_EQ(field, c.expected);
    }
}

TEST(CAudioFileHeaderTest, SecondsTextToMsReadsTwoDecimalPlaces)
{
    // Decimals past the second are dropped, not rounded: 12.345 gives 12340. Reading stops at the
    // first character that does not fit, so 1:30 gives one second. In the last two rows the 5 is
    // first the 70th character, which is ignored, then the 69th, which counts.
    const struct
    {
        std::string text;
        int32_t ms;
    } cases[] = {
        {"12.5", 12500}, {"12.34", 12340}, {"12.345", 12340}, {".5", 500},   {"7", 7000},
        {"1:30", 1000},  {"", 0},          {"abc", 0},        {"3.", 3000},  {"2.x5", 2000},
        // Only the first 69 characters count.
        {std::string(69, '0') + "5", 0},   {std::string(68, '0') + "5", 5000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SecondsTextToMs(c.text), c.ms) << '"' << c.text << '"';
}

TEST(CAudioFileHeaderTest, DayPartsTextAndHourFlags)
{
    CAudioFileHeader header;
    header.DayParts = "";
    header.DayPartFlags.fill(0);
    header.Normalize();
    for (uint8_t flag : header.DayPartFlags)
        ASSERT_EQ(flag, 1) << "an empty text allows every hour";

    header.DayParts = "@";
    header.Normalize();
    // '@' is 0x40 with its low four bits clear, so hours 0 to 3 are off; hours past the end of the
    // text are allowed.
    for (int hour = 0; hour < CAudioFileHeader::kDayPartHours; ++hour)
        ASSERT_EQ(header.DayPartFlags[hour], hour < 4 ? 0 : 1) << hour;

    // Bit 0 of each character is the first of its four hours; higher bits are ignored.
    header.DayParts = "A\x7f";
    header.Normalize();
    EXPECT_EQ((std::vector<int>(header.DayPartFlags.begin(), header.DayPartFlags.begin() + 9)),
              (std::vector<int>{1, 0, 0, 0, 1, 1, 1, 1, 1}));

    // Saturday 23:00 is the top bit of the last character; Sunday 00:00 the low bit of the first.
    header.DayPartFlags.fill(1);
    header.DayPartFlags[0] = 0;
    header.DayPartFlags[167] = 0;
    header.EncodeDayParts();
    // Clearing bit 0 turns 'O' (0x4F) into 'N' (0x4E); clearing bit 3 turns it into 'G' (0x47).
    EXPECT_EQ(header.DayParts, "N" + std::string(40, 'O') + "G");

    const auto flags = header.DayPartFlags;
    // With the flags wiped, they can come back only from the text that EncodeDayParts wrote.
    header.DayPartFlags.fill(0);
    header.Normalize();
    EXPECT_EQ(header.DayPartFlags, flags);
}

TEST(CAudioFileHeaderTest, NormalizeDerivesTimesFadesAndLengths)
{
    CAudioFileHeader header;
    header.IntroTime = "12.345";
    header.OutroTime = "3.5";
    header.LengthInMS = 10000;
    header.Normalize();
    // 12.345 reads as 12340 ms, more than the cut's 10000, so it is held to the length; 3500 ms
    // fits and stays.
    EXPECT_EQ(header.IntroMs, 10000);
    EXPECT_EQ(header.OutroMs, 3500);
    EXPECT_EQ(header.LengthSeconds, 10);

    // The time texts are still set, yet a length of 0 holds both times to 0.
    header.LengthInMS = 0;
    header.Normalize();
    EXPECT_EQ(header.IntroMs, 0);
    EXPECT_EQ(header.OutroMs, 0);

    // Rounds to the nearest second, a half going up.
    for (const auto& [length, seconds] : {std::pair{1499, 1}, {1500, 2}, {0, 0}})
    {
        header.LengthInMS = length;
        header.Normalize();
        EXPECT_EQ(header.LengthSeconds, seconds) << length;
    }
}

TEST(CAudioFileHeaderTest, FadeNamesIgnoreCase)
{
    const struct
    {
        const char* name;
        int32_t type;
    } cases[] = {
        {"", kFadeNone},           {"none", kFadeNone},
        {"fade up", kFadeFade},    {"Fade Down", kFadeFade},
        {"FADE", kFadeFade},       {"talkover", kFadeTalkOver},
        {"talk over NEXT cart", kFadeTalkOver},
        {"EOM", kFadeEndOfMusic},  {"end of music", kFadeEndOfMusic},
        {"Crossfade", kFadeNone},  {" FADE", kFadeNone},
    };
    CAudioFileHeader header;
    for (const auto& c : cases)
    {
        // Containing a known word is not enough: Crossfade and a name with a leading space give
        // kFadeNone, which for Crossfade must also replace the kFadeEndOfMusic of the row before.
        header.IntroFade = c.name;
        header.OutroFade = c.name;
        header.Normalize();
        EXPECT_EQ(header.IntroType, c.type) << c.name;
        EXPECT_EQ(header.OutroType, c.type) << c.name;
    }
}

TEST(CAudioFileHeaderTest, NormalizeParsesDatesWithStartAndEndOfDayDefaults)
{
    CAudioFileHeader header;
    header.Normalize();
    EXPECT_EQ(header.StartDateValue, Local(1980, 1, 1, 0, 0, 0));
    EXPECT_EQ(header.StopDateValue, Local(2036, 12, 31, 23, 59, 59));

    // Dates are month first, and the two-digit year 25 means 2025. Without a time of day, a start
    // counts from 00:00:00 and a stop runs to 23:59:59. The file size needs more than 32 bits.
    header.StartDate = "03/04/25";
    header.StopDate = "11/30/2026";
    header.FileDateAtIngest = "07/08/2024 13:14:15";
    header.FileSizeAtIngest = "5000000000";
    header.Normalize();
    EXPECT_EQ(header.StartDateValue, Local(2025, 3, 4, 0, 0, 0));
    EXPECT_EQ(header.StopDateValue, Local(2026, 11, 30, 23, 59, 59));
    EXPECT_EQ(header.FileDate, Local(2024, 7, 8, 13, 14, 15));
    EXPECT_EQ(header.FileSize, 5000000000LL);

    header.StopDate = "01/02/2099 10:20:30";
    header.FileSizeAtIngest = "not a number";
    header.Normalize();
    // Only the year is brought down to 2036; month, day and time stay as given.
    EXPECT_EQ(header.StopDateValue, Local(2036, 1, 2, 10, 20, 30));
    EXPECT_EQ(header.FileSize, 0);
}

TEST(CAudioFileHeaderTest, CopyFromTakesTextsButLeavesLengthFormatAndCacheState)
{
    CAudioFileHeader source;
    source.Path = "/audio/a.wav";
    source.Description = "Title";
    source.ISRC = "US-XXX-24-00001";
    source.FileSizeAtIngest = "123";
    source.NewsMakerStatus = "Ready";
    source.DayPartFlags.fill(0);
    // Set without an IntroTime text, so the target can get 1500 only as a copied value, not by
    // working it out again.
    source.IntroMs = 1500;
    source.OutroType = kFadeTalkOver;
    source.SampleRate = 48000;
    source.SourceFound = true;
    source.LengthInMS = 99000;
    source.Segments[0].SegmentName = "Intro";
    source.Format.wfx.nChannels = 1;
    source.InUseCount = 3;
    source.ExtraFields.push_back({1, 2, 3});

    CAudioFileHeader target;
    // A length of its own, so that both a copy of 99000 and a reset to 0 would be noticed.
    target.LengthInMS = 1234;
    target.CopyFrom(source);

    EXPECT_EQ(target.Path, "/audio/a.wav");
    EXPECT_EQ(target.Description, "Title");
    EXPECT_EQ(target.ISRC, "US-XXX-24-00001");
    EXPECT_EQ(target.FileSizeAtIngest, "123");
    EXPECT_EQ(target.NewsMakerStatus, "Ready");
    EXPECT_EQ(target.DayPartFlags, source.DayPartFlags);
    EXPECT_EQ(target.IntroMs, 1500);
    EXPECT_EQ(target.OutroType, kFadeTalkOver);
    EXPECT_EQ(target.SampleRate, 48000);
    EXPECT_TRUE(target.SourceFound);

    EXPECT_EQ(target.LengthInMS, 1234);
    EXPECT_EQ(target.Segments[0].SegmentName, "");
    EXPECT_EQ(target.Format.wfx.nChannels, 2);
    // Channels count themselves in a header when they open its cut and uncount on Eject; a copied
    // count would include uses that nobody takes off the copy.
    EXPECT_EQ(target.InUseCount, 0);
    EXPECT_TRUE(target.ExtraFields.empty());
}
