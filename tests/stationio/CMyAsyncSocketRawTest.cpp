#include "stationio/CMyAsyncSocket.h"

#include "peers/TcpPeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace
{

bool PollUntil(CMyAsyncSocket& socket, const std::function<bool()>& done)
{
    for (int i = 0; i < 5000 && !done(); ++i)
    {
        socket.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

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

} // namespace
