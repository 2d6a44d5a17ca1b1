/*
 * Checks where a story header ends and its body begins, and which fields come back after a header
 * is written and read again. Each test works on one temporary file that the fixture names and
 * removes, and ReadBody returns whatever the header reader did not consume.
 */
#include "core/CTextFileHeader.h"

#include "core/CFileString.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace
{

class TextFileHeaderTest : public ::testing::Test
{
protected:
    TextFileHeaderTest()
    {
        // The process id keeps test programs that run at the same time off each other's file.
        m_path = (std::filesystem::temp_directory_path() / ("station-news-" + std::to_string(::getpid()) + ".txt"))
                     .string();
    }
    // Removing a file that was never written is no error, so tests need not create one.
    ~TextFileHeaderTest() override { std::filesystem::remove(m_path); }

    void Write(const std::string& bytes)
    {
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before it is opened for reading.
        std::ofstream(m_path, std::ios::binary | std::ios::trunc) << bytes;
    }
    // Reads the header and returns the body that follows it.
    std::string ReadBody(CTextFileHeader& header, bool& bHasHeader)
    {
        CFileString file;
        EXPECT_TRUE(file.Open(m_path, CFile::modeRead));
        bHasHeader = header.ReadFromFile(file);
        std::string body;
        char block[256];
        for (unsigned n; (n = file.Read(block, sizeof block)) > 0;)
            body.append(block, n);
        return body;
    }

    std::string m_path;
};

TEST_F(TextFileHeaderTest, HeaderEndsAtTheFirstLineThatIsNoTagLine)
{
    // A value is all that follows the first colon, so "a:b" stays whole, and a repeated tag takes
    // the later value. Lower case or a fifth character before the colon ends the header, but an
    // unknown tag does not. Without valid magic the whole file is body.
    const struct
    {
        const char* file;
        bool bHasHeader;
        const char* slug;
        const char* body;
    } cases[] = {
        {"KT32_SCRIPT1\r\nFILESLUG:a:b\r\nFILESLUG:later\r\nfileWHOM:x\r\nbody", true, "later", "fileWHOM:x\r\nbody"},
        {"KT32_SCRIPT1\r\n", true, "", ""},
        {"KT32_SCRIPT1\r", false, "", "KT32_SCRIPT1\r"},
        {"KT32_SCRIPT2\r\nFILESLUG:x\r\n", false, "", "KT32_SCRIPT2\r\nFILESLUG:x\r\n"},
        {"KT32_SCRIPT1\r\nFILESLUGx:y\r\nrest", true, "", "FILESLUGx:y\r\nrest"},
        {"KT32_SCRIPT1\r\nFILESLUG:no line end", true, "no line end", ""},
        {"KT32_SCRIPT1\r\nFILEZZZZ:unknown\r\nbody", true, "", "body"},
    };
    for (const auto& c : cases)
    {
        Write(c.file);
        CTextFileHeader header;
        bool bHasHeader = false;
        EXPECT_EQ(ReadBody(header, bHasHeader), c.body) << c.file;
        EXPECT_EQ(bHasHeader, c.bHasHeader) << c.file;
        EXPECT_EQ(header.Slug, c.slug) << c.file;
    }
}

TEST_F(TextFileHeaderTest, WrittenHeaderKeepsItsOrderAndLeavesEmptyOptionalFieldsOut)
{
    CTextFileHeader header;
    header.ParseTag("SLUG", "Budget: vote/2");
    header.ParseTag("TIME", "14:05:09");
    header.ParseTag("TUSE", "0");
    header.ParseTag("US02", "two");
    header.ParseTag("ZZZZ", "kept apart");
    header.Owner = "ann";
    EXPECT_EQ(header.UnknownTagKeys, std::vector<std::string>{"FILEZZZZ:"});
    std::string text;
    // Neither the unknown tag nor the owner is in this text, although WriteToFile does store the
    // owner, as the read below shows.
    header.GetHeaderText(text, true);
    EXPECT_EQ(text, "KT32_SCRIPT1\nFILESLUG:Budget: vote/2\nFILECATG:\nFILEWHOM:\nFILEWRIT:\nFILEDATE:\nFILESHOW:\n"
                    "FILETIME:14:05:09\nFILENEXT:\nFILETUSE:0\nFILEUS02:two\n");

    CFileString file;
    ASSERT_TRUE(file.Open(m_path, CFile::modeCreate | CFile::modeWrite));
    ASSERT_TRUE(header.WriteToFile(file));
    file.Close();
    CTextFileHeader read;
    ASSERT_TRUE(read.ReadFromPath(m_path));
    // Only the file has the cleaned slug; the text above kept its colon and slash.
    EXPECT_EQ(read.Slug, "Budget_ vote_2");
    EXPECT_EQ(read.Owner, "ann");
    // The numbers in the tags start at 1, so US02 is User[1].
    EXPECT_EQ(read.User[1], "two");

    std::vector<std::string> messages;
    EXPECT_FALSE(read.ReadFromPath(m_path + ".missing", [&](const std::string& text) { messages.push_back(text); }));
    // The owner was "ann" before, so a failed read also clears the header.
    EXPECT_EQ(read.Owner, "");
    ASSERT_EQ(messages.size(), 1u);
}

} // namespace
