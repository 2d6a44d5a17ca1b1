#include "platform/CAudioDeviceList.h"
#include "platform/CNullAudioDevices.h"
#include "platform/CRtAudioDevices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <stdexcept>
#include <thread>
#include <vector>

namespace
{
// An owner of input buffers that records what comes back, in order.
class BufferOwner
{
public:
    explicit BufferOwner(int nCount, uint32_t nLength) : m_storage(nCount, std::vector<uint8_t>(nLength))
    {
        for (auto& bytes : m_storage)
            m_buffers.push_back({bytes.data(), nLength, 0, nullptr});
    }

    AudioBufferDone Callback()
    {
        return [this](AUDIO_BUFFER* pBuffer)
        {
            m_returned.push_back(pBuffer);
            m_data.insert(m_data.end(), pBuffer->pData, pBuffer->pData + pBuffer->nBytesRecorded);
        };
    }

    void QueueAll(IAudioStream& stream)
    {
        for (AUDIO_BUFFER& buffer : m_buffers)
            ASSERT_TRUE(stream.AddBuffer(&buffer));
    }

    std::vector<AUDIO_BUFFER> m_buffers;
    std::vector<AUDIO_BUFFER*> m_returned;
    std::vector<uint8_t> m_data; // what the returned buffers held, in order

private:
    std::vector<std::vector<uint8_t>> m_storage;
};

int16_t SampleAt(const std::vector<uint8_t>& data, size_t nSample)
{
    int16_t value = 0;
    std::memcpy(&value, &data.at(nSample * 2), 2);
    return value;
}

const AUDIO_FORMAT kMono8k{1, 8000, 16};

// A source whose first block is held until the test releases it, so that the test can act while
// a fill runs with the device's lock released. Sample n of the stream is n.
class HeldSource
{
public:
    NullAudioBlockSignal Signal()
    {
        return [this](int64_t nFirstFrame, int nChannels, std::span<int16_t> samples)
        {
            std::unique_lock guard(m_lock);
            const bool bFirst = !m_bHeld;
            if (bFirst)
            {
                m_bHeld = true;
                m_changed.notify_all();
                m_changed.wait(guard, [this] { return m_bReleased; });
            }
            for (size_t n = 0; n < samples.size(); ++n)
                samples[n] = static_cast<int16_t>(nFirstFrame * nChannels + static_cast<int64_t>(n));
            if (bFirst)
                m_bFinished = true;
        };
    }

    void WaitUntilHeld()
    {
        std::unique_lock guard(m_lock);
        m_changed.wait(guard, [this] { return m_bHeld; });
    }

    void Release()
    {
        std::lock_guard guard(m_lock);
        m_bReleased = true;
        m_changed.notify_all();
    }

