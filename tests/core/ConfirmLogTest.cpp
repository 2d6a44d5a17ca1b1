/*
 * Checks a log that holds entries in memory and writes them as fixed-width lines to one file per
 * day in the CONFIRM folder. ConfirmLogInit comes first, then ConfirmLogOpen; added entries wait
 * in a ring until a flush, a close or an add that finds the ring full writes them out. Tests that
 * compare file contents pass fixed times, so that file names and lines are known beforehand.
 */
#include "core/ConfirmLog.h"

#include "support/TestFolder.h"

#include <gtest/gtest.h>

namespace
{

class ConfirmLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Opening does not create this folder; without it ConfirmLogOpen returns
        // kConfirmLogNoFolder, as the last test shows.
        std::filesystem::create_directory(folder.Dir() / "CONFIRM");
        ConfirmLogInit(log);
        ASSERT_EQ(ConfirmLogOpen(log, DataFolder()), kConfirmLogOk);
    }
    std::string DataFolder() const { return folder.Dir().string() + "/"; }
    std::string LogFile(const std::string& name) const
    {
        return TestFolder::Read(folder.Path("CONFIRM/" + name));
    }

    TestFolder folder;
    CONFIRM_LOG log;
};

TEST_F(ConfirmLogTest, EntriesAroundMidnightGoToTwoDailyFilesInFixedColumns)
{
    EXPECT_EQ(ConfirmLogAdd(log, "SPOT0042", "Played from AudioPlayer", CTime(2019, 3, 5, 23, 59, 59)), 0);
    EXPECT_EQ(ConfirmLogAdd(log, "SPOT0043", "Played from AudioPlayer", CTime(2019, 3, 6, 0, 0, 1)), 0);
    EXPECT_EQ(ConfirmLogAdd(log, "SPOT0044", "x", CTime(2019, 3, 6, 0, 0, 2)), 0);
    EXPECT_EQ(ConfirmLogFlush(log), 0);

    // The name column is 25 wide (8 + 17) and the text column 40 (23 + 17). With the 8 characters
    // of the time and two single spaces, a line has 75 characters before its CR LF.
    const std::string name = "SPOT0042" + std::string(17, ' ');
    const std::string text = "Played from AudioPlayer" + std::string(17, ' ');
    EXPECT_EQ(LogFile("03-05-19.LOG"), "23:59:59 " + name + " " + text + "\r\n");
    EXPECT_EQ(LogFile("03-06-19.LOG"), "00:00:01 SPOT0043" + std::string(17, ' ') + " " + text + "\r\n" +
                                           "00:00:02 SPOT0044" + std::string(17, ' ') + " x" +
                                           std::string(39, ' ') + "\r\n");

    // Later flushes append.
    EXPECT_EQ(ConfirmLogAdd(log, "SPOT0045", "again", CTime(2019, 3, 5, 23, 59, 59)), 0);
    // No flush was called after the last add: closing writes the waiting entry, which makes the
    // second line of 75 + 2 bytes in that day's file.
    EXPECT_EQ(ConfirmLogClose(log), 0);
    EXPECT_EQ(LogFile("03-05-19.LOG").size(), 2 * (75u + 2));
}

TEST_F(ConfirmLogTest, TextsAndNamesAreCutToTheLine)
{
    const CTime at(2019, 3, 5, 14, 7, 9);
    ConfirmLogAdd(log, "CUT", std::string(50, 't'), at);
    ConfirmLogAdd(log, std::string(40, 'n'), "text", at);
    ConfirmLogFlush(log);
    // The two fields are cut differently. Text keeps 39 characters, so the last of its 40 columns
    // stays blank. A long name is not cut to its 25 columns but pushes the text to the right, and
    // the whole line of 90 characters is then cut to 79.
    const std::string expected = "14:07:09 CUT" + std::string(22, ' ') + " " + std::string(39, 't') + " \r\n" +
                                 ("14:07:09 " + std::string(40, 'n') + " text" + std::string(36, ' ')).substr(0, 79) +
                                 "\r\n";
    EXPECT_EQ(LogFile("03-05-19.LOG"), expected);
}

TEST_F(ConfirmLogTest, AFullRingIsFlushedBeforeTheNextEntry)
{
    const CTime at(2019, 3, 5, 10, 0, 0);
    for (int i = 0; i < kConfirmLogEntries; ++i)
        ASSERT_EQ(ConfirmLogAdd(log, "CUT" + std::to_string(i), "played", at), 0);
    EXPECT_FALSE(std::filesystem::exists(folder.Path("CONFIRM/03-05-19.LOG")));
    // The ring holds 20 entries. This 21st add first writes those 20 and then waits in the ring
    // itself, so it is missing from the file until the next flush.
    ASSERT_EQ(ConfirmLogAdd(log, "CUT20", "played", at), 0);
    const std::string written = LogFile("03-05-19.LOG");
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 20);
    EXPECT_NE(written.find("CUT0 "), std::string::npos);
    EXPECT_EQ(written.find("CUT20"), std::string::npos);
    ConfirmLogFlush(log);
    EXPECT_NE(LogFile("03-05-19.LOG").find("CUT20"), std::string::npos);
}

TEST_F(ConfirmLogTest, AFileThatCannotBeOpenedKeepsTheEntriesWaiting)
{
    const CTime at(2019, 3, 5, 10, 0, 0);
    // A folder in the file's place makes every open fail.
    std::filesystem::create_directory(folder.Path("CONFIRM/03-05-19.LOG"));
    for (int i = 0; i < kConfirmLogEntries; ++i)
        ASSERT_EQ(ConfirmLogAdd(log, "CUT" + std::to_string(i), "played", at), 0);
    EXPECT_EQ(ConfirmLogFlush(log), kConfirmLogWriteFailed);
    // With the ring full, an add depends on a flush that fails here, so the new entry is refused
    // and the 20 older ones stay.
    EXPECT_EQ(ConfirmLogAdd(log, "LOST", "played", at), kConfirmLogFull);

    std::filesystem::remove(folder.Path("CONFIRM/03-05-19.LOG"));
    // The failed flush dropped nothing: once the file can be opened, the same 20 entries are
    // written, without the refused one.
    EXPECT_EQ(ConfirmLogFlush(log), 0);
    const std::string written = LogFile("03-05-19.LOG");
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 20);
    EXPECT_EQ(written.find("LOST"), std::string::npos);
}

TEST_F(ConfirmLogTest, OpenAndCloseStates)
{
    EXPECT_EQ(ConfirmLogOpen(log, DataFolder()), kConfirmLogAlreadyOpen);
    EXPECT_EQ(ConfirmLogClose(log), 0);
    // Adding to a closed log is an error, while closing it a second time still returns 0.
    EXPECT_EQ(ConfirmLogAdd(log, "CUT", "after close"), kConfirmLogNotOpen);
    EXPECT_EQ(ConfirmLogClose(log), 0);

    // Without a CONFIRM folder logging is off and adds do nothing.
    TestFolder other;
    CONFIRM_LOG off;
    ConfirmLogInit(off);
    EXPECT_EQ(ConfirmLogOpen(off, other.Dir().string() + "/"), kConfirmLogNoFolder);
    // Unlike a closed log, one without its folder reports success, so a caller needs no special
    // case; the check below shows that nothing was created on disk.
    EXPECT_EQ(ConfirmLogAdd(off, "CUT", "nothing"), 0);
    EXPECT_EQ(ConfirmLogFlush(off), 0);
    EXPECT_TRUE(std::filesystem::is_empty(other.Dir()));
}

} // namespace
