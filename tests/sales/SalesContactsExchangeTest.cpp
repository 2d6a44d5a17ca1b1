#include "SalesContactsSupport.h"
#include "SalesTimeZone.h"

#include "peers/PythonPeerProcess.h"
#include "peers/RadicalePeer.h"
#include "sales/CSalesUtility.h"
#include "sales/SalesApplication.h"
#include "sales/SalesEntry.h"
#include "sales/contacts/CDavContact.h"
#include "support/RefusedPort.h"
#include "support/TestFolder.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <fstream>

#include <string>
#include <vector>

namespace
{

TEST(SalesVCardText, EscapesFoldsAndReadsBack)
{
    const std::string value = "Line 1\nSuite 2; back\\slash, comma " + std::string(80, 'x');
    const std::string text = "BEGIN:VCARD\r\n" + VTextLine("NOTE;TYPE=WORK", EscapeVText(value)) + "END:VCARD\r\n";
    for (size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        EXPECT_LE(end - start, 75u);
    const std::vector<VTextProperty> properties = ParseVText(text);
    ASSERT_EQ(properties.size(), 3u);
    EXPECT_EQ(properties[1].name, "NOTE");
    EXPECT_EQ(properties[1].params, "TYPE=WORK");
    EXPECT_EQ(properties[1].value, value);
    const std::vector<std::string> parts = SplitVTextComponents(";;1 Main St\\nSuite 2;Tarn\\, West;;");
    ASSERT_GE(parts.size(), 4u);
    EXPECT_EQ(parts[2], "1 Main St\nSuite 2");
    EXPECT_EQ(parts[3], "Tarn, West");
}

// A Radicale server with an empty address book and calendar, and the user's settings for them.
class SalesContactsExchangeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MakeCollections(m_server, CDavSession()));
        AttachDavServer(m_app, m_server, messages, questions, answer);
    }

    static SalesEntry Account(const std::string& contact)
    {
        SalesEntry e;
        e.wRecordNumber = 28;
        SetSalesText(e.szAccountName, "Acme");
        SetSalesText(e.szContactName, contact);
        SetSalesText(e.szContactTitle, "  Owner");
        SetSalesText(e.szPhone, "555 123 4567");
        SetSalesText(e.szAddress1, "1 Main St");
        SetSalesText(e.szAddress2, "Suite 2");
        SetSalesText(e.szCity, "Tarn");
        return e;
    }

    std::vector<CDavContact> Cards() const
    {
        std::vector<CDavResource> cards;
        CDavResponse response;
        EXPECT_TRUE(m_session.ListCards(cards, response)) << response.nStatus;
        std::vector<CDavContact> contacts(cards.size());
        for (size_t i = 0; i < cards.size(); ++i)
            contacts[i].Attach(cards[i]);
        return contacts;
    }

    TestFolder m_folder;
    RadicalePeer m_server{m_folder.Path("storage/")};
    SalesApplication m_app;
    CDavSession m_session;
    std::vector<std::string> messages;
    std::vector<std::string> questions;
    bool answer = false;
};

TEST_F(SalesContactsExchangeTest, ExportFilesTheNameLastNameFirstAndLinksTheRecordNumber)
{
    CSalesUtility utility(nullptr, m_app);
    ASSERT_EQ(utility.ConnectOutlook(m_session), 1);
    EXPECT_EQ(utility.FindOutlookContactByCompany(m_session, Account("John Smith")), 0);
    utility.ExportContactToOutlook(m_session, Account("John Smith"), 0);
    std::vector<CDavContact> cards = Cards();
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].Value("FN"), " Smith, John");
    EXPECT_EQ(cards[0].Company(), "Acme");
    EXPECT_EQ(cards[0].Value("X-CUSTOMER-ID"), "28");
    EXPECT_EQ(cards[0].Value("TITLE"), "Owner");
    EXPECT_EQ(cards[0].Value("CATEGORIES"), "Trovella Contact");
    const VTextProperty* phone = cards[0].Find("TEL", {"WORK"}, {"FAX"});
    ASSERT_NE(phone, nullptr);
    EXPECT_EQ(phone->value, "555-123-4567");
    EXPECT_EQ(utility.FindOutlookContactByCompany(m_session, Account("John Smith")), 1);

    // A one-word name goes as it is; the update overwrites the account's own card.
    utility.ExportContactToOutlook(m_session, Account("Madonna"), 1);
    cards = Cards();
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].Value("FN"), "Madonna");
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(messages.empty());
}