    // Whether the held block has been made.
    bool Finished()
    {
        std::lock_guard guard(m_lock);
        return m_bFinished;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_bHeld = false;
    bool m_bReleased = false;
    bool m_bFinished = false;
};
} // namespace

TEST(NullAudioDevicesTest, CapturesTheSignalAsTheClockAdvances)
{
    CNullAudioDevices devices;
    ASSERT_EQ(devices.GetInputDeviceNames(), std::vector<std::string>{"Null Audio Device"});
    // Each frame's sample is its own number, so a lost or repeated frame shows.
    devices.SetInputSignal([](int64_t nFrame, int) { return static_cast<int16_t>(nFrame); });
    BufferOwner owner(2, 1000); // 500 frames each
    int nResult = -1;
    auto pStream = devices.OpenInput(0, kMono8k, owner.Callback(), &nResult);
    ASSERT_TRUE(pStream);
    EXPECT_EQ(nResult, kAudioNoError);
    owner.QueueAll(*pStream);

    devices.AdvanceClock(100); // nothing is captured before Start
    EXPECT_TRUE(owner.m_returned.empty());
    ASSERT_EQ(pStream->Start(), kAudioNoError);
    devices.AdvanceClock(100); // 800 frames: the first buffer is full, the second partly
    ASSERT_EQ(owner.m_returned.size(), 1u);
    EXPECT_EQ(owner.m_returned[0], &owner.m_buffers[0]);
    EXPECT_EQ(owner.m_returned[0]->nBytesRecorded, 1000u);

    devices.AdvanceClock(100); // 800 more: 200 fill the second buffer, 600 wait for a buffer
    ASSERT_EQ(owner.m_returned.size(), 2u);
    pStream->AddBuffer(&owner.m_buffers[0]); // takes 500 of the waiting frames at once
    ASSERT_EQ(owner.m_returned.size(), 3u);
    pStream->AddBuffer(&owner.m_buffers[1]);
    pStream->Stop(); // the partly filled buffer comes back with the last 100 frames
    ASSERT_EQ(owner.m_returned.size(), 4u);
    EXPECT_EQ(owner.m_returned[3]->nBytesRecorded, 200u);

    ASSERT_EQ(owner.m_data.size(), 2u * 1600);
    for (size_t n = 0; n < 1600; ++n)
        ASSERT_EQ(SampleAt(owner.m_data, n), static_cast<int16_t>(n)) << "frame " << n;
}

TEST(NullAudioDevicesTest, BlockSourceIsAskedForEachFrameOnceAndInOrder)
{
    CNullAudioDevices devices;
    // Each sample is its own number in the stream, so a block asked for twice, out of order or
    // with the wrong channel layout shows in what the buffers hold.
    std::vector<int64_t> asked;
    devices.SetInputBlocks([&asked](int64_t nFirstFrame, int nChannels, std::span<int16_t> samples)
    {
        asked.push_back(nFirstFrame);
        for (size_t n = 0; n < samples.size(); ++n)
            samples[n] = static_cast<int16_t>(nFirstFrame * nChannels + static_cast<int64_t>(n));
    });
    const AUDIO_FORMAT stereo{2, 8000, 16};
    BufferOwner owner(3, 4000); // 1000 frames each
    auto pStream = devices.OpenInput(0, stereo, owner.Callback(), nullptr);
    ASSERT_TRUE(pStream);
    owner.QueueAll(*pStream);
    pStream->Start();
    devices.AdvanceClock(250); // 2000 frames
    devices.AdvanceClock(50);  // 400 more, into the third buffer
    pStream->Stop();

    ASSERT_EQ(owner.m_returned.size(), 3u);
    ASSERT_EQ(owner.m_data.size(), 2400u * 2 * 2);
    for (size_t n = 0; n < 4800; ++n)
        ASSERT_EQ(SampleAt(owner.m_data, n), static_cast<int16_t>(n)) << "sample " << n;
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), 0);
    EXPECT_TRUE(std::is_sorted(asked.begin(), asked.end()));
    EXPECT_EQ(std::adjacent_find(asked.begin(), asked.end()), asked.end()) << "no block is made twice";
}

TEST(NullAudioDevicesTest, ABufferAddedWhileTheSourceWorksIsFilledByTheRunningPump)
{
    CNullAudioDevices devices;
    // The source holds its first block until the test has added a buffer from another thread;
    // were the device locked while a source works, that add could never return (a regression
    // shows as a time-out).
    std::mutex lock;
    std::condition_variable changed;
    bool bInside = false;
    bool bGo = false;
    std::vector<int64_t> asked;
    devices.SetInputBlocks([&](int64_t nFirstFrame, int nChannels, std::span<int16_t> samples)
    {
        {
            std::unique_lock guard(lock);
            asked.push_back(nFirstFrame);
            if (!bInside)
            {
                bInside = true;
                changed.notify_all();
                changed.wait(guard, [&] { return bGo; });
            }
        }
        for (size_t n = 0; n < samples.size(); ++n)
            samples[n] = static_cast<int16_t>(nFirstFrame * nChannels + static_cast<int64_t>(n));
    });
    BufferOwner owner(3, 1000); // 500 frames each
    auto pStream = devices.OpenInput(0, kMono8k, owner.Callback(), nullptr);
    ASSERT_TRUE(pStream);
    ASSERT_TRUE(pStream->AddBuffer(&owner.m_buffers[0]));
    pStream->Start();
    std::thread clock([&] { devices.AdvanceClock(125); }); // 1000 frames, two buffers' worth
    {
        std::unique_lock guard(lock);
        changed.wait(guard, [&] { return bInside; });
    }
    EXPECT_TRUE(pStream->AddBuffer(&owner.m_buffers[1]));
    {
        std::lock_guard guard(lock);
        bGo = true;
    }
    changed.notify_all();
    clock.join();

    // Once the clock has moved, both buffers are back, filled in order.
    ASSERT_EQ(owner.m_returned.size(), 2u);
    EXPECT_EQ(owner.m_returned[0], &owner.m_buffers[0]);
    ASSERT_EQ(owner.m_data.size(), 2000u);
    for (size_t n = 0; n < 1000; ++n)
        ASSERT_EQ(SampleAt(owner.m_data, n), static_cast<int16_t>(n)) << "sample " << n;
    EXPECT_EQ(asked, (std::vector<int64_t>{0, 500})) << "each block is made once";

    // The stream goes on where it stopped: no frame is made twice or skipped.
    ASSERT_TRUE(pStream->AddBuffer(&owner.m_buffers[2]));
    devices.AdvanceClock(63); // 504 more frames
    ASSERT_EQ(owner.m_returned.size(), 3u);
    ASSERT_EQ(owner.m_data.size(), 3000u);
    EXPECT_EQ(SampleAt(owner.m_data, 1000), 1000);
    EXPECT_EQ(SampleAt(owner.m_data, 1499), 1499);
}

