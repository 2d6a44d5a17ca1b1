/*
 * Builds WAV files in memory chunk by chunk, writes them to a test folder and checks what the
 * header reader takes from them. The metadata comes from a tagged text block in a LIST chunk
 * behind the audio, or, when a setting asks for it, from cart and scot chunks; the length comes
 * from the format and data chunks. Tests usually go through ReadBytes, which reuses one header, so
 * a later read also shows whether values of an earlier one were left behind. Settings changed in a
 * test stay in force for its later reads.
 */
#include "MetadataTestFiles.h"

#include "audio/CAudioFileHeader.h"
#include "audio/FileReadWindow.h"

#include <gtest/gtest.h>

namespace
{
// The block comes from the class's own writer, so reader and writer are tested against each other.
// Tests that need a malformed block spell the text out instead.
std::string BlockWithTitle(const std::string& title)
{
    CAudioFileHeader header;
    header.Description = title;
    return header.GetTaggedText();
}

class HeaderReadTest : public ::testing::Test
{
protected:
    // Writes the bytes to a file of the test folder and reads its header.
    bool ReadBytes(const std::string& bytes, const std::string& name = "cut.wav")
    {
        path = folder.Path(name);
        WriteFileBytes(path, bytes);
        return header.Read(path, settings);
    }

    AudioTestFolder folder;
    std::string path;
    AUDIO_METADATA_SETTINGS settings;
    CAudioFileHeader header;
};
} // namespace

