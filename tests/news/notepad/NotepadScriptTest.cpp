/*
 * Checks the text rules for scripts: counting words, adding up timings in braces, finding audio
 * cues, formatting lengths, converting markup and laying out the print header. Script text comes
 * in as a list of lines that keep their closing CR, and several rules depend on that CR, so the
 * tables write it out. Each function is called on plain values with no window or file, and out
 * parameters are reused between calls to show when they are overwritten.
 */
#include "news/notepad/NotepadScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace NotepadScript;

TEST(NotepadScriptTest, WordsCountOnlyTokensFollowedByABlankOrBreak)
{
    struct CASE
    {
        std::vector<std::string> lines;
        int nWords;
    };
    // In the first row "three" ends the text with nothing after it and is not counted; the CR of
    // the second row makes it the third word. Two blanks in a row add no empty word.
    const CASE cases[] = {
        {{"one two three"}, 2},
        {{"one two three\r", ""}, 3},
        {{"Hello,  world\r", ""}, 2},
        {{"[x.wav] {30} {+10} ***\r", ""}, 1},
        {{"{-5} [c:\\audio\\a.wav] go\r", "x"}, 2},
        {{""}, 0},
    };
    for (const CASE& test : cases)
        EXPECT_EQ(CountWords(test.lines), test.nWords) << test.lines.front();
}

TEST(NotepadScriptTest, BraceTimingsTakeOneTimingALine)
{
    struct CASE
    {
        const char* line;
        long long nMs;
    };
    // A line gives its first brace: "{10} {20}" is 10 s, not 30. A sign is allowed, text after the
    // number is ignored, and a closing brace ahead of the opening one makes the line count 0.
    const CASE cases[] = {
        {"[x.wav] {30} {+10} ***\r", 30000}, {"{10} {20}\r", 10000}, {"{-5}", -5000},
        {"{abc}", 0},                        {"} then {4}", 0},     {"{ +7 sec}", 7000},
    };
    for (const CASE& test : cases)
        EXPECT_EQ(SumBraceTimes({test.line}), test.nMs) << test.line;
    // Lines are added with their sign: 10 + 20 - 5 = 25 s.
    EXPECT_EQ(SumBraceTimes({"{10}\r", "{20}\r", "{-5}"}), 25000);
}

TEST(NotepadScriptTest, StatisticsCuesSkipSignedBraces)
{
    std::string cue;
    EXPECT_TRUE(FindStatsCue(" [ c:/a.wav ] ", cue));
    EXPECT_EQ(cue, "c:/a.wav");
    EXPECT_TRUE(FindStatsCue("{30}", cue));
    EXPECT_FALSE(FindStatsCue("{+10}", cue));
    EXPECT_FALSE(FindStatsCue("{-5}", cue));
    EXPECT_FALSE(FindStatsCue("[ ]", cue));
    EXPECT_FALSE(FindStatsCue("no cue", cue));
}

TEST(NotepadScriptTest, PlayCueScanJoinsRunOnLinesAndGivesUpAfterFive)
{
    const std::vector<std::string> lines = {"Read this\r", "[/audio/\r", "a.wav]\r", "{/b.wav}\r", "end"};
    CUE_SCAN scan = ScanPlayCue(lines, 0);
    ASSERT_TRUE(scan.bFound);
    EXPECT_EQ(scan.nFirstLine, 1);
    EXPECT_EQ(scan.path, "/audio/\ra.wav");
    EXPECT_EQ(scan.scannedText, "[/audio/\ra.wav]\r");
    scan = ScanPlayCue(lines, 2);
    EXPECT_TRUE(scan.bFound);
    EXPECT_EQ(scan.path, "/b.wav");
    EXPECT_EQ(scan.nFirstLine, 3);
    EXPECT_FALSE(ScanPlayCue(lines, 4).bFound);
    EXPECT_EQ(ScanPlayCue(lines, 4).nFirstLine, -1);

    const std::vector<std::string> unclosed = {"[a\r", "b\r", "c\r", "d\r", "e\r", "f\r", "g]"};
    scan = ScanPlayCue(unclosed, 0);
    EXPECT_FALSE(scan.bFound);
    EXPECT_EQ(scan.nFirstLine, 0);
    EXPECT_TRUE(ScanPlayCue({"[a\r", "b\r", "c\r", "d\r", "e\r", "f]"}, 0).bFound);
}

TEST(NotepadScriptTest, LineCueOfTheCacheCopy)
{
    EXPECT_EQ(LineCue("x [  /a/b.wav] y"), "/a/b.wav");
    // The closing bracket need not match the opening one.
    EXPECT_EQ(LineCue("{c.wav]"), "c.wav");
    EXPECT_EQ(LineCue("] before [x"), "");
    EXPECT_EQ(LineCue("nothing"), "");
}

