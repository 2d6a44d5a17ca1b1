#include "stationio/CMyAsyncSocket.h"

#include "core/TextEncodings.h"
#include "peers/TcpPeer.h"
#include "support/SocketPolling.h"

#include <gtest/gtest.h>


#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

TEST(MyAsyncSocket, AListenerFramesUtf16MessagesAndListensAgainAfterItsPeerHangsUp)
{
    CMyAsyncSocket listener;
    listener.m_strStartMarker = "<mos>";
    listener.m_strEndMarker = "</mos>";
    listener.m_bUtf16 = true;
    const int port = TcpPeer::FreePort();
    listener.Open("127.0.0.1", port);
    ASSERT_TRUE(listener.IsListening());
    {
        TcpPeer peer = TcpPeer::ConnectTo(port);
        ASSERT_TRUE(PollUntil({&listener}, [&] { return listener.m_nState == CMyAsyncSocket::kStateConnected; }));
        peer.Write(Utf16("junk<mos><roAck/></mos><mos>b\xC3\xA9</mos>"));
        ASSERT_TRUE(PollUntil({&listener}, [&] { return listener.m_arrCommandLines.size() == 2; }));
        EXPECT_EQ(listener.m_arrCommandLines[0], "<mos><roAck/></mos>");
        EXPECT_EQ(listener.m_arrCommandLines[1], "<mos>b\xC3\xA9</mos>");
    }
    ASSERT_TRUE(PollUntil({&listener}, [&] { return listener.m_nState == CMyAsyncSocket::kStateClosed; }));
    ASSERT_TRUE(PollUntil({&listener}, [&] { return listener.IsListening(); }));
    TcpPeer next = TcpPeer::ConnectTo(port);
    EXPECT_TRUE(PollUntil({&listener}, [&] { return listener.m_nState == CMyAsyncSocket::kStateConnected; }));
}

TEST(MyAsyncSocket, AClientConnectsSendsAndReconnectsToSendAgain)
{
    const TcpPeer server = TcpPeer::Listen();
    CMyAsyncSocket client;
    client.m_bUtf16 = true;
    EXPECT_TRUE(client.Connect("127.0.0.1", server.Port()));
    TcpPeer first = server.Accept();
    ASSERT_TRUE(first.IsValid());
    ASSERT_TRUE(PollUntil({&client}, [&] { return client.m_nState == CMyAsyncSocket::kStateConnected; }));
    EXPECT_TRUE(client.Send("<mos>a</mos>"));
    std::string got;
    PollUntil({&client}, [&] { first.TakeArrived(got); return got.size() >= 24; });
    EXPECT_EQ(got, Utf16("<mos>a</mos>"));
    EXPECT_TRUE(client.SendString(""));

    first.Close();
    ASSERT_TRUE(PollUntil({&client}, [&] { return !client.IsConnected(); }));
    EXPECT_TRUE(client.Send("<mos>b</mos>"));
    TcpPeer second = server.Accept();
    ASSERT_TRUE(second.IsValid());
    got.clear();
    PollUntil({&client}, [&] { second.TakeArrived(got); return got.size() >= 24; });
    EXPECT_EQ(got, Utf16("<mos>b</mos>")) << "the whole text again, over the new connection";
}

TEST(MyAsyncSocket, FramedMessagesSurviveBeingCutAnywhereAndZeroUnitsBetweenThemAreDropped)
{
    const std::string streams[] = {
        Utf16("junk<mos><roAck/></mos><mos>b\xC3\xA9</mos>"),
        Utf16("junk<mos><roAck/></mos>") + std::string(4, '\0') + Utf16("<mos>b\xC3\xA9</mos>"),
    };
    for (const std::string& bytes : streams)
    {
        CMyAsyncSocket socket;
        socket.m_strStartMarker = "<mos>";
        socket.m_strEndMarker = "</mos>";
        socket.m_bUtf16 = true;
        // Every cut: inside a code unit, inside either marker, between the messages.
        for (size_t cut = 1; cut <= bytes.size(); ++cut)
        {
            socket.m_arrCommandLines.clear();
            socket.OnReceive(bytes.data(), cut);
            socket.OnReceive(bytes.data() + cut, bytes.size() - cut);
            ASSERT_EQ(socket.m_arrCommandLines.size(), 2u) << "cut at " << cut << " of " << bytes.size();
            EXPECT_EQ(socket.m_arrCommandLines[0], "<mos><roAck/></mos>");
            EXPECT_EQ(socket.m_arrCommandLines[1], "<mos>b\xC3\xA9</mos>");
        }
    }
}

