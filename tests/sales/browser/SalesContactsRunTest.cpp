// F7 and Shift+F7 over the records of a real $SALES.DAT against Radicale on loopback.
#include "../SalesContactsSupport.h"
#include "../SalesStoreSupport.h"

#include "core/records/ItemLayout.h"
#include "platform/FileShare.h"
#include "sales/CSalesUtility.h"
#include "sales/browser/SalesBulkChanges.h"
#include "sales/browser/SalesContactsExchange.h"
#include "sales/contacts/CDavContact.h"
#include "support/RefusedPort.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <fmt/printf.h>
#include <unistd.h>

namespace
{

// Runs account export and update against a live DAV server and a record file on disk, then reads
// both back to see what changed. SetUp attaches the server, opens the store and only then builds
// m_pUtility and m_session, since both are made from values the earlier steps fill in. Tests add
// records with Add, run a fresh exchange from Exchange(), and look at the server through
// m_session, apart from the exchange under test. Text told to the user collects in messages, which
// a test never clears, so counts run on.
class SalesContactsRunTest : public SalesStoreFixture
{
protected:
    void SetUp() override
    {
        SalesStoreFixture::SetUp();
        // A fatal failure inside the helper would only leave the helper; the macro makes SetUp
        // stop as well.
        ASSERT_NO_FATAL_FAILURE(MakeCollections(m_server, CDavSession()));
        AttachDavServer(m_app, m_server, messages, questions, answer);
        m_app.settings.strSalesDataFolder = m_dataFolder;
        ASSERT_EQ(m_store.OpenSalesFile(m_dataFolder, 1), 0);
        // Held by pointer because it needs the opened store's configuration, and because one test
        // builds it again after changing the addresses.
        m_pUtility = std::make_unique<CSalesUtility>(&m_store.GetConfig(), m_app);
        m_session = CDavSession(m_app.settings.strAddressBookUrl, m_app.settings.strCalendarUrl, "", "");
    }

    // The returned copy carries the record number that tests later use as the slot for GetEntry
    // and compare with the card's X-CUSTOMER-ID. A callback of 0 stands for an account without
    // one.
    SalesEntry Add(const std::string& name, int32_t callback)
    {
        SalesEntry entry = MakeAccount(name);
        SetSalesText(entry.szPhone, "555-123-4567");
        entry.nCallBackTime = callback;
        EXPECT_EQ(m_store.AddEntry(entry), 0);
        return entry;
    }

    // Fetches afresh on each call, so a list taken before an export does not show its effect. A
    // failed request is recorded as a test failure, but the method still returns what it has.
    std::vector<CDavContact> List(bool bCards) const
    {
        std::vector<CDavResource> resources;
        CDavResponse response;
        EXPECT_TRUE(bCards ? m_session.ListCards(resources, response) : m_session.ListEvents(resources, response));
        std::vector<CDavContact> items(resources.size());
        for (size_t n = 0; n < resources.size(); ++n)
            items[n].Attach(resources[n]);
        return items;
    }

    // Filters by exact company name, so two records with the same name both come back.
    std::vector<CDavContact> CardsOf(const std::string& company) const
    {
        std::vector<CDavContact> cards = List(true);
        cards.erase(std::remove_if(cards.begin(), cards.end(),
                                   [&](const CDavContact& card) { return card.Company() != company; }),
                    cards.end());
        return cards;
    }

    SalesContactsExchange Exchange() { return SalesContactsExchange(m_store, *m_pUtility); }

