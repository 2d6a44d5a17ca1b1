/*
 * Puts a WAV reader and writer through whole files on disk, comparing the bytes written and the
 * bytes read back with layouts built by hand. Files are either produced by Create, WriteData,
 * WriteInfoComment and Close, or assembled byte by byte to show the reader odd, damaged or unusual
 * input. Most checks on size rest on a 46-byte header: 12 bytes of RIFF and WAVE, 26 of "fmt "
 * chunk and 8 of data chunk header. Sizes in that header are settled when the writer closes, so
 * the tests close it, or let it go out of scope, before they look at the bytes. Comments are read
 * back through a second, separate reader, so writer and reader cannot agree on a wrong layout.
 */
#include "audio/CAudioRiffFile.h"
#include "audio/CMmioFile.h"

#include "AudioTestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Derives the two dependent fields so that they cannot disagree: 2 channels of 16 bits give a
// block of 4 bytes, and at 44100 Hz 176400 bytes a second. The tests use that rate to turn byte
// counts into lengths.
WAVEFORMATEX Pcm(uint16_t channels, uint32_t rate, uint16_t bits)
{
    WAVEFORMATEX format;
    format.wFormatTag = kWaveFormatPcm;
    format.nChannels = channels;
    format.nSamplesPerSec = rate;
    format.nBlockAlign = static_cast<uint16_t>(channels * bits / 8);
    format.nAvgBytesPerSec = rate * format.nBlockAlign;
    format.wBitsPerSample = bits;
    return format;
}

// Reads everything from the read position on, in pieces of the given size.
std::string ReadAll(CAudioRiffFile& file, uint32_t piece = 1000)
{
    std::string data;
    std::vector<char> buffer(piece);
    // The bound keeps a reader that never reports the end from hanging the test run; at the
    // default piece it still allows 100 million bytes.
    for (int guard = 0; guard < 100000; ++guard)
    {
        const uint32_t got = file.ReadData(buffer.data(), piece);
        if (got == 0)
            break;
        // Appends only what was delivered, so a short read in mid-file is no error and only a read
        // of 0 ends the loop.
        data.append(buffer.data(), got);
    }
    return data;
}

// GoogleTest builds a new fixture for each test. File objects local to a test body are destroyed
// before the fixture, and so before its folder object.
class CAudioRiffFileTest : public ::testing::Test
{
protected:
    AudioTestFolder m_folder;
};
} // namespace

TEST_F(CAudioRiffFileTest, CreatedFileHasTheFixedHeaderAndTheDataWritten)
{
    const std::string path = m_folder.Path("new.wav");
    const WAVEFORMATEX format = Pcm(2, 44100, 16);
    // Four seconds of sound at 176400 bytes a second, while Create is told to expect ten; the gap
    // shows which of the two a length comes from.
    const std::string data = TestPattern(4 * 176400);
    {
        CAudioRiffFile file;
        ASSERT_TRUE(file.Create(path, format, 10 * 176400));
        // 705600 bytes make 21 full pieces and a last one of 17472, which substr cuts to size by
        // itself.
        for (size_t at = 0; at < data.size(); at += 32768)
        {
            const std::string piece = data.substr(at, 32768);
            ASSERT_TRUE(file.WriteData(piece.data(), static_cast<uint32_t>(piece.size())));
        }
        EXPECT_EQ(file.GetLengthMs(), 10000) << "the expected length until the file is closed";
        file.Close();
        EXPECT_FALSE(file.IsOpen());
    }

    const std::string bytes = ReadFileBytes(path);
    ASSERT_EQ(bytes.size(), 46u + 705600u);
    // The RIFF size leaves out its own 8-byte header: 46 + 705600 - 8 = 705638. The format chunk
    // is 18 bytes long because the 16-byte PCM body is followed by a zero count of extra bytes.
    const std::string expectedHeader = "RIFF" + Le32(46 + 705600 - 8) + "WAVE" + "fmt " + Le32(18) +
                                       PcmFormatBody(2, 44100, 16) + Le16(0) + "data" + Le32(705600);
    EXPECT_EQ(bytes.substr(0, 46), expectedHeader);
    // Compared inside EXPECT_TRUE so that a failure does not print two strings of 700 KB.
    EXPECT_TRUE(bytes.substr(46) == data);

    CAudioRiffFile reader;
    WAVE_FORMAT_RECORD read;
    ASSERT_TRUE(reader.Open(path, &read, false));
    EXPECT_EQ(read.wfx.nChannels, 2);
    EXPECT_EQ(read.wfx.nSamplesPerSec, 44100u);
    EXPECT_EQ(reader.GetSamplesPerSec(), 44100);
    EXPECT_EQ(reader.GetLengthMs(), 4000);
    EXPECT_TRUE(ReadAll(reader, 65536) == data);
}