CMyAsyncSocket& Framed(CMyAsyncSocket& socket)
{
    socket.m_strStartMarker = "<mos>";
    socket.m_strEndMarker = "</mos>";
    socket.m_bUtf16 = true;
    return socket;
}

struct BrokenOffCase
{
    const char* name;
    std::string stream;
    std::vector<std::string> messages;
    std::vector<std::string> logged; // a line for each message broken off
};

// "Dropped a received message of <bytes on the wire> bytes: ..." for a message cut off as sent.
std::string CutLine(const std::string& cut, const std::string& messageId = {})
{
    return "Dropped a received message of " + std::to_string(Utf16(cut).size()) +
           " bytes: the next message began before it ended." + (messageId.empty() ? "" : " messageID: " + messageId);
}

// The one line for messages cut one after another.
std::string CutRunLine(const std::string& cut, size_t count, const std::string& messageId = {})
{
    return "Dropped " + std::to_string(count) + " received messages of " + std::to_string(Utf16(cut).size()) +
           " bytes in all: each one's next message began before it ended." +
           (messageId.empty() ? "" : " messageID: " + messageId);
}

// A start marker inside a CDATA section or a comment is the message's own text; the first end
// marker ends the message wherever it stands, and a section still open there never closed, so the
// first start marker in it begins the next message.
TEST(MyAsyncSocket, AMessageBrokenOffByTheNextStartMarkerIsDroppedAndLoggedAndTheNextOneFiledWhole)
{
    const std::string cdata = "<mos><roStorySend><p><![CDATA[see <mos> tag]]></p></roStorySend></mos>";
    const std::string comment = "<mos><!-- <mos> is the envelope --></mos>";
    const auto overlapped = [](const std::string& closing) {
        return "<mos><messageID>5</messageID><roStorySend><!-- see <mos> " + closing + "</roStorySend></mos>";
    };
    const BrokenOffCase cases[] = {
        {"a cut message, then a whole one", "<mos><messageID>5</messageID><heartbeat><mos>b</mos>", {"<mos>b</mos>"},
         {CutLine("<mos><messageID>5</messageID><heartbeat>", "5")}},
        {"two cut ones", "<mos>a<mos><mos>b</mos>", {"<mos>b</mos>"}, {CutRunLine("<mos>a<mos>", 2)}},
        {"between whole ones", "<mos>a</mos><mos>cut<mos>b</mos><mos>c</mos>",
         {"<mos>a</mos>", "<mos>b</mos>", "<mos>c</mos>"}, {CutLine("<mos>cut")}},
        {"a start marker inside a CDATA section", cdata + "<mos>b</mos>", {cdata, "<mos>b</mos>"}, {}},
        {"a start marker inside a comment", comment, {comment}, {}},
        // The comment's closer overlaps the opener of the message begun inside it.
        {"a comment closed inside an opener", overlapped("<!-->"), {overlapped("<!-->")}, {}},
        {"a comment closed behind an opener's dashes", overlapped("<!--->"), {overlapped("<!--->")}, {}},
        {"a real start marker after a CDATA section", "<mos>é<![CDATA[<mos>]]>ü<mos>b</mos>", {"<mos>b</mos>"},
         {CutLine("<mos>é<![CDATA[<mos>]]>ü")}},
        {"an end marker inside a CDATA section", "<mos>a<![CDATA[see </mos> tag]]></mos><mos>b</mos>",
         {"<mos>a<![CDATA[see </mos>", "<mos>b</mos>"}, {}},
        {"a CDATA section broken off", "<mos><messageID>6</messageID><p><![CDATA[broken<mos>b</mos><mos>c</mos>",
         {"<mos>b</mos>", "<mos>c</mos>"}, {CutLine("<mos><messageID>6</messageID><p><![CDATA[broken", "6")}},
        {"a comment broken off", "<mos>a<!-- broken<mos>b</mos>", {"<mos>b</mos>"}, {CutLine("<mos>a<!-- broken")}},
        {"a section broken off after a whole one", "<mos>a<![CDATA[<mos>]]>é<![CDATA[ü<mos>b</mos>", {"<mos>b</mos>"},
         {CutLine("<mos>a<![CDATA[<mos>]]>é<![CDATA[ü")}},
    };
    for (const BrokenOffCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string bytes = Utf16(c.stream);
        // Every cut, inside the markers too.
        for (size_t cut = 1; cut <= bytes.size(); ++cut)
        {
            std::vector<std::string> logged; // outlives the socket, which may log as it goes
            CMyAsyncSocket socket;
            Framed(socket);
            socket.Log = [&](const std::string& text, const CMyAsyncSocket&, const std::string&) { logged.push_back(text); };
            socket.OnReceive(bytes.data(), cut);
            socket.OnReceive(bytes.data() + cut, bytes.size() - cut);
            EXPECT_EQ(std::vector<std::string>(socket.m_arrCommandLines.begin(), socket.m_arrCommandLines.end()),
                      c.messages)
                << "cut at " << cut;
            EXPECT_EQ(logged, c.logged) << "cut at " << cut;
        }
    }
}

