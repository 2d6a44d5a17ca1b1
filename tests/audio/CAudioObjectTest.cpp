#include "DecodeTestFiles.h"
#include "PlayTestRig.h"

#include "audio/CAudioFileHeader.h"
#include "audio/CAudioFileHeaderCache.h"
#include "audio/CAudioObject.h"
#include "audio/CAudioTraceLog.h"
#include "audio/CDecodeStream.h"
#include "audio/IAudioObjectOwner.h"
#include "audio/ProbeStream.h"
#include "core/settings/CIniCache.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kChannelId = 7;

class AudioObjectTest : public ::testing::Test
{
protected:
    AudioObjectTest() : channel(WM_AUDIO_FILL_IN_BUF, WM_AUDIO_FILL_OUT_BUF, kChannelId, Services())
    {
        channel.SetOwnerWindow(&rig.owner);
        channel.SetDevice(0);
    }

    AUDIO_CHANNEL_SERVICES Services(int nInitiallyRead = 12)
    {
        AUDIO_CHANNEL_SERVICES services = rig.Services();
        services.nBuffersInitiallyRead = nInitiallyRead;
        return services;
    }

    // The owner's window: every finished buffer is refilled.
    std::function<void(unsigned, int)> Owner(CAudioObject& target)
    {
        return [&target](unsigned nMessage, int)
        {
            if (nMessage == WM_AUDIO_FILL_OUT_BUF)
                target.AudioOutFillBuffers(CAudioObject::kRequestRefill);
        };
    }

    std::string Wave(const std::string& name, unsigned channels, uint32_t rate, const std::vector<int16_t>& samples,
                     const std::string& metadata = {})
    {
        const std::string path = folder.Path(name);
        WriteWave(path, channels, rate, samples, metadata);
        return path;
    }

    // The samples as a WAV, which the channel reads itself, and as an AIFF, which it plays through
    // the decoder; both give them back exactly, from any frame.
    std::vector<std::string> WaveAndAiff(const std::string& name, uint32_t rate, const std::vector<int16_t>& samples)
    {
        const std::string wave = Wave(name + ".wav", 1, rate, samples);
        const std::string aiff = folder.Path(name + ".aiff");
        EXPECT_TRUE(RunFfmpeg("-i \"" + wave + "\" -c:a pcm_s16be \"" + aiff + "\""));
        return {wave, aiff};
    }

    AudioTestFolder folder;
    PlayTestRig rig;
    CAudioObject channel;
};

// Left to itself the allocator gives back a freed stretch at the heap's top, and whether the
// holes end up there depends on what earlier tests in this process left free: it must keep
// them until the channel hands them back. The holes stay on the heap, never mapped apart.
struct KeptHeap
{
    KeptHeap()
    {
        mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
        mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
    }
    ~KeptHeap()
    {
        mallopt(M_TRIM_THRESHOLD, 128 * 1024);
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    }
    KeptHeap(const KeptHeap&) = delete;
    KeptHeap& operator=(const KeptHeap&) = delete;
};

// Opens the cut on the channel, frees 64 MB in holes between small blocks still in use (kept in
// live), as a cut's decoder and buffers leave them, and lets the cut go: whether the holes' pages
// were handed back. The allocator keeps such pages until it is told to give them back.
bool CutGoesWithHolesHandedBack(CAudioObject& channel, const std::string& path,
                                std::vector<std::unique_ptr<char[]>>& live)
{
    constexpr size_t kHoleBytes = 64 * 1024;
    std::vector<std::unique_ptr<char[]>> holes;
    for (int n = 0; n < 1024; ++n)
    {
        holes.push_back(std::make_unique<char[]>(kHoleBytes));
        live.push_back(std::make_unique<char[]>(64));
        volatile char* pBytes = holes.back().get();
        for (size_t nByte = 0; nByte < kHoleBytes; nByte += 4096)
            pBytes[nByte] = 1;
    }
    if (!channel.Open(path))
    {
        ADD_FAILURE() << "the cut did not open";
        return false;
    }
    holes.clear();
    const long nHeldKb = ResidentAnonymousKb();
    channel.Eject();
    return ResidentAnonymousKb() < nHeldKb - 32 * 1024;
}
} // namespace