TEST_F(CAudioRiffFileTest, CreatedFileWithAFewBytesEndsWhereItsDataEnds)
{
    // Shorter than the header block the class caches: nothing of that block may trail the data.
    const std::pair<uint32_t, uint32_t> cases[] = {{16, 16}, {0, 99}, {100, 8}};
    // The pairs cover data equal to what was expected, no data at all, and more data than
    // expected. All use one path, so each Create after the first also has to replace a longer or
    // shorter file.
    for (const auto& [nWritten, nExpected] : cases)
    {
        SCOPED_TRACE(nWritten);
        const std::string path = m_folder.Path("short.wav");
        const std::string data = TestPattern(nWritten);
        {
            CAudioRiffFile file;
            ASSERT_TRUE(file.Create(path, Pcm(1, 8000, 16), nExpected));
            if (nWritten)
            {
                ASSERT_TRUE(file.WriteData(data.data(), nWritten));
            }
            file.Close();
        }
        const std::string bytes = ReadFileBytes(path);
        // With nothing written the header keeps the expected length: the pair {0, 99} leaves 99 as
        // data size and 137 as RIFF size.
        const uint32_t nData = nWritten ? nWritten : nExpected;
        EXPECT_EQ(GetLe32At(bytes, 42), nData);
        EXPECT_EQ(GetLe32At(bytes, 4), nData + 38);
        if (nWritten)
        {
            // Taking the header from the file itself makes this a check of length and data: 16
            // bytes written must give exactly 62.
            EXPECT_EQ(bytes, bytes.substr(0, 46) + data);
        }
    }
}

TEST_F(CAudioRiffFileTest, OpensTheChunkLayoutsFoundInTheField)
{
    const std::string data = TestPattern(3001);
    const std::string pcm = PcmFormatBody(1, 22050, 16);
    // A long format whose first bytes are a compressed format with extra bytes.
    std::string longFormat = Le16(0x55) + Le16(2) + Le32(48000) + Le32(16000) + Le16(1) + Le16(0) +
                             Le16(582) + TestPattern(582, 7);
    const struct Case
    {
        const char* name;
        std::string file;
        uint16_t tag;
        uint16_t channels;
        uint32_t rate;
    } cases[] = {
        {"plain", RiffWave(Chunk("fmt ", pcm) + Chunk("data", data)), 1, 1, 22050},
        {"broadcast extension first",
         RiffWave(Chunk("bext", TestPattern(602, 3)) + Chunk("fmt ", pcm) + Chunk("data", data)), 1, 1, 22050},
        {"upper-case ids", RiffWave(Chunk("FMT ", pcm) + Chunk("DATA", data)), 1, 1, 22050},
        {"odd chunk before data",
         RiffWave(Chunk("fmt ", pcm) + Chunk("LIST", "INFOICMT" + Le32(3) + "abc") + Chunk("data", data)), 1, 1,
         22050},
        {"format longer than its record",
         RiffWave(Chunk("junk", "1234") + Chunk("fmt ", longFormat) + Chunk("data", data)), 0x55, 2, 48000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = m_folder.Path("in.wav");
        WriteFileBytes(path, c.file);
        CAudioRiffFile file;
        WAVE_FORMAT_RECORD format;
        ASSERT_TRUE(file.Open(path, &format, false));
        EXPECT_EQ(format.wfx.wFormatTag, c.tag);
        EXPECT_EQ(format.wfx.nChannels, c.channels);
        EXPECT_EQ(format.wfx.nSamplesPerSec, c.rate);
        EXPECT_TRUE(ReadAll(file) == data);

        // ReadAll left the position at the end. Positions count bytes from the start of the data,
        // not of the file, so 3000 is the last of the 3001 bytes in every layout.
        file.SetReadPosition(3000);
        char last = 0;
        EXPECT_EQ(file.ReadData(&last, 1), 1u);
        EXPECT_EQ(last, data[3000]);
    }

    // Only the record's 274 bytes of the long format are taken.
    WriteFileBytes(m_folder.Path("long.wav"), cases[4].file);
    CAudioRiffFile file;
    WAVE_FORMAT_RECORD format;
    ASSERT_TRUE(file.Open(m_folder.Path("long.wav"), &format, false));
    // The count is reported as the file states it, although fewer extra bytes were stored. Code
    // that walks the extra bytes must stop at the size of the array, not at cbSize.
    EXPECT_EQ(format.wfx.cbSize, 582);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(format.extra), sizeof(format.extra)),
              longFormat.substr(18, sizeof(format.extra)));
}

