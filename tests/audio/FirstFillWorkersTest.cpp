#include "DecodeTestFiles.h"
#include "PlayTestRig.h"

#include "audio/CAudioObject.h"
#include "audio/CAudioTraceLog.h"
#include "audio/CPlayEngine.h"
#include "audio/FillWorkers.h"
#include "audio/IAudioObjectOwner.h"
#include "core/settings/CIniCache.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Channels started together, as many decks' first cuts on one tick.
constexpr int kChannels = 6;
// The first fill of the channels' services: "Audio Buffers Initially Read" plus one.
constexpr size_t kFirstFillBuffers = 13;

// A cut made by FFmpeg: a sweep on each channel, each of its own, so that a lost, repeated or
// moved buffer shows.
struct CUT
{
    const char* name;
    int nRate;
    int nChannels;
    const char* codec;
};

const CUT kMp3{"sweep.mp3", 44100, 2, "libmp3lame"};
// At 44.1 or 48 kHz stereo two buffers hold a third of a second, at 48 kHz with six channels
// a ninth; one holds three quarters of a second of mono at 22.05 kHz.
const CUT kCuts[] = {kMp3,
                     {"sweep48.mp3", 48000, 2, "libmp3lame"},
                     {"mono.mp3", 22050, 1, "libmp3lame"},
                     {"six.aiff", 48000, 6, "pcm_s16be"}};

// The bytes of a third of a second of the cut, as played.
int64_t ThirdOfASecondBytes(const CUT& cut)
{
    return static_cast<int64_t>(cut.nRate) * cut.nChannels * 2 * 3 / 10;
}

// Keeps a pool's one thread busy until released, so that the channels' jobs wait queued.
class HeldWorker
{
public:
    explicit HeldWorker(FILL_WORKERS& workers)
        : m_workers(workers), m_pJob(workers.Submit([this](const std::atomic<bool>&) {
              std::unique_lock guard(m_lock);
              m_release.wait(guard, [this] { return m_bReleased; });
          }))
    {
    }
    ~HeldWorker() { Release(); }
    HeldWorker(const HeldWorker&) = delete;
    HeldWorker& operator=(const HeldWorker&) = delete;

    // Returns once the thread is free.
    void Release()
    {
        {
            std::lock_guard guard(m_lock);
            m_bReleased = true;
        }
        m_release.notify_all();
        m_workers.Finish(*m_pJob, false);
    }

private:
    FILL_WORKERS& m_workers;
    std::mutex m_lock;
    std::condition_variable m_release;
    bool m_bReleased = false;
    std::shared_ptr<FILL_WORKERS::JOB> m_pJob;
};

class FirstFillWorkersTest : public ::testing::Test
{
protected:
    std::string Make(const CUT& cut)
    {
        const char* sweeps[] = {"sin(2*PI*(200+300*t)*t)", "sin(2*PI*(500+200*t)*t)", "0.5*sin(2*PI*(300+90*t)*t)",
                                "0.3*sin(2*PI*(700-60*t)*t)", "0.2*sin(2*PI*(900+50*t)*t)", "0.4*sin(2*PI*(150+40*t)*t)"};
        std::string expression;
        for (int n = 0; n < cut.nChannels; ++n)
            expression += (n ? "|" : "") + std::string(sweeps[n]);
        const std::string path = folder.Path(cut.name);
        EXPECT_TRUE(RunFfmpeg("-f lavfi -i \"aevalsrc=" + expression + ":s=" + std::to_string(cut.nRate) +
                              ":d=5\" -c:a " + cut.codec + " \"" + path + "\""));
        return path;
    }

    std::unique_ptr<CAudioObject> Channel(int nId, FILL_WORKERS* pWorkers)
    {
        AUDIO_CHANNEL_SERVICES services = rig.Services();
        services.pFillWorkers = pWorkers;
        services.pTrace = &trace;
        auto pChannel = std::make_unique<CAudioObject>(WM_AUDIO_FILL_IN_BUF, WM_AUDIO_FILL_OUT_BUF, nId, services);
        pChannel->SetOwnerWindow(&rig.owner);
        pChannel->SetDevice(0);
        return pChannel;
    }

