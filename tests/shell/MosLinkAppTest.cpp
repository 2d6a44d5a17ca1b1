/*
 * Runs the program against a newsroom computer played by loopback sockets and checks what it
 * answers, queues and logs. The socket tests write the settings, start the program, build a main
 * frame and then step that frame by hand until the expected bytes or state have appeared; the log
 * is read after that. Large input is written from a second thread while the test thread keeps the
 * program reading. The last two tests make no connection and look at the queue of outgoing
 * requests and the rundown lists instead.
 */
#include "StartupSettingsFixture.h"

#include "shell/frame/CMainFrame.h"
#include "core/TextEncodings.h"
#include "newsroomlink/CMosLog.h"
#include "newsroomlink/CMosLink.h"
#include "peers/TcpPeer.h"
#include "support/RelayFrames.h"
#include "support/SocketPolling.h"

#include <fmt/format.h>

#include <functional>
#include <string>
#include <thread>

namespace
{

// The first test and the last two write their own settings; the ones between share StartLoggedLink
// and read its log.
class MosLinkAppTest : public StartupSettingsTest
{
protected:
    // Runs the frame's two heartbeat steps until the condition holds.
    bool PumpUntil(CMainFrame& frame, const std::function<bool()>& done)
    {
        // Both steps run in every round, so one helper serves tests that wait for a newsroom
        // answer and tests that wait for a relay answer. The caller must check the result, since
        // false means the condition was not met.
        return RepeatUntil(
            [&] {
                frame.PumpMosMessages();
                frame.ServeCommandRelay();
            },
            done);
    }

    // The program on 127.0.0.2 with its MOS log on, towards a newsroom computer whose two ports
    // listen on 127.0.0.1; extra settings go into [ROSS MOS].
    CQVApp& StartLoggedLink(const std::string& extra = "")
    {
        // The extra text lands at the end of [ROSS MOS], right before the next section header, so
        // it has to end with a line break; without one "[TraceLog]" would run into its last line
        // and the log would not be switched on.
        WriteFiles(fmt::format("[MOS]\nProvider=ROSS_MOS\n[ROSS MOS]\nNCS TCPIP Address=127.0.0.1\n"
                               "This PC TCPIP Address=127.0.0.2\nMOS 10540 Port number={}\nMOS 10541 Port number={}\n"
                               "{}[TraceLog]\nApp Trace Log MOS Enabled=Yes\n",
                               ncsMosPort.Port(), ncsNcsPort.Port(), extra),
                   "");
        return Start();
    }
    // The second CMosLog is used just to work out the file name from the program's log folder and
    // clock; nothing is written through it.
    static std::string MosLogText(CQVApp& app)
    {
        CMosLog log;
        log.m_strFolder = app.m_strLogsPath;
        return TestHome::Read(log.FileName(app.m_clock.Now()));
    }

