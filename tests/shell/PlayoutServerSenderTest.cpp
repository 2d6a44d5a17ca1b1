/*
 * Sends command lines to a primary and a secondary playout server, both played by local listening
 * sockets, and checks what arrives, what SendTcpServerString returns and which error text it
 * leaves. One test drops an established connection and expects the next send to restore it; the
 * other takes the servers away one after the other. The return value only turns false when servers
 * were given and none could be reached, so a single failure shows in the error text alone.
 */
#include "AppTestSupport.h"

#include "peers/TcpPeer.h"
#include "stationio/CMyAsyncSocket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace
{

// What the server end has received once it holds at least the expected bytes (bounded wait).
std::string ReceiveAtLeast(const TcpPeer& peer, size_t count)
{
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (got.size() < count && std::chrono::steady_clock::now() < deadline)
    {
        // Arrived bytes collect in got across the rounds, since TCP may deliver one line in
        // several pieces.
        peer.TakeArrived(got);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return got;
}

TEST(PlayoutServerSenderTest, BothServersGetTheLineAndADroppedOneIsReconnected)
{
    TcpPeer primaryServer = TcpPeer::Listen();
    TcpPeer secondaryServer = TcpPeer::Listen();
    TestHome home;
    TestApp test(home.Path());
    CQVApp& app = *test.app;
    CMyAsyncSocket* pPrimary = app.GetTcpConnection("127.0.0.1", primaryServer.Port());
    CMyAsyncSocket* pSecondary = app.GetTcpConnection("127.0.0.1", secondaryServer.Port());
    ASSERT_NE(pPrimary, nullptr);
    ASSERT_NE(pSecondary, nullptr);

    const std::string first = "C 1 2 300 StopAllOperations \n";
    std::string error;
    EXPECT_TRUE(app.SendTcpServerString(pPrimary, pSecondary, first, &error));
    EXPECT_EQ(error, "");
    // Accepting after the send works because the system completes connections to a listening
    // socket by itself and holds the bytes until they are read.
    TcpPeer primary = primaryServer.Accept();
    TcpPeer secondary = secondaryServer.Accept();
    ASSERT_TRUE(primary.IsValid());
    ASSERT_TRUE(secondary.IsValid());
    EXPECT_EQ(ReceiveAtLeast(primary, first.size()), first);
    EXPECT_EQ(ReceiveAtLeast(secondary, first.size()), first);

    // The primary server hangs up; the program notices it on its next look at the socket.
    primary.Close();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // A hang-up is only seen when the socket is polled, and the close may take a moment to arrive,
    // hence the repeated look with a time limit.
    while (pPrimary->IsConnected() && std::chrono::steady_clock::now() < deadline)
    {
        pPrimary->Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(pPrimary->IsConnected());

    const std::string second = "C 1 2 301 Play clip\n";
    EXPECT_TRUE(app.SendTcpServerString(pPrimary, pSecondary, second, &error));
    EXPECT_EQ(error, "");
    // The listener was left open, so the send could connect again; the line arrives on this new
    // connection, not on the closed one.
    TcpPeer reconnected = primaryServer.Accept();
    ASSERT_TRUE(reconnected.IsValid());
    EXPECT_EQ(ReceiveAtLeast(reconnected, second.size()), second);
    // The secondary's first line was already taken, so exactly the second one is left and its
    // connection was kept.
    EXPECT_EQ(ReceiveAtLeast(secondary, second.size()), second);
}

TEST(PlayoutServerSenderTest, AServerDownIsReportedAndBothDownIsFatal)
{
    TestHome home;
    TestApp test(home.Path());
    CQVApp& app = *test.app;
    TcpPeer secondaryServer = TcpPeer::Listen();
    // Nobody listens on this port, yet a socket object still comes back; the failure only shows at
    // the send.
    CMyAsyncSocket* pPrimary = app.GetTcpConnection("127.0.0.1", TcpPeer::FreePort());
    CMyAsyncSocket* pSecondary = app.GetTcpConnection("127.0.0.1", secondaryServer.Port());
    ASSERT_NE(pPrimary, nullptr);
    ASSERT_NE(pSecondary, nullptr);

    const std::string line = "C 1 2 302 StopAllOperations \n";
    std::string error;
    // True because the secondary took the line, although the primary's failure is reported.
    EXPECT_TRUE(app.SendTcpServerString(pPrimary, pSecondary, line, &error));
    EXPECT_EQ(error, "ERROR: Can't communicate with the Primary Sorrendo box.");
    TcpPeer secondary = secondaryServer.Accept();
    ASSERT_TRUE(secondary.IsValid());
    EXPECT_EQ(ReceiveAtLeast(secondary, line.size()), line);

    // Without a secondary, a primary that is down is still no overall failure.
    error.clear();
    EXPECT_TRUE(app.SendTcpServerString(pPrimary, nullptr, line, &error));
    EXPECT_EQ(error, "ERROR: Can't communicate with the Primary Sorrendo box.");

    // Both the connection and the listener have to go, otherwise the send could reconnect as in
    // the test above.
    secondary.Close();
    secondaryServer.Close();
    error.clear();
    EXPECT_FALSE(app.SendTcpServerString(pPrimary, pSecondary, line, &error));
    EXPECT_EQ(error, "FATAL ERROR: Can't communicate with either Sorrendo box.");

    // Nothing given: nothing to reach, nothing sent.
    error.clear();
    // An empty pair is not the fatal case: the result is true and no error is set.
    EXPECT_TRUE(app.SendTcpServerString(nullptr, nullptr, line, &error));
    EXPECT_EQ(error, "");
}

} // namespace
