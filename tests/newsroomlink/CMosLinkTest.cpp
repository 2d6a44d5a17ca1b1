/*
 * Runs the MOS link against local TCP peers that play the newsroom computer, and checks the
 * messages, identifiers, queues and log it produces. A test adjusts settings first, calls
 * StartLink, then advances the tick by hand and pumps the link, so time-outs need no real waiting.
 * Outgoing messages wait in one queue per port, and the head stays there until it is acknowledged
 * or given up; some given-up messages are then held until the newsroom computer is back. Separate
 * processes play another workstation that holds the settings lock and a program run that is
 * killed.
 */
#include "MosTestSupport.h"

#include "newsroomlink/MosMessages.h"
#include "core/settings/IniFileAccess.h"
#include "library/ui/CFileSelectList.h"
#include "newsroomlink/ui/CSelectRundownDlg.h"
#include "support/CrashChild.h"

#include <QLabel>
#include <filesystem>
#include <limits>
#include <numeric>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

using MosLink = MosLinkFixture;

struct IncomingCase
{
    const char* name;
    // True sends the command to the NCS port's listener, false to the MOS port's. The two differ
    // in what they accept: without a messageID the former answers under a fresh identifier, while
    // the latter drops the message.
    bool bNcsPort;
    std::string command; // the whole message the NCS sends
    std::string reply;   // the whole answer expected
};

// A command the link must drop is followed by a heartbeat: the first answer is then the heartbeat's.
const std::string kHeartbeatReply = "<heartbeat><time>2019-07-04T15:30:05</time></heartbeat>";

// The cases share one link and two open connections, so a command that upset the parser would also
// spoil the cases after it. Note the pair on machine information: the self-closing tag is answered
// with the machine's data, but an opening and closing tag on the NCS port gets a plain roAck.
TEST_F(MosLink, AnswersEachIncomingCommandOnItsOwnConnectionWithTheCommandsMessageId)
{
    const std::string machInfo = MosMachineInfoBody(
        {"Version 13.014I", 0, "QUILLATON", CTime(2019, 7, 4, 15, 30, 5), CTime(2019, 7, 4, 6, 0, 0), "2.8.4"});
    const std::string dropped = Envelope("6", kHeartbeatReply);
    // In this order: the first two take fresh identifiers from the counter (41).
    const IncomingCase cases[] = {
        {"upper port without messageID", true,
         "<mos><mosID>QUILLATON</mosID><ncsID>INCEPTION</ncsID><heartbeat></heartbeat></mos>",
         Envelope("42", kHeartbeatReply)},
        {"a messageID that is not a number", false, Envelope("7<x/>", "<heartbeat></heartbeat>"),
         Envelope("43", kHeartbeatReply)},
        {"heartbeat, MOS port", false, Envelope("7", "<heartbeat><time>x</time></heartbeat>"),
         Envelope("7", kHeartbeatReply)},
        {"heartbeat, NCS port", true, Envelope("7", "<heartbeat><time>x</time></heartbeat>"),
         Envelope("7", kHeartbeatReply)},
        {"mosObjCreate", false, Envelope("57", "<mosObjCreate><objSlug>a</objSlug></mosObjCreate>"),
         Envelope("57", MosAckBody("placeholder_57_2019_07_04__15_30_05"))},
        {"mosReqAll", false, Envelope("8", "<mosReqAll><pause>0</pause></mosReqAll>"), Envelope("8", MosAckBody(""))},
        {"unknown on the MOS port", false, Envelope("9", "<mosFoo></mosFoo>"), Envelope("9", MosPlainAckBody())},
        {"mosAck with another status", false, Envelope("9", "<mosAck><status>MAYBE</status></mosAck>"),
         Envelope("9", MosPlainAckBody())},
        {"mosAck with status ACK gets no answer", false, Envelope("9", "<mosAck><status>ACK</status></mosAck>"),
         dropped},
        {"roCreate", true, Envelope("10", "<roCreate><roID>1</roID></roCreate>"), Envelope("10", "<roAck></roAck>")},
        {"reqMachInfo", true, Envelope("11", "<reqMachInfo/>"), Envelope("11", machInfo)},
        {"reqMachInfo, MOS port", false, Envelope("13", "<reqMachInfo/>"), Envelope("13", machInfo)},
        {"reqMachInfo with both tags", true, Envelope("12", "<reqMachInfo></reqMachInfo>"),
         Envelope("12", "<roAck></roAck>")},
        {"foreign ncsID", false, Envelope("5", "<heartbeat></heartbeat>", "QUILLATON", "inception"), dropped},
        {"foreign mosID, NCS port", true, Envelope("5", "<heartbeat></heartbeat>", "quillaton"), dropped},
        {"MOS port without messageID", false,
         "<mos><mosID>QUILLATON</mosID><ncsID>INCEPTION</ncsID><heartbeat></heartbeat></mos>", dropped},
    };
    StartLink();
    TcpPeer mosPeer = TcpPeer::ConnectTo(mosIncomingPort);
    TcpPeer ncsPeer = TcpPeer::ConnectTo(ncsIncomingPort);
    // Both connections must be accepted before the first write, since the cases switch between the
    // two ports.
    ASSERT_TRUE(PumpUntil([&] {
        return mosIncoming->m_nState == CMyAsyncSocket::kStateConnected &&
               ncsIncoming->m_nState == CMyAsyncSocket::kStateConnected;
    }));
    std::string mosGot;
    std::string ncsGot;
    for (const IncomingCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const TcpPeer& ncs = c.bNcsPort ? ncsPeer : mosPeer;
        // Each connection keeps its own buffer across the cases, because bytes read beyond one
        // answer belong to the next answer on that same connection.
        std::string& got = c.bNcsPort ? ncsGot : mosGot;
        // A heartbeat follows every command, so a dropped command shows as its answer coming first.
        ncs.Write(Utf16(c.command + Envelope("6", "<heartbeat></heartbeat>")));
        EXPECT_EQ(NextMessageFrom(ncs, got), c.reply);
        // For a dropped command the heartbeat's answer was already taken by the read above, and a
        // second read would wait for a message that never comes.
        if (c.reply != dropped)
        {
            EXPECT_EQ(NextMessageFrom(ncs, got), dropped);
        }
    }
    const std::string log = LogText();
    EXPECT_NE(log.find("MOS port 540 Incoming: Got Incoming mosObjCreate command.\r\n<mos>\r\n<mosID>"), std::string::npos);
    EXPECT_NE(log.find("NCS port 541 Incoming: Sending reply out NCS port 541 Incoming:."), std::string::npos);
}