TEST_F(AudioObjectTest, PlaysAWaveBitExactInBuffersOfThePartsSizes)
{
    // 2 s of 44.1 kHz stereo: ten buffers of 8192 frames and one of 6280.
    const std::vector<int16_t> samples = PatternSamples(2 * 88200);
    const std::string path = Wave("two.wav", 2, 44100, samples);
    CAudioObject prefilled(WM_AUDIO_FILL_IN_BUF, WM_AUDIO_FILL_OUT_BUF, kChannelId, Services(3));
    prefilled.SetOwnerWindow(&rig.owner);
    prefilled.SetDevice(0);

    ASSERT_TRUE(prefilled.Open(path));
    ASSERT_TRUE(prefilled.PrepareToPlay(0));
    NULL_OUTPUT_RECORD record = rig.devices.GetOutputRecords().at(0);
    EXPECT_EQ(record.bufferLengths.size(), 4u) << "the prefill writes its count plus one";
    rig.Advance(500, Owner(prefilled));
    EXPECT_EQ(rig.devices.GetOutputRecords()[0].played.size(), 0u) << "a prepared channel waits for Play";

    const uint64_t nStart = rig.nTick;
    ASSERT_TRUE(prefilled.Play());
    rig.Advance(2500, Owner(prefilled));

    record = rig.devices.GetOutputRecords()[0];
    std::vector<uint32_t> expected(10, 32768);
    expected.push_back(25120);
    EXPECT_EQ(record.bufferLengths, expected);
    EXPECT_EQ(PlayedSamples(record), samples);
    EXPECT_EQ(record.nGapFrames, 0);
    EXPECT_DOUBLE_EQ(record.dStartMs, static_cast<double>(rig.ClockOf(nStart)));

    // One "buffer done" per buffer, then the end of data from the refill after the last one.
    EXPECT_EQ(rig.CountMessages(WM_AUDIO_FILL_OUT_BUF, kChannelId), 11);
    ASSERT_EQ(rig.CountMessages(WM_AUDIO_FILL_IN_BUF, kChannelId), 1);
    const auto end = std::find(rig.messages.begin(), rig.messages.end(),
                               std::pair<unsigned, int>{WM_AUDIO_FILL_IN_BUF, kChannelId});
    EXPECT_EQ(std::count(rig.messages.begin(), end, std::pair<unsigned, int>{WM_AUDIO_FILL_OUT_BUF, kChannelId}), 11);
    EXPECT_TRUE(prefilled.IsPlaying()) << "playing stays set until Stop";
    prefilled.AudioOutFillBuffers(CAudioObject::kRequestRefill);
    rig.Drain([](unsigned, int) {});
    EXPECT_EQ(rig.CountMessages(WM_AUDIO_FILL_IN_BUF, kChannelId), 2) << "every later refill reports the end again";
}

TEST_F(AudioObjectTest, KeepsNoMoreBuffersOnTheDeviceThanItsCount)
{
    const std::string path = Wave("eight.wav", 2, 44100, std::vector<int16_t>(8 * 88200, 100));
    ASSERT_TRUE(channel.Open(path));
    ASSERT_TRUE(channel.PrepareToPlay(0));
    EXPECT_EQ(rig.devices.GetOutputRecords()[0].nQueued, 13);
    ASSERT_TRUE(channel.Play());
    rig.Advance(190, Owner(channel)); // one buffer of 186 ms played and refilled
    EXPECT_EQ(rig.devices.GetOutputRecords()[0].nQueued, 16) << "with a prefill's worth queued, four at a time";
    rig.Advance(190 * 6, [](unsigned, int) {}); // six played, none refilled
    ASSERT_EQ(rig.devices.GetOutputRecords()[0].nQueued, 10);
    channel.AudioOutFillBuffers(CAudioObject::kRequestRefill);
    EXPECT_EQ(rig.devices.GetOutputRecords()[0].nQueued, 32) << "with less, every free buffer";
    rig.Advance(190, Owner(channel));
    EXPECT_EQ(rig.devices.GetOutputRecords()[0].nQueued, 32);
}

// A station that prefills only a buffer or two to start sooner must not be left with that little
// on the device for seconds: a refill tops up a few at a time only above the usual prefill.
TEST_F(AudioObjectTest, FillsTheRingAtTheFirstRefillAfterASmallPrefill)
{
    const std::string path = Wave("eight.wav", 2, 44100, std::vector<int16_t>(8 * 88200, 100));
    for (const int nInitiallyRead : {0, 2, 11})
    {
        SCOPED_TRACE(nInitiallyRead);
        rig.devices.ClearOutputRecords();
        CAudioObject small(WM_AUDIO_FILL_IN_BUF, WM_AUDIO_FILL_OUT_BUF, kChannelId, Services(nInitiallyRead));
        small.SetOwnerWindow(&rig.owner);
        small.SetDevice(0);
        ASSERT_TRUE(small.Open(path));
        ASSERT_TRUE(small.PrepareToPlay(0));
        ASSERT_EQ(rig.devices.GetOutputRecords()[0].nQueued, nInitiallyRead + 1);
        ASSERT_TRUE(small.Play());
        rig.Advance(190, Owner(small)); // the first buffer played and refilled
        EXPECT_EQ(rig.devices.GetOutputRecords()[0].nQueued, 32);
        EXPECT_EQ(rig.devices.GetOutputRecords()[0].nGapFrames, 0);
        small.Eject();
        rig.Drain([](unsigned, int) {}); // the buffers the eject handed back
    }
}

TEST_F(AudioObjectTest, PlaysTheLastMillisecondsAsked)
{
    struct Case
    {
        int msBeforeEnd;
        size_t nFirstFrame;
        int nElapsedAtStart;
    };
    const Case cases[] = {{0, 0, 0}, {500, 12000, 1500}, {2000, 0, 0}, {5000, 0, 0}};
    const std::vector<int16_t> samples = PatternSamples(16000); // 2 s at 8 kHz
    // A decoded cut opened afresh is at its first frame already: any other start still seeks.
    for (const std::string& path : WaveAndAiff("cut", 8000, samples))
        for (const Case& c : cases)
        {
            SCOPED_TRACE(path);
            rig.devices.ClearOutputRecords();
            ASSERT_TRUE(channel.Open(path));
            ASSERT_TRUE(channel.PrepareToPlay(c.msBeforeEnd));
            ASSERT_TRUE(channel.PrepareToPlay(1)) << "a second prepare changes nothing";
            ASSERT_TRUE(channel.Play());
            EXPECT_EQ(channel.GetElapsedMs(), c.nElapsedAtStart) << c.msBeforeEnd;
            rig.Advance(2500, Owner(channel));
            const std::vector<int16_t> played = PlayedSamples(rig.devices.GetOutputRecords().at(0));
            EXPECT_EQ(played,
                      std::vector<int16_t>(samples.begin() + static_cast<ptrdiff_t>(c.nFirstFrame), samples.end()))
                << c.msBeforeEnd;
            channel.Eject();
        }
}

