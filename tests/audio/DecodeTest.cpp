#include "audio/CDecodeStream.h"
#include "audio/ProbeStream.h"

#include "AudioTestFiles.h"
#include "DecodeTestFiles.h"
#include "peers/HttpServerPeer.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kPatternFrames = 30000;

// A WAV file of test-pattern samples, whose decoded PCM is known byte for byte.
std::string PatternWave(unsigned channels, unsigned bits)
{
    const std::string data = TestPattern(kPatternFrames * channels * bits / 8, channels + bits);
    return RiffWave(Chunk("fmt ", PcmFormatBody(channels, 44100, bits)) + Chunk("data", data));
}

// The 16-bit interleaved PCM the decoder delivers for the data of PatternWave.
std::string ExpectedPcm(unsigned channels, unsigned bits)
{
    const std::string data = TestPattern(kPatternFrames * channels * bits / 8, channels + bits);
    if (bits == 16)
        return data;
    std::string pcm;
    for (const char c : data)
        pcm += Le16(static_cast<unsigned>((static_cast<uint8_t>(c) - 128) << 8) & 0xFFFF);
    return pcm;
}

std::string DecodeAll(CDecodeStream& stream, unsigned piece)
{
    std::string pcm;
    std::vector<char> buffer(piece);
    for (int guard = 0; guard < 1000000; ++guard)
    {
        const unsigned got = stream.GetData(buffer.data(), piece);
        if (got == 0)
            break;
        pcm.append(buffer.data(), got);
    }
    return pcm;
}

bool CanLoadModules()
{
    return av_find_input_format("libopenmpt") || av_find_input_format("libmodplug");
}
} // namespace

// Files made once for the suite, and an HTTP server on loopback that serves them.
class DecodeTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = std::filesystem::temp_directory_path() / ("station-decode-" + std::to_string(::getpid()));
        std::filesystem::remove_all(s_dir);
        std::filesystem::create_directories(s_dir / "www");
        s_bAiff = SoxToneFile(Path("www/tone.aiff"), 44100, 2, "10");
        s_bShortAiff = SoxToneFile(Path("short.aiff"), 44100, 1, "22073s");
        s_bMp3 = EncodeToneFile(Path("tone.mp3"), "mp3", "libmp3lame", 44100, 2, 441000);
        WriteFileBytes(Path("tiny.mod"), TinyModuleFile());
        WriteFileBytes(Path("noise.dat"), TestPattern(65536, 99));
        WriteFileBytes(Path("stereo16.wav"), PatternWave(2, 16));
        WriteFileBytes(Path("mono8.wav"), PatternWave(1, 8));
        s_pServer = std::make_unique<HttpServerPeer>(s_dir / "www", s_dir / "http.port");
    }
    static void TearDownTestSuite()
    {
        s_pServer.reset();
        std::filesystem::remove_all(s_dir);
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_bAiff && s_bShortAiff) << "sox could not write the AIFF files";
        ASSERT_TRUE(s_bMp3) << "FFmpeg could not write the MP3 file";
        ASSERT_TRUE(s_pServer->IsRunning());
    }

    static std::string Path(const std::string& name) { return (s_dir / name).string(); }

    // Makes the file with the ffmpeg tool (its arguments before the path), and returns the 16-bit
    // PCM the tool decodes from it; empty when either run fails.
    static std::string MakeWithFfmpeg(const std::string& path, const std::string& arguments)
    {
        if (!RunFfmpeg(arguments + " \"" + path + "\"") ||
            !RunFfmpeg("-i \"" + path + "\" -map 0:a -f s16le -c:a pcm_s16le \"" + path + ".raw\""))
            return {};
        return ReadFileBytes(path + ".raw");
    }

    static inline std::filesystem::path s_dir;
    static inline bool s_bAiff = false;
    static inline bool s_bShortAiff = false;
    static inline bool s_bMp3 = false;
    static inline std::unique_ptr<HttpServerPeer> s_pServer;
};