// A stop, reset or close on one thread while a fill runs on another waits for the fill, as the
// buffer being filled must not be handed back (or freed) under it. Without that wait these tests
// fail only when the other thread gets there before the source is released, so they catch it in
// most runs rather than in all; with it they pass whatever the order.
TEST(NullAudioDevicesTest, AResetOrCloseDuringAFillWaitsForIt)
{
    for (const bool bClose : {false, true})
    {
        CNullAudioDevices devices;
        HeldSource source;
        devices.SetInputBlocks(source.Signal());
        BufferOwner owner(3, 1000); // 500 frames each
        std::vector<bool> finishedWhenBack;
        AudioBufferDone record = owner.Callback();
        auto pStream = devices.OpenInput(0, kMono8k, [&](AUDIO_BUFFER* pBuffer)
        {
            finishedWhenBack.push_back(source.Finished());
            record(pBuffer);
        }, nullptr);
        ASSERT_TRUE(pStream);
        owner.QueueAll(*pStream);
        pStream->Start();
        std::thread clock([&] { devices.AdvanceClock(125); }); // 1000 frames
        source.WaitUntilHeld();
        std::promise<void> stopping;
        std::thread stopper([&]
        {
            stopping.set_value();
            if (bClose)
                pStream.reset();
            else
                pStream->Reset();
        });
        stopping.get_future().wait();
        source.Release();
        stopper.join();
        clock.join();

        const size_t nBack = bClose ? 2 : 3; // a close hands nothing back
        ASSERT_EQ(owner.m_returned.size(), nBack) << (bClose ? "close" : "reset");
        for (size_t n = 0; n < nBack; ++n)
        {
            EXPECT_EQ(owner.m_returned[n], &owner.m_buffers[n]) << n;
            EXPECT_TRUE(finishedWhenBack[n]) << "buffer " << n << " came back before its fill ended";
        }
        EXPECT_EQ(owner.m_buffers[0].nBytesRecorded, 1000u);
        EXPECT_EQ(owner.m_buffers[1].nBytesRecorded, 1000u);
        ASSERT_GE(owner.m_data.size(), 2000u);
        for (size_t n = 0; n < 1000; ++n)
            ASSERT_EQ(SampleAt(owner.m_data, n), static_cast<int16_t>(n)) << "sample " << n;
    }
}

// AdvanceClock on one thread while an AddBuffer fill runs on another returns only once what the
// clock captured is in the buffers. (As above, a missing wait shows in most runs, not all.)
TEST(NullAudioDevicesTest, AdvanceClockDuringAnotherThreadsFillReturnsWithTheBuffersFilled)
{
    CNullAudioDevices devices;
    HeldSource source;
    devices.SetInputBlocks(source.Signal());
    BufferOwner owner(4, 1000); // 500 frames each
    auto pStream = devices.OpenInput(0, kMono8k, owner.Callback(), nullptr);
    ASSERT_TRUE(pStream);
    pStream->Start();
    devices.AdvanceClock(125); // 1000 frames wait for a buffer
    std::thread adder([&] { pStream->AddBuffer(&owner.m_buffers[0]); });
    source.WaitUntilHeld();
    for (size_t n = 1; n < 4; ++n)
        ASSERT_TRUE(pStream->AddBuffer(&owner.m_buffers[n]));
    std::promise<void> advancing;
    std::thread clock([&]
    {
        advancing.set_value();
        devices.AdvanceClock(63); // 504 more
    });
    advancing.get_future().wait();
    source.Release();
    clock.join();

    ASSERT_EQ(owner.m_returned.size(), 3u) << "1504 frames fill three buffers when the clock returns";
    ASSERT_EQ(owner.m_data.size(), 3000u);
    for (size_t n = 0; n < 1500; ++n)
        ASSERT_EQ(SampleAt(owner.m_data, n), static_cast<int16_t>(n)) << "sample " << n;
    adder.join();
    pStream->Stop();
    ASSERT_EQ(owner.m_returned.size(), 4u);
    EXPECT_EQ(owner.m_returned[3]->nBytesRecorded, 8u);
}