    static bool Start(CAudioObject& channel, const std::string& path, int msBeforeEnd = 0)
    {
        return channel.Open(path) && channel.PrepareToPlay(msBeforeEnd) && channel.Play();
    }

    // Moves on ms with every played buffer refilled, as the owner's window does.
    void PlayOn(const std::vector<CAudioObject*>& channels, int ms)
    {
        rig.Advance(ms, [&channels](unsigned nMessage, int nId) {
            for (CAudioObject* pChannel : channels)
                if (nMessage == WM_AUDIO_FILL_OUT_BUF && pChannel && pChannel->GetIdentifier() == nId)
                    pChannel->AudioOutFillBuffers(CAudioObject::kRequestRefill);
        });
    }

    // Starts the cut on kChannels channels one after another, plays it through, and gives what
    // each output played, with its first frame's time counted from the starts.
    std::vector<NULL_OUTPUT_RECORD> PlayTogether(const std::string& path, FILL_WORKERS* pWorkers, int msBeforeEnd)
    {
        rig.devices.ClearOutputRecords();
        const double startMs = static_cast<double>(rig.devices.GetClockMs());
        std::vector<std::unique_ptr<CAudioObject>> channels;
        std::vector<CAudioObject*> played;
        for (int n = 0; n < kChannels; ++n)
        {
            channels.push_back(Channel(n + 1, pWorkers));
            EXPECT_TRUE(Start(*channels.back(), path, msBeforeEnd));
            played.push_back(channels.back().get());
        }
        PlayOn(played, 6000);
        std::vector<NULL_OUTPUT_RECORD> records = rig.devices.GetOutputRecords();
        for (NULL_OUTPUT_RECORD& record : records)
            record.dStartMs -= startMs;
        return records;
    }

    static void ExpectSamePlay(const std::vector<NULL_OUTPUT_RECORD>& shared, const std::vector<NULL_OUTPUT_RECORD>& alone,
                               size_t nFirst = 0)
    {
        ASSERT_EQ(shared.size(), alone.size());
        for (size_t n = nFirst; n < alone.size(); ++n)
        {
            SCOPED_TRACE(n);
            EXPECT_FALSE(alone[n].played.empty());
            EXPECT_EQ(shared[n].played, alone[n].played);
            EXPECT_EQ(shared[n].bufferLengths, alone[n].bufferLengths);
            EXPECT_EQ(shared[n].dStartMs, alone[n].dStartMs);
            EXPECT_EQ(shared[n].nGapFrames, alone[n].nGapFrames);
        }
    }

    AudioTestFolder folder;
    PlayTestRig rig;
    CAudioTraceLog trace;
};
} // namespace

// The same bytes in the same buffers from the same time, whether each start writes its whole
// first fill or a worker writes the rest of it, for cuts of every rate and size of frame, from
// their start and from within.
TEST_F(FirstFillWorkersTest, ChannelsStartedTogetherPlayWhatTheyPlayWithoutWorkers)
{
    FILL_WORKERS workers(3);
    for (const CUT& cut : kCuts)
    {
        const std::string path = Make(cut);
        for (const int msBeforeEnd : {0, 3000})
        {
            SCOPED_TRACE(std::string(cut.name) + " " + std::to_string(msBeforeEnd));
            const std::vector<NULL_OUTPUT_RECORD> alone = PlayTogether(path, nullptr, msBeforeEnd);
            ASSERT_EQ(alone.size(), static_cast<size_t>(kChannels));
            EXPECT_GE(alone[0].played.size(), static_cast<size_t>(cut.nRate * cut.nChannels * 2 * msBeforeEnd / 1000));
            ExpectSamePlay(PlayTogether(path, &workers, msBeforeEnd), alone);
        }
    }
}