TEST_F(SalesContactsExchangeTest, ACardOfAnotherCompanyIsOverwrittenOnlyWhenTheUserSaysYes)
{
    CSalesUtility utility(nullptr, m_app);
    ASSERT_EQ(utility.ConnectOutlook(m_session), 1);
    const std::string url = m_server.Url("/sales/contacts/old.vcf");
    ASSERT_TRUE(m_session
                    .Put(url, "text/vcard",
                         "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:old\r\nFN:Jane Roe\r\nN:Roe;Jane;;;\r\nORG:Acme Old\r\n"
                         "NOTE:Met at the fair\r\nX-CUSTOMER-ID:28\r\nEND:VCARD\r\n",
                         "")
                    .IsOk());
    const std::string before = Cards()[0].resource.strData;

    utility.ExportContactToOutlook(m_session, Account("John Smith"), 1);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "Account Name \"Acme Old\" in Outlook is now \"Acme\" in Trovella\n"
                            "do you wish to overwrite this account?");
    EXPECT_EQ(Cards()[0].resource.strData, before);

    answer = true;
    utility.ExportContactToOutlook(m_session, Account("John Smith"), 1);
    const std::vector<CDavContact> cards = Cards();
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].resource.strUrl, url);
    EXPECT_EQ(cards[0].Company(), "Acme");
    EXPECT_EQ(cards[0].Value("NOTE"), "Met at the fair") << "what the export does not set stays";
    EXPECT_TRUE(messages.empty());
}

TEST_F(SalesContactsExchangeTest, ImportCopiesTheCardIntoTheRecordWithinTheFieldSizes)
{
    CSalesUtility utility(nullptr, m_app);
    ASSERT_EQ(utility.ConnectOutlook(m_session), 1);
    ASSERT_TRUE(m_session
                    .Put(m_server.Url("/sales/contacts/c.vcf"), "text/vcard",
                         "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:c\r\nFN:John Smith\r\nN:Smith;John;;;\r\nORG:Acme\r\n"
                         "TEL;TYPE=WORK,VOICE: 555-123-4567\r\nTEL;TYPE=WORK,FAX:555-123-9999 ext 12345\r\n"
                         "EMAIL:john@example.org\r\n"
                         "ADR;TYPE=WORK:;;1 Main St\\nSuite 2;Tarn;ST;12345-6789-0;\r\n"
                         "X-CUSTOMER-ID:28\r\nEND:VCARD\r\n",
                         "")
                    .IsOk());
    SalesEntry record = Account("");
    utility.ImportContactFromOutlook(m_session, record);
    EXPECT_EQ(GetSalesText(record.szContactName), "John Smith");
    EXPECT_EQ(GetSalesText(record.szPhone), "5551234567");
    EXPECT_EQ(GetSalesText(record.szFax), "5551239999 ext");
    EXPECT_EQ(GetSalesText(record.szEmail), "john@example.org");
    EXPECT_EQ(GetSalesText(record.szAddress1), "1 Main St");
    EXPECT_EQ(GetSalesText(record.szAddress2), "Suite 2");
    EXPECT_EQ(GetSalesText(record.szState), "ST");
    EXPECT_EQ(GetSalesText(record.szZip), "12345-6789");
    EXPECT_TRUE(questions.empty());
}