TEST(NullAudioDevicesTest, BuffersThatAreNotWholeFramesStillGetEveryByteInOrder)
{
    // Frames end up split over buffers, and odd lengths leave the next frame at an odd address.
    for (const uint32_t nLength : {1002u, 1001u, 998u})
    {
        CNullAudioDevices devices;
        devices.SetInputBlocks([](int64_t nFirstFrame, int nChannels, std::span<int16_t> samples)
        {
            for (size_t n = 0; n < samples.size(); ++n)
                samples[n] = static_cast<int16_t>(nFirstFrame * nChannels + static_cast<int64_t>(n));
        });
        const AUDIO_FORMAT stereo{2, 8000, 16};
        BufferOwner owner(8, nLength);
        auto pStream = devices.OpenInput(0, stereo, owner.Callback(), nullptr);
        ASSERT_TRUE(pStream);
        owner.QueueAll(*pStream);
        pStream->Start();
        devices.AdvanceClock(100); // 800 frames
        devices.AdvanceClock(27);  // 216
        devices.AdvanceClock(1);   // 8
        pStream->Stop();

        ASSERT_EQ(owner.m_data.size(), 4096u) << "buffers of " << nLength;
        ASSERT_EQ(owner.m_returned.size(), 5u) << "buffers of " << nLength;
        for (size_t n = 0; n < 4; ++n)
            EXPECT_EQ(owner.m_returned[n]->nBytesRecorded, nLength) << "buffers of " << nLength;
        for (size_t n = 0; n < 2048; ++n)
            ASSERT_EQ(SampleAt(owner.m_data, n), static_cast<int16_t>(n)) << "buffers of " << nLength << ", sample " << n;
    }
}

TEST(NullAudioDevicesTest, ASourceThatThrowsLeavesTheStreamUsable)
{
    // Were the stream left marked as being filled, the next fill, the reset and the close would
    // wait for ever (a regression shows as a time-out).
    CNullAudioDevices devices;
    bool bThrown = false;
    devices.SetInputBlocks([&bThrown](int64_t nFirstFrame, int nChannels, std::span<int16_t> samples)
    {
        if (!bThrown)
        {
            bThrown = true;
            throw std::runtime_error("source failed");
        }
        for (size_t n = 0; n < samples.size(); ++n)
            samples[n] = static_cast<int16_t>(nFirstFrame * nChannels + static_cast<int64_t>(n));
    });
    BufferOwner owner(3, 1000); // 500 frames each
    auto pStream = devices.OpenInput(0, kMono8k, owner.Callback(), nullptr);
    ASSERT_TRUE(pStream);
    owner.QueueAll(*pStream);
    pStream->Start();
    EXPECT_THROW(devices.AdvanceClock(125), std::runtime_error); // 1000 frames
    EXPECT_TRUE(owner.m_returned.empty());

    devices.AdvanceClock(0);
    ASSERT_EQ(owner.m_returned.size(), 2u);
    ASSERT_EQ(owner.m_data.size(), 2000u);
    for (size_t n = 0; n < 1000; ++n)
        ASSERT_EQ(SampleAt(owner.m_data, n), static_cast<int16_t>(n)) << "sample " << n;
    pStream->Reset();
    EXPECT_EQ(owner.m_returned.size(), 3u);
    pStream.reset();
    EXPECT_EQ(devices.GetOpenInputCount(), 0);
}

TEST(NullAudioDevicesTest, ResetHandsBackEveryQueuedBuffer)
{
    CNullAudioDevices devices;
    BufferOwner owner(3, 1000);
    auto pStream = devices.OpenInput(0, kMono8k, owner.Callback(), nullptr);
    owner.QueueAll(*pStream);
    pStream->Start();
    devices.AdvanceClock(10); // 80 frames into the first buffer

    pStream->Stop();
    EXPECT_EQ(owner.m_returned.size(), 1u) << "stop returns only the buffer being filled";
    pStream->Reset();
    ASSERT_EQ(owner.m_returned.size(), 3u);
    EXPECT_EQ(owner.m_returned[1]->nBytesRecorded, 0u);
    devices.AdvanceClock(1000);
    EXPECT_EQ(owner.m_returned.size(), 3u) << "a stopped input captures nothing";
}

