/*
 * Checks the clipboard block that WaveLogClipboard::BuildBlock makes from a list of file paths.
 * The tests read the bytes back with Records, which returns the block's records and gives the
 * leading number and the record count through its reference parameters. They cover which files are
 * taken, which record type they become and when the block stays empty.
 */
#include "core/records/TaggedRecord.h"
#include "library/WaveLogClipboard.h"

#include <gtest/gtest.h>

namespace
{
// The records of a block: type and the tag 0 or tag 1 text (the file) of each.
struct BLOCK_RECORD
{
    uint16_t type;
    std::string file;
};

// Walks the block with one running position: two ints of header, then for each record its type,
// the byte length of its tags, and the tags as number, length and data.
std::vector<BLOCK_RECORD> Records(const std::vector<uint8_t>& block, int32_t& first, int32_t& count)
{
    int position = 0;
    first = ReadBufferInt(block, position);
    // The block holds the count less one, so two records are stored as 1.
    count = ReadBufferInt(block, position) + 1;
    std::vector<BLOCK_RECORD> records;
    for (int n = 0; n < count; ++n)
    {
        BLOCK_RECORD record{ReadBufferWord(block, position), {}};
        const int end = position + 2 + ReadBufferWord(block, position);
        while (position < end)
        {
            const uint16_t tag = ReadBufferWord(block, position);
            const int length = ReadBufferWord(block, position);
            const uint16_t fileTag = record.type == WaveLogClipboard::kTypePlayWave ? 0 : 1;
            if (tag == fileTag)
                record.file = ReadBufferString(block, position, length);
            else
                position += length;
        }
        records.push_back(record);
    }
    return records;
}
} // namespace

TEST(WaveLogClipboardTest, AudioRowsBecomePlayWaveRecordsBehindAZeroAndTheCountLessOne)
{
    const std::vector<uint8_t> block = WaveLogClipboard::BuildBlock(
        {"/cuts/a.wav", "/cuts/notes.txt", "/cuts/b.WAV"}, false, false);
    // Starts at -1 so that the zero expected below must have been read from the block.
    int32_t first = -1;
    int32_t count = 0;
    const auto records = Records(block, first, count);
    EXPECT_EQ(first, 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(records[0].type, 36);
    EXPECT_EQ(records[0].file, "/cuts/a.wav");
    EXPECT_EQ(records[1].file, "/cuts/b.WAV");
}

TEST(WaveLogClipboardTest, NothingToCopyGivesNoBlock)
{
    EXPECT_TRUE(WaveLogClipboard::BuildBlock({"/cuts/notes.txt"}, false, false).empty());
    // Long paths fit the new playlist format only.
    const std::string longPath = "/" + std::string(50, 'x') + ".wav";
    // The path has 55 characters, and only the last argument differs between these two calls.
    EXPECT_TRUE(WaveLogClipboard::BuildBlock({longPath}, false, false).empty());
    EXPECT_FALSE(WaveLogClipboard::BuildBlock({longPath}, false, true).empty());
}

TEST(WaveLogClipboardTest, TvModeTakesOnlyVideoFilesAsPlayVideoLines)
{
    const std::vector<uint8_t> block =
        WaveLogClipboard::BuildBlock({"/v/a.wav", "/v/clip.MXF", "/v/b.mov"}, true, false);
    int32_t first = -1;
    int32_t count = 0;
    const auto records = Records(block, first, count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(records[0].type, 59);
    EXPECT_EQ(records[0].file, "/v/clip.MXF");
    EXPECT_EQ(records[1].file, "/v/b.mov");
}