TEST_F(HeaderReadTest, FindsTheTaggedBlockAfterTheAudioData)
{
    const std::string block = InfoList(BlockWithTitle("Morning ID"));
    // A frame of 16-bit stereo has 4 bytes, so data of 1001 or 1002 bytes ends inside a frame, and
    // the block must be found with or without a pad byte there. A block that stands only before
    // the data is not used, yet that read still succeeds, with an empty title.
    const struct
    {
        const char* name;
        std::string bytes;
        const char* title;
    } cases[] = {
        {"right after even data", PcmWave(2, 44100, 16, 4000, "", block), "Morning ID"},
        {"after odd 8-bit data and its pad byte", PcmWave(1, 8000, 8, 1001, "", block), "Morning ID"},
        {"data not in whole blocks, LIST after its pad byte", PcmWave(2, 44100, 16, 1001, "", block),
         "Morning ID"},
        {"data not in whole blocks, LIST without a pad byte",
         RiffWave(Chunk("fmt ", PcmFormatBody(2, 44100, 16)) + Chunk("data", TestPattern(1002), false) + block),
         "Morning ID"},
        {"behind another chunk", PcmWave(2, 44100, 16, 1000, "", Chunk("JUNK", "abc") + block), "Morning ID"},
        {"before the data only", PcmWave(2, 44100, 16, 1000, block, ""), ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(ReadBytes(c.bytes));
        EXPECT_TRUE(header.SourceFound);
        EXPECT_EQ(header.Description, c.title);
    }
}

// Each field is read from the first place its tag appears anywhere in the block, even inside
// another field's value; a repeated tag is ignored, and a tag without a line end reads as empty.
TEST_F(HeaderReadTest, EachFieldComesFromTheFirstPlaceItsTagAppears)
{
    // Beyond the order of tags, the block covers several small rules: spaces around a value are
    // trimmed and <BR> becomes CR LF, a tag is found right behind a false start such as ZELKZELK,
    // and ZELKSTAT without its colon does not count as a tag.
    const std::string block = "ZELKBEGN\r\n"
                              "ZELKOUTC:says ZELKCATG:Inside\r\n"
                              "ZELKCATG:Outside\r\n"
                              "ZELKDESC: First <BR>line \r\n"
                              "ZELKDESC:Second\r\n"
                              "ZELKZELKARST:Band\r\n"
                              "ZELKSTAT\r\n"
                              "ZELKSTAT:Ready\r\n"
                              "ZELKISRC:no line end";
    ASSERT_TRUE(ReadBytes(PcmWave(1, 8000, 8, 800, "", InfoList(block))));
    EXPECT_EQ(header.OutCue, "says ZELKCATG:Inside");
    EXPECT_EQ(header.Category, "Inside");
    EXPECT_EQ(header.Description, "First \r\nline");
    EXPECT_EQ(header.Artist, "Band");
    EXPECT_EQ(header.Status, "Ready");
    EXPECT_EQ(header.ISRC, "");
    EXPECT_EQ(header.Album, "");
}

TEST_F(HeaderReadTest, LengthComesFromTheFormatAndWideBlocksAreHeldToFour)
{
    // 24-bit six channels: 18 bytes a frame, 100 ms of data.
    ASSERT_TRUE(ReadBytes(PcmWave(6, 44100, 24, 44100 * 18 / 10)));
    // The data has 79380 bytes at 793800 bytes a second, which is 100 ms. Working from the block
    // size held to 4 would give 450 ms, so the length has to come from the true frame size.
    EXPECT_EQ(header.LengthInMS, 100);
    EXPECT_EQ(header.Format.wfx.nBlockAlign, 4);
    EXPECT_EQ(header.SampleRate, 44100);
    EXPECT_FALSE(header.IsCompressed);

    // A RIFF size that ends before the data's end cuts the data there.
    std::string bytes = PcmWave(1, 1000, 8, 2000);
    // The RIFF size sits at offset 4 and counts what follows it: 4 bytes for WAVE, 24 for the fmt
    // chunk and 8 for the data header make 36. Only 500 data bytes then lie inside, which last 500
    // ms at 1000 bytes a second, though the data chunk still claims 2000.
    bytes.replace(4, 4, Le32(36 + 500));
    ASSERT_TRUE(ReadBytes(bytes));
    EXPECT_EQ(header.LengthInMS, 500);
}

TEST_F(HeaderReadTest, CartAndScotChunksStandInForAMissingBlockWhenAsked)
{
    const std::string tagText = "Sponsor: Kelby's";
    // Cart fields stand at fixed offsets with zeros between them; the free tag text starts at
    // 2048, and the two extra bytes leave zeros behind it.
    const std::string cart = Chunk("cart", FieldBody(2048 + tagText.size() + 2, '\0',
                                                     {{4, "Cart Title"},
                                                      {68, "Cart Artist"},
                                                      {260, "News"},
                                                      {388, "and that's the news"},
                                                      {452, "2024-03-05"},
                                                      {462, "06:07:08"},
                                                      {470, "2024-12-31"},
                                                      {480, "23:59:00"},
                                                      {2048, tagText}}));
    // Scot fields are padded with spaces instead. Title and artist are in both chunks, so the
    // checks below show that scot wins over cart, while the category, out cue, dates and tag text
    // can only come from cart.
    const std::string scot = Chunk("scot", FieldBody(424, ' ',
                                                     {{4, "Scot Title"},
                                                      {52, "02:30"},
                                                      {267, "Scot Artist"},
                                                      {301, "1999"},
                                                      {335, " 5"}}));
    // 160 seconds of 8-bit mono at 1000 Hz.
    const std::string bytes = PcmWave(1, 1000, 8, 160000, cart, scot);

    ASSERT_TRUE(ReadBytes(bytes));
    EXPECT_EQ(header.Description, "");
    EXPECT_EQ(ReadFileBytes(path), bytes) << "nothing is written without the setting";

    // With this setting the read also changes the file: what it finds in the chunks is written
    // back as a tagged block.
    settings.bLookForCartChunk = true;
    ASSERT_TRUE(ReadBytes(bytes));
    // The same checks run on the header filled from the chunks and on the one read from the
    // written block, so a field lost on the way through the file would show.
    const auto check = [&](const CAudioFileHeader& h) {
        EXPECT_EQ(h.Description, "Scot Title");
        EXPECT_EQ(h.Artist, "Scot Artist");
        EXPECT_EQ(h.Year, "1999");
        EXPECT_EQ(h.Category, "News");
        EXPECT_EQ(h.OutCue, "and that's the news");
        EXPECT_EQ(h.StartDate, "03/05/2024 06:07:08");
        EXPECT_EQ(h.StopDate, "12/31/2024 23:59:00");
        EXPECT_EQ(h.Tag1, tagText);
        // The scot chunk puts the end of music at 02:30, which is 150 seconds; the cut lasts 160,
        // so 10 seconds are left for the outro.
        EXPECT_EQ(h.OutroMs, 10000);
        EXPECT_EQ(h.OutroTime, "10.000");
        EXPECT_EQ(h.OutroType, kFadeEndOfMusic);
        // The scot field holds " 5", whole seconds with a leading space.
        EXPECT_EQ(h.IntroMs, 5000);
        EXPECT_EQ(h.IntroFade, "EOM");
    };
    check(header);

    // Written back as a tagged block, which the next read takes without the fall-back; the
    // cart and scot chunks stay in the file.
    settings.bLookForCartChunk = false;
    CAudioFileHeader again;
    ASSERT_TRUE(again.Read(path, settings));
    check(again);
    // The new LIST goes to the end and the chunks before it keep their order.
    const std::vector<std::string> expected = {"fmt ", "cart", "data", "scot", "LIST"};
    EXPECT_EQ(ChunkIds(ReadFileBytes(path)), expected);
}

TEST_F(HeaderReadTest, AcmPrefixFollowsTheFormat)
{
    // Format tag 0x55 marks MP3 inside a WAV file. The fields after it are channels, sample rate,
    // bytes a second, block size, bits a sample and the size of the extra data.
    const std::string mp3Format = Le16(0x55) + Le16(1) + Le32(8000) + Le32(1000) + Le16(1) + Le16(0) + Le16(0);
    // Compressed audio gets the prefix once, never twice. PCM loses it, whatever its case. With
    // the setting off, the stored status comes back unchanged for both.
    const struct
    {
        bool bCompressed;
        const char* stored;
        bool bPrepend;
        const char* read;
    } cases[] = {
        {true, "Ready", true, "ACM-Ready"},  {true, "ACM-Ready", true, "ACM-Ready"},
        {false, "ACM-Ready", true, "Ready"}, {false, "acm-Ready", true, "Ready"},
        {true, "Ready", false, "Ready"},     {false, "ACM-Ready", false, "ACM-Ready"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.stored) + (c.bCompressed ? " compressed" : " pcm"));
        CAudioFileHeader source;
        source.Status = c.stored;
        const std::string fmt = c.bCompressed ? mp3Format : PcmFormatBody(2, 44100, 16);
        settings.bPrependAcm = c.bPrepend;
        ASSERT_TRUE(ReadBytes(RiffWave(Chunk("fmt ", fmt) + Chunk("data", TestPattern(800)) +
                                       InfoList(source.GetTaggedText()))));
        EXPECT_EQ(header.Status, c.read);
        EXPECT_EQ(header.IsCompressed, c.bCompressed);
    }
}

