/*
 * Checks what the application's parts share: TCP connections, the 64-bit tick and the now-playing
 * request. Connections are looked up by address and port in m_sockets, which owns them, while
 * callers get plain pointers that end with CloseSocket. The tick widens a 32-bit source by
 * remembering earlier readings, so its calls depend on one another. Real listeners on the loopback
 * address take the place of remote stations.
 */
#include "AppTestSupport.h"

#include "shell/app/CQVAppSharedServices.h"
#include "core/TickCount.h"

#include "peers/TcpPeer.h"
#include "stationio/CMyAsyncSocket.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace
{

TEST(SharedServicesTest, OneSocketPerAddressAndPort)
{
    // Two listeners on one address, so the two connections differ only in their port.
    TcpPeer first = TcpPeer::Listen();
    TcpPeer second = TcpPeer::Listen();
    CQVAppSharedServices services;

    CMyAsyncSocket* a = services.GetTcpConnection("127.0.0.1", first.Port());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(services.GetTcpConnection("127.0.0.1", first.Port()), a);
    CMyAsyncSocket* b = services.GetTcpConnection("127.0.0.1", second.Port());
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, a);
    EXPECT_EQ(services.m_sockets.size(), 2u);

    // The port does listen here, so these two are refused for their address alone. None of the
    // three refusals may leave an entry: the list holds 2 before them and 1 after the single
    // close.
    EXPECT_EQ(services.GetTcpConnection("", first.Port()), nullptr);
    EXPECT_EQ(services.GetTcpConnection("0.0.0.0", first.Port()), nullptr);
    EXPECT_EQ(services.GetTcpConnection("127.0.0.1", TcpPeer::FreePort(), false), nullptr);

    // Takes the pointer by reference and sets it to null, so the caller keeps no dangling socket.
    services.CloseSocket(a);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(services.m_sockets.size(), 1u);
    EXPECT_EQ(services.m_sockets.front().get(), b);
}

TEST(SharedServicesTest, TheApplicationSharesItsSockets)
{
    TcpPeer peer = TcpPeer::Listen();
    TestHome home;
    TestApp test(home.Path());
    CMyAsyncSocket* a = test.app->GetTcpConnection("127.0.0.1", peer.Port());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(test.app->GetTcpConnection("127.0.0.1", peer.Port()), a);
}

TEST(SharedServicesTest, EmptyEntriesAreDroppedOnTheWay)
{
    TcpPeer peer = TcpPeer::Listen();
    CQVAppSharedServices services;
    // A lookup has to step over the null entry without using it, and takes it out as it goes.
    services.m_sockets.push_back(nullptr);
    CMyAsyncSocket* a = services.GetTcpConnection("127.0.0.1", peer.Port());
    EXPECT_EQ(services.m_sockets.size(), 1u);
    EXPECT_EQ(services.m_sockets.front().get(), a);
}

TEST(SharedServicesTest, TickCountsTheWrapsOfItsSource)
{
    CQVAppSharedServices services;
    uint32_t count = 0xFFFFFF00u;
    services.m_tickSource32 = [&count] { return count; };
    EXPECT_EQ(services.GetTickCount64(), 0xFFFFFF00u);
    // 0x10 is below the last reading 0xFFFFFF00, so one wrap is counted: 0x100000000 + 0x10. The
    // next reading, 0x20, is higher and adds none.
    count = 0x10;
    EXPECT_EQ(services.GetTickCount64(), 0x100000010ull);
    count = 0x20;
    EXPECT_EQ(services.GetTickCount64(), 0x100000020ull);
}

TEST(SharedServicesTest, TheApplicationTickIsTheProgramWideTick)
{
    // The play engines stamp their end ticks on the program-wide tick and the play lines compare
    // them with the application's: both read one clock, also across a suspend.
    CQVAppSharedServices services;
    // A reading between two others of the program-wide clock must lie within them; a clock with
    // another starting point would fall outside.
    const uint64_t before = GetTickCount64Ms();
    const uint64_t tick = services.GetTickCount64();
    const uint64_t after = GetTickCount64Ms();
    EXPECT_LE(before, tick);
    EXPECT_LE(tick, after);
}

TEST(SharedServicesTest, NowPlayingRequestReachesTheServer)
{
    TcpPeer server = TcpPeer::Listen();
    CQVAppSharedServices services;
    services.m_strNowPlayingUrl = "http://127.0.0.1:" + std::to_string(server.Port()) + "/np?title=Song";
    // Must return without waiting for the answer, since this same thread accepts and answers only
    // afterwards.
    services.StartUrlRequest();
    TcpPeer client = server.Accept();
    ASSERT_TRUE(client.IsValid());
    std::string request;
    // Bounded, so a request that never comes fails instead of hanging.
    for (int i = 0; i < 5000000 && request.find("\r\n\r\n") == std::string::npos; ++i)
    {
        std::string got;
        client.TakeArrived(got);
        request += got;
        if (got.empty())
            std::this_thread::yield();
    }
    EXPECT_EQ(request.rfind("GET /np?title=Song HTTP/1.1\r\n", 0), 0u) << request;
    client.Write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
}

} // namespace