TEST_F(MosLink, EveryHeartbeatOfABurstIsAnswered)
{
    StartLink();
    TcpPeer ncs = TcpPeer::ConnectTo(mosIncomingPort);
    // All five go out in a single write, so the link may find several whole messages in one read.
    // It must answer each under its own identifier and in the order they came.
    std::string burst;
    for (int id = 1; id <= 5; ++id)
        burst += Envelope(std::to_string(id), "<heartbeat></heartbeat>");
    ncs.Write(Utf16(burst));
    std::string got;
    for (int id = 1; id <= 5; ++id)
        EXPECT_EQ(NextMessageFrom(ncs, got), Envelope(std::to_string(id), kHeartbeatReply));
}

// The stored number is the last one given out, not the next one: the settings start at 41, the
// first call returns 42, and 42 is what the flushed file then holds.
TEST_F(MosLink, TheMessageIdCounterIsTakenFromTheSettingsAndWrittenBack)
{
    StartLink();
    EXPECT_EQ(link->NextMessageId(), 42);
    store.FlushFile(store.m_strDefaultFile, false);
    EXPECT_NE(TestFolder::Read(store.m_strDefaultFile).find("Message ID=42"), std::string::npos);
    EXPECT_EQ(link->NextMessageId(), 43);
}

// A second process, as another workstation, holding the settings file's write lock until Release().
class SettingsLockHolder
{
public:
    // Two pipes order the processes. The child tries for the lock for up to ten seconds, reports
    // "y" or "n", then blocks until a byte arrives. It leaves through _exit, which runs no
    // destructors, so the lock is held right up to the end of the process and none of the parent's
    // test clean-up runs twice.
    explicit SettingsLockHolder(const std::string& path)
    {
        if (::pipe(m_toChild) != 0 || ::pipe(m_toParent) != 0)
            return;
        m_child = ::fork();
        if (m_child == 0)
        {
            const CIniWriteLock lock(path, std::chrono::milliseconds(10000));
            (void)!::write(m_toParent[1], lock.Held() ? "y" : "n", 1);
            char go = 0;
            (void)!::read(m_toChild[0], &go, 1);
            ::_exit(0);
        }
        // This read blocks until the child has reported, so once the constructor returns the lock
        // is either held or known not to be. A failed pipe or fork, or a child that dies early,
        // leaves IsHeld() false.
        char held = 0;
        m_bHeld = m_child > 0 && ::read(m_toParent[0], &held, 1) == 1 && held == 'y';
    }
    ~SettingsLockHolder()
    {
        Release();
        for (int fd : {m_toChild[0], m_toChild[1], m_toParent[0], m_toParent[1]})
            if (fd >= 0)
                ::close(fd);
    }
    // A copy would close the same descriptors and wait for the same child a second time.
    SettingsLockHolder(const SettingsLockHolder&) = delete;
    SettingsLockHolder& operator=(const SettingsLockHolder&) = delete;

    bool IsHeld() const { return m_bHeld; }
    // Waiting for the child's exit means the lock is already free when this returns. Setting
    // m_child to -1 makes a second call harmless, which the destructor relies on after an explicit
    // Release().
    void Release()
    {
        if (m_child <= 0)
            return;
        (void)!::write(m_toChild[1], "x", 1);
        ::waitpid(m_child, nullptr, 0);
        m_child = -1;
    }

private:
    // The value -1 marks an end that was never opened, and the destructor skips it.
    int m_toChild[2] = {-1, -1};
    int m_toParent[2] = {-1, -1};
    pid_t m_child = -1;
    bool m_bHeld = false;
};

// Counts occurrences that do not overlap: "aa" is found twice in "aaaa", since the search goes on
// behind each hit. The part must not be empty, or the search would find the same place again
// without end.
size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + part.size()))
        ++count;
    return count;
}

