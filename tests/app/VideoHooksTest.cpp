#include "AppTestSupport.h"

#include "app/CAboutDlg.h"
#include "app/VideoHooks.h"
#include "peers/PlayoutServerPeer.h"
#include "stationio/CMyAsyncSocket.h"

#include <QLabel>

namespace
{

TEST(VideoHooksTest, TheServersVersionsReachTheOpenAboutBoxAndOtherDecksMarkTheServerAlive)
{
    TestHome home;
    TestApp test(home.Path());
    CQVApp& app = *test.app;
    ConnectVideo(app);
    PlayoutServerPeer server;
    CMyAsyncSocket* pSocket = app.GetTcpConnection("127.0.0.1", server.Port());
    ASSERT_NE(pSocket, nullptr);
    ASSERT_TRUE(app.m_programHooks.RequestServerVersions());
    // 23 is the length of the expected command, so exactly that much is awaited from the server.
    EXPECT_EQ(server.Received(23), "C 0, 0, 0, GetVersions;");

    CAboutDlg about(app);
    app.m_pAboutDlg = &about;
    server.Reply("R2 0 0 0 Success. Program Version 5.1, Comm 1.6");
    server.Reply("R1 500 1 1 Alive");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Replies arrive asynchronously, so the socket is polled until both lines are queued; the
    // five-second limit turns a lost reply into a failed check instead of a hang.
    while (pSocket->m_arrReplyLines.size() < 2 && std::chrono::steady_clock::now() < deadline)
    {
        pSocket->Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(app.m_heartbeatHooks.ReadTcpStatus);
    app.m_heartbeatHooks.ReadTcpStatus(*pSocket);
    EXPECT_EQ(about.GetLabel(CAboutDlg::IDC_SERVER_PROGRAM_VERSION)->text(), "SDN Version 5.1");
    EXPECT_EQ(about.GetLabel(CAboutDlg::IDC_SERVER_COMM_VERSION)->text(), "SDN Comm 1.6");
    EXPECT_NE(app.m_pVideoHooks->m_ServerAliveTime.GetTime(), 0) << "deck 500 is no deck of ours";
    // The About box is a local that dies before the app does, so the app must not keep its
    // address.
    app.m_pAboutDlg = nullptr;
}

} // namespace
