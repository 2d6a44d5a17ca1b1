/*
 * Runs sockets against real loopback peers to pin down how a send waits, retries and fails, and
 * how received bytes are filed. The fixture holds a listening server, the accepted peer and the
 * client; a test connects them, lets the peer write, stall, hang up or reset, then checks return
 * values, state fields and log lines. Waiting goes through PollUntil, which keeps the client
 * polled until a condition holds. The error number table and the UDP datagram have plain tests
 * without the fixture.
 */
#include "stationio/CMyAsyncSocket.h"

#include "peers/TcpPeer.h"
#include "support/SocketPolling.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <deque>

#include <string>
#include <thread>
#include <vector>

namespace
{

// A client socket connected to a peer that the test holds.
class SocketSendTest : public ::testing::Test
{
protected:
    // Returns void because a failed ASSERT returns from the function it stands in; it ends this
    // helper, not the test that called it.
    void Connect()
    {
        client.Connect("127.0.0.1", server.Port());
        peer = server.Accept();
        ASSERT_TRUE(peer.IsValid());
        ASSERT_TRUE(PollUntil(client, [&] { return client.m_nState == CMyAsyncSocket::kStateConnected; }));
    }
    // Polls the client while collecting what the peer receives. The result of the wait is ignored,
    // so a short text comes back as it is and the caller's comparison fails on it. The peer is a
    // parameter because reconnecting tests read from a second connection.
    std::string PeerReads(size_t count, TcpPeer& from)
    {
        std::string got;
        PollUntil(client, [&] { from.TakeArrived(got); return got.size() >= count; });
        return got;
    }

