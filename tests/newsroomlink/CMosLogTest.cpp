/*
 * Pins the files WriteMosLog leaves behind: entries are appended to one file per day, and no file
 * appears while the log is off or no socket is passed. Each test points the log at its own
 * TestFolder and then looks at the bytes or the folder.
 */
#include "newsroomlink/CMosLog.h"

#include "stationio/CMyAsyncSocket.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

TEST(MosLog, AppendsDailyEntriesWithCrLfLinesNamedByTheDate)
{
    TestFolder folder;
    CMosLog log;
    log.m_strFolder = folder.Path("Logs/");
    log.m_bEnabled = true;
    CTime now(2019, 7, 4, 23, 59, 58);
    // Captured by reference, so assigning now further down moves the log's clock.
    log.Now = [&] { return now; };
    CMyAsyncSocket socket;
    socket.m_strLogLabel = "MOS port 540 Outgoing:";

    log.WriteMosLog("Send msg out.", &socket, "<mos>\n<a/></mos>");
    log.WriteMosLog("Again.", &socket, "x");
    // Three seconds on, the date has changed, so this entry belongs in a second file.
    now = CTime(2019, 7, 5, 0, 0, 1);
    log.WriteMosLog("Next day.", &socket, "y");

    EXPECT_EQ(TestFolder::Read(folder.Path("Logs/MOS_2019_7_4.log")),
              "*********************************\r\n    23:59:58 MOS port 540 Outgoing: Send msg out.\r\n"
              "<mos>\r\n<a/></mos>\r\n"
              "*********************************\r\n    23:59:58 MOS port 540 Outgoing: Again.\r\nx\r\n");
    EXPECT_EQ(TestFolder::Read(folder.Path("Logs/MOS_2019_7_5.log")),
              "*********************************\r\n    00:00:01 MOS port 540 Outgoing: Next day.\r\ny\r\n");
}

TEST(MosLog, WritesNothingWhenSwitchedOffOrWithoutAConnection)
{
    TestFolder folder;
    CMosLog log;
    log.m_strFolder = folder.Path("Logs/");
    CMyAsyncSocket socket;
    log.WriteMosLog("Off.", &socket, "x");
    log.m_bEnabled = true;
    log.WriteMosLog("No connection.", nullptr, "x");
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path("Logs/")));
}

} // namespace