TEST_F(CAudioRiffFileTest, FilesThatCannotBeReadFailAsTheOwnerExpects)
{
    const std::string pcm = PcmFormatBody(2, 44100, 16);
    WriteFileBytes(m_folder.Path("text.wav"), "This is not a wave file at all.");
    WriteFileBytes(m_folder.Path("nofmt.wav"), RiffWave(Chunk("data", TestPattern(100))));
    WriteFileBytes(m_folder.Path("nodata.wav"), RiffWave(Chunk("fmt ", pcm)));

    // One instance goes through all the failures, so each must leave it fit for another Open.
    CAudioRiffFile file;
    EXPECT_FALSE(file.Open(m_folder.Path("text.wav"), nullptr, false));
    EXPECT_EQ(file.m_nLastError, CAudioRiffFile::kNotRiff);
    EXPECT_FALSE(file.IsOpen());

    // A missing file leaves its error and keeps the instance attached until Close.
    EXPECT_FALSE(file.Open(m_folder.Path("missing.wav"), nullptr, false));
    EXPECT_EQ(file.m_nLastError, ENOENT);
    EXPECT_TRUE(file.IsOpen());
    file.Close();
    EXPECT_FALSE(file.IsOpen());

    WAVE_FORMAT_RECORD format;
    // A marker value: finding 0 afterwards proves that Open cleared the record even though it
    // failed.
    format.wfx.nChannels = 9;
    EXPECT_FALSE(file.Open(m_folder.Path("nofmt.wav"), &format, false));
    EXPECT_EQ(format.wfx.nChannels, 0);

    // A missing data chunk, unlike a missing format, does not fail Open; the file just reads as
    // empty.
    ASSERT_TRUE(file.Open(m_folder.Path("nodata.wav"), nullptr, false));
    char buffer[16];
    EXPECT_EQ(file.ReadData(buffer, sizeof(buffer)), 0u);
    EXPECT_FALSE(file.WriteData(buffer, sizeof(buffer)));
    EXPECT_FALSE(file.WriteInfoComment("text"));
    file.Close();
    // The refused writes must not have changed a byte.
    EXPECT_EQ(ReadFileBytes(m_folder.Path("nodata.wav")), RiffWave(Chunk("fmt ", pcm)));
}

TEST_F(CAudioRiffFileTest, FileShorterThanItsSizesEndsWithoutRepeatingItsTail)
{
    // The RIFF size of 10036 below is 4 for "WAVE", 24 for the format chunk, 8 for the data header
    // and the 10000 bytes claimed.
    const std::string data = TestPattern(2500);
    // Both sizes claim 10000 data bytes; the file holds 2500.
    const std::string file = "RIFF" + Le32(10036) + "WAVE" + Chunk("fmt ", PcmFormatBody(2, 44100, 16)) +
                             "data" + Le32(10000) + data;
    const std::string path = m_folder.Path("short.wav");
    WriteFileBytes(path, file);
    for (const bool bTruncate : {false, true})
    {
        SCOPED_TRACE(bTruncate);
        CAudioRiffFile wav(bTruncate);
        ASSERT_TRUE(wav.Open(path, nullptr, false));
        // Full pieces of 1000 put the real end in the middle of the third, where a reader trusting
        // the header would go on.
        EXPECT_TRUE(ReadAll(wav, 1000) == data);
    }

    // A file that ends inside the data chunk's header.
    WriteFileBytes(path, file.substr(0, 40));
    // The format chunk ends at byte 36, so 40 bytes keep the "data" id but not its size.
    CAudioRiffFile wav;
    EXPECT_TRUE(wav.Open(path, nullptr, false));
    EXPECT_EQ(ReadAll(wav), "");
}

