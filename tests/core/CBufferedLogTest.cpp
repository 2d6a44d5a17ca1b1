#include "core/CBufferedLog.h"

#include "support/TestFolder.h"
#include "platform/CFile.h"

#include <gtest/gtest.h>

namespace
{

class TestDeck : public CBufferedLogOwner
{
public:
    std::string GetPlaylistName() const override { return playlist; }
    bool GetDeckInfo(int& index, CTime& started) const override
    {
        index = deckIndex;
        started = lastStarted;
        return hasWindow;
    }

    std::string playlist = "Morning.ply";
    int deckIndex = 2;
    CTime lastStarted = CTime(2019, 3, 5, 10, 0, 0);
    bool hasWindow = true;
};

class CBufferedLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        log.SetLogFolder(folder.Dir().string() + "/");
        log.SetOwner(&deck);
        log.SetEnabled(1);
    }
    std::string Read(const std::string& name) const { return TestFolder::Read(folder.Path(name)); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(folder.Path(name)); }

    TestFolder folder;
    TestDeck deck;
    uint64_t tick = 100000;
    CTime now = CTime(2019, 3, 5, 14, 7, 9);
    CBufferedLog log{[this] { return tick; }, [this] { return now; }};
};

TEST_F(CBufferedLogTest, ASingleEventReachesTheDiskAfterTheIdleInterval)
{
    log.WriteEvent("Started", 4);
    const std::string file = "3_2019_3_5_Morning.ply.LOG";
    tick += CBufferedLog::kIdleHandOverMs;
    log.Flush();
    EXPECT_FALSE(Exists(file));
    tick += 1;
    log.Flush();
    EXPECT_EQ(Read(file), "5-14:07:09- 0:04:07:09 100000 ms Started\r\n");
}

TEST_F(CBufferedLogTest, EventLinesWithoutADeckWindow)
{
    const struct
    {
        bool owner;
        bool window;
        const char* playlist;
        const char* file;
    } cases[] = {
        {false, false, "", "0_2019_3_5_Playlist_ply.LOG"},
        {true, false, "News.ply", "0_2019_3_5_News.ply.LOG"},
        {true, true, "", "3_2019_3_5_Playlist_ply.LOG"},
    };
    for (const auto& c : cases)
    {
        deck.hasWindow = c.window;
        deck.playlist = c.playlist;
        log.SetOwner(c.owner ? &deck : nullptr);
        log.WriteEvent("x", 0);
        log.Close();
        const std::string elapsed = c.window ? " 0:04:07:09" : " 0:00:00:00";
        EXPECT_EQ(Read(c.file), "1-14:07:09-" + elapsed + " 100000 ms x\r\n") << c.file;
    }
}

TEST_F(CBufferedLogTest, ABufferKeepsTheFileItWasStartedWith)
{
    now = CTime(2019, 3, 5, 23, 59, 58);
    log.WriteEvent("A", 0);
    now = now + 1;
    log.WriteEvent("B", 1); // hands A over
    now = now + 2;          // past midnight
    log.WriteEvent("C", 2); // joins B, which was started the day before
    log.Flush();
    EXPECT_EQ(Read("3_2019_3_5_Morning.ply.LOG"), "1-23:59:58- 0:13:59:58 100000 ms A\r\n");
    now = now + 1;
    log.WriteEvent("D", 3); // hands B and C over; D starts the new day's buffer
    log.Flush();
    log.Close();
    EXPECT_EQ(Read("3_2019_3_5_Morning.ply.LOG"), "1-23:59:58- 0:13:59:58 100000 ms A\r\n"
                                                 "2-23:59:59- 0:13:59:59 100000 ms B\r\n"
                                                 "3-00:00:01- 0:14:00:01 100000 ms C\r\n");
    EXPECT_EQ(Read("3_2019_3_6_Morning.ply.LOG"), "4-00:00:02- 0:14:00:02 100000 ms D\r\n");
}

TEST_F(CBufferedLogTest, LinesAreWrittenInOrderInLargePieces)
{
    log.SetFileName(folder.Path("timing.log"));
    const std::string line(1000, 't');
    std::string expected;
    for (int i = 0; i < 120; ++i)
    {
        const std::string text = std::to_string(i) + line + "\n";
        log.WriteLine(text);
        expected += text;
        if (i % 60 == 59) // rare enough for the active buffer to pass its hand-over fill
            log.Flush();
    }
    log.Close();
    EXPECT_EQ(Read("timing.log"), expected);
}

