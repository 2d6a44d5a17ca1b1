/*
 * Runs the fax engine against stub send and status programs, so that the argument list handed to
 * the spool and the engine's reports can be checked without sending a fax. The fixture tells the
 * stubs through environment variables where to keep their records, builds an engine whose waits
 * are counted instead of slept, and reads the recorded calls back. The variables must be set
 * before Send, and a test that sends in several rounds has to remove the stub files that would
 * carry over. The number and listing tests at the end call the parsing functions directly, with no
 * spool.
 */
#include "sales/SalesEntry.h"
#include "sales/links/CFaxEngine.h"
#include "sales/links/FaxRecipients.h"

#include "platform/PathMap.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace
{

// The stand-in fax spool of tests/peers: the send program records its arguments, the status
// program lists job 7 until it has been asked a given number of times.
class FaxSpoolFixture : public ::testing::Test
{
protected:
    // The stubs learn their folder and behaviour from the environment they inherit, so a test that
    // wants another value must set it before it sends.
    void SetUp() override
    {
        ::setenv("FAX_PEER_DIR", m_folder.Path("").c_str(), 1);
        ::setenv("FAX_PEER_DONE_AFTER", "3", 1);
    }
    // The environment belongs to the whole process and would reach later tests.
    // FAX_PEER_FINAL_STATE is cleared here too, although one test alone sets it, so that it goes
    // away even when an assertion ends that test early.
    void TearDown() override
    {
        ::unsetenv("FAX_PEER_DIR");
        ::unsetenv("FAX_PEER_DONE_AFTER");
        ::unsetenv("FAX_PEER_FINAL_STATE");
    }

    // The wait callback returns at once, so a full run of polls takes no real time. Both callbacks
    // capture the fixture, so an engine must not outlive the test that made it.
    std::unique_ptr<CFaxEngine> MakeEngine(FaxSpoolSettings settings = Peers())
    {
        auto gateway = std::make_unique<SpoolFaxGateway>(settings, [this](std::chrono::milliseconds span) {
            EXPECT_EQ(span, SpoolFaxGateway::kPollInterval);
            ++m_nWaits;
        });
        return std::make_unique<CFaxEngine>(std::move(gateway), MergeContext{},
                                            [this](const std::string& text) { m_messages.push_back(text); });
    }

    static FaxSpoolSettings Peers()
    {
        FaxSpoolSettings settings;
        settings.strSendProgram = std::string(STATION_PEERS_DIR) + "/sendfax_stub.sh";
        settings.strStatusProgram = std::string(STATION_PEERS_DIR) + "/faxstat_stub.sh";
        settings.strOffPeakTime = "22:00";
        return settings;
    }

    // The send program's calls, each as its argument list.
    std::vector<std::vector<std::string>> SendCalls() const
    {
        std::ifstream in(m_folder.Path("sendfax.args"));
        // Starts with one open list, and each end marker opens the next. Two recorded calls
        // therefore leave three lists, the last of them empty.
        std::vector<std::vector<std::string>> calls(1);
        for (std::string line; std::getline(in, line);)
        {
            if (line == "=== end ===")
                calls.emplace_back();
            else
                calls.back().push_back(line);
        }
        // Drops the list opened by the last marker. If the stub never ran, the file is missing,
        // the single starting list is dropped and the result is empty.
        calls.pop_back();
        return calls;
    }

    static SalesEntry Account(const std::string& name, const std::string& contact, const std::string& fax)
    {
        SalesEntry entry;
        SetSalesText(entry.szAccountName, name);
        SetSalesText(entry.szContactName, contact);
        SetSalesText(entry.szFax, fax);
        return entry;
    }

    TestFolder m_folder;
    int m_nWaits = 0;
    std::vector<std::string> m_messages;
};

TEST_F(FaxSpoolFixture, OneJobCarriesEveryQueuedRecipientAndFileAndTheQueuesStartAgainAfterIt)
{
    auto engine = MakeEngine();
    const SalesEntry accounts[] = {Account("Acme", "Ann Lee", "5551234567"), Account("Blue", "Bo", "000-000-0000"),
                                   Account("Cole", "Cy Dunn", "1-4445556666")};
    std::vector<std::string> refused;
    for (const SalesEntry& account : accounts)
        if (!QueueFaxRecipient(*engine, account, "000", CFaxEngine::kOffPeakKind))
            refused.push_back(GetSalesText(account.szAccountName));
    // Ten zeros are not a usable number, so Blue is refused and uses up no sequence number: Cole,
    // the third account, becomes number 2.
    EXPECT_EQ(refused, std::vector<std::string>{"Blue"});
    ASSERT_EQ(engine->GetRecipientCount(), 2);
    EXPECT_EQ(engine->GetRecipients().back().nSequence, 2);
    engine->AddAttachment("/docs/general/Offer.txt");
    engine->Subject = "Spring offer";
    engine->FineResolution = false;

    EXPECT_TRUE(engine->Send());
    EXPECT_TRUE(m_messages.empty());
    // Follows from FAX_PEER_DONE_AFTER being 3; another wait after the job had gone would make
    // this 4.
    EXPECT_EQ(m_nWaits, 3);
    const std::vector<std::vector<std::string>> calls = SendCalls();
    ASSERT_EQ(calls.size(), 1u);
    // -l and -c stand once in front, while -x, -r, -a and -d are repeated for each recipient. No
    // fax text was set, so -c carries a single space, and 1-4445556666 is dialled without its
    // leading 1.
    const std::vector<std::string> expected{
        "-l", "-c", " ",
        "-x", "Acme", "-r", "Spring offer", "-a", "22:00", "-d", "Ann Lee@5551234567",
        "-x", "Cole", "-r", "Spring offer", "-a", "22:00", "-d", "Cy Dunn@4445556666",
        "--", "/docs/general/Offer.txt"};
    EXPECT_EQ(calls[0], expected);

    // The count starts again after a send.
    EXPECT_EQ(engine->GetRecipientCount(), 0);
    EXPECT_EQ(engine->GetAttachmentCount(), 0);
    engine->AddRecipient();
    EXPECT_EQ(engine->GetRecipients().front().nSequence, 1);
}

TEST_F(FaxSpoolFixture, AJobTheSpoolNeverFinishesIsReportedWithItsIdAfterSixtyPolls)
{
    ::setenv("FAX_PEER_DONE_AFTER", "never", 1);
    auto engine = MakeEngine();
    // Fills the engine's fields by hand, without QueueFaxRecipient; AddRecipient then queues what
    // they hold.
    engine->RecipientName = "Ann";
    engine->AreaCode = "555";
    engine->LocalNumber = "1234567";
    engine->AddRecipient();
    EXPECT_FALSE(engine->Send());
    EXPECT_EQ(m_nWaits, SpoolFaxGateway::kStatusPolls);
    EXPECT_EQ(m_messages, std::vector<std::string>{"Fax not confirmed by the fax program (job 7)"});
    // The spool has already accepted job 7, so the queue is emptied although Send returned false.
    // Kept recipients would get the fax a second time on the next Send.
    EXPECT_EQ(engine->GetRecipientCount(), 0);
}

TEST_F(FaxSpoolFixture, TheCoverPageIsLeftOutOnlyWhenThereIsNoSubjectOrTextForIt)
{
    // The option -n is expected once in the first row, where subject and text are both empty, and
    // not at all in the other three.
    const struct
    {
        const char* subject;
        const char* text;
        bool bCoverPage;
    } cases[] = {
        {"", "", false},
        {"Spring offer", "", true},
        {"", "Please call back", true},
        {"Spring offer", "Please call back", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.subject) + "/" + c.text);
        // The rounds share one folder. An old argument record would still hold the earlier call
        // and break the size check, and an old counter would make the new job look finished too
        // early.
        std::filesystem::remove(m_folder.Path("sendfax.args"));
        std::filesystem::remove(m_folder.Path("faxstat.count"));
        auto engine = MakeEngine();
        ASSERT_TRUE(QueueFaxRecipient(*engine, Account("Acme", "Ann Lee", "5551234567"), "000", 0));
        engine->AddAttachment("/docs/a.txt");
        engine->Subject = c.subject;
        engine->FaxText = c.text;
        EXPECT_TRUE(engine->Send());
        const std::vector<std::vector<std::string>> calls = SendCalls();
        ASSERT_EQ(calls.size(), 1u);
        const std::vector<std::string>& args = calls[0];
        EXPECT_EQ(std::count(args.begin(), args.end(), "-n"), c.bCoverPage ? 0 : 1);
        const auto subject = std::find(args.begin(), args.end(), "-r");
        ASSERT_NE(subject, args.end());
        // -r is passed even for an empty subject, followed by an empty argument.
        EXPECT_EQ(*std::next(subject), c.subject);
        const auto text = std::find(args.begin(), args.end(), "-c");
        ASSERT_NE(text, args.end());
        // An empty text becomes a single space, and the -c pair is there even when -n drops the
        // cover page.
        EXPECT_EQ(*std::next(text), *c.text ? c.text : " ");
    }
}

