/*
 * Checks a 512-byte file header through descriptors and stdio streams. A readable text part with
 * signature, date and identification comes first, a 16-byte binary block starts at offset 128, and
 * callers may keep up to 256 bytes of their own from offset 256. The tests write through one
 * object, read back through the same or another one, and compare raw bytes. Results are 0 for
 * success and a negative code that tells the kind of failure.
 */
#include "core/CCommonFile.h"

#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <regex>
#include <unistd.h>

namespace
{

// Gives the bytes of a freshly written header, from which the read test cuts and alters its
// damaged variants.
std::string ValidHeaderBytes(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0666);
    CCommonFile header;
    header.m_nFileType = 300;
    header.m_nCallerWord1 = 1;
    header.m_nCallerWord2 = 7;
    EXPECT_EQ(header.WriteHeader(fd), 0);
    ::close(fd);
    return TestFolder::Read(path);
}

class CCommonFileTest : public ::testing::Test
{
protected:
    TestFolder m_folder;
    std::string m_path = m_folder.Path("data.dat");
};

TEST_F(CCommonFileTest, WrittenHeaderShowsSignatureDateAndIdentificationInBothForms)
{
    for (const bool useStream : {false, true})
    {
        const int fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0666);
        FILE* stream = useStream ? ::fdopen(fd, "r+b") : nullptr;
        CCommonFile writer;
        writer.m_nFileType = 300;
        writer.m_nCallerWord1 = 1;
        writer.m_nCallerWord2 = 7;
        EXPECT_EQ(useStream ? writer.WriteHeader(stream) : writer.WriteHeader(fd), 0);

        CCommonFile reader;
        // The test does not rewind between writing and reading, so the header calls have to take
        // care of the file position themselves.
        EXPECT_EQ(useStream ? reader.ReadHeader(stream) : reader.ReadHeader(fd), 0);
        EXPECT_EQ(reader.m_nFixedA, 1);
        EXPECT_EQ(reader.m_nFixedB, 14);
        EXPECT_EQ(reader.m_nFileType, 300u);
        EXPECT_EQ(reader.m_nCallerWord1, 1);
        EXPECT_EQ(reader.m_nCallerWord2, 7);
        EXPECT_EQ(reader.m_nCreated, writer.m_nCreated);
        // The stream made by fdopen owns the descriptor, so fclose closes both and a separate
        // close would hit it twice. The file is read back only after this, when buffered bytes
        // have been written out.
        if (useStream)
            std::fclose(stream);
        else
            ::close(fd);

        const std::string bytes = TestFolder::Read(m_path);
        ASSERT_EQ(bytes.size(), 512u);
        // Building the string from a C pointer stops at the first zero byte, which leaves just the
        // text part including its final 0x1A.
        const std::string text(bytes.c_str());
        EXPECT_TRUE(std::regex_match(text, std::regex("\r\nQuillaton Tavrolin Systems Inc\\.\r\n"
                                                      "Created on \\d\\d/\\d\\d/\\d\\d at \\d\\d:\\d\\d:\\d\\d\r\n"
                                                      "ID#: 1-14-300-1-7\r\n\x1A")))
            << text;
        // Zeros up to the binary block, which starts with the creation time (its first byte may be 0 too).
        EXPECT_EQ(bytes.substr(text.size(), 128 - text.size()), std::string(128 - text.size(), '\0'));
        const unsigned char* id = reinterpret_cast<const unsigned char*>(bytes.data()) + 128;
        // The file type is stored low byte first at offset 8 of the block: 300 is 44 + 1 * 256, so
        // the bytes are 44 and 1.
        EXPECT_EQ(id[8] | (id[9] << 8), 300);
        EXPECT_EQ(bytes.find_first_not_of('\0', 144), std::string::npos);
    }
}