// A start writes at least a third of a second of its cut in whole buffers, whatever the cut's
// rate and frame, and its device plays that while the rest waits for a worker; a WAV cut, or a
// first fill no longer than that, is written whole by the start.
TEST_F(FirstFillWorkersTest, AStartWritesAThirdOfASecondItselfAndAWorkerTheRestOfItsFirstFill)
{
    FILL_WORKERS workers(1);
    struct CASE
    {
        CUT cut;
        int nInitiallyRead;
        size_t nFirstPart; // buffers; 0: not split
    };
    // Never fewer than two, so that the refill of the first played back is in time for the next.
    const CASE cases[] = {{kCuts[0], 12, 2},
                          {kCuts[1], 12, 2},
                          {kCuts[2], 12, 2},
                          {kCuts[3], 12, 6},
                          {{"plain.wav", 44100, 2, "pcm_s16le"}, 12, 0},
                          // At the edge: a first fill of three buffers is split, one of two is not.
                          {kMp3, 2, 2},
                          {kMp3, 1, 0}};
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(std::string(c.cut.name) + " " + std::to_string(c.nInitiallyRead));
        const std::string path = Make(c.cut);
        rig.devices.ClearOutputRecords();
        AUDIO_CHANNEL_SERVICES services = rig.Services();
        services.pFillWorkers = &workers;
        services.nBuffersInitiallyRead = c.nInitiallyRead;
        CAudioObject channel(WM_AUDIO_FILL_IN_BUF, WM_AUDIO_FILL_OUT_BUF, 1, services);
        channel.SetOwnerWindow(&rig.owner);
        channel.SetDevice(0);
        const size_t nWhole = static_cast<size_t>(c.nInitiallyRead) + 1;
        HeldWorker held(workers);
        ASSERT_TRUE(Start(channel, path));
        EXPECT_TRUE(channel.IsPlaying());
        const std::vector<uint32_t> lengths = rig.devices.GetOutputRecords().at(0).bufferLengths;
        if (c.nFirstPart == 0)
            EXPECT_EQ(lengths.size(), nWhole);
        else
        {
            EXPECT_GE(std::accumulate(lengths.begin(), lengths.end(), int64_t{0}), ThirdOfASecondBytes(c.cut));
            EXPECT_EQ(lengths.size(), c.nFirstPart);
            EXPECT_FALSE(channel.HasReadAll());
        }
        // The device plays the first part meanwhile.
        PlayOn({}, 100);
        EXPECT_GT(rig.devices.GetOutputRecords().at(0).played.size(), 0u);
        held.Release();
        // A refill takes over where the worker ended: the whole first fill (or cut), then more.
        EXPECT_TRUE(channel.AudioOutFillBuffers(CAudioObject::kRequestRefill));
        EXPECT_TRUE(rig.devices.GetOutputRecords().at(0).bufferLengths.size() >= nWhole || channel.HasReadAll());
    }
}

