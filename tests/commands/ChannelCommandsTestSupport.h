#pragma once

#include "automation/AutomationTestSupport.h"
#include "peers/SocatPair.h"
#include "stationio/ChannelTestSupport.h"

#include "automation/commands/CCommandDlg.h"
#include "automation/commands/CommandTypes.h"
#include "commands/ChannelCommandServices.h"
#include "core/settings/CIniCache.h"
#include "stationio/CChannel.h"
#include "support/TestFolder.h"

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The channel set's owner on the test's clock: the stretch and the channel log follow it.
class ClockedChannelOwner : public RecordingOwner
{
public:
    ClockedChannelOwner(std::function<uint64_t()> tick, std::function<CTime()> now)
        : m_tick(std::move(tick)), m_now(std::move(now))
    {
    }
    uint64_t GetTickCount64Ms() override { return m_tick(); }
    CTime GetCurrentTime() override { return m_now(); }

private:
    std::function<uint64_t()> m_tick;
    std::function<CTime()> m_now;
};

// A real channel set for the channel lines: ZIR unit 1 (channels 1-16) on COM 1, which leads to a
// socat pseudo-terminal; the set's output changes reach its recording owner as the 0x803D
// messages, and its pulse timers are stepped by the test. The lines are registered with the
// factory while the rig lives.
class ChannelRig
{
public:
    ChannelRig(std::function<uint64_t()> tick, std::function<CTime()> now) : owner(std::move(tick), std::move(now))
    {
        channelServices.Channels = [this] { return channel.get(); };
        RegisterChannelCommands(&channelServices);
    }
    ~ChannelRig()
    {
        RegisterChannelCommands(nullptr);
        channel.reset();
        if (peer >= 0)
            ::close(peer);
    }

    // The channel set over a settings file in the folder holding the extra text too.
    void Make(const TestFolder& folder, const std::string& extra)
    {
        pair = std::make_unique<SocatPair>(folder.Path("pty"));
        ASSERT_TRUE(pair->IsRunning()) << "socat is needed for the channel tests";
        peer = OpenPeerEnd(pair->Peer());
        ASSERT_GE(peer, 0);
        const std::string file = folder.Path("User.ini");
        std::ofstream(file) << "[ZIR]\nPort=1\n" << extra;
        store.m_strDefaultFile = file;
        CHANNEL_SETTINGS settings;
        settings.strUserIni = file;
        settings.strLogsPath = folder.Path("logs/");
        settings.bChannelLogEnable = true;
        settings.devicePath = [this](int n) {
            return n == 1 ? pair->Port() : "/nonexistent/ttyS" + std::to_string(n);
        };
        channel = std::make_unique<CChannel>(store, settings, owner, timers.Factory());
        channel->Start();
        ASSERT_TRUE(channel->IsChannelAvailable(1));
    }

    // The output changes the channel set reported: channel number and state.
    std::vector<std::pair<int, int>> Outputs()
    {
        std::vector<std::pair<int, int>> outputs;
        for (const POSTED_MESSAGE& message : owner.Posted())
            if (message.nMessage == IChannelOwner::WM_CHANNEL_OUTPUT_CHANGED)
                outputs.emplace_back(message.nChannel, message.nState);
        return outputs;
    }

    ClockedChannelOwner owner;
    SteppedTimers timers;
    CIniCache store;
    std::unique_ptr<SocatPair> pair;
    int peer = -1;
    std::unique_ptr<CChannel> channel;
    CHANNEL_COMMAND_SERVICES channelServices;
};

// A playlist whose channel lines drive the rig's channel set.
class ChannelCommandsFixture : public PlaylistFixture
{
protected:
    ChannelCommandsFixture()
        : rig([this] { return clock.tick; }, [this] { return clock.now; }), owner(rig.owner), timers(rig.timers),
          channel(rig.channel)
    {
        services.pHideLogicParameters = &bHideLogicParameters;
        services.RunEditor = [this](CCommandDlg& dialog) {
            dialog.MessageBox = [this](const std::string& text, const std::string& caption) {
                boxes.push_back(caption + ": " + text);
            };
            return editor && editor(dialog);
        };
    }
    ~ChannelCommandsFixture() override { pPlaylist.reset(); }

    void MakeChannels(const std::string& extra = "") { rig.Make(folder, extra); }
    std::vector<std::pair<int, int>> Outputs() { return rig.Outputs(); }

    template <typename T>
    T& PutLine(int nLine, int nType)
    {
        return static_cast<T&>(Put(nLine, nType));
    }

    void StartAt(int nLine, const CTime& when)
    {
        clock.now = when;
        clock.nMsCarry = 0;
        Playlist().m_nCurrentCommand = nLine;
        Playlist().Start();
    }

    std::string Status(int nLine)
    {
        std::string text;
        Playlist().GetLine(nLine)->GetStatusText(nLine, text);
        return text;
    }

    std::string Parameters(int nLine)
    {
        std::string text;
        Playlist().GetLine(nLine)->GetParameters(text, nLine);
        return text;
    }

    bool Logged(const std::string& text)
    {
        for (const std::string& line : view.LogLines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    static CTime At(int nHour, int nMinute, int nSecond) { return CTime(2025, 3, 10, nHour, nMinute, nSecond); }

    ChannelRig rig;
    ClockedChannelOwner& owner;
    SteppedTimers& timers;
    std::unique_ptr<CChannel>& channel;
    bool bHideLogicParameters = false;
    // Answers an editor; none: cancelled.
    std::function<bool(CCommandDlg&)> editor;
    std::vector<std::string> boxes;
};