struct TooLongCase
{
    const char* name;
    std::string tooLong;            // what the too-long message is, up to the next one
    std::vector<std::string> lines; // the log lines of its drop, and of messages broken off around it
    std::string fits = {};          // a whole message behind it, filed
};

TEST(MyAsyncSocket, AMessageLongerThanTheBufferIsDroppedAndLoggedWithItsSizeAndMessageId)
{
    const std::string head = "<mos>\n<mosID>QUILLATON</mosID>\n<messageID>77</messageID>\n";
    const std::string body(5000, 'x');
    const std::string buffer = "longer than the receive buffer of 3000 bytes.";
    std::string cjk;
    for (int n = 0; n < 2500; ++n)
        cjk += "\xE6\x96\xB0"; // U+65B0: two bytes on the wire, three once read
    const auto dropped = [&](const std::string& tooLong, const std::string& messageId = "77") {
        return "Dropped a received message of " + std::to_string(Utf16(tooLong).size()) + " bytes: " + buffer +
               " messageID: " + messageId;
    };
    const auto upToLimit = [&](size_t characters) { return head + std::string(characters - head.size(), 'y'); };
    const std::string hidden = "see <mos> tag";
    const std::string fits = "<mos><messageID>32</messageID><roStorySend>" + std::string(800, 'z') + "</roStorySend></mos>";
    const std::string openStoryUpToTag = head + "<p><![CDATA[" + std::string(1600, 'y') + "see ";
    const std::string openStory = openStoryUpToTag + "<mos> tag" + std::string(800, 'y');
    const auto tooLongStory = [](const std::string& markup) {
        return "<mos><messageID>32</messageID><roStorySend>" + std::string(1500, 'z') + markup + std::string(600, 'z') +
               "</roStorySend></mos>";
    };
    const std::string mention = "<mos> tag " + std::string(36, 'y') + "see ";
    const std::string lastMention = "<mos> tag " + std::string(36, 'y') + "</mos>";
    std::string mentions = head + "<p><![CDATA[see ";
    for (int n = 0; n < 60; ++n)
        mentions += mention;
    const auto overLimit = [](int messageId) {
        return "<mos><messageID>" + std::to_string(messageId) + "</messageID>" + std::string(3000, 'x');
    };
    const std::string openSection = head + "<p><![CDATA[" + std::string(200, 'x');
    std::string overLimitRun;
    for (int n = 2; n <= 4; ++n)
        overLimitRun += overLimit(n);
    const TooLongCase cases[] = {
        {"ended", head + body + "</mos>", {"Dropped a received message of 10126 bytes: " + buffer + " messageID: 77"}},
        // A malformed identifier is named by its first 64 characters.
        {"with an identifier of 100 characters", "<mos><messageID>" + std::string(100, 'i') + "</messageID>" + body + "</mos>",
         {dropped("<mos><messageID>" + std::string(100, 'i') + "</messageID>" + body + "</mos>", std::string(64, 'i'))}},
        // Characters, not bytes: a cut one would leave the log line invalid UTF-8.
        {"with an identifier of 70 Chinese characters",
         "<mos><messageID>" + cjk.substr(0, 210) + "</messageID>" + body + "</mos>",
         {dropped("<mos><messageID>" + cjk.substr(0, 210) + "</messageID>" + body + "</mos>", cjk.substr(0, 192))}},
        {"without an identifier", "<mos>" + body + "</mos>",
         {"Dropped a received message of 10022 bytes: " + buffer}},
        {"broken off by the next", head + body,
         {"Dropped a received message of 10114 bytes: " + buffer + " messageID: 77"}},
        {"with a start marker in its CDATA section", head + "<![CDATA[" + body + "<mos>x]]></mos>",
         {"Dropped a received message of 10162 bytes: " + buffer + " messageID: 77"}},
        {"ended inside its CDATA section", head + "<![CDATA[" + body + "</mos>x]]></mos>",
         {"Dropped a received message of 10144 bytes: " + buffer + " messageID: 77"}},
        {"broken off inside its CDATA section", head + "<![CDATA[" + body,
         {"Dropped a received message of 10132 bytes: " + buffer + " messageID: 77"}},
        {"broken off inside a CDATA section begun after the drop", head + body + "<![CDATA[x",
         {"Dropped a received message of 10134 bytes: " + buffer + " messageID: 77"}},
        {"in Chinese, counted as it came over the wire", head + cjk + "</mos>", {dropped(head + cjk + "</mos>")}},
        // A message of up to 3000 bytes on the wire (1500 characters) is kept; the held text passes
        // the limit at its 1501st character, or at the first read behind it.
        {"20 bytes under the limit, kept", "", {}, upToLimit(1484) + "</mos>"},
        {"at the limit, kept", "", {}, upToLimit(1494) + "</mos>"},
        {"ended past the limit", upToLimit(1495) + "</mos>", {dropped(upToLimit(1495) + "</mos>")}},
        {"broken off by the next start marker cut at the limit", upToLimit(1498), {CutLine(upToLimit(1498), "77")}},
        {"with a CDATA opener cut at the limit", upToLimit(1496) + "<![CDATA[" + hidden + "]]></mos>",
         {dropped(upToLimit(1496) + "<![CDATA[" + hidden + "]]></mos>")}},
        {"with a comment opener cut at the limit", upToLimit(1498) + "<!--" + hidden + "--></mos>",
         {dropped(upToLimit(1498) + "<!--" + hidden + "--></mos>")}},
        // The next message fills the buffer, begun inside the one broken off.
        {"broken off inside its CDATA section, the next one fitting", head + "<p><![CDATA[" + std::string(200, 'x'),
         {CutLine(head + "<p><![CDATA[" + std::string(200, 'x'), "77")}, fits},
        {"broken off inside its comment, the next one fitting", head + "<p><!-- " + std::string(200, 'x'),
         {CutLine(head + "<p><!-- " + std::string(200, 'x'), "77")}, fits},
        // Story text "<mos>" in a section never closed begins the next message, which the one behind
        // it breaks off in turn.
        {"broken off inside its CDATA section with a start marker in it, the next one fitting", openStory,
         {dropped(openStoryUpToTag), CutLine(openStory.substr(openStoryUpToTag.size()))}, fits},
        // Each message gets its own line, and a start marker in the next one's own section is its text.
        {"broken off inside its CDATA section, the next one too long", head + "<p><![CDATA[" + std::string(200, 'x') + tooLongStory(""),
         {CutLine(head + "<p><![CDATA[" + std::string(200, 'x'), "77"), dropped(tooLongStory(""), "32")}},
        {"broken off inside its CDATA section, the next one too long with a start marker in its comment",
         head + "<p><![CDATA[" + std::string(200, 'x') + tooLongStory("<!-- see <mos> tag -->"),
         {CutLine(head + "<p><![CDATA[" + std::string(200, 'x'), "77"),
          dropped(tooLongStory("<!-- see <mos> tag -->"), "32")}},
        {"broken off inside its comment, the next one too long with a start marker in its CDATA section",
         head + "<p><!-- " + std::string(200, 'x') + tooLongStory("<![CDATA[see <mos> tag]]>"),
         {CutLine(head + "<p><!-- " + std::string(200, 'x'), "77"),
          dropped(tooLongStory("<![CDATA[see <mos> tag]]>"), "32")}},
        // A long story that mentions "<mos>" often, broken off: each mention begins a message that the
        // next one breaks off, all logged in one line, and the last one ends at the end marker.
        {"broken off inside its CDATA section, mentioning the start marker often", mentions,
         {CutRunLine(mentions, 61, "77")}, lastMention},
        // Too-long messages one after another inside a section never closed: the run's line counts
        // them all as too long and says nothing of cut ones.
        {"broken off inside its CDATA section, four too-long ones behind it",
         openSection + overLimit(1) + overLimitRun,
         {CutLine(openSection, "77"), dropped(overLimit(1), "1"),
          "Dropped 3 received messages of " + std::to_string(Utf16(overLimitRun).size()) +
              " bytes in all: 3 of them were longer than the receive buffer of 3000 bytes. messageID: 2"}},
    };
    for (const TooLongCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string bytes = Utf16(c.tooLong + c.fits + "<mos>b</mos>");
        std::vector<std::string> messages{"<mos>b</mos>"};
        if (!c.fits.empty())
            messages.insert(messages.begin(), c.fits);
        // Large reads, and small odd ones that cut the markers and the code units.
        for (const size_t read : {1000, 251, 37, 7, 1})
        {
            SCOPED_TRACE(read);
            std::vector<std::string> logged; // outlives the socket, which may log as it goes
            CMyAsyncSocket socket;
            Framed(socket).m_nBufferSize = 3000;
            socket.Log = [&](const std::string& text, const CMyAsyncSocket&, const std::string&) { logged.push_back(text); };
            for (size_t done = 0; done < bytes.size(); done += read)
                socket.OnReceive(bytes.data() + done, std::min<size_t>(read, bytes.size() - done));
            EXPECT_EQ(logged, c.lines);
            EXPECT_EQ(std::vector<std::string>(socket.m_arrCommandLines.begin(), socket.m_arrCommandLines.end()),
                      messages);
        }
    }
}