// Another workstation holds the settings file's write lock: the queued message and the timed
// heartbeat wait, unsent, while the link goes on (the MOS log says so once); once the lock is
// free they leave with identifiers the file holds.
TEST_F(MosLink, AMessageWhoseIdentifierCannotBeWrittenWaitsAndLeavesOnceItIsOnDisk)
{
    // A next heartbeat at 0 is due at once, so the queue gets a heartbeat beside the message
    // queued by hand.
    settings.nHeartbeatMs = 5000;
    settings.nNextHeartbeat = 0;
    StartLink();
    TcpPeer ncs = ncsMosListener.Accept();
    SettingsLockHolder holder(store.m_strDefaultFile);
    ASSERT_TRUE(holder.IsHeld());

    link->QueueMosMessage("<reqMachInfo/>", 0, 0, nullptr);
    // Twenty passes of 100 make 2000 ticks, well inside the period of 5000. A second heartbeat in
    // the queue would therefore mean that the waiting one was queued again on a later pass.
    for (int pass = 0; pass < 20; ++pass)
    {
        tick += 100;
        link->PumpMosMessages();
    }
    // A deadline of 0 marks an entry that has not been sent, so the loop below shows that neither
    // of the two has left.
    ASSERT_EQ(link->MosQueue().size(), 2u) << "one heartbeat in the period, and the message";
    for (const auto& entry : link->MosQueue())
        EXPECT_EQ(entry->nDeadline, 0) << "sent with an identifier not on disk: " << entry->strMessage;
    std::string got;
    ncs.TakeArrived(got);
    EXPECT_TRUE(got.empty());
    EXPECT_NE(TestFolder::Read(store.m_strDefaultFile).find("Message ID=41"), std::string::npos);
    EXPECT_EQ(Count(LogText(), "MOS port 540 Outgoing: The message ID 42 could not be written to " +
                                   store.m_strDefaultFile + ": the message waits until it can be."),
              1u)
        << LogText();

    holder.Release();
    EXPECT_EQ(NextMessageFrom(ncs, got), Envelope("42", "<reqMachInfo/>"));
    // The file already holds 43 although only 42 has arrived: the heartbeat's number is on disk
    // before the heartbeat goes out. It leaves only after the acknowledgement below has removed
    // the message ahead of it.
    EXPECT_NE(TestFolder::Read(store.m_strDefaultFile).find("Message ID=43"), std::string::npos);
    ncs.Write(Utf16(Envelope("1", "<mosAck><status>ACK</status></mosAck>")));
    EXPECT_EQ(NextMessageFrom(ncs, got), "<mos><mosID>QUILLATON</mosID><ncsID>INCEPTION</ncsID><messageID>43"
                                         "</messageID><heartbeat><time>2019-07-04T15:30:05</time></heartbeat></mos>");
}

// A mosObjCreate whose messageID cannot go back is answered under a new identifier of the
// link's, which must be on disk first; while it cannot be written no answer goes out at all.
TEST_F(MosLink, AMosObjCreateAnswerTakesAnIdentifierOnDiskOrIsNotSent)
{
    StartLink();
    TcpPeer ncs = TcpPeer::ConnectTo(mosIncomingPort);
    const std::string command = Envelope("57<x/>", "<mosObjCreate><objSlug>a</objSlug></mosObjCreate>");
    std::string got;
    {
        // The block limits the lock's life: the holder's destructor releases it at the closing
        // brace, and the same command sent after that can be answered.
        SettingsLockHolder holder(store.m_strDefaultFile);
        ASSERT_TRUE(holder.IsHeld());
        // The heartbeat after it shows whether an answer went out first.
        ncs.Write(Utf16(command + Envelope("6", "<heartbeat></heartbeat>")));
        EXPECT_EQ(NextMessageFrom(ncs, got), Envelope("6", kHeartbeatReply));
        EXPECT_NE(LogText().find("MOS port 540 Incoming: A new message ID could not be written to " +
                                 store.m_strDefaultFile + ": the reply was not sent."),
                  std::string::npos)
            << LogText();
    }
    // The answer carries 43 and not 42, because the attempt under the lock used up a number
    // although nothing was sent. The placeholder's name is built from the same new identifier, not
    // from the sender's 57.
    ncs.Write(Utf16(command));
    EXPECT_EQ(NextMessageFrom(ncs, got), Envelope("43", MosAckBody("placeholder_43_2019_07_04__15_30_05")));
    EXPECT_NE(TestFolder::Read(store.m_strDefaultFile).find("Message ID=43"), std::string::npos);
}

// Hands the settings folder to the child process through its environment. The child appends the
// file name directly, so the value has to end in a slash.
constexpr const char* kMessageIdFolderVariable = "MOS_MESSAGE_ID_FOLDER";
// Both processes use this count: the parent reads as many lines as the child reports, so it would
// wait for a line that never comes if the two differed.
constexpr int kMessagesBeforeKill = 5;

// One run of the program's link on the settings file in the folder: it queues five messages,
// reports each one's identifier, and waits to be killed.
TEST(MosMessageIdCrashChild, Run)
{
    // In a normal run of the test program this test skips itself, since otherwise it would pause
    // for good at its end.
    if (!CrashChild::IsChild())
        GTEST_SKIP() << "runs only as the child of the crash test";
    CIniCache store;
    store.m_strDefaultFile = std::string(std::getenv(kMessageIdFolderVariable)) + "user.ini";
    CNewsroomLists lists;
    std::unique_ptr<CMyAsyncSocket> mosOutgoing, mosIncoming, ncsOutgoing, ncsIncoming;
    CMosLink link(MOS_LINK_SETTINGS{}, MOS_CONNECTIONS{mosOutgoing, mosIncoming, ncsOutgoing, ncsIncoming}, store,
                  lists, CMosLink::Clock{[] { return uint64_t{1000}; }, [] { return CTime(2019, 7, 4, 15, 30, 5); }});
    for (int n = 0; n < kMessagesBeforeKill; ++n)
    {
        link.QueueMosMessage("<reqMachInfo/>", 0, 0, nullptr);
        const std::string& message = link.MosQueue().back()->strMessage;
        // The 11 is the length of "<messageID>", so start points at the first digit, and the text
        // up to the closing tag is the bare number that the parent converts.
        const size_t start = message.find("<messageID>") + 11;
        CrashChild::Report(message.substr(start, message.find("</messageID>") - start));
    }
    // Killed by the test, or with it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // pause() returns after a handled signal, hence the loop. The process never leaves this
    // function, so no destructor gets to write the settings: an identifier counts as used only if
    // it reached the disk while the message was being queued.
    for (;;)
        ::pause();
}