TEST_F(AudioObjectTest, PauseAndResumeLoseAndRepeatNothing)
{
    const std::vector<int16_t> samples = PatternSamples(16000);
    for (const std::string& path : WaveAndAiff("cut", 8000, samples))
    {
        SCOPED_TRACE(path);
        rig.devices.ClearOutputRecords();
        ASSERT_TRUE(channel.Open(path));
        ASSERT_TRUE(channel.Play());
        rig.Advance(500, Owner(channel));
        channel.Pause();
        EXPECT_TRUE(channel.IsPaused());
        EXPECT_EQ(channel.GetRemainingMs(), 1500);
        rig.Advance(1000, Owner(channel));
        EXPECT_EQ(channel.GetRemainingMs(), 1500) << "the time stands still while paused";
        channel.Pause();
        EXPECT_FALSE(channel.IsPaused());
        rig.Advance(300, Owner(channel));
        EXPECT_EQ(channel.GetRemainingMs(), 1200);
        rig.Advance(1500, Owner(channel));

        const std::vector<NULL_OUTPUT_RECORD> records = rig.devices.GetOutputRecords();
        ASSERT_EQ(records.size(), 2u) << "pausing closes the device and prepares it again where it stopped";
        std::vector<int16_t> played = PlayedSamples(records[0]);
        const std::vector<int16_t> rest = PlayedSamples(records[1]);
        played.insert(played.end(), rest.begin(), rest.end());
        EXPECT_EQ(played, samples);
        channel.Eject();
    }
}

TEST_F(AudioObjectTest, AnAdpcmWavePlaysFromTheFrameItIsCuedOrResumedAt)
{
    // The channel hands a WAV it cannot read itself to the decoder. 8 blocks of 2041 frames at
    // 8 kHz: 2041 ms, so that every millisecond is a whole number of frames.
    const std::string path = folder.Path("adpcm.wav");
    int nBlockFrames = 0;
    ASSERT_TRUE(EncodeSweepBlocks(path, "wav", "adpcm_ima_wav", 8000, 1, 8, 0, &nBlockFrames));
    ASSERT_EQ(nBlockFrames, 2041);
    // What the ffmpeg tool decodes the whole file to.
    ASSERT_TRUE(RunFfmpeg("-i \"" + path + "\" -f s16le -c:a pcm_s16le \"" + path + ".raw\""));
    const std::string raw = ReadFileBytes(path + ".raw");
    std::vector<int16_t> samples(raw.size() / 2);
    std::memcpy(samples.data(), raw.data(), samples.size() * 2);
    ASSERT_EQ(samples.size(), 8u * 2041);

    // The last milliseconds asked: from inside the first, the third and the last block, and whole.
    for (const int msBeforeEnd : {2000, 1500, 230, 0})
    {
        SCOPED_TRACE(msBeforeEnd);
        rig.devices.ClearOutputRecords();
        ASSERT_TRUE(channel.Open(path));
        ASSERT_TRUE(channel.PrepareToPlay(msBeforeEnd));
        ASSERT_TRUE(channel.Play());
        rig.Advance(2500, Owner(channel));
        const size_t nFirstFrame = msBeforeEnd ? samples.size() - static_cast<size_t>(msBeforeEnd) * 8 : 0;
        EXPECT_EQ(PlayedSamples(rig.devices.GetOutputRecords().at(0)),
                  std::vector<int16_t>(samples.begin() + static_cast<ptrdiff_t>(nFirstFrame), samples.end()));
        channel.Eject();
    }

    // A pause closes the device; the resume prepares it again where the audio stopped.
    rig.devices.ClearOutputRecords();
    ASSERT_TRUE(channel.Open(path));
    ASSERT_TRUE(channel.Play());
    rig.Advance(700, Owner(channel));
    channel.Pause();
    channel.Pause();
    rig.Advance(2000, Owner(channel));
    const std::vector<NULL_OUTPUT_RECORD> records = rig.devices.GetOutputRecords();
    ASSERT_EQ(records.size(), 2u);
    std::vector<int16_t> played = PlayedSamples(records[0]);
    const std::vector<int16_t> rest = PlayedSamples(records[1]);
    played.insert(played.end(), rest.begin(), rest.end());
    EXPECT_EQ(played, samples);
    channel.Eject();
}

