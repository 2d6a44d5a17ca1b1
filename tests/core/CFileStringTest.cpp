/*
 * Checks two line readers that buffer ahead: CFileString, which opens its own file, and
 * CFileStringFromPtr, which works on a CFile lent to it. Because of the read-ahead the platform's
 * file position runs in front of the caller's, so many tests compare the two or mix reads, seeks
 * and writes to see that the caller's position counts. They also pin down the line ends, the
 * handling of long lines and the different ways of reporting errors: CFileString gives plain
 * results and a flag, CFileStringFromPtr lets exceptions through.
 */
#include "core/CFileString.h"
#include "core/CFileStringFromPtr.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <span>
#include <vector>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace
{
class LineFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("linefile_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Calls without a name share file.txt, each replacing the content of the one before, so a path
    // kept from an earlier call then shows the new content.
    std::string Make(const std::string& content, const char* name = "file.txt") const
    {
        const std::string path = (m_dir / name).string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    static std::string Contents(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Byte i of the file is i % 251, so any misplaced byte shows.
    static std::string Pattern(size_t size)
    {
        std::string s(size, '\0');
        // A slip by 20000 bytes shows as well: 20000 leaves 171 when divided by 251, so byte 20000
        // differs from byte 0.
        for (size_t i = 0; i < size; ++i)
            s[i] = static_cast<char>(i % 251);
        return s;
    }
    static std::vector<std::string> ReadAllLines(CFileString& file)
    {
        std::vector<std::string> lines;
        // Starts filled so that even an empty file, where the very first ReadString returns false,
        // proves that the line is cleared.
        std::string line = "stale";
        while (file.ReadString(line))
            lines.push_back(line);
        EXPECT_EQ(line, "") << "the end empties the line";
        return lines;
    }

    fs::path m_dir;
};

using Lines = std::vector<std::string>;
} // namespace

TEST_F(LineFileTest, ReadsLinesEndingInLfOrCrLf)
{
    // A line feed ends a line and does not begin another, so \n is one empty line and a file
    // ending in a line feed has no extra line after it. Text after the last line feed still counts
    // as a line.
    const struct
    {
        std::string content;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"\n", {""}},
        {"\r\n", {""}},
        {"abc\r\r\n", {"abc\r"}}, // only one CR is dropped
        {"x\ny", {"x", "y"}},
        {"y\r", {"y\r"}}, // no LF: the CR stays
        {"one\r\ntwo\n\nthree\r\n", {"one", "two", "", "three"}},
        {"a\0b\r\n"s, {"a\0b"s}}, // a NUL inside a line stays
    };
    for (const auto& c : cases)
    {
        CFileString file;
        ASSERT_TRUE(file.Open(Make(c.content), CFile::modeRead | CFile::typeText));
        EXPECT_EQ(ReadAllLines(file), c.lines) << testing::PrintToString(c.content);
    }
}

TEST_F(LineFileTest, BufferFormKeepsTheLineEndAndSplitsLongLines)
{
    CFileString file;
    ASSERT_TRUE(file.Open(Make("abc\r\nlonger line\nz"), CFile::modeRead));
    // Room for five characters and the closing NUL. abc\r\n just fits, while the twelve characters
    // of the second line come as five, five and two. At the end of the file the result is null and
    // the buffer holds an empty string.
    char buffer[6];
    const Lines expected = {"abc\r\n", "longe", "r lin", "e\n", "z"};
    for (const auto& piece : expected)
    {
        ASSERT_EQ(file.ReadString(buffer, sizeof buffer), buffer);
        EXPECT_EQ(std::string(buffer), piece);
    }
    EXPECT_EQ(file.ReadString(buffer, sizeof buffer), nullptr);
    EXPECT_EQ(buffer[0], '\0');
}

// A line under 10000 characters comes back whole wherever it starts in the read-ahead; longer
// lines come in pieces of what was buffered.
TEST_F(LineFileTest, LongLinesComeBackWholeOrInBufferedPieces)
{
    // The offsets place the line differently against the first 20000 bytes. From 10001 its text
    // ends exactly at 20000 and its CR LF falls beyond; from 15000 it is cut in the middle, and
    // from 19995 only five characters lie before the boundary. The 25000 characters exceed one
    // buffer and come as 20000 and 5000.
    const struct
    {
        size_t lineLength;
        size_t startOffset;
        std::vector<size_t> pieces;
    } cases[] = {
        {9999, 0, {9999}},
        {9999, 10001, {9999}},
        {9999, 15000, {9999}},
        {9999, 19995, {9999}},
        {25000, 0, {20000, 5000}},
    };
    for (const auto& c : cases)
    {
        std::string content;
        Lines expected;
        while (content.size() + 100 <= c.startOffset)
        {
            content += std::string(99, 'f') + "\n";
            expected.push_back(std::string(99, 'f'));
        }
        // One shorter line fills the gap that lines of 100 bytes leave. For 19995 that is 94
        // letters and a line feed after 199 full lines; for 10001 it is an empty line; for 15000
        // nothing is missing.
        if (content.size() < c.startOffset)
        {
            const size_t rest = c.startOffset - content.size() - 1;
            content += std::string(rest, 'g') + "\n";
            expected.push_back(std::string(rest, 'g'));
        }
        ASSERT_EQ(content.size(), c.startOffset);
        std::string longLine(c.lineLength, 'L');
        // The differing last character shows whether the end of the line really arrived in the
        // last piece.
        longLine[c.lineLength - 1] = 'E';
        content += longLine + "\r\ntail\n";
        size_t at = 0;
        for (const size_t piece : c.pieces)
        {
            expected.push_back(longLine.substr(at, piece));
            at += piece;
        }
        // Directly after the long line, so its CR LF must be consumed without yielding an empty
        // line.
        expected.push_back("tail");

        CFileString file;
        ASSERT_TRUE(file.Open(Make(content), CFile::modeRead));
        EXPECT_EQ(ReadAllLines(file), expected) << c.lineLength << " at " << c.startOffset;
    }
}

TEST_F(LineFileTest, WritesEveryLfAsCrLf)
{
    // A CR already in front of the LF is not recognised, so a\r\nb gains a second CR. Callers pass
    // bare line feeds.
    const struct
    {
        std::string text;
        std::string bytes;
    } cases[] = {
        {"a\nb", "a\r\nb"},
        {"a\r\nb", "a\r\r\nb"},
        {"\n\n", "\r\n\r\n"},
        {"one\ntwo\n\nthree", "one\r\ntwo\r\n\r\nthree"},
        {"", ""},
        {"cut\0off"s, "cut"}, // the text ends at its NUL
    };
    for (const auto& c : cases)
    {
        const std::string path = Make("");
        {
            // There is no Close here: the object's destruction at the end of this block has to
            // leave the complete bytes in the file before they are compared.
            CFileString file;
            ASSERT_TRUE(file.Open(path, CFile::modeWrite));
            file.WriteString(c.text);
        }
        EXPECT_EQ(Contents(path), c.bytes) << testing::PrintToString(c.text);
    }
    const std::string path = Make("");
    {
        CFileString file;
        ASSERT_TRUE(file.Open(path, CFile::modeWrite));
        file.WriteString("a\nb");
    }
    EXPECT_EQ(Contents(path), "\x61\x0D\x0A\x62");
}

TEST_F(LineFileTest, PositionsAndWritesFollowWhatWasConsumed)
{
    const std::string path = Make("first\r\nsecond\nthird\r\nfourth\nfifth\n");
    // Three lines of seven bytes each, line ends included, come before it.
    const int64_t fourth = 21;
    CFileString file;
    ASSERT_TRUE(file.Open(path, CFile::modeReadWrite));
    std::string line;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(file.GetReadPosition(), fourth);
    // Seeking by 0 from the current place must start from what the caller has consumed, not from
    // where the read-ahead left the platform's file.
    EXPECT_EQ(file.Seek(0, CFile::current), static_cast<uint64_t>(fourth));
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, "fourth");

    // A write lands right behind the last line consumed.
    file.SeekToBegin();
    ASSERT_TRUE(file.ReadString(line));
    // The first line ends at byte 7. NEW\r\n is five bytes and overwrites secon, so the d and its
    // line feed remain as the next line.
    file.WriteString("NEW\n");
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, "d") << "reading goes on behind the write";
    file.Close();
    EXPECT_EQ(Contents(path), "first\r\nNEW\r\nd\nthird\r\nfourth\nfifth\n");
}