TEST_F(SalesContactsExchangeTest, ImportKeepsWhatTheCardLacksAndTakesUntypedNumbersAndAddresses)
{
    struct Case
    {
        const char* lines;
        const char* phone;
        const char* address1;
        const char* city;
        const char* zip;
    };
    // Cards written by other clients: a number and an address without a type, or none at all.
    const Case cases[] = {
        {"TEL;TYPE=CELL:555-765-4321\r\nTEL;TYPE=HOME,FAX:555-000-2222\r\nADR:;;9 Side Rd;Vale;;54321;\r\n",
         "5557654321", "9 Side Rd", "Vale", "54321"},
        {"TEL:555-765-4321\r\n", "5557654321", "1 Main St", "Tarn", "777"},
        {"", "555 123 4567", "1 Main St", "Tarn", "777"},
    };
    CSalesUtility utility(nullptr, m_app);
    ASSERT_EQ(utility.ConnectOutlook(m_session), 1);
    const std::string url = m_server.Url("/sales/contacts/c.vcf");
    std::string etag;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.lines);
        if (!etag.empty())
        {
            ASSERT_TRUE(m_session.Delete(url, etag).IsOk());
        }
        ASSERT_TRUE(m_session
                        .Put(url, "text/vcard",
                             std::string("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:c\r\nFN:John Smith\r\nORG:Acme\r\n"
                                         "TITLE:Chefin Kundenbüro\r\n") +
                                 c.lines + "X-CUSTOMER-ID:28\r\nEND:VCARD\r\n",
                             "")
                        .IsOk());
        etag = Cards()[0].resource.strEtag;
        SalesEntry record = Account("Jane Roe");
        SetSalesText(record.szFax, "555 000 1111");
        SetSalesText(record.szEmail, "old@example.org");
        SetSalesText(record.szZip, "777");
        utility.ImportContactFromOutlook(m_session, record);
        EXPECT_EQ(GetSalesText(record.szContactName), "Jane Roe") << "a card without N keeps the name";
        // Fifteen bytes would end inside the u with umlaut.
        EXPECT_EQ(GetSalesText(record.szContactTitle), "Chefin Kundenb");
        EXPECT_EQ(GetSalesText(record.szPhone), c.phone);
        EXPECT_EQ(GetSalesText(record.szFax), std::string(c.lines).find("FAX") != std::string::npos ? "5550002222"
                                                                                                     : "555 000 1111");
        EXPECT_EQ(GetSalesText(record.szEmail), "old@example.org");
        EXPECT_EQ(GetSalesText(record.szAddress1), c.address1);
        EXPECT_EQ(GetSalesText(record.szCity), c.city);
        EXPECT_EQ(GetSalesText(record.szZip), c.zip);
    }
    EXPECT_TRUE(questions.empty());
}

TEST_F(SalesContactsExchangeTest, TheCallBackIsOneFiveMinuteEventAtTheNewestTime)
{
    ScopedEasternTime zone;
    CSalesUtility utility(nullptr, m_app);
    ASSERT_EQ(utility.ConnectOutlook(m_session), 1);
    SalesEntry record = Account("John Smith");
    record.nCallBackTime = LocalSeconds(2026, 12, 20, 9, 30);
    utility.AddCallbackAppointment(m_session, record);
    record.nCallBackTime = LocalSeconds(2026, 12, 21, 14, 0);
    utility.AddCallbackAppointment(m_session, record);
    // Without a call-back time the event stays as it is.
    record.nCallBackTime = 0;
    utility.AddCallbackAppointment(m_session, record);

    std::vector<CDavResource> events;
    CDavResponse response;
    ASSERT_TRUE(m_session.ListEvents(events, response));
    ASSERT_EQ(events.size(), 1u);
    CDavContact event;
    event.Attach(events[0]);
    EXPECT_EQ(event.Value("SUMMARY"), "Callback for: Acme");
    EXPECT_EQ(event.Value("DURATION"), "PT5M");
    EXPECT_EQ(event.Value("DTSTART"), "20261221T190000Z");
    EXPECT_EQ(event.Value("CATEGORIES"), "Trovella Call back");
    EXPECT_TRUE(messages.empty());
}