TEST(MosMessageIdCrashTest, ARunKilledAfterItsMessagesLeavesTheNextRunNewIdentifiers)
{
    if (CrashChild::IsChild())
        GTEST_SKIP();
    TestFolder folder;
    TestFolder::Write(folder.Path("user.ini"), "[ROSS MOS]\nMessage ID=41\n");
    std::vector<int> identifiers;
    for (int round = 0; round < 3; ++round)
    {
        CrashChild child("MosMessageIdCrashChild.Run", {{kMessageIdFolderVariable, folder.Dir().string() + "/"}});
        ASSERT_TRUE(child.IsStarted());
        std::string line;
        // Five lines are read before the kill, so the child has certainly given out all its
        // identifiers by then and dies with none half reported.
        for (int n = 0; n < kMessagesBeforeKill; ++n)
        {
            ASSERT_TRUE(child.ReadLine(line)) << "round " << round;
            identifiers.push_back(std::stoi(line));
        }
        child.Kill();
    }
    // Three rounds of five must give 42 to 56 without a gap or a repeat. A counter kept only in
    // memory would begin each round at 42 again.
    std::vector<int> expected(identifiers.size());
    std::iota(expected.begin(), expected.end(), 42);
    EXPECT_EQ(identifiers, expected) << "each run goes on after the last identifier the killed one used";
}

TEST_F(MosLink, AMessageCutOffByTheNextOneDoesNotSwallowIt)
{
    StartLink();
    TcpPeer ncs = TcpPeer::ConnectTo(mosIncomingPort);
    // The sender broke off its first message and sent the next one whole.
    ncs.Write(Utf16("<mos>\n<mosID>QUILLATON</mosID>\n<ncsID>INCEPTION</ncsID>\n<messageID>5</messageID>\n<hea" +
                    Envelope("6", "<heartbeat></heartbeat>")));
    std::string got;
    EXPECT_EQ(NextMessageFrom(ncs, got), Envelope("6", kHeartbeatReply));
}

// The first time-out costs two passes: one closes the socket and the next opens another and sends
// the message again. The repeat must be byte for byte the first one, including identifier 42, and
// the entry stays in the queue meanwhile. A second time-out drops it.
TEST_F(MosLink, AnUnacknowledgedMessageIsSentOnceMoreOverANewConnectionAndThenDropped)
{
    StartLink();
    link->QueueMosMessage("<roReqAll></roReqAll>", 0, 0, nullptr);
    const std::string sent = Envelope("42", "<roReqAll></roReqAll>");

    TcpPeer first = ncsMosListener.Accept();
    std::string got;
    EXPECT_EQ(NextMessageFrom(first, got), sent);

    tick += 10001;
    link->PumpMosMessages(); // time-out: the connection goes
    EXPECT_FALSE(mosOutgoing);
    link->PumpMosMessages(); // the next pass builds a new one
    TcpPeer second = ncsMosListener.Accept();
    ASSERT_TRUE(second.IsValid());
    // What was left from the first connection must not be taken for the start of a message on the
    // second.
    got.clear();
    EXPECT_EQ(NextMessageFrom(second, got), sent) << "the same message, sent a second time";
    ASSERT_EQ(link->MosQueue().size(), 1u);
    EXPECT_EQ(mosOutgoing->m_strLogLabel, "MOS port " + std::to_string(settings.nMosPort) + " Outgoing:");

    tick += 10001;
    link->PumpMosMessages();
    EXPECT_TRUE(link->MosQueue().empty()) << "dropped after the second time-out";
    const std::string log = LogText();
    EXPECT_NE(log.find("Closing and reopening the socket. Retries left: 2"), std::string::npos);
    EXPECT_NE(log.find("Closing and reopening the socket. Retries left: 0"), std::string::npos);
}

struct ReplyCase
{
    const char* name;
    std::string reply;
    // Whether the reply takes the waiting message off the queue. On the MOS port a NACK and even a
    // heartbeat count as an answer; only a wrong device name does not.
    bool bRemovesHead;
};

TEST_F(MosLink, AReplyOnTheOutgoingConnectionAcknowledgesTheSentHeadUnlessItIsForeign)
{
    // The foreign reply has to stay the last case. It leaves its message at the head of the queue,
    // so a case after it would no longer begin with an empty queue.
    const ReplyCase cases[] = {
        {"ACK", Envelope("1", "<mosAck><status>ACK</status></mosAck>"), true},
        {"NACK", Envelope("1", "<mosAck><status>NACK</status></mosAck>"), true},
        {"without ids", "<mos><mosAck></mosAck></mos>", true},
        {"a heartbeat", Envelope("1", "<heartbeat></heartbeat>"), true},
        {"foreign mosID", Envelope("1", "<mosAck><status>ACK</status></mosAck>", "OTHER"), false},
    };
    StartLink();
    TcpPeer ncs = ncsMosListener.Accept();
    for (const ReplyCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        link->QueueMosMessage("<mosListAll></mosListAll>", 0, 0, nullptr);
        std::string got;
        // The message must have arrived here first, since a reply counts only for a head that was
        // sent.
        ASSERT_FALSE(NextMessageFrom(ncs, got).empty());
        ncs.Write(Utf16(c.reply));
        // The reply is received first, so that exactly one pass handles it.
        ASSERT_TRUE(PumpUntilReceived(*mosOutgoing));
        link->PumpMosMessages();
        EXPECT_EQ(link->MosQueue().empty(), c.bRemovesHead);
    }
}

// Differs from the MOS port, where a heartbeat does acknowledge the head: here the request stays
// queued and the log calls the reply unknown, and only the roAck that follows removes it.
TEST_F(MosLink, OnTheNcsPortAHeartbeatDoesNotAcknowledgeAndAReplyBeforeTheSendRemovesNothing)
{
    StartLink();
    TcpPeer ncs = ncsNcsListener.Accept();
    link->QueueNcsMessage("<roReqAll></roReqAll>", 1, 0, nullptr);
    std::string got;
    ASSERT_FALSE(NextMessageFrom(ncs, got).empty());
    ncs.Write(Utf16(Envelope("1", "<heartbeat></heartbeat>")));
    ASSERT_TRUE(PumpUntilReceived(*ncsOutgoing));
    link->PumpMosMessages();
    EXPECT_EQ(link->NcsQueue().size(), 1u);
    ncs.Write(Utf16(Envelope("2", "<roAck></roAck>")));
    ASSERT_TRUE(PumpUntilReceived(*ncsOutgoing));
    link->PumpMosMessages();
    EXPECT_TRUE(link->NcsQueue().empty());
    EXPECT_NE(LogText().find("Unknown Outgoing reply."), std::string::npos);
}

