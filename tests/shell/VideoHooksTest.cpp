/*
 * Checks what ConnectVideo installs in the application. Replies from a test server are queued on
 * the shared connection and handed to the heartbeat's reader, which fills the open about box and
 * notes that the server is alive. The second test calls the alert mail service with no mail engine
 * ready and collects the message boxes it raises.
 */
#include "AppTestSupport.h"

#include "shell/dialogs/CAboutDlg.h"
#include "program/VideoHooks.h"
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
    // The connection is opened before the versions are requested, and the same socket later
    // delivers the replies. The request is 23 characters long, which is the count passed to
    // Received.
    CMyAsyncSocket* pSocket = app.GetTcpConnection("127.0.0.1", server.Port());
    ASSERT_NE(pSocket, nullptr);
    ASSERT_TRUE(app.m_programHooks.RequestServerVersions());
    EXPECT_EQ(server.Received(23), "C 0, 0, 0, GetVersions;");

    CAboutDlg about(app);
    // The reader finds the box through this pointer. The box lives on the stack and is destroyed
    // before the application, so the pointer is cleared at the end of the test.
    app.m_pAboutDlg = &about;
    server.Reply("R2 0 0 0 Success. Program Version 5.1, Comm 1.6");
    server.Reply("R1 500 1 1 Alive");
    // Blocks on the connection (bounded) for each of the two lines.
    pSocket->m_nWaitLimitMs = 5000;
    std::deque<std::string> lines;
    // Lines already queued on the socket count too: with one line taken here and one queued, 1 + 1
    // ends the loop without another blocking read. The taken lines then go back in front, in the
    // order they arrived.
    while (lines.size() + pSocket->m_arrReplyLines.size() < 2 && pSocket->GetNextLine())
        lines.push_back(pSocket->m_strReply);
    pSocket->m_arrReplyLines.insert(pSocket->m_arrReplyLines.begin(), lines.begin(), lines.end());
    ASSERT_EQ(pSocket->m_arrReplyLines.size(), 2U);
    ASSERT_TRUE(app.m_heartbeatHooks.ReadTcpStatus);
    app.m_heartbeatHooks.ReadTcpStatus(*pSocket);
    EXPECT_EQ(about.GetLabel(CAboutDlg::IDC_SERVER_PROGRAM_VERSION)->text(), "SDN Version 5.1");
    EXPECT_EQ(about.GetLabel(CAboutDlg::IDC_SERVER_COMM_VERSION)->text(), "SDN Comm 1.6");
    EXPECT_NE(app.m_pVideoHooks->m_ServerAliveTime.GetTime(), 0) << "deck 500 is no deck of ours";
    app.m_pAboutDlg = nullptr;
}

TEST(VideoHooksTest, AnAlertMailThatCannotGoSaysSo)
{
    TestHome home;
    TestApp test(home.Path());
    CQVApp& app = *test.app;
    std::vector<std::string> boxes;
    // The hook is replaced so that boxes are recorded as "caption: text" instead of being shown.
    // Comparing the whole list also proves that exactly one box came up.
    app.m_uiHooks.MessageBoxCaptioned = [&](const std::string& text, const std::string& caption) {
        boxes.push_back(caption + ": " + text);
    };
    app.m_bMailEngineReady = false;
    ConnectVideo(app);
    app.m_pVideoHooks->m_services.SendAlertMail("Automation Error - Deck 1 - Play video command timed out");
    EXPECT_EQ(boxes, std::vector<std::string>{"Velmarin Error: Can't send email via Velmarin because Velmarin is not "
                                              "installed."});
}

} // namespace