    // Listens from construction on, and each test gets a new fixture, so the port is ready before
    // any Connect and no connection carries over.
    TcpPeer server = TcpPeer::Listen();
    TcpPeer peer;
    CMyAsyncSocket client;
    std::vector<std::string> logged;
};

// One reply and what GetNextLine makes of it. An empty reply means that the peer writes nothing;
// nStatus is compared only where a line is expected.
struct REPLY_CASE
{
    int nLineMode;
    const char* reply;
    bool bGot;
    const char* line;
    int nStatus;
};

TEST_F(SocketSendTest, GetNextLineTakesTheFirstReplyLineWithItsStatus)
{
    // The status is the line's first character minus '0', not a number read from the digits: 'R'
    // is 82, less 48 gives 34 for both R lines, and "220 ready" gives 2.
    const REPLY_CASE cases[] = {
        {0, "R12345\n", true, "R12345", 34},
        {3, "220 ready\n", true, "220 ready", 2},
        {0, "Hi\nR67890\n", true, "R67890", 34}, // under 6 characters: dropped
        {0, "", false, "", 0},
    };
    for (const REPLY_CASE& c : cases)
    {
        CMyAsyncSocket socket;
        socket.m_nLineMode = c.nLineMode;
        // The silent case has to sit out the whole limit, so it gets a short one. Its peer stays
        // connected meanwhile, so the wait ends by time and not by a hang-up.
        socket.m_nWaitLimitMs = c.bGot ? 5000 : 200;
        // Left over on purpose: a wait that gets no line must empty the reply, not leave the old
        // one standing.
        socket.m_strReply = "stale";
        socket.Connect("127.0.0.1", server.Port());
        TcpPeer other = server.Accept();
        ASSERT_TRUE(PollUntil(socket, [&] { return socket.m_nState == CMyAsyncSocket::kStateConnected; }));
        if (*c.reply)
            other.Write(c.reply);
        EXPECT_EQ(socket.GetNextLine(), c.bGot) << c.reply;
        EXPECT_EQ(socket.m_strReply, c.line) << c.reply;
        if (c.bGot)
        {
            EXPECT_EQ(socket.m_nStatusCode, c.nStatus) << c.reply;
        }
    }
}

TEST_F(SocketSendTest, ALineCutBetweenReadsIsOneLineAndAnUnendedLastLineIsFiledAfterATick)
{
    client.m_nLineMode = CMyAsyncSocket::kLineModeAllReplies;
    // Fed in directly, with no connection and no poll between the two pieces, so that the tick
    // which files an unended line cannot fall between them.
    client.OnReceive("ABCD", 4);
    client.OnReceive("EFGH", 4);
    ASSERT_TRUE(PollUntil(client, [&] { return !client.m_arrReplyLines.empty(); }));
    EXPECT_EQ(client.m_arrReplyLines, std::deque<std::string>{"ABCDEFGH"});
}

TEST_F(SocketSendTest, BinaryBlocksArriveAsChunksWithTheirLengths)
{
    client.m_bBinary = true;
    Connect();
    // The length is given because the block holds a zero byte, at which a plain literal would end.
    const std::string first("\x01\x00\x02\xFF\n", 5);
    const std::string second(300, '\x7F');
    peer.Write(first);
    // The first block must be taken before the second is written, or one read could deliver both
    // as a single chunk of 305 bytes.
    ASSERT_TRUE(PollUntil(client, [&] { return client.m_arrChunks.size() == 1; }));
    peer.Write(second);
    ASSERT_TRUE(PollUntil(client, [&] { return client.m_arrChunks.size() == 2; }));
    EXPECT_EQ(client.m_arrChunkLengths, (std::deque<unsigned>{5, 300}));
    EXPECT_EQ(std::string(client.m_arrChunks[0].begin(), client.m_arrChunks[0].end()), first);
    EXPECT_EQ(std::string(client.m_arrChunks[1].begin(), client.m_arrChunks[1].end()), second);
    EXPECT_TRUE(client.m_arrReplyLines.empty() && client.m_arrInfoLines.empty());
}

TEST_F(SocketSendTest, ASendAfterThePeerHungUpReconnectsUsingARetryAndLogsNoPassword)
{
    client.Log = [this](const std::string& text, const CMyAsyncSocket&, const std::string& detail) {
        logged.push_back(text + "|" + detail);
    };
    Connect();
    peer.Close();
    // The hang-up has to be noticed first, so that the send starts on a closed connection and must
    // reconnect.
    ASSERT_TRUE(PollUntil(client, [&] { return !client.IsConnected(); }));

    const std::string login = "LOGIN \"s3cret\"\n";
    EXPECT_TRUE(client.Send(login));
    EXPECT_EQ(client.m_nRetriesLeft, CMyAsyncSocket::kSendRetries - 1);
    EXPECT_FALSE(client.IsSendPending());
    // Accepting only now works because the kernel completes the handshake and buffers the text
    // while the connection waits in the server's queue.
    TcpPeer second = server.Accept();
    ASSERT_TRUE(second.IsValid());
    EXPECT_EQ(PeerReads(login.size(), second), login) << "the whole text, from its first byte";

    ASSERT_FALSE(logged.empty());
    bool bReconnectLogged = false;
    for (const std::string& line : logged)
    {
        EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
        // The detail gives the size of the real text, 15 bytes with quotes and line feed, but
        // shows only the command word and masks the rest.
        bReconnectLogged |= line == "Opening command socket. m_nRetriesLeft = 2.|15 bytes: LOGIN ***";
    }
    EXPECT_TRUE(bReconnectLogged);

    EXPECT_TRUE(client.Send(""));
    std::string more;
    second.TakeArrived(more);
    EXPECT_EQ(more, "") << "an empty text sends nothing";
}

TEST_F(SocketSendTest, AgainstARefusingPortASendFailsAfterItsRetriesWithNothingPending)
{
    client.Log = [this](const std::string& text, const CMyAsyncSocket&, const std::string&) { logged.push_back(text); };
    // Nothing listens on this port, so each attempt is refused.
    client.Connect("127.0.0.1", TcpPeer::FreePort());
    EXPECT_FALSE(client.Send("R 1 never sent"));
    EXPECT_EQ(client.m_nRetriesLeft, 0);
    EXPECT_FALSE(client.IsSendPending());
    EXPECT_EQ(client.m_strReply, "Network error");
    EXPECT_EQ(client.m_nSendError, CMyAsyncSocket::kErrorConnectionRefused);
    int nReconnects = 0;
    // Searching backwards from position 0 can match only at the start of the line, so this counts
    // the lines that begin with the text.
    for (const std::string& line : logged)
        nReconnects += line.rfind("Opening command socket.", 0) == 0;
    EXPECT_EQ(nReconnects, CMyAsyncSocket::kSendRetries);
    ASSERT_FALSE(logged.empty());
    // 10061 is the Winsock number for a refused connection; this line must be the last one logged.
    EXPECT_EQ(logged.back().rfind("Hard Error. nError = 10061", 0), 0u) << logged.back();
}

// The log shows 32 characters of the text waiting to go out, never part of one.
TEST_F(SocketSendTest, TheLogShowsWholeCharactersOfThePendingText)
{
    client.Log = [this](const std::string&, const CMyAsyncSocket&, const std::string& detail) { logged.push_back(detail); };
    std::string text;
    for (int n = 0; n < 40; ++n)
        text += "\xE7\x81\xAB"; // U+706B, three bytes
    client.Connect("127.0.0.1", TcpPeer::FreePort());
    EXPECT_FALSE(client.Send(text));
    // The size counts all 40 characters, 120 bytes, while the text shown stops after 32 of them,
    // 96 bytes. A cut at 32 bytes would split the eleventh character.
    const std::string shown = "120 bytes: " + text.substr(0, 32 * 3);
    int nShown = 0;
    for (const std::string& detail : logged)
    {
        if (detail.rfind("120 bytes: ", 0) != 0)
            continue;
        EXPECT_EQ(detail, shown);
        ++nShown;
    }
    // Without this the test would pass if no line had shown the pending text.
    EXPECT_GT(nShown, 0);
}

TEST_F(SocketSendTest, ASendToAPeerThatNeverReadsEndsAtTheWaitLimitAndClosesTheConnection)
{
    Connect();
    client.m_nWaitLimitMs = 300;
    // Far more than the socket buffers take while the peer reads nothing, so the write cannot
    // finish within the limit.
    const std::string flood(32 * 1024 * 1024, 'x');
    EXPECT_FALSE(client.Send(flood));
    EXPECT_FALSE(client.IsConnected());
    EXPECT_FALSE(client.IsSendPending());

    // The cancelled write ends later; its bytes must not come back for the next send.
    client.Poll();
    EXPECT_FALSE(client.IsSendPending());
    EXPECT_FALSE(client.IsBusy());
    client.Connect("127.0.0.1", server.Port());
    TcpPeer fresh = server.Accept();
    ASSERT_TRUE(fresh.IsValid());
    ASSERT_TRUE(PollUntil(client, [&] { return client.m_nState == CMyAsyncSocket::kStateConnected; }));
    const std::string text = "R 2 only this\n";
    EXPECT_TRUE(client.Send(text));
    // Leftover bytes of the flood would arrive ahead of the text and spoil the comparison.
    const std::string got = PeerReads(text.size(), fresh);
    // Compared inside EXPECT_TRUE so that a failure prints a size and 40 characters, not
    // megabytes.
    EXPECT_TRUE(got == text) << got.size() << " bytes arrived: " << got.substr(0, 40);
}

// Handling what had arrived before a send (a peer's stream of megabytes, a slow log) may take
// longer than the send may wait: the send still gets its whole wait, and keeps its connection.
TEST_F(SocketSendTest, TimeSpentOnWhatHadArrivedIsNotTakenFromTheSendsWait)
{
    Connect();
    client.m_nWaitLimitMs = 100;
    // Sleeps 300 ms in the handling of a read, against a send limit of 100 ms: a wait counted from
    // the start of Send would be used up before the write began. The blank after the 1 keeps event
    // numbers such as 16 from matching.
    client.Log = [&](const std::string& text, const CMyAsyncSocket&, const std::string&) {
        if (text.find("Event: 1 ") != std::string::npos)
            std::this_thread::sleep_for(std::chrono::milliseconds(3 * client.m_nWaitLimitMs));
    };
    peer.Write("I the peer's text, not read yet\n");
    // On the client's side before the send begins: nothing the peer wrote is unacknowledged.
    int nUnacknowledged = 1;
    // The client is deliberately not polled here, so the text stays in its kernel buffer until
    // Send finds it.
    ASSERT_TRUE(RepeatUntil([] {}, [&] {
        return ::ioctl(peer.Fd(), SIOCOUTQ, &nUnacknowledged) == 0 && nUnacknowledged == 0;
    })) << nUnacknowledged;

    const std::string reply = "R 200 the reply\n";
    EXPECT_TRUE(client.Send(reply)) << client.m_nSendError;
    EXPECT_TRUE(client.IsConnected());
    EXPECT_EQ(client.m_arrInfoLines.size(), 1u) << "what had arrived was handled first";
    EXPECT_EQ(PeerReads(reply.size(), peer), reply);
}

// More arrived than the poll before a send takes: a read is ready ahead of the write's completion
// and its handling (a slow log) may outlast the send's wait. The write is out all the same.
TEST_F(SocketSendTest, AReadReadyAheadOfTheWritesCompletionDoesNotMakeTheSendTimeOut)
{
    Connect();
    client.m_bBinary = true;
    client.m_nWaitLimitMs = 50;
    bool bSlowLog = true;
    client.Log = [&](const std::string& text, const CMyAsyncSocket&, const std::string&) {
        if (bSlowLog && text.find("Event: 1 ") != std::string::npos)
            std::this_thread::sleep_for(std::chrono::milliseconds(3 * client.m_nWaitLimitMs));
    };
    // Twice what one poll reads, so some of it is still unread when the write starts.
    peer.Write(std::string(2 * CMyAsyncSocket::kPollBytes, 'z'));

    const std::string reply = "R 200 the reply\n";
    EXPECT_TRUE(client.Send(reply)) << client.m_nSendError;
    // Switched off because PeerReads polls the client, and each further read would sleep another
    // 150 ms.
    bSlowLog = false;
    EXPECT_TRUE(client.IsConnected());
    EXPECT_EQ(PeerReads(reply.size(), peer), reply);
}

// A peer that hangs up while a send's write is under way (it reads nothing, so the text cannot all
// be out) has not had the text: a listener's send fails, a client's goes out again whole over a
// new connection. So too when handling the hang-up (a slow log) outlasts the send's wait.
TEST_F(SocketSendTest, APeerThatHangsUpUnderAWriteHasNotHadTheText)
{
    // Too much for the socket buffers, so the write is still under way when the peer hangs up.
    const std::string flood(16 * 1024 * 1024, 'x');
    struct HANG_UP_CASE
    {
        bool bListener;
        bool bSlowCloseLog;
    };
    for (const HANG_UP_CASE c : {HANG_UP_CASE{true, false}, HANG_UP_CASE{false, false}, HANG_UP_CASE{true, true},
                                 HANG_UP_CASE{false, true}})
    {
        const bool bListener = c.bListener;
        SCOPED_TRACE(std::string(bListener ? "listener" : "client") + (c.bSlowCloseLog ? ", slow close log" : ""));
        CMyAsyncSocket socket;
        // The long limit keeps time out of the plain cases. In the slow ones the log sleeps 2200
        // ms against a limit of 2000, so the hang-up is still being handled when the wait has run
        // out.
        socket.m_nWaitLimitMs = c.bSlowCloseLog ? 2000 : 60000;
        // The first hang-up's log line takes longer than the whole wait.
        bool bSlowLog = c.bSlowCloseLog;
        socket.Log = [&](const std::string& text, const CMyAsyncSocket&, const std::string&) {
            if (!bSlowLog || text.find("Event: 32 ") == std::string::npos)
                return;
            // Cleared before the sleep, so only the first hang-up is slow; the check at the end of
            // the loop reads it as proof that the line was logged.
            bSlowLog = false;
            std::this_thread::sleep_for(std::chrono::milliseconds(socket.m_nWaitLimitMs + 200));
        };
        TcpPeer first;
        if (bListener)
        {
            const int port = TcpPeer::FreePort();
            socket.Open("127.0.0.1", port);
            first = TcpPeer::ConnectTo(port);
        }
        else
        {
            socket.Connect("127.0.0.1", server.Port());
            first = server.Accept();
        }
        ASSERT_TRUE(first.IsValid());
        ASSERT_TRUE(PollUntil(socket, [&] { return socket.m_nState == CMyAsyncSocket::kStateConnected; }));

        // Once the text begins to arrive, the peer hangs up without reading it; a client's second
        // connection is read whole.
        std::string second;
        // The peer needs its own thread because Send holds this one until it succeeds or fails.
        std::thread peers([&] {
            pollfd arriving{first.Fd(), POLLIN, 0};
            // Waiting for the first bytes makes sure that the hang-up falls into the write. Only
            // the sending side is then shut down, since closing a socket with unread data would
            // reset the connection instead.
            ASSERT_EQ(::poll(&arriving, 1, 60000), 1);
            ::shutdown(first.Fd(), SHUT_WR);
            if (bListener)
                return;
            TcpPeer again = server.Accept();
            ASSERT_TRUE(again.IsValid());
            char block[65536];
            ssize_t n = 0;
            // Ends once the whole text is in, or earlier when the connection ends or fails, which
            // leaves second too short for the comparison.
            while (second.size() < flood.size() && (n = ::recv(again.Fd(), block, sizeof block, 0)) > 0)
                second.append(block, static_cast<size_t>(n));
        });
        const bool bSent = socket.Send(flood);
        // Joined before second is read, because the thread writes to it.
        peers.join();
        if (bListener)
        {
            EXPECT_FALSE(bSent);
            EXPECT_EQ(socket.m_nSendError, CMyAsyncSocket::kErrorNotConnected);
            EXPECT_EQ(socket.m_strReply, "Network error");
        }
        else
        {
            EXPECT_TRUE(bSent) << socket.m_nSendError;
            // Exactly one retry is used: the text goes out again from its first byte, and what the
            // first connection took does not count.
            EXPECT_EQ(socket.m_nRetriesLeft, CMyAsyncSocket::kSendRetries - 1);
            EXPECT_TRUE(second == flood) << second.size() << " bytes over the new connection";
        }
        EXPECT_FALSE(socket.IsSendPending());
        EXPECT_FALSE(bSlowLog) << "the hang-up was logged";
    }
}

TEST_F(SocketSendTest, APeerThatResetsTheConnectionShowsTheBoxAndClosesBothSockets)
{
    std::vector<std::string> boxes;
    client.MessageBox = [&boxes](const std::string& text, const std::string& caption) {
        boxes.push_back(text + "|" + caption);
    };
    Connect();
    // Closing with a zero linger time resets the connection.
    const linger reset{1, 0};
    ASSERT_EQ(::setsockopt(peer.Fd(), SOL_SOCKET, SO_LINGER, &reset, sizeof reset), 0);
    peer.Close();
    ASSERT_TRUE(PollUntil(client, [&] { return !boxes.empty(); }));
    // Exactly one box, with text and caption as the callback got them.
    EXPECT_EQ(boxes, std::vector<std::string>{"Connection Reset.|Error"});
    EXPECT_EQ(client.m_nState, CMyAsyncSocket::kStateClosed);
    EXPECT_EQ(client.m_nLastError, CMyAsyncSocket::kErrorConnectionReset);
}

TEST(MyAsyncSocketErrors, ErrorNumbersAndTheirTexts)
{
    const std::pair<int, const char*> cases[] = {
        {ENOTSOCK, "Not a socket"},
        {EADDRINUSE, "Address in use"},
        {ENETDOWN, "Network is down"},
        {ENETUNREACH, "Network is unreachable"},
        {ECONNRESET, "An existing connection was forcibly closed by the remote host"},
        {ENOTCONN, "Not connected"},
        {ECONNREFUSED, "Unknown"},
    };
    // A refused connection has a number of its own but no text, hence "Unknown".
    for (const auto& [errnoValue, text] : cases)
        EXPECT_EQ(CMyAsyncSocket::GetErrorText(CMyAsyncSocket::ErrorNumberFromErrno(errnoValue)), text) << errnoValue;
    // Winsock numbers come from a table, not from adding 10000: on Linux ENOTSOCK is 88, yet it
    // maps to 10038.
    EXPECT_EQ(CMyAsyncSocket::ErrorNumberFromErrno(ENOTSOCK), 10038);
    EXPECT_EQ(CMyAsyncSocket::ErrorNumberFromErrno(ENOTCONN), 10057);
}

} // namespace

namespace
{

TEST(MyAsyncSocketUdp, ADatagramGoesOutWholeAndAnUnresolvableHostSendsNothing)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    // Port 0 lets the kernel choose a free port, which is read back after the bind.
    sockaddr_in address = TcpPeer::Address("127.0.0.1", 0);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    const int port = ntohs(address.sin_port);

    CMyAsyncSocket::SendUdpDatagram("127.0.0.1", port, "abc");
    pollfd wait{fd, POLLIN, 0};
    ASSERT_EQ(::poll(&wait, 1, 5000), 1);
    // Larger than the datagram, so surplus bytes would show in the count that recv returns.
    char block[16];
    EXPECT_EQ(::recv(fd, block, sizeof block, 0), 3);
    EXPECT_EQ(std::string(block, 3), "abc");

    // A label longer than 63 characters is refused by the resolver itself, before any query.
    EXPECT_NO_THROW(CMyAsyncSocket::SendUdpDatagram(std::string(70, 'x'), port, "abc"));
    // Does not wait: -1 means that nothing is queued, so the call above sent no datagram here.
    EXPECT_EQ(::recv(fd, block, sizeof block, MSG_DONTWAIT), -1);
    ::close(fd);
}

} // namespace