TEST_F(MosLink, TheTimedHeartbeatIsQueuedAtOnceAndThenEveryPeriodAndNeverWhenOff)
{
    settings.nHeartbeatMs = 5000;
    settings.nNextHeartbeat = 0;
    StartLink();
    TcpPeer ncs = ncsMosListener.Accept();
    std::string got;
    EXPECT_EQ(NextMessageFrom(ncs, got),
              "<mos><mosID>QUILLATON</mosID><ncsID>INCEPTION</ncsID><messageID>42</messageID><heartbeat><time>"
              "2019-07-04T15:30:05</time></heartbeat></mos>");
    ncs.Write(Utf16(Envelope("1", "<heartbeat></heartbeat>")));
    ASSERT_TRUE(PumpUntil([&] { return link->MosQueue().empty(); }));
    // One tick short of the period nothing may be queued. The next step brings the total to 5001,
    // just past 5000, and the heartbeat appears.
    tick += 4999;
    link->PumpMosMessages();
    EXPECT_TRUE(link->MosQueue().empty());
    tick += 2;
    link->PumpMosMessages();
    EXPECT_FALSE(link->MosQueue().empty());
}

TEST_F(MosLink, APeriodOfZeroOrBelowNeverQueuesATimedHeartbeat)
{
    for (const int64_t period : {int64_t{0}, int64_t{-5000}})
    {
        SCOPED_TRACE(period);
        settings.nHeartbeatMs = period;
        settings.nNextHeartbeat = 0; // even when a heartbeat looks due
        StartLink();
        for (int pass = 0; pass < 3; ++pass)
        {
            tick += 1000;
            link->PumpMosMessages();
        }
        EXPECT_TRUE(link->MosQueue().empty());
    }
}

TEST_F(MosLink, ARunningOrderListAnswerFillsTheRundownListAndAcknowledgesTheRequest)
{
    StartLink();
    // An entry left from before, to show that the request empties the list at once and does not
    // wait for the answer.
    lists.m_runDowns.push_back(std::make_unique<NM_RUN_DOWN>(NM_RUN_DOWN{"old", "0", ""}));
    EXPECT_TRUE(link->RequestMosRunningOrder("R1", false));
    EXPECT_TRUE(lists.m_runDowns.empty());
    EXPECT_TRUE(lists.m_bMosPlaceHoldersOnly);
    TcpPeer ncs = ncsNcsListener.Accept();
    std::string got;
    EXPECT_EQ(NextMessageFrom(ncs, got), Envelope("42", "<roReq><roID>R1</roID></roReq>"));
    // The list records the tick at which its answer arrived, so a value set just before the answer
    // is sent can be recognised below.
    tick = 5000;
    // The second running order has no slug and is left out, so three entries give two rundowns, A
    // and C. The answer is a roListAll although a roReq was asked, and it still acknowledges the
    // request.
    ncs.Write(Utf16(Envelope("3", "<roListAll><ro><roID>A</roID><roSlug>Noon</roSlug></ro><ro><roID>B</roID></ro>"
                                  "<ro><roID>C</roID><roSlug>Six</roSlug></ro></roListAll>")));
    ASSERT_TRUE(PumpUntil([&] { return link->NcsQueue().empty(); }));
    ASSERT_EQ(lists.m_runDowns.size(), 2u);
    EXPECT_EQ(lists.m_runDowns[0]->Title, "Noon");
    EXPECT_EQ(lists.m_runDowns[0]->Id, "A");
    EXPECT_EQ(lists.m_runDowns[1]->Id, "C");
    EXPECT_EQ(lists.m_nRunDownsTick, 5000u);
}

// The newsroom computer is away for 9 s, longer than two acknowledgement time-outs of 3 s.
TEST_F(MosLink, ARequestNeitherTransmissionGotOutIsSentAgainOnceTheNcsIsBackAndItsPickerLearnsNoAnswerCame)
{
    settings.nAckTimeoutMs = 3000;
    settings.nNcsPort = TcpPeer::FreePort(); // nobody listens there while the newsroom computer is away
    StartLink();
    CSelectRundownDlg picker(lists, store, {});
    picker.m_strPrompt = "Pick a rundown";
    picker.show();
    const QLabel* prompt = picker.findChild<QLabel*>();
    ASSERT_NE(prompt, nullptr);
    link->RequestMosRunningOrderList();
    // Looks the head up afresh on every call, because the link may drop the entry while it is
    // being pumped and a kept pointer would then dangle. An empty queue gives null.
    const auto head = [this] { return link->NcsQueue().empty() ? nullptr : link->NcsQueue().front().get(); };

    tick = 1000;
    ASSERT_TRUE(PumpUntil([&] { return head() && head()->nDeadline != 0; })) << "the first transmission";
    // The first attempt at tick 1000 sets a deadline of 4000, so 4001 is past it and brings on the
    // second attempt. That one runs until 7001, and the pass at 7002 gives the request up.
    tick = 4001;
    ASSERT_TRUE(PumpUntil([&] { return head() && head()->nRetriesLeft == 0 && head()->nDeadline != 0; }))
        << "the second transmission";
    EXPECT_FALSE(head()->bDelivered);
    tick = 7002;
    link->PumpMosMessages();
    EXPECT_TRUE(link->NcsQueue().empty());
    EXPECT_EQ(link->WaitingForNcsCount(), 1u);
    // The picker's timer is called by hand, so its text changes at a known point and not whenever
    // Qt fires the timer.
    picker.OnTimer();
    EXPECT_EQ(prompt->text().toStdString(), "The newsroom computer did not answer.");

    // Back at 10 s: its heartbeat says so, and the request goes out once more, as it was.
    tick = 10000;
    // The listener is opened on the port chosen at the start, which is where the link has been
    // trying to connect. It has to be there before the heartbeat, because the heartbeat makes the
    // link send the request again.
    const TcpPeer ncsBack = TcpPeer::Listen("127.0.0.1", settings.nNcsPort);
    TcpPeer ncs = TcpPeer::ConnectTo(ncsIncomingPort);
    ncs.Write(Utf16(Envelope("5", "<heartbeat></heartbeat>")));
    std::string got;
    EXPECT_EQ(NextMessageFrom(ncs, got), Envelope("5", kHeartbeatReply));
    ASSERT_TRUE(PumpUntil([&] { return head() && head()->nDeadline != 0; }));
    TcpPeer toNcs = ncsBack.Accept();
    ASSERT_TRUE(toNcs.IsValid());
    got.clear();
    EXPECT_EQ(NextMessageFrom(toNcs, got), Envelope("42", "<roReqAll><pause>0</pause></roReqAll>"));
    toNcs.Write(Utf16(Envelope("6", "<roListAll><ro><roID>A</roID><roSlug>Noon</roSlug></ro></roListAll>")));
    ASSERT_TRUE(PumpUntil([&] { return link->NcsQueue().empty(); }));
    ASSERT_EQ(lists.m_runDowns.size(), 1u);
    EXPECT_EQ(link->WaitingForNcsCount(), 0u);
    picker.OnTimer();
    EXPECT_EQ(prompt->text().toStdString(), "Pick a rundown");
    EXPECT_EQ(picker.m_pList->topLevelItemCount(), 1) << "the answer that came after all fills the picker";
}

