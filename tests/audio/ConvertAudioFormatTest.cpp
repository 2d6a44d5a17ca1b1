/*
 * Converts generated WAV tones to MP3 and MP2 and reads the results back with FFmpeg's demuxer, so
 * success is judged by the file's contents as well as by the converter's own report. Each case
 * sets the format and the files before calling Run, then checks the final state. A failed run must
 * count as done but not succeeded, show its error as the status and leave no output file.
 */
#include "audio/CConvertAudioFormat.h"
#include "audio/CMpegAudioEncoder.h"

#include "AudioTestFiles.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
// A tone of the given length as a 16-bit WAV file.
std::string ToneWave(unsigned nChannels, uint32_t nRate, int nSeconds)
{
    std::string data;
    const uint32_t nFrames = nRate * static_cast<uint32_t>(nSeconds);
    for (uint32_t frame = 0; frame < nFrames; ++frame)
    {
        // The amplitude of 12000 stays within int16_t, so the cast below cannot overflow. The
        // product is a double from its first factor on, so a large frame number does not wrap.
        const double value = 12000 * std::sin(2 * std::numbers::pi * 440 * frame / nRate);
        for (unsigned channel = 0; channel < nChannels; ++channel)
            data += Le16(static_cast<uint16_t>(static_cast<int16_t>(value)));
    }
    return RiffWave(Chunk("fmt ", PcmFormatBody(nChannels, nRate, 16)) + Chunk("data", data));
}

// The defaults double as the failure result: an unreadable file gives an empty codec and zeros,
// which match no expected value.
struct STREAM_FACTS
{
    std::string codec;
    int64_t nBitRate = 0;
    int nSampleRate = 0;
    int nChannels = 0;
    double seconds = 0;
};

// What a media probe reports of the file's audio stream.
STREAM_FACTS Probe(const std::string& path)
{
    STREAM_FACTS facts;
    AVFormatContext* pFormat = nullptr;
    // On failure avformat_open_input leaves no context behind, so returning here leaks nothing.
    if (avformat_open_input(&pFormat, path.c_str(), nullptr, nullptr) < 0)
        return facts;
    if (avformat_find_stream_info(pFormat, nullptr) >= 0 && pFormat->nb_streams == 1)
    {
        const AVCodecParameters* pCodec = pFormat->streams[0]->codecpar;
        facts.codec = avcodec_get_name(pCodec->codec_id);
        facts.nBitRate = pCodec->bit_rate;
        facts.nSampleRate = pCodec->sample_rate;
        facts.nChannels = pCodec->ch_layout.nb_channels;
        // FFmpeg counts the container's duration in microseconds, so 3000000 becomes 3.0.
        facts.seconds = static_cast<double>(pFormat->duration) / AV_TIME_BASE;
    }
    avformat_close_input(&pFormat);
    return facts;
}
} // namespace

TEST(ConvertAudioFormatTest, BothEncodersAreThere)
{
    EXPECT_TRUE(CMpegAudioEncoder::HasEncoder("libmp3lame"));
    EXPECT_TRUE(CMpegAudioEncoder::HasEncoder("mp2"));
}

TEST(ConvertAudioFormatTest, EncodesAtTheAllowedBitRateOrTheFallback)
{
    struct Case
    {
        const char* format;
        int nRequested;
        const char* codec;
        int64_t nExpected;
    };
    // Requests are in kbit/s and expectations in bit/s. The fallback is a fixed 80 and not the
    // nearest MPEG rate, as 100 would then give 96. The mixed spellings check that case is
    // ignored.
    const Case cases[] = {
        {"MP3", 128, "mp3", 128000},
        {"MP3", 100, "mp3", 80000}, // not an allowed rate
        {"mp3", 64, "mp3", 64000},
        {"MP2", 192, "mp2", 192000},
        {"Mp2", 100, "mp2", 80000},
    };
    AudioTestFolder folder;
    const std::string input = folder.Path("tone.wav");
    WriteFileBytes(input, ToneWave(2, 44100, 3));
    for (const Case& c : cases)
    {
        // Cases with the same codec share an output name, so later ones also check that an
        // existing file is replaced.
        const std::string output = folder.Path(std::string("tone.") + c.codec);
        CConvertAudioFormat convert(1);
        convert.SetTargetFormat(c.format, c.nRequested);
        convert.SetFiles(input, output);
        ASSERT_TRUE(convert.Run()) << convert.GetError();
        EXPECT_TRUE(convert.IsDone());
        EXPECT_EQ(convert.GetStatus(), "Starting Compression");

        const STREAM_FACTS facts = Probe(output);
        EXPECT_EQ(facts.codec, c.codec);
        EXPECT_EQ(facts.nBitRate, c.nExpected) << c.format << " " << c.nRequested;
        EXPECT_EQ(facts.nSampleRate, 44100);
        EXPECT_EQ(facts.nChannels, 2);
        // The tolerance leaves room for encoder delay and padding: one frame of 1152 samples lasts
        // about 26 ms at 44100 Hz.
        EXPECT_NEAR(facts.seconds, 3.0, 0.1);
    }
}

TEST(ConvertAudioFormatTest, FailuresLeaveNoOutput)
{
    AudioTestFolder folder;
    const std::string input = folder.Path("in.wav");
    WriteFileBytes(input, ToneWave(1, 8000, 1));
    struct Case
    {
        std::string input;
        const char* format;
        std::string output;
        std::string errorStart;
    };
    const Case cases[] = {
        {folder.Path("missing.wav"), "MP3", folder.Path("a.mp3"), "Can't open file " + folder.Path("missing.wav")},
        {input, "OGG", folder.Path("b.ogg"), "Can't convert to the format OGG."},
        {input, "MP2", folder.Path("c.mp2"), "The mp2 encoder cannot encode 8000 Hz"}, // no layer II at 8 kHz
        {input, "MP3", folder.Path("no/such/folder/d.mp3"), "Can't create file"},
    };
    for (const Case& c : cases)
    {
        CConvertAudioFormat convert;
        convert.SetTargetFormat(c.format, 128);
        convert.SetFiles(c.input, c.output);
        EXPECT_FALSE(convert.Run());
        EXPECT_TRUE(convert.IsDone());
        EXPECT_FALSE(convert.Succeeded());
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test and the rest of the message may vary.
        EXPECT_EQ(convert.GetError().rfind(c.errorStart, 0), 0u) << convert.GetError();
        EXPECT_EQ(convert.GetStatus(), convert.GetError());
        EXPECT_FALSE(std::filesystem::exists(c.output));
    }
}