TEST_F(LineFileTest, APositionedWriteIsSeenByTheNextReadAndKeepsThePosition)
{
    const std::string path = Make("first\nsecond\nthird\n");
    CFileString file;
    ASSERT_TRUE(file.Open(path, CFile::modeReadWrite));
    std::string line;
    ASSERT_TRUE(file.ReadString(line)); // the rest of the file is read ahead
    // Byte 6 is where second begins, and that line is already buffered. The write must replace or
    // discard the buffered copy without moving the position.
    file.WriteAt(6, "SECOND", 6);
    EXPECT_EQ(file.GetReadPosition(), 6);
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, "SECOND") << "no stale read-ahead";
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, "third");
    file.Close();
    EXPECT_EQ(Contents(path), "first\nSECOND\nthird\n");

    CFileString readOnly;
    ASSERT_TRUE(readOnly.Open(path, CFile::modeRead));
    EXPECT_NO_THROW(readOnly.WriteAt(0, "x", 1)) << "errors become plain results here";
}

TEST_F(LineFileTest, ReadsDeliverTheFileInOrderWhateverTheSizes)
{
    const std::string content = Pattern(60000);
    CFileString file;
    ASSERT_TRUE(file.Open(Make(content), CFile::modeRead));
    // Sizes cross the direct-read limit and the refill threshold both ways.
    const unsigned sizes[] = {5000, 5001, 30, 100, 4970, 100, 20000, 1, 12000, 9000, 20000};
    size_t at = 0;
    for (const unsigned size : sizes)
    {
        std::string got(size, '\0');
        const unsigned n = file.Read(got.data(), size);
        // The sizes add up to more than the file holds: 56202 bytes are gone before the last read,
        // which gets the remaining 3798 of the 20000 it asks for.
        const size_t expected = std::min<size_t>(size, content.size() - at);
        ASSERT_EQ(n, expected) << "read of " << size << " at " << at;
        EXPECT_EQ(got.substr(0, n), content.substr(at, n)) << "read of " << size << " at " << at;
        at += n;
        EXPECT_EQ(file.GetReadPosition(), static_cast<int64_t>(at));
    }
    EXPECT_EQ(at, content.size());
}