TEST(NotepadScriptTest, CueLengthsRoundToWholeSeconds)
{
    // 59.6 s round to 60, shown as minutes with a leading colon; from an hour on the colon goes.
    // The turn to the next second is at 495 ms, not 500, as when hundredths are rounded first:
    // 0.495 becomes 0.50 and then 1.
    EXPECT_EQ(FormatCueLength(59600), ":01:00");
    EXPECT_EQ(FormatCueLength(59400), ":59");
    EXPECT_EQ(FormatCueLength(3600200), "01:00:00");
    EXPECT_EQ(FormatCueLength(0), ":00");
    EXPECT_EQ(FormatCueLength(494), ":00");
    EXPECT_EQ(FormatCueLength(495), ":01");
}

TEST(NotepadScriptTest, CueBlockFromTheMetadataText)
{
    std::string description, outcue;
    // A value runs up to the next tag, and the blanks and line breaks around it are dropped.
    ParseCueMetadata("ZELKBEGN ZELKDESC:Desc\r\n ZELKOUTC:Out ZELKLPLD:x ZELKENDL", description, outcue);
    EXPECT_EQ(description, "Desc");
    EXPECT_EQ(outcue, "Out");
    EXPECT_EQ(CueBlock("/a.wav", description, outcue, ":01:00"),
              "\r\n=-------------------------\r\n[/a.wav]   \r\nDesc\r\nOut\r\n:01:00\r\n=-------------------------");
    // Text without tags must empty both results, which still hold "Desc" and "Out" from the call
    // above.
    ParseCueMetadata("no tags", description, outcue);
    EXPECT_EQ(description + outcue, "");
}

TEST(NotepadScriptTest, RecordNamesLongerThan39CharactersAreCut)
{
    const std::string name(45, 'n');
    // The 45 letters are cut to 30, then an underscore and the time as six digits follow, 37
    // characters in all.
    EXPECT_EQ(RecordName(name, 9, 5, 7), std::string(30, 'n') + "_090507");
    EXPECT_EQ(RecordName("short", 9, 5, 7), "short");
}

TEST(NotepadScriptTest, MarkupRules)
{
    // Double angles are matched before single ones, otherwise "<<a>>" would give "[[a]]". In the
    // second conversion just the double opening angle is changed, so its partner still becomes
    // "]".
    EXPECT_EQ(ConvertBrackets("<<a>> <b> {c}", {}), "[a] [b] [c]");
    BRACKET_CONVERSION round;
    round.doubleOpenAngle = "(";
    EXPECT_EQ(ConvertBrackets("<<a>> <b> {c}", round), "(a] [b] [c]");
    EXPECT_EQ(ConvertBrackets("<http://x>", {}), "[x]");
    // The brackets go and the address is put in lower case. Text with neither "http" nor "www" in
    // front, as in the next check, gives an empty string.
    EXPECT_EQ(LaunchHttpAddress("[HTTP://Server/Page]"), "http://server/page");
    EXPECT_EQ(LaunchHttpAddress("Server/Page"), "");
    EXPECT_EQ(LaunchHttpAddress("<www.x.com>"), "www.x.com");
    EXPECT_EQ(ShellOpenErrorText(31, "/a.txt"),
              "There is no application associated with the given file name extension.\n\n/a.txt");
    EXPECT_EQ(ShellOpenErrorText(99, "/a"), "Unknown error 99.\n\n/a");
}

TEST(NotepadScriptTest, PrintHeaderAndMargins)
{
    EXPECT_EQ(PrintHeader("FIRE", "alice", "Alice", 7, 3, 2019, 9, 5, 7, "Version 13.014I"),
              "FIRE\r\nalice  Alice\r\n07/03/2019 09:05:07    Quillaton Version 13.014I\r\n");
    // An inch is 1440 twips or 1000 thousandths. 1000 twips are 694.4 thousandths, which round to
    // the ten below, 690.
    EXPECT_EQ(TwipsToThousandths(1440), 1000);
    EXPECT_EQ(TwipsToThousandths(1000), 690);
    EXPECT_EQ(ThousandthsToTwips(1000), 1440);
    EXPECT_EQ(RoundToTen(695), 700);
    // Halves round away from zero on both sides, so -695 goes to -700 while -694 goes to -690.
    EXPECT_EQ(RoundToTen(-695), -700);
    EXPECT_EQ(RoundToTen(-694), -690);
}