TEST_F(CBufferedLogTest, APieceThatCannotBeWrittenWaitsForALaterFlush)
{
    log.SetFileName(folder.Path("later/timing.log"));
    log.WriteLine("one\n");
    log.WriteLine("two\n"); // hands "one" over
    log.Flush();
    EXPECT_FALSE(Exists("later"));
    std::filesystem::create_directory(folder.Path("later"));
    {
        CFile holder;
        ASSERT_TRUE(holder.Open(folder.Path("later/timing.log"), CFile::modeReadWrite | CFile::modeCreate |
                                                                     CFile::shareExclusive));
        log.Flush();
    }
    log.Flush();
    EXPECT_EQ(Read("later/timing.log"), "one\n");
    log.Close();
    EXPECT_EQ(Read("later/timing.log"), "one\ntwo\n");

    // After enough failed flushes a piece is given up, so memory stays bounded.
    log.SetFileName(folder.Path("never/timing.log"));
    log.WriteLine("lost\n");
    log.WriteLine("kept\n");
    for (int i = 0; i < CBufferedLog::kMaxFailedWrites; ++i)
        log.Flush();
    std::filesystem::create_directory(folder.Path("never"));
    log.Close();
    EXPECT_EQ(Read("never/timing.log"), "kept\n");
}

// The deck writes its log after every line it starts: the file is opened once, not per piece,
// and holds what was written at once.
TEST_F(CBufferedLogTest, TheFileStaysOpenFromOnePieceToTheNext)
{
    const std::string file = "3_2019_3_5_Morning.ply.LOG";
    log.WriteEvent("A", 0);
    log.Close();
    EXPECT_EQ(Read(file), "1-14:07:09- 0:04:07:09 100000 ms A\r\n");
    CFile other;
    EXPECT_FALSE(other.Open(folder.Path(file), CFile::modeWrite | CFile::shareExclusive))
        << "the log still has the file open";
    log.WriteEvent("B", 1);
    log.Close();
    EXPECT_EQ(Read(file), "1-14:07:09- 0:04:07:09 100000 ms A\r\n2-14:07:09- 0:04:07:09 100000 ms B\r\n");
}

// A log deleted or moved away while the deck holds it open: the next line goes to a new file at
// the log's path, and a moved log keeps only what it had.
TEST_F(CBufferedLogTest, ALogDeletedOrMovedWhileOpenIsStartedAgainAtItsPath)
{
    const std::string file = "3_2019_3_5_Morning.ply.LOG";
    for (const bool bMove : {false, true})
    {
        SCOPED_TRACE(bMove ? "moved" : "deleted");
        log.WriteEvent("A", 0);
        log.Close();
        if (bMove)
            std::filesystem::rename(folder.Path(file), folder.Path("moved.LOG"));
        else
            std::filesystem::remove(folder.Path(file));
        log.WriteEvent("B", 1);
        log.Close();
        ASSERT_TRUE(Exists(file));
        EXPECT_EQ(Read(file), "2-14:07:09- 0:04:07:09 100000 ms B\r\n");
        if (bMove)
        {
            EXPECT_EQ(Read("moved.LOG"), "1-14:07:09- 0:04:07:09 100000 ms A\r\n");
        }
        std::filesystem::remove(folder.Path(file));
    }
}

// A deck whose logs folder is not known writes no event log beside the running program.
TEST_F(CBufferedLogTest, EventsWithoutALogFolderAreNotWritten)
{
    log.SetLogFolder("");
    log.WriteEvent("nowhere", 0);
    log.Close();
    EXPECT_FALSE(std::filesystem::exists("3_2019_3_5_Morning.ply.LOG"));
}

TEST_F(CBufferedLogTest, ADisabledLogWritesNothing)
{
    log.SetEnabled(0x100); // only the low byte counts
    log.SetFileName(folder.Path("off.log"));
    log.WriteEvent("event", 0);
    log.WriteLine("line\n");
    tick += 2 * CBufferedLog::kIdleHandOverMs;
    log.Flush();
    log.Close();
    EXPECT_TRUE(std::filesystem::is_empty(folder.Dir()));
}

} // namespace
