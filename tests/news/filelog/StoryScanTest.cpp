#include "FileLogTestSupport.h"
#include "support/TestFolder.h"

#include "core/CFileString.h"
#include "core/CTextFileHeader.h"
#include "news/filelog/StoryScan.h"
#include "platform/FileShare.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <stdexcept>

namespace
{

constexpr int64_t kOlder = 1600000000;

std::vector<std::string> FieldsOf(const CTextFileHeader& h)
{
    std::vector<std::string> fields = {h.Slug, h.Category, h.Who,   h.Writer,    h.Date,     h.Show,
                                       h.Time, h.NextBroadcastFile, h.Owner, h.LastUsed, h.TimesUsed, h.Command1};
    fields.insert(fields.end(), std::begin(h.User), std::end(h.User));
    for (size_t i = 0; i < h.UnknownTagKeys.size(); ++i)
        fields.push_back(h.UnknownTagKeys[i] + "=" + h.UnknownTagValues[i]);
    return fields;
}

// The one-read header parse gives what the header's own file reader gives, on every kind of line
// end, a header that ends the file, and files that have none.
TEST(StoryScan, HeaderBytesReadAsTheFileReaderDoes)
{
    TestFolder folder;
    using namespace std::string_literals;
    const std::string cases[] = {
        "KT32_SCRIPT1\r\nFILESLUG:Fire\r\nFILETIME:00:01:30\r\nFILEWRIT:Pat\r\nBody\r\n"s,
        "KT32_SCRIPT1\nFILESLUG:Fire\nFILECATG:News\nBody\n"s,
        "KT32_SCRIPT1\r\nFILESLUG:Two returns\r\r\r\nFILEWHOM:Al\r\n"s,
        "KT32_SCRIPT1\r\nFILESLUG:No line end"s,
        "KT32_SCRIPT1\r\nFILESLUG:Ends in returns\r\r\r"s,
        "KT32_SCRIPT1\r\nFILESLUG:"s,
        "KT32_SCRIPT1\r\nFILEXTRA:kept\r\nFILEUS03:three\r\nFILEOWNR:me\r\nFILE body"s,
        "KT32_SCRIPT1\r\nFILESLUG:a\0b\r\nFILENEXT"s,
        "KT32_SCRIPT1\r\nFILES"s,
        "KT32_SCRIPT1\r\n"s,
        "KT32_SCRIPT"s,
        "Plain story text without a header\r\n"s,
        ""s,
    };
    for (const std::string& bytes : cases)
    {
        const std::string path = folder.Path("case.txt");
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << bytes;
        }
        CFileString file;
        ASSERT_TRUE(file.Open(path, CFile::modeRead | CFile::shareDenyNone));
        CTextFileHeader expected;
        const bool bHeader = expected.ReadFromFile(file);
        file.Close();

        CTextFileHeader parsed;
        const HeaderBytes result = ParseHeaderBytes(bytes.data(), bytes.size(), true, parsed);
        EXPECT_EQ(result, bHeader ? HeaderBytes::Header : HeaderBytes::NoHeader) << bytes;
        EXPECT_EQ(FieldsOf(parsed), FieldsOf(expected)) << bytes;
    }

    // Bytes that are only the beginning of the file leave a header that reaches their end to the
    // full reader.
    const std::string start = "KT32_SCRIPT1\r\nFILESLUG:Long slug";
    CTextFileHeader header;
    EXPECT_EQ(ParseHeaderBytes(start.data(), start.size(), false, header), HeaderBytes::Incomplete);
    const std::string done = "KT32_SCRIPT1\r\nFILESLUG:Short\r\nBody that goes on";
    EXPECT_EQ(ParseHeaderBytes(done.data(), done.size(), false, header), HeaderBytes::Header);
    EXPECT_EQ(header.Slug, "Short");
}

struct StoryScanFolderTest : ::testing::Test
{
    TestFolder folder;
    FileLogProbe probe;
    CFileLogFolder engine{probe.Owner()};

    StoryScanFolderTest() { engine.SetFolder(folder.Dir().string()); }
    std::string IndexPath() const { return folder.Path(CFileLogFolder::kIndexName); }
};

