#include "audio/PlayTestRig.h"

#include "audio/CAudioObject.h"
#include "audio/IAudioObjectOwner.h"
#include "peers/TcpPeer.h"
#include "platform/WaitPump.h"
#include "stationio/CMyAsyncSocket.h"
#include "support/SocketPolling.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{

// A send that holds the user-interface thread for its whole wait must not starve a playing
// cut: the wait pump hands the channel's finished buffers back to it for refilling.
TEST(SendWaitAudioTest, ACutPlaysWithoutAGapThroughASendWaitToAPeerThatNeverReads)
{
    constexpr int kChannelId = 3;
    constexpr int kRate = 44100;
    TestFolder folder;
    PlayTestRig rig;
    const std::vector<int16_t> samples = PatternSamples(16 * 2 * kRate);
    const std::string path = folder.Path("cut.wav");
    WriteWave(path, 2, kRate, samples);
    CAudioObject channel(WM_AUDIO_FILL_IN_BUF, WM_AUDIO_FILL_OUT_BUF, kChannelId, rig.Services());
    channel.SetOwnerWindow(&rig.owner);
    channel.SetDevice(0);
    ASSERT_TRUE(channel.Open(path));
    ASSERT_TRUE(channel.PrepareToPlay(0));
    ASSERT_TRUE(channel.Play());
    const int pump = AddWaitPumpWork([&] {
        rig.Drain([&channel](unsigned nMessage, int) {
            if (nMessage == WM_AUDIO_FILL_OUT_BUF)
                channel.AudioOutFillBuffers(CAudioObject::kRequestRefill);
        });
    });

    const TcpPeer server = TcpPeer::Listen();
    CMyAsyncSocket client;
    client.Connect("127.0.0.1", server.Port());
    const TcpPeer peer = server.Accept();
    ASSERT_TRUE(PollUntil(client, [&] { return client.m_nState == CMyAsyncSocket::kStateConnected; }));

    size_t nQueuedBytes = 0;
    for (uint32_t length : rig.devices.GetOutputRecords().at(0).bufferLengths)
        nQueuedBytes += length;

    // The device plays on, faster than real time, while the send waits; 14 s at most.
    std::atomic<bool> bSending = true;
    std::thread device([&] {
        for (int played = 0; bSending && played < 14000; played += 40)
        {
            rig.devices.AdvanceClock(40);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    client.m_nWaitLimitMs = 5000;
    EXPECT_FALSE(client.Send(std::string(64 * 1024 * 1024, 'x')));
    bSending = false;
    device.join();
    RemoveWaitPumpWork(pump);

    const NULL_OUTPUT_RECORD record = rig.devices.GetOutputRecords().at(0);
    const std::vector<int16_t> played = PlayedSamples(record);
    EXPECT_GT(played.size() * 2, nQueuedBytes) << "more than the buffers queued before the wait";
    EXPECT_EQ(record.nGapFrames, 0);
    EXPECT_TRUE(std::equal(played.begin(), played.end(), samples.begin()));
}

} // namespace
