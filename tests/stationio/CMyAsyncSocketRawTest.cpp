#include "stationio/CMyAsyncSocket.h"

#include "peers/TcpPeer.h"
#include "support/SocketPolling.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace
{

TEST(MyAsyncSocketRaw, ASinglePeerListenerAccumulatesRawBytesAndFreesThePortAfterItsAccept)
{
    CMyAsyncSocket listener;
    listener.SetBufferSize(8);
    listener.m_bSinglePeer = true;
    const int port = TcpPeer::FreePort();
    listener.Open("127.0.0.1", port);
    TcpPeer peer = TcpPeer::ConnectTo(port);
    ASSERT_TRUE(PollUntil(listener, [&] { return listener.m_nState == CMyAsyncSocket::kStateConnected; }));
    EXPECT_FALSE(listener.IsListening());

    peer.Write(std::string("a\0\nb", 4));
    ASSERT_TRUE(PollUntil(listener, [&] { return listener.m_accumulated.size() == 4; }));
    EXPECT_EQ(listener.m_accumulated, std::string("a\0\nb", 4)) << "unsplit and unconverted";
    peer.Write("12345");
    ASSERT_TRUE(PollUntil(listener, [&] { return listener.m_accumulated == "12345"; }))
        << "more than the limit drops what was held";

    CMyAsyncSocket next; // the port is free for the next listener
    next.Open("127.0.0.1", port);
    EXPECT_TRUE(next.IsListening());
    peer.Close();
    ASSERT_TRUE(PollUntil(listener, [&] { return listener.m_nState == CMyAsyncSocket::kStateClosed; }));
    listener.Poll();
    EXPECT_FALSE(listener.IsListening()) << "a served peer's socket does not listen again";
}

TEST(MyAsyncSocketRaw, AListenerWithAnAllowListHangsUpOnOthersAndKeepsListening)
{
    CMyAsyncSocket listener;
    listener.m_arrAllowedPeers = {"127.0.0.2"};
    const int port = TcpPeer::FreePort();
    listener.Open("127.0.0.1", port);
    TcpPeer stranger = TcpPeer::ConnectTo(port);
    ASSERT_TRUE(PollUntil(listener, [&] { return stranger.PeerClosed(); }));
    EXPECT_NE(listener.m_nState, CMyAsyncSocket::kStateConnected);

    listener.m_arrAllowedPeers = {"localhost"};
    TcpPeer local = TcpPeer::ConnectTo(port);
    EXPECT_TRUE(PollUntil(listener, [&] { return listener.m_nState == CMyAsyncSocket::kStateConnected; }))
        << "a host name is looked up";
}

TEST(MyAsyncSocketRaw, AllowedHostNamesAreLookedUpOnceAndAgainOnlyWhenAStrangerComesAfterTheRefreshTime)
{
    CMyAsyncSocket listener;
    const int port = TcpPeer::FreePort();
    listener.Open("127.0.0.1", port);
    listener.m_arrAllowedPeers = {"localhost"}; // set after the listener opened, as the MOS link does
    TcpPeer local = TcpPeer::ConnectTo(port);
    ASSERT_TRUE(PollUntil(listener, [&] { return listener.m_nState == CMyAsyncSocket::kStateConnected; }));
    EXPECT_EQ(listener.m_nPeerLookups, 1);

    // Within the refresh time strangers are turned away on the names looked up before; with
    // none left, each stranger first waits for a new look-up.
    for (const int refreshMs : {60000, 0})
    {
        SCOPED_TRACE(refreshMs);
        listener.m_nAllowedNamesRefreshMs = refreshMs;
        const int lookupsBefore = listener.m_nPeerLookups;
        for (int i = 0; i < 3; ++i)
        {
            TcpPeer stranger = TcpPeer::ConnectFrom("127.0.0.2", port);
            ASSERT_TRUE(PollUntil(listener, [&] { return stranger.PeerClosed(); }));
        }
        EXPECT_EQ(listener.m_nPeerLookups - lookupsBefore, refreshMs == 0 ? 3 : 0);
        EXPECT_EQ(listener.m_nState, CMyAsyncSocket::kStateConnected) << "the allowed peer stays";
    }
}

} // namespace