// A stop, an eject, the channel's end or a pause while the rest of the first fill waits behind
// other channels' jobs, or while a worker writes it: it returns at once without waiting behind
// them, nothing is written to the device after it, and what the channel plays next is what it
// plays without workers.
TEST_F(FirstFillWorkersTest, AChannelLetGoWhileItsFirstFillIsWrittenWritesNothingMoreAndPlaysOnAsWithoutWorkers)
{
    const std::string path = Make(kMp3);
    enum ACTION
    {
        kStop,
        kEject,
        kDestroy,
        kPause,
    };
    // With a long first fill, the worker is still writing it when the test sees it begin.
    constexpr int kLongFillRead = 60;
    const auto run = [&](ACTION action, FILL_WORKERS* pWorkers, bool bRunning) {
        rig.devices.ClearOutputRecords();
        AUDIO_CHANNEL_SERVICES services = rig.Services();
        services.pFillWorkers = pWorkers;
        services.nBuffersInitiallyRead = kLongFillRead;
        const auto make = [&] {
            auto pChannel = std::make_unique<CAudioObject>(WM_AUDIO_FILL_IN_BUF, WM_AUDIO_FILL_OUT_BUF, 1, services);
            pChannel->SetOwnerWindow(&rig.owner);
            pChannel->SetDevice(0);
            pChannel->SetBufferCount(64);
            return pChannel;
        };
        const double startMs = static_cast<double>(rig.devices.GetClockMs());
        auto pChannel = make();
        std::unique_ptr<HeldWorker> pHeld = pWorkers && !bRunning ? std::make_unique<HeldWorker>(*pWorkers) : nullptr;
        EXPECT_TRUE(Start(*pChannel, path));
        const auto written = [this] { return rig.devices.GetOutputRecords().at(0).bufferLengths.size(); };
        if (pWorkers && bRunning)
            while (written() <= 2)
                std::this_thread::yield();
        switch (action)
        {
        case kStop: pChannel->Stop(); break;
        case kEject: pChannel->Eject(); break;
        case kDestroy: pChannel.reset(); break;
        case kPause: pChannel->Pause(); break;
        }
        const size_t nWritten = written();
        if (pWorkers && !bRunning)
        {
            EXPECT_EQ(nWritten, 2u) << "the rest of the first fill was written while queued";
        }
        pHeld.reset();
        EXPECT_EQ(written(), nWritten) << "written after the channel let it go";
        if (action == kPause)
            pChannel->Pause();
        else
        {
            if (!pChannel)
                pChannel = make();
            EXPECT_TRUE(Start(*pChannel, path));
        }
        PlayOn({pChannel.get()}, 6000);
        EXPECT_EQ(written(), nWritten);
        std::vector<NULL_OUTPUT_RECORD> records = rig.devices.GetOutputRecords();
        for (NULL_OUTPUT_RECORD& record : records)
            record.dStartMs -= startMs;
        return records;
    };
    FILL_WORKERS workers(1);
    for (const ACTION action : {kStop, kEject, kDestroy, kPause})
    {
        const std::vector<NULL_OUTPUT_RECORD> alone = run(action, nullptr, false);
        ASSERT_EQ(alone.size(), 2u);
        for (const bool bRunning : {false, true})
        {
            SCOPED_TRACE(std::to_string(action) + (bRunning ? " running" : " queued"));
            ExpectSamePlay(run(action, &workers, bRunning), alone, 1);
        }
    }
}

// A buffer the device refuses while a worker writes the rest of the first fill leaves the start
// as it was, started and playing; the next refill reports the refusal as a refill's own, and the
// cut plays on to its end without the refused buffer.
TEST_F(FirstFillWorkersTest, ABufferRefusedDuringTheRestOfTheFirstFillIsTheNextRefillsError)
{
    const std::string path = Make(kMp3);
    const std::vector<NULL_OUTPUT_RECORD> alone = PlayTogether(path, nullptr, 0);
    ASSERT_FALSE(alone.empty());
    trace.SetPath(folder.Path("Audio.txt"));
    trace.SetOn(true);
    FILL_WORKERS workers(1);
    rig.devices.ClearOutputRecords();
    auto pChannel = Channel(1, &workers);
    HeldWorker held(workers);
    // The start's own two buffers are taken, the worker's first is refused.
    rig.devices.RefuseOutputBufferAfter(2);
    ASSERT_TRUE(Start(*pChannel, path));
    held.Release();
    EXPECT_TRUE(pChannel->IsPlaying());
    EXPECT_FALSE(pChannel->AudioOutFillBuffers(CAudioObject::kRequestRefill));
    std::string text;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(folder.Path("Audio.txt")).parent_path()))
        if (entry.path().filename().string().starts_with("Audio_"))
            text += AudioTestFolder::Read(entry.path().string());
    EXPECT_NE(text.find("AudioOutFillBuffers\t- Write\terror."), std::string::npos) << text;
    EXPECT_TRUE(pChannel->AudioOutFillBuffers(CAudioObject::kRequestRefill));
    rig.messages.clear();
    PlayOn({pChannel.get()}, 6000);
    EXPECT_GE(rig.CountMessages(WM_AUDIO_FILL_IN_BUF, 1), 1);
    const std::vector<NULL_OUTPUT_RECORD> records = rig.devices.GetOutputRecords();
    ASSERT_EQ(records.size(), 1u);
    std::vector<uint8_t> expected = alone[0].played;
    expected.erase(expected.begin() + 2 * CAudioObject::kBufferBytes, expected.begin() + 3 * CAudioObject::kBufferBytes);
    EXPECT_EQ(records[0].played, expected);
    EXPECT_EQ(records[0].nGapFrames, 0);
}