TEST_F(AudioObjectTest, StatusLineShowsTheNameAndTimeLeftOrTheLastStatusForFiveSeconds)
{
    // 1:01:40 at 1 kHz; the time left runs on the counter, so the device need not play it all.
    ASSERT_TRUE(channel.Open(Wave("MYSONGTITLE.wav", 1, 1000, std::vector<int16_t>(1000 * 3700))));
    ASSERT_TRUE(channel.Play());
    rig.nTick += 75000;
    EXPECT_EQ(channel.GetStatusText(true, false), "1: MYSONGTI 01:00:25");
    rig.nTick += 56000;
    EXPECT_EQ(channel.GetStatusText(true, false), "1: MYSONGTI 59:29");
    EXPECT_EQ(channel.GetStatusText(true, true), "1: MYSONGTI 00:59:29");
    EXPECT_EQ(channel.GetStatusText(false, false), "1:  59:29");
    channel.Eject();

    // A 48 kHz file on a channel that requires 44.1 kHz is refused and leaves it ejected.
    channel.SetDevice(1);
    channel.SetRequiredSampleRate(true, 44);
    EXPECT_FALSE(channel.Open(Wave("FAST.wav", 1, 48000, std::vector<int16_t>(4800))));
    EXPECT_FALSE(channel.IsWaveLoaded());
    EXPECT_EQ(channel.GetStatusText(true, false), "2: FAST BAD SAMPLE\tRATE");
    rig.nTick += 4000;
    EXPECT_EQ(channel.GetStatusText(true, false), "2: FAST BAD SAMPLE\tRATE");
    rig.nTick += 2000;
    EXPECT_EQ(channel.GetStatusText(true, false), "2: ");

    channel.SetRequiredSampleRate(true, 48);
    EXPECT_TRUE(channel.Open(folder.Path("FAST.wav")));
}

TEST_F(AudioObjectTest, FailuresLeaveTheChannelSafe)
{
    // A missing file: no status text.
    EXPECT_FALSE(channel.Open(folder.Path("missing.wav")));
    EXPECT_EQ(channel.GetStatusText(true, false), "1: ");

    // A busy device: the prepare fails with "CARD BUSY" and the channel is stopped.
    ASSERT_TRUE(channel.Open(Wave("CUT.wav", 1, 8000, PatternSamples(8000))));
    rig.devices.FailNextOpens(1);
    EXPECT_FALSE(channel.PrepareToPlay(0));
    EXPECT_TRUE(channel.IsStopped());
    EXPECT_FALSE(channel.IsPlaying());
    EXPECT_EQ(channel.GetStatusText(true, false), "1: CUT CARD BUSY");
    EXPECT_TRUE(channel.AudioOutFillBuffers(CAudioObject::kRequestRefill));
    rig.Drain([](unsigned, int) {});
    EXPECT_TRUE(rig.messages.empty()) << "a refill of a stopped channel posts nothing";

    // Play prepares from the start by itself.
    EXPECT_TRUE(channel.Play());
    EXPECT_FALSE(channel.IsStopped());
    channel.Stop();
    EXPECT_TRUE(channel.IsStopped());
    EXPECT_EQ(rig.devices.GetOpenOutputCount(), 0);
}

TEST_F(AudioObjectTest, OnlyAnOpenThatCountedTheHeaderUncountsIt)
{
    const std::string path = Wave("SHARED.wav", 1, 8000, PatternSamples(8000));
    CAudioObject second(WM_AUDIO_FILL_IN_BUF, WM_AUDIO_FILL_OUT_BUF, kChannelId + 1, Services());
    second.SetOwnerWindow(&rig.owner);
    second.SetDevice(1);

    ASSERT_TRUE(channel.Open(path));
    const CAudioFileHeaderCache::HeaderPtr header = rig.cache.GetHeader(path, 30);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->InUseCount, 1);

    // The second channel plays the same file for a while: both count the one header.
    ASSERT_TRUE(second.Open(path));
    EXPECT_EQ(header->InUseCount, 2);
    second.Eject();
    EXPECT_EQ(header->InUseCount, 1);

    // Its next open fails before counting anything; that and the owner's Eject after it
    // must leave the first channel's count alone.
    EXPECT_FALSE(second.Open(folder.Path("missing.wav")));
    EXPECT_EQ(header->InUseCount, 1);
    second.Eject();
    EXPECT_EQ(header->InUseCount, 1);

    ASSERT_TRUE(second.Open(path));
    second.Eject();
    second.Eject();
    EXPECT_EQ(header->InUseCount, 1) << "a second Eject has nothing left to uncount";

    // An open that counted and then failed the sample-rate check uncounts itself.
    second.SetRequiredSampleRate(true, 44);
    EXPECT_FALSE(second.Open(path));
    EXPECT_EQ(header->InUseCount, 1);
    second.Eject();
    EXPECT_EQ(header->InUseCount, 1);

    channel.Eject();
    EXPECT_EQ(header->InUseCount, 0);
}

TEST_F(AudioObjectTest, LettingACutGoHandsTheFreedMemoryBetweenLiveBlocksBackOnceAMinuteAtMost)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator holds freed blocks back and is not the one the hand-back trims";
#endif
    const KeptHeap keptHeap;
    const std::string path = Wave("cut.wav", 1, 8000, PatternSamples(8000));
    struct Case
    {
        int nAfterMs; // since the channel's last cut went
        bool bHandedBack;
    };
    const Case cases[] = {{0, true}, {59990, false}, {10, true}};
    std::vector<std::unique_ptr<char[]>> live;
    for (const Case& c : cases)
    {
        rig.nTick += static_cast<uint64_t>(c.nAfterMs);
        EXPECT_EQ(CutGoesWithHolesHandedBack(channel, path, live), c.bHandedBack)
            << c.nAfterMs << " ms after the last cut went";
    }
}