TEST_F(HeaderReadTest, CommasAreHiddenFromTheMediaLogWhenAsked)
{
    CAudioFileHeader source;
    source.Description = "Rock, Paper";
    source.Tag1 = "a,b";
    const std::string bytes = PcmWave(2, 44100, 16, 400, "", InfoList(source.GetTaggedText()));
    ASSERT_TRUE(ReadBytes(bytes));
    EXPECT_EQ(header.Description, "Rock, Paper");

    // Turning this off makes the read replace commas with underscores in the description, though
    // not in Tag1. The bytes are the same as before, so the change happens on reading and not in
    // the stored block.
    settings.bWriteAlbumYearIsrcNull = false;
    ASSERT_TRUE(ReadBytes(bytes));
    EXPECT_EQ(header.Description, "Rock_ Paper");
    EXPECT_EQ(header.Tag1, "a,b");
}

TEST_F(HeaderReadTest, UnreadableFilesLeaveAResetHeader)
{
    // An old value is set first to show that a failed read clears the header.
    header.Description = "stale";
    EXPECT_FALSE(header.Read(folder.Path("missing.wav"), settings));
    EXPECT_FALSE(header.SourceFound);
    EXPECT_EQ(header.Description, "");
    EXPECT_EQ(header.FileSize, 0);

    // A file too short for its header, one with another id in place of RIFF, and one without a fmt
    // chunk. The read fails for each, but since the files exist they still count as found and
    // their size is filled in, which tells them apart from a missing file.
    for (const std::string& bytes : {std::string("RIFF"), std::string("RIFX0000WAVEfmt "),
                                     RiffWave(Chunk("data", "1234"))})
    {
        EXPECT_FALSE(ReadBytes(bytes));
        EXPECT_TRUE(header.SourceFound);
        EXPECT_EQ(header.FileSize, static_cast<int64_t>(bytes.size()));
    }
}