// The newsroom computer is away on both ports; acknowledgement time-outs of 3 s.
class MosLinkAway : public MosLinkFixture
{
protected:
    // The base class sets up the settings first, then the time-out and the two ports are replaced.
    // This works because the link starts only later, when the test calls StartLink.
    void SetUp() override
    {
        MosLinkFixture::SetUp();
        settings.nAckTimeoutMs = 3000;
        settings.nMosPort = TcpPeer::FreePort();
        settings.nNcsPort = TcpPeer::FreePort();
    }

    // Gives the first entry of the NCS queue when bUpper is true, otherwise of the MOS queue, or
    // null when that queue is empty. The entry belongs to the queue, so the pointer is good only
    // until the link is pumped again.
    const MOS_QUEUE_ENTRY* Head(bool bUpper) const
    {
        const auto& queue = bUpper ? link->NcsQueue() : link->MosQueue();
        return queue.empty() ? nullptr : queue.front().get();
    }

    // Both transmissions of the head fail, and the time-out after the second gives it up.
    void GiveUpHead(bool bUpper)
    {
        const auto head = [&] { return Head(bUpper); };
        ASSERT_NE(head(), nullptr);
        // The text is copied because the entry itself is gone once it is given up. Comparing texts
        // rather than testing for an empty queue lets this work when another message moves up to
        // the head.
        const std::string message = head()->strMessage;
        ASSERT_TRUE(PumpUntil([&] { return head() && head()->nDeadline != 0; })) << "the first transmission";
        tick += 3001;
        ASSERT_TRUE(PumpUntil([&] { return head() && head()->nRetriesLeft == 0 && head()->nDeadline != 0; }))
            << "the second transmission";
        EXPECT_FALSE(head()->bDelivered);
        // Each step of 3001 passes the time-out of 3000 by one tick. With no retries left, the
        // single pass after this step removes the entry instead of sending it again.
        tick += 3001;
        link->PumpMosMessages();
        ASSERT_TRUE(!head() || head()->strMessage != message) << "given up";
    }

    // The newsroom computer's heartbeat on one of the link's listeners, and its answer.
    void HeartbeatFromNcs(int nListenerPort)
    {
        TcpPeer ncs = TcpPeer::ConnectTo(nListenerPort);
        ncs.Write(Utf16(Envelope("5", "<heartbeat></heartbeat>")));
        std::string got;
        EXPECT_EQ(NextMessageFrom(ncs, got), Envelope("5", kHeartbeatReply));
    }
};

