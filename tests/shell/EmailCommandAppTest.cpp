// The Email line's mail-engine route as the program wires it: through the application's own
// SMTP sender to a real server on loopback.
#include "AppTestSupport.h"

#include "program/MessageCommandHooks.h"
#include "automation/AutomationServices.h"
#include "automation/playlist/CPlaylist.h"
#include "commands/CCommandEmail.h"
#include "peers/SmtpServerPeer.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Collects the command's log texts in a list in place of the real log, dropping the two numbers
// that come with each, so that a test can check what a run reported.
class LoggedEmail : public CCommandEmail
{
public:
    using CCommandEmail::CCommandEmail;
    void LogEvent(int, const std::string& text, int) override { log.push_back(text); }
    // Looks for part inside single entries; text spread over two entries is not found, so an
    // expectation must quote from one log call.
    bool LogHas(const std::string& part) const
    {
        for (const std::string& text : log)
            if (text.find(part) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::string> log;
};

// The search resumes one character after each hit, so overlapping hits count too: "aa" occurs
// twice in "aaa". The tests use the number to show that a command or recipient was not sent more
// often than expected.
size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Gives each test a fresh home folder, an application set to the mail-engine route, an address
// book and a playlist. A test still has to set m_strSmtpServer before it runs a line, because a
// peer's port is known only once that peer has started.
class EmailCommandAppTest : public ::testing::Test
{
protected:
    EmailCommandAppTest() : test(home.Path()), hooks(*test.app)
    {
        CQVApp& app = *test.app;
        app.m_bMailEngineReady = true;
        app.m_strEmailFrom = "qv@station.test";
        app.m_strSmtpUser = "";
        app.m_nEmailMode = kMailRouteEngine;
        services.HomeFolder = [this] { return home.Path(); };
        playlist = std::make_unique<CPlaylist>(services);
        home.MakeFolder("Email");
        home.MakeFolder("Docs");
        // One alias to a row, semicolons between the fields and commas between the addresses: NEWS
        // stands for two recipients, SPORT for one.
        TestHome::Write(home.Path("Email/Address.dat"), "NEWS;a@x.test,b@x.test;Desk\r\nSPORT;s@x.test;Field\r\n");
        TestHome::Write(home.Path("Docs/log.txt"), "the log\n");
    }

    // Builds a line ready for Process. It is handed pointers to the fixture's services and
    // playlist, so it must not outlive the test body. strTo is left empty; a test that needs the
    // line's own address sets it afterwards.
    std::unique_ptr<LoggedEmail> MakeLine(const std::string& alias, const std::string& file)
    {
        auto pLine = std::make_unique<LoggedEmail>(&hooks.m_services);
        pLine->m_bAliasBased = 1;
        pLine->m_bStorageBased = 0;
        pLine->m_texts = {};
        pLine->m_texts.strAlias = alias;
        pLine->m_texts.strFile = file;
        pLine->m_texts.strSubject = "Nightly files";
        pLine->m_pPlaylist = playlist.get();
        pLine->SetServices(&services);
        return pLine;
    }

    // The order matters: test is built from home's path and hooks from the application inside
    // test, and destruction runs the other way round.
    TestHome home;
    TestApp test;
    CMessageCommandHooks hooks;
    AUTOMATION_SERVICES services;
    std::unique_ptr<CPlaylist> playlist;
};

TEST_F(EmailCommandAppTest, AnAliasLineMailsTheFileToTheAliasWithItsNamedFilesAttached)
{
    SmtpServerPeer server(home.Path("smtp"));
    ASSERT_TRUE(server.IsRunning()) << "python3-aiosmtpd is needed for the mail tests";
    test.app->m_strSmtpServer = fmt::format("127.0.0.1:{}", server.Port());
    // Three bracketed names for three outcomes: a full path below the home is attached, a bare cut
    // name must not appear as an attachment of that name, and a path outside the station is
    // refused with a log entry.
    const std::string body = "Files of the night:\r\n[" + home.Path("Docs/log.txt") + "]\r\n[spot.wav] [/etc/passwd]\r\n";
    TestHome::Write(home.Path("Docs/list.txt"), body);

    auto pLine = MakeLine("NEWS", home.Path("Docs/list.txt"));
    EXPECT_EQ(pLine->Process(0), 1);
    EXPECT_EQ(pLine->m_bDone, 1);
    EXPECT_EQ(playlist->m_nCurrentCommand, 1) << "the deck moves on in the same tick";

    const std::string mail = server.Mail();
    // One transaction carries both recipients; a separate send for each address would give two of
    // these commands.
    EXPECT_EQ(Count(mail, "MAIL FROM: "), 1u) << mail;
    EXPECT_NE(mail.find("RCPT TO: a@x.test\n"), std::string::npos) << mail;
    EXPECT_NE(mail.find("RCPT TO: b@x.test\n"), std::string::npos) << mail;
    EXPECT_NE(mail.find("Subject: Nightly files\r\n"), std::string::npos) << mail;
    EXPECT_NE(mail.find("Files of the night:"), std::string::npos) << "the file is the body";
    EXPECT_NE(mail.find("filename=\"log.txt\""), std::string::npos) << mail;
    EXPECT_EQ(mail.find("filename=\"spot.wav\""), std::string::npos) << "a cut is not attached under its own name";
    EXPECT_EQ(mail.find("filename=\"passwd\""), std::string::npos) << "nothing outside the station's folders";
    EXPECT_TRUE(pLine->LogHas("/etc/passwd lies outside the station's folders"));
    EXPECT_TRUE(pLine->LogHas("Email sent successfully."));
    EXPECT_TRUE(pLine->m_texts.strTo.empty()) << "running the line changes nothing it stores";
}

TEST_F(EmailCommandAppTest, AnAliasOutsideTheBookSendsToTheLinesOwnAddressAlone)
{
    SmtpServerPeer server(home.Path("smtp"));
    ASSERT_TRUE(server.IsRunning()) << "python3-aiosmtpd is needed for the mail tests";
    test.app->m_strSmtpServer = fmt::format("127.0.0.1:{}", server.Port());
    auto pLine = MakeLine("WEATHER", home.Path("Docs/log.txt"));
    pLine->m_texts.strTo = "desk@x.test";
    pLine->Process(0);
    // Sets the done mark by hand, so that the second run is that of a line which has already
    // finished.
    pLine->m_bDone = 1;
    pLine->Process(0);

    const std::string mail = server.Mail();
    EXPECT_EQ(Count(mail, "MAIL FROM: "), 2u) << "each run sends once, to the same recipients";
    // Two runs with one recipient each make 2. Had the first run left its address behind for the
    // second to add to, the total would be 1 + 2 = 3.
    EXPECT_EQ(Count(mail, "RCPT TO: "), 2u) << mail;
    EXPECT_EQ(Count(mail, "RCPT TO: desk@x.test\n"), 2u) << mail;
    EXPECT_EQ(pLine->m_texts.strTo, "desk@x.test");
}

TEST_F(EmailCommandAppTest, AFailedSendIsLoggedAndTheDeckGoesOn)
{
    // Nothing is expected to listen on this loopback port, so the connection fails without a peer
    // having to be started.
    test.app->m_strSmtpServer = "127.0.0.1:1";
    auto pLine = MakeLine("NEWS", home.Path("Docs/log.txt"));
    pLine->Process(0);
    EXPECT_TRUE(pLine->LogHas("Error - Email to a@x.test,b@x.test was not sent."));
    EXPECT_FALSE(pLine->LogHas("sent successfully"));
    EXPECT_EQ(playlist->m_nCurrentCommand, 1);
}

TEST_F(EmailCommandAppTest, TheOutlookRouteMailsEachAddressOfTheAliasOrSaysItIsNotAvailable)
{
    // This route is tried twice: before the loopback server's address is set, which must end in a
    // log entry, and afterwards, which must end in a mail.
    test.app->m_nEmailMode = kMailRouteOutlook;
    test.app->m_strAutomationEmailSubject = "Automation Email Command";
    test.app->m_strSmtpServer = "";
    auto pUnavailable = MakeLine("NEWS", home.Path("Docs/log.txt"));
    pUnavailable->Process(0);
    EXPECT_TRUE(pUnavailable->LogHas("Outlook e-mail is not available on this system."));
    EXPECT_TRUE(test.messages.empty()) << "a deck line shows no box";

    SmtpServerPeer server(home.Path("smtp"));
    ASSERT_TRUE(server.IsRunning()) << "python3-aiosmtpd is needed for the mail tests";
    test.app->m_strSmtpServer = fmt::format("127.0.0.1:{}", server.Port());
    TestHome::Write(home.Path("Docs/list.txt"), "[" + home.Path("Docs/log.txt") + "]\r\n");
    auto pLine = MakeLine("NEWS", home.Path("Docs/list.txt"));
    // Back to the first command, so that the 1 expected at the end comes from this line's own step
    // and not from the line run before it.
    playlist->m_nCurrentCommand = 0;
    pLine->Process(0);
    const std::string mail = server.Mail();
    EXPECT_NE(mail.find("RCPT TO: a@x.test\n"), std::string::npos) << mail;
    EXPECT_NE(mail.find("RCPT TO: b@x.test\n"), std::string::npos) << mail;
    // MakeLine gave the line the subject "Nightly files"; on this route the application's
    // m_strAutomationEmailSubject is sent in its place.
    EXPECT_NE(mail.find("Subject: Automation Email Command\r\n"), std::string::npos) << mail;
    EXPECT_NE(mail.find("filename=\"log.txt\""), std::string::npos) << mail;
    EXPECT_TRUE(pLine->LogHas("Email sent successfully."));
    EXPECT_EQ(playlist->m_nCurrentCommand, 1);
}

} // namespace