TEST(NullAudioDevicesTest, RefusesWhatItCannotOpen)
{
    struct Case
    {
        int nDevice;
        AUDIO_FORMAT format;
        int nFailOpens;
        int nExpected;
    };
    const Case cases[] = {
        {1, kMono8k, 0, kAudioBadDeviceId},
        {-1, kMono8k, 0, kAudioBadDeviceId},
        {0, {2, 44100, 8}, 0, kAudioBadFormat},
        {0, kMono8k, 1, kAudioAllocated},
    };
    for (const Case& c : cases)
    {
        CNullAudioDevices devices;
        devices.FailNextOpens(c.nFailOpens);
        int nResult = kAudioNoError;
        EXPECT_FALSE(devices.OpenInput(c.nDevice, c.format, {}, &nResult));
        EXPECT_EQ(nResult, c.nExpected) << "device " << c.nDevice;
        EXPECT_EQ(devices.GetOpenInputCount(), 0);
    }
    CNullAudioDevices devices;
    devices.FailNextOpens(1);
    EXPECT_FALSE(devices.OpenInput(0, kMono8k, {}, nullptr));
    EXPECT_TRUE(devices.OpenInput(0, kMono8k, {}, nullptr)) << "only the next open fails";
}

TEST(AudioDeviceListTest, NullDeviceComesLastAfterTheSoundCards)
{
    // Without a sound card the RtAudio list is empty and opening it fails cleanly.
    CRtAudioDevices cards;
    const size_t nCards = cards.GetInputDeviceNames().size();
    int nResult = kAudioNoError;
    EXPECT_FALSE(cards.OpenInput(static_cast<int>(nCards), kMono8k, {}, &nResult));
    EXPECT_EQ(nResult, kAudioBadDeviceId);

    auto pList = CAudioDeviceList::CreateDefault();
    const std::vector<std::string> names = pList->GetInputDeviceNames();
    ASSERT_EQ(names.size(), nCards + 1);
    EXPECT_EQ(names.back(), CNullAudioDevices::kDeviceName);
    EXPECT_TRUE(pList->OpenInput(static_cast<int>(nCards), kMono8k, {}, &nResult));
    EXPECT_EQ(nResult, kAudioNoError);
    EXPECT_FALSE(pList->OpenInput(static_cast<int>(nCards) + 1, kMono8k, {}, &nResult));
    EXPECT_EQ(nResult, kAudioBadDeviceId);
}

namespace
{
// An owner of output buffers, each filled with consecutive 16-bit sample numbers.
class OutputOwner
{
public:
    OutputOwner(int nCount, int nSamplesEach) : m_storage(nCount, std::vector<uint8_t>(nSamplesEach * 2))
    {
        int16_t value = 0;
        for (auto& bytes : m_storage)
        {
            for (int n = 0; n < nSamplesEach; ++n, ++value)
                std::memcpy(&bytes[n * 2], &value, 2);
            m_buffers.push_back({bytes.data(), static_cast<uint32_t>(bytes.size()), 0, nullptr});
        }
    }

    AudioBufferDone Callback()
    {
        return [this](AUDIO_BUFFER* pBuffer) { m_returned.push_back(pBuffer); };
    }

    std::vector<AUDIO_BUFFER> m_buffers;
    std::vector<AUDIO_BUFFER*> m_returned;

private:
    std::vector<std::vector<uint8_t>> m_storage;
};

// An output playing: every buffer of the owner queued, then started.
std::unique_ptr<IAudioOutputStream> PlayingOutput(CNullAudioDevices& devices, OutputOwner& owner)
{
    auto pStream = devices.OpenOutput(0, kMono8k, owner.Callback(), nullptr);
    for (AUDIO_BUFFER& buffer : owner.m_buffers)
        pStream->AddBuffer(&buffer);
    pStream->Start();
    return pStream;
}
} // namespace