TEST_F(DecodeTest, PcmComesOutAsSixteenBitFramesWhateverThePieceSize)
{
    const struct
    {
        const char* file;
        unsigned channels;
        unsigned bits;
        unsigned piece;
    } cases[] = {
        {"stereo16.wav", 2, 16, 4096},
        {"stereo16.wav", 2, 16, 1001}, // rounded down to whole frames
        {"mono8.wav", 1, 8, 333},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.file) + " in pieces of " + std::to_string(c.piece));
        CDecodeStream stream;
        ASSERT_TRUE(stream.Create(Path(c.file)));
        const DECODE_STREAM_INFO info = stream.GetInfo();
        EXPECT_EQ(info.frequency, 44100);
        EXPECT_EQ(info.channels, static_cast<int>(c.channels));
        EXPECT_EQ(info.flags & kDecodeSample8Bits, 0u);
        EXPECT_EQ(stream.GetLength(), kPatternFrames * c.channels * 2u);
        EXPECT_TRUE(stream.IsActive());

        const std::string pcm = DecodeAll(stream, c.piece);
        EXPECT_TRUE(pcm == ExpectedPcm(c.channels, c.bits)) << pcm.size() << " bytes";
        EXPECT_FALSE(stream.IsActive());
        char buffer[64];
        EXPECT_EQ(stream.GetData(buffer, sizeof(buffer)), 0u);
    }
}

// The decoders' own sample formats (float or 16-bit, planar or packed, and one that only the
// converter takes) come out as the ffmpeg tool's converter makes them, sample for sample: floats
// past full scale held to it, and a frame split across two reads by the size of the first.
TEST_F(DecodeTest, DecodedSamplesAreTheConvertersWhateverTheFormatAndThePieceSize)
{
    // Over full scale, so that the decoded floats go past it; the right side differs from the left.
    const std::string loud = "-f lavfi -i \"aevalsrc=1.4*sin(2*PI*440*t)|0.7*sin(2*PI*1234*t):s=44100:d=3\" ";
    const struct
    {
        const char* file;
        std::string arguments; // for the ffmpeg tool, the file's path after them
    } cases[] = {
        {"loud.mp3", loud + "-c:a libmp3lame"},                            // float, planar
        {"mono.mp3", loud + "-ac 1 -ar 22050 -c:a libmp3lame"},            // float, planar, one channel
        {"float.wav", loud + "-c:a pcm_f32le"},                            // float, packed
        {"ima.wav", loud + "-c:a adpcm_ima_wav"},                          // 16-bit, planar
        {"s16.flac", loud + "-sample_fmt s16 -c:a flac"},                  // 16-bit, packed
        {"s32.flac", loud + "-sample_fmt s32 -c:a flac"},                  // 32-bit: the converter's alone
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::string path = Path(c.file);
        const std::string expected = MakeWithFfmpeg(path, c.arguments);
        ASSERT_FALSE(expected.empty());
        for (const unsigned piece : {32768u, 4610u, 1001u})
        {
            SCOPED_TRACE(piece);
            CDecodeStream stream;
            ASSERT_TRUE(stream.Create(path));
            const std::string pcm = DecodeAll(stream, piece);
            // Compared whole, not printed: a failure would print megabytes.
            EXPECT_EQ(pcm.size(), expected.size());
            EXPECT_TRUE(pcm == expected);
        }
    }
}

