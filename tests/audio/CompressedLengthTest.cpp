// The length reported for compressed files is the length they play, and damage in the middle of
// a file does not end it. The files are made by the ffmpeg tool with the encoders stations use.
#include "audio/CDecodeStream.h"
#include "audio/ProbeStream.h"

#include "AudioTestFiles.h"
#include "DecodeTestFiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
struct PROBED
{
    int frequency = 0;
    int channels = 0;
    int frames = 0;
    int64_t ms = 0;
    int seconds = 0;
};

PROBED Probe(const std::string& path)
{
    PROBED probed;
    EXPECT_TRUE(ProbeStream(path, &probed.frequency, &probed.channels, nullptr, &probed.frames, &probed.ms,
                            &probed.seconds));
    return probed;
}

// The PCM a decode stream of the file delivers from its start to its end.
std::string DecodeWhole(const std::string& path)
{
    CDecodeStream stream;
    EXPECT_TRUE(stream.Create(path));
    std::string pcm;
    std::vector<char> buffer(65536);
    for (int guard = 0; guard < 100000; ++guard)
    {
        const unsigned got = stream.GetData(buffer.data(), static_cast<unsigned>(buffer.size()));
        if (got == 0)
            break;
        pcm.append(buffer.data(), got);
    }
    return pcm;
}

// A short tone, then noise: a VBR encoder spends few bits on the start, so the rate of the first
// frames says little about the rest.
std::string ToneThenNoise(int rate, int toneSeconds, int noiseSeconds)
{
    const std::string r = std::to_string(rate);
    return "-f lavfi -i sine=f=440:r=" + r + ":d=" + std::to_string(toneSeconds) + " -f lavfi -i anoisesrc=r=" + r +
           ":a=0.3:d=" + std::to_string(noiseSeconds) + " -filter_complex concat=n=2:v=0:a=1";
}

std::string Tone(int rate, int seconds)
{
    return "-f lavfi -i sine=f=440:r=" + std::to_string(rate) + ":d=" + std::to_string(seconds);
}
} // namespace

// Each test makes only its own files: the test programs run every test in a process of its own.
class CompressedLengthTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = std::filesystem::temp_directory_path() / ("station-length-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string Path(const std::string& name) const { return (m_dir / name).string(); }
    // Makes the file with the ffmpeg tool from these inputs and encoder options.
    bool Make(const std::string& name, const std::string& arguments) const
    {
        return RunFfmpeg(arguments + " \"" + Path(name) + "\"");
    }

    std::filesystem::path m_dir;
};

TEST_F(CompressedLengthTest, AnMp3WithAnInfoHeaderReportsWithoutTheEncoderDelayAndPadding)
{
    const struct
    {
        const char* file;
        int rate;
        int channels;
        std::string encoding;
    } cases[] = {
        {"cbr44.mp3", 44100, 2, Tone(44100, 2) + " -ac 2 -c:a libmp3lame -b:a 128k"},
        {"vbr22.mp3", 22050, 2, Tone(22050, 2) + " -ac 2 -c:a libmp3lame -q:a 3"},
        // Frames of 576 samples, and a large ID3v2 tag with a picture before the first.
        {"cover8.mp3", 8000, 1,
         Tone(8000, 2) + " -f lavfi -i testsrc2=s=640x480:d=1 -map 0:a -map 1:v -frames:v 1 -c:v png "
                         "-disposition:v attached_pic -c:a libmp3lame -b:a 16k"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(Make(c.file, c.encoding));
        const PROBED probed = Probe(Path(c.file));
        EXPECT_EQ(probed.frequency, c.rate);
        EXPECT_EQ(probed.channels, c.channels);
        EXPECT_EQ(probed.frames, 2 * c.rate);
        EXPECT_EQ(probed.ms, 2000);
        EXPECT_EQ(probed.seconds, 2);
        EXPECT_EQ(DecodeWhole(Path(c.file)).size(), static_cast<size_t>(probed.frames) * 2 * c.channels);
    }
}

TEST_F(CompressedLengthTest, AStreamWhoseLengthIsOnlyEstimatedIsCountedToItsEnd)
{
    const struct
    {
        const char* file;
        int channels;
        int frameSamples;
        std::string encoding;
    } cases[] = {
        // Three minutes of VBR without a Xing header.
        {"vbr.mp3", 1, 576, ToneThenNoise(8000, 20, 160) + " -c:a libmp3lame -q:a 2 -write_xing 0"},
        {"twolame.mp2", 1, 1152, Tone(44100, 60) + " -c:a libtwolame -b:a 64k"},
        {"ffmpeg.mp2", 2, 1152, Tone(48000, 20) + " -ac 2 -c:a mp2 -b:a 192k"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(Make(c.file, c.encoding));
        const int64_t decodedByFfmpeg = FfmpegDecodedFrames(Path(c.file), c.channels);
        ASSERT_GT(decodedByFfmpeg, 0);
        const PROBED probed = Probe(Path(c.file));
        EXPECT_NEAR(probed.frames, decodedByFfmpeg, c.frameSamples);
        EXPECT_NEAR(probed.ms, decodedByFfmpeg * 1000 / probed.frequency, c.frameSamples * 1000 / probed.frequency + 1);
        // The count read the file to its end; playing still starts at its beginning.
        EXPECT_EQ(DecodeWhole(Path(c.file)).size(), static_cast<size_t>(decodedByFfmpeg) * 2 * c.channels);
    }
}

TEST_F(CompressedLengthTest, ADamagedStretchIsSkippedAndDecodingGoesOnToTheEnd)
{
    ASSERT_TRUE(Make("whole.flac", Tone(44100, 30) + " -ac 2 -c:a flac"));
    std::string flac = ReadFileBytes(Path("whole.flac"));
    flac.replace(flac.size() / 2, 4096, 4096, '\0');
    WriteFileBytes(Path("damaged.flac"), flac);

    const int64_t decodedByFfmpeg = FfmpegDecodedFrames(Path("damaged.flac"), 2);
    ASSERT_GT(decodedByFfmpeg, 0);
    const std::string whole = DecodeWhole(Path("whole.flac"));
    const std::string damaged = DecodeWhole(Path("damaged.flac"));
    ASSERT_EQ(whole.size(), 30u * 44100 * 4);
    EXPECT_GE(static_cast<int64_t>(damaged.size() / 4), decodedByFfmpeg);
    // Lossless: the last second after the damage is the last second of the undamaged file.
    constexpr size_t kSecond = 44100 * 4;
    ASSERT_GT(damaged.size(), kSecond);
    EXPECT_TRUE(damaged.substr(damaged.size() - kSecond) == whole.substr(whole.size() - kSecond));
}