    RadicalePeer m_server{m_folder.Path("storage/")};
    SalesApplication m_app;
    CSalesItem m_store;
    // Declared after m_app and m_store, from which it is built, so it is destroyed before them.
    std::unique_ptr<CSalesUtility> m_pUtility;
    CDavSession m_session;
    std::vector<std::string> messages;
    std::vector<std::string> questions;
    bool answer = false;
};

// In the option pair the first flag allows overwriting of cards and the second sends callbacks.
TEST_F(SalesContactsRunTest, EachAccountBecomesOneCardAndItsCallbackIsReplaced)
{
    const SalesEntry acme = Add("Acme", 1700000000);
    const SalesEntry beta = Add("Beta", 1700003600);
    ASSERT_TRUE(Exchange().ExportAccounts({acme, beta}, {false, true}));
    for (const SalesEntry& account : {acme, beta})
    {
        const std::vector<CDavContact> cards = CardsOf(GetSalesText(account.szAccountName));
        ASSERT_EQ(cards.size(), 1u);
        EXPECT_EQ(cards[0].Value("X-CUSTOMER-ID"), std::to_string(account.wRecordNumber));
        EXPECT_EQ(cards[0].Value("CATEGORIES"), "Trovella Contact");
    }
    std::vector<CDavContact> events = List(false);
    ASSERT_EQ(events.size(), 2u);
    // The server gives a rewritten card a new etag, so an equal etag later shows that the card was
    // left alone.
    const std::string acmeEtag = CardsOf("Acme")[0].resource.strEtag;

    // The company has its card and overwriting is off: the card stays, the callback moves.
    SalesEntry moved = acme;
    // A copy of acme keeps its record number, so this is the same account with a later callback.
    moved.nCallBackTime = 1700007200;
    ASSERT_TRUE(Exchange().ExportAccounts({moved}, {false, true}));
    ASSERT_EQ(CardsOf("Acme").size(), 1u);
    EXPECT_EQ(CardsOf("Acme")[0].resource.strEtag, acmeEtag);
    events = List(false);
    // Still two events: Acme's old callback was replaced, not joined by a third, and Beta's
    // remains.
    ASSERT_EQ(events.size(), 2u);
    const auto acmeEvent = std::find_if(events.begin(), events.end(), [](const CDavContact& event) {
        return event.Value("SUMMARY") == "Callback for: Acme";
    });
    ASSERT_NE(acmeEvent, events.end());
    // 1700007200 is 00:13:20 UTC on 15 November 2023, two hours after the first callback.
    EXPECT_EQ(acmeEvent->Value("DTSTART"), "20231115T001320Z");
    EXPECT_EQ(acmeEvent->Value("DURATION"), "PT5M");
    EXPECT_TRUE(messages.empty()) << messages.front();

    // Overwriting on, but this Acme is another record: its own card is made beside the first.
    const SalesEntry second = Add("Acme", 0);
    ASSERT_TRUE(Exchange().ExportAccounts({second}, {true, false}));
    const std::vector<CDavContact> acmes = CardsOf("Acme");
    ASSERT_EQ(acmes.size(), 2u);
    EXPECT_NE(acmes[0].Value("X-CUSTOMER-ID"), acmes[1].Value("X-CUSTOMER-ID"));
}

TEST_F(SalesContactsRunTest, UpdateTakesTheWorkPhoneWithoutDashesAndStopsAtARefusedRecord)
{
    // A braced list is evaluated left to right, so the records are added in this order.
    const std::vector<SalesEntry> accounts = {Add("Acme", 0), Add("Blocked", 0), Add("Last", 0)};
    ASSERT_TRUE(Exchange().ExportAccounts(accounts, {false, false}));
    // Every card now carries another work number.
    for (const CDavContact& card : List(true))
    {
        std::string text = card.resource.strData;
        const size_t at = text.find("555-123-4567");
        ASSERT_NE(at, std::string::npos) << text;
        // Both numbers are 12 characters long, so only the digits of the phone change and the rest
        // of the card stays as exported.
        text.replace(at, 12, "608-555-0000");
        ASSERT_TRUE(m_session.Put(card.resource.strUrl, "text/vcard", text, card.resource.strEtag).IsOk());
    }
    std::vector<std::string> asked;
    // The callback is asked before a record is changed, and false ends the whole run: Last is
    // never asked about, and only Acme counts as updated.
    const int updated = Exchange().UpdateAccounts(accounts, [&asked](const SalesEntry& record) {
        asked.push_back(GetSalesText(record.szAccountName));
        return asked.back() != "Blocked";
    });
    EXPECT_EQ(updated, 1);
    EXPECT_EQ(asked, (std::vector<std::string>{"Acme", "Blocked"}));
    SalesEntry stored;
    ASSERT_EQ(m_store.Refresh(), 0);
    // Acme takes 608-555-0000 with its dashes removed; the refused record and the one after it
    // keep the number they were added with.
    const std::vector<std::pair<int, std::string>> expected = {{accounts[0].wRecordNumber, "6085550000"},
                                                               {accounts[1].wRecordNumber, "555-123-4567"},
                                                               {accounts[2].wRecordNumber, "555-123-4567"}};
    for (const auto& [slot, phone] : expected)
    {
        ASSERT_TRUE(m_store.GetEntry(slot, stored));
        EXPECT_EQ(GetSalesText(stored.szPhone), phone) << slot;
        // Holds for the refused record too: stopping early must not leave a reservation behind.
        EXPECT_EQ(stored.wLockOwner, 0) << "released";
    }
}

// Another workstation holds the record file's header and the accounts for longer than the store waits through the
// update: no account can be reserved. Each is named, none is updated, and none is left held.
TEST_F(SalesContactsRunTest, UpdateNamesTheAccountsTheRecordFileCouldNotReserve)
{
    const std::vector<SalesEntry> accounts = {Add("Acme", 0), Add("Bolt", 0)};
    ASSERT_TRUE(Exchange().ExportAccounts(accounts, {false, false}));
    // Each reading of the clock moves it on 250 ticks, so the store's wait runs out without the
    // test waiting that long in real time.
    m_store.SetTickSource([tick = uint64_t{0}]() mutable { return tick += 250; });
    const int other = OpenShared(m_path, O_RDWR, FileShare::DenyNone);
    ASSERT_GE(other, 0);
    ASSERT_EQ(LockFileRegion(other, kItemHeaderOffset, kItemHeaderSize), 0);
    // A record's region starts at its number times the element size, counted from the start of the
    // pages.
    for (const SalesEntry& account : accounts)
        ASSERT_EQ(LockFileRegion(other, kItemPagesOffset + account.wRecordNumber * m_store.GetElementSize(),
                                 m_store.GetElementSize()),
                  0);

    SalesRefusals refusals;
    EXPECT_EQ(Exchange().UpdateAccounts(accounts, nullptr, &refusals), 0);
    ::close(other);

    // The refused accounts share one message, each name followed by a line break, in the order
    // they were passed.
    EXPECT_EQ(refusals.Messages(), std::vector<std::string>{fmt::sprintf(SalesRefusals::kNotReserved, "Acme\nBolt\n")});
    ASSERT_EQ(m_store.Refresh(), 0);
    for (const SalesEntry& account : accounts)
    {
        SalesEntry stored;
        ASSERT_TRUE(m_store.GetEntry(account.wRecordNumber, stored));
        EXPECT_EQ(stored.wLockOwner, 0) << stored.szAccountName;
    }
}

TEST_F(SalesContactsRunTest, AnUnreachableServerIsToldOnceAndNothingIsSent)
{
    // Nothing listens on this port, so the connection is refused at once instead of timing out.
    m_app.settings.strAddressBookUrl = "http://127.0.0.1:" + std::to_string(RefusedPort()) + "/sales/contacts/";
    m_app.settings.strCalendarUrl = m_app.settings.strAddressBookUrl;
    m_pUtility = std::make_unique<CSalesUtility>(&m_store.GetConfig(), m_app);
    EXPECT_FALSE(Exchange().ExportAccounts({Add("Acme", 0), Add("Beta", 0)}, {true, true}));
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(Exchange().UpdateAccounts({Add("Gamma", 0)}, nullptr), 0);
    // One more message for the second run: each run tells of the failure once, however many
    // accounts it was given.
    EXPECT_EQ(messages.size(), 2u);
}

} // namespace