// Each kind of message that the link's callers queue, given up undelivered: it goes out once more
// when the newsroom computer is back, except the link's own heartbeat and its answer to
// mosReqAll, out of date by then. The origin a caller gives decides nothing.
TEST_F(MosLinkAway, WhatNeitherTransmissionGotOutIsHeldUnlessItIsTheLinksOwnHeartbeatOrAnswer)
{
    // Serves only as the address of a client that waits, and is never connected. Both objects are
    // declared outside the loop so that they outlive the cases that use them.
    CMyAsyncSocket relayClient; // waits for the answer
    TcpPeer asker;
    struct Case
    {
        const char* name;
        bool bUpper;
        bool bHeartbeat;
        std::function<void()> queue;
        bool bHeld;
    };
    // Only bHeld differs with the kind of message. The last case repeats origin 2, which the
    // link's own messages carry, with a caller's message, and that one must still be held. The
    // heartbeat case queues nothing itself, since the pass after StartLink does it.
    const Case cases[] = {
        {"the timed heartbeat, origin 2", false, true, [] {}, false},
        {"the answer to mosReqAll, origin 2", false, false,
         [&] {
             asker = TcpPeer::ConnectTo(mosIncomingPort);
             asker.Write(Utf16(Envelope("8", "<mosReqAll><pause>0</pause></mosReqAll>")));
             ASSERT_TRUE(PumpUntil([&] { return !link->MosQueue().empty(); }));
         },
         false},
        {"the ingest's object announcement, origin 0", false, false,
         [&] { link->QueueMosMessage("<mosObj><objID>O1</objID></mosObj>", 0, 0, nullptr); }, true},
        {"the ingest's item status, origin 0", true, false,
         [&] { link->QueueNcsMessage(R"(<roElementStat element = "ITEM"></roElementStat>)", 0, 0, nullptr); }, true},
        {"the running-order list request, origin 1", true, false, [&] { link->RequestMosRunningOrderList(); }, true},
        {"a running-order request, origin 1", true, false, [&] { link->RequestMosRunningOrder("R1", false); }, true},
        {"a relay client's message it waits on, origin 1", false, false,
         [&] { link->QueueMosMessage("<mosObj></mosObj>", 1, 0, &relayClient); }, true},
        {"a relay client's message, origin 0", true, false,
         [&] { link->QueueNcsMessage("<roElementStat></roElementStat>", 0, 0, nullptr); }, true},
        {"a caller's message given origin 2", false, false,
         [&] { link->QueueMosMessage("<mosObj></mosObj>", 2, 0, nullptr); }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // In the heartbeat case the period is so long that no second heartbeat falls due while the
        // time-outs of the first pass. In the others a period of 0 keeps the timer from putting
        // its own message in the queue.
        settings.nHeartbeatMs = c.bHeartbeat ? 1000000000 : 0;
        settings.nNextHeartbeat = c.bHeartbeat ? 0 : std::numeric_limits<int64_t>::max();
        StartLink();
        c.queue();
        link->PumpMosMessages();
        ASSERT_NE(Head(c.bUpper), nullptr);
        GiveUpHead(c.bUpper);
        EXPECT_EQ(link->WaitingForNcsCount(), c.bHeld ? 1u : 0u);
    }
}

// The lower port's process is back while the upper port's is not: the upper port's request stays
// held until the newsroom computer answers there; the line that says it is queued again is logged.
TEST_F(MosLinkAway, AHeldRequestGoesOutAgainOnlyWhenTheNcsAnswersOnItsOwnPort)
{
    StartLink();
    link->RequestMosRunningOrderList();
    GiveUpHead(true);
    ASSERT_EQ(link->WaitingForNcsCount(), 1u);

    HeartbeatFromNcs(mosIncomingPort);
    link->PumpMosMessages();
    EXPECT_EQ(link->WaitingForNcsCount(), 1u) << "sent again on a port the newsroom computer has not answered on";
    EXPECT_TRUE(link->NcsQueue().empty());

    // The listener must exist before the heartbeat on the upper port, since that heartbeat moves
    // the held request back into the queue and the link then connects to this port.
    const TcpPeer ncsBack = TcpPeer::Listen("127.0.0.1", settings.nNcsPort);
    HeartbeatFromNcs(ncsIncomingPort);
    EXPECT_EQ(link->WaitingForNcsCount(), 0u);
    ASSERT_EQ(link->NcsQueue().size(), 1u);
    EXPECT_NE(LogText().find("NCS port " + std::to_string(settings.nNcsPort) +
                             " Outgoing: Queueing command to be sent out again.\r\n<mos>"),
              std::string::npos)
        << LogText();
    TcpPeer toNcs = ncsBack.Accept();
    std::string got;
    EXPECT_EQ(NextMessageFrom(toNcs, got), Envelope("42", "<roReqAll><pause>0</pause></roReqAll>"));
}

// The newsroom computer is away 9 s and comes back without a word on either port: its upper port
// taking a connection again is enough for the held request to go out, and the answer fills the list.
TEST_F(MosLinkAway, AHeldRequestGoesOutOnceItsPortTakesAConnectionThoughTheNcsSaysNothing)
{
    StartLink();
    link->RequestMosRunningOrderList();
    GiveUpHead(true);
    ASSERT_EQ(link->WaitingForNcsCount(), 1u);
    // Giving up the request sets this mark, and the answer that comes in the end clears it again.
    EXPECT_TRUE(lists.m_bRunDownsUnanswered);

    tick = 10000;
    const TcpPeer ncsBack = TcpPeer::Listen("127.0.0.1", settings.nNcsPort);
    tick += settings.nAckTimeoutMs; // the link tries again an acknowledgement time-out after its last try
    ASSERT_TRUE(PumpUntil([&] { return Head(true) && Head(true)->nDeadline != 0; })) << LogText();
    EXPECT_EQ(link->WaitingForNcsCount(), 0u);
    TcpPeer toNcs = ncsBack.Accept();
    ASSERT_TRUE(toNcs.IsValid());
    std::string got;
    EXPECT_EQ(NextMessageFrom(toNcs, got), Envelope("42", "<roReqAll><pause>0</pause></roReqAll>"));
    toNcs.Write(Utf16(Envelope("6", "<roListAll><ro><roID>A</roID><roSlug>Noon</roSlug></ro></roListAll>")));
    ASSERT_TRUE(PumpUntil([&] { return link->NcsQueue().empty(); }));
    EXPECT_EQ(lists.m_runDowns.size(), 1u);
    EXPECT_FALSE(lists.m_bRunDownsUnanswered);
}

// A request for one running order is held; the user then asks for another: only the newer one
// goes out, and the placeholder list ends with its items.
TEST_F(MosLinkAway, ANewerRunningOrderRequestReplacesAHeldOne)
{
    StartLink();
    link->RequestMosRunningOrder("A", true);
    GiveUpHead(true);
    ASSERT_EQ(link->WaitingForNcsCount(), 1u);
    EXPECT_TRUE(lists.m_bPlaceHoldersUnanswered);
    // The newer request drops the held one right away, while the newsroom computer is still away,
    // and clears the mark that A went unanswered. It takes identifier 43, because 42 belonged to
    // the request for A.
    link->RequestMosRunningOrder("B", true);
    EXPECT_EQ(link->WaitingForNcsCount(), 0u);
    EXPECT_FALSE(lists.m_bPlaceHoldersUnanswered);

    const TcpPeer ncsBack = TcpPeer::Listen("127.0.0.1", settings.nNcsPort);
    ASSERT_TRUE(PumpUntil([&] { return Head(true) && Head(true)->nDeadline != 0; }));
    TcpPeer toNcs = ncsBack.Accept();
    std::string got;
    EXPECT_EQ(NextMessageFrom(toNcs, got), Envelope("43", "<roReq><roID>B</roID></roReq>"));
    toNcs.Write(Utf16(Envelope("7", "<roList><roID>B</roID><story><storyID>S1</storyID><item><itemID>I1</itemID>"
                                    "<mosID>QUILLATON</mosID><itemSlug>b</itemSlug></item></story></roList>")));
    ASSERT_TRUE(PumpUntil([&] { return link->NcsQueue().empty(); }));
    // A few more passes give a leftover request for A the chance to show itself. Its answer would
    // replace the items of B in the placeholder list.
    for (int pass = 0; pass < 5; ++pass)
        link->PumpMosMessages();
    EXPECT_TRUE(link->NcsQueue().empty()) << "the request for A went out after B's answer";
    ASSERT_EQ(lists.m_placeHolders.size(), 1u);
    EXPECT_EQ(lists.m_placeHolders[0]->RunningOrderId, "B");
}

// Two running-order list requests wait while the newsroom computer is away: the older one, given
// up while the newer still waits, is not held and does not tell the picker that no answer came.
// Once the newsroom computer is back the rundowns arrive once.
TEST_F(MosLinkAway, AnOlderRequestGivenUpBehindANewerOneForTheSameListIsNotHeld)
{
    StartLink();
    link->RequestMosRunningOrderList();
    link->RequestMosRunningOrderList();
    // This gives up request 42 while 43 for the same list is still queued behind it. Only the
    // second call gives up the last request, and only then is one held and the list marked as
    // unanswered.
    GiveUpHead(true);
    EXPECT_EQ(link->WaitingForNcsCount(), 0u);
    EXPECT_FALSE(lists.m_bRunDownsUnanswered) << "the newer request still waits for its answer";
    GiveUpHead(true);
    EXPECT_EQ(link->WaitingForNcsCount(), 1u);
    EXPECT_TRUE(lists.m_bRunDownsUnanswered);

    const TcpPeer ncsBack = TcpPeer::Listen("127.0.0.1", settings.nNcsPort);
    HeartbeatFromNcs(ncsIncomingPort);
    ASSERT_TRUE(PumpUntil([&] { return Head(true) && Head(true)->nDeadline != 0; }));
    TcpPeer toNcs = ncsBack.Accept();
    std::string got;
    EXPECT_EQ(NextMessageFrom(toNcs, got), Envelope("43", "<roReqAll><pause>0</pause></roReqAll>"));
    toNcs.Write(Utf16(Envelope("6", "<roListAll><ro><roID>A</roID><roSlug>Noon</roSlug></ro></roListAll>")));
    ASSERT_TRUE(PumpUntil([&] { return link->NcsQueue().empty(); }));
    // After the single answer nothing else may go out, so neither the older request nor a second
    // copy of the newer one is still waiting somewhere.
    for (int pass = 0; pass < 5; ++pass)
        link->PumpMosMessages();
    EXPECT_TRUE(link->NcsQueue().empty());
    EXPECT_EQ(lists.m_runDowns.size(), 1u);
    EXPECT_FALSE(lists.m_bRunDownsUnanswered);
}

TEST_F(MosLink, ARelayClientWaitingForTheAnswerGetsTheNextReplyUnchanged)
{
    StartLink();
    TcpPeer relayPeer = TcpPeer::Listen();
    CMyAsyncSocket relay;
    relay.Connect("127.0.0.1", relayPeer.Port());
    TcpPeer relayEnd = relayPeer.Accept();
    // The test owns this socket, not the link, so the test has to poll it for its connection to
    // complete and for the answer to be passed on.
    ASSERT_TRUE(PumpUntil([&] { relay.Poll(); return relay.m_nState == CMyAsyncSocket::kStateConnected; }));
    link->QueueNcsMessage("<roReqAll></roReqAll>", 1, 0, &relay);
    TcpPeer ncs = ncsNcsListener.Accept();
    std::string got;
    ASSERT_FALSE(NextMessageFrom(ncs, got).empty());
    // The answer names another device. Such a reply is ignored on the MOS port when no client
    // waits, but here it must reach the client and also remove the request from the queue.
    const std::string answer = Envelope("3", "<roListAll></roListAll>", "SOMEONE");
    ncs.Write(Utf16(answer));
    std::string passed;
    // The answer may arrive in pieces, so the wait runs until at least its full length is there,
    // and the comparison afterwards also catches extra bytes.
    ASSERT_TRUE(PumpUntil([&] { relay.Poll(); relayEnd.TakeArrived(passed); return passed.size() >= answer.size(); }));
    EXPECT_EQ(passed, answer) << "8-bit text, no framing, even from another device";
    EXPECT_TRUE(link->NcsQueue().empty());
}

TEST_F(MosLink, TheMosListenersHangUpOnPeersOtherThanTheNcs)
{
    // Names a loopback address the test peer does not use, so its connection counts as a
    // stranger's. The link has to close it, and the listener must not be left in the connected
    // state.
    settings.strNcsAddress = "127.0.0.2";
    StartLink();
    TcpPeer stranger = TcpPeer::ConnectTo(mosIncomingPort);
    stranger.Write(Utf16(Envelope("7", "<heartbeat></heartbeat>")));
    EXPECT_TRUE(PumpUntil([&] { return stranger.PeerClosed(); }));
    EXPECT_NE(mosIncoming->m_nState, CMyAsyncSocket::kStateConnected);
}

} // namespace
