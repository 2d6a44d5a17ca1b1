#include "ProgramTestSupport.h"

#include "app/ProgramCommands.h"
#include "app/Video3DeckWindows.h"
#include "app/VideoHooks.h"
#include "peers/PlayoutServerPeer.h"
#include "stationio/CMyAsyncSocket.h"
#include "video/ui/CVideo3DeckView.h"

#include <QAction>

namespace
{

class Video3DeckWindowsTest : public RegisteredProgramTest
{
protected:
    Video3DeckWindowsTest()
    {
        RegisterVideo3DeckWindows(app());
        registered.insert(registered.end(), {"CVideo3DeckDoc", "CVideo3DeckFrame", "CVideo3DeckView"});
    }
};

TEST_F(Video3DeckWindowsTest, VideoThreeDeckOpensThePlayerOnceAndItsDecksTakeTheirServersReplies)
{
    PlayoutServerPeer server;
    app().m_iniCache.PutString("Quindle 2", "SDN IP", "127.0.0.1");
    app().m_iniCache.PutInt("Quindle 2", "SDN Port", server.Port());
    ConnectVideo(app());
    EXPECT_EQ(GetVideo3DeckView(app()), nullptr);
    EXPECT_TRUE(app().OnCommand(ID_VIDEO3DECK));
    app().OnCommand(ID_VIDEO3DECK);
    EXPECT_EQ(app().m_pVideo3DeckTemplate->GetDocumentCount(), 1);
    CVideo3DeckView* pPlayer = GetVideo3DeckView(app());
    ASSERT_NE(pPlayer, nullptr);
    EXPECT_TRUE(pPlayer->Engine().IsConfigured(2));
    EXPECT_EQ(app().m_iniCache.GetString("Quindle 1", "SDN IP", "-", false), "0.0.0.0");

    // The heartbeat's reply reader hands deck 1002's replies to the player.
    CMyAsyncSocket* pSocket = app().GetTcpConnection("127.0.0.1", server.Port(), false, false);
    ASSERT_NE(pSocket, nullptr);
    server.Reply("R1 1002 0 0 Playing.");
    pSocket->m_nWaitLimitMs = 5000;
    ASSERT_TRUE(pSocket->GetNextLine());
    // GetNextLine has taken the line into m_strReply; it goes back to the front of the queue so
    // that the status reader finds it there.
    pSocket->m_arrReplyLines.push_front(pSocket->m_strReply);
    app().m_heartbeatHooks.ReadTcpStatus(*pSocket);
    EXPECT_EQ(pPlayer->Engine().Deck(2).m_nState, DECK_PLAYING);

    // Closing the window leaves no player behind for the replies.
    delete app().m_pVideo3DeckTemplate->GetFrames().front();
    EXPECT_EQ(GetVideo3DeckView(app()), nullptr);
}

} // namespace
