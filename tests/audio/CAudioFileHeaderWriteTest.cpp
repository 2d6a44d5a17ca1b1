/*
 * Writes tagged headers into small RIFF wave files and compares the bytes afterwards. A good write
 * leaves the block in a LIST chunk at the end, in place of an older one, with the other chunks
 * kept and the RIFF size brought up to date. A refused or failed write must leave the file
 * unchanged. To force such a failure, one test lowers the file size limit of the whole process for
 * a moment.
 */
#include "MetadataTestFiles.h"

#include "audio/CAudioFileHeader.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace
{
// GoogleTest makes a new fixture for each test, but the loops within a test go on using the same
// header.
class HeaderWriteTest : public ::testing::Test
{
protected:
    std::string MakeFile(const std::string& bytes, const std::string& name = "cut.wav")
    {
        const std::string path = folder.Path(name);
        WriteFileBytes(path, bytes);
        return path;
    }

    AudioTestFolder folder;
    AUDIO_METADATA_SETTINGS settings;
    CAudioFileHeader header;
};

// Lowers the largest file this process may write for as long as it lives; writes past it fail
// as they would on a full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // By default SIGXFSZ ends the process when a write passes the limit; once ignored, the
        // write fails with an error instead. This has to be in place before the limit is lowered.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit lowered = m_old;
        // Only the soft limit goes down, because a process without privileges could not raise the
        // hard limit again.
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        // The limit goes back first, while the signal is still ignored.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};
} // namespace

TEST_F(HeaderWriteTest, WritingTwiceLeavesOneBlockAndKeepsTheOtherChunks)
{
    const std::string cart = Chunk("cart", FieldBody(600, '\0', {{4, "Cart Title"}}));
    const std::string bext = Chunk("bext", FieldBody(602, '\0', {{0, "Described"}}));
    const std::string path = MakeFile(PcmWave(2, 44100, 16, 4000, bext, cart + InfoList("old block")));

    // The second round meets the block of the first and must replace it, not add another.
    for (const char* title : {"First", "Second"})
    {
        header.Description = title;
        ASSERT_TRUE(header.Write(path, false, settings));
    }

    const std::string bytes = ReadFileBytes(path);
    const std::vector<std::string> expected = {"fmt ", "bext", "data", "cart", "LIST"};
    EXPECT_EQ(ChunkIds(bytes), expected);
    EXPECT_EQ(GetLe32At(bytes, 4), bytes.size() - 8);
    EXPECT_NE(bytes.find(cart), std::string::npos) << "the cart chunk is kept byte for byte";
    EXPECT_EQ(bytes.find("old block"), std::string::npos);

    CAudioFileHeader read;
    ASSERT_TRUE(read.Read(path, settings));
    EXPECT_EQ(read.Description, "Second");
    // 4000 bytes of audio at 44100 * 4 = 176400 bytes a second make 22 ms, the fraction dropped.
    EXPECT_EQ(read.LengthInMS, 4000 * 1000 / (44100 * 4));
}

TEST_F(HeaderWriteTest, OddBlocksArePaddedInFilesWithWideBlocks)
{
    const struct
    {
        unsigned channels;
        unsigned bits;
        // Frames of 4 and 2 bytes get the pad byte, frames of a single byte do not.
        bool bPadded;
    } cases[] = {{2, 16, true}, {1, 16, true}, {1, 8, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.channels * c.bits);
        const std::string audio = PcmWave(c.channels, 8000, c.bits, 800);
        const std::string path = MakeFile(audio);
        header.Description = "x";
        // The padding shows only with a block of odd length; one more character turns an even
        // length odd.
        if (header.GetTaggedText().size() % 2 == 0)
            header.Description = "xy";
        const std::string block = header.GetTaggedText();
        ASSERT_EQ(block.size() % 2, 1u);
        ASSERT_TRUE(header.Write(path, false, settings));

        // The ICMT size counts the pad byte: a padded block of 301 bytes is stored as 302. The
        // LIST size adds 12 for "INFO", "ICMT" and the ICMT size field.
        const std::string n = Le32(static_cast<uint32_t>(block.size() + (c.bPadded ? 1 : 0)));
        const std::string expectedTail = "LIST" + Le32(GetLe32At(n, 0) + 12) + "INFO" + "ICMT" + n + block +
                                         (c.bPadded ? std::string(1, '\0') : std::string());
        const std::string bytes = ReadFileBytes(path);
        EXPECT_EQ(bytes.substr(audio.size()), expectedTail);
        EXPECT_EQ(GetLe32At(bytes, 4), bytes.size() - 8);
    }
}