// What a connection holds that is known to be lost: a cut message waiting for the run it may
// join, or a too-long message whose end has not come. Closing or deleting the socket logs it, as a
// new connection would; a too-long one is as long as the bytes that had come.
TEST(MyAsyncSocket, DropsNotLoggedYetAreLoggedWhenTheSocketIsClosedOrDeleted)
{
    const std::string cut = "<mos><messageID>5</messageID><roList>";
    const std::string tooLong = "<mos><messageID>6</messageID><roList>" + std::string(2000, 'x');
    const std::string tooLongLine = "Dropped a received message of " + std::to_string(Utf16(tooLong).size()) +
                                    " bytes: longer than the receive buffer of 3000 bytes. messageID: 6";
    struct PendingCase
    {
        const char* name;
        std::string stream;
        std::vector<std::string> lines;
    };
    const PendingCase cases[] = {
        {"a cut message", cut + "<mos>b", {CutLine(cut, "5")}},
        {"a too-long message unfinished", tooLong, {tooLongLine}},
        {"both", cut + tooLong, {CutLine(cut, "5"), tooLongLine}},
    };
    for (const PendingCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (const bool bDelete : {false, true})
        {
            SCOPED_TRACE(bDelete ? "deleted" : "closed");
            std::vector<std::string> logged;
            auto socket = std::make_unique<CMyAsyncSocket>();
            Framed(*socket).m_nBufferSize = 3000;
            socket->Log = [&](const std::string& text, const CMyAsyncSocket&, const std::string&) { logged.push_back(text); };
            const std::string bytes = Utf16(c.stream);
            socket->OnReceive(bytes.data(), bytes.size());
            EXPECT_EQ(logged, std::vector<std::string>{});
            if (bDelete)
                socket.reset();
            else
                socket->Close();
            EXPECT_EQ(logged, c.lines);
            // Once only: deleting the closed socket logs nothing more.
            if (socket)
                socket.reset();
            EXPECT_EQ(logged, c.lines);
        }
    }
}

