/*
 * Checks an index of comma-delimited lines whose first field is a mark, second a name and third a
 * date or number. Load reads the file into sorted lines; the marks then decide which of them Save
 * writes back, through a temporary file that takes the index's place. Most tests write a file,
 * load it, change marks or order, and compare the result. Sharing conflicts come from a second
 * descriptor or a child process, and the long wait runs on a test clock.
 */
#include "core/CCommaDelimit.h"

#include "platform/FileShare.h"

#include "RecordTestChild.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

class CCommaDelimitTest : public ::testing::Test
{
protected:
    void SetUp() override { m_index.SetFileName(m_path); }

    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for (int i = 0; i < m_index.GetCount(); ++i)
            lines.emplace_back(m_index.GetLine(i));
        return lines;
    }

    // Must stay ahead of m_path: members are initialized in declaration order, and the path is
    // built from this folder.
    TestFolder m_folder;
    std::string m_path = m_folder.Path("$FileSelect125.idx");
    CCommaDelimit m_index;
};

TEST_F(CCommaDelimitTest, LoadSplitsLinesAndCountsLineFeeds)
{
    const struct
    {
        const char* what;
        const char* content; // null: no file
        std::vector<std::string> lines;
    } cases[] = {
        {"missing", nullptr, {}},
        {"zero bytes", "", {}},
        {"no line feed", "0,a,5", {}},
        {"blank line between", "0,a,5\n\n0,b,7\n", {"0,b,7", "0,a,5", ""}},
        {"CR LF endings", "0,a,5\r\n0,b,5\r\n", {"0,a,5", "0,b,5"}},
        {"last line without LF is dropped", "0,a,5\n0,b,9", {"0,a,5"}},
    };
    for (const auto& c : cases)
    {
        // One index object serves the whole table, so each Load must also replace the lines of the
        // case before it.
        std::filesystem::remove(m_path);
        if (c.content)
            TestFolder::Write(m_path, c.content);
        EXPECT_EQ(m_index.Load(), 1) << c.what;
        EXPECT_EQ(Lines(), c.lines) << c.what;
    }
    // The last case left one line, "0,a,5", so the added line lands at position 1 and position 2
    // is the first one past the end.
    m_index.AddLine("1,new,1");
    EXPECT_EQ(m_index.GetCount(), 2);
    EXPECT_STREQ(m_index.GetLine(1), "1,new,1");
    EXPECT_EQ(m_index.GetLine(-1), nullptr);
    EXPECT_EQ(m_index.GetLine(2), nullptr);
}

// A result of -1 puts the first line ahead. The value decides before the name, so "0,b,7" comes
// before "0,a,5"; the name only breaks ties.
TEST(CCommaDelimitCompareTest, NewestOrLargestFirstThenByName)
{
    const struct
    {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"0,same,03/05/2019 14:07:09,x", "0,same,03/04/2019 10:00:00,x", -1},
        {"0,same,03/04/2019 10:00:00,x", "0,same,03/05/2019 14:07:09,x", 1},
        {"0,a,03/05/2019 14:07:09,x", "0,b,03/05/2019 14:07:09,x", -1},
        {"0,b,7,x", "0,a,5,x", -1},
        {"0,a,5,x", "0,b,5,x", -1},
        {"0,b,5,x", "0,a,5,x", 1},
        {"0,a,-1,x", "0,a,4000000000,x", -1}, // a negative number is a very large one
        {"0,a,12abc,x", "0,a,12,x", 0},
        {"0,a,,x", "0,a,0,x", 0},
        {"0,a", "0,b,1", 1}, // no second comma: no value
        {"0,B,1", "0,a,1", -1}, // names compare by byte, upper case first
    };
    for (const auto& c : cases)
        EXPECT_EQ(CCommaDelimit::CompareLines(c.a, c.b), c.expected) << c.a << " / " << c.b;

    // Names count up to 256 characters.
    const std::string longA = "0," + std::string(256, 'n') + "a,1";
    // The two names differ only in character 257, which is past the compared length, so they count
    // as equal.
    const std::string longB = "0," + std::string(256, 'n') + "b,1";
    EXPECT_EQ(CCommaDelimit::CompareNames(longA.c_str(), longB.c_str()), 0);
    // Neither the mark nor the value takes part in a name comparison.
    EXPECT_EQ(CCommaDelimit::CompareNames("0,name", "1,name,5"), 0);
}

