/*
 * Sends text over real loopback sockets, by TCP through shared connections and by UDP, and checks
 * the macros and the editor. A line asks two device callbacks for its connection, and the fixture
 * answers them from its own pool. Nothing runs in the background, so RunToEnd has to alternate
 * between the line's Process and polling the pool until the line is done. The peers that listen or
 * receive are set up before the line that talks to them starts.
 */
#include "DeviceCommandTestSupport.h"

#include "commands/CCommandIpTalk.h"
#include "commands/DeviceTextMacros.h"
#include "peers/TcpPeer.h"
#include "stationio/CMyAsyncSocket.h"
#include "support/RefusedPort.h"
#include "support/UdpReceiver.h"

#include <poll.h>

namespace
{

using LoggedIpTalk = Logged<CCommandIpTalk>;

// A socket pool like the application's: one client per address and port, kept open.
class IpTalkCommandTest : public DeviceCommandFixture
{
protected:
    IpTalkCommandTest()
    {
        device.GetTcpConnection = [this](const std::string& address, int nPort, bool bCreate,
                                         bool bConnect) -> CMyAsyncSocket* {
            // An unset address never gets a socket, which is how a test can make a line run out of
            // retries.
            if (address.empty() || address == "0.0.0.0")
                return nullptr;
            for (const auto& pSocket : pool)
                if (pSocket->m_strHost == address && pSocket->m_nPort == nPort)
                    return pSocket.get();
            // With no match in the pool, a caller that does not ask for both creating and
            // connecting gets null and nothing is added.
            if (!bCreate || !bConnect)
                return nullptr;
            auto pSocket = std::make_unique<CMyAsyncSocket>();
            pSocket->m_nWaitLimitMs = 5000;
            pSocket->Connect(address, nPort);
            pool.push_back(std::move(pSocket));
            // The pool holds pointers, so the socket stays at its address when the vector grows
            // and the plain pointer given out remains usable.
            return pool.back().get();
        };
        device.DropTcpConnection = [this](CMyAsyncSocket*& pSocket) {
            // Erasing destroys the socket, so the caller's own pointer is cleared right after it
            // through the reference.
            std::erase_if(pool, [pSocket](const auto& pOwned) { return pOwned.get() == pSocket; });
            pSocket = nullptr;
        };
    }
    std::unique_ptr<LoggedIpTalk> MakeLine(const std::string& address, int nPort, const std::string& text,
                                           bool bUdp = false)
    {
        auto pLine = std::make_unique<LoggedIpTalk>(device);
        pLine->m_strAddress = address;
        pLine->m_nPort = nPort;
        pLine->m_strCommand = text;
        pLine->m_bUseUdp = bUdp ? 1 : 0;
        // The line starts out as finished. RunToEnd reads the flag only after a call of Process,
        // so this does not end the run before it began.
        pLine->m_bDone = 1;
        pLine->SetServices(&services);
        return pLine;
    }
    // Runs the line as the deck's ticks would, the pool's sockets polled between calls.
    bool RunToEnd(CPlaylistCommand& line)
    {
        // The number of rounds is bounded, so a line that never finishes fails the test instead of
        // hanging it.
        for (int n = 0; n < 5000; ++n)
        {
            line.Process(0);
            if (line.m_bDone)
                return true;
            for (const auto& pSocket : pool)
                pSocket->Poll();
        }
        return false;
    }

