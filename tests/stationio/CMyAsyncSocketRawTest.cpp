#include "stationio/CMyAsyncSocket.h"

#include "peers/TcpPeer.h"
#include "support/SocketPolling.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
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

// A peer that writes faster than the program reads must not hold the thread that polls (the
// user-interface thread, where the decks refill their audio): each Poll, and the poll before a
// send, takes its share, and the next ones bring the rest whole and in order.
TEST(MyAsyncSocketRaw, OnePollReadsAtMostItsBudgetAndTheNextOnesBringTheRestWhole)
{
    TcpPeer server = TcpPeer::Listen();
    CMyAsyncSocket client;
    client.m_bBinary = true;
    client.Connect("127.0.0.1", server.Port());
    TcpPeer peer = server.Accept();
    ASSERT_TRUE(peer.IsValid());
    ASSERT_TRUE(PollUntil(client, [&] { return client.m_nState == CMyAsyncSocket::kStateConnected; }));

    // The peer writes until the connection takes no more: all of it waits on the client's side.
    ASSERT_EQ(::fcntl(peer.Fd(), F_SETFL, ::fcntl(peer.Fd(), F_GETFL) | O_NONBLOCK), 0);
    std::string written;
    std::string block(4096, '\0');
    for (;;)
    {
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<char>((written.size() + i) % 251);
        const ssize_t n = ::send(peer.Fd(), block.data(), block.size(), MSG_NOSIGNAL);
        if (n < 0)
        {
            ASSERT_EQ(errno, EAGAIN);
            break;
        }
        written.append(block, 0, static_cast<size_t>(n));
    }
    ASSERT_GE(written.size(), 4 * CMyAsyncSocket::kPollBytes) << "the connection holds too little to show the bound";

    std::string got;
    const auto take = [&] {
        EXPECT_EQ(client.m_arrChunks.size(), client.m_arrChunkLengths.size());
        for (size_t i = 0; i < client.m_arrChunks.size(); ++i)
        {
            EXPECT_EQ(client.m_arrChunkLengths[i], client.m_arrChunks[i].size());
            got.append(client.m_arrChunks[i].begin(), client.m_arrChunks[i].end());
        }
        client.m_arrChunks.clear();
        client.m_arrChunkLengths.clear();
    };
    // The poll before a send is bounded too; the send itself waits only for its own write.
    EXPECT_TRUE(client.Send("R 1 a reply\n"));
    take();
    EXPECT_GT(got.size(), 0u);
    EXPECT_LT(got.size(), written.size() / 2);

    size_t nMostInOnePoll = 0;
    EXPECT_TRUE(RepeatUntil(
        [&] {
            const size_t before = got.size();
            client.Poll();
            take();
            nMostInOnePoll = std::max(nMostInOnePoll, got.size() - before);
        },
        [&] { return got.size() >= written.size(); }));
    EXPECT_LE(nMostInOnePoll, CMyAsyncSocket::kPollBytes);
    EXPECT_TRUE(got == written) << got.size() << " of " << written.size() << " bytes, in order";
    EXPECT_TRUE(client.IsConnected());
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
