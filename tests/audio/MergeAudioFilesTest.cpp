/*
 * Runs MergeAudioFiles on pairs of wave files built in memory and written to a test folder, then
 * reads the output back and checks it at fixed byte offsets. A PCM value holds the sample format,
 * MakeWave turns it and some audio bytes into a file image, and the fixture's Write stores that
 * image under a name. A join that succeeds holds the first audio, the silence and the second audio
 * in one data chunk, then the second file's trailing block. A refused one gives an exact error
 * text and leaves the old output as it was.
 */
#include "audio/MergeAudioFiles.h"

#include "AudioTestFiles.h"
#include "core/files/CFTPFile.h"

#include <gtest/gtest.h>

namespace
{
struct PCM
{
    unsigned nChannels;
    uint32_t nRate;
    unsigned nBits;

    // Rounds down to a byte, not to a frame: 3 ms of 44100 Hz, 2 channels, 24 bits gives 793,
    // which is no multiple of 6. The product is formed in 32 bits before the division, so 44100 Hz
    // stereo at 16 bits fits up to 24347 ms.
    uint32_t BytesForMs(uint32_t ms) const { return nRate * nChannels * (nBits / 8) * ms / 1000; }
};

// A frame is 4 bytes and a second 176400.
constexpr PCM kCdStereo{2, 44100, 16};

// The tagged metadata block a cut carries after its audio.
std::string TaggedBlock(const std::string& text)
{
    return Chunk("LIST", "INFO" + Chunk("ICMT", text));
}

// The trailing bytes follow the data chunk, so its size does not count them.
std::string MakeWave(const PCM& pcm, const std::string& data, const std::string& trailing = "")
{
    return RiffWave(Chunk("fmt ", PcmFormatBody(pcm.nChannels, pcm.nRate, pcm.nBits)) + Chunk("data", data) + trailing);
}

class MergeTest : public ::testing::Test
{
protected:
    std::string Write(const std::string& name, const std::string& bytes)
    {
        WriteFileBytes(m_folder.Path(name), bytes);
        return m_folder.Path(name);
    }

    // Files in the folder other than those named.
    std::vector<std::string> Others(std::initializer_list<std::string> known) const
    {
        // Only extra files are reported: a known name that is missing goes unnoticed, so tests
        // read the output itself as well. Directory order is unspecified, which does not matter
        // while callers expect an empty list.
        std::vector<std::string> others;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.Dir()))
        {
            const std::string name = entry.path().filename().string();
            if (std::find(known.begin(), known.end(), name) == known.end())
                others.push_back(name);
        }
        return others;
    }

    AudioTestFolder m_folder;
    // Passed to each merge as constructed; the paths used here all lie in the test folder.
    CFTPFile m_credentials;
    std::string m_error;
};
} // namespace

