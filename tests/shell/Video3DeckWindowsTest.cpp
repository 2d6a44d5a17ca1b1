/*
 * These tests drive the player window through the application's menu command and then check its
 * deck engine, its frame and the saved settings. Deck addresses go into the ini cache before the
 * player is opened. ConnectVideo wires the video side, and the command creates the document, frame
 * and view from which a test reaches the engine. A test peer plays the playout server on a
 * loopback port, so commands can be read and replies sent by hand. The view and engine pointers
 * belong to the open window and die with its frame.
 */
#include "ProgramTestSupport.h"

#include "shell/startup/CQVSplash.h"
#include "shell/app/ProgramCommands.h"
#include "video/ui/Video3DeckWindows.h"
#include "program/VideoHooks.h"
#include "audio/CAudioFileHeader.h"
#include "peers/PlayoutServerPeer.h"
#include "stationio/CMyAsyncSocket.h"
#include "video/ui/CVideo3DeckView.h"
#include "program/ShellWiring.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <fstream>

namespace
{

class Video3DeckWindowsTest : public RegisteredProgramTest
{
protected:
    // The window types are registered before the shell is wired to the program. Their names are
    // appended, so whatever the base class already put in the list stays there.
    Video3DeckWindowsTest()
    {
        RegisterVideo3DeckWindows(app());
        ConnectShellToProgram(app());
        registered.insert(registered.end(), {"CVideo3DeckDoc", "CVideo3DeckFrame", "CVideo3DeckView"});
    }

    // Must run before the player is opened for the deck to start with this server. Deck 2, for
    // instance, is read from the section "Quindle 2".
    void PutDeck(int nDeck, int nPort)
    {
        const std::string section = "Quindle " + std::to_string(nDeck);
        app().m_iniCache.PutString(section, "SDN IP", "127.0.0.1");
        app().m_iniCache.PutInt(section, "SDN Port", nPort);
    }

    // A one-minute video file whose header lives in its sidecar.
    std::string MakeVideo(const std::string& name)
    {
        // The 4096 bytes are filler and no real video, so length and frame rate have to come from
        // the header. Reading the header first fills its other fields; then 60000 ms and 29970,
        // which is 29.97 frames a second times 1000, are set and written back.
        const std::string path = home.Path(name);
        std::ofstream(path, std::ios::binary) << std::string(4096, 'v');
        const AUDIO_METADATA_SETTINGS metadata;
        CAudioFileHeader header;
        header.Read(path, metadata);
        header.LengthInMS = 60000;
        header.FrameRateX1000 = 29970;
        EXPECT_TRUE(header.Write(path, false, metadata));
        return path;
    }

