#include "SalesTimeZone.h"

#include "peers/RadicalePeer.h"
#include "sales/CSalesUtility.h"
#include "sales/SalesApplication.h"
#include "sales/SalesEntry.h"
#include "sales/contacts/CDavContact.h"
#include "support/RefusedPort.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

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
        ASSERT_TRUE(m_server.IsRunning());
        const CDavSession admin;
        ASSERT_TRUE(admin.Request("MKCOL", m_server.Url("/sales/")).IsOk());
        ASSERT_TRUE(admin
                        .Request("MKCOL", m_server.Url("/sales/contacts/"),
                                 "<?xml version=\"1.0\"?><mkcol xmlns=\"DAV:\" "
                                 "xmlns:CR=\"urn:ietf:params:xml:ns:carddav\"><set><prop><resourcetype><collection/>"
                                 "<CR:addressbook/></resourcetype></prop></set></mkcol>",
                                 {"Content-Type: application/xml"})
                        .IsOk());
        ASSERT_TRUE(admin.Request("MKCALENDAR", m_server.Url("/sales/calendar/")).IsOk());
        m_app.settings.strAddressBookUrl = m_server.Url("/sales/contacts/");
        m_app.settings.strCalendarUrl = m_server.Url("/sales/calendar/");
        m_app.prompts.messageBox = [this](const std::string& text, const std::string&) { messages.push_back(text); };
        m_app.prompts.askYesNo = [this](const std::string& text) {
            questions.push_back(text);
            return answer;
        };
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

} // namespace