// A hand-back serves the whole program: channels that share one record of it hand memory back
// once a minute at most between them, whichever lets its cut go.
TEST_F(AudioObjectTest, ChannelsThatShareTheRecordOfHandingMemoryBackDoItOnceAMinuteBetweenThem)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator holds freed blocks back and is not the one the hand-back trims";
#endif
    const KeptHeap keptHeap;
    const std::string path = Wave("cut.wav", 1, 8000, PatternSamples(8000));
    FREED_MEMORY_HAND_BACK freedMemory;
    AUDIO_CHANNEL_SERVICES services = Services();
    services.pFreedMemory = &freedMemory;
    CAudioObject first(WM_AUDIO_FILL_IN_BUF, WM_AUDIO_FILL_OUT_BUF, kChannelId, services);
    CAudioObject second(WM_AUDIO_FILL_IN_BUF, WM_AUDIO_FILL_OUT_BUF, kChannelId + 1, services);
    for (CAudioObject* pChannel : {&first, &second})
    {
        pChannel->SetOwnerWindow(&rig.owner);
        pChannel->SetDevice(0);
    }
    struct Case
    {
        CAudioObject* pChannel;
        int nAfterMs; // since the last cut of either went
        bool bHandedBack;
    };
    const Case cases[] = {
        {&first, 0, true},
        {&second, 10, false}, // its own first cut, but the first channel's hand-back is recent
        {&first, 59980, false},
        {&second, 10, true},  // a minute since the last
        {&first, 59990, false},
    };
    std::vector<std::unique_ptr<char[]>> live;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pChannel == &first ? "first" : "second");
        rig.nTick += static_cast<uint64_t>(c.nAfterMs);
        EXPECT_EQ(CutGoesWithHolesHandedBack(*c.pChannel, path, live), c.bHandedBack)
            << c.nAfterMs << " ms after the last cut went";
    }
}

TEST_F(AudioObjectTest, MakesItsRingOfBuffersOnceAndPlaysEveryCutFromItExactly)
{
    // A ring of 128 buffers and a prefill of 100 of them: 3.2 MB that a cut would otherwise
    // take from the allocator and write into fresh pages.
    CAudioObject deep(WM_AUDIO_FILL_IN_BUF, WM_AUDIO_FILL_OUT_BUF, kChannelId, Services(99));
    deep.SetOwnerWindow(&rig.owner);
    deep.SetDevice(0);
    deep.SetBufferCount(128);
    struct Cut
    {
        unsigned channels;
        uint32_t rate;
        std::vector<int16_t> samples;
        bool bLarge; // its prefill fills 100 buffers
    };
    std::vector<int16_t> reversed = PatternSamples(20 * 88200);
    std::reverse(reversed.begin(), reversed.end());
    // The third is shorter than the second, in the same format, and ends partway into a buffer
    // that held the second's samples. The last cut is mono at 8 kHz, whose buffers are 32000
    // bytes, not 32768.
    const Cut cuts[] = {{2, 44100, PatternSamples(20 * 88200), true},
                        {2, 44100, reversed, true},
                        {2, 44100, PatternSamples(3 * 88200 + 999 * 2), false},
                        {1, 8000, PatternSamples(60000), false}};
    std::vector<std::string> paths;
    for (const Cut& cut : cuts)
        paths.push_back(Wave("cut" + std::to_string(paths.size()) + ".wav", cut.channels, cut.rate, cut.samples));

    // Free memory still held (by tests before) would hide whether the ring takes pages of its own.
    malloc_trim(0);
    const long nBeforeKb = ResidentAnonymousKb();
    deep.ReadyBuffers();
    if (kPlainAllocator)
    {
        EXPECT_GE(ResidentAnonymousKb() - nBeforeKb, 128 * 32 / 2) << "the ring is in memory before the first cut";
    }
    for (size_t n = 0; n < paths.size(); ++n)
    {
        ASSERT_TRUE(deep.Open(paths[n]));
        const long nHeldKb = ResidentAnonymousKb();
        ASSERT_TRUE(deep.PrepareToPlay(0));
        if (kPlainAllocator && cuts[n].bLarge)
        {
            EXPECT_LT(ResidentAnonymousKb() - nHeldKb, 1024) << "cut " << n << ": its prefill took new memory";
        }
        ASSERT_TRUE(deep.Play());
        rig.Advance(static_cast<int>(cuts[n].samples.size() * 1000 / cuts[n].channels / cuts[n].rate) + 500,
                    Owner(deep));
        const NULL_OUTPUT_RECORD record = rig.devices.GetOutputRecords().back();
        EXPECT_EQ(PlayedSamples(record), cuts[n].samples) << "cut " << n;
        EXPECT_EQ(record.bufferLengths.front(), cuts[n].rate == 8000 ? 32000u : 32768u) << "cut " << n;
        deep.Eject();
    }
}