// A file named .mp3 decodes as the ffmpeg tool, which probes every file, decodes it: an MP3 with or
// without tags in front, at any rate, and files of other kinds that only bear the name.
TEST_F(DecodeTest, FilesNamedMp3DecodeAsTheFfmpegToolDecodesThem)
{
    const std::string tone = "-f lavfi -i \"aevalsrc=0.8*sin(2*PI*440*t)|0.6*sin(2*PI*1234*t):s=44100:d=2\" ";
    const struct
    {
        const char* file;
        std::string arguments; // for the ffmpeg tool, the file's path after them
    } cases[] = {
        {"plain.mp3", tone + "-c:a libmp3lame -write_xing 0 -id3v2_version 0"},
        {"tagged.mp3", tone + "-metadata title=Tagged -c:a libmp3lame"},
        {"mpeg25.mp3", tone + "-ac 1 -ar 8000 -c:a libmp3lame -q:a 2"},
        {"layer2.mp3", tone + "-c:a mp2 -f mp2"},
        {"adts.mp3", tone + "-c:a aac -f adts"},
        {"wave.mp3", tone + "-c:a pcm_s16le -f wav"},
        // MP3 audio in containers whose headers come first: the library's MP3 reader forced on them
        // would find the frames past the headers and play what the container leaves out or cuts.
        {"mp4.mp3", tone + "-c:a libmp3lame -f mp4"},
        {"program.mp3", tone + "-c:a libmp3lame -f mpeg"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::string path = Path(c.file);
        const std::string expected = MakeWithFfmpeg(path, c.arguments);
        ASSERT_FALSE(expected.empty());
        CDecodeStream stream;
        ASSERT_TRUE(stream.Create(path));
        const std::string pcm = DecodeAll(stream, 32768);
        EXPECT_EQ(pcm.size(), expected.size());
        EXPECT_TRUE(pcm == expected);
    }
}

// MP3s joined end to end change the rate mid-stream, and back. A stretch at a rate other than the
// track's goes through a converter, which holds its last few samples back: they are not heard in a
// later stretch at that rate, as the ffmpeg tool leaves them out too.
TEST_F(DecodeTest, JoinedMp3sWhoseRateChangesBackAndForthDecodeAsTheFfmpegToolDecodesThem)
{
    // The first stretch long enough that the track's rate is taken from it.
    const std::string tone = "aevalsrc=0.8*sin(2*PI*440*t)|0.6*sin(2*PI*1234*t):s=";
    const std::string own = Path("rate44.mp3");
    const std::string other = Path("rate48.mp3");
    ASSERT_TRUE(RunFfmpeg("-f lavfi -i \"" + tone + "44100:d=3\" -c:a libmp3lame \"" + own + "\""));
    ASSERT_TRUE(RunFfmpeg("-f lavfi -i \"" + tone + "48000:d=2\" -c:a libmp3lame \"" + other + "\""));
    const std::string path = Path("joined.mp3");
    WriteFileBytes(path, ReadFileBytes(own) + ReadFileBytes(other) + ReadFileBytes(own) + ReadFileBytes(other) +
                             ReadFileBytes(own));
    ASSERT_TRUE(RunFfmpeg("-i \"" + path + "\" -map 0:a -f s16le -c:a pcm_s16le \"" + path + ".raw\""));
    const std::string expected = ReadFileBytes(path + ".raw");

    CDecodeStream stream;
    ASSERT_TRUE(stream.Create(path));
    ASSERT_EQ(stream.GetInfo().frequency, 44100);
    const std::string pcm = DecodeAll(stream, 4096);
    EXPECT_EQ(pcm.size(), expected.size());
    const auto differs = std::mismatch(pcm.begin(), pcm.end(), expected.begin(), expected.end());
    EXPECT_TRUE(differs.first == pcm.end() && differs.second == expected.end())
        << "the first difference at frame " << (differs.first - pcm.begin()) / 4;
}

// An MP3 opens with its track's format taken from the frame the reader starts at; the same bytes
// under a name that is probed open as any other file. Both give the same format, length, audio and
// seeks, whatever the encoding, the tags and the first frames.
TEST_F(DecodeTest, AnMp3OpensAsTheSameFileProbedOpens)
{
    const std::string tone = "-f lavfi -i \"aevalsrc=0.8*sin(2*PI*440*t)|0.6*sin(2*PI*1234*t):s=44100:d=3\" ";
    // Bare frames at 48 kHz, where none is padded: 384 bytes a stereo one at 128 kbit/s, 192 a
    // mono one at 64.
    const std::string bare = tone + "-ar 48000 -write_xing 0 -id3v2_version 0 -c:a libmp3lame ";
    const std::string stereo = Path("bare-stereo48.mp3");
    const std::string mono = Path("bare-mono48.mp3");
    ASSERT_TRUE(RunFfmpeg(bare + "-b:a 128k \"" + stereo + "\""));
    ASSERT_TRUE(RunFfmpeg(bare + "-ac 1 -b:a 64k \"" + mono + "\""));
    const std::string other = Path("bare-stereo44.mp3");
    const std::string otherVersion = Path("bare-stereo24.mp3");
    ASSERT_TRUE(RunFfmpeg(tone + "-write_xing 0 -id3v2_version 0 -c:a libmp3lame -b:a 128k \"" + other + "\""));
    ASSERT_TRUE(RunFfmpeg(tone + "-ar 24000 -write_xing 0 -id3v2_version 0 -c:a libmp3lame -b:a 64k \"" +
                          otherVersion + "\""));
    const std::string stereoFrames = ReadFileBytes(stereo);
    const std::string monoFrames = ReadFileBytes(mono);
    // The reader passes over a first frame whose channel mode the next one does not share.
    WriteFileBytes(Path("mono-frame-then-stereo.mp3"), monoFrames.substr(0, 192) + stereoFrames);
    WriteFileBytes(Path("stereo-frame-then-mono.mp3"), stereoFrames.substr(0, 384) + monoFrames);
    WriteFileBytes(Path("two-mono-frames-then-stereo.mp3"), monoFrames.substr(0, 384) + stereoFrames);
    // Joined MP3s whose first stretch is too short to give the track its rate: the rate is the one
    // the first packets settle on, also where it changes past the start read with the file's name.
    WriteFileBytes(Path("6-frames-at-48-then-44.mp3"), stereoFrames.substr(0, 6 * 384) + ReadFileBytes(other));
    WriteFileBytes(Path("40-frames-at-48-then-44.mp3"), stereoFrames.substr(0, 40 * 384) + ReadFileBytes(other));
    // MPEG-2 at 24 kHz: the same rate bits as MPEG-1's 48.
    WriteFileBytes(Path("6-frames-at-48-then-24.mp3"), stereoFrames.substr(0, 6 * 384) + ReadFileBytes(otherVersion));
    const struct
    {
        const char* file;
        std::string arguments; // for the ffmpeg tool, the file's path after them; empty: made above
        int rate;
        int channels;
    } cases[] = {
        {"mono.mp3", tone + "-ac 1 -c:a libmp3lame", 44100, 1},
        {"vbr22.mp3", tone + "-ar 22050 -c:a libmp3lame -q:a 3", 22050, 2},
        {"cbr24.mp3", tone + "-ar 24000 -c:a libmp3lame -b:a 64k", 24000, 2},
        {"cbr32.mp3", tone + "-ar 32000 -c:a libmp3lame -b:a 96k", 32000, 2},
        {"vbr48.mp3", tone + "-ar 48000 -c:a libmp3lame -q:a 2", 48000, 2},
        {"mpeg25.mp3", tone + "-ac 1 -ar 11025 -c:a libmp3lame", 11025, 1},
        // No frame count: the length is counted.
        {"vbr-without-xing.mp3", tone + "-c:a libmp3lame -q:a 4 -write_xing 0", 44100, 2},
        {"cbr-without-tags.mp3", tone + "-c:a libmp3lame -b:a 128k -write_xing 0 -id3v2_version 0", 44100, 2},
        // The picture of the ID3 tag is a track of its own.
        {"cover.mp3",
         tone + "-f lavfi -i testsrc2=s=320x240:d=1 -map 0:a -map 1:v -frames:v 1 -c:v png "
                "-disposition:v attached_pic -c:a libmp3lame",
         44100, 2},
        {"mono-frame-then-stereo.mp3", "", 48000, 2},
        {"stereo-frame-then-mono.mp3", "", 48000, 1},
        {"two-mono-frames-then-stereo.mp3", "", 48000, 1},
        {"6-frames-at-48-then-44.mp3", "", 44100, 2},
        {"40-frames-at-48-then-44.mp3", "", 44100, 2},
        {"6-frames-at-48-then-24.mp3", "", 24000, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::string path = Path(c.file);
        if (!c.arguments.empty())
        {
            ASSERT_TRUE(RunFfmpeg(c.arguments + " \"" + path + "\""));
        }
        const std::string probedPath = path + ".probed";
        WriteFileBytes(probedPath, ReadFileBytes(path));
        CDecodeStream named;
        CDecodeStream probed;
        ASSERT_TRUE(named.Create(path));
        ASSERT_TRUE(probed.Create(probedPath));
        EXPECT_EQ(named.GetInfo().frequency, c.rate);
        EXPECT_EQ(named.GetInfo().channels, c.channels);
        EXPECT_EQ(probed.GetInfo().frequency, c.rate);
        EXPECT_EQ(probed.GetInfo().channels, c.channels);
        EXPECT_EQ(named.GetLength(), probed.GetLength());
        EXPECT_GT(named.GetLength(), 0u);

        const std::string pcm = DecodeAll(named, 4096);
        const std::string probedPcm = DecodeAll(probed, 4096);
        EXPECT_EQ(pcm.size(), probedPcm.size());
        EXPECT_TRUE(pcm == probedPcm);
        const unsigned frameBytes = 2u * static_cast<unsigned>(c.channels);
        for (const uint64_t frame : {uint64_t(c.rate) + 123, uint64_t(2 * c.rate) + 7, uint64_t(0)})
        {
            SCOPED_TRACE(frame);
            EXPECT_TRUE(named.SetPosition(frame * frameBytes));
            EXPECT_TRUE(probed.SetPosition(frame * frameBytes));
            EXPECT_TRUE(DecodeAll(named, 4096) == DecodeAll(probed, 4096));
        }
    }
}

TEST_F(DecodeTest, SetPositionStartsTheNextReadAtThatByte)
{
    const std::string expected = ExpectedPcm(2, 16);
    CDecodeStream stream;
    ASSERT_TRUE(stream.Create(Path("stereo16.wav")));
    // The start twice running: a stream read from its start goes back there for the second.
    for (const uint32_t frame : {0u, 0u, 12345u, 0u, 29999u, 7u})
    {
        SCOPED_TRACE(frame);
        ASSERT_TRUE(stream.SetPosition(frame * 4ull));
        char buffer[400];
        const unsigned got = stream.GetData(buffer, sizeof(buffer));
        EXPECT_EQ(std::string(buffer, got), expected.substr(frame * 4, sizeof(buffer)));
    }
    EXPECT_FALSE(stream.SetPosition((kPatternFrames + 1) * 4ull));
}

// A WAV (or Wave64) of ADPCM blocks is decoded by the library, whose own seek places a position by
// the byte rate the header states. Every block decodes on its own, so the audio from a frame is
// the whole decode's from that frame, to the sample.
TEST_F(DecodeTest, SetPositionInAWaveOfAdpcmBlocksStartsAtThatFrame)
{
    const struct
    {
        const char* file;
        const char* muxer;
        const char* encoder;
        int rate;
        int channels;
        int64_t headerBitRate; // 0: the blocks' own
    } cases[] = {
        {"ima.wav", "wav", "adpcm_ima_wav", 44100, 2, 0},
        {"ima-mono.wav", "wav", "adpcm_ima_wav", 22050, 1, 0},
        {"ms.wav", "wav", "adpcm_ms", 44100, 2, 0},
        {"ms-mono.wav", "wav", "adpcm_ms", 8000, 1, 0},
        // The ffmpeg tool states its default rate, not the blocks' one.
        {"ima-nominal.wav", "wav", "adpcm_ima_wav", 44100, 2, 128000},
        {"ms.w64", "w64", "adpcm_ms", 44100, 2, 0},
    };
    constexpr int kBlocks = 400;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        int blockFrames = 0;
        ASSERT_TRUE(EncodeSweepBlocks(Path(c.file), c.muxer, c.encoder, c.rate, c.channels, kBlocks, c.headerBitRate,
                                      &blockFrames));
        const int64_t frames = int64_t{kBlocks} * blockFrames;
        const size_t frameBytes = 2u * c.channels;
        CDecodeStream whole;
        ASSERT_TRUE(whole.Create(Path(c.file)));
        const std::string expected = DecodeAll(whole, 4096);
        ASSERT_EQ(expected.size(), static_cast<size_t>(frames) * frameBytes);
        ASSERT_EQ(whole.GetLength(), expected.size());

        // One stream seeks back and forth as a deck does; a fresh one seeks once, as a cue start.
        CDecodeStream stream;
        ASSERT_TRUE(stream.Create(Path(c.file)));
        const int64_t positions[] = {
            blockFrames / 3,       // inside the first block
            0,                     // back to the start
            blockFrames,           // on a block's first frame
            5 * blockFrames - 1,   // on a block's last frame
            frames / 2 + 7,        // mid-file, where a rounded byte rate has drifted
            frames - blockFrames,  // the last block
            frames - 10,           // near the end
            2 * blockFrames + 100, // back near the start
            frames,                // the end: nothing more
        };
        for (const int64_t frame : positions)
        {
            SCOPED_TRACE(frame);
            const size_t at = static_cast<size_t>(frame) * frameBytes;
            // Compared whole, not printed: a failure would print megabytes.
            ASSERT_TRUE(stream.SetPosition(at));
            std::string got = DecodeAll(stream, 4096);
            EXPECT_TRUE(got == expected.substr(at)) << got.size() << " bytes";
            CDecodeStream fresh;
            ASSERT_TRUE(fresh.Create(Path(c.file)));
            ASSERT_TRUE(fresh.SetPosition(at));
            got = DecodeAll(fresh, 4096);
            EXPECT_TRUE(got == expected.substr(at)) << got.size() << " bytes";
        }
    }
}

// G.726 in a WAV packs two frames in each byte, and the library takes a seek to the file's end or
// past it to its last byte, which decodes to frames of its own.
TEST_F(DecodeTest, SetPositionAtTheEndOfAWaveOfSmallBlocksGivesNothing)
{
    constexpr uint32_t kBytes = 4000;
    const std::string format = Le16(0x45) + Le16(1) + Le32(8000) + Le32(4000) + Le16(1) + Le16(4) + Le16(0);
    const std::string data = TestPattern(kBytes, 7);
    const std::string whole = RiffWave(Chunk("fmt ", format) + Chunk("fact", Le32(2 * kBytes)) + Chunk("data", data));
    // Cut short after half its data; its header still counts all of it.
    const std::string cut = whole.substr(0, whole.size() - kBytes / 2);
    WriteFileBytes(Path("g726.wav"), whole);
    WriteFileBytes(Path("g726-cut.wav"), cut);
    const struct
    {
        const char* file;
        int64_t frame;
        size_t bytes;
    } cases[] = {
        {"g726.wav", 2 * kBytes - 2, 4}, // the last byte's two frames
        {"g726.wav", 2 * kBytes, 0},     // the end
        {"g726-cut.wav", kBytes - 2, 4},
        {"g726-cut.wav", kBytes, 0},         // where the file stops
        {"g726-cut.wav", 3 * kBytes / 2, 0}, // in the part cut off
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.file) + " from " + std::to_string(c.frame));
        CDecodeStream stream;
        ASSERT_TRUE(stream.Create(Path(c.file)));
        ASSERT_EQ(stream.GetLength(), 4u * kBytes);
        ASSERT_TRUE(stream.SetPosition(static_cast<uint64_t>(c.frame) * 2));
        EXPECT_EQ(DecodeAll(stream, 4096).size(), c.bytes);
    }
}