TEST_F(CAudioRiffFileTest, ReaderOfAFileBeingWrittenSharesItAcrossLetterCase)
{
    const std::string data = TestPattern(3000);
    CAudioRiffFile writer;
    ASSERT_TRUE(writer.Create(m_folder.Path("Take.wav"), Pcm(1, 8000, 16), 0));
    ASSERT_TRUE(writer.WriteData(data.data(), 1000));

    CAudioRiffFile reader;
    ASSERT_TRUE(reader.Open(m_folder.Path("TAKE.WAV"), nullptr, false));
    // The reader finds the first 1000 bytes although the writer has not closed and the header is
    // not final.
    EXPECT_TRUE(ReadAll(reader) == data.substr(0, 1000));

    ASSERT_TRUE(writer.WriteData(data.data() + 1000, 2000));
    EXPECT_EQ(ReadAll(reader), "") << "the length of the moment the reader opened";

    writer.Close();
    // Closing the writer publishes the full 3000 bytes to the reader already open, whose position
    // has stayed at 1000.
    EXPECT_TRUE(ReadAll(reader) == data.substr(1000));
    reader.SetReadPosition(0);
    EXPECT_TRUE(ReadAll(reader) == data);
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path("TAKE.WAV"))) << "one file, named by its creator";
}

TEST_F(CAudioRiffFileTest, OneFileTakesAHundredInstances)
{
    const std::string path = m_folder.Path("busy.wav");
    WriteFileBytes(path, RiffWave(Chunk("fmt ", PcmFormatBody(2, 44100, 16)) + Chunk("data", "1234")));
    // Keeps every instance open and attached until the test ends, which is what fills the limit.
    std::vector<std::unique_ptr<CAudioRiffFile>> files;
    for (int i = 0; i < CAudioRiffFile::kMaxInstancesPerFile; ++i)
    {
        files.push_back(std::make_unique<CAudioRiffFile>());
        ASSERT_TRUE(files.back()->Open(path, nullptr, false)) << i;
    }
    CAudioRiffFile extra;
    EXPECT_FALSE(extra.Open(path, nullptr, false));
    // Being refused for the limit leaves the instance detached, unlike a missing file, so it can
    // be opened again below without a Close.
    EXPECT_FALSE(extra.IsOpen());

    files.front()->Close();
    EXPECT_TRUE(extra.Open(path, nullptr, false));
    char buffer[4];
    EXPECT_EQ(extra.ReadData(buffer, 4), 4u);
}

