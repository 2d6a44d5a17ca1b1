/*
 * Runs a CVideo3DeckEngine inside a test by giving it callbacks that work on the fixture's own
 * members. Configure writes a deck's server address into the settings and AddVideo registers media
 * headers, then Start builds the engine over them. From there Step drives the engine's clock and
 * timer, Lines reads what a server was sent, and Reply carries an answer back through the pooled
 * connection into the engine. Pulses, file copies, messages and reports have no outside effect:
 * they are collected in vectors for a test to check. The callbacks hold this fixture's address, so
 * the engine must not outlive it.
 */
#pragma once

#include "audio/CAudioFileHeader.h"
#include "core/settings/CIniCache.h"
#include "peers/PlayoutServerPeer.h"
#include "peers/TcpPeer.h"
#include "stationio/CMyAsyncSocket.h"
#include "support/TestFolder.h"
#include "video/CVideo3DeckEngine.h"
#include "video/PlayoutLink.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The three-deck player against one simulated playout server per deck on loopback, through real
// connections of the program's socket class, with a settings file of the test's own, a clock it
// moves and media headers it makes.
class Video3DeckFixture : public ::testing::Test
{
protected:
    Video3DeckFixture() { ini.m_strDefaultFile = folder.Path("user.ini"); }

    // Deck n on its simulated server.
    void Configure(int nDeck)
    {
        const std::string section = "Quindle " + std::to_string(nDeck);
        ini.PutString(section, "SDN IP", "127.0.0.1");
        // The deck number is used directly as the index, which is why servers has four entries for
        // decks 1 to 3. Each server picks its own port, so it has to be written per deck.
        ini.PutInt(section, "SDN Port", servers[static_cast<size_t>(nDeck)].Port());
    }

    // bNotepadPlayer is copied when this runs, so a test has to set it before Start. The clock and
    // the headers are looked up on each call instead, so changes to them reach a running engine.
    VIDEO3DECK_SERVICES Services()
    {
        VIDEO3DECK_SERVICES services;
        services.pSettings = &ini;
        services.strHomeFolder = folder.Path("");
        services.GetConnection = [this](const std::string& address, int nPort) { return Connection(address, nPort); };
        services.Send = [](CMyAsyncSocket& socket, const std::string& text) {
            socket.m_nWaitLimitMs = 2000;
            return socket.SendString(text);
        };
        services.GetHeader = [this](const std::string& path, int64_t) -> std::shared_ptr<CAudioFileHeader> {
            // A path that was never registered gives null, which is how a test presents a file
            // without a readable header.
            const auto found = headers.find(path);
            return found == headers.end() ? nullptr : found->second;
        };
        services.Tick = [this] { return tick; };
        services.SecondsOfDay = [] { return 3600; };
        services.PulseOutput = [this](int nChannel, int nMs) { pulses.push_back({nChannel, nMs}); };
        services.CopyFile = [this](const std::string& source, const std::string& destination) {
            // Nothing is copied on disk. The request is kept as "source>destination" and success
            // is reported.
            copies.push_back(source + ">" + destination);
            return true;
        };
        services.Message = [this](const std::string& text, const std::string& caption) {
            messages.push_back(caption + ": " + text);
        };
        services.Report = [this](const std::string& text) { reports.push_back(text); };
        services.bNotepadPlayer = bNotepadPlayer;
        return services;
    }

    CVideo3DeckEngine& Start()
    {
        engine = std::make_unique<CVideo3DeckEngine>(Services());
        engine->Start();
        return *engine;
    }

    // A video file at 29.97 frames per second whose whole-file segment ends at its length.
    std::shared_ptr<CAudioFileHeader> AddVideo(const std::string& path, int64_t lengthMs = 120000)
    {
        auto pHeader = std::make_shared<CAudioFileHeader>();
        pHeader->Path = path;
        pHeader->LengthInMS = lengthMs;
        pHeader->FrameRateX1000 = 29970;
        pHeader->Description = "Desc of " + path;
        pHeader->Segments[0].SegmentName = "Entire File";
        pHeader->Segments[0].SegmentEndInMS = lengthMs;
        // The map and the caller share one header object, so a test can still add segments through
        // the returned pointer. Adding the same path again replaces the entry, while earlier
        // holders keep the old object.
        headers[path] = pHeader;
        return pHeader;
    }