struct JunkCase
{
    const char* name;
    std::string head;
    std::string unit; // repeated behind the head
    size_t repeats;
    std::function<std::vector<std::string>(const std::string& junk)> lines;
};

// Markup a peer repeats without end: messages begun inside sections begun inside messages, or
// too-long and cut messages in turn inside a section never closed. What the socket holds stays
// within the receive limit and a read, the drops are logged in a few counted lines, and the next
// whole message is filed once.
TEST(MyAsyncSocket, APeerRepeatingMessagesInsideSectionsCannotGrowWhatTheSocketHolds)
{
    const int limit = 3000;
    const std::string tooLong = "<mos>" + std::string(limit, 'x');
    // Each start marker began a message that the next one broke off.
    const auto allCut = [](const std::string& junk) {
        size_t starts = 0;
        for (size_t at = junk.find("<mos>"); at != std::string::npos; at = junk.find("<mos>", at + 1))
            ++starts;
        return std::vector<std::string>{CutRunLine(junk, starts, "1")};
    };
    const size_t turns = 550;
    const std::string sectionHead = "<mos><messageID>1</messageID><![CDATA[";
    const JunkCase cases[] = {
        {"start markers in CDATA sections", "<mos><messageID>1</messageID>", "<![CDATA[<mos>", 110000, allCut},
        {"start markers in comments and CDATA sections in turn", "<mos><messageID>1</messageID>",
         "<!--<mos><![CDATA[<mos>", 70000, allCut},
        {"too-long and cut messages in turn inside a section", sectionHead, tooLong + "<mos>cut", turns,
         [&](const std::string& junk) {
             const size_t runBytes = Utf16(junk).size() - Utf16(sectionHead).size() - Utf16(tooLong).size();
             return std::vector<std::string>{
                 CutLine(sectionHead, "1"),
                 "Dropped a received message of " + std::to_string(Utf16(tooLong).size()) +
                     " bytes: longer than the receive buffer of 3000 bytes.",
                 "Dropped " + std::to_string(2 * turns - 1) + " received messages of " + std::to_string(runBytes) +
                     " bytes in all: " + std::to_string(turns - 1) + " of them were longer than the receive buffer of 3000 bytes, each other one's next "
                     "message began before it ended."};
         }},
    };
    const std::string whole = "<mos><messageID>9</messageID><heartbeat/></mos>";
    for (const JunkCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string junk = c.head;
        for (size_t n = 0; n < c.repeats; ++n)
            junk += c.unit;
        const std::string bytes = Utf16(junk + whole);
        ASSERT_GT(bytes.size(), 3000000u);
        for (const size_t read : {7, 65536})
        {
            SCOPED_TRACE(read);
            std::vector<std::string> logged; // outlives the socket, which may log as it goes
            CMyAsyncSocket socket;
            Framed(socket).m_nBufferSize = limit;
            socket.Log = [&](const std::string& text, const CMyAsyncSocket&, const std::string&) { logged.push_back(text); };
            // Every message begins with a start marker of ten bytes on the wire; the held ones began
            // within the limit and the last read, and three more may stand for the dropped ones.
            const size_t maxFrames = (limit + read) / Utf16("<mos>").size() + 3;
            CMyAsyncSocket::FRAMING_HELD most;
            for (size_t done = 0; done < bytes.size(); done += read)
            {
                socket.OnReceive(bytes.data() + done, std::min<size_t>(read, bytes.size() - done));
                const CMyAsyncSocket::FRAMING_HELD held = socket.GetFramingHeld();
                most = {std::max(most.nFrames, held.nFrames), std::max(most.nPendingDrops, held.nPendingDrops),
                        std::max(most.nHeldChars, held.nHeldChars)};
            }
            EXPECT_LE(most.nFrames, maxFrames);
            EXPECT_LE(most.nPendingDrops, 2 * maxFrames);
            EXPECT_LE(most.nHeldChars, limit + read);
            EXPECT_EQ(std::vector<std::string>(socket.m_arrCommandLines.begin(), socket.m_arrCommandLines.end()),
                      std::vector<std::string>{whole});
            EXPECT_EQ(logged, c.lines(junk));
        }
    }
}