TEST_F(SalesContactsExchangeTest, AServerThatIsDownIsReportedOnce)
{
    m_app.settings.strAddressBookUrl = "http://127.0.0.1:" + std::to_string(RefusedPort()) + "/sales/contacts/";
    CSalesUtility utility(nullptr, m_app);
    EXPECT_EQ(utility.ConnectOutlook(m_session), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "CreateDispatch() failed w/error 0x00000007");

    // A collection that does not exist answers 404.
    messages.clear();
    m_app.settings.strAddressBookUrl = m_server.Url("/sales/none/");
    CSalesUtility missing(nullptr, m_app);
    EXPECT_EQ(missing.ConnectOutlook(m_session), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "CreateDispatch() failed w/error 0x00000194");
}

TEST(SalesContactsLogin, TheLoginGoesOnlyOverHttpsOrToThisComputer)
{
    struct Case
    {
        const char* url;
        const char* user;
        bool bClear;
    };
    const Case cases[] = {
        {"https://dav.example.org/sales/", "ann", false},  {"http://127.0.0.1:5232/sales/", "ann", false},
        {"http://localhost/sales/", "ann", false},         {"http://[::1]/sales/", "ann", false},
        {"http://dav.example.org/sales/", "", false},      {"http://dav.example.org/sales/", "ann", true},
        {"http://ann:secret@dav.example.org/", "", true},  {"HTTP://dav.example.org/sales/", "ann", true},
        {"http://127.0.0.1.example.org/sales/", "ann", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDavSession(c.url, "", c.user, "secret").SendsLoginInClear(c.url), c.bClear) << c.url;

    // Refused before any connection: the address would not answer in time.
    const CDavSession session("http://192.0.2.1/sales/", "", "ann", "secret");
    EXPECT_EQ(session.Probe("http://192.0.2.1/sales/").nTransferError, CURLE_LOGIN_DENIED);

    SalesApplication app;
    std::vector<std::string> messages;
    app.prompts.messageBox = [&messages](const std::string& text, const std::string&) { messages.push_back(text); };
    app.settings.strAddressBookUrl = "https://dav.example.org/sales/contacts/";
    app.settings.strCalendarUrl = "http://dav.example.org/sales/calendar/";
    app.settings.strContactsUser = "ann";
    app.settings.strContactsPassword = "secret";
    CSalesUtility utility(nullptr, app);
    CDavSession connected;
    EXPECT_EQ(utility.ConnectOutlook(connected), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "The address book login is sent only over https, or to this computer: set [Sales Contacts] "
                           "\"Address Book URL\" and \"Calendar URL\" to https:// addresses.");
}

TEST(SalesContactsLogin, ARightLoginExchangesAndAWrongOneIsRefusedWithoutShowingThePassword)
{
    TestFolder folder;
    std::ofstream(folder.Path("users")) << "ann:right horse\n";
    RadicalePeer server(folder.Path("storage/"), folder.Path("users"));
    ASSERT_NO_FATAL_FAILURE(MakeCollections(server, CDavSession("", "", "ann", "right horse")));
    EXPECT_EQ(CDavSession("", "", "ann", "wrong staple").Probe(server.Url("/sales/contacts/")).nStatus, 401);

    for (const char* password : {"right horse", "wrong staple"})
    {
        SCOPED_TRACE(password);
        SalesApplication app;
        std::vector<std::string> messages, questions;
        const bool answer = false;
        AttachDavServer(app, server, messages, questions, answer);
        app.settings.strContactsUser = "ann";
        app.settings.strContactsPassword = password;
        CSalesUtility utility(nullptr, app);
        CDavSession session;
        const bool bRight = std::string(password) == "right horse";
        ASSERT_EQ(utility.ConnectOutlook(session), bRight ? 1 : 0);
        if (bRight)
        {
            SalesEntry record;
            record.wRecordNumber = 28;
            SetSalesText(record.szAccountName, "Acme");
            utility.ExportContactToOutlook(session, record, 0);
            std::vector<CDavResource> cards;
            CDavResponse response;
            ASSERT_TRUE(session.ListCards(cards, response));
            EXPECT_EQ(cards.size(), 1u);
            EXPECT_TRUE(messages.empty());
        }
        else
        {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0], "CreateDispatch() failed w/error 0x00000191");
        }
        for (const std::string& message : messages)
            EXPECT_EQ(message.find("horse"), std::string::npos);
    }
}

