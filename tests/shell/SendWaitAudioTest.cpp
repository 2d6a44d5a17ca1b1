#include "audio/PlayTestRig.h"

#include "audio/CAudioObject.h"
#include "audio/CPumpedAudioQueue.h"
#include "peers/TcpPeer.h"
#include "platform/WaitPump.h"
#include "stationio/CMyAsyncSocket.h"
#include "support/SocketPolling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace
{

constexpr int kChannelId = 3;
constexpr int kRate = 44100;
constexpr int kStepMs = 100;

size_t QueuedBytes(const NULL_OUTPUT_RECORD& record)
{
    size_t bytes = 0;
    for (uint32_t length : record.bufferLengths)
        bytes += length;
    return bytes;
}

// Wait work for the length of a test.
class ScopedWaitWork
{
public:
    explicit ScopedWaitWork(std::function<void()> work) : m_nId(AddWaitPumpWork(std::move(work))) {}
    ~ScopedWaitWork() { RemoveWaitPumpWork(m_nId); }
    ScopedWaitWork(const ScopedWaitWork&) = delete;
    ScopedWaitWork& operator=(const ScopedWaitWork&) = delete;

private:
    int m_nId;
};

// Holds the user-interface thread in a 5 s send to a peer that never reads.
void SendToAPeerThatNeverReads()
{
    const TcpPeer server = TcpPeer::Listen();
    CMyAsyncSocket client;
    client.Connect("127.0.0.1", server.Port());
    const TcpPeer peer = server.Accept();
    ASSERT_TRUE(PollUntil(client, [&] { return client.m_nState == CMyAsyncSocket::kStateConnected; }));
    client.m_nWaitLimitMs = 5000;
    EXPECT_FALSE(client.Send(std::string(64 * 1024 * 1024, 'x')));
}

// A cut plays on a window's channel while the window's thread is held in a send wait: the
// window's queue hands the finished buffers back for refilling during the wait. The device's
// clock moves 100 ms at every turn of the wait, ahead of the queue's work, so the device plays
// as fast as the wait turns: it must have played every frame its clock asked for, and more
// than was queued before the wait.
TEST(SendWaitAudioTest, ACutPlaysWithoutAGapThroughASendWait)
{
    TestFolder folder;
    PlayTestRig rig;
    const std::vector<int16_t> samples = PatternSamples(16 * 2 * kRate);
    const std::string path = folder.Path("cut.wav");
    WriteWave(path, 2, kRate, samples);

    int nClockMs = 0;
    const ScopedWaitWork clock([&] {
        if (nClockMs < 14000)
        {
            rig.devices.AdvanceClock(kStepMs);
            nClockMs += kStepMs;
        }
    });
    CAudioObject* pChannel = nullptr;
    std::vector<unsigned> handled;
    CPumpedAudioQueue window([&](unsigned nMessage, int nIdentifier) {
        handled.push_back(nMessage);
        if (nMessage == WM_AUDIO_FILL_OUT_BUF && nIdentifier == kChannelId)
            pChannel->AudioOutFillBuffers(CAudioObject::kRequestRefill);
    });
    CAudioObject channel(WM_AUDIO_FILL_IN_BUF, WM_AUDIO_FILL_OUT_BUF, kChannelId, rig.Services());
    pChannel = &channel;
    channel.SetOwnerWindow(&window);
    channel.SetDevice(0);
    ASSERT_TRUE(channel.Open(path));
    ASSERT_TRUE(channel.PrepareToPlay(0));
    ASSERT_TRUE(channel.Play());
    const size_t nQueuedBeforeWait = QueuedBytes(rig.devices.GetOutputRecords().at(0));

    SendToAPeerThatNeverReads();

    const NULL_OUTPUT_RECORD record = rig.devices.GetOutputRecords().at(0);
    const std::vector<int16_t> played = PlayedSamples(record);
    EXPECT_EQ(played.size(), static_cast<size_t>(nClockMs) * kRate / 1000 * 2) << "ran dry in the wait";
    EXPECT_GT(played.size() * 2, nQueuedBeforeWait) << "more than was queued before the wait";
    EXPECT_EQ(record.nGapFrames, 0);
    EXPECT_TRUE(std::equal(played.begin(), played.end(), samples.begin()));
    EXPECT_TRUE(std::all_of(handled.begin(), handled.end(), [](unsigned m) { return m == WM_AUDIO_FILL_OUT_BUF; }));
    channel.Stop();
}

// A wait hands over only the refills; the other messages wait for the window's own drain and
// keep their order. A queue that is gone is no longer drained.
TEST(SendWaitAudioTest, AWaitRunsOnlyTheRefills)
{
    std::vector<std::pair<unsigned, int>> handled;
    {
        CPumpedAudioQueue window([&](unsigned nMessage, int nIdentifier) { handled.emplace_back(nMessage, nIdentifier); });
        window.PostAudioMessage(WM_AUDIO_FILL_IN_BUF, 1);
        window.PostAudioMessage(WM_AUDIO_FILL_OUT_BUF, 2);
        window.PostAudioMessage(WM_AUDIO_FILL_IN_BUF, 3);
        RunWaitPump();
        EXPECT_EQ(handled, (std::vector<std::pair<unsigned, int>>{{WM_AUDIO_FILL_OUT_BUF, 2}}));

        window.PostAudioMessage(WM_AUDIO_FILL_OUT_BUF, 4);
        window.Drain();
        EXPECT_EQ(handled, (std::vector<std::pair<unsigned, int>>{{WM_AUDIO_FILL_OUT_BUF, 2},
                                                                 {WM_AUDIO_FILL_IN_BUF, 1},
                                                                 {WM_AUDIO_FILL_IN_BUF, 3},
                                                                 {WM_AUDIO_FILL_OUT_BUF, 4}}));
        window.PostAudioMessage(WM_AUDIO_FILL_OUT_BUF, 5);
    }
    RunWaitPump();
    EXPECT_EQ(handled.size(), 4u);
}

// Work that closes another owner in the same turn: the closed owner's work does not run.
TEST(SendWaitAudioTest, WorkRemovedInATurnDoesNotRun)
{
    int nRuns = 0;
    int nSecond = 0;
    const ScopedWaitWork first([&] { RemoveWaitPumpWork(nSecond); });
    nSecond = AddWaitPumpWork([&] { ++nRuns; });
    RunWaitPump();
    EXPECT_EQ(nRuns, 0);
}

} // namespace