TEST_F(CCommaDelimitTest, SortFindAndLookup)
{
    TestFolder::Write(m_path, "0,old,01/02/2018 00:00:00,x\n"
                                        "0,New,03/05/2019 14:07:09,y\n"
                                        "0,mid,03/04/2019 10:00:00,z\n");
    ASSERT_EQ(m_index.Load(), 1);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"0,New,03/05/2019 14:07:09,y", "0,mid,03/04/2019 10:00:00,z",
                                                 "0,old,01/02/2018 00:00:00,x"}));
    // Find matches on name and date and ignores the mark: the key starts with 1, the stored line
    // with 0. One second of difference is enough to miss.
    EXPECT_STREQ(m_index.Find("1,mid,03/04/2019 10:00:00,"), "0,mid,03/04/2019 10:00:00,z");
    EXPECT_EQ(m_index.Find("1,mid,03/04/2019 10:00:01,"), nullptr);

    std::string line;
    // 7 is no position among three lines, so the 0 expected below must have been written by
    // Lookup.
    int index = 7;
    // Lookup ignores case, although the ordering does not. On a miss it clears the line and sets
    // the index to -1 instead of leaving the previous result, and a null output is skipped.
    m_index.Lookup("new", &line, &index);
    EXPECT_EQ(line, "0,New,03/05/2019 14:07:09,y");
    EXPECT_EQ(index, 0);
    m_index.Lookup("none", &line, &index);
    EXPECT_EQ(line, "");
    EXPECT_EQ(index, -1);
    m_index.Lookup("old", nullptr, &index);
    EXPECT_EQ(index, 2);

    m_index.SortByName();
    EXPECT_EQ(Lines()[0].substr(0, 5), "0,New");
    EXPECT_STREQ(m_index.FindByName("0,old"), "0,old,01/02/2018 00:00:00,x");
    EXPECT_EQ(m_index.FindByName("0,gone"), nullptr);
}

TEST_F(CCommaDelimitTest, MarksSteerTheSearchesAndTheSave)
{
    TestFolder::Write(m_path, "0,a,4\n0,b,3\n0,c,2\n0,d,1\n");
    ASSERT_EQ(m_index.Load(), 1);
    EXPECT_EQ(m_index.FindFirstMarked(), -1);
    // MarkLine is given the pointer that GetLine or FindByName returned for the line.
    m_index.MarkLine(m_index.GetLine(1));
    m_index.MarkLine(m_index.GetLine(3));
    EXPECT_EQ(m_index.FindFirstMarked(), 1);
    EXPECT_EQ(m_index.FindNextMarked(), 3);
    EXPECT_EQ(m_index.FindNextMarked(), -1);
    EXPECT_EQ(m_index.FindFirstUnmarked(), 0);
    EXPECT_EQ(m_index.FindNextUnmarked(), 2);
    EXPECT_EQ(m_index.FindNextUnmarked(), -1);

    // A leading 1 counts as a mark, so this line is saved without a MarkLine call, and the file
    // gets 0 in its place.
    m_index.AddLine("1,e,9");
    m_index.Sort();
    ASSERT_TRUE(m_index.Save());
    EXPECT_EQ(TestFolder::Read(m_path), "0,e,9\n0,b,3\n0,d,1\n");

    // The save above left a and c out of the file but not out of memory. Marking everything and
    // then unmarking the top line, e, writes them again.
    m_index.SetAllMarks();
    m_index.UnmarkLine(m_index.GetLine(0));
    ASSERT_TRUE(m_index.Save());
    EXPECT_EQ(TestFolder::Read(m_path), "0,a,4\n0,b,3\n0,c,2\n0,d,1\n");

    m_index.ClearMarks();
    ASSERT_TRUE(m_index.Save());
    EXPECT_EQ(TestFolder::Read(m_path), "");
    // Only the index remains in the folder: the temporary file took its place.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder.Dir()), {}), 1);
}

