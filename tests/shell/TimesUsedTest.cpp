/*
 * Checks how the application counts the uses of a story file in its tagged header.
 * IncrementTimesUsed rewrites the header with a new count and last-used time, while the body,
 * permissions and modification time must stay as they were. Files of other kinds, missing files
 * and files held open elsewhere must be refused and left alone. The fixed clock makes the written
 * date predictable.
 */
#include "AppTestSupport.h"

#include "platform/CFile.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace
{

class TimesUsedTest : public ::testing::Test
{
protected:
    TimesUsedTest()
    {
        app().m_clock.Now = [] { return CTime(2024, 3, 7, 14, 5, 9); };
    }
    CQVApp& app() { return *test.app; }
    // Puts the file's modification time far back, so that keeping it is visible.
    static timespec SetOldTime(const std::string& path)
    {
        // utimensat takes the access time first and the modification time second. The odd
        // nanoseconds reveal a restore that keeps whole seconds only.
        const timespec times[2] = {{1000000000, 123456789}, {1000000000, 123456789}};
        ::utimensat(AT_FDCWD, path.c_str(), times, 0);
        struct stat status{};
        ::stat(path.c_str(), &status);
        // The stored time is read back rather than assumed, since a file system may keep coarser
        // steps than nanoseconds.
        return status.st_mtim;
    }
    static timespec ModifiedTime(const std::string& path)
    {
        struct stat status{};
        ::stat(path.c_str(), &status);
        return status.st_mtim;
    }

    TestHome home;
    TestApp test{home.Path()};
};

TEST_F(TimesUsedTest, CountRisesAndWrapsAfter999KeepingBodyAndModificationTime)
{
    // 998 rises to 999 and 999 wraps to 0, while a missing tag and the unreadable "x" both count
    // as zero and give 1.
    const struct
    {
        const char* timesUsed;
        const char* after;
    } cases[] = {{"998", "999"}, {"999", "0"}, {"", "1"}, {"x", "1"}};
    for (const auto& c : cases)
    {
        const std::string path = home.Path("Story.TXT");
        // An empty case leaves the whole FILETUSE line out instead of writing the tag without a
        // value.
        const std::string tuse = *c.timesUsed ? std::string("FILETUSE:") + c.timesUsed + "\r\n" : std::string();
        TestHome::Write(path, "KT32_SCRIPT1\r\nFILESLUG:Budget vote\r\nFILEOWNR:ann\r\nFILEXTRA:unknown tags are not written back\r\n" + tuse +
                                  "FILELUSE:01/01/2020\r\nBody line [ID1]\r\nsecond\r\n");
        ::chmod(path.c_str(), 0640);
        const timespec before = SetOldTime(path);
        ASSERT_TRUE(app().IncrementTimesUsed(path)) << c.timesUsed;
        // The header comes back as a full set in fixed order: known tags that were absent appear
        // empty, FILEXTRA is dropped, and FILELUSE takes the clock's time. Bracketed text in the
        // body stays untouched.
        EXPECT_EQ(TestHome::Read(path), "KT32_SCRIPT1\r\nFILESLUG:Budget vote\r\nFILECATG:\r\nFILEWHOM:\r\nFILEWRIT:\r\n"
                                        "FILEDATE:\r\nFILESHOW:\r\nFILETIME:\r\nFILENEXT:\r\nFILEOWNR:ann\r\n"
                                        "FILELUSE:03/07/2024 14:05\r\nFILETUSE:" + std::string(c.after) +
                                            "\r\nBody line [ID1]\r\nsecond\r\n")
            << c.timesUsed;
        const timespec after = ModifiedTime(path);
        EXPECT_EQ(after.tv_sec, before.tv_sec);
        EXPECT_EQ(after.tv_nsec, before.tv_nsec);
        struct stat status{};
        ::stat(path.c_str(), &status);
        // Mode 0640 differs from the 0644 a new file gets under the common umask 022, so a
        // replacement file with default rights would show here.
        EXPECT_EQ(status.st_mode & 0777, 0640u);
        EXPECT_EQ(app().GetFileOwner(path), "ann");
    }
    // All four cases reuse one path, so a single directory entry must remain.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.Path()), {}), 1) << "no temporary left";
    EXPECT_TRUE(test.messages.empty());
}

TEST_F(TimesUsedTest, OnlyExistingTextAndRotationFilesCount)
{
    TestHome::Write(home.Path("cart.rpl"), "plain body\n");
    ASSERT_TRUE(app().IncrementTimesUsed(home.Path("cart.rpl")));
    // A file without a header gains one: the marker's 12 characters plus the line end make the 14
    // compared, and the count starts at 1.
    EXPECT_EQ(TestHome::Read(home.Path("cart.rpl")).substr(0, 14), "KT32_SCRIPT1\r\n");
    EXPECT_NE(TestHome::Read(home.Path("cart.rpl")).find("FILETUSE:1\r\nplain body\n"), std::string::npos);

    TestHome::Write(home.Path("cart.wav"), "RIFF");
    EXPECT_FALSE(app().IncrementTimesUsed(home.Path("cart.wav")));
    EXPECT_EQ(TestHome::Read(home.Path("cart.wav")), "RIFF");
    EXPECT_FALSE(app().IncrementTimesUsed(home.Path("missing.txt")));
    // An extension with no name before it does not count as a text file.
    EXPECT_FALSE(app().IncrementTimesUsed(".txt"));
    EXPECT_TRUE(test.messages.empty());

    CTime time;
    app().GetFileModifiedTime(home.Path("missing.txt"), time);
    EXPECT_EQ(time, CTime(0));
    EXPECT_EQ(app().GetFileOwner(home.Path("missing.txt")), "");
    // The refused increments above gave no message; the two queries on the missing file add
    // exactly one between them.
    ASSERT_EQ(test.messages.size(), 1u);
    EXPECT_EQ(test.messages[0].substr(0, 10), "Can't open");
}

TEST_F(TimesUsedTest, AFileHeldByAnotherWorkstationIsLeftAlone)
{
    const std::string path = home.Path("held.txt");
    TestHome::Write(path, "KT32_SCRIPT1\r\nFILETUSE:5\r\n");
    CFile other;
    // The handle denies writing to others and stays open during the increment, which therefore
    // fails with a message and leaves the count at 5.
    ASSERT_TRUE(other.Open(path, CFile::modeRead | CFile::shareDenyWrite));
    EXPECT_FALSE(app().IncrementTimesUsed(path));
    EXPECT_EQ(test.messages, std::vector<std::string>{"Can't open " + path +
                                                      "\nIt may be in use by someone else.\nPlease try again later."});
    EXPECT_EQ(TestHome::Read(path), "KT32_SCRIPT1\r\nFILETUSE:5\r\n");
}

} // namespace
