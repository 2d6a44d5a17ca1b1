/*
 * Drives COutlookMailer through a whole mail against a local SMTP peer, then through its address
 * book, failure and address checks. The fixture's Settings() supplies callbacks in place of the
 * dialogs: one answers the address book from m_chosen, the other records messages, so a test sets
 * m_chosen first and then calls ChooseRecipients(). What was sent is read back from the peer as
 * text, while the recipient list and the last error are read from the mailer itself.
 */
#include "sales/links/COutlookMailer.h"

#include "peers/SmtpServerPeer.h"
#include "peers/TcpPeer.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

namespace
{

class MailerFixture : public ::testing::Test
{
protected:
    MailerSettings Settings(const std::string& server)
    {
        MailerSettings settings;
        settings.strHomeFolder = m_folder.Path("home/");
        settings.server.strServer = server;
        settings.server.strFrom = "sales@station.test";
        settings.server.nStallSeconds = 10;
        // An empty m_chosen plays the part of Cancel, because the callback then returns false.
        // Both callbacks capture the fixture, so a mailer must not outlive it.
        settings.chooseAddress = [this](const std::string& book, std::string& address) {
            m_books.push_back(book);
            address = m_chosen;
            return !m_chosen.empty();
        };
        settings.showMessage = [this](const std::string& text) { m_messages.push_back(text); };
        return settings;
    }

    TestFolder m_folder;
    std::string m_chosen;
    std::vector<std::string> m_books;
    std::vector<std::string> m_messages;
};

TEST_F(MailerFixture, TypedAndBookAddressesGoOutInOneMessageInTheOrderAdded)
{
    SmtpServerPeer peer(m_folder.Path("smtp/"));
    ASSERT_TRUE(peer.IsRunning());
    COutlookMailer mailer(Settings("127.0.0.1:" + std::to_string(peer.Port())));
    ASSERT_TRUE(mailer.IsConnected());
    mailer.AddRecipient("first@x.test");
    // What the address book dialog gives for the line "alias;a@x.test,b@x.test;".
    m_chosen = "a@x.test,b@x.test\\";
    mailer.ChooseRecipients();
    mailer.AddRecipient("not an address");
    EXPECT_EQ(mailer.GetRecipientText(), "first@x.test;a@x.test;b@x.test;not an address;");
    EXPECT_EQ(m_books, std::vector<std::string>{m_folder.Path("home/") + "Email/Address.dat"});

    const std::string attachment = m_folder.Path("notes.txt");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // file is attached.
    std::ofstream(attachment) << "call back";
    mailer.AddAttachment(attachment);
    // The line break in the subject tries to start a header of its own. The checks below expect
    // neither a recipient nor a Bcc line to come of it.
    mailer.SetMessage("Trovella Contact: Acme\r\nBcc: evil@x.test", "Account Name: Acme\r\n");
    ASSERT_TRUE(mailer.Send()) << mailer.GetLastError();

    const std::string mail = peer.Mail();
    EXPECT_NE(mail.find("RCPT TO: first@x.test"), std::string::npos) << mail;
    EXPECT_LT(mail.find("first@x.test"), mail.find("a@x.test"));
    EXPECT_LT(mail.find("a@x.test"), mail.find("b@x.test"));
    EXPECT_EQ(mail.find("RCPT TO: evil@x.test"), std::string::npos);
    EXPECT_EQ(mail.find("\nBcc:"), std::string::npos);
    // The malformed entry stays visible in GetRecipientText() but must not reach the mail, and it
    // does not make Send() fail.
    EXPECT_EQ(mail.find("not an address"), std::string::npos);
    EXPECT_NE(mail.find("notes.txt"), std::string::npos);
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(MailerFixture, TheBookSplitsAtCommasDropsBackslashesAndCancelAddsNothing)
{
    COutlookMailer mailer(Settings("127.0.0.1:1"));
    // Four pieces come out of the commas: the empty one is dropped, the backslashes vanish, and
    // the space before the second address is kept.
    m_chosen = "a@x.test, b@x\\.test,,c@x.test\\";
    mailer.ChooseRecipients();
    EXPECT_EQ(mailer.GetRecipients(), (std::vector<std::string>{"a@x.test", " b@x.test", "c@x.test"}));
    m_chosen.clear();
    mailer.ChooseRecipients();
    EXPECT_EQ(mailer.GetRecipients().size(), 3u);
}

TEST_F(MailerFixture, WithoutAServerTheUserIsToldOnceAndNothingIsSent)
{
    COutlookMailer unset(Settings(""));
    EXPECT_FALSE(unset.IsConnected());
    unset.AddRecipient("a@x.test");
    EXPECT_FALSE(unset.Send());
    // Comparing the whole list proves that the constructor, IsConnected() and Send() together gave
    // one message, not one each.
    EXPECT_EQ(m_messages, std::vector<std::string>{COutlookMailer::kNoMailServer});

    // A server that is set but does not answer: the send fails and says why, without the password.
    MailerSettings settings = Settings("127.0.0.1:" + std::to_string(TcpPeer::FreePort()));
    settings.server.strUser = "sales";
    settings.server.strPassword = "s3cret-word";
    COutlookMailer mailer(settings);
    mailer.AddRecipient("a@x.test");
    EXPECT_FALSE(mailer.Send());
    EXPECT_FALSE(mailer.GetLastError().empty());
    EXPECT_EQ(mailer.GetLastError().find("s3cret-word"), std::string::npos);
}

TEST(MailerAddressTest, OnlyPlainAddressesAreValid)
{
    for (const char* good : {"a@x.test", "first.last@mail.x.test"})
        EXPECT_TRUE(COutlookMailer::IsValidAddress(good)) << good;
    // Covers an empty text, a missing or doubled @, an empty side, a space, a line break and a
    // semicolon that would join two addresses.
    for (const char* bad : {"", "a", "@x.test", "a@", "a@b@c", "a b@x.test", "a@x.test\r\nBcc: e@x", "a@x;b@y"})
        EXPECT_FALSE(COutlookMailer::IsValidAddress(bad)) << bad;
}

} // namespace