    const TcpPeer ncsMosPort = TcpPeer::Listen("127.0.0.1");
    const TcpPeer ncsNcsPort = TcpPeer::Listen("127.0.0.1");
};

TEST_F(MosLinkAppTest, TheHeartbeatStepsAnswerTheNcsAndRelayFramesOverTheConnectionsStartUpMade)
{
    // The newsroom system on 127.0.0.1; this computer on 127.0.0.2, so both may use the ports.
    const TcpPeer mosPort = TcpPeer::Listen("127.0.0.1");
    const TcpPeer ncsPort = TcpPeer::Listen("127.0.0.1");
    const int relayPort = TcpPeer::FreePort();
    // "Message ID=41" is where the program's own numbering starts: the relayed request below goes
    // out as 42, while the heartbeat answer repeats the 7 it was sent.
    WriteFiles(fmt::format("[MOS]\nProvider=ROSS_MOS\n[ROSS MOS]\nNCS TCPIP Address=127.0.0.1\n"
                           "This PC TCPIP Address=127.0.0.2\nMOS 10540 Port number={}\nMOS 10541 Port number={}\n"
                           "Message ID=41\n[TCPIP Command]\nEnable=Yes\nPort number={}\n",
                           mosPort.Port(), ncsPort.Port(), relayPort),
               "");
    CQVApp& app = Start();
    EXPECT_EQ(app.m_strTcpCommandListenAddress, "127.0.0.1") << "the relay stays on this PC by default";
    CMainFrame frame(app);

    TcpPeer ncs = TcpPeer::ConnectTo(mosPort.Port(), "127.0.0.2");
    ncs.Write(Utf16("<mos>\n<mosID>QUILLATON</mosID>\n<ncsID>INCEPTION</ncsID>\n<messageID>7</messageID>\n"
                    "<heartbeat></heartbeat></mos>"));
    // Bytes gather here over several rounds. Dividing the size by two leaves out half a character
    // that has arrived so far: 7 bytes are read as 3 characters.
    std::string got;
    ASSERT_TRUE(PumpUntil(frame, [&] { ncs.TakeArrived(got); return Utf16BEToText(got, got.size() / 2).find("</mos>") != std::string::npos; }));
    // Compared just as far as the opening time tag, since the time itself changes from run to run.
    EXPECT_NE(Utf16BEToText(got, got.size() / 2).find("<messageID>7</messageID>\n<heartbeat><time>"), std::string::npos);

    TcpPeer client = TcpPeer::ConnectTo(relayPort);
    // The frame carries a bare "<roReq/>"; the program adds the mos envelope, the two IDs and the
    // message number before sending it on.
    client.Write(Frame(Field(0, Le32(1)) + Field(1, Le32(1)) + Body("<roReq/>")));
    std::string answer;
    ASSERT_TRUE(PumpUntil(frame, [&] { client.TakeArrived(answer); return answer == "OK"; }));
    // The program connected at start-up and the connection has been waiting in the listening
    // socket since then, so accepting it this late loses nothing.
    TcpPeer toNcs = ncsPort.Accept();
    std::string sent;
    ASSERT_TRUE(PumpUntil(frame, [&] { toNcs.TakeArrived(sent); return Utf16BEToText(sent, sent.size() / 2).find("</mos>") != std::string::npos; }));
    // Comparing the whole text also shows that nothing else went out on this connection ahead of
    // the relayed request.
    EXPECT_EQ(Utf16BEToText(sent, sent.size() / 2),
              "<mos>\n<mosID>QUILLATON</mosID>\n<ncsID>INCEPTION</ncsID>\n<messageID>42</messageID>\n<roReq/></mos>");
}

TEST_F(MosLinkAppTest, AMessageTooLongForTheBufferGoesToTheMosLogAndACutOneSwallowsNothing)
{
    // One megabyte counts as 1,000,000 bytes here, as the expected log line below says.
    CQVApp& app = StartLoggedLink("MOS Socket Buffer Size In MB=1\n");
    CMainFrame frame(app);
    const std::string head = "<mos>\n<mosID>QUILLATON</mosID>\n<ncsID>INCEPTION</ncsID>\n<messageID>";
    // Each character takes two bytes on the wire, so 1,500,000 of them make about 3 MB, three
    // times the buffer.
    const std::string tooLong = head + "8</messageID>\n<roCreate>" + std::string(1'500'000, 'x') + "</roCreate></mos>";
    // Ends in the middle of a tag, with the next "<mos>" directly behind it. That start is the
    // sole sign that message 9 will never be completed.
    const std::string cut = head + "9</messageID>\n<heart";
    const std::string whole = head + "10</messageID>\n<heartbeat></heartbeat></mos>";

    TcpPeer ncs = TcpPeer::ConnectTo(ncsMosPort.Port(), "127.0.0.2");
    // Far more than the connection holds unread: written while the program reads.
    std::thread writer([&] { ncs.Write(Utf16(tooLong + cut + whole)); });
    std::string got;
    // Waiting for the first "</mos>" is enough, because messages 8 and 9 must get no answer. If
    // one did, the check for messageID 10 below would fail.
    const bool bAnswered = PumpUntil(frame, [&] {
        ncs.TakeArrived(got);
        return Utf16BEToText(got, got.size() / 2).find("</mos>") != std::string::npos;
    });
    // Joined before any assertion: a failed ASSERT returns from the test, and destroying a thread
    // that is still joinable ends the whole process.
    writer.join();
    ASSERT_TRUE(bAnswered);
    EXPECT_NE(Utf16BEToText(got, got.size() / 2).find("<messageID>10</messageID>\n<heartbeat><time>"), std::string::npos)
        << "the whole message behind the cut one is answered";
    const std::string logText = MosLogText(app);
    EXPECT_NE(logText.find("MOS port 540 Incoming: Dropped a received message of " +
                           std::to_string(Utf16(tooLong).size()) +
                           " bytes: longer than the receive buffer of 1000000 bytes. messageID: 8"),
              std::string::npos)
        << "the size is what came over the wire";
    // The size covers the cut message alone, up to the "<mos>" of the message behind it.
    EXPECT_NE(logText.find("MOS port 540 Incoming: Dropped a received message of " + std::to_string(Utf16(cut).size()) +
                           " bytes: the next message began before it ended. messageID: 9"),
              std::string::npos)
        << logText.substr(0, 2000);
}

// Two megabytes of buffer hold any message of up to two megabytes on the wire, however many bytes
// its characters take once read, and each one past them gets one line; a "<mos>" in a story's CDATA
// section is the story's text.
TEST_F(MosLinkAppTest, TheReceiveLimitCountsTheBytesReceivedAndAMosTagInACdataSectionDoesNotCutTheStory)
{
    CQVApp& app = StartLoggedLink();
    // No size was set, so this is the default, and the sizes built below rest on it.
    ASSERT_EQ(app.m_nMosSocketBufferSize, 2000000);
    CMainFrame frame(app);
    const auto story = [](const char* messageId, const std::string& text) {
        return "<mos>\n<mosID>QUILLATON</mosID>\n<ncsID>INCEPTION</ncsID>\n<messageID>" + std::string(messageId) +
               "</messageID>\n<roStorySend><roID>R1</roID><storyID>S1</storyID><storyBody><p>" + text +
               "</p></storyBody></roStorySend></mos>";
    };
    // 700,000 characters are 1,400,000 bytes on the wire but 2,100,000 once read as UTF-8. A limit
    // counted after the conversion would wrongly drop message 21.
    std::string cjk;
    for (int n = 0; n < 700'000; ++n)
        cjk += "\xE6\x96\xB0"; // U+65B0, two bytes on the wire and three once read
    const std::string kept = story("21", cjk);           // 1.4 MB on the wire
    // The cut at 1,500,000 falls between characters, as each takes three bytes: it adds 500,000 to
    // the 700,000, and 1,200,000 characters make 2.4 MB on the wire.
    const std::string tooLong = story("22", cjk + cjk.substr(0, 1'500'000)); // 2.4 MB
    const std::string cdata = story("23", "<![CDATA[see <mos> tag]]>");
    // Messages of a given size on the wire, just within the limit and just past it.
    const auto ofBytes = [&](const char* messageId, size_t bytes) {
        // Takes off what the story weighs without text and fills the rest with characters of two
        // bytes each. The size asked for must be even, or the division would leave the message one
        // byte short of it.
        return story(messageId, std::string((bytes - Utf16(story(messageId, "")).size()) / 2, 'y'));
    };
    // 1,999,980 bytes, while the next one has 2,000,002, the smallest even size above the limit.
    const std::string underLimit = ofBytes("24", 2000000 - 20);
    const std::string pastLimit = ofBytes("25", 2000000 + 2);
    ASSERT_EQ(Utf16(pastLimit).size(), 2000002u);

    TcpPeer ncs = TcpPeer::ConnectTo(ncsNcsPort.Port(), "127.0.0.2");
    // The CDATA story goes last, so its answer shows that the four messages before it have been
    // dealt with.
    std::thread writer([&] { ncs.Write(Utf16(kept + underLimit + tooLong + pastLimit + cdata)); });
    std::string got;
    const bool bAnswered = PumpUntil(frame, [&] {
        ncs.TakeArrived(got);
        return Utf16BEToText(got, got.size() / 2).find("<messageID>23</messageID>\n<roAck></roAck></mos>") !=
               std::string::npos;
    });
    writer.join();
    // What the program answered and logged tells why a story went unanswered.
    const std::string logTail = MosLogText(app);
    // Shows at most the last 4000 characters of the log; the size test keeps the subtraction from
    // wrapping round when the log is shorter.
    ASSERT_TRUE(bAnswered) << "the story with a \"<mos>\" in its CDATA section is answered; answers:\n"
                           << Utf16BEToText(got, got.size() / 2) << "\nthe MOS log's end:\n"
                           << logTail.substr(logTail.size() > 4000 ? logTail.size() - 4000 : 0);
    const std::string answers = Utf16BEToText(got, got.size() / 2);
    EXPECT_NE(answers.find("<messageID>21</messageID>\n<roAck></roAck></mos>"), std::string::npos)
        << "a message under the limit on the wire is kept";
    EXPECT_NE(answers.find("<messageID>24</messageID>\n<roAck></roAck></mos>"), std::string::npos)
        << "a message 20 bytes under the limit is kept";
    // A message past the limit is dropped without any answer, so its number must not turn up at
    // all.
    EXPECT_EQ(answers.find("<messageID>22</messageID>"), std::string::npos);
    EXPECT_EQ(answers.find("<messageID>25</messageID>"), std::string::npos);
    const std::string logText = MosLogText(app);
    const std::string prefix = "NCS port 541 Incoming: Dropped ";
    const auto dropped = [&](const std::string& message, const char* messageId) {
        return prefix + "a received message of " + std::to_string(Utf16(message).size()) +
               " bytes: longer than the receive buffer of 2000000 bytes. messageID: " + messageId;
    };
    // The positions prove the count: the first hit is message 22, the next one 25, and there is no
    // third.
    const size_t first = logText.find(prefix);
    const size_t tooLongLine = logText.find(dropped(tooLong, "22"));
    // The min keeps substr from throwing when nothing was found, as npos lies past the end of the
    // text.
    EXPECT_NE(tooLongLine, std::string::npos) << logText.substr(std::min(logText.size(), first), 300);
    const size_t pastLimitLine = logText.find(dropped(pastLimit, "25"), tooLongLine);
    EXPECT_NE(pastLimitLine, std::string::npos) << logText.substr(std::min(logText.size(), first), 600);
    EXPECT_EQ(first, tooLongLine) << "nothing before it";
    EXPECT_EQ(logText.find(prefix, tooLongLine + 1), pastLimitLine) << "one line each";
    EXPECT_EQ(logText.find(prefix, pastLimitLine + 1), std::string::npos);
}

// A story broken off inside its CDATA section ends where the next message begins: the heartbeat
// behind it is answered and the lost story logged, whether it fitted the buffer or was skipped.
TEST_F(MosLinkAppTest, AStoryBrokenOffInItsCdataSectionIsLoggedAndTheHeartbeatBehindItAnswered)
{
    CQVApp& app = StartLoggedLink("MOS Socket Buffer Size In MB=1\n");
    CMainFrame frame(app);
    const std::string head = "<mos><mosID>QUILLATON</mosID><ncsID>INCEPTION</ncsID><messageID>";
    // The section is opened and never closed, and there is no "</mos>" either, so the story has no
    // end of its own.
    const auto brokenStory = [&](const char* messageId, const std::string& text) {
        return head + messageId + "</messageID><roStorySend><roID>R1</roID><storyID>S1</storyID><storyBody><p><![CDATA[" +
               text;
    };
    const auto heartbeat = [&](const char* messageId) {
        return head + messageId + "</messageID><heartbeat></heartbeat></mos>";
    };
    const std::string shortStory = brokenStory("31", "broken");
    // About 3 MB on the wire against a buffer of 1 MB, so this story is being skipped when its
    // successor begins, whereas story 31 still lies in the buffer.
    const std::string longStory = brokenStory("33", std::string(1'500'000, 'x'));

    TcpPeer ncs = TcpPeer::ConnectTo(ncsNcsPort.Port(), "127.0.0.2");
    std::thread writer([&] {
        ncs.Write(Utf16(shortStory));
        ncs.Write(Utf16(heartbeat("32")));
        ncs.Write(Utf16(longStory));
        ncs.Write(Utf16(heartbeat("34")));
    });
    std::string got;
    // Heartbeat 34 is the last thing sent, so its answer means both stories and heartbeat 32 are
    // behind the program.
    const bool bAnswered = PumpUntil(frame, [&] {
        ncs.TakeArrived(got);
        return Utf16BEToText(got, got.size() / 2).find("<messageID>34</messageID>\n<heartbeat>") != std::string::npos;
    });
    writer.join();
    ASSERT_TRUE(bAnswered);
    const std::string answers = Utf16BEToText(got, got.size() / 2);
    EXPECT_NE(answers.find("<messageID>32</messageID>\n<heartbeat>"), std::string::npos);
    EXPECT_EQ(answers.find("<roAck>"), std::string::npos) << "neither story is taken";
    const std::string logText = MosLogText(app);
    EXPECT_NE(logText.find("NCS port 541 Incoming: Dropped a received message of " +
                           std::to_string(Utf16(shortStory).size()) +
                           " bytes: the next message began before it ended. messageID: 31"),
              std::string::npos)
        << logText.substr(0, 2000);
    // Story 33 is both too long and broken off; the log gives the length as the reason. Its size
    // ends where heartbeat 34 begins, so the heartbeat is not counted in.
    EXPECT_NE(logText.find("NCS port 541 Incoming: Dropped a received message of " +
                           std::to_string(Utf16(longStory).size()) +
                           " bytes: longer than the receive buffer of 1000000 bytes. messageID: 33"),
              std::string::npos);
}

// The story behind one broken off inside its CDATA section is taken though the two together pass
// the buffer: only the broken-off one is lost.
TEST_F(MosLinkAppTest, AStoryBehindOneBrokenOffInItsCdataSectionIsAnsweredThoughTogetherTheyPassTheBuffer)
{
    CQVApp& app = StartLoggedLink("MOS Socket Buffer Size In MB=1\n");
    CMainFrame frame(app);
    const std::string head = "<mos><mosID>QUILLATON</mosID><ncsID>INCEPTION</ncsID><messageID>";
    const std::string story = "</messageID><roStorySend><roID>R1</roID><storyID>S1</storyID><storyBody><p>";
    const std::string broken = head + "41" + story + "<![CDATA[" + std::string(350'000, 'x'); // 0.7 MB on the wire
    // 0.4 MB on the wire. With the 0.7 MB before it that makes 1.1 MB, over the limit of 1 MB,
    // though each of the two fits by itself.
    const std::string whole = head + "42" + story + std::string(200'000, 'z') + "</p></storyBody></roStorySend></mos>";

    TcpPeer ncs = TcpPeer::ConnectTo(ncsNcsPort.Port(), "127.0.0.2");
    std::thread writer([&] { ncs.Write(Utf16(broken + whole)); });
    std::string got;
    const bool bAnswered = PumpUntil(frame, [&] {
        ncs.TakeArrived(got);
        return Utf16BEToText(got, got.size() / 2).find("<messageID>42</messageID>\n<roAck></roAck></mos>") !=
               std::string::npos;
    });
    writer.join();
    ASSERT_TRUE(bAnswered);
    const std::string logText = MosLogText(app);
    // Searched without the port prefix, so a drop logged for any port would count as a second line
    // below.
    const size_t first = logText.find("Dropped a received message");
    EXPECT_NE(logText.find("NCS port 541 Incoming: Dropped a received message of " +
                           std::to_string(Utf16(broken).size()) +
                           " bytes: the next message began before it ended. messageID: 41"),
              std::string::npos)
        << logText.substr(std::min(logText.size(), first), 300);
    EXPECT_EQ(logText.find("Dropped a received message", first + 1), std::string::npos) << "one line, for that message";
}

// A story broken off inside its CDATA section, then one too long for the buffer that mentions
// "<mos>" in a comment: each is logged on its own, and nothing of the second is taken for a message.
TEST_F(MosLinkAppTest, AStoryBrokenOffAndATooLongOneBehindItAreLoggedEachOnItsOwn)
{
    CQVApp& app = StartLoggedLink("MOS Socket Buffer Size In MB=1\n");
    CMainFrame frame(app);
    const std::string head = "<mos><mosID>QUILLATON</mosID><ncsID>INCEPTION</ncsID><messageID>";
    const std::string story = "</messageID><roStorySend><roID>R1</roID><storyID>S1</storyID><storyBody><p>";
    const std::string broken = head + "51" + story + "<![CDATA[" + std::string(1000, 'x');
    // 1.6 MB on the wire. The "<mos>" in the comment comes after 0.8 MB, before the message has
    // passed the limit, and must not be taken as the start of another message.
    const std::string tooLong = head + "52" + story + std::string(400'000, 'z') + "<!-- see <mos> tag -->" +
                                std::string(400'000, 'z') + "</p></storyBody></roStorySend></mos>";
    const std::string heartbeat = head + "53</messageID><heartbeat></heartbeat></mos>";

    TcpPeer ncs = TcpPeer::ConnectTo(ncsNcsPort.Port(), "127.0.0.2");
    std::thread writer([&] { ncs.Write(Utf16(broken + tooLong + heartbeat)); });
    std::string got;
    const bool bAnswered = PumpUntil(frame, [&] {
        ncs.TakeArrived(got);
        return Utf16BEToText(got, got.size() / 2).find("<messageID>53</messageID>\n<heartbeat>") != std::string::npos;
    });
    writer.join();
    ASSERT_TRUE(bAnswered);
    const std::string answers = Utf16BEToText(got, got.size() / 2);
    // First and last position are the same when there is no second "</mos>", so a reply to 51, to
    // 52 or to the text in the comment would show up here.
    EXPECT_EQ(answers.find("</mos>"), answers.rfind("</mos>")) << "only the heartbeat is answered: " << answers;
    const std::string logText = MosLogText(app);
    const size_t first = logText.find("Dropped a received message");
    EXPECT_NE(logText.find("NCS port 541 Incoming: Dropped a received message of " + std::to_string(Utf16(broken).size()) +
                           " bytes: the next message began before it ended. messageID: 51"),
              std::string::npos)
        << logText.substr(std::min(logText.size(), first), 600);
    // The full size of message 52 is expected, which shows that it was not split at the "<mos>" in
    // its comment.
    EXPECT_NE(logText.find("NCS port 541 Incoming: Dropped a received message of " + std::to_string(Utf16(tooLong).size()) +
                           " bytes: longer than the receive buffer of 1000000 bytes. messageID: 52"),
              std::string::npos);
}

// A story whose CDATA section never closes, then too-long and cut messages in turn: the MOS log
// gets the first of them on its own lines and the rest in one counted line, and the heartbeat
// behind them is answered.
TEST_F(MosLinkAppTest, TooLongAndCutMessagesInTurnInsideAnOpenSectionAreLoggedInOneCountedLine)
{
    CQVApp& app = StartLoggedLink("MOS Socket Buffer Size In MB=1\n");
    CMainFrame frame(app);
    const auto head = [](const std::string& messageId) {
        return "<mos><mosID>QUILLATON</mosID><ncsID>INCEPTION</ncsID><messageID>" + messageId + "</messageID>";
    };
    // The section opened here stays open for the rest of the stream, so each message behind it
    // could be read as the story's text.
    const std::string story = head("61") + "<roStorySend><roID>R1</roID><storyBody><p><![CDATA[see ";
    // 500,000 characters are 1,000,000 bytes, and the head in front takes the message just past
    // the limit. Like the cut ones it has no "</mos>".
    const auto tooLong = [&](const std::string& messageId) { return head(messageId) + std::string(500'000, 'z'); };
    const auto cut = [&](const std::string& messageId) { return head(messageId) + "<heartbeat>"; };
    const std::string heartbeat = head("63") + "<heartbeat></heartbeat></mos>";

    TcpPeer ncs = TcpPeer::ConnectTo(ncsNcsPort.Port(), "127.0.0.2");
    // The order on the wire is 61, 71, 81, 72, 82 and then heartbeat 63.
    std::thread writer([&] { ncs.Write(Utf16(story + tooLong("71") + cut("81") + tooLong("72") + cut("82") + heartbeat)); });
    std::string got;
    const bool bAnswered = PumpUntil(frame, [&] {
        ncs.TakeArrived(got);
        return Utf16BEToText(got, got.size() / 2).find("<messageID>63</messageID>\n<heartbeat>") != std::string::npos;
    });
    writer.join();
    ASSERT_TRUE(bAnswered);
    const std::string answers = Utf16BEToText(got, got.size() / 2);
    EXPECT_EQ(answers.find("</mos>"), answers.rfind("</mos>")) << "only the heartbeat is answered: " << answers;
    const std::string logText = MosLogText(app);
    const std::string prefix = "NCS port 541 Incoming: Dropped ";
    // 61 and 71 get a line each. The run 81, 72, 82 shares the third: three messages, of which
    // one, 72, was too long and two were cut. The line gives their sizes added up and the number
    // of the first, 81.
    const std::string lines[] = {
        prefix + "a received message of " + std::to_string(Utf16(story).size()) +
            " bytes: the next message began before it ended. messageID: 61",
        prefix + "a received message of " + std::to_string(Utf16(tooLong("71")).size()) +
            " bytes: longer than the receive buffer of 1000000 bytes. messageID: 71",
        prefix + "3 received messages of " + std::to_string(Utf16(cut("81") + tooLong("72") + cut("82")).size()) +
            " bytes in all: 1 of them was longer than the receive buffer of 1000000 bytes, each other one's next message "
            "began before it ended. messageID: 81",
    };
    size_t at = 0;
    for (const std::string& line : lines)
    {
        // Each search starts where the line before was found, so the lines must also stand in this
        // order.
        at = logText.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << logText.substr(std::min(logText.size(), logText.find(prefix)), 900);
    }
    EXPECT_EQ(logText.find(prefix, at + 1), std::string::npos) << "nothing behind them";
    EXPECT_EQ(logText.find(prefix), logText.find(lines[0])) << "nothing before them";
}

// The acknowledgement time-out throws the upper port's outgoing connection away while the answer
// is still arriving: what was lost with it reaches the MOS log, a cut answer and the too-long one
// behind it with the bytes that had come.
TEST_F(MosLinkAppTest, AnAnswerStillArrivingWhenTheAcknowledgementTimeOutClosesItsConnectionIsLogged)
{
    CQVApp& app = StartLoggedLink("MOS Socket Buffer Size In MB=1\n");
    uint64_t tick = 1000;
    // Time stands still until the test moves it, so the acknowledgement time-out cannot strike
    // while the large answer is being sent, however slow the machine is.
    app.m_clock.Tick = [&tick] { return tick; };
    CMainFrame frame(app);
    TcpPeer ncs = ncsNcsPort.Accept();
    ASSERT_TRUE(ncs.IsValid());
    // Queues a request that wants an answer; without one outstanding there would be no
    // acknowledgement to time out.
    ASSERT_TRUE(app.GetRundownList());
    std::string request;
    // The whole request has to arrive first, so that what is written next reaches a program
    // already waiting for its answer.
    ASSERT_TRUE(PumpUntil(frame, [&] { ncs.TakeArrived(request); return FromUtf16(request).find("</mos>") != std::string::npos; }));

    const std::string head = "<mos><mosID>QUILLATON</mosID><ncsID>INCEPTION</ncsID><messageID>";
    const std::string cut = head + "51</messageID><roListAll><ro><roID>R1</roID>";
    const std::string tooLong = head + "52</messageID><roListAll>" + std::string(600'000, 'x'); // 1.2 MB on the wire
    const std::string answer = Utf16(cut + tooLong);
    std::thread writer([&] { ncs.Write(answer); });
    // All of it comes while the program waits for its acknowledgement.
    const bool bArrived = PumpUntil(frame, [&] { return app.m_pNcsOutgoing->GetFramingHeld().nReceived == answer.size(); });
    // The byte count compared above takes in the cut message and the too-long one, so it equals
    // the answer's size once everything has been read.
    writer.join();
    ASSERT_TRUE(bArrived);
    // Just the cut message is pending: the too-long one has no end yet and may still be growing.
    EXPECT_EQ(app.m_pNcsOutgoing->GetFramingHeld().nPendingDrops, 1u) << "the cut answer waits for the run it may join";
    // One millisecond past the time-out, measured from the tick at which the request went out.
    tick += app.m_nMosAckTimeoutMs + 1;
    // The connection object itself is gone from here on, so what it held can now be seen in the
    // log alone.
    ASSERT_TRUE(PumpUntil(frame, [&] { return !app.m_pNcsOutgoing; }));

    const std::string logText = MosLogText(app);
    const size_t closing = logText.find("NCS port 541 Outgoing: Closing and reopening the socket. Retries left: 2");
    ASSERT_NE(closing, std::string::npos);
    const size_t cutLine = logText.find("NCS port 541 Outgoing: Dropped a received message of " +
                                        std::to_string(Utf16(cut).size()) +
                                        " bytes: the next message began before it ended. messageID: 51");
    EXPECT_NE(cutLine, std::string::npos) << logText.substr(closing, 600);
    // A line that is missing gives npos, which is greater than any real position, so this
    // comparison needs the check for npos before it.
    EXPECT_GT(cutLine, closing);
    const size_t tooLongLine = logText.find("NCS port 541 Outgoing: Dropped a received message of " +
                                            std::to_string(Utf16(tooLong).size()) +
                                            " bytes: longer than the receive buffer of 1000000 bytes. messageID: 52");
    EXPECT_NE(tooLongLine, std::string::npos) << logText.substr(closing, 600);
    EXPECT_GT(tooLongLine, cutLine);
}

// A program that ends while a message is arriving logs what it had known to be lost.
TEST_F(MosLinkAppTest, AMessageKnownToBeCutWhenTheProgramEndsIsLogged)
{
    CQVApp& app = StartLoggedLink();
    CMosLog log;
    log.m_strFolder = app.m_strLogsPath;
    // Worked out now, because the program and its clock no longer exist when the log is read for
    // the last time.
    const std::string logFile = log.FileName(app.m_clock.Now());
    const std::string head = "<mos><mosID>QUILLATON</mosID><ncsID>INCEPTION</ncsID><messageID>";
    const std::string cut = head + "61</messageID><roCreate><roID>R1</roID>";
    TcpPeer ncs = TcpPeer::ConnectTo(ncsNcsPort.Port(), "127.0.0.2");
    {
        CMainFrame frame(app);
        // The start of message 62 is what makes 61 known to be cut. 62 itself never ends, and the
        // test expects no line for it.
        ncs.Write(Utf16(cut + head + "62</messageID><roCre"));
        ASSERT_TRUE(PumpUntil(frame, [&] { return app.m_pNcsIncoming->GetFramingHeld().nPendingDrops == 1; }));
    }
    EXPECT_EQ(TestHome::Read(logFile).find("Dropped"), std::string::npos) << "not yet: a run of cut ones may follow";
    // Destroying the program writes out the pending drop. The frame built on it has already gone
    // with the block above, and the app reference must not be used after this.
    test->app.reset();
    EXPECT_NE(TestHome::Read(logFile).find("NCS port 541 Incoming: Dropped a received message of " +
                                           std::to_string(Utf16(cut).size()) +
                                           " bytes: the next message began before it ended. messageID: 61"),
              std::string::npos);
}

TEST_F(MosLinkAppTest, ARunningOrderRequestNeedsTheMosProviderAndClearRundownItemsEmptiesThePlaceholders)
{
    WriteFiles("[MOS]\nProvider=None\n", "");
    CQVApp& app = Start();
    app.m_runDowns.push_back(std::make_unique<NM_RUN_DOWN>());
    EXPECT_TRUE(app.RequestMosRunningOrder("R1", false));
    EXPECT_EQ(app.m_runDowns.size(), 1u) << "nothing without the MOS provider";

    app.m_nMosProvider = kMosProviderRossMos;
    // Set to something other than 0, so that the reset checked below can be seen.
    app.m_nPlaceHoldersTick = 5;
    EXPECT_TRUE(app.RequestMosRunningOrder("R1", false));
    EXPECT_TRUE(app.m_runDowns.empty());
    EXPECT_TRUE(app.m_bMosPlaceHoldersOnly);
    EXPECT_EQ(app.m_nPlaceHoldersTick, 0u) << "a picker waits for this running order's answer";
    ASSERT_EQ(app.MosLink().NcsQueue().size(), 1u);
    // The message number in front differs, so just the end of the message is compared.
    EXPECT_NE(app.MosLink().NcsQueue().front()->strMessage.find("<roReq><roID>R1</roID></roReq></mos>"),
              std::string::npos);

    app.m_placeHolders.push_back(std::make_unique<NM_PLACE_HOLDER>());
    app.m_placeHolders.push_back(std::make_unique<NM_PLACE_HOLDER>());
    app.ClearRundownItems();
    EXPECT_TRUE(app.m_placeHolders.empty());
}

TEST_F(MosLinkAppTest, TheMosListRequestsQueueOnTheUpperPortAndTheDeckRequestEmptiesNothing)
{
    // Written in lower case on purpose: the provider is recognised whatever the case of its name.
    WriteFiles("[MOS]\nProvider=ross_mos\n", "");
    CQVApp& app = Start();
    ASSERT_EQ(app.m_nMosProvider, kMosProviderRossMos);
    app.m_runDowns.push_back(std::make_unique<NM_RUN_DOWN>(NM_RUN_DOWN{"T", "RO1", ""}));
    // The rundown's own identifier: the request keeps a copy before the list is emptied.
    EXPECT_TRUE(app.RequestMosRunningOrder(app.m_runDowns[0]->Id, true));
    EXPECT_NE(app.MosLink().NcsQueue().back()->strMessage.find("<roReq><roID>RO1</roID></roReq></mos>"),
              std::string::npos);

    // Filled again, because the request above emptied the list and the next check needs something
    // to be removed.
    app.m_runDowns.push_back(std::make_unique<NM_RUN_DOWN>(NM_RUN_DOWN{"T", "RO1", ""}));
    EXPECT_TRUE(app.GetRundownList());
    EXPECT_TRUE(app.m_runDowns.empty()) << "emptied at once; the answer fills it";
    EXPECT_NE(app.MosLink().NcsQueue().back()->strMessage.find("<roReqAll><pause>0</pause></roReqAll></mos>"),
              std::string::npos);
    EXPECT_EQ(app.MosLink().NcsQueue().back()->nOrigin, 1);

    // One entry in each list, plus a tick and a flag that are set, show what the deck request
    // touches: it resets the tick and the flag, and the two entries stay.
    app.m_runDowns.push_back(std::make_unique<NM_RUN_DOWN>(NM_RUN_DOWN{"T", "RO1", ""}));
    app.m_placeHolders.push_back(std::make_unique<NM_PLACE_HOLDER>());
    app.m_nPlaceHoldersTick = 5;
    app.m_bMosPlaceHoldersOnly = true;
    app.RequestMosRunningOrderForDeck("RO1");
    EXPECT_EQ(app.m_nPlaceHoldersTick, 0u);
    EXPECT_FALSE(app.m_bMosPlaceHoldersOnly);
    EXPECT_EQ(app.m_runDowns.size() + app.m_placeHolders.size(), 2u);
    EXPECT_NE(app.MosLink().NcsQueue().back()->strMessage.find("<roReq><roID>RO1</roID></roReq></mos>"),
              std::string::npos);
    // One request from each of the three calls. No frame pumps the link in this test, so they all
    // remain in the queue, the newest at the back.
    EXPECT_EQ(app.MosLink().NcsQueue().size(), 3u);
}

} // namespace