TEST_F(LineFileTest, ReadsOfUpTo5000BytesGoThroughTheBufferLargerOnesStraightToTheFile)
{
    const std::string path = Make(Pattern(40000));
    // The platform's position tells which way a read took. For 5000 bytes a whole buffer was
    // fetched, so it stands at kBufferSize; for 5001 it stands right behind the bytes delivered.
    const struct
    {
        unsigned size;
        uint64_t platformPosition;
    } cases[] = {{5000, CFileString::kBufferSize}, {5001, 5001}};
    for (const auto& c : cases)
    {
        CFileString file;
        ASSERT_TRUE(file.Open(path, CFile::modeRead));
        std::string got(c.size, '\0');
        EXPECT_EQ(file.Read(got.data(), c.size), c.size);
        // The qualified call asks the base class for the platform's position; GetReadPosition
        // below gives the caller's, which is the size read either way.
        EXPECT_EQ(file.CFile::GetPosition(), c.platformPosition) << c.size;
        EXPECT_EQ(file.GetReadPosition(), static_cast<int64_t>(c.size));
    }
}

TEST_F(LineFileTest, FileErrorsBecomePlainResults)
{
    const std::string path = Make(std::string(30000, 'x') + "\n");
    // Never opened, so each operation has to answer with its failure value: false, 0 or
    // kSeekFailed. Writes and Close must simply not throw.
    CFileString closed;
    std::string line;
    char buffer[8];
    EXPECT_FALSE(closed.ReadString(line));
    EXPECT_EQ(closed.Read(buffer, sizeof buffer), 0u);
    EXPECT_EQ(closed.Seek(0, CFile::begin), CFileString::kSeekFailed);
    EXPECT_EQ(closed.GetReadPosition(), 0);
    EXPECT_NO_THROW(closed.WriteString("lost\n"));
    EXPECT_NO_THROW(closed.Close());

    // A failed Open returns false and puts the cause into the object passed in, without throwing.
    CFileException error;
    EXPECT_FALSE(closed.Open((m_dir / "missing.txt").string(), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);

    CFileString readOnly;
    ASSERT_TRUE(readOnly.Open(path, CFile::modeRead));
    EXPECT_EQ(readOnly.Seek(-1, CFile::begin), CFileString::kSeekFailed);
    EXPECT_NO_THROW(readOnly.WriteString("lost\n"));
    readOnly.Close();
    EXPECT_EQ(Contents(path).substr(0, 4), "xxxx");

    // The device fails in the middle of reading: what was read ahead comes out, then the end.
    CFileString failing;
    ASSERT_TRUE(failing.Open(path, CFile::modeRead));
    ASSERT_EQ(failing.Read(buffer, sizeof buffer), sizeof buffer);
    // Swapping in the descriptor of a folder makes the next platform read fail, while the bytes
    // read ahead stay in the buffer. Close later closes the folder's descriptor, so the file's own
    // must be kept here and closed by hand.
    const int ownFd = failing.m_hFile;
    failing.m_hFile = ::open(m_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(failing.m_hFile, 0);
    ASSERT_TRUE(failing.ReadString(line));
    // The eight bytes read first are part of the fill, and there is no line feed in the rest of
    // it, so the remainder comes out as one line although the file goes on.
    EXPECT_EQ(line.size(), CFileString::kBufferSize - sizeof buffer);
    EXPECT_FALSE(failing.ReadString(line));
    EXPECT_NO_THROW(failing.Close());
    ::close(ownFd);
}

// A write the device refuses (a full disk) comes back as no exception, but is told afterwards,
// after the close too, until the object opens a file again.
TEST_F(LineFileTest, AWriteTheDeviceRefusesIsToldUntilTheNextOpen)
{
    const std::string path = Make("");
    const uint8_t byte = 'x';
    // Spans do not own their data, and the lambdas below capture by reference, so byte and piece
    // have to live as long as the table is used.
    const std::span<const uint8_t> piece(&byte, 1);
    // Each way of writing must set the flag by itself, so every one gets its own object in the
    // loop.
    const std::function<void(CFileString&)> writes[] = {
        [](CFileString& file) { file.WriteString("lost\n"); },
        [&](CFileString& file) { file.Write(&byte, 1); },
        [&](CFileString& file) { file.WriteAt(0, &byte, 1); },
        [&](CFileString& file) { file.WriteGatheredAt(0, std::span<const std::span<const uint8_t>>(&piece, 1)); },
    };
    for (size_t n = 0; n < std::size(writes); ++n)
    {
        SCOPED_TRACE(n);
        CFileString file;
        ASSERT_TRUE(file.Open(path, CFile::modeWrite));
        writes[n](file);
        file.Close();
        EXPECT_FALSE(file.HasWriteFailed());

        // /dev/full accepts the open and refuses writes as a full disk would. Opening it on the
        // object just used also shows that the flag starts cleared, and the later open of path
        // shows that a set flag is cleared again.
        ASSERT_TRUE(file.Open("/dev/full", CFile::modeWrite));
        EXPECT_FALSE(file.HasWriteFailed());
        EXPECT_NO_THROW(writes[n](file));
        EXPECT_TRUE(file.HasWriteFailed());
        file.Close();
        EXPECT_TRUE(file.HasWriteFailed());

        ASSERT_TRUE(file.Open(path, CFile::modeWrite));
        EXPECT_FALSE(file.HasWriteFailed());
    }

    // A close the system refuses (a share may report a lost write only then) is told as well;
    // here the descriptor is one past any the process can hold.
    CFileString file;
    ASSERT_TRUE(file.Open(path, CFile::modeWrite));
    // Close is going to act on the invalid number, so the real descriptor is saved and closed
    // separately.
    const int ownFd = file.m_hFile;
    file.m_hFile = static_cast<int>(::sysconf(_SC_OPEN_MAX));
    EXPECT_NO_THROW(file.Close());
    EXPECT_TRUE(file.HasWriteFailed());
    ::close(ownFd);
}

TEST_F(LineFileTest, ReopeningStartsWithAnEmptyBuffer)
{
    CFileString file;
    std::string line;
    ASSERT_TRUE(file.Open(Make("old 1\nold 2\n", "old.txt"), CFile::modeRead));
    ASSERT_TRUE(file.ReadString(line));
    // There is no Close in between. old 2 is still in the buffer at this point and must not be
    // returned as a line of the new file.
    ASSERT_TRUE(file.Open(Make("new\n", "new.txt"), CFile::modeRead));
    EXPECT_EQ(ReadAllLines(file), Lines{"new"});
}

TEST_F(LineFileTest, BorrowedFileReadsLinesAndIsHandedBackAtTheLogicalPosition)
{
    CFile borrowed;
    ASSERT_TRUE(borrowed.Open(Make("one\r\ntwo\nthree"), CFile::modeRead));
    {
        CFileStringFromPtr reader;
        reader.SetFile(&borrowed);
        std::string line;
        ASSERT_TRUE(reader.ReadString(line));
        EXPECT_EQ(line, "one");
        // one and its CR LF take five bytes, and two with its LF another four, which gives the 9
        // after the Flush.
        EXPECT_EQ(reader.Seek(0, CFile::current), 5u);
        ASSERT_TRUE(reader.ReadString(line));
        EXPECT_EQ(line, "two");
        // Flush moves the borrowed file back from the end of the read-ahead to the caller's
        // position, so its owner can go on from there.
        reader.Flush();
        EXPECT_EQ(borrowed.GetPosition(), 9u);
        // The file was read to its end before the flush; the rest must still come.
        ASSERT_TRUE(reader.ReadString(line));
        EXPECT_EQ(line, "three");
        EXPECT_FALSE(reader.ReadString(line));
        EXPECT_EQ(line, "");
    }
    // The reader was destroyed at the end of the block above, so this also covers its destructor.
    EXPECT_TRUE(borrowed.IsOpen()) << "the borrowed file is never closed";
}

TEST_F(LineFileTest, BorrowedFileWritesCrLfAtTheLogicalPosition)
{
    const std::string path = Make("head\nbody\n");
    CFile borrowed;
    ASSERT_TRUE(borrowed.Open(path, CFile::modeReadWrite));
    CFileStringFromPtr writer;
    writer.SetFile(&borrowed);
    std::string line;
    ASSERT_TRUE(writer.ReadString(line));
    // Written at byte 5, behind head. B\r\nY is four bytes and replaces body, whose line feed
    // remains; the text after the NUL is dropped.
    EXPECT_TRUE(writer.WriteString("B\nY\0ignored"s));
    // The lender closes its file without a Flush on the writer, so the bytes must have reached it
    // during WriteString.
    borrowed.Close();
    EXPECT_EQ(Contents(path), "head\nB\r\nY\n");
}

TEST_F(LineFileTest, BorrowedFileReadsAtMostOneBufferAndPassesErrorsOn)
{
    const std::string content = Pattern(30000);
    CFile borrowed;
    ASSERT_TRUE(borrowed.Open(Make(content), CFile::modeRead));
    CFileStringFromPtr reader;
    reader.SetFile(&borrowed);
    std::string got(25000, '\0');
    // One call gives at most 20000 bytes even if more are wanted and available, so a caller has to
    // loop; the second call gets the remaining 10000.
    ASSERT_EQ(reader.Read(got.data(), 25000), 20000u);
    EXPECT_EQ(got.substr(0, 20000), content.substr(0, 20000));
    ASSERT_EQ(reader.Read(got.data(), 25000), 10000u);
    EXPECT_EQ(got.substr(0, 10000), content.substr(20000));

    CFile writeOnly;
    ASSERT_TRUE(writeOnly.Open(Make("", "w.txt"), CFile::modeWrite));
    CFileStringFromPtr failing;
    failing.SetFile(&writeOnly);
    std::string line;
    // Reading from a file opened only for writing fails. CFileString would return false here, but
    // this class passes the exception on to the caller.
    EXPECT_THROW(failing.ReadString(line), CFileException);
}
