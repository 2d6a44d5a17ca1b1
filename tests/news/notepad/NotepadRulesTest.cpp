/*
 * Checks the notepad's window-free rules and its story file reading and writing, without starting
 * Qt. The first tests feed fixed text and numbers to pure functions and compare the results,
 * mostly from tables whose rows are one input with its expected answer. The story tests work on
 * real files in a folder named after the process id, so parallel runs do not meet, and they count
 * the folder's entries to prove that a write leaves one file behind. The last test forks a child,
 * so that a failing write happens in a process with its own limits.
 */
#include "news/notepad/CNotepadNumbers.h"
#include "news/notepad/NoteStoryFile.h"
#include "news/notepad/NotepadNames.h"
#include "news/notepad/NotepadRules.h"
#include "support/LocalTimes.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace NotepadRules;
namespace fs = std::filesystem;

namespace
{

std::string Slurp(const fs::path& path)
{
    // Binary mode and the stream buffer iterators keep CR, LF and blanks as they are on disk. A
    // file that cannot be opened reads as an empty string, so a comparison fails instead of
    // throwing.
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

} // namespace

TEST(NotepadRulesTest, HeaderDatesAndTimes)
{
    struct CASE
    {
        const char* text;
        bool bValid;
        int nYear, nMonth, nDay;
    } const dates[] = {{"3/7/2019", false, 0, 0, 0},    {"03/07/99", true, 1999, 3, 7},
                       {"03/07/19", false, 0, 0, 0},    {"03/07/2019", true, 2019, 3, 7},
                       {"13/07/2019", false, 0, 0, 0},  {"03-07-2019", false, 0, 0, 0}};
    // Month and day need two digits and slashes. Of the two-digit years, 99 is taken as 1999 but
    // 19 is refused, so "03/07/19" has to be written "03/07/2019".
    for (const CASE& c : dates)
    {
        int y = 0, m = 0, d = 0;
        EXPECT_EQ(ParseHeaderDate(c.text, y, m, d), c.bValid) << c.text;
        if (c.bValid)
        {
            EXPECT_EQ(std::tie(y, m, d), std::tie(c.nYear, c.nMonth, c.nDay)) << c.text;
        }
    }
    int h = 0, m = 0, s = 0;
    // Midnight is refused although it is a real time: a header holding 00:00:00 counts as having
    // no time.
    EXPECT_FALSE(ParseHeaderTime("00:00:00", h, m, s));
    EXPECT_FALSE(ParseHeaderTime("24:00:00", h, m, s));
    EXPECT_TRUE(ParseHeaderTime("09:05:07", h, m, s));
    EXPECT_EQ(std::tie(h, m, s), std::make_tuple(9, 5, 7));
}

TEST(NotepadRulesTest, LabelOverrides)
{
    // Names are stored in lower case and an empty value becomes one blank. "=x" has no name and
    // "noequals" no sign, so two entries stay; as operator[] would add a missing key, the size
    // also proves that both lookups found theirs.
    auto labels = ParseLabelOverrides("WhoLabel=Reporter;=x;noequals;SlugLabel=");
    EXPECT_EQ(labels["wholabel"], "Reporter");
    EXPECT_EQ(labels["sluglabel"], " ");
    EXPECT_EQ(labels.size(), 2u);
    EXPECT_EQ(ParseLabelOverrides("WhoLabel=")["wholabel"], " ");
}

TEST(NotepadRulesTest, ScriptStatistics)
{
    // 300 words at 2.5 a second take 120 s, and 15500 ms of audio show as 15 s. The sum is 135.5 s
    // and shows as 00:02:15: the half second is cut, not rounded up.
    const SCRIPT_STATS stats = ComputeScriptStats(0, 15500, 300, 2.5);
    EXPECT_EQ(stats.wordTime, "00:02:00");
    EXPECT_EQ(stats.audioTime, "00:00:15");
    EXPECT_EQ(stats.total, "00:02:15");
    EXPECT_EQ(stats.wordCount, "300");
    EXPECT_EQ(stats.wordsPerSecond, "2.500000");
    // A speed of zero gives the total "0" instead of a division by zero.
    EXPECT_EQ(ComputeScriptStats(0, 0, 300, 0).total, "0");
    EXPECT_EQ(FormatScriptTime(4995), "00:00:05"); // rounded to hundredths first
    // 90000 s are 25 hours: the hours do not wrap at a day.
    EXPECT_EQ(FormatScriptTime(90000000), "25:00:00");
}

TEST(NotepadRulesTest, SmallDialogRules)
{
    EXPECT_EQ(LeadingNumber("2.5"), 2.5);
    EXPECT_EQ(LeadingNumber("fast"), 0.0);
    EXPECT_EQ(ClampNotepadCount(0, 10), 1);
    EXPECT_EQ(ClampNotepadCount(25, 10), 10);
    // The lower bound of 1 wins even when the maximum is 0.
    EXPECT_EQ(ClampNotepadCount(5, 0), 1);
    EXPECT_EQ(PrefixHyperlinkUrl("media/a.wav"), "http:\\\\media/a.wav");
    EXPECT_EQ(PrefixHyperlinkUrl("HTTPS://x/a.wav"), "HTTPS://x/a.wav");
    struct CASE
    {
        const char* line;
        bool bEntry;
        const char* name;
        const char* path;
    } const lines[] = {{"KXYZ;D:\\In\\;\n", true, "KXYZ", "D:\\In\\"},
                       {"KXYZ;;D:\\In\\;\n", true, "KXYZ", "D:\\In\\"},
                       {"zKXYZ;D:\\In\\;\n", false, "", ""},
                       {";comment\n", false, "", ""},
                       // A line end is never part of a field.
                       {"KXYZ;D:\\In\\\r\n", true, "KXYZ", "D:\\In\\"},
                       {"KXYZ;D:\\In\\\n", true, "KXYZ", "D:\\In\\"},
                       {"KXYZ\r\n", true, "KXYZ", ""},
                       {"KXYZ;\r\n", true, "KXYZ", ""}};
    // The path is the second field, or the third when the second is empty. Lines that start with
    // 'z' or ';' are no entries, and their name and path are not compared.
    for (const CASE& c : lines)
    {
        std::string name, path;
        EXPECT_EQ(ParseAddressLine(c.line, name, path), c.bEntry) << c.line;
        if (c.bEntry)
        {
            EXPECT_EQ(std::tie(name, path), std::make_tuple(std::string(c.name), std::string(c.path)));
        }
    }
}

TEST(NotepadNamesTest, SanitizerArchiveAndTitles)
{
    using namespace NotepadNames;
    // Leading dots are dropped first, which leaves "/a/b\c:d"; then each separator and the colon
    // becomes an underscore.
    EXPECT_EQ(SanitizeFileName("../a/b\\c:d"), "_a_b_c_d");
    EXPECT_EQ(SanitizeFileName("..hidden"), "hidden");
    // Month, day, hour and minute are padded to two digits, the second is not: 9:05:07 becomes
    // "09-05-7".
    EXPECT_EQ(ArchiveFileName("Budget", "jsmith", LocalTime(2019, 7, 3, 9, 5, 7)),
              "Budget.jsmith.07-03-2019.09-05-7.txt");
    EXPECT_EQ(PlainTitle(3, "Notepad3.txt", false), "Notepad3 - Fennimar - Notepad3.txt");
    EXPECT_EQ(BackupPath("/s/", 2), "/s/NotePad2.txt");
}

TEST(NotepadNumbersTest, LowestFreeAndNoSharing)
{
    CNotepadNumbers numbers;
    EXPECT_EQ(numbers.Allocate(), 0);
    EXPECT_EQ(numbers.Allocate(), 1);
    EXPECT_EQ(numbers.Allocate(), 2);
    // With 0 and 2 still held, 1 is the lowest free number and must come before 3.
    numbers.Release(1);
    EXPECT_EQ(numbers.Allocate(), 1);
    for (int n = 3; n < CNotepadNumbers::kCount; ++n)
        EXPECT_EQ(numbers.Allocate(), n);
    EXPECT_EQ(numbers.Allocate(), -1); // the 129th is refused
}

TEST(NoteStoryFileTest, WritesThroughTemporaryKeepingPermissions)
{
    const fs::path folder = fs::temp_directory_path() / ("notestory" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string path = (folder / "s.txt").string();
    CTextFileHeader header;
    header.Slug = "S";
    header.Owner = "alice";
    std::string error;
    ASSERT_TRUE(WriteNoteStory(path, &header, false, "a\r\nb", error)) << error;
    ::chmod(path.c_str(), 0640);
    // The third argument keeps the owner out of the written file, which the read below shows as an
    // empty Owner.
    ASSERT_TRUE(WriteNoteStory(path, &header, true, "c", error)) << error;
    struct stat status{};
    ::stat(path.c_str(), &status);
    // The mask drops the file type bits. The rewrite must carry over the 0640 set on the first
    // file, not give the mode of a newly created one.
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    NOTE_STORY story;
    ASSERT_TRUE(ReadNoteStory(path, story, error));
    EXPECT_TRUE(story.bHasHeader);
    EXPECT_EQ(story.header.Owner, ""); // suppressed
    EXPECT_EQ(story.body, "c");
    // Read-only: refused whoever runs, the story stays whole.
    ::chmod(path.c_str(), 0444);
    EXPECT_TRUE(IsWriteProtectedStory(path));
    EXPECT_FALSE(WriteNoteStory(path, &header, false, "lost", error));
    EXPECT_EQ(error, std::strerror(EACCES));
    ASSERT_TRUE(ReadNoteStory(path, story, error));
    EXPECT_EQ(story.body, "c");
    EXPECT_EQ(fs::directory_iterator(folder) == fs::directory_iterator(), false);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1); // no temporary left
    // An empty line gets one blank, and a lone CR becomes CR LF.
    EXPECT_EQ(PrepareFormatToolText("a\r\n\r\nb"), "a\r\n \r\nb");
    EXPECT_EQ(PrepareFormatToolText("a\rb"), "a\r\nb");
    ::chmod(path.c_str(), 0644);
    fs::remove_all(folder);
    (void)Slurp;
}

TEST(NotepadRulesTest, Utf8IsToldFromWindows1252)
{
    const struct
    {
        std::string bytes;
        bool bUtf8;
    } cases[] = {
        {"plain", true},       {"Caf\u00E9 \u2019 \U0001F600", true}, {"Caf\xE9", false},
        {"\x92s", false},      {"\xC3", false} /* cut short */,       {"\xC0\xAF", false} /* overlong */,
        {"\xED\xA0\x80", false} /* surrogate */,
    };
    // In "Caf\xE9" the last byte opens a longer sequence that never follows, and in "\x92s" a
    // continuation byte stands with no lead byte before it.
    for (const auto& c : cases)
        EXPECT_EQ(IsValidUtf8(c.bytes), c.bUtf8) << c.bytes;
}

TEST(NoteStoryFileTest, AWriteThatFailsHalfwayLeavesTheOldStoryWhole)
{
    const fs::path folder = fs::temp_directory_path() / ("notestoryfull" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string path = (folder / "s.txt").string();
    std::string error;
    ASSERT_TRUE(WriteNoteStory(path, nullptr, false, "old story", error)) << error;
    // A child whose files may not grow past 64 bytes, as on a full disk: its write fails midway.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        ::signal(SIGXFSZ, SIG_IGN);
        // The signal for an oversized file is ignored, so the write returns EFBIG instead of
        // ending the child. The 4096 bytes below cross the limit of 64 partway, and _exit leaves
        // without running the parent's test clean-up.
        const rlimit limit{64, 64};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string childError;
        const bool bWritten = WriteNoteStory(path, nullptr, false, std::string(4096, 'x'), childError);
        ::_exit(!bWritten && childError == std::strerror(EFBIG) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write failed with the system's message";
    EXPECT_EQ(Slurp(path), "old story");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "no temporary left";
    fs::remove_all(folder);
}
