#include "FakeAutomationEngine.h"
#include "StartupSettingsFixture.h"

#include "peers/SocatPair.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <utility>
#include <vector>

namespace
{

using Starts = std::vector<std::pair<int, int>>; // deck index, line

// Start-up opens the remote-control port, mapped to one end of a pseudo-terminal pair; the
// test writes commands into the other end and polls as the heartbeat would.
class RemoteControlPortTest : public StartupSettingsTest
{
protected:
    RemoteControlPortTest() : pair(home.Path("serial"))
    {
        for (int deck = 0; deck < 50; ++deck)
            engine.labels[deck] = {{4, "Command=5678"}, {6, "COMMAND=a"}, {8, "Command=Fallback"}};
    }

    CQVApp& StartWith(const std::string& remoteControlKeys)
    {
        WriteFiles("[Remote Control]\nEnable=Yes\nPort=1,9600,n,8,1\n" + remoteControlKeys,
                   "[COM Port Map]\nCOM1=" + pair.Port() + "\n");
        CQVApp& app = Start([this](CQVApp& a) { a.m_clock.Tick = [this] { return now; }; });
        app.m_pAutomation = &engine;
        peer = ::open(pair.Peer().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        return app;
    }
    ~RemoteControlPortTest() override
    {
        if (peer >= 0)
            ::close(peer);
    }

    void Send(const std::string& text) { ASSERT_EQ(::write(peer, text.data(), text.size()), ssize_t(text.size())); }

    // Polls until a deck was started or the bytes had ample time to arrive (bounded).
    void PollUntilStarted(CQVApp& app, size_t count = 1)
    {
        for (int i = 0; i < 500 && engine.started.size() < count; ++i)
        {
            app.RemoteControlPoll();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    SocatPair pair;
    FakeAutomationEngine engine;
    uint64_t now = 1000;
    int peer = -1;
};

TEST_F(RemoteControlPortTest, CommandsFromTheSerialLineStartDecksAtTheirLabels)
{
    ASSERT_TRUE(pair.IsRunning()) << "socat is needed for the serial port tests";
    CQVApp& app = StartWith("Default Deck Number=3\nNo Match Label=Fallback\n");
    ASSERT_TRUE(app.m_comPorts.GetPort(1).IsOpen());

    const struct
    {
        const char* text;
        std::pair<int, int> start;
    } cases[] = {
        {"1*5678#", {0, 4}},     // deck 1 at "Command=5678"
        {"123*A#", {2, 6}},      // no usable deck number: the default deck, label "A"
        {"\r\n7*unknown#", {6, 8}}, // a label no line carries: the no-match label's line
    };
    for (const auto& c : cases)
    {
        engine.started.clear();
        Send(c.text);
        PollUntilStarted(app);
        EXPECT_EQ(engine.started, Starts{c.start}) << c.text;
        EXPECT_FALSE(app.m_remoteControl.IsPending()) << c.text;
    }
}

TEST_F(RemoteControlPortTest, ACommandWaitsForItsDeckAndAnUnfinishedOneForTheTimeOut)
{
    ASSERT_TRUE(pair.IsRunning()) << "socat is needed for the serial port tests";
    CQVApp& app = StartWith("TimeOut Equals Command Terminator=Yes\n");

    engine.running.insert(1);
    Send("2*5678#");
    for (int i = 0; i < 500 && !app.m_remoteControl.IsPending(); ++i)
    {
        app.RemoteControlPoll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(app.m_remoteControl.IsPending());
    EXPECT_TRUE(engine.started.empty()) << "deck 2 is playing";
    engine.running.clear();
    app.RemoteControlPoll();
    EXPECT_EQ(engine.started, (Starts{{1, 4}}));

    // Without its terminator the command is taken once the clear time-out has passed.
    engine.started.clear();
    Send("1*A");
    for (int i = 0; i < 500 && app.m_remoteControl.Buffer() != "1*A"; ++i)
    {
        app.RemoteControlPoll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(engine.started.empty());
    now += 10001;
    app.RemoteControlPoll();
    EXPECT_EQ(engine.started, (Starts{{0, 6}}));
}

} // namespace