TEST_F(DecodeTest, EachSourceIsTakenByItsOwnWayOfCreation)
{
    const struct
    {
        std::string path;
        bool bFile;
        bool bUrl;
        bool bModule;
    } cases[] = {
        {Path("www/tone.aiff"), true, false, false},
        {Path("tone.mp3"), true, false, false},
        {s_pServer->Url("tone.aiff"), false, true, false},
        {Path("tiny.mod"), false, false, CanLoadModules()},
        {Path("noise.dat"), false, false, false},
        {Path("missing.mp3"), false, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        CDecodeStream stream;
        EXPECT_EQ(stream.CreateFromFile(c.path), c.bFile);
        EXPECT_EQ(stream.CreateFromUrl(c.path), c.bUrl);
        EXPECT_EQ(stream.LoadModule(c.path), c.bModule);
        EXPECT_EQ(stream.Create(c.path), c.bFile || c.bUrl || c.bModule);
        EXPECT_EQ(stream.IsValid(), c.bFile || c.bUrl || c.bModule);
    }
}

TEST_F(DecodeTest, ProbeMeasuresFilesAndUrls)
{
    const struct
    {
        std::string path;
        int channels;
        int frames;
        int frameTolerance;
        int64_t ms;
        int seconds;
    } cases[] = {
        {Path("www/tone.aiff"), 2, 441000, 0, 10000, 10},
        {Path("short.aiff"), 1, 22073, 0, 500, 1},
        {s_pServer->Url("tone.aiff"), 2, 441000, 0, 10000, 10},
        // Without the encoder's delay and padding, which the decoder drops.
        {Path("tone.mp3"), 2, 441000, 0, 10000, 10},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        int frequency = -1, channels = -1, bytesPerFrame = -1, frames = -1, seconds = -1;
        int64_t ms = -1;
        ASSERT_TRUE(ProbeStream(c.path, &frequency, &channels, &bytesPerFrame, &frames, &ms, &seconds));
        EXPECT_EQ(frequency, 44100);
        EXPECT_EQ(channels, c.channels);
        EXPECT_EQ(bytesPerFrame, c.channels * 2);
        EXPECT_NEAR(frames, c.frames, c.frameTolerance);
        EXPECT_NEAR(ms, c.ms, c.frameTolerance * 1000 / 44100);
        EXPECT_EQ(seconds, c.seconds);
    }
}

TEST_F(DecodeTest, ProbeMeasuresAModuleLikeAStream)
{
    if (!CanLoadModules())
        GTEST_SKIP() << "this FFmpeg build opens no module files (neither libopenmpt nor libmodplug)";
    int frequency = 0, channels = 0, bytesPerFrame = 0, frames = 0, seconds = 0;
    int64_t ms = 0;
    ASSERT_TRUE(ProbeStream(Path("tiny.mod"), &frequency, &channels, &bytesPerFrame, &frames, &ms, &seconds));
    EXPECT_EQ(frequency, kModuleRenderRate);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(bytesPerFrame, 4);
    // 64 rows of 6 ticks at 50 ticks a second.
    EXPECT_EQ(ms, 7680);
    EXPECT_EQ(frames, 338688);
    EXPECT_EQ(seconds, 8);

    CDecodeStream stream;
    ASSERT_TRUE(stream.Create(Path("tiny.mod")));
    char buffer[4096];
    EXPECT_EQ(stream.GetData(buffer, sizeof(buffer)), sizeof(buffer)) << "the module renders";
}

TEST_F(DecodeTest, ProbeOfWhatCannotBeDecodedGivesZeros)
{
    for (const std::string& path : {Path("noise.dat"), Path("missing.mp3"), s_pServer->Url("missing.aiff")})
    {
        SCOPED_TRACE(path);
        int frequency = -1, channels = -1, bytesPerFrame = -1, frames = -1, seconds = -1;
        int64_t ms = -1;
        EXPECT_FALSE(ProbeStream(path, &frequency, &channels, &bytesPerFrame, &frames, &ms, &seconds));
        EXPECT_EQ(frequency, 0);
        EXPECT_EQ(channels, 0);
        EXPECT_EQ(bytesPerFrame, 0);
        EXPECT_EQ(frames, 0);
        EXPECT_EQ(ms, 0);
        EXPECT_EQ(seconds, 0);
    }

    // Without out values the probe only tells whether the path decodes.
    EXPECT_TRUE(ProbeStream(Path("short.aiff"), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(ProbeStream(Path("noise.dat"), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
}
