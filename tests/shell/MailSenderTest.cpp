/*
 * Sends mail from the application to local SMTP peers and checks both what arrives and what the
 * user is told. The fixture gives an application a sender, a log folder and a message-box hook
 * that collects boxes, and each test points it at a server on the loopback address. A real server
 * process records envelopes, logins and messages, while a scripted peer gives refusals and stalls
 * on demand. The later tests call the address and transfer functions directly, without an
 * application.
 */
#include "AppTestSupport.h"

#include "platform/SmtpMail.h"
#include "peers/SmtpServerPeer.h"
#include "peers/TcpPeer.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{

constexpr char kPassword[] = "pa55-w0rd";

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// An SMTP server playing a script, for replies the real server does not give: on each connection
// the greeting, then one reply per command line received. With bStall it stops reading once its
// replies are used up, like a server that hangs in the middle of a message.
class ScriptedSmtpPeer
{
public:
    // The thread starts inside the initialiser list and uses the other members at once. This works
    // because members are built in declaration order and m_thread is declared last; moving it up
    // would let Run read members that do not exist yet.
    ScriptedSmtpPeer(std::string greeting, std::vector<std::string> replies, bool bStall = false)
        : m_listener(TcpPeer::Listen()), m_greeting(std::move(greeting)), m_replies(std::move(replies)),
          m_bStall(bStall), m_thread([this] { Run(); })
    {
    }
    // The order matters: the flag is set first, then a throwaway connection wakes a thread blocked
    // in Accept, which sees the flag and leaves. Without that connection join could wait forever.
    // A thread inside Serve sees the flag on its next pass.
    ~ScriptedSmtpPeer()
    {
        m_bStop = true;
        TcpPeer wake = TcpPeer::ConnectTo(Port());
        m_thread.join();
    }
    int Port() const { return m_listener.Port(); }

private:
    void Run()
    {
        while (!m_bStop)
        {
            TcpPeer connection = m_listener.Accept();
            // The flag is read again after Accept because the connection may be the destructor's
            // wake-up call, which should get no greeting.
            if (!m_bStop && connection.IsValid())
                Serve(connection);
        }
    }

