/*
 * Checks two housekeeping jobs on log files: deleting those past a given age, and appending lines
 * to a log that starts over once it is too large. Ages are simulated by passing a later "now", so
 * no file's time has to be altered.
 */
#include "core/FileMaintenance.h"

#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <regex>

namespace
{

TEST(FileMaintenanceTest, DeletesFilesOlderThanWholeDaysAndNeverFolders)
{
    TestFolder folder;
    std::filesystem::create_directories(folder.Dir() / "sub");
    TestFolder::Write(folder.Path("a.log"), "a");
    TestFolder::Write(folder.Path("b.log"), "b");
    TestFolder::Write(folder.Path("sub/c.log"), "c");
    // Taken after the files are written, so they are at most slightly older than this; the cases
    // stay an hour off the day limits to absorb that gap.
    const CTime created = CTime::GetCurrentTime();

    const struct
    {
        int days;
        int hoursLater;
        bool deleted;
    } cases[] = {{0, 23, false}, {1, 47, false}, {0, 25, true}};
    // Age counts in whole days and must exceed the limit: 47 hours are 1 day, not more than 1,
    // while 25 hours are 1 day, more than 0. The deleting case has to come last because the files
    // are not written again.
    for (const auto& c : cases)
    {
        DeleteFilesOlderThan(folder.Dir().string(), c.days, created + c.hoursLater * 3600);
        EXPECT_EQ(std::filesystem::exists(folder.Path("a.log")), !c.deleted) << c.days << " " << c.hoursLater;
        EXPECT_EQ(std::filesystem::exists(folder.Path("b.log")), !c.deleted) << c.days << " " << c.hoursLater;
    }
    EXPECT_TRUE(std::filesystem::exists(folder.Path("sub/c.log")));
}

TEST(FileMaintenanceTest, TimestampedLinesAppendAndRestartAnOversizedFile)
{
    TestFolder folder;
    const std::string path = folder.Path("channel.log");
    AppendTimestampedLine(false, path, "off", true, 1000);
    EXPECT_FALSE(std::filesystem::exists(path));

    AppendTimestampedLine(true, path, "first", false, 1000);
    AppendTimestampedLine(true, path, "second\n", false, 1000);
    // A line end is added as "\r\n", and the "\n" that "second" brought along is replaced, not
    // doubled.
    EXPECT_EQ(TestFolder::Read(path), "first\r\nsecond\r\n");

    TestFolder::Write(path, std::string(1200, 'x'));
    AppendTimestampedLine(true, path, "Input 3 on", true, 1000);
    const std::string text = TestFolder::Read(path);
    // 1200 bytes exceed the limit of 1000. As the whole text must match, none of the old content
    // may remain in front of the new line.
    EXPECT_TRUE(std::regex_match(text, std::regex(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d \d+ Input 3 on\r\n)"))) << text;

    AppendTimestampedLine(true, folder.Path("missing/channel.log"), "lost", false, 1000);
    EXPECT_FALSE(std::filesystem::exists(folder.Path("missing")));
}

} // namespace