// The reader takes the file's first part in one read and goes back to the file only for what lies
// beyond it; chunks on either side of that edge, or across it, read as they always have.
TEST_F(HeaderReadTest, ChunksAroundAndAcrossTheFirstReadAreFound)
{
    // The sizes in the cases are worked out from the window size, so they stay around the edge if
    // it changes.
    constexpr size_t kEdge = CFileReadWindow::kSize;
    CAudioFileHeader source;
    source.Description = "Edge";
    source.Tag1 = std::string(70000, 'x');
    const std::string longBlock = InfoList(source.GetTaggedText());
    const std::string block = InfoList(BlockWithTitle("Edge"));
    const auto mono8 = [](size_t dataBytes, const std::string& after) {
        return PcmWave(1, 8000, 8, dataBytes, "", after);
    };
    // 44 bytes come before the data of these files: RIFF and WAVE, fmt, the data chunk's header.
    std::string cut = mono8(kEdge - 500, longBlock);
    // The file ends after the first 16 characters of Tag1. The description's line is whole and is
    // read; the line of Tag1 has no end, so it reads as empty, even though the chunk sizes still
    // claim the full text.
    cut.resize(cut.find(std::string(16, 'x')) + 16);
    // Mono 8-bit at 8000 Hz takes 8 bytes a millisecond, so those lengths are the data bytes
    // divided by 8. With 44 bytes in front, kEdge - 50 data bytes leave six bytes of the LIST
    // header before the edge; with kEdge - 45, the pad byte is the last one before the edge and
    // LIST starts on it. The stereo case has 176400 bytes a second and expects the length of kEdge
    // - 44 bytes, two more than its data.
    const struct
    {
        const char* name;
        std::string bytes;
        int64_t lengthMs;
        size_t tagLength;
    } cases[] = {
        {"LIST header across the edge", mono8(kEdge - 44 - 6, block), (kEdge - 50) / 8, 0},
        {"LIST right at the edge after a pad byte", mono8(kEdge - 44 - 1, block), (kEdge - 45) / 8, 0},
        {"tagged text across the edge", mono8(kEdge - 500, block), (kEdge - 500) / 8, 0},
        {"tagged text past the edge and longer than the first read", mono8(kEdge + 5000, longBlock), (kEdge + 5000) / 8,
         70000},
        {"fmt and data behind a long chunk",
         RiffWave(Chunk("JUNK", TestPattern(kEdge + 5001)) + Chunk("fmt ", PcmFormatBody(1, 8000, 8)) +
                  Chunk("data", TestPattern(800)) + block),
         100, 0},
        {"LIST a pad short of whole blocks, across the edge",
         RiffWave(Chunk("fmt ", PcmFormatBody(2, 44100, 16)) + Chunk("data", TestPattern(kEdge - 44 - 2), false) +
                  block),
         (kEdge - 44) * 1000 / 176400, 0},
        {"file cut inside the tagged text", cut, (kEdge - 500) / 8, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ReadBytes(c.bytes));
        EXPECT_EQ(header.Description, "Edge");
        EXPECT_EQ(header.LengthInMS, c.lengthMs);
        EXPECT_EQ(header.Tag1.size(), c.tagLength);
        // This is the size on disk, also for the cut file, whose chunks claim more.
        EXPECT_EQ(header.FileSize, static_cast<int64_t>(c.bytes.size()));
    }
}

// The metadata time is the file's time once the read is over: the time it was read with, or the
// time of the tagged block written back in place of a cart chunk.
TEST_F(HeaderReadTest, TheMetadataTimeIsTheFileTimeAfterTheRead)
{
    const std::string cart = Chunk("cart", FieldBody(2048, '\0', {{4, "Cart Title"}}));
    const struct
    {
        const char* name;
        std::string bytes;
        bool bWrittenBack;
    } cases[] = {
        {"tagged block", PcmWave(1, 1000, 8, 1000, "", InfoList(BlockWithTitle("Timed"))), false},
        {"cart chunk written back", PcmWave(1, 1000, 8, 1000, cart, ""), true},
    };
    // The setting is on for both cases, so the first also shows that a file with its own tagged
    // block is not written again.
    settings.bLookForCartChunk = true;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        path = folder.Path("timed.wav");
        WriteFileBytes(path, c.bytes);
        // The file is made older first, because CTime counts whole seconds: a write-back within
        // the second the file was made would leave its time looking unchanged.
        ShiftModifiedTime(path, -3600);
        const CTime before = QueryFileStatus(path).time;
        ASSERT_TRUE(header.Read(path, settings));
        EXPECT_EQ(header.MetaFileTime, QueryFileStatus(path).time);
        // The time must differ when the block was written back and stay the same when it was only
        // read.
        EXPECT_EQ(header.MetaFileTime != before, c.bWrittenBack);
    }
}
