/*
 * Runs story headers through real files and checks both the exact bytes written and the place
 * where reading stops. A header is a magic line followed by tag lines of the form FILE, four
 * characters and a colon; whatever follows is the body. The same header goes through a path, a
 * line file or an archive, and several tests compare these routes because they treat empty values,
 * the slug and the owner differently.
 */
#include "core/CTextFileHeader.h"

#include "core/CFileString.h"
#include "platform/CFile.h"
#include "support/LocalTimes.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <ctime>

namespace
{

// What a new story holds: the magic line and ten tags in fixed order, empty ones included. The
// date is month first, so 7 March 2019 reads 03/07/2019.
constexpr const char* kNewStory = "KT32_SCRIPT1\r\nFILESLUG:Budget vote\r\nFILECATG:z\r\nFILEWHOM:\r\nFILEWRIT:\r\n"
                                   "FILEDATE:\r\nFILESHOW:\r\nFILETIME:14:05:09\r\nFILENEXT:\r\n"
                                   "FILELUSE:03/07/2019\r\nFILETUSE:0\r\n";

// Reads from the current position to the end, which shows exactly where a header reader left the
// file.
std::string ReadRest(CFile& file)
{
    std::string rest;
    char block[64];
    for (unsigned n; (n = file.Read(block, sizeof block)) > 0;)
        rest.append(block, n);
    return rest;
}

class TextFileHeaderFileTest : public ::testing::Test
{
protected:
    // Must stay declared before m_path, whose initializer uses it; members are initialized in
    // order of declaration.
    TestFolder m_folder;
    std::string m_path = m_folder.Path("story.txt");
};

TEST_F(TextFileHeaderFileTest, NewStoryWritesTheElevenLinesThenTheBody)
{
    CTextFileHeader header;
    // The unknown tag outlives SetNewFileDefaults in the header object, yet it does not appear in
    // the file.
    header.ParseTag("XYZW", "kept");
    header.SetNewFileDefaults(LocalTime(2019, 3, 7, 14, 5, 9));
    header.Slug = "Budget vote";
    EXPECT_EQ(header.UnknownTagKeys, std::vector<std::string>{"FILEXYZW:"});

    ASSERT_TRUE(header.WriteToPath(m_path));
    EXPECT_EQ(TestFolder::Read(m_path), kNewStory);
    EXPECT_TRUE(CTextFileHeader::HasHeader(m_path));
    // Written again over a story that now has something in it: refused, the file as it was.
    header.Slug = "Other";
    EXPECT_FALSE(header.WriteToPath(m_path));
    EXPECT_EQ(TestFolder::Read(m_path), kNewStory);

    CFileString file;
    ASSERT_TRUE(file.Open(m_folder.Path("second.txt"), CFile::modeCreate | CFile::modeWrite));
    header.Slug = "Budget vote";
    ASSERT_TRUE(header.WriteToFile(file));
    // The line file turns the bare line feed into a carriage return and line feed.
    file.WriteString("Body\n");
    file.Close();
    EXPECT_EQ(TestFolder::Read(m_folder.Path("second.txt")), std::string(kNewStory) + "Body\r\n");
}

TEST_F(TextFileHeaderFileTest, HasHeaderNeedsFourteenBytesAndTheMagic)
{
    // The magic has twelve characters and two more bytes must follow, but their value is not
    // checked, so "xx" passes. Case does matter.
    const struct
    {
        const char* bytes;
        bool bHeader;
    } cases[] = {
        {"KT32_SCRIPT1\r", false},
        {"KT32_SCRIPT1\r\n", true},
        {"KT32_SCRIPT1xx", true},
        {"kt32_SCRIPT1\r\n", false},
    };
    for (const auto& c : cases)
    {
        TestFolder::Write(m_path, c.bytes);
        EXPECT_EQ(CTextFileHeader::HasHeader(m_path), c.bHeader) << c.bytes;
    }
    EXPECT_FALSE(CTextFileHeader::HasHeader(m_folder.Path("missing.txt")));
}

TEST_F(TextFileHeaderFileTest, MagicWithLineFeedOnlyStartsOneByteIntoTheFirstTagLine)
{
    // Fourteen bytes are skipped: the magic, its single line feed and the F of the next line. What
    // remains starts with ILESLUG, which is no tag line, so all of it counts as body.
    TestFolder::Write(m_path, "KT32_SCRIPT1\nFILESLUG:x\r\nbody");
    for (const bool bArchive : {false, true})
    {
        CFileString file;
        ASSERT_TRUE(file.Open(m_path, CFile::modeRead));
        CTextFileHeader header;
        EXPECT_TRUE(bArchive ? header.ReadFromArchive(file) : header.ReadFromFile(file));
        EXPECT_EQ(ReadRest(file), "ILESLUG:x\r\nbody") << bArchive;
        EXPECT_EQ(header.Slug, "");
    }
}

TEST_F(TextFileHeaderFileTest, ArchiveReadSkipsEmptyValuesAndLeavesTheFileAtTheBody)
{
    TestFolder::Write(m_path, "KT32_SCRIPT1\r\nFILESLUG:First\r\nFILESLUG:\r\nFILEXYZW:\r\nFILEABCD:v\r\n"
                              "FILEUS03:\r\nbody\r\nmore");
    CFile file;
    ASSERT_TRUE(file.Open(m_path, CFile::modeRead));
    CTextFileHeader header;
    ASSERT_TRUE(header.ReadFromArchive(file));
    EXPECT_EQ(ReadRest(file), "body\r\nmore");
    // The second, empty FILESLUG did not replace the first value.
    EXPECT_EQ(header.Slug, "First");
    EXPECT_EQ(header.UnknownTagKeys, std::vector<std::string>{"FILEABCD:"});
    EXPECT_EQ(header.UnknownTagValues, std::vector<std::string>{"v"});

    // The same file through the line file keeps the empty values.
    CFileString lines;
    ASSERT_TRUE(lines.Open(m_path, CFile::modeRead));
    CTextFileHeader read;
    ASSERT_TRUE(read.ReadFromFile(lines));
    EXPECT_EQ(read.Slug, "");
    // FILEUS03 is a known tag, so even with an empty value it is not listed here.
    EXPECT_EQ(read.UnknownTagKeys, (std::vector<std::string>{"FILEXYZW:", "FILEABCD:"}));

    // A file without magic stays at its start for the caller to read whole.
    TestFolder::Write(m_path, "plain story text");
    CFile plain;
    ASSERT_TRUE(plain.Open(m_path, CFile::modeRead));
    EXPECT_FALSE(header.ReadFromArchive(plain));
    EXPECT_EQ(ReadRest(plain), "plain story text");
}

TEST_F(TextFileHeaderFileTest, RewriteDropsUnknownAndEmptyOptionalTags)
{
    TestFolder::Write(m_path, "KT32_SCRIPT1\r\nFILEXYZW:v\r\nFILEUS03:\r\nFILESLUG:s\r\nbody");
    CTextFileHeader header;
    ASSERT_TRUE(header.ReadFromPath(m_path));
    EXPECT_EQ(header.UnknownTagValues, std::vector<std::string>{"v"});
    CTextFileHeader copy;
    copy.Copy(header);
    EXPECT_EQ(copy.UnknownTagKeys, header.UnknownTagKeys);
    std::string text;
    // The first eight tags appear even when empty, while the empty FILEUS03 is dropped. This text
    // has bare line feeds, unlike the file.
    copy.GetHeaderText(text, false);
    EXPECT_EQ(text, "KT32_SCRIPT1\nFILESLUG:s\nFILECATG:\nFILEWHOM:\nFILEWRIT:\nFILEDATE:\nFILESHOW:\n"
                    "FILETIME:\nFILENEXT:\n");
}

TEST_F(TextFileHeaderFileTest, SlugIsCleanedThroughALineFileButNotThroughAnArchive)
{
    for (const bool bArchive : {false, true})
    {
        CTextFileHeader header;
        header.Slug = "a,b/c";
        header.Owner = "ann";
        CFileString file;
        ASSERT_TRUE(file.Open(m_path, CFile::modeCreate | CFile::modeReadWrite));
        // Both routes write the same header; the line file replaces the comma and slash in the
        // slug, and the archive keeps them.
        ASSERT_TRUE(bArchive ? header.WriteToArchive(file, true) : header.WriteToFile(file));
        file.Close();
        CTextFileHeader read;
        ASSERT_TRUE(read.ReadFromPath(m_path));
        EXPECT_EQ(read.Slug, bArchive ? "a,b/c" : "a_b_c");
        // With the archive call used here the owner does not reach the file at all.
        EXPECT_EQ(read.Owner, bArchive ? "" : "ann");
    }
}

} // namespace