TEST_F(AudioObjectTest, AChannelWhoseDeviceIsTakenAwayGivesItsKeptRingBack)
{
    if (!kPlainAllocator)
        GTEST_SKIP() << "the address sanitizer's allocator maps memory of its own";
    const std::string path = Wave("second.wav", 2, 44100, PatternSamples(88200));
    struct Case
    {
        const char* name;
        bool bTakenAway;
        bool bWhilePlaying;
    };
    const Case cases[] = {{"device kept", false, false},
                          {"taken away after the cut", true, false},
                          {"taken away while playing", true, true}};
    for (const Case& c : cases)
    {
        // A ring of 128 buffers of 32 KB, all in: 4 MB.
        CAudioObject deep(WM_AUDIO_FILL_IN_BUF, WM_AUDIO_FILL_OUT_BUF, kChannelId, Services());
        deep.SetOwnerWindow(&rig.owner);
        deep.SetDevice(0);
        deep.SetBufferCount(128);
        deep.ReadyBuffers();
        ASSERT_TRUE(deep.Open(path));
        ASSERT_TRUE(deep.Play());
        rig.Advance(200, Owner(deep));
        if (c.bWhilePlaying)
            deep.SetDevice(CAudioObject::kNoDevice);
        malloc_trim(0);
        const long nHeldKb = ResidentAnonymousKb();
        deep.Stop();
        deep.Eject();
        if (c.bTakenAway && !c.bWhilePlaying)
            deep.SetDevice(CAudioObject::kNoDevice);
        malloc_trim(0);
        EXPECT_EQ(nHeldKb - ResidentAnonymousKb() >= 2048, c.bTakenAway) << c.name;
    }
}

TEST_F(AudioObjectTest, LevelsFollowTheAudioPlaying)
{
    // Stereo at 8 kHz: 250 ms with the right side at full scale and the left silent, then
    // silence on both.
    std::vector<int16_t> samples(2 * 8000, 0);
    for (size_t n = 1; n < 2 * 2000; n += 2)
        samples[n] = 32767;
    ASSERT_TRUE(channel.Open(Wave("levels.wav", 2, 8000, samples)));
    ASSERT_TRUE(channel.Play());
    rig.Advance(100, Owner(channel));
    EXPECT_EQ(channel.GetLeftLevel(), 0);
    EXPECT_NEAR(channel.GetRightLevel(), 65534, 2) << "two slots of about 32767";
    rig.Advance(300, Owner(channel));
    EXPECT_EQ(channel.GetRightLevel(), 0);
    channel.Stop();
    EXPECT_EQ(channel.GetRightLevel(), 0);
}

TEST_F(AudioObjectTest, EachSidesLevelIsTheMeanSizeOfItsSamplesWhateverTheirSign)
{
    // 16-bit at 8 kHz for 400 ms; a level is the sum of two 50 ms slots' means.
    const struct
    {
        const char* file;
        unsigned channels;
        int16_t left;
        int16_t right; // alternating in sign from frame to frame
        int leftLevel;
        int rightLevel;
    } cases[] = {
        {"stereo.wav", 2, -20000, 10000, 40000, 20000},
        {"loudest.wav", 2, -32768, -32768, 65536, 65536},
        {"mono.wav", 1, -8000, 0, 16000, 16000},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        std::vector<int16_t> samples;
        for (int frame = 0; frame < 3200; ++frame)
        {
            samples.push_back(c.left);
            if (c.channels == 2)
                samples.push_back(static_cast<int16_t>(frame % 2 ? -c.right : c.right));
        }
        ASSERT_TRUE(channel.Open(Wave(c.file, c.channels, 8000, samples)));
        ASSERT_TRUE(channel.Play());
        rig.Advance(200, Owner(channel));
        EXPECT_EQ(channel.GetLeftLevel(), c.leftLevel);
        EXPECT_EQ(channel.GetRightLevel(), c.rightLevel);
        channel.Eject();
    }
}

TEST_F(AudioObjectTest, EightBitSamplesAreMeasuredAroundTheirMiddle)
{
    // 8-bit at 8 kHz for 400 ms: 128 is silence, 0 the loudest low, 255 the loudest high; one
    // byte a side, so a reading of the bytes in pairs or of one side for the other shows.
    const struct
    {
        const char* file;
        unsigned channels;
        uint8_t left;
        uint8_t right; // alternating with 256 - right from frame to frame
        int leftLevel;
        int rightLevel;
    } cases[] = {
        {"stereo8.wav", 2, 0, 128, 65536, 0},
        {"silent8.wav", 2, 128, 1, 0, 2 * 127 * 256},
        {"mono8.wav", 1, 192, 0, 2 * 64 * 256, 2 * 64 * 256},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        std::string bytes;
        for (int frame = 0; frame < 3200; ++frame)
        {
            bytes.push_back(static_cast<char>(c.left));
            if (c.channels == 2)
                bytes.push_back(static_cast<char>(frame % 2 ? 256 - c.right : c.right));
        }
        const std::string path = folder.Path(c.file);
        WriteFileBytes(path, RiffWave(Chunk("fmt ", PcmFormatBody(c.channels, 8000, 8)) + Chunk("data", bytes)));
        ASSERT_TRUE(channel.Open(path));
        ASSERT_TRUE(channel.Play());
        rig.Advance(200, Owner(channel));
        EXPECT_EQ(channel.GetLeftLevel(), c.leftLevel);
        EXPECT_EQ(channel.GetRightLevel(), c.rightLevel);
        channel.Eject();
    }
}