TEST(MyAsyncSocket, ACharacterOutsideTheBasicPlaneCutBetweenItsSurrogatesArrivesWhole)
{
    CMyAsyncSocket listener;
    Framed(listener);
    const int port = TcpPeer::FreePort();
    listener.Open("127.0.0.1", port);
    TcpPeer peer = TcpPeer::ConnectTo(port);
    ASSERT_TRUE(PollUntil(listener, [&] { return listener.m_nState == CMyAsyncSocket::kStateConnected; }));

    const std::string emoji = "\xF0\x9F\x98\x80"; // U+1F600, a surrogate pair in UTF-16
    const std::string bytes = Utf16("<mos>a</mos><mos>x" + emoji + "</mos>");
    const size_t cut = Utf16("<mos>a</mos><mos>x").size() + 2; // behind the high surrogate
    peer.Write(bytes.substr(0, cut));
    // The first message shows that the first segment was read on its own.
    ASSERT_TRUE(PollUntil(listener, [&] { return listener.m_arrCommandLines.size() == 1; }));
    peer.Write(bytes.substr(cut));
    ASSERT_TRUE(PollUntil(listener, [&] { return listener.m_arrCommandLines.size() == 2; }));
    EXPECT_EQ(listener.m_arrCommandLines[1], "<mos>x" + emoji + "</mos>");
}