TEST(NullAudioDevicesTest, OutputPlaysItsBuffersAsTheClockAdvances)
{
    CNullAudioDevices devices;
    ASSERT_EQ(devices.GetOutputDeviceNames(), std::vector<std::string>{"Null Audio Device"});
    OutputOwner owner(3, 400); // 50 ms each at 8000 Hz mono
    auto pStream = devices.OpenOutput(0, kMono8k, owner.Callback(), nullptr);
    ASSERT_TRUE(pStream);
    ASSERT_TRUE(pStream->AddBuffer(&owner.m_buffers[0]));
    ASSERT_TRUE(pStream->AddBuffer(&owner.m_buffers[1]));

    devices.AdvanceClock(100);
    EXPECT_TRUE(owner.m_returned.empty()) << "an output is opened paused";
    pStream->Start();
    devices.AdvanceClock(49);
    EXPECT_TRUE(owner.m_returned.empty()) << "a buffer comes back only once played to its end";
    devices.AdvanceClock(1);
    ASSERT_EQ(owner.m_returned.size(), 1u);
    EXPECT_EQ(owner.m_returned[0], &owner.m_buffers[0]);
    EXPECT_EQ(pStream->GetPlayedFrames(), 400);

    pStream->Stop(); // paused: the clock runs on, the output holds
    devices.AdvanceClock(500);
    EXPECT_EQ(pStream->GetPlayedFrames(), 400);
    pStream->Start();
    devices.AdvanceClock(75); // the second buffer, then 25 ms of silence
    pStream->AddBuffer(&owner.m_buffers[2]);
    devices.AdvanceClock(50);
    ASSERT_EQ(owner.m_returned.size(), 3u);
    EXPECT_EQ(owner.m_returned[2], &owner.m_buffers[2]);

    const std::vector<NULL_OUTPUT_RECORD> records = devices.GetOutputRecords();
    ASSERT_EQ(records.size(), 1u);
    const NULL_OUTPUT_RECORD& record = records[0];
    EXPECT_EQ(record.bufferLengths, (std::vector<uint32_t>{800, 800, 800}));
    EXPECT_DOUBLE_EQ(record.dStartMs, 100.0);
    EXPECT_EQ(record.nGapFrames, 200) << "the 25 ms the owner left the output without a buffer";
    ASSERT_EQ(record.played.size(), 2u * 1200);
    for (size_t n = 0; n < 1200; ++n)
        ASSERT_EQ(SampleAt(record.played, n), static_cast<int16_t>(n)) << "sample " << n;
}

TEST(NullAudioDevicesTest, ResetHandsBackUnplayedBuffersAndClosingDropsThem)
{
    CNullAudioDevices devices;
    OutputOwner owner(3, 400);
    auto pStream = PlayingOutput(devices, owner);
    devices.AdvanceClock(10);
    pStream->Reset();
    ASSERT_EQ(owner.m_returned.size(), 3u);
    EXPECT_EQ(owner.m_returned[0], &owner.m_buffers[0]);
    EXPECT_EQ(owner.m_returned[2], &owner.m_buffers[2]);

    pStream->AddBuffer(&owner.m_buffers[0]);
    pStream.reset();
    EXPECT_EQ(owner.m_returned.size(), 3u) << "closing drops queued buffers without a callback";
    EXPECT_EQ(devices.GetOpenOutputCount(), 0);
    EXPECT_FALSE(devices.GetOutputRecords()[0].bOpen);
}

// A program on the null device for days opens an output for every cut it plays: once a sink
// has taken what an output played, nothing of it may stay behind.
TEST(NullAudioDevicesTest, WhileASinkTakesThePlayedBytesAClosedOutputLeavesNoRecord)
{
    CNullAudioDevices devices;
    std::map<int, size_t> taken; // bytes by stream
    devices.TakePlayedBytes([&taken](const NULL_OUTPUT_RECORD& record, int64_t, std::span<const uint8_t> bytes) {
        taken[record.nStreamId] += bytes.size();
    });
    OutputOwner onAirOwner(1, 400);
    auto pOnAir = devices.OpenOutput(0, kMono8k, onAirOwner.Callback(), nullptr);
    for (int nCut = 0; nCut < 50; ++nCut)
    {
        OutputOwner owner(2, 400);
        auto pStream = PlayingOutput(devices, owner);
        devices.AdvanceClock(100);
    }
    ASSERT_EQ(taken.size(), 50u);
    for (const auto& [nStream, nBytes] : taken)
        EXPECT_EQ(nBytes, 1600u) << "stream " << nStream;
    const std::vector<NULL_OUTPUT_RECORD> records = devices.GetOutputRecords();
    ASSERT_EQ(records.size(), 1u) << "only the output still open keeps its record";
    EXPECT_EQ(records[0].nStreamId, pOnAir->GetId());
}