TEST_F(FaxSpoolFixture, ANameCannotChangeWhereTheFaxIsDialledNorAFileBecomeAnOption)
{
    auto engine = MakeEngine();
    // In the -d argument an @ separates name and number. The one in the name is removed along with
    // the line break, so the number after the remaining @ is the stored one.
    ASSERT_TRUE(QueueFaxRecipient(*engine, Account("Acme", "Sales@5550000000\r\nx", "5551234567"), "000", 0));
    engine->AddAttachment("-x.pdf");
    EXPECT_TRUE(engine->Send());
    const std::vector<std::vector<std::string>> calls = SendCalls();
    ASSERT_EQ(calls.size(), 1u);
    const std::vector<std::string>& args = calls[0];
    const auto destination = std::find(args.begin(), args.end(), "-d");
    ASSERT_NE(destination, args.end());
    EXPECT_EQ(*std::next(destination), "Sales5550000000x@5551234567");
    ASSERT_GE(args.size(), 2u);
    // The -- ends the options, so a file name with a leading dash is still taken as a file.
    EXPECT_EQ(args[args.size() - 2], "--");
    EXPECT_EQ(args.back(), "-x.pdf");
}

TEST_F(FaxSpoolFixture, AJobTheSpoolGaveUpOnOrDoesNotReportIsAFailure)
{
    // Leaving the queue is not enough to count as sent: a job listed as failed and a job with no
    // state to be found give the same message.
    for (const char* state : {"F", "none"})
    {
        SCOPED_TRACE(state);
        ::setenv("FAX_PEER_FINAL_STATE", state, 1);
        // The poll counter must start afresh for each state. The argument record may stay, since
        // this test doesn't read it.
        std::filesystem::remove(m_folder.Path("faxstat.count"));
        m_messages.clear();
        auto engine = MakeEngine();
        ASSERT_TRUE(QueueFaxRecipient(*engine, Account("Acme", "Ann Lee", "5551234567"), "000", 0));
        engine->AddAttachment("/docs/a.txt");
        EXPECT_FALSE(engine->Send());
        EXPECT_EQ(m_messages, std::vector<std::string>{"The fax program could not send the fax (job 7)."});
    }
}