    CMyAsyncSocket* Connection(const std::string& address, int nPort)
    {
        // One connection is kept per address and port, so the engine's sends and the replies read
        // by Reply use the same socket. The pool owns it and callers get a plain pointer.
        std::unique_ptr<CMyAsyncSocket>& pSocket = pool[{address, nPort}];
        if (!pSocket)
        {
            pSocket = std::make_unique<CMyAsyncSocket>();
            pSocket->m_nWaitLimitMs = 2000;
            // A failed connect empties the slot again, so this call returns null and the next one
            // tries afresh instead of handing out a dead socket.
            if (!pSocket->Connect(address, nPort))
                pSocket.reset();
        }
        return pSocket.get();
    }

    // The lines deck n's server has received, waiting (bounded) for at least count of them.
    std::vector<std::string> Lines(int nDeck, size_t count = 0)
    {
        PlayoutServerPeer& server = servers[static_cast<size_t>(nDeck)];
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        std::vector<std::string> lines = server.Lines();
        // With the default count of 0 the loop is skipped and the lines so far are returned at
        // once. After five seconds the result may hold fewer than count lines, so a caller checks
        // the size before indexing.
        while (lines.size() < count && std::chrono::steady_clock::now() < deadline)
        {
            // Asking for one more than has arrived waits for new data rather than spinning on what
            // is already there.
            server.Received(server.Received().size() + 1);
            lines = server.Lines();
        }
        return lines;
    }

    // The server of deck n replies; the reply is read and routed as the program's heartbeat does.
    void Reply(int nDeck, const std::string& line)
    {
        servers[static_cast<size_t>(nDeck)].Reply(line);
        CMyAsyncSocket* pSocket = Connection("127.0.0.1", servers[static_cast<size_t>(nDeck)].Port());
        // A fatal assertion needs a function returning void, and it leaves only Reply, not the
        // calling test.
        ASSERT_NE(pSocket, nullptr);
        pSocket->m_nWaitLimitMs = 5000;
        std::deque<std::string> lines;
        // Reads only until one line is available. If the socket already has a line queued, nothing
        // more is read.
        while (lines.size() + pSocket->m_arrReplyLines.size() < 1 && pSocket->GetNextLine())
            lines.push_back(pSocket->m_strReply);
        // The line taken off the socket goes to the front of the queue, ahead of anything queued
        // meanwhile, because ReadPlayoutReplies is what routes it to the engine.
        pSocket->m_arrReplyLines.insert(pSocket->m_arrReplyLines.begin(), lines.begin(), lines.end());
        PLAYOUT_REPLY_ROUTES routes;
        routes.ToThreeDeckPlayer = [this](const std::string& text, const PLAYOUT_REPLY& reply) {
            engine->SetTcpStatus(text, reply.strText, reply.nDeck, reply.nLine, reply.n64Id);
        };
        ReadPlayoutReplies(*pSocket, routes);
    }

    // Steps of 100 ms.
    void Step(int nSteps = 1)
    {
        for (int n = 0; n < nSteps; ++n)
        {
            // The clock moves before the timer fires, so the engine sees the new time. Step(3)
            // from 1000000 gives timer calls at 1000100, 1000200 and 1000300.
            tick += 100;
            engine->OnTimer();
        }
    }

    TestFolder folder;
    CIniCache ini;
    std::array<PlayoutServerPeer, 4> servers;
    std::map<std::pair<std::string, int>, std::unique_ptr<CMyAsyncSocket>> pool;
    std::map<std::string, std::shared_ptr<CAudioFileHeader>> headers;
    int64_t tick = 1000000;
    bool bNotepadPlayer = false;
    std::vector<std::pair<int, int>> pulses;
    std::vector<std::string> copies;
    std::vector<std::string> messages;
    std::vector<std::string> reports;
    // Declared last so that it is destroyed first, while the settings, sockets and headers it
    // reaches through the callbacks still exist.
    std::unique_ptr<CVideo3DeckEngine> engine;
};