TEST(NullAudioDevicesTest, OutputPlaysAtItsVolume)
{
    struct Case
    {
        uint32_t nVolume;
        int16_t nLeft;
        int16_t nRight;
    };
    const Case cases[] = {
        {kAudioFullVolume, 20000, -20000},
        {0x8000FFFF, 20000, -10000},
        {0x00000000, 0, 0},
        {0xFFFF7FFF, 9999, -20000},
    };
    const AUDIO_FORMAT stereo{2, 8000, 16};
    for (const Case& c : cases)
    {
        CNullAudioDevices devices;
        std::vector<int16_t> samples(800);
        for (size_t n = 0; n < samples.size(); n += 2)
        {
            samples[n] = 20000;
            samples[n + 1] = -20000;
        }
        AUDIO_BUFFER buffer{reinterpret_cast<uint8_t*>(samples.data()), 1600, 0, nullptr};
        auto pStream = devices.OpenOutput(0, stereo, {}, nullptr);
        pStream->SetVolume(c.nVolume);
        pStream->AddBuffer(&buffer);
        pStream->Start();
        devices.AdvanceClock(50);
        const std::vector<uint8_t> played = devices.GetOutputRecords()[0].played;
        ASSERT_EQ(played.size(), 1600u);
        EXPECT_EQ(SampleAt(played, 0), c.nLeft) << std::hex << c.nVolume;
        EXPECT_EQ(SampleAt(played, 399), c.nRight) << std::hex << c.nVolume;
    }
}

TEST(AudioDeviceListTest, OutputsEndWithTheNullDevice)
{
    CRtAudioDevices cards;
    const size_t nCards = cards.GetOutputDeviceNames().size();
    int nResult = kAudioNoError;
    EXPECT_FALSE(cards.OpenOutput(static_cast<int>(nCards), kMono8k, {}, &nResult));
    EXPECT_EQ(nResult, kAudioBadDeviceId);
    EXPECT_FALSE(cards.GetOutputVolume(static_cast<int>(nCards), nullptr));

    auto pList = CAudioDeviceList::CreateDefault();
    const std::vector<std::string> names = pList->GetOutputDeviceNames();
    ASSERT_EQ(names.size(), nCards + 1);
    EXPECT_EQ(names.back(), CNullAudioDevices::kDeviceName);
    EXPECT_TRUE(pList->OpenOutput(static_cast<int>(nCards), kMono8k, {}, &nResult));
    EXPECT_EQ(nResult, kAudioNoError);
    uint32_t nVolume = 0;
    EXPECT_TRUE(pList->GetOutputVolume(static_cast<int>(nCards), &nVolume));
    EXPECT_EQ(nVolume, kAudioFullVolume);
    EXPECT_FALSE(pList->OpenOutput(static_cast<int>(nCards) + 1, kMono8k, {}, &nResult));
    EXPECT_EQ(nResult, kAudioBadDeviceId);
}

TEST(AudioDeviceListTest, TheDefaultOutputIsTheFirstDeviceOfTheList)
{
    auto first = std::make_unique<CNullAudioDevices>();
    auto second = std::make_unique<CNullAudioDevices>();
    CNullAudioDevices* pFirst = first.get();
    CNullAudioDevices* pSecond = second.get();
    std::vector<std::unique_ptr<IAudioDevices>> backends;
    backends.push_back(std::move(first));
    backends.push_back(std::move(second));
    CAudioDeviceList list(std::move(backends));

    int nResult = kAudioBadDeviceId;
    const auto pOutput = list.OpenOutput(CAudioDeviceList::kDefaultOutput, kMono8k, {}, &nResult);
    ASSERT_TRUE(pOutput);
    EXPECT_EQ(nResult, kAudioNoError);
    EXPECT_EQ(pFirst->GetOpenOutputCount(), 1);
    EXPECT_EQ(pSecond->GetOpenOutputCount(), 0);
    // Other negative numbers name no device.
    EXPECT_FALSE(list.OpenOutput(-2, kMono8k, {}, &nResult));
    EXPECT_EQ(nResult, kAudioBadDeviceId);
}
