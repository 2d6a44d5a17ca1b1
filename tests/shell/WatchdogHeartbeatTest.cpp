/*
 * Measures on which heartbeats the main frame sends a watchdog message. Each run writes fresh
 * settings, builds a new frame, calls its idle timer a number of times and drains the notification
 * socket after each call. The second test varies the environment variables with which systemd asks
 * a service for such messages.
 */
#include "AppTestSupport.h"

#include "shell/frame/CMainFrame.h"
#include "shell/frame/CPersisIniMDIChildWnd.h"
#include "support/NotifySocket.h"

#include <string>
#include <vector>

namespace
{

// A main frame on settings with that [KickOff] text, and the timer calls, from 1, on which
// "WATCHDOG=1" reached the notification socket.
class WatchdogHeartbeatTest : public ::testing::Test
{
protected:
    WatchdogHeartbeatTest()
    {
        test.app->m_iniCache.m_strDefaultFile = home.Path("User.ini");
        // The clock stands still, so the kicks found here depend on the number of timer calls and
        // not on elapsed time.
        test.app->m_clock.Tick = [] { return uint64_t{100000}; };
        test.app->m_strUserName = "jane";
        CPersisIniMDIChildWnd::SetIniCache(&test.app->m_iniCache);
    }
    // The body of a destructor runs before the members are destroyed, so the static pointer is
    // cleared while the cache still exists.
    ~WatchdogHeartbeatTest() override { CPersisIniMDIChildWnd::SetIniCache(nullptr); }

    std::vector<int> KickedCalls(const std::string& settings, int nCalls)
    {
        TestHome::Write(home.Path("User.ini"), settings);
        // Drops the copy cached by an earlier run; otherwise the newly written text might not be
        // read. The new frame makes the count start again at call 1.
        test.app->m_iniCache.UnloadFile(home.Path("User.ini"));
        CMainFrame frame(*test.app, [](int, int) {});
        std::vector<int> kicked;
        for (int call = 1; call <= nCalls; ++call)
        {
            frame.OnTimer(CMainFrame::kIdleTimer);
            const std::string received = socket.TakeAll();
            if (!received.empty())
            {
                EXPECT_EQ(received, "WATCHDOG=1\n");
                kicked.push_back(call);
            }
        }
        return kicked;
    }

    // The order matters: the application and the socket both take paths from home, so it has to be
    // built first and destroyed last.
    TestHome home;
    TestApp test{home.Path()};
    NotifySocket socket{home.Path("notify")};
};

} // namespace

TEST_F(WatchdogHeartbeatTest, FirstHeartbeatKicksThenEveryTwentyCallsPerSecondOfDelay)
{
    // A delay of 1 second is 20 calls, so kicks fall on 1, 1 + 20 and 1 + 40. With 3 seconds the
    // gap is 60 calls, giving 1, 61 and 121. A delay or a timeout of 0 switches the kicks off.
    EXPECT_EQ(KickedCalls("[KickOff]\r\nDelay-In-Seconds=1\r\n", 41), (std::vector<int>{1, 21, 41}));
    EXPECT_EQ(KickedCalls("[KickOff]\r\nDelay-In-Seconds=2\r\n", 41), (std::vector<int>{1, 41}));
    EXPECT_EQ(KickedCalls("[KickOff]\r\nDelay-In-Seconds=3\r\n", 121), (std::vector<int>{1, 61, 121}));
    EXPECT_TRUE(KickedCalls("[KickOff]\r\nDelay-In-Seconds=0\r\n", 41).empty());
    EXPECT_TRUE(KickedCalls("[KickOff]\r\nDelay-In-Seconds=1\r\nTimeout-In-Seconds=0\r\n", 41).empty());
}

TEST_F(WatchdogHeartbeatTest, OffUnlessTheServiceManagerAsksForKicks)
{
    const std::string otherPid = std::to_string(::getpid() + 1);
    const std::pair<const char*, const char*> cases[] = {
        {"WATCHDOG_USEC", nullptr}, {"WATCHDOG_USEC", "0"}, {"WATCHDOG_USEC", "5s"}, {"WATCHDOG_PID", otherPid.c_str()},
    };
    // A null value means the variable is removed. After each case both variables are restored, so
    // that one case differs from a working setup in one variable only. The run after the loop
    // names this very process and must kick again.
    for (const auto& [variable, value] : cases)
    {
        if (value)
            ::setenv(variable, value, 1);
        else
            ::unsetenv(variable);
        EXPECT_TRUE(KickedCalls("[KickOff]\r\nDelay-In-Seconds=1\r\n", 21).empty()) << variable;
        ::setenv("WATCHDOG_USEC", "30000000", 1);
        ::unsetenv("WATCHDOG_PID");
    }
    ::setenv("WATCHDOG_PID", std::to_string(::getpid()).c_str(), 1);
    EXPECT_EQ(KickedCalls("[KickOff]\r\nDelay-In-Seconds=1\r\n", 21), (std::vector<int>{1, 21}));
    ::unsetenv("WATCHDOG_PID");
}