    void Serve(const TcpPeer& connection)
    {
        connection.Write(m_greeting);
        std::string got;
        size_t nLines = 0;
        while (!m_bStop)
        {
            // With bStall the socket is left unread after the last reply, so the sender's data
            // piles up until it can write no more. The connection is not checked for closing then
            // either, and only m_bStop ends the loop. Without bStall reading goes on, and further
            // lines get no answer.
            if (nLines < m_replies.size() || !m_bStall)
            {
                connection.TakeArrived(got);
                if (connection.PeerClosed())
                    return;
            }
            // One read may bring several lines or part of one. Each complete line is removed and
            // answered in turn, and an unfinished tail stays in got until its line end arrives.
            for (size_t end = got.find("\r\n"); end != std::string::npos; end = got.find("\r\n"))
            {
                got.erase(0, end + 2);
                if (nLines < m_replies.size())
                    connection.Write(m_replies[nLines]);
                ++nLines;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    TcpPeer m_listener;
    std::string m_greeting;
    std::vector<std::string> m_replies;
    bool m_bStall;
    std::atomic<bool> m_bStop{false};
    // Must stay the last member, since the thread uses all those above it.
    std::thread m_thread;
};

class MailSenderTest : public ::testing::Test
{
protected:
    // home is declared before test, so the folder exists when the application is built on it and
    // is removed only after the application is gone.
    MailSenderTest() : test(home.Path())
    {
        home.MakeFolder("logs");
        Configure(*test.app);
    }

    // A ready mail engine without a login, collected boxes and the trace log on.
    void Configure(CQVApp& app)
    {
        // An empty user name means no login is tried. The password is set all the same, so cases
        // that only add a user have one to send.
        app.m_bMailEngineReady = true;
        app.m_strEmailFrom = "qv@station.test";
        app.m_strSmtpUser = "";
        app.m_strSmtpPassword = kPassword;
        app.m_uiHooks.MessageBoxCaptioned = [this](const std::string& text, const std::string& caption) {
            boxes.emplace_back(text, caption);
        };
        app.m_strLogsPath = home.Path("logs/");
        app.m_bAppTraceLog = true;
    }

    void UseServer(int port) { test.app->m_strSmtpServer = fmt::format("127.0.0.1:{}", port); }

    // Joins all files in the log folder. Directory order is not defined, so callers may search the
    // text but not rely on the order of its parts.
    std::string TraceLogs() const
    {
        std::string text;
        for (const auto& entry : std::filesystem::directory_iterator(home.Path("logs")))
            text += TestHome::Read(entry.path().string());
        return text;
    }

    std::string WriteFile(const std::string& name, const std::string& bytes)
    {
        TestHome::Write(home.Path(name), bytes);
        return home.Path(name);
    }

    TestHome home;
    TestApp test;
    std::vector<std::pair<std::string, std::string>> boxes; // text, caption
};

TEST_F(MailSenderTest, TwoAttachmentsGoOutInOneMimeMessage)
{
    SmtpServerPeer server(home.Path("smtp"));
    ASSERT_TRUE(server.IsRunning()) << "python3-aiosmtpd is needed for the mail tests";
    UseServer(server.Port());
    // The length is given because the first byte is zero, which would otherwise end the string at
    // once: 3 bytes, then BIN, a line end and .end make 12. The literal is split because B would
    // otherwise be read as another digit of the hex escape.
    WriteFile("spot.bin", std::string("\x00\xff\x10" "BIN\r\n.end", 12));
    // Attachment paths are mapped like every other path: backslashes and another letter case.
    std::string spotPath = home.Path("SPOT.Bin");
    std::replace(spotPath.begin(), spotPath.end(), '/', '\\');
    const std::vector<std::string> files = {WriteFile("notes.txt", "first file\n"), spotPath};

    test.app->m_strEmailFrom = "QV Station <qv@station.test>";
    EXPECT_TRUE(test.app->SendMailMessage("ops@station.test", "\"Desk, News\" <desk@station.test>; news@station.test",
                                          "chief@station.test", "Spot copy", "See the files.\n.dot line", true,
                                          &files));
    EXPECT_TRUE(boxes.empty());

    const std::string mail = server.Mail();
    EXPECT_EQ(Count(mail, "MAIL FROM: "), 1u) << mail;
    // The envelope carries the bare address, although the sender was set with a display name that
    // the From header keeps.
    EXPECT_NE(mail.find("MAIL FROM: qv@station.test\n"), std::string::npos) << mail;
    // The four recipients come from all three lists, and the comma inside the quoted name must not
    // produce a fifth.
    for (const char* recipient : {"ops", "desk", "news", "chief"})
        EXPECT_NE(mail.find(fmt::format("RCPT TO: {}@station.test\n", recipient)), std::string::npos) << recipient;
    EXPECT_NE(mail.find("To: ops@station.test\r\n"), std::string::npos) << mail;
    EXPECT_NE(mail.find("Cc: \"Desk, News\" <desk@station.test>, news@station.test\r\n"), std::string::npos) << mail;
    EXPECT_NE(mail.find("From: QV Station <qv@station.test>\r\n"), std::string::npos) << mail;
    EXPECT_EQ(Count(mail, "chief"), 1u) << "the blind copy is in the envelope only";
    EXPECT_NE(mail.find("Subject: Spot copy\r\n"), std::string::npos) << mail;
    EXPECT_NE(mail.find("Content-Type: multipart/mixed"), std::string::npos) << mail;
    // The lone line feed arrives as CR LF, and the line that starts with a dot keeps exactly one
    // dot after the transfer.
    EXPECT_NE(mail.find("See the files.\r\n.dot line\r\n"), std::string::npos) << mail;
    EXPECT_NE(mail.find("filename=\"notes.txt\""), std::string::npos) << mail;
    // The attachment was given as SPOT.Bin but is named as the file is on disk.
    EXPECT_NE(mail.find("filename=\"spot.bin\""), std::string::npos) << mail;
    EXPECT_EQ(Count(mail, "Content-Transfer-Encoding: base64"), 2u) << mail;
    EXPECT_NE(mail.find("\r\n\r\nZmlyc3QgZmlsZQo=\r\n"), std::string::npos) << mail;
    // These 16 characters are the 12 bytes of spot.bin, so the zero byte, the 0xff and the line
    // end passed unchanged.
    EXPECT_NE(mail.find("\r\n\r\nAP8QQklODQouZW5k\r\n"), std::string::npos) << mail;
}

TEST_F(MailSenderTest, ATextOnlyMessageIsPlainTextAndStartUpSendsTheSameWay)
{
    SmtpServerPeer server(home.Path("smtp"));
    ASSERT_TRUE(server.IsRunning()) << "python3-aiosmtpd is needed for the mail tests";
    UseServer(server.Port());

    EXPECT_TRUE(test.app->SendMail("ops@station.test", "Note", "one\n.two\nthree", false, nullptr));
    // Start-up's form: recipient, subject, text, the error-box switch and two zeros.
    EXPECT_TRUE(test.app->SendMail("ops@station.test", "Started", "Started", 1, 0, 0));

    const std::string mail = server.Mail();
    // The count of 2 shows that both calls posted a message of their own.
    EXPECT_EQ(Count(mail, "MAIL FROM: "), 2u) << mail;
    EXPECT_NE(mail.find("Content-Type: text/plain; charset=UTF-8\r\n\r\none\r\n.two\r\nthree\r\n"), std::string::npos)
        << mail;
    EXPECT_NE(mail.find("Subject: Started\r\n"), std::string::npos) << mail;
    EXPECT_EQ(mail.find("Cc:"), std::string::npos);
    EXPECT_EQ(mail.find("multipart"), std::string::npos);
}

TEST_F(MailSenderTest, FailuresGiveFalseAndTheirBoxOnlyWhenAsked)
{
    SmtpServerPeer loginServer(home.Path("smtp-login"), std::string("ann:") + kPassword);
    ASSERT_TRUE(loginServer.IsRunning()) << "python3-aiosmtpd is needed for the mail tests";
    SmtpServerPeer openServer(home.Path("smtp-open"));
    ASSERT_TRUE(openServer.IsRunning());
    // The second peer needs three replies: the first 550 refuses EHLO, the second refuses the
    // older greeting a client may fall back to, and 221 answers its goodbye.
    ScriptedSmtpPeer refusingGreeting("554 no service here\r\n", {}), refusingEhlo("220 hello\r\n", {"550 no\r\n", "550 no\r\n", "221 bye\r\n"});
    // Nothing listens on this port, so connecting to it fails.
    const int closedPort = TcpPeer::FreePort();
    const std::string missing = home.Path("missing.wav");
    // The first file exists, so the failure can only come from the second, and the whole message
    // must be dropped rather than sent with one attachment.
    const std::vector<std::string> secondMissing = {WriteFile("first.txt", "here"), missing};
    home.MakeFolder("takes");
    const std::vector<std::string> folder = {home.Path("takes")};

    // Each case changes a configured application in one respect and names the box text it expects.
    // The attachment lists are held by pointer, so they are declared before the table and outlive
    // it; null means no attachments.
    const struct
    {
        const char* name;
        std::function<void(CQVApp&)> setUp;
        const std::vector<std::string>* attachments;
        std::string expected;
    } cases[] = {
        {"no engine", [](CQVApp& a) { a.m_bMailEngineReady = false; }, nullptr,
         "Can't send email via Velmarin because Velmarin is not installed."},
        {"unreachable server", [&](CQVApp& a) { a.m_strSmtpServer = fmt::format("127.0.0.1:{}", closedPort); }, nullptr,
         fmt::format("Velmarin can't connect to SMTP server: 127.0.0.1:{}. Error: 7", closedPort)},
        {"second attachment missing",
         [&](CQVApp& a) { a.m_strSmtpServer = fmt::format("127.0.0.1:{}", loginServer.Port()); }, &secondMissing,
         "Velmarin can't add email attachment. Error: 2"},
        {"attachment is a folder",
         [&](CQVApp& a) { a.m_strSmtpServer = fmt::format("127.0.0.1:{}", loginServer.Port()); }, &folder,
         "Velmarin can't add email attachment. Error: 15"},
        {"login without TLS",
         [&](CQVApp& a) {
             // The server does accept this user and password, so the error comes from the sender
             // declining to send them over an unencrypted connection.
             a.m_strSmtpServer = fmt::format("127.0.0.1:{}", loginServer.Port());
             a.m_strSmtpUser = "ann";
         },
         nullptr, fmt::format("Velmarin can't Login to SMTP server: 127.0.0.1:{}. Error: 40", loginServer.Port())},
        {"wrong password on a trusted relay",
         [&](CQVApp& a) {
             a.m_strSmtpServer = fmt::format("127.0.0.1:{}", loginServer.Port());
             a.m_strSmtpUser = "ann";
             a.m_strSmtpPassword = "wrong-one";
             a.m_bSmtpAllowPlainLogin = true;
         },
         nullptr, fmt::format("Velmarin can't Login to SMTP server: 127.0.0.1:{}. Error: 43", loginServer.Port())},
        {"login set but the server offers none",
         [&](CQVApp& a) {
             a.m_strSmtpServer = fmt::format("127.0.0.1:{}", openServer.Port());
             a.m_strSmtpUser = "ann";
             a.m_bSmtpAllowPlainLogin = true;
         },
         nullptr, fmt::format("Velmarin can't Login to SMTP server: 127.0.0.1:{}. Error: 43", openServer.Port())},
        {"greeting refused",
         [&](CQVApp& a) {
             a.m_strSmtpServer = fmt::format("127.0.0.1:{}", refusingGreeting.Port());
         },
         nullptr, fmt::format("Velmarin can't connect to SMTP server: 127.0.0.1:{}. Error: 8", refusingGreeting.Port())},
        {"EHLO refused",
         [&](CQVApp& a) {
             a.m_strSmtpServer = fmt::format("127.0.0.1:{}", refusingEhlo.Port());
         },
         nullptr, fmt::format("Velmarin can't connect to SMTP server: 127.0.0.1:{}. Error: 9", refusingEhlo.Port())},
    };
    for (const auto& c : cases)
    {
        // Each case runs twice because the result must be false either way, while the box depends
        // on the switch. With the switch off the failure stays silent.
        for (bool bShowErrors : {false, true})
        {
            TestApp fresh(home.Path());
            CQVApp& app = *fresh.app;
            Configure(app);
            boxes.clear();
            // Must follow Configure, which would otherwise overwrite the case's user and password.
            c.setUp(app);
            EXPECT_FALSE(app.SendMailMessage("ops@station.test", "", "", "Subject", "Body", bShowErrors, c.attachments))
                << c.name;
            if (bShowErrors)
                EXPECT_EQ(boxes, (std::vector<std::pair<std::string, std::string>>{{c.expected, "Velmarin Error"}}))
                    << c.name;
            else
                EXPECT_TRUE(boxes.empty()) << c.name;
        }
    }
    const std::string mail = loginServer.Mail();
    EXPECT_EQ(mail.find("MAIL FROM"), std::string::npos) << "nothing was posted: " << mail;
    EXPECT_EQ(openServer.Mail(), "") << "nothing went out without the login";
    // Of the cases using this server, only the wrong-password one gets as far as a login, and it
    // runs twice, hence 2. The next check, on all logins, shows that the case without permission
    // sent none.
    EXPECT_EQ(Count(mail, "AUTH: ann refused"), 2u) << "the login went in the clear only where allowed: " << mail;
    EXPECT_EQ(Count(mail, "AUTH:"), 2u) << mail;
    EXPECT_NE(TraceLogs().find("Velmarin can't Login"), std::string::npos);
    // The line before proves that login failures are traced at all; without it these searches
    // would also pass on an empty log.
    EXPECT_EQ(TraceLogs().find(kPassword), std::string::npos) << "no password in the trace";
    EXPECT_EQ(TraceLogs().find("wrong-one"), std::string::npos) << "no password in the trace";
}

TEST_F(MailSenderTest, APlainLoginGoesOnlyToATrustedLoopbackRelay)
{
    SmtpServerPeer server(home.Path("smtp"), std::string("ann:") + kPassword);
    ASSERT_TRUE(server.IsRunning()) << "python3-aiosmtpd is needed for the mail tests";
    UseServer(server.Port());
    test.app->m_strSmtpUser = "ann";
    test.app->m_bSmtpAllowPlainLogin = true;

    EXPECT_TRUE(test.app->SendMail("ops@station.test", "Logged in", "Body", true, nullptr));
    EXPECT_TRUE(boxes.empty());
    const std::string mail = server.Mail();
    // Matching both lines as one string checks the order as well: the login is accepted before the
    // sender is announced.
    EXPECT_NE(mail.find("AUTH: ann accepted\nMAIL FROM: qv@station.test\n"), std::string::npos) << mail;

    const struct
    {
        const char* server;
        bool bLoopback;
    } servers[] = {{"127.0.0.1:2525", true}, {"127.9.9.9", true}, {"localhost:25", true}, {"[::1]:25", true},
                   {"mail.station.test", false}, {"10.0.0.127:25", false}, {"128.0.0.1", false}};
    for (const auto& s : servers)
        EXPECT_EQ(IsLoopbackServer(s.server), s.bLoopback) << s.server;
}

// In a list both comma and semicolon separate, except inside quotes, where an escaped quote does
// not end the name. Blank entries are dropped, so " , ;" gives an empty list. For the envelope,
// angle brackets inside a quoted name are skipped: "a <b@y>" <c@x> yields c@x.
TEST(SmtpMailTest, AddressesSplitOnlyOutsideNamesAndBracketsAndTheEnvelopeTakesTheBracketedPart)
{
    const struct
    {
        const char* text;
        std::vector<std::string> addresses;
    } lists[] = {
        {"a@x, b@y; c@z", {"a@x", "b@y", "c@z"}},
        {"\"Desk, News\" <news@x>; ops@x", {"\"Desk, News\" <news@x>", "ops@x"}},
        {"\"Say \\\"hi, there\\\"\" <hi@x>", {"\"Say \\\"hi, there\\\"\" <hi@x>"}},
        {" , ;", {}},
    };
    for (const auto& l : lists)
        EXPECT_EQ(SplitAddressList(l.text), l.addresses) << l.text;

    const std::pair<const char*, const char*> envelopes[] = {
        {"News Desk <news@x>", "news@x"},
        {"  ops@x ", "ops@x"},
        {"\"a <b@y>\" <c@x>", "c@x"},
        {"\"Desk, News\" < news@x >", "news@x"},
    };
    for (const auto& [text, envelope] : envelopes)
        EXPECT_EQ(EnvelopeAddress(text), envelope) << text;
}

TEST(SmtpMailTest, AStalledTransferStillEnds)
{
    // The four replies take the client through its greeting, sender, recipient and data commands.
    // After the last one the peer stops reading, just as the message body starts.
    ScriptedSmtpPeer server("220 hello\r\n", {"250 ok\r\n", "250 ok\r\n", "250 ok\r\n", "354 go on\r\n"}, true);
    SMTP_MESSAGE message;
    message.strServer = fmt::format("127.0.0.1:{}", server.Port());
    message.strFrom = "qv@station.test";
    message.to = {"ops@station.test"};
    // More than the socket buffers hold, so the upload stops when the server stops reading.
    message.attachments = {{"big.bin", std::string(size_t(32) << 20, 'x')}};
    // One second keeps the test short; the transfer has to give up by itself because the peer
    // neither reads nor closes.
    message.nStallSeconds = 1;
    SMTP_FAILURE failure;
    EXPECT_FALSE(SendSmtpMessage(message, &failure));
    // The stage shows that connecting went well and the failure came while the message was being
    // posted.
    EXPECT_EQ(failure.stage, SmtpStage::Post);
    EXPECT_EQ(failure.nCode, 28) << failure.strReason; // timed out
}

} // namespace
