/*
 * Puts video lines on a playlist and connects them to two PlayoutServerPeer objects on loopback.
 * VideoFixture fills the automation and video services with functions over its own fields and
 * registers them globally, so one fixture can be live at a time. What a line sends goes through
 * the pooled sockets to the peers. The replies wait on those sockets until the test calls
 * DeliverReplies, which hands each to the line with the matching command id.
 */
#pragma once

#include "audio/CAudioFileHeader.h"
#include "automation/AutomationTestSupport.h"
#include "peers/PlayoutServerPeer.h"
#include "stationio/CMyAsyncSocket.h"
#include "stationio/ServerSend.h"
#include "video/CCommandPlayVideoFile.h"
#include "video/PlayoutLink.h"
#include "video/VideoServices.h"

#include <map>
#include <memory>

// The deck window of the video lines: its servers, its video settings and its paused flag.
class VideoDeckView : public FakePlaylistView
{
public:
    using FakePlaylistView::FakePlaylistView;
    DECK_VIDEO_SETTINGS GetVideoSettings() const override { return video; }
    bool IsPaused() const override { return bPaused; }
    void SetPaused(bool bPause) override { bPaused = bPause; }

    DECK_VIDEO_SETTINGS video;
    bool bPaused = false;
};

// A playlist on deck 1 whose video lines talk to two playout servers on loopback through real
// connections of the program's socket class, with the test's clocks and media headers.
class VideoFixture : public ::testing::Test
{
protected:
    static constexpr std::chrono::milliseconds kReconnectWait{2000};

    VideoFixture()
    {
        services.pCommandsToSkip = &skip;
        // The clocks are read afresh on each call, so a test moves time on by changing the fields
        // of clock.
        services.Now = [this] { return clock.now; };
        services.TickMs = [this] { return clock.tick; };
        services.AppTickMs = [this] { return clock.appTick; };
        SetPlaylistCommandServices(&services);
        video.pSettings = &settings;
        video.GetConnection = [this](const std::string& address, int nPort) { return Connection(address, nPort); };
        // The program's own senders, over the test's connections.
        video.SendTcpServerString = [](CMyAsyncSocket* pPrimary, CMyAsyncSocket* pSecondary, const std::string& text,
                                       std::string* pError) {
            return SendToPlayoutServers(pPrimary, pSecondary, text, pError, kReconnectWait);
        };
        video.SendToPlayoutConnection = [](CMyAsyncSocket& socket, const std::string& text) {
            return SendToServerWithReconnect(socket, text, kReconnectWait);
        };
        video.ServerAliveTime = [this] { return serverAlive; };
        video.SendAlertMail = [this](const std::string& body) { alerts.push_back(body); };
        // A path that was not added with AddVideo gives a null header.
        video.GetHeader = [this](const std::string& path) -> std::shared_ptr<CAudioFileHeader> {
            const auto found = headers.find(path);
            return found == headers.end() ? nullptr : found->second;
        };
        RegisterVideoCommands(&video);
        playlist.m_pView = &view;
        playlist.m_bTechLog = 1;
        view.pPlaylist = &playlist;
        view.log.SetOwner(&playlist);
        view.servers = {"127.0.0.1", primary.Port(), "127.0.0.1", secondary.Port()};
    }
    ~VideoFixture() override
    {
        // The registered pointers lead to members of this fixture. The destructor's body runs
        // before the members are destroyed, so the commands lose them while they are still valid.
        RegisterVideoCommands(nullptr);
        SetPlaylistCommandServices(nullptr);
    }

    // A video file of the length at 29.97 frames per second.
    std::shared_ptr<CAudioFileHeader> AddVideo(const std::string& path, int64_t lengthMs = 60000)
    {
        auto pHeader = std::make_shared<CAudioFileHeader>();
        pHeader->Path = path;
        pHeader->LengthInMS = lengthMs;
        pHeader->FrameRateX1000 = 29970;
        // GetHeader hands out this same object, so a test can change the header through the
        // returned pointer.
        headers[path] = pHeader;
        return pHeader;
    }