// A file too short for the 128-byte text part gives -1, a wrong signature -2, and a binary block
// that is cut off -3. 144 bytes, 128 + 16, are enough to succeed.
TEST_F(CCommonFileTest, ReadHeaderReportsShortAndForeignFiles)
{
    const std::string valid = ValidHeaderBytes(m_folder.Path("valid.dat"));
    std::string otherCase = valid;
    // Byte 3 is the second letter of the signature, after CR, LF and the first letter.
    otherCase[3] = static_cast<char>(std::toupper(otherCase[3]));
    std::string editedDate = valid;
    // Byte 50 lies inside the date, which takes bytes 46 to 53 (2 + 31 + 2 + 11 bytes come before
    // it). The date text is not part of the signature check.
    editedDate[50] = 'x';
    const struct
    {
        const char* what;
        std::string bytes;
        int expected;
    } cases[] = {
        {"empty", "", -1},
        {"127 bytes", valid.substr(0, 127), -1},
        {"text part only", valid.substr(0, 128), -3},
        {"143 bytes", valid.substr(0, 143), -3},
        {"signature in another case", otherCase, -2},
        {"foreign file", std::string(512, 'A'), -2},
        {"edited date line", editedDate, 0},
        {"identification only", valid.substr(0, 144), 0},
    };
    for (const auto& c : cases)
    {
        TestFolder::Write(m_path, c.bytes);
        const int fd = ::open(m_path.c_str(), O_RDONLY);
        CCommonFile header;
        EXPECT_EQ(header.ReadHeader(fd), c.expected) << c.what;
        ::close(fd);
    }
}

TEST_F(CCommonFileTest, CallerDataLivesAtOffset256AndIsClearedByANewHeader)
{
    const int fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0666);
    CCommonFile header;
    ASSERT_EQ(header.WriteHeader(fd), 0);
    unsigned char data[257];
    for (unsigned i = 0; i < sizeof data; ++i)
        data[i] = static_cast<unsigned char>(i + 1);

    // One byte over the limit is refused with -4 before anything is stored, not shortened to 256.
    EXPECT_EQ(header.WriteData(fd, data, 257), -4);
    EXPECT_EQ(TestFolder::Read(m_path).find_first_not_of('\0', 144), std::string::npos);
    EXPECT_EQ(header.WriteData(fd, data, 256), 0);
    const std::string bytes = TestFolder::Read(m_path);
    ASSERT_EQ(bytes.size(), 512u);
    EXPECT_EQ(std::memcmp(bytes.data() + 256, data, 256), 0);

    unsigned char back[257] = {};
    EXPECT_EQ(header.ReadData(fd, back, 257), -4);
    // The first byte written was 1, so a 0 here shows that the refused read left the buffer alone.
    EXPECT_EQ(back[0], 0);
    EXPECT_EQ(header.ReadData(fd, back, 256), 0);
    EXPECT_EQ(std::memcmp(back, data, 256), 0);

    // Writing the header again rewrites the whole 512 bytes, so caller data must be stored after
    // the header, not before.
    ASSERT_EQ(header.WriteHeader(fd), 0);
    EXPECT_EQ(header.ReadData(fd, back, 256), 0);
    EXPECT_EQ(back[0], 0);
    EXPECT_EQ(back[255], 0);
    ::close(fd);

    // A file that ends inside the area gives a short read.
    TestFolder::Write(m_path, std::string(300, '\0'));
    const int shortFd = ::open(m_path.c_str(), O_RDONLY);
    // With 300 bytes in the file only 44 lie past offset 256, fewer than the 100 requested.
    EXPECT_EQ(header.ReadData(shortFd, back, 100), -1);
    ::close(shortFd);
}

// A failed open yields descriptor -1, and these calls answer it with -1 instead of one of the
// format codes.
TEST_F(CCommonFileTest, NothingMovesWithoutADescriptorOrStream)
{
    CCommonFile header;
    unsigned char data[4] = {};
    EXPECT_EQ(header.WriteHeader(-1), -1);
    EXPECT_EQ(header.ReadHeader(-1), -1);
    EXPECT_EQ(header.WriteData(-1, data, 4), -1);
}

} // namespace