// What a dropped connection left half received: a cut message, or the first byte of a code unit.
const std::string kLeftovers[] = {Utf16("<mos><roAck>"), Utf16("<mos>a</mos>") + std::string(1, '\0')};

TEST(MyAsyncSocket, ANewPeerOfAListenerGetsNothingOfTheLastPeersHalfReceivedTextOrUnsentReply)
{
    for (const std::string& leftover : kLeftovers)
    {
        CMyAsyncSocket listener;
        Framed(listener);
        const int port = TcpPeer::FreePort();
        listener.Open("127.0.0.1", port);
        {
            TcpPeer first = TcpPeer::ConnectTo(port);
            first.Write(leftover);
        }
        // Everything the peer sent is read before its hang-up is seen.
        ASSERT_TRUE(PollUntil({&listener}, [&] { return listener.m_nState == CMyAsyncSocket::kStateClosed; }));
        listener.m_arrCommandLines.clear();
        listener.Send("<mos>for the first peer</mos>");
        ASSERT_TRUE(PollUntil({&listener}, [&] { return listener.IsListening(); }));

        TcpPeer second = TcpPeer::ConnectTo(port);
        second.Write(Utf16("<mos>b</mos>"));
        ASSERT_TRUE(PollUntil({&listener}, [&] { return !listener.m_arrCommandLines.empty(); }));
        EXPECT_EQ(listener.m_arrCommandLines, std::deque<std::string>{"<mos>b</mos>"});

        listener.Send("<mos>c</mos>");
        std::string got;
        ASSERT_TRUE(PollUntil({&listener}, [&] { second.TakeArrived(got); return got.size() >= 24; }));
        EXPECT_EQ(got, Utf16("<mos>c</mos>"));
    }
}

TEST(MyAsyncSocket, AClientsNewConnectionGetsNothingOfTheLastConnectionsHalfReceivedText)
{
    for (const std::string& leftover : kLeftovers)
    {
        const TcpPeer server = TcpPeer::Listen();
        CMyAsyncSocket client;
        Framed(client);
        client.Connect("127.0.0.1", server.Port());
        {
            TcpPeer first = server.Accept();
            first.Write(leftover);
        }
        ASSERT_TRUE(PollUntil({&client}, [&] { return client.m_nState == CMyAsyncSocket::kStateClosed; }));
        client.m_arrCommandLines.clear();

        client.Connect("127.0.0.1", server.Port());
        TcpPeer second = server.Accept();
        second.Write(Utf16("<mos>b</mos>"));
        ASSERT_TRUE(PollUntil({&client}, [&] { return !client.m_arrCommandLines.empty(); }));
        EXPECT_EQ(client.m_arrCommandLines, std::deque<std::string>{"<mos>b</mos>"});
    }
}

struct LINE_CASE
{
    int nLineMode;
    const char* text;
    size_t nCommands;
    size_t nReplies;
    size_t nInfos;
};

TEST(MyAsyncSocket, LinesAreFiledByTheirFirstLetterAndShortOnesDropped)
{
    const LINE_CASE cases[] = {
        {0, "C 0 Play;\nR 200 OK\nI info line\n", 1, 1, 1},
        {0, "R 200\nC 0 Stop;\n", 1, 0, 0},        // "R 200" is too short, the next line counts
        {0, "C 0 cut with no line feed", 1, 0, 0}, // the last piece is a line too, a tick later
        {3, "C 0 Play;\nR\nx\n", 0, 3, 0},         // mode 3 files everything as replies
    };
    for (const LINE_CASE& c : cases)
    {
        CMyAsyncSocket socket;
        socket.m_nLineMode = c.nLineMode;
        socket.OnReceive(c.text, std::char_traits<char>::length(c.text));
        PollUntil(socket, [&] {
            return socket.m_arrCommandLines.size() + socket.m_arrReplyLines.size() + socket.m_arrInfoLines.size() >=
                   c.nCommands + c.nReplies + c.nInfos;
        });
        EXPECT_EQ(socket.m_arrCommandLines.size(), c.nCommands) << c.text;
        EXPECT_EQ(socket.m_arrReplyLines.size(), c.nReplies) << c.text;
        EXPECT_EQ(socket.m_arrInfoLines.size(), c.nInfos) << c.text;
    }
}

} // namespace