// A refused buffer that no refill has told yet, its job ended by the display's poll of the levels,
// goes with its cut when the channel is stopped or ejected: the channel's next cut starts and
// plays whole.
TEST_F(FirstFillWorkersTest, ARefusalNoRefillToldGoesWithItsCutWhenTheChannelLetsItGo)
{
    const std::string path = Make(kMp3);
    const std::vector<NULL_OUTPUT_RECORD> alone = PlayTogether(path, nullptr, 0);
    ASSERT_FALSE(alone.empty());
    FILL_WORKERS workers(1);
    for (const bool bEject : {false, true})
    {
        SCOPED_TRACE(bEject ? "eject" : "stop");
        rig.devices.ClearOutputRecords();
        auto pChannel = Channel(1, &workers);
        // The start's own two buffers are taken, the worker's first is refused.
        rig.devices.RefuseOutputBufferAfter(2);
        ASSERT_TRUE(Start(*pChannel, path));
        pChannel->GetLeftLevel();
        if (bEject)
            pChannel->Eject();
        else
            pChannel->Stop();
        ASSERT_TRUE(Start(*pChannel, path));
        PlayOn({pChannel.get()}, 6000);
        const std::vector<NULL_OUTPUT_RECORD> records = rig.devices.GetOutputRecords();
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[1].played, alone[0].played);
        EXPECT_EQ(records[1].nGapFrames, 0);
    }
}

// The levels shown for a cut just started are those of its audio, each side's asked first and
// past what the start wrote itself, while the rest of the first fill still waits for a worker.
TEST_F(FirstFillWorkersTest, LevelsOfACutJustStartedAreThoseWithoutWorkers)
{
    const std::string path = Make(kMp3);
    FILL_WORKERS workers(1);
    for (const bool bLeft : {true, false})
    {
        SCOPED_TRACE(bLeft);
        const auto level = [bLeft](CAudioObject& channel) {
            return bLeft ? channel.GetLeftLevel() : channel.GetRightLevel();
        };
        auto pAlone = Channel(1, nullptr);
        ASSERT_TRUE(Start(*pAlone, path));
        auto pShared = Channel(2, &workers);
        HeldWorker held(workers);
        ASSERT_TRUE(Start(*pShared, path));
        const uint64_t nStart = rig.nTick;
        for (const int ms : {1500, 1000, 600, 50})
        {
            rig.nTick = nStart + static_cast<uint64_t>(ms);
            EXPECT_NE(level(*pAlone), 0) << ms;
            EXPECT_EQ(level(*pShared), level(*pAlone)) << ms;
        }
        rig.nTick = nStart;
    }
}

// What a player's display polls, asked at once while a worker writes the rest of the first fill,
// is what it is without workers: whether the file is read to its end, the times (the total one
// from the decoder, with no header to tell it), the position and the levels.
TEST_F(FirstFillWorkersTest, WhatADisplayPollsWhileAWorkerWritesIsWhatItIsWithoutWorkers)
{
    const std::string path = Make(kMp3);
    FILL_WORKERS workers(1);
    const auto poll = [&](FILL_WORKERS* pWorkers) {
        AUDIO_CHANNEL_SERVICES services = rig.Services();
        services.pHeaderCache = nullptr;
        services.pFillWorkers = pWorkers;
        CAudioObject channel(WM_AUDIO_FILL_IN_BUF, WM_AUDIO_FILL_OUT_BUF, 1, services);
        channel.SetOwnerWindow(&rig.owner);
        channel.SetDevice(0);
        EXPECT_TRUE(Start(channel, path));
        const bool bReadAll = channel.HasReadAll();
        int nTotalMs = 0;
        channel.GetTotalTime(&nTotalMs);
        return std::vector<int64_t>{bReadAll,
                                    channel.IsPlaying(),
                                    nTotalMs,
                                    channel.GetRemainingMs(),
                                    channel.GetPositionSamples(),
                                    channel.GetLeftLevel(),
                                    channel.GetRightLevel()};
    };
    const std::vector<int64_t> alone = poll(nullptr);
    EXPECT_GT(alone[2], 4900);
    EXPECT_EQ(poll(&workers), alone);
}