// Enough stories for the threads, one with a header longer than the first read: every story gets
// its own line, in index order.
TEST_F(StoryScanFolderTest, ManyStoriesAndALongHeader)
{
    constexpr int kStories = 600;
    for (int i = 0; i < kStories; ++i)
        WriteStory(folder.Path("s" + std::to_string(i) + ".txt"), "Slug " + std::to_string(i), "00:00:01",
                   kOlder + i % 7);
    const std::string longSlug(16500, 'L');
    WriteStory(folder.Path("long.txt"), longSlug, "00:00:02", kOlder - 1);

    ASSERT_TRUE(engine.UpdateFileIndex());
    CCommaDelimit& index = engine.GetIndex();
    ASSERT_EQ(index.GetCount(), kStories + 1);
    for (int i = 1; i < index.GetCount(); ++i)
        EXPECT_LE(CCommaDelimit::CompareLines(index.GetLine(i - 1), index.GetLine(i)), 0) << i;
    const std::string last = index.GetLine(kStories);
    EXPECT_EQ(last.rfind("0,long.txt,1599999999," + longSlug + ",00:00:02,", 0), 0u);
    EXPECT_EQ(engine.m_strFolderLength, "Show / Folder Length: 00:00:00/00:10:02");
    std::string s17;
    index.Lookup("s17.txt", &s17, nullptr);
    EXPECT_EQ(s17.rfind("0,s17.txt," + std::to_string(kOlder + 17 % 7) + ",Slug 17,00:00:01,", 0), 0u) << s17;

    // Nothing changed: the same index, the folder length counting no story.
    const std::string before = ReadWhole(IndexPath());
    ASSERT_TRUE(engine.UpdateFileIndex());
    EXPECT_EQ(ReadWhole(IndexPath()), before);
    EXPECT_EQ(engine.m_strFolderLength, "Show / Folder Length: 00:00:00/00:00:00");
}

// A story that another workstation holds denying reads is left to the header reader, which
// reports it; its line has the file name as slug. While it is unchanged, later refreshes do not
// open it again.
TEST_F(StoryScanFolderTest, StoryHeldDenyingReadsIsReportedOnceAndKeepsItsLine)
{
    WriteStory(folder.Path("a.txt"), "A", "00:01:00", kOlder);
    WriteStory(folder.Path("held.txt"), "Held", "00:02:00", kOlder);
    const std::string held = folder.Path("held.txt");
    SecondProcess holder([held] { return OpenShared(held, O_RDWR, FileShare::DenyRead) >= 0; });
    ASSERT_TRUE(holder.Ok());

    ASSERT_TRUE(engine.UpdateFileIndex());
    ASSERT_EQ(probe.messages.size(), 1u);
    EXPECT_EQ(probe.messages[0], "Can't open " + held + "\nIt may be in use by someone else.\nPlease try again later.");
    std::string line;
    engine.GetIndex().Lookup("held.txt", &line, nullptr);
    EXPECT_EQ(line.rfind("0,held.txt,1600000000,held.txt,,", 0), 0u) << line;

    ASSERT_TRUE(engine.UpdateFileIndex());
    EXPECT_EQ(probe.messages.size(), 1u);
}

// An index line whose time another writer gave in the date form leaves the lookup to the index's
// own search; the refresh still keeps the folder's stories and drops the rest.
TEST_F(StoryScanFolderTest, DateFormLineInTheIndex)
{
    WriteStory(folder.Path("a.txt"), "A", "00:01:00", kOlder);
    {
        std::ofstream out(IndexPath(), std::ios::binary);
        out << "0,old.txt,01/02/2020 10:00:00,Old,,,,,,,,A   ,,,\n";
    }
    ASSERT_TRUE(engine.UpdateFileIndex());
    ASSERT_EQ(engine.GetIndex().GetCount(), 1);
    EXPECT_EQ(std::string(engine.GetIndex().GetLine(0)).rfind("0,a.txt,1600000000,A,00:01:00,", 0), 0u);
    ASSERT_TRUE(engine.UpdateFileIndex());
    EXPECT_EQ(engine.GetIndex().GetCount(), 1);
}

TEST(StoryScan, SlicesCoverEveryItemOnceAndPassOnAFailure)
{
    for (const size_t count : {size_t{0}, size_t{5}, size_t{1000}, size_t{4097}})
    {
        std::vector<std::atomic<int>> seen(count);
        ForEachSlice(count, [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i)
                ++seen[i];
        });
        for (size_t i = 0; i < count; ++i)
            EXPECT_EQ(seen[i].load(), 1) << count << " " << i;
    }
    EXPECT_THROW(ForEachSlice(1000,
                              [](size_t begin, size_t) {
                                  if (begin > 0)
                                      throw std::runtime_error("slice failed");
                              }),
                 std::runtime_error);
}

} // namespace