TEST_F(AudioObjectTest, TotalTimeRoundsToTheNearestHundredth)
{
    struct Case
    {
        int nFrames; // at 8 kHz
        int nMs;
        CAudioObjectTime expected;
    };
    const Case cases[] = {
        {523456, 65432, {0, 1, 5, 43}},
        {523480, 65435, {0, 1, 5, 44}},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(channel.Open(Wave("len" + std::to_string(c.nMs) + ".wav", 1, 8000,
                                      std::vector<int16_t>(static_cast<size_t>(c.nFrames)))));
        int nMs = 0;
        const CAudioObjectTime time = channel.GetTotalTime(&nMs);
        EXPECT_EQ(nMs, c.nMs);
        EXPECT_EQ(time.nHours, c.expected.nHours);
        EXPECT_EQ(time.nMinutes, c.expected.nMinutes);
        EXPECT_EQ(time.nSeconds, c.expected.nSeconds);
        EXPECT_EQ(time.nHundredths, c.expected.nHundredths) << c.nMs;
        channel.Eject();
    }
}

TEST_F(AudioObjectTest, DeviceNamesAndLookups)
{
    EXPECT_EQ(channel.GetOutputDeviceName(0), "Null Audio Device");
    EXPECT_EQ(channel.GetDeviceName(), "Null Audio Device");
    struct Case
    {
        const char* name;
        int nOutput;
        int nInput;
    };
    const Case cases[] = {
        {"Null Audio Device", 0, 0},
        {"  Null Audio Device\t", 0, 99},
        {"null audio device", 99, 99},
        {"None", 99, 99},
        {"NONE", 99, 99},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(channel.FindOutputDevice(c.name), c.nOutput) << c.name;
        EXPECT_EQ(channel.FindInputDevice(c.name), c.nInput) << c.name;
    }
    for (int n : {-3, 1, 99})
        EXPECT_EQ(channel.GetOutputDeviceName(n), "None") << n;
    channel.SetDevice(5);
    EXPECT_EQ(channel.GetDeviceName(), "None");
    EXPECT_EQ(CAudioObject::GetMMErrorText(-1), "Unknown Error");
    EXPECT_EQ(CAudioObject::GetMMErrorText(4), "Specified\tresource is\talready\tallocated");

    CIniCache ini;
    ini.m_strDefaultFile = folder.Path("user.ini");
    EXPECT_EQ(CAudioObject::GetAudioBoardsFlag(ini, "Audio Boards", 3), 0);
    ini.PutString("AudioPlayer", "Audio Boards", "1,2,3");
    EXPECT_EQ(CAudioObject::GetAudioBoardsFlag(ini, "Audio Boards", 1), 2);
    EXPECT_EQ(CAudioObject::GetAudioBoardsFlag(ini, "Audio Boards", 10), 3);
}