// A deck's play engine starting a compressed cut at once plays it as without workers: its device
// starts with the first part while the rest waits for a worker.
TEST_F(FirstFillWorkersTest, APlayEngineStartsACompressedCutWithWorkersAsWithout)
{
    const std::string path = Make(kMp3);
    PLAY_ENGINE_SETTINGS settings;
    CIniCache ini;
    ini.m_strDefaultFile = folder.Path("user.ini");
    FILL_WORKERS workers(1);
    const auto run = [&](FILL_WORKERS* pWorkers) {
        rig.devices.ClearOutputRecords();
        PLAY_ENGINE_SERVICES services;
        services.channel = rig.Services();
        services.channel.pFillWorkers = pWorkers;
        services.pSettings = &settings;
        services.pSettingsStore = &ini;
        services.pTrace = &trace;
        CPlayEngine engine(services);
        engine.SetDevice(0, 0, &rig.owner);
        const double startMs = static_cast<double>(rig.devices.GetClockMs());
        {
            std::unique_ptr<HeldWorker> pHeld = pWorkers ? std::make_unique<HeldWorker>(*pWorkers) : nullptr;
            EXPECT_NE(engine.Play(path, 0, true, false), 0);
            engine.OnTimer();
            const NULL_OUTPUT_RECORD started = rig.devices.GetOutputRecords().at(0);
            EXPECT_EQ(started.bufferLengths.size(), pWorkers ? 2u : kFirstFillBuffers);
        }
        for (int ms = 0; ms < 6000; ms += 10)
        {
            rig.nTick += 10;
            rig.devices.AdvanceClock(10);
            rig.Drain([&engine](unsigned nMessage, int nId) {
                if (nMessage == WM_AUDIO_FILL_OUT_BUF)
                    engine.OnFillBuffers(nId);
            });
            engine.OnTimer();
        }
        std::vector<NULL_OUTPUT_RECORD> records = rig.devices.GetOutputRecords();
        for (NULL_OUTPUT_RECORD& record : records)
            record.dStartMs -= startMs;
        return records;
    };
    const std::vector<NULL_OUTPUT_RECORD> alone = run(nullptr);
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_GT(alone[0].played.size(), 44100u * 4 * 4);
    ExpectSamePlay(run(&workers), alone);
}

// The pool's own promises: a job let go while queued never runs and waits for nothing, one
// finished while queued runs on the finishing thread, and a running one is told to stop and
// waited for.
TEST(FillWorkersTest, JobsAreDroppedRunHereOrStoppedAsTheirChannelsLetThemGo)
{
    FILL_WORKERS workers(1);
    {
        HeldWorker held(workers);
        bool bRan = false;
        auto pDropped = workers.Submit([&bRan](const std::atomic<bool>&) { bRan = true; });
        EXPECT_FALSE(workers.Finish(*pDropped, true));
        std::thread::id ranOn;
        auto pHere = workers.Submit([&ranOn](const std::atomic<bool>&) { ranOn = std::this_thread::get_id(); });
        EXPECT_TRUE(workers.Finish(*pHere, false));
        EXPECT_EQ(ranOn, std::this_thread::get_id());
        held.Release();
        EXPECT_FALSE(bRan);
    }
    std::atomic<bool> bStarted{false};
    bool bSawCancel = false;
    auto pRunning = workers.Submit([&](const std::atomic<bool>& bCancel) {
        bStarted = true;
        while (!bCancel)
            std::this_thread::yield();
        bSawCancel = true;
    });
    while (!bStarted)
        std::this_thread::yield();
    EXPECT_TRUE(workers.Finish(*pRunning, true));
    EXPECT_TRUE(bSawCancel);

}

TEST(FillWorkersTest, AFewThreadsLeavingACoreToTheTicksThread)
{
    const std::pair<unsigned, int> cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 2}, {8, 2}, {64, 2}};
    for (const auto& [nCores, nThreads] : cases)
        EXPECT_EQ(FILL_WORKERS::ThreadsFor(nCores), nThreads) << nCores;
}
