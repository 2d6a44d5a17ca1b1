#pragma once

#include "ChannelTestSupport.h"
#include "core/settings/CIniCache.h"
#include "peers/SocatPair.h"
#include "stationio/CChannel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

// A channel set over a settings file the test writes, COM 1 leading to a socat pair whose other
// end the test holds, stepped pulse timers and a recording owner.
class ChannelFixture : public ::testing::Test
{
protected:
    ChannelFixture() { std::filesystem::create_directories(folder); }
    ~ChannelFixture() override
    {
        channel.reset();
        if (peer >= 0)
            ::close(peer);
        std::filesystem::remove_all(folder);
    }

    void Settings(const std::string& text)
    {
        std::ofstream(settingsFile) << text;
        store.UnloadFile(settingsFile);
    }
    // COM 1 on the socat pair; the peer end opened.
    void UsePty()
    {
        pair = std::make_unique<SocatPair>(folder / "pty");
        ASSERT_TRUE(pair->IsRunning()) << "socat is needed for the channel tests";
        peer = OpenPeerEnd(pair->Peer());
        ASSERT_GE(peer, 0);
    }
    void Make(bool bStart = true)
    {
        store.m_strDefaultFile = settingsFile;
        settings.strUserIni = settingsFile;
        settings.strLogsPath = (folder / "Logs").string() + "/";
        settings.devicePath = [this](int n) {
            return n == 1 && pair ? pair->Port() : "/nonexistent/ttyS" + std::to_string(n);
        };
        channel = std::make_unique<CChannel>(store, settings, owner, timers.Factory());
        if (bStart)
            channel->Start();
    }
    std::string Stored(const std::string& section, const std::string& key)
    {
        return store.GetString(section, key, "<missing>", false);
    }
    std::string PeerReads(size_t count) { return ReceiveAtLeast(peer, count); }
    // Waits (bounded) until the input of that index reads the state.
    bool WaitForInput(int nIndex, bool bState)
    {
        for (int i = 0; i < 500; ++i)
        {
            if ((channel->GetChannelRecord(nIndex).bState != 0) == bState)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // The channel's timer that the test steps (the set's own; the ZIR1616 driver's is made first).
    CSteppedPulseTimer& PulseTimer() { return *timers.made.at(1); }

    std::filesystem::path folder = std::filesystem::temp_directory_path() / ("channel-" + std::to_string(::getpid()));
    std::string settingsFile = (folder / "User.ini").string();
    std::unique_ptr<SocatPair> pair;
    int peer = -1;
    CIniCache store;
    CHANNEL_SETTINGS settings;
    RecordingOwner owner;
    SteppedTimers timers;
    std::unique_ptr<CChannel> channel;
};