TEST_F(AudioObjectTest, TraceGoesToOneFileAnHourWhenOn)
{
    std::tm may7{};
    may7.tm_year = 2024 - 1900;
    may7.tm_mon = 4;
    may7.tm_mday = 7;
    may7.tm_hour = 14;
    may7.tm_min = 5;
    may7.tm_isdst = -1;
    const std::time_t at = std::mktime(&may7);
    CAudioTraceLog trace([at] { return at; });
    trace.SetPath(folder.Path("Logs/Audio.txt"));
    channel.SetTrace(&trace);

    channel.Open(folder.Path("missing.wav"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path("Logs"))) << "tracing is off";
    trace.SetOn(true);
    channel.Open(folder.Path("missing.wav"));
    const std::string text = ReadFileBytes(folder.Path("Logs/Audio_2024_5_7_14.txt"));
    EXPECT_NE(text.find("CAudioObject:"), std::string::npos);
    EXPECT_NE(text.find(" 14:05:00 Open Device: 1\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" 14:05:00 Eject Device: 1\r\n"), std::string::npos);

    trace.SetPath(folder.Path("Logs/Audio.TXT"));
    EXPECT_EQ(trace.FileNameFor(may7), folder.Path("Logs/Audio.TXT_2024_5_7_14.txt"));
    channel.SetTrace(nullptr); // the trace goes before the channel
}

TEST_F(AudioObjectTest, CompressedFilesPlayFromTheirFirstFrameThroughTheDecoder)
{
    const struct
    {
        const char* file; // upper case on purpose: the extension is matched in any case
        const char* muxer;
        const char* encoder;
    } cases[] = {
        {"tone.MP3", "mp3", "libmp3lame"},
        // A decoder started by a seek to the first frame gives AAC's first frame silent.
        {"tone.mp4", "mp4", "aac"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::string path = folder.Path(c.file);
        ASSERT_TRUE(EncodeToneFile(path, c.muxer, c.encoder, 44100, 2, 44100));
        // What the ffmpeg tool decodes the file to, from its start.
        const std::string raw = folder.Path(std::string(c.file) + ".raw");
        ASSERT_TRUE(RunFfmpeg("-i \"" + path + "\" -map 0:a -f s16le -c:a pcm_s16le \"" + raw + "\""));
        const std::string bytes = ReadFileBytes(raw);
        const std::vector<uint8_t> decoded(bytes.begin(), bytes.end());
        CAudioObject cut(WM_AUDIO_FILL_IN_BUF, WM_AUDIO_FILL_OUT_BUF, kChannelId, Services());
        cut.SetOwnerWindow(&rig.owner);
        cut.SetDevice(0);

        ASSERT_TRUE(cut.Open(path));
        ASSERT_TRUE(cut.PrepareToPlay(0));
        ASSERT_TRUE(cut.Play());
        rig.Advance(1500, Owner(cut));
        const NULL_OUTPUT_RECORD record = rig.devices.GetOutputRecords().back();
        EXPECT_EQ(record.format.nBitsPerSample, 16);
        EXPECT_EQ(record.played.size(), static_cast<size_t>(cut.GetLengthInSamples()) * 4);
        ASSERT_LE(record.played.size(), decoded.size());
        EXPECT_TRUE(std::equal(record.played.begin(), record.played.end(), decoded.begin()));
        EXPECT_EQ(rig.CountMessages(WM_AUDIO_FILL_IN_BUF, kChannelId), 1);
        cut.Eject();
        rig.messages.clear();
    }
}

TEST_F(AudioObjectTest, ACompressedFileOpensWithTheFiguresItsProbeGives)
{
    // A LAME tag's encoder delay and padding come off; a VBR file without one is counted.
    ASSERT_TRUE(EncodeToneFile(folder.Path("tagged.mp3"), "mp3", "libmp3lame", 44100, 2, 50000));
    ASSERT_TRUE(EncodeToneFile(folder.Path("aac.mp4"), "mp4", "aac", 22050, 1, 30000));
    ASSERT_TRUE(RunFfmpeg("-f lavfi -i sine=f=440:r=8000:d=5 -c:a libmp3lame -q:a 2 -write_xing 0 \"" +
                          folder.Path("vbr.mp3") + "\""));
    for (const char* name : {"tagged.mp3", "aac.mp4", "vbr.mp3"})
    {
        SCOPED_TRACE(name);
        const std::string path = folder.Path(name);
        int nFrequency = 0;
        int nChannels = 0;
        int nBytesPerFrame = 0;
        int nFrames = 0;
        int64_t n64Ms = 0;
        ASSERT_TRUE(ProbeStream(path, &nFrequency, &nChannels, &nBytesPerFrame, &nFrames, &n64Ms, nullptr));
        ASSERT_TRUE(channel.Open(path));
        EXPECT_EQ(channel.GetSampleRate(), nFrequency);
        EXPECT_EQ(channel.GetLengthInSamples(), nFrames);
        EXPECT_EQ(channel.GetTotalMs(), n64Ms);
        ASSERT_TRUE(channel.Play());
        const AUDIO_FORMAT format = rig.devices.GetOutputRecords().back().format;
        EXPECT_EQ(format.nChannels, nChannels);
        EXPECT_EQ(format.nChannels * format.nBitsPerSample / 8, nBytesPerFrame);
        EXPECT_EQ(format.nSamplesPerSec, nFrequency);
        channel.Eject();
    }
}

TEST_F(AudioObjectTest, ACutCutShortPlaysOnlyTheAudioItHolds)
{
    // Copies that stopped half way: each file states about twice the audio it holds, so a read
    // comes back short. A device buffer goes out with the bytes read into it, never with the bytes
    // asked for: the rest of it holds whatever it held before, which on air would be noise.
    const std::vector<int16_t> samples = PatternSamples(2 * 44100);
    const std::string wave = Wave("short.wav", 2, 44100, samples);
    const std::string mp3 = folder.Path("short.mp3");
    ASSERT_TRUE(EncodeToneFile(mp3, "mp3", "libmp3lame", 44100, 2, 88200));
    std::filesystem::resize_file(wave, std::filesystem::file_size(wave) - samples.size());
    std::filesystem::resize_file(mp3, std::filesystem::file_size(mp3) / 2);
    ASSERT_TRUE(RunFfmpeg("-i \"" + mp3 + "\" -f s16le -c:a pcm_s16le \"" + mp3 + ".raw\""));
    const struct
    {
        std::string path;
        std::string held; // the audio the file holds
    } cases[] = {
        {wave, SampleBytes(samples).substr(0, samples.size())},
        {mp3, ReadFileBytes(mp3 + ".raw")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        rig.devices.ClearOutputRecords();
        rig.messages.clear();
        ASSERT_TRUE(channel.Open(c.path));
        ASSERT_GT(static_cast<size_t>(channel.GetLengthInSamples()) * 4, c.held.size() + 32768) << "a buffer more";
        ASSERT_TRUE(channel.Play());
        rig.Advance(2500, Owner(channel));

        const NULL_OUTPUT_RECORD record = rig.devices.GetOutputRecords().at(0);
        // Compared whole, not printed: a failure would print megabytes.
        EXPECT_EQ(record.played.size(), c.held.size());
        EXPECT_TRUE(std::equal(record.played.begin(), record.played.end(), c.held.begin(), c.held.end(),
                               [](uint8_t played, char held) { return played == static_cast<uint8_t>(held); }));
        uint64_t queued = 0;
        for (const uint32_t length : record.bufferLengths)
            queued += length;
        EXPECT_EQ(queued, c.held.size());
        EXPECT_EQ(rig.CountMessages(WM_AUDIO_FILL_IN_BUF, kChannelId), 1) << "the end is reported";
        channel.Eject();
    }
}