TEST_F(FaxSpoolFixture, FilesOnAStationDriveGoToTheSpoolAsTheyLieHere)
{
    // The file has to exist under this spelling, because the attachment below names it with other
    // upper and lower case and the result must match the disk.
    std::filesystem::create_directories(m_folder.Path("drive/Sales"));
    std::ofstream(m_folder.Path("drive/Sales/Offer.txt")) << "x";
    SetDriveMap({{"W", m_folder.Path("drive/")}});
    // Clears the drive map on leaving the test, also when an ASSERT returns early, so that later
    // tests don't see drive W.
    struct DriveMapReset
    {
        ~DriveMapReset() { SetDriveMap({}); }
    } reset;
    auto engine = MakeEngine();
    ASSERT_TRUE(QueueFaxRecipient(*engine, Account("Acme", "Ann Lee", "5551234567"), "000", 0));
    engine->AddAttachment("W:\\SALES\\offer.TXT");
    EXPECT_TRUE(engine->Send());
    const std::vector<std::vector<std::string>> calls = SendCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].back(), m_folder.Path("drive/Sales/Offer.txt"));
}

TEST_F(FaxSpoolFixture, AMissingFaxProgramKeepsTheJobQueuedAndIsNotAvailable)
{
    FaxSpoolSettings missing = Peers();
    missing.strSendProgram = m_folder.Path("no-such-sendfax");
    missing.strStatusProgram = m_folder.Path("no-such-faxstat");
    auto engine = MakeEngine(missing);
    EXPECT_FALSE(engine->IsFaxServerAvailable());
    engine->AddRecipient();
    engine->AddAttachment("/docs/a.txt");
    EXPECT_FALSE(engine->Send());
    // Nothing reached the spool here, so both queues keep their entries and the fax can be sent
    // again, unlike a job that was accepted but never confirmed.
    EXPECT_EQ(m_messages, std::vector<std::string>{CFaxEngine::kNotStarted});
    EXPECT_EQ(engine->GetRecipientCount(), 1);
    EXPECT_EQ(engine->GetAttachmentCount(), 1);

    // The same check with the stubs in place shows that the false above came from the missing
    // programs.
    EXPECT_TRUE(MakeEngine()->IsFaxServerAvailable());
}

