#include "audio/PlayTestRig.h"

#include "audio/CAudioObject.h"
#include "audio/CPumpedAudioQueue.h"
#include "peers/TcpPeer.h"
#include "platform/WaitPump.h"
#include "stationio/CMyAsyncSocket.h"
#include "support/SocketPolling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{

constexpr int kChannelId = 3;
constexpr int kRate = 44100;

size_t QueuedBytes(const NULL_OUTPUT_RECORD& record)
{
    size_t bytes = 0;
    for (uint32_t length : record.bufferLengths)
        bytes += length;
    return bytes;
}

// Holds the user-interface thread in a send to a peer that never reads, for a second.
void SendToAPeerThatNeverReads()
{
    const TcpPeer server = TcpPeer::Listen();
    CMyAsyncSocket client;
    client.Connect("127.0.0.1", server.Port());
    const TcpPeer peer = server.Accept();
    ASSERT_TRUE(PollUntil(client, [&] { return client.m_nState == CMyAsyncSocket::kStateConnected; }));
    client.m_nWaitLimitMs = 1000;
    EXPECT_FALSE(client.Send(std::string(64 * 1024 * 1024, 'x')));
}

// A cut plays on a window's channel while the window's thread is held in a send wait: the
// window's queue hands the finished buffers back for refilling during the wait. The device's
// clock moves 40 ms at every turn of the wait, ahead of the queue's work, so it plays as fast
// as the wait turns; without the refills it runs past what was queued.
TEST(SendWaitAudioTest, ACutPlaysWithoutAGapThroughASendWait)
{
    TestFolder folder;
    PlayTestRig rig;
    const std::vector<int16_t> samples = PatternSamples(16 * 2 * kRate);
    const std::string path = folder.Path("cut.wav");
    WriteWave(path, 2, kRate, samples);

    int nPlayedMs = 0;
    const int clock = AddWaitPumpWork([&] {
        if (nPlayedMs < 14000)
        {
            rig.devices.AdvanceClock(40);
            nPlayedMs += 40;
        }
    });
    std::unique_ptr<CAudioObject> channel;
    CPumpedAudioQueue window([&](unsigned nMessage, int nIdentifier) {
        if (nMessage == WM_AUDIO_FILL_OUT_BUF && nIdentifier == kChannelId)
            channel->AudioOutFillBuffers(CAudioObject::kRequestRefill);
    });
    channel = std::make_unique<CAudioObject>(WM_AUDIO_FILL_IN_BUF, WM_AUDIO_FILL_OUT_BUF, kChannelId, rig.Services());
    channel->SetOwnerWindow(&window);
    channel->SetDevice(0);
    ASSERT_TRUE(channel->Open(path));
    ASSERT_TRUE(channel->PrepareToPlay(0));
    ASSERT_TRUE(channel->Play());
    const size_t nQueuedBeforeWait = QueuedBytes(rig.devices.GetOutputRecords().at(0));

    SendToAPeerThatNeverReads();
    RemoveWaitPumpWork(clock);
    channel->Stop();

    const NULL_OUTPUT_RECORD record = rig.devices.GetOutputRecords().at(0);
    const std::vector<int16_t> played = PlayedSamples(record);
    EXPECT_GT(nPlayedMs, 400) << "the wait turned the pump";
    EXPECT_GT(played.size() * 2, nQueuedBeforeWait) << "more than was queued before the wait";
    EXPECT_EQ(record.nGapFrames, 0);
    EXPECT_TRUE(std::equal(played.begin(), played.end(), samples.begin()));
    channel.reset(); // before the window it posts to
}

// The queue's work leaves the pump with the queue.
TEST(SendWaitAudioTest, AQueueGoneIsNoLongerDrained)
{
    int nHandled = 0;
    {
        CPumpedAudioQueue window([&](unsigned, int) { ++nHandled; });
        window.PostAudioMessage(WM_AUDIO_FILL_OUT_BUF, 1);
        RunWaitPump();
        EXPECT_EQ(nHandled, 1);
        window.PostAudioMessage(WM_AUDIO_FILL_OUT_BUF, 1);
    }
    RunWaitPump();
    EXPECT_EQ(nHandled, 1);
}

} // namespace
