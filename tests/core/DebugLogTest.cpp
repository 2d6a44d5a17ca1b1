/*
 * Checks the debug log from its building blocks up: the append to a file that may be held open
 * elsewhere, the line prefix, the program-wide log and the log with one file per day. The tests
 * that write do so in a TestFolder and read the bytes back, so padding and line ends count. Where
 * exact text is compared, the time and running time are passed in; the program-wide log is given
 * neither, so its output is matched by pattern.
 */
#include "core/CDailyDebugLog.h"
#include "core/DebugLog.h"
#include "core/ExclusiveAppend.h"

#include "support/TestFolder.h"
#include "platform/CFile.h"

#include <gtest/gtest.h>

#include <regex>

namespace
{

TEST(ExclusiveAppendTest, AppendsBehindWhatIsThereAndGivesUpWhileTheFileIsHeld)
{
    TestFolder folder;
    const std::string path = folder.Path("trace.log");
    TestFolder::Write(path, "old\n");
    // The pieces are joined without a separator and no line end is added, so a caller has to pass
    // its own "\r\n".
    EXPECT_TRUE(AppendToExclusiveFile(path, {"a", "b", "\r\n"}, 20));
    EXPECT_EQ(TestFolder::Read(path), "old\nab\r\n");

    {
        // The exclusive handle lives only in this block; its release at the closing brace is what
        // lets the next append succeed.
        CFile holder;
        ASSERT_TRUE(holder.Open(path, CFile::modeReadWrite | CFile::shareExclusive));
        EXPECT_FALSE(AppendToExclusiveFile(path, {"lost"}, 20));
    }
    EXPECT_TRUE(AppendToExclusiveFile(path, {"c"}, 20));
    EXPECT_EQ(TestFolder::Read(path), "old\nab\r\nc");

    // A missing folder is reported as failure.
    EXPECT_FALSE(AppendToExclusiveFile(folder.Path("missing/trace.log"), {"x"}, 20));
}

TEST(DebugLogTest, PrefixShowsTagDateAndRunningTime)
{
    const CTime now(2019, 3, 5, 14, 7, 9);
    const struct
    {
        const char* tag;
        uint64_t runningMs;
        // The tag is padded to eight characters and followed by one blank; a longer tag is not cut
        // but shifts the rest. 93784005 ms is 86400000 (1 day) + 7200000 (2 h) + 180000 (3 min) +
        // 4005, hence 1.02:03:04.005.
        const char* expected;
    } cases[] = {
        {"FileLog", 93784005, "FileLog  03/05/2019 14:07:09 1.02:03:04.005  "},
        {"", 0, "         03/05/2019 14:07:09 0.00:00:00.000  "},
        {"LongerTag", 86399999, "LongerTag 03/05/2019 14:07:09 0.23:59:59.999  "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDebugLogPrefix(c.tag, now, c.runningMs), c.expected) << c.tag;
}

// The program-wide log is one object for the whole program, so its whole life is one test.
TEST(DebugLogTest, ProgramWideLogWritesOnlyOnceEnabled)
{
    TestFolder folder;
    const std::string path = folder.Path("debug.log");
    SetDebugLogFile(path);
    SetDebugLogTag("FileLog");
    WriteDebugLog("before");
    EXPECT_FALSE(std::filesystem::exists(path));

    EnableDebugLog();
    WriteDebugLog("Scan done");
    WriteDebugLog("second");
    const std::string text = TestFolder::Read(path);
    const std::regex line(R"(FileLog  \d\d/\d\d/\d{4} \d\d:\d\d:\d\d \d+\.\d\d:\d\d:\d\d\.\d{3}  )");
    // Matched against the whole text, so a leftover "before" line or a third line would fail it;
    // [^\n]* keeps each half within its own line.
    const std::regex twoLines(R"(FileLog  [^\n]*  Scan done\nFileLog  [^\n]*  second\n)");
    EXPECT_TRUE(std::regex_search(text, line)) << text;
    EXPECT_TRUE(std::regex_match(text, twoLines)) << text;
    SetDebugLogFile("");
}

TEST(DebugLogTest, DailyLogWritesTodaysFileInItsFolder)
{
    TestFolder folder;
    const CTime day(2019, 3, 5, 23, 59, 58);
    CDailyDebugLog log;
    log.Start(folder.Dir().string(), "Notepad", "Note");
    EXPECT_EQ(log.GetFilePath(day), folder.Path("03-05-2019.Notepad.log"));
    log.Write("saved", day, 1000);
    // Five seconds after 23:59:58 is 00:00:03 of the next day, so the same log object has to move
    // on to a second file.
    log.Write("next day", day + 5, 6000);
    EXPECT_EQ(TestFolder::Read(folder.Path("03-05-2019.Notepad.log")),
              "Note     03/05/2019 23:59:58 0.00:00:01.000  saved\r\n");
    EXPECT_EQ(TestFolder::Read(folder.Path("03-06-2019.Notepad.log")),
              "Note     03/06/2019 00:00:03 0.00:00:06.000  next day\r\n");

    log.Stop();
    log.Write("stopped", day, 0);
    CDailyDebugLog unnamed;
    unnamed.Start(folder.Dir().string() + "/", "", "Note");
    unnamed.Write("unnamed", day, 0);
    CDailyDebugLog missing;
    missing.Start(folder.Path("no-such-folder"), "Notepad", "Note");
    missing.Write("lost", day, 0);
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Dir()))
        ++files;
    // Just the two daily files may exist: writing after Stop, with an empty name or into a missing
    // folder adds neither a file nor a folder.
    EXPECT_EQ(files, 2u);
    EXPECT_EQ(TestFolder::Read(folder.Path("03-05-2019.Notepad.log")).find("stopped"), std::string::npos);
}

} // namespace