TEST(FaxNumbersTest, StoredNumbersSplitIntoAreaAndLocalOrAreRefused)
{
    // Dashes and a leading 1 are dropped. A seven digit number takes the default area, so 1234567
    // with 312 gives 312, but a default of 000 counts as none and leaves the area empty. One digit
    // repeated throughout, an empty number and five digits are refused.
    const struct
    {
        const char* stored;
        const char* defaultArea;
        bool bUsable;
        const char* area;
        const char* local;
    } cases[] = {
        {"5551234567", "000", true, "555", "1234567"},
        {"1-5551234567", "000", true, "555", "1234567"},
        {"555-123-4567", "000", true, "555", "1234567"},
        {"1234567", "000", true, "", "1234567"},
        {"1234567", "312", true, "312", "1234567"},
        {"000-000-0000", "000", false, "", ""},
        {"1111111111", "000", false, "", ""},
        {"222-222-2222", "000", false, "", ""},
        {"", "000", false, "", ""},
        {"12345", "000", false, "", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored);
        std::string digits;
        ASSERT_EQ(GetUsableFaxDigits(c.stored, digits), c.bUsable);
        // For a refused number the area and local columns are only fillers, and there is nothing
        // to split.
        if (!c.bUsable)
            continue;
        const FaxNumberParts parts = SplitFaxNumber(digits, c.defaultArea);
        EXPECT_EQ(parts.strAreaCode, c.area);
        EXPECT_EQ(parts.strLocalNumber, c.local);
    }
}

TEST(FaxSpoolAnswersTest, RequestIdsAndQueueListingsAreRead)
{
    EXPECT_EQ(SpoolFaxGateway::ParseRequestId("request id is 42 (group id 42) for host x (1 file)\n"), "42");
    EXPECT_EQ(SpoolFaxGateway::ParseRequestId("sendfax: cannot open file\n"), "");
    EXPECT_FALSE(SpoolFaxGateway::HasLeftQueue("JID Pri\n42   127 R\n", "42"));
    // The id is compared whole: 142 ends in 42 but is another job, so job 42 has left the queue.
    EXPECT_TRUE(SpoolFaxGateway::HasLeftQueue("JID Pri\n142  127 R\n", "42"));
    // The state comes from the row of the job asked for, not from the D of job 42 above it; a job
    // without a row gives an empty string.
    EXPECT_EQ(SpoolFaxGateway::JobState("JID Pri S\n42   127 D station\n43 127 F x\n", "43"), "F");
    EXPECT_EQ(SpoolFaxGateway::JobState("JID Pri S\n42   127 D station\n", "43"), "");
}

} // namespace