    // The cast is unchecked: nType must be a type whose command is a CCommandPlayVideoFile.
    CCommandPlayVideoFile& PutVideo(int nLine, const std::string& path, int nType = kTypePlayVideo)
    {
        playlist.ReplaceLine(nLine, CreatePlaylistCommand(nType));
        auto& line = static_cast<CCommandPlayVideoFile&>(*playlist.GetLine(nLine));
        line.m_strFileName = path;
        line.m_nAction = CCommandPlayVideoFile::kActionPlay;
        return line;
    }
    CPlaylistCommand& Put(int nLine, int nType)
    {
        playlist.ReplaceLine(nLine, CreatePlaylistCommand(nType));
        return *playlist.GetLine(nLine);
    }

    CMyAsyncSocket* Connection(const std::string& address, int nPort)
    {
        if (!IsPlayoutServerConfigured(address))
            return nullptr;
        // The slot is made empty on first use. A successful connection stays in it, so requests
        // and replies for one server share a socket; a failed one is cleared again and the next
        // call makes a new attempt.
        std::unique_ptr<CMyAsyncSocket>& pSocket = pool[{address, nPort}];
        if (!pSocket)
        {
            pSocket = std::make_unique<CMyAsyncSocket>();
            pSocket->m_nWaitLimitMs = 2000;
            if (!pSocket->Connect(address, nPort))
                pSocket.reset();
        }
        return pSocket.get();
    }
    static bool Deliver(CMyAsyncSocket& socket, const std::string& text)
    {
        // TakeReplyLines leaves the limit at 5000 ms, so it is set here again before sending.
        socket.m_nWaitLimitMs = 2000;
        return socket.SendString(text);
    }
    // Waits (bounded) until the connection to the server holds the replies, then routes them
    // as the main frame does, straight to the line the reply names.
    void DeliverReplies(PlayoutServerPeer& server, size_t count)
    {
        CMyAsyncSocket* pSocket = Connection("127.0.0.1", server.Port());
        ASSERT_NE(pSocket, nullptr);
        TakeReplyLines(*pSocket, count);
        ASSERT_GE(pSocket->m_arrReplyLines.size(), count);
        PLAYOUT_REPLY_ROUTES routes;
        routes.ToAutomationDeck = [this](const std::string& line, const PLAYOUT_REPLY& reply) {
            // The line count is read on each pass, since a reply may change the playlist. The
            // search does not stop at the first match.
            for (int n = 0; n < playlist.GetLineCount(); ++n)
                if (CPlaylistCommand* pLine = playlist.GetLine(n); pLine->GetCommandId() == reply.n64Id)
                    pLine->OnServerReply(line, reply.strText, reply.nDeck, n, reply.n64Id, 0);
        };
        ReadPlayoutReplies(*pSocket, routes);
    }

    // Blocks (bounded by the socket's wait limit) until the connection holds count reply lines.
    static void TakeReplyLines(CMyAsyncSocket& socket, size_t count)
    {
        std::deque<std::string> lines;
        socket.m_nWaitLimitMs = 5000;
        // Counts the lines taken so far plus those still queued. With count 3, one line taken and
        // two queued is enough, and no further wait follows.
        while (lines.size() + socket.m_arrReplyLines.size() < count && socket.GetNextLine())
            lines.push_back(socket.m_strReply);
        // The taken lines go back ahead of the queued ones in order of arrival, so
        // ReadPlayoutReplies finds them as if nothing had been read.
        socket.m_arrReplyLines.insert(socket.m_arrReplyLines.begin(), lines.begin(), lines.end());
    }

    std::vector<std::string> LogLines() { return view.LogLines(); }
    bool Logged(const std::string& text)
    {
        for (const std::string& line : LogLines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    TestFolder folder;
    FakeAutomationClock clock;
    std::array<bool, kPlaylistCommandTypeCount> skip{};
    AUTOMATION_SERVICES services;
    VIDEO_SETTINGS settings;
    VIDEO_SERVICES video;
    PlayoutServerPeer primary;
    PlayoutServerPeer secondary;
    std::map<std::pair<std::string, int>, std::unique_ptr<CMyAsyncSocket>> pool;
    std::map<std::string, std::shared_ptr<CAudioFileHeader>> headers;
    CTime serverAlive;
    std::vector<std::string> alerts;
    // Members are built in the order they are declared. The playlist takes services and the view
    // takes clock and folder, so these two must stay below them.
    CPlaylist playlist{services};
    VideoDeckView view{clock, folder.Path("logs/")};
};