TEST_F(CCommaDelimitTest, SaveKeepsTheIndexWhileAnotherWorkstationReadsIt)
{
    TestFolder::Write(m_path, "0,a,1\n");
    ::chmod(m_path.c_str(), 0640);
    ASSERT_EQ(m_index.Load(), 1);
    m_index.SetAllMarks();
    // No Sort follows, so b stays behind a although its value 2 is larger; Save writes the lines
    // in memory order.
    m_index.AddLine("1,b,2");

    // An open reader makes Save fail even though it denies nothing to others. The marks outlast
    // the failure, so the same call succeeds once the reader is closed.
    const int reader = OpenShared(m_path, O_RDONLY, FileShare::DenyNone);
    ASSERT_GE(reader, 0);
    EXPECT_FALSE(m_index.Save());
    EXPECT_EQ(TestFolder::Read(m_path), "0,a,1\n");
    ::close(reader);

    ASSERT_TRUE(m_index.Save());
    EXPECT_EQ(TestFolder::Read(m_path), "0,a,1\n0,b,2\n");
    // The mode 0640 set before the load has to carry over to the file that replaces the index.
    EXPECT_EQ(std::filesystem::status(m_path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
}

TEST_F(CCommaDelimitTest, IndexLockedTooLongIsLeftOutWithAMessage)
{
    TestFolder::Write(m_path, "0,a,1\n");
    RecordTestChild holder([&](RecordTestChild& self) {
        const int fd = OpenShared(m_path, O_RDWR, FileShare::Exclusive);
        if (fd < 0)
            return 1;
        self.Signal();
        self.Wait();
        ::close(fd);
        return 0;
    });
    ASSERT_TRUE(holder.Started());
    // The child signals only after it has the file open exclusively; loading earlier could succeed
    // before the lock exists.
    ASSERT_TRUE(holder.Wait());

    uint64_t now = 1000;
    int pauses = 0;
    // Time moves only by the length of the requested pauses, so the ten-second limit is reached
    // without really waiting.
    m_index.SetClock([&] { return now; }, [&](unsigned ms) {
        ++pauses;
        now += ms;
    });
    std::vector<std::string> messages;
    m_index.SetMessageHandler([&](const std::string& text) { messages.push_back(text); });
    EXPECT_EQ(m_index.Load(), 0);
    EXPECT_EQ(m_index.GetCount(), 0);
    EXPECT_EQ(pauses, 21);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "ERROR:\n\nThe IDX file (" + m_path +
                               ")\nwas locked for more than 10 seconds.\nWe are continuing without it.");

    // A lock that ends within the wait only delays the load.
    pauses = 0;
    m_index.SetClock([&] { return now; }, [&](unsigned ms) {
        now += ms;
        // Joining the child after the signal makes sure its descriptor is closed before Load tries
        // again.
        if (++pauses == 3)
        {
            holder.Signal();
            holder.Join();
        }
    });
    EXPECT_EQ(m_index.Load(), 1);
    EXPECT_EQ(m_index.GetCount(), 1);
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(CCommaDelimitTest, RebuildKeepsFoundLinesAndDropsVanishedOnes)
{
    TestFolder::Write(m_path, "0,kept.wav,5,x\n0,gone.wav,4,y\n");
    ASSERT_EQ(m_index.Load(), 1);
    // A rebuild starts with no marks, marks each line whose file is still there and adds new ones
    // as marked. gone.wav stays unmarked, so the save drops it.
    m_index.ClearMarks();
    m_index.SortByName();
    m_index.MarkLine(m_index.FindByName("0,kept.wav"));
    m_index.AddLine("1,added.wav,9,z");
    m_index.Sort();
    ASSERT_TRUE(m_index.Save());
    ASSERT_EQ(m_index.Load(), 1);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"0,added.wav,9,z", "0,kept.wav,5,x"}));
}

} // namespace