// A calendar server whose PUT and DELETE answer as the test says, holding the account's earlier
// call back.
class SalesCallBackReplaceTest : public ::testing::Test
{
protected:
    void Start(const std::vector<std::string>& options)
    {
        std::vector<std::string> arguments{m_folder.Path("port"), m_folder.Path("log")};
        arguments.insert(arguments.end(), options.begin(), options.end());
        m_server.Start("dav_stub.py", arguments, m_folder.Path("port"));
        ASSERT_TRUE(m_server.IsRunning());
        const std::string origin = "http://127.0.0.1:" + std::to_string(m_server.Port());
        m_app.settings.strCalendarUrl = origin + "/cal/";
        m_app.prompts.messageBox = [this](const std::string& text, const std::string&) { messages.push_back(text); };
        CSalesUtility utility(nullptr, m_app);
        CDavSession session;
        ASSERT_EQ(utility.ConnectOutlook(session), 1);
        SalesEntry record;
        SetSalesText(record.szAccountName, "Acme");
        record.nCallBackTime = 1797800000;
        utility.AddCallbackAppointment(session, record);
    }
    // The requests after the probe and the listing, without the new event's name.
    std::vector<std::string> Writes() const
    {
        std::vector<std::string> writes;
        std::ifstream log(m_folder.Path("log"));
        for (std::string line; std::getline(log, line);)
            if (line.rfind("PUT", 0) == 0)
                writes.push_back("PUT");
            else if (line.rfind("DELETE", 0) == 0)
                writes.push_back(line);
        return writes;
    }

    TestFolder m_folder;
    PythonPeerProcess m_server;
    SalesApplication m_app;
    std::vector<std::string> messages;
};

TEST_F(SalesCallBackReplaceTest, TheOldEventGoesOnlyAfterTheNewOneIsSaved)
{
    ASSERT_NO_FATAL_FAILURE(Start({}));
    EXPECT_EQ(Writes(), (std::vector<std::string>{"PUT", "DELETE /cal/old.ics"}));
    EXPECT_TRUE(messages.empty());
}

TEST_F(SalesCallBackReplaceTest, AFailedSaveKeepsTheOldEvent)
{
    ASSERT_NO_FATAL_FAILURE(Start({"--put", "507"}));
    EXPECT_EQ(Writes(), std::vector<std::string>{"PUT"});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Could not save the call back \"Callback for: Acme\" (error 507).");
}

TEST_F(SalesCallBackReplaceTest, AnOldEventThatCannotBeRemovedIsReported)
{
    ASSERT_NO_FATAL_FAILURE(Start({"--delete", "412"}));
    EXPECT_EQ(Writes(), (std::vector<std::string>{"PUT", "DELETE /cal/old.ics"}));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "The new call back \"Callback for: Acme\" is saved, but the earlier one could not be "
                           "removed from the calendar (error 412).");
}

TEST_F(SalesCallBackReplaceTest, AnEventOnAnotherServerIsNeverTouched)
{
    // The same server under another name is another server for the login.
    ASSERT_NO_FATAL_FAILURE(Start({"--href", "http://localhost:{port}/cal/old.ics"}));
    EXPECT_EQ(Writes(), std::vector<std::string>{"PUT"});
    EXPECT_TRUE(messages.empty());
}

} // namespace
