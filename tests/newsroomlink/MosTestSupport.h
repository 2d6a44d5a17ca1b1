#pragma once

#include "core/settings/CIniCache.h"
#include "core/TextEncodings.h"
#include "newsroomlink/CMosLink.h"
#include "newsroomlink/NewsroomLists.h"
#include "peers/TcpPeer.h"
#include "stationio/CMyAsyncSocket.h"
#include "support/TestFolder.h"
#include "support/SocketPolling.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

inline std::string Envelope(const std::string& messageId, const std::string& body, const std::string& mosId = "QUILLATON",
                            const std::string& ncsId = "INCEPTION")
{
    return "<mos>\n<mosID>" + mosId + "</mosID>\n<ncsID>" + ncsId + "</ncsID>\n<messageID>" + messageId +
           "</messageID>\n" + body + "</mos>";
}

// The link between a test and a newsroom system played by the test: the NCS listens on two
// loopback ports for the program's outgoing connections and connects to the program's two
// listeners. Time is the test's: a tick it moves and a fixed local time.
class MosLinkFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        store.m_strDefaultFile = folder.Path("user.ini");
        TestFolder::Write(store.m_strDefaultFile, "[ROSS MOS]\nMessage ID=41\n");
        settings.nMosPort = ncsMosListener.Port();
        settings.nNcsPort = ncsNcsListener.Port();
        settings.nAckTimeoutMs = 10000;
        settings.strVersion = "Version 13.014I";
        settings.startTime = CTime(2019, 7, 4, 6, 0, 0);
    }

    // Makes the four connections as start-up does, then the link.
    void StartLink()
    {
        mosOutgoing = MakeMosSocket("MOS port 540 Outgoing:", settings.nSocketBufferSize);
        mosOutgoing->Connect("127.0.0.1", settings.nMosPort);
        mosIncoming = MakeMosSocket("MOS port 540 Incoming:", settings.nSocketBufferSize);
        mosIncomingPort = TcpPeer::FreePort();
        mosIncoming->Open("127.0.0.1", mosIncomingPort);
        ncsOutgoing = MakeMosSocket("NCS port 541 Outgoing:", settings.nSocketBufferSize);
        ncsOutgoing->Connect("127.0.0.1", settings.nNcsPort);
        ncsIncoming = MakeMosSocket("NCS port 541 Incoming:", settings.nSocketBufferSize);
        ncsIncomingPort = TcpPeer::FreePort();
        ncsIncoming->Open("127.0.0.1", ncsIncomingPort);
        link = std::make_unique<CMosLink>(settings, MOS_CONNECTIONS{mosOutgoing, mosIncoming, ncsOutgoing, ncsIncoming},
                                          store, lists,
                                          CMosLink::Clock{[this] { return tick; }, [] { return CTime(2019, 7, 4, 15, 30, 5); }});
        link->Log().m_strFolder = folder.Path("logs/");
        link->Log().m_bEnabled = true;
    }

    // Pumps until the condition holds.
    bool PumpUntil(const std::function<bool()>& done, const std::function<void()>& alsoEachPass = {})
    {
        return RepeatUntil(
            [&] {
                link->PumpMosMessages();
                if (alsoEachPass)
                    alsoEachPass();
            },
            done);
    }

    // Polls the socket alone until a whole message has arrived; the link has not seen it yet.
    static bool PumpUntilReceived(CMyAsyncSocket& socket)
    {
        return PollUntil(socket, [&] { return !socket.m_arrCommandLines.empty(); });
    }

    // Pumps until the peer has sent back at least one whole <mos> message; returns the first,
    // leaving the rest in got.
    std::string NextMessageFrom(const TcpPeer& peer, std::string& got)
    {
        auto complete = [&] { return FromUtf16(got).find("</mos>") != std::string::npos; };
        PumpUntil(complete, [&] { peer.TakeArrived(got); });
        const std::string text = FromUtf16(got);
        const size_t end = text.find("</mos>");
        if (end == std::string::npos)
            return {};
        got = Utf16(text.substr(end + 6));
        return text.substr(0, end + 6);
    }

    std::string LogText() const
    {
        return TestFolder::Read(link->Log().FileName(CTime(2019, 7, 4, 15, 30, 5)));
    }

    TestFolder folder;
    CIniCache store;
    CNewsroomLists lists;
    MOS_LINK_SETTINGS settings;
    uint64_t tick = 1000;
    TcpPeer ncsMosListener = TcpPeer::Listen();
    TcpPeer ncsNcsListener = TcpPeer::Listen();
    int mosIncomingPort = 0;
    int ncsIncomingPort = 0;
    std::unique_ptr<CMyAsyncSocket> mosOutgoing, mosIncoming, ncsOutgoing, ncsIncoming;
    std::unique_ptr<CMosLink> link;
};