TEST_F(MergeTest, JoinsAudioSilenceAudioAndTheSecondFilesBlock)
{
    const std::string firstData = TestPattern(kCdStereo.BytesForMs(1000), 1);
    const std::string secondData = TestPattern(kCdStereo.BytesForMs(2000), 2);
    const std::string secondBlock = TaggedBlock("ZELKBEGN second ZELKENDL");
    const std::string first = Write("first.wav", MakeWave(kCdStereo, firstData, TaggedBlock("ZELKBEGN first ZELKENDL")));
    const std::string second = Write("second.wav", MakeWave(kCdStereo, secondData, secondBlock));

    ASSERT_TRUE(MergeAudioFiles(m_credentials, first, second, m_folder.Path("out.wav"), 500, m_error)) << m_error;

    const std::string out = ReadFileBytes(m_folder.Path("out.wav"));
    const uint32_t silence = kCdStereo.BytesForMs(500);
    // The output header takes 46 bytes: 12 for RIFF and WAVE, 8 + 18 for the fmt chunk, 8 for the
    // data chunk's name and size. So the data size sits at 42 and the audio starts at 46.
    const uint32_t dataSize = GetLe32At(out, 42);
    // 176400 for the first second, 88200 for the silence and 352800 for the last two seconds.
    EXPECT_EQ(dataSize, 617400u);
    // Leaves no room for the first file's block, which is dropped. It has to be an assertion,
    // since substr throws when an offset below lies past the end.
    ASSERT_EQ(out.size(), 46u + dataSize + secondBlock.size());
    EXPECT_EQ(out.substr(0, 4), "RIFF");
    // The RIFF size leaves out its own 8-byte chunk header.
    EXPECT_EQ(GetLe32At(out, 4), out.size() - 8);
    EXPECT_EQ(out.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(GetLe32At(out, 16), 18u);
    EXPECT_EQ(out.substr(20, 16), PcmFormatBody(2, 44100, 16));
    EXPECT_EQ(out.substr(36, 2), std::string(2, '\0')) << "a 16-byte fmt chunk gives an extra size of 0";
    EXPECT_EQ(out.substr(38, 4), "data");
    EXPECT_TRUE(out.compare(46, firstData.size(), firstData) == 0);
    EXPECT_EQ(out.substr(46 + firstData.size(), silence), std::string(silence, '\0'));
    EXPECT_TRUE(out.compare(46 + firstData.size() + silence, secondData.size(), secondData) == 0);
    EXPECT_EQ(out.substr(46 + dataSize), secondBlock);
    EXPECT_EQ(Others({"first.wav", "second.wav", "out.wav"}), std::vector<std::string>{}) << "no temporary file is left";
}

TEST_F(MergeTest, JoinsFilesOfSeveralMegabytesByteForByte)
{
    // Long audio is copied in pieces; lengths that are no multiple of a power of two end mid-piece.
    const PCM mono{1, 8000, 16};
    const std::string firstData = TestPattern(2 * 1024 * 1024 + 6, 3);
    const std::string secondData = TestPattern(1024 * 1024 + 1000, 4);
    const std::string block = TaggedBlock("ZELKBEGN long ZELKENDL");
    const std::string first = Write("first.wav", MakeWave(mono, firstData));
    const std::string second = Write("second.wav", MakeWave(mono, secondData, block));

    ASSERT_TRUE(MergeAudioFiles(m_credentials, first, second, m_folder.Path("out.wav"), 3, m_error)) << m_error;

    const std::string out = ReadFileBytes(m_folder.Path("out.wav"));
    const std::string silence(mono.BytesForMs(3), '\0');
    ASSERT_EQ(out.size(), 46 + firstData.size() + silence.size() + secondData.size() + block.size());
    EXPECT_EQ(GetLe32At(out, 42), firstData.size() + silence.size() + secondData.size());
    // Comparing inside EXPECT_TRUE keeps a failure short; EXPECT_EQ would print strings of
    // megabytes.
    EXPECT_TRUE(out.substr(46) == firstData + silence + secondData + block) << "the audio differs somewhere";
}

TEST_F(MergeTest, AJoinOfManyMegabytesReplacesAnOldOutputByteForByte)
{
    // Over an old file the join is handed to the disk in steps as it is written; an odd length
    // leaves a last part of a page.
    const PCM mono{1, 8000, 16};
    const std::string firstData = TestPattern(9 * 1024 * 1024 + 6, 5);
    const std::string secondData = TestPattern(7 * 1024 * 1024 + 1000, 6);
    const std::string first = Write("first.wav", MakeWave(mono, firstData));
    const std::string second = Write("second.wav", MakeWave(mono, secondData));
    // The old file is longer than the join, 20 MiB of audio against about 16, so a tail left from
    // it would show in the size check.
    const std::string output = Write("out.wav", MakeWave(mono, TestPattern(20 * 1024 * 1024, 7)));

    ASSERT_TRUE(MergeAudioFiles(m_credentials, first, second, output, 5, m_error)) << m_error;

    const std::string out = ReadFileBytes(output);
    const std::string silence(mono.BytesForMs(5), '\0');
    ASSERT_EQ(out.size(), 46 + firstData.size() + silence.size() + secondData.size());
    EXPECT_TRUE(out.substr(46) == firstData + silence + secondData) << "the audio differs somewhere";
    EXPECT_EQ(Others({"first.wav", "second.wav", "out.wav"}), std::vector<std::string>{}) << "no temporary file is left";
}

TEST_F(MergeTest, SilenceIsWholeFrames)
{
    struct Case
    {
        PCM pcm;
        int silenceMs;
        // Bytes of silence alone, without the audio around it.
        uint32_t nExpected;
    };
    // 15 ms of CD stereo is 2646 bytes or 661.5 frames, and the half frame is dropped. Zero and
    // negative lengths still merge, with no silence.
    const Case cases[] = {
        {kCdStereo, 15, 2644},    // 661 frames
        {{2, 44100, 24}, 3, 792}, // 793.8 bytes, cut to 132 frames of 6
        {kCdStereo, 0, 0},
        {kCdStereo, -20, 0},
    };
    for (const Case& c : cases)
    {
        // 12 bytes are whole frames in both formats, 3 of 4 bytes or 2 of 6, and the two files
        // together give the 24 added below.
        const std::string first = Write("a.wav", MakeWave(c.pcm, std::string(12, '\x11')));
        const std::string second = Write("b.wav", MakeWave(c.pcm, std::string(12, '\x22')));
        ASSERT_TRUE(MergeAudioFiles(m_credentials, first, second, m_folder.Path("out.wav"), c.silenceMs, m_error));
        EXPECT_EQ(GetLe32At(ReadFileBytes(m_folder.Path("out.wav")), 42), 24 + c.nExpected) << c.silenceMs;
    }
}

TEST_F(MergeTest, OutputMayBeTheFirstInputAndKeepsALargeBlock)
{
    // A tagged block of more than 10000 bytes is metadata like any other.
    const std::string bigBlock = TaggedBlock("ZELKBEGN " + std::string(12000, 'x') + " ZELKENDL");
    const std::string first = Write("cut.wav", MakeWave(kCdStereo, std::string(400, '\x01')));
    const std::string second = Write("intro.wav", MakeWave(kCdStereo, std::string(800, '\x02'), bigBlock));

    // The first file is both read and replaced, so its audio must still reach the output in full.
    ASSERT_TRUE(MergeAudioFiles(m_credentials, first, second, first, 0, m_error)) << m_error;
    const std::string out = ReadFileBytes(first);
    EXPECT_EQ(GetLe32At(out, 42), 1200u);
    EXPECT_EQ(out.substr(46, 400), std::string(400, '\x01'));
    EXPECT_EQ(out.substr(46 + 1200), bigBlock);
    EXPECT_EQ(Others({"cut.wav", "intro.wav"}), std::vector<std::string>{});
}

TEST_F(MergeTest, RefusesWhatItCannotJoinAndLeavesTheOutputAlone)
{
    const std::string good = MakeWave(kCdStereo, std::string(400, '\x05'));
    // The same kind of block that is accepted after the audio is refused between the fmt and data
    // chunks.
    const std::string listFirst = RiffWave(Chunk("fmt ", PcmFormatBody(2, 44100, 16)) + TaggedBlock("x") +
                                           Chunk("data", std::string(400, '\x05')));
    std::string notPcm = good;
    // Byte 20 is the low byte of the format tag, the first field of the fmt chunk's body.
    notPcm[20] = 3; // float samples
    // The data chunk still announces 400 bytes while only 300 remain.
    std::string cutShort = good.substr(0, good.size() - 100);
    struct Case
    {
        std::string firstBytes; // empty: no such file
        std::string secondBytes;
        std::string reason;     // %1 the first path, %2 the second
    };
    // The first three each differ from the good file in one property: channels, rate, then bits.
    const Case cases[] = {
        {good, MakeWave({1, 44100, 16}, std::string(400, '\x06')), "Files are not the same format."},
        {good, MakeWave({2, 22050, 16}, std::string(400, '\x06')), "Files are not the same format."},
        {good, MakeWave({2, 44100, 8}, std::string(400, '\x06')), "Files are not the same format."},
        {listFirst, good, "File is not the correct format: %1."},
        {good, listFirst, "File is not the correct format."},
        {notPcm, good, "File is not the correct format: %1."},
        {"", good, "Can't open file %1."},
        {cutShort, good, "Can't read file %1."},
        {good, "RIFF", "Can't read file %2."},
    };
    for (const Case& c : cases)
    {
        const std::string first = m_folder.Path("one.wav");
        // The file of the case before is still there, and the case with no first file needs it
        // gone.
        std::filesystem::remove(first);
        if (!c.firstBytes.empty())
            Write("one.wav", c.firstBytes);
        const std::string second = Write("two.wav", c.secondBytes);
        // Written anew for each case, so that damage done in one cannot carry over to the next.
        const std::string output = Write("out.wav", "old output");

        EXPECT_FALSE(MergeAudioFiles(m_credentials, first, second, output, 100, m_error));
        std::string reason = c.reason;
        if (const size_t at = reason.find("%1"); at != std::string::npos)
            reason.replace(at, 2, first);
        if (const size_t at = reason.find("%2"); at != std::string::npos)
            reason.replace(at, 2, second);
        // Both paths stand in the fixed opening, whichever file is at fault; the reason follows on
        // a line of its own.
        EXPECT_EQ(m_error, "Can't merge audio files " + first + "\nand " + second + ".\n" + reason);
        EXPECT_EQ(ReadFileBytes(output), "old output");
        EXPECT_EQ(Others({"one.wav", "two.wav", "out.wav"}), std::vector<std::string>{}) << reason;
    }
}