TEST_F(HeaderWriteTest, DataThatClaimsMoreThanTheFileEndsAtTheFileEnd)
{
    std::string audio = PcmWave(2, 44100, 16, 1000);
    // 12 bytes of RIFF header, 24 of fmt chunk and the 4 of "data" put this field at 40.
    audio.replace(40, 4, Le32(100000)); // the data size field
    const std::string path = MakeFile(audio);
    header.Description = "Cut short";
    ASSERT_TRUE(header.Write(path, false, settings));

    const std::string bytes = ReadFileBytes(path);
    // Of the old bytes only the RIFF size changes: the data chunk keeps its claim of 100000 bytes,
    // and the LIST follows the audio really there.
    EXPECT_EQ(bytes.substr(0, audio.size()), audio.substr(0, 4) + Le32(static_cast<uint32_t>(bytes.size() - 8)) +
                                                  audio.substr(8));
    EXPECT_EQ(bytes.substr(audio.size(), 4), "LIST");
}

TEST_F(HeaderWriteTest, AFailedWriteLeavesTheFileAsItWas)
{
    const std::string before = PcmWave(2, 44100, 16, 4000, "", Chunk("cart", "kept") + InfoList(std::string(300, 'b')));
    const std::string path = MakeFile(before);
    header.Tag1 = std::string(5000, 't'); // needs more room than the file may take
    {
        // Room for 100 more bytes means a write could start before it fails, which would show in
        // the cart chunk or the old block. The inner scope lifts the limit right after the call.
        FileSizeLimit limit(before.size() + 100);
        EXPECT_FALSE(header.Write(path, false, settings));
    }
    EXPECT_EQ(ReadFileBytes(path), before);
}

TEST_F(HeaderWriteTest, FilesThatAreNotWaveFilesAreReportedWhenAsked)
{
    std::vector<std::string> messages;
    settings.ShowMessage = [&](const std::string& text) { messages.push_back(text); };
    const struct
    {
        std::string bytes;
        const char* message; // "%s" stands for the path
    } cases[] = {
        {"RIFX" + Le32(4) + "WAVE", "File %s\n isn't a wave file."},
        {RiffWave(Chunk("data", "1234")), "File %s\n has no fmt chunk."},
        {RiffWave(Chunk("fmt ", PcmFormatBody(2, 44100, 16))), "File %s\n has no data chunk."},
    };
    for (const auto& c : cases)
    {
        const std::string path = MakeFile(c.bytes);
        messages.clear();
        EXPECT_FALSE(header.Write(path, false, settings));
        EXPECT_TRUE(messages.empty());
        // The second argument decides whether the reason is shown; the result is false either way.
        EXPECT_FALSE(header.Write(path, true, settings));
        std::string expected = c.message;
        expected.replace(expected.find("%s"), 2, path);
        EXPECT_EQ(messages, std::vector<std::string>{expected});
        EXPECT_EQ(ReadFileBytes(path), c.bytes);
    }
    messages.clear();
    EXPECT_FALSE(header.Write(folder.Path("missing.wav"), true, settings));
    EXPECT_EQ(messages, std::vector<std::string>{"Error opening wave file."});
}