    // Goes through the menu command as an operator would. The result is null when no player came
    // up, so callers assert on it before use.
    CVideo3DeckView* OpenPlayer()
    {
        app().OnCommand(ID_VIDEO3DECK);
        return GetVideo3DeckView(app());
    }
};

TEST_F(Video3DeckWindowsTest, VideoThreeDeckOpensThePlayerOnceAndItsDecksTakeTheirServersReplies)
{
    PlayoutServerPeer server;
    // Deck 2 alone gets an address here. Deck 1 is left out on purpose, to see what opening the
    // player stores for a deck without settings.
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
    // GetNextLine has taken the line into m_strReply. It is put back at the front of the queue
    // because ReadTcpStatus works from the queued lines. The number 1002 in the reply then leads
    // to Deck(2).
    pSocket->m_arrReplyLines.push_front(pSocket->m_strReply);
    app().m_heartbeatHooks.ReadTcpStatus(*pSocket);
    EXPECT_EQ(pPlayer->Engine().Deck(2).m_nState, DECK_PLAYING);

    // Closing the window leaves no player behind for the replies.
    delete app().m_pVideo3DeckTemplate->GetFrames().front();
    EXPECT_EQ(GetVideo3DeckView(app()), nullptr);
}

TEST_F(Video3DeckWindowsTest, ADeckWhoseServerIsDownStaysEmptyWhileTheOtherDeckCues)
{
    PlayoutServerPeer server;
    // Nothing listens on a free port, so deck 1 has a configured server that refuses the
    // connection.
    PutDeck(1, TcpPeer::FreePort());
    PutDeck(2, server.Port());
    ConnectVideo(app());
    const std::string path = MakeVideo("clip.mpg");
    CVideo3DeckView* pPlayer = OpenPlayer();
    ASSERT_NE(pPlayer, nullptr);
    CVideo3DeckEngine& player = pPlayer->Engine();
    player.AddListItem(home.Path(""), "clip.mpg", 0, 0, "A");
    player.AddListItem(home.Path(""), "clip.mpg", 1, 0, "A");
    player.SelectRow(0);

    // The controls are indexed by deck number, from 1, while the rows count from 0. A failed load
    // must leave no trace: the deck stays empty, row 0 gets no status, and StopDeck reports false.
    pPlayer->m_controls[1].pLoad->click();
    EXPECT_EQ(player.Deck(1).m_nState, DECK_EMPTY);
    EXPECT_EQ(player.Rows()[0][CVideo3DeckEngine::kColStatus], "");
    EXPECT_FALSE(player.StopDeck(1));

    player.SelectRow(1);
    pPlayer->m_controls[2].pLoad->click();
    EXPECT_EQ(player.Deck(2).m_nState, DECK_CUED);
    EXPECT_EQ(player.Rows()[1][CVideo3DeckEngine::kColStatus], "2 Loaded");
    const std::vector<std::string> lines = server.Lines(1);
    ASSERT_EQ(lines.size(), 1u);
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test. The rest of the command is left open except for the file path, which must occur
    // somewhere in it.
    EXPECT_EQ(lines[0].rfind("C 1002 0 0 Queue Level=Buffer;", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(path), std::string::npos) << lines[0];
}

TEST_F(Video3DeckWindowsTest, DoubleClickAsksForADeckAndLoadsTheRowIntoIt)
{
    PlayoutServerPeer server;
    PutDeck(2, server.Port());
    ConnectVideo(app());
    MakeVideo("clip.mpg");
    CVideo3DeckView* pPlayer = OpenPlayer();
    ASSERT_NE(pPlayer, nullptr);
    CVideo3DeckEngine& player = pPlayer->Engine();
    player.AddListItem(home.Path(""), "clip.mpg", 0, 0, "A");
    player.AddListItem(home.Path(""), "clip.mpg", 1, 0, "A");

    // The operator picks "Deck2" in the dialog; one left open is closed so that a fault fails.
    std::string caption;
    // The timer must be armed before the double click, because the modal dialog blocks the caller
    // in its own event loop. The zero timer fires inside that loop, notes the title and clicks the
    // button with the given text. Without it the test would hang at the dialog.
    const auto answer = [&caption](const char* button) {
        QTimer::singleShot(0, [&caption, button] {
            QWidget* pDialog = QApplication::activeModalWidget();
            if (!pDialog)
                return;
            caption = pDialog->windowTitle().toStdString();
            for (QPushButton* pButton : pDialog->findChildren<QPushButton*>())
                if (pButton->text() == button)
                    pButton->click();
            if (pDialog->isVisible())
                static_cast<QDialog*>(pDialog)->done(QDialog::Rejected);
        });
    };
    answer("Deck2");
    pPlayer->OnDoubleClickRow(0);
    EXPECT_EQ(caption, "Choose Deck");
    EXPECT_EQ(player.Deck(2).m_nState, DECK_CUED);
    EXPECT_EQ(player.Rows()[0][CVideo3DeckEngine::kColStatus], "2 Loaded");
    // Loading row 0 moves the selection on to row 1.
    EXPECT_EQ(player.GetSelectedRow(), 1);
    EXPECT_EQ(server.Lines(1).size(), 1u);

    answer("Cancel");
    pPlayer->OnDoubleClickRow(1);
    // Both rows name the same file, so the empty status of row 1 is what tells that cancelling
    // loaded nothing from it.
    EXPECT_EQ(player.Rows()[1][CVideo3DeckEngine::kColStatus], "");
    EXPECT_EQ(player.Deck(2).m_strLoadPath, home.Path("clip.mpg"));
}

TEST_F(Video3DeckWindowsTest, APlayerOpenAtStartIsSavedToOpenAgainNextTime)
{
    // The count stands for the setting of an earlier session. Opening that player at start must
    // leave it at 1; counting the window again would give 2 and save a wrong number.
    app().m_nVideo3DeckPlayers = 1;
    CQVSplash splash;
    splash.Create();
    app().OpenStartupWindows(&splash);
    ASSERT_EQ(app().m_pVideo3DeckTemplate->GetDocumentCount(), 1);
    EXPECT_EQ(app().m_nVideo3DeckPlayers, 1);
    app().SaveUserSettings();
    EXPECT_EQ(app().m_iniCache.GetInt("Fennimar32 - Vorlund32", "Video3DeckPlayers", -1, false), 1);

    // The menu command brings the same player up instead of opening another.
    app().OnCommand(ID_VIDEO3DECK);
    EXPECT_EQ(app().m_pVideo3DeckTemplate->GetDocumentCount(), 1);
}

TEST_F(Video3DeckWindowsTest, ThePlayerFrameOpensMaximisedKeepsOpenAndShowsTheTimeLeft)
{
    ConnectVideo(app());
    MakeVideo("half.mpg");
    CVideo3DeckView* pPlayer = OpenPlayer();
    ASSERT_NE(pPlayer, nullptr);
    ASSERT_EQ(app().m_nVideo3DeckPlayers, 1);
    auto* pFrame = qobject_cast<CVideo3DeckFrame*>(app().m_pVideo3DeckFrame.data());
    ASSERT_NE(pFrame, nullptr);
    EXPECT_EQ(pFrame->windowTitle(), "Quindle");
    EXPECT_TRUE(pFrame->isMaximized());
    EXPECT_EQ(pFrame->GetIniSection(), "Quindle");

    // The panes from left to right.
    const std::vector<std::pair<int, QString>> panes = {{CVideo3DeckFrame::ID_INDICATOR_1, " "},
                                                        {CVideo3DeckFrame::ID_INDICATOR_2, " "},
                                                        {CVideo3DeckFrame::ID_INDICATOR_3, " "},
                                                        {3519, "Estimated Time: 00:00:00"},
                                                        {3520, "Mode: Audition - Logging Disabled"}};
    // Starting at -1 lets the first pane sit at x = 0. After that, each pane must begin further
    // right than the one before it.
    int nLeft = -1;
    for (const auto& [id, text] : panes)
    {
        QLabel* pPane = pFrame->Pane(id);
        ASSERT_NE(pPane, nullptr) << id;
        EXPECT_EQ(pPane->text(), text) << id;
        EXPECT_GT(pPane->x(), nLeft) << id;
        nLeft = pPane->x();
        if (id >= 3542)
        {
            EXPECT_EQ(pPane->width(), 120);
        }
    }

    // Three half-hour rows from the top.
    CVideo3DeckEngine& player = pPlayer->Engine();
    // The one-minute header from MakeVideo is replaced before the rows are added. Three rows of
    // 1800000 ms make 5400000 ms, or 90 minutes, which the pane shows as 01:30:00. OnTimer is
    // called directly, so the test need not wait for a real tick.
    AUDIO_METADATA_SETTINGS metadata;
    CAudioFileHeader header;
    ASSERT_TRUE(header.Read(home.Path("half.mpg"), metadata));
    header.LengthInMS = 1800000;
    ASSERT_TRUE(header.Write(home.Path("half.mpg"), false, metadata));
    for (int n = 0; n < 3; ++n)
        player.AddListItem(home.Path(""), "half.mpg", n, 0, "A");
    pPlayer->OnTimer();
    EXPECT_EQ(pFrame->Pane(3519)->text(), "Estimated Time: 01:30:00");

    // The close box leaves it open, and the command only brings it to the front.
    pFrame->close();
    QApplication::processEvents();
    EXPECT_TRUE(pFrame->isVisible());
    EXPECT_EQ(app().m_nVideo3DeckPlayers, 1);
    app().OnCommand(ID_VIDEO3DECK);
    EXPECT_EQ(app().m_pVideo3DeckTemplate->GetDocumentCount(), 1);
    EXPECT_EQ(app().m_pVideo3DeckFrame.data(), pFrame);

    QMdiArea* pArea = pFrame->mdiArea();
    ASSERT_NE(pArea, nullptr);
    // The window is sized and shown, and pending events are run, so that layout and painting are
    // done before the picture is taken. The image goes to the working directory.
    pArea->window()->resize(1280, 800);
    pArea->window()->show();
    QApplication::processEvents();
    EXPECT_TRUE(pArea->window()->grab().save("Video3DeckFrame.png"));
    delete pFrame;
    // Destroying the frame lowers the count to 0, whereas the close box above left it at 1.
    EXPECT_EQ(app().m_nVideo3DeckPlayers, 0);
}

} // namespace
