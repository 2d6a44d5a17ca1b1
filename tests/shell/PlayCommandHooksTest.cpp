#include "AppTestSupport.h"

#include "program/PlayCommandHooks.h"

#include "peers/TcpPeer.h"
#include "stationio/CMyAsyncSocket.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(PlayCommandHooksTest, APlayoutServerThatNeverReadsHoldsASendOnlyForTheReconnectWait)
{
    TcpPeer server = TcpPeer::Listen();
    TestHome home;
    TestApp test(home.Path());
    CQVApp& app = *test.app;
    app.m_nTcpReconnectWaitMs = 200;
    CPlayCommandHooks hooks(app);
    ASSERT_TRUE(hooks.m_services.SendString);

    CMyAsyncSocket* pSocket = app.GetTcpConnection("127.0.0.1", server.Port(), true, true);
    ASSERT_NE(pSocket, nullptr);
    const std::string line = "C 1 5 7 DisplayFilename Filename=X.rtf;Status=Current;Delay=0;\n";
    EXPECT_TRUE(hooks.m_services.SendString(*pSocket, line));
    TcpPeer peer = server.Accept();
    ASSERT_TRUE(peer.IsValid());

    // The server takes the connection but reads nothing: once the system's buffers are full a
    // send gives up after the reconnect setting, not the socket's own minute.
    const std::string flood(64 * 1024 * 1024, 'x');
    EXPECT_FALSE(hooks.m_services.SendString(*pSocket, flood));
    EXPECT_EQ(pSocket->m_nWaitLimitMs, 200);
}

} // namespace