TEST_F(CAudioRiffFileTest, CommentFollowsTheDataAndReadsBackAsTheInfoText)
{
    const std::string path = m_folder.Path("comment.wav");
    const std::string data = TestPattern(1001);
    const std::string comment = "ZELKBEGN\r\nZELKDESC:Morning ID\r\nZELKENDL\r\n";
    {
        CAudioRiffFile file;
        ASSERT_TRUE(file.Create(path, Pcm(1, 44100, 8), 44100));
        ASSERT_TRUE(file.WriteData(data.data(), 1001));
        // No Close follows: the destructor at the end of the block has to finish the file.
        ASSERT_TRUE(file.WriteInfoComment(comment));
    }
    const std::string bytes = ReadFileBytes(path);
    // Odd-sized data is followed by its pad byte.
    ASSERT_EQ(bytes.size(), 46u + 1001u + 1u + 20u + comment.size());
    // The RIFF size takes in the pad byte and the comment's list, while the data size below stays
    // at 1001 without the pad. The comment is 41 bytes, so the file has 1109 and the RIFF size is
    // 1101.
    EXPECT_EQ(GetLe32At(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(GetLe32At(bytes, 42), 1001u);
    EXPECT_EQ(bytes.substr(46 + 1001),
              std::string(1, '\0') + "LIST" + Le32(static_cast<uint32_t>(comment.size() + 12)) + "INFO" + "ICMT" +
                  Le32(static_cast<uint32_t>(comment.size())) + comment);

    CMmioFile mmio;
    ASSERT_TRUE(mmio.Open(path));
    std::vector<char> text(20000, '\0');
    ASSERT_TRUE(mmio.ReadInfoChunk("ICMT", text.data(), 20000));
    EXPECT_EQ(std::string(text.data()), comment);
    EXPECT_FALSE(mmio.ReadInfoChunk("IART", text.data(), 20000));
}

TEST_F(CAudioRiffFileTest, CommentAddedAfterTheRecordingClosedLiesInsideTheRiffChunk)
{
    const std::string path = m_folder.Path("late.wav");
    const std::string data = TestPattern(4 * 8000);
    const std::string comment = "ZELKBEGN\r\nZELKDESC:Late note\r\nZELKENDL\r\n";
    {
        CAudioRiffFile recorder;
        ASSERT_TRUE(recorder.Create(path, Pcm(1, 8000, 8), 10 * 8000));
        ASSERT_TRUE(recorder.WriteData(data.data(), static_cast<uint32_t>(data.size())));
        recorder.Close();
    }
    {
        CAudioRiffFile editor;
        // Opened with true as the last argument, where the file opened with false in an earlier
        // test refuses both data and comments.
        ASSERT_TRUE(editor.Open(path, nullptr, true));
        ASSERT_TRUE(editor.WriteInfoComment(comment));
        editor.Close();
    }

    const std::string bytes = ReadFileBytes(path);
    // The 32000 data bytes are even, so the list follows at once with its 20 bytes of headers and
    // no pad.
    ASSERT_EQ(bytes.size(), 46u + data.size() + 20u + comment.size());
    EXPECT_EQ(GetLe32At(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(GetLe32At(bytes, 42), data.size());

    CMmioFile mmio;
    ASSERT_TRUE(mmio.Open(path));
    std::vector<char> text(20000, '\0');
    ASSERT_TRUE(mmio.ReadInfoChunk("ICMT", text.data(), 20000));
    EXPECT_EQ(std::string(text.data()), comment);

    CAudioRiffFile reader;
    ASSERT_TRUE(reader.Open(path, nullptr, false));
    // The length comes from the data size alone: 32000 bytes at 8000 a second. Counting to the end
    // of the file would add the 60 bytes of the list.
    EXPECT_EQ(reader.GetLengthMs(), 4000);
    EXPECT_TRUE(ReadAll(reader) == data);
}

TEST_F(CAudioRiffFileTest, InfoChunkIsLookedForInTheFirstListOnly)
{
    const std::string pcm = PcmFormatBody(2, 44100, 16);
    const std::string info = Chunk("LIST", "INFO" + Chunk("ICMT", "comment"));
    const std::string path = m_folder.Path("lists.wav");

    // The first list is of another type, and the search stops there although an INFO list with the
    // comment follows.
    WriteFileBytes(path, RiffWave(Chunk("fmt ", pcm) + Chunk("data", "abc") + Chunk("LIST", "adtl") + info));
    CMmioFile mmio;
    ASSERT_TRUE(mmio.Open(path));
    char text[32] = {};
    EXPECT_FALSE(mmio.ReadInfoChunk("ICMT", text, sizeof(text)));

    // The buffer's last byte always ends the text.
    WriteFileBytes(path, RiffWave(Chunk("fmt ", pcm) + Chunk("data", "abc") + info));
    ASSERT_TRUE(mmio.Open(path));
    // Filled with x so that the closing zero can only come from the call; three characters of
    // "comment" fit before it.
    char small[4] = {'x', 'x', 'x', 'x'};
    ASSERT_TRUE(mmio.ReadInfoChunk("ICMT", small, sizeof(small)));
    EXPECT_EQ(std::string(small), "com");
}

TEST_F(CAudioRiffFileTest, CreateRefusesFormatsWithExtraBytes)
{
    WAVEFORMATEX format = Pcm(2, 44100, 16);
    format.wFormatTag = 2;
    // Extra bytes would have to follow the 18-byte format, and the fixed 46-byte header has no
    // room for them.
    format.cbSize = 32;
    CAudioRiffFile file;
    EXPECT_FALSE(file.Create(m_folder.Path("adpcm.wav"), format, 0));
    EXPECT_FALSE(file.IsOpen());
    // The refusal has to come before the file is created, or an empty one would be left behind.
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path("adpcm.wav")));
}