    std::vector<std::unique_ptr<CMyAsyncSocket>> pool;
};

TEST_F(IpTalkCommandTest, EscapesExpandAsTheLineRuns)
{
    const CTime day(2024, 3, 5, 10, 0, 0);
    // The expanded text is scanned again: in "|x7Cx41" the first escape gives "|", which together
    // with "x41" forms a new escape and ends as "A".
    const std::pair<std::string, std::string> cases[] = {
        {"Fire|x0D(0x0A)", "Fire\r\n"},
        {"(DATE) |x41|x62", "03/05/2024 Ab"},
        {"|x7Cx41", "A"},
        // An escape without its two characters stays as it is.
        {"End|x", "End|x"},
        {"End|x4", "End|x4"},
    };
    for (const auto& [text, result] : cases)
        EXPECT_EQ(ExpandIpTalkMacros(text, day), result) << text;
}

TEST_F(IpTalkCommandTest, LinesToOneAddressShareOnePooledConnection)
{
    const TcpPeer listener = TcpPeer::Listen();
    auto pPlaylist = MakePlaylist();
    auto pFirst = MakeLine("127.0.0.1", listener.Port(), "Fire|x0D(0x0A)");
    auto pSecond = MakeLine("127.0.0.1", listener.Port(), "Again(0x0A)");
    // References are taken before the lines are moved into the playlist, which owns them from then
    // on. The objects themselves stay where they are.
    CPlaylistCommand& first = *pFirst;
    CPlaylistCommand& second = *pSecond;
    pPlaylist->ReplaceLine(0, std::move(pFirst));
    pPlaylist->ReplaceLine(1, std::move(pSecond));
    ASSERT_TRUE(RunToEnd(first));
    EXPECT_EQ(pPlaylist->m_nCurrentCommand, 1);
    const TcpPeer station = listener.Accept();
    ASSERT_TRUE(station.IsValid());
    ASSERT_TRUE(RunToEnd(second));
    std::string got;
    // Both texts together are 6 + 6 = 12 bytes. TCP may deliver them in pieces, so they are
    // gathered for up to 100 waits of 50 ms.
    for (int n = 0; n < 100 && got.size() < 12; ++n)
    {
        pollfd wait{station.Fd(), POLLIN, 0};
        ::poll(&wait, 1, 50);
        station.TakeArrived(got);
    }
    EXPECT_EQ(got, "Fire\r\nAgain\n");
    EXPECT_EQ(pool.size(), 1u);
    pollfd another{listener.Fd(), POLLIN, 0};
    // The listener becomes readable when a connection waits to be accepted, so 0 without any
    // waiting means there is none.
    EXPECT_EQ(::poll(&another, 1, 0), 0) << "no second connection was made";
}

TEST_F(IpTalkCommandTest, RefusedPortIsLoggedAndTheLineMovesOn)
{
    auto pPlaylist = MakePlaylist();
    auto pLine = MakeLine("127.0.0.1", RefusedPort(), "Fire");
    LoggedIpTalk& line = *pLine;
    pPlaylist->ReplaceLine(0, std::move(pLine));
    ASSERT_TRUE(RunToEnd(line));
    EXPECT_TRUE(line.LogHas("failed")) << (line.log.empty() ? "" : line.log.back());
    EXPECT_EQ(pPlaylist->m_nCurrentCommand, 1);
    EXPECT_TRUE(pool.empty()) << "a failed connection is not kept";

    // No connection can be had for an unset address: the line gives up after its retries.
    auto pUnset = MakeLine("0.0.0.0", 80, "Fire");
    ASSERT_TRUE(RunToEnd(*pUnset));
    EXPECT_TRUE(pUnset->LogHas("no connection"));
}

TEST_F(IpTalkCommandTest, UdpLineSendsOneDatagramToAHostName)
{
    UdpReceiver receiver;
    // "(d)" becomes the day without a leading zero and "|x0A" the line feed, which gives "Now 5"
    // and a line end.
    auto pLine = MakeLine("localhost", receiver.Port(), "Now (d)|x0A", true);
    EXPECT_EQ(pLine->Process(0), 1);
    EXPECT_EQ(pLine->m_bDone, 1) << "sent within the call that reaches it";
    EXPECT_EQ(receiver.Receive(), "Now 5\n");
}

TEST_F(IpTalkCommandTest, EditorChecksAddressPortAndCommand)
{
    struct CASE
    {
        const char* pszAddress;
        const char* pszPort;
        const char* pszCommand;
        const char* pszMessage; // empty: accepted
    };
    // Ports 0 and 65535 are the accepted ends of the range. The case with an empty command uses
    // port 0 and still gets as far as the command's message, so the port had passed.
    const CASE cases[] = {
        {"", "80", "X", "A TCPIP address is required."},
        {"10.0.0", "80", "X", "A TCPIP address has 4 parts, each separated by a period."},
        {"10.0.0.1.2", "80", "X", "A TCPIP address has 4 parts, each separated by a period."},
        {"10.0.0.256", "80", "X", "Each part of a TCPIP address must be betwee 0 and 255."},
        {"10.0.0.1", "65536", "X", "The TCPIP port number must be between 0 and 65535."},
        {"10.0.0.1", "0", "", "No Command String Entered.\nA Command String is required."},
        {"10.0.0.1", "0", "X", ""},
        {"10..0.x", "65535", "X", ""},
    };
    for (const CASE& c : cases)
    {
        CCommandIpTalkDlg dialog(device, c.pszAddress, 0, false, c.pszCommand);
        dialog.m_strPort = c.pszPort;
        std::string shown;
        // Keeps the text of the message. It stays empty when the input is accepted, so one
        // comparison covers both outcomes.
        dialog.MessageBox = [&shown](const std::string& text, const std::string&) { shown = text; };
        EXPECT_EQ(dialog.OnOK(), *c.pszMessage == '\0') << c.pszAddress << " " << c.pszPort;
        EXPECT_EQ(shown, c.pszMessage);
    }
}

TEST_F(IpTalkCommandTest, AxiaButtonFillsTheLocalNodesRoutingCommand)
{
    device.AssignAxiaSource = [](int& nDevice, std::string& stream) {
        // The device number counts from 0 and the command counts from 1, so 1 here becomes "DST 2"
        // below.
        nDevice = 1;
        stream = "239.192.16.2";
        return true;
    };
    CCommandIpTalk line(device);
    line.SetServices(&services);
    services.RunEditor = [](CCommandDlg& shown) {
        // A cast to a reference throws if Edit opens some other dialog, so the test cannot go on
        // with a wrong type.
        auto& dialog = dynamic_cast<CCommandIpTalkDlg&>(shown);
        EXPECT_TRUE(dialog.OnAssignAxia());
        return dialog.OnOK();
    };
    ASSERT_EQ(line.Edit(nullptr), 1);
    EXPECT_EQ(line.m_strAddress, "127.0.0.1");
    EXPECT_EQ(line.m_nPort, 93);
    // The line feed is stored as a macro and becomes a real one when the line runs. The blank in
    // front of it is sent as well.
    EXPECT_EQ(line.m_strCommand, "DST 2 ADDR:\"239.192.16.2\" (0x0a)");
    EXPECT_EQ(ExpandIpTalkMacros(line.m_strCommand, CTime(2024, 3, 5, 10, 0, 0)), "DST 2 ADDR:\"239.192.16.2\" \n");
    std::string text;
    line.GetParameters(text, 0);
    EXPECT_EQ(text, "127.0.0.1/93 \"DST 2 ADDR:\"239.192.16.2\" (0x0a)\"");
}

} // namespace
