// The sales reports on a real $SALES.DAT, written into a real personal folder.
#include "SalesStoreSupport.h"
#include "SalesTimeZone.h"

#include "ScriptedChooserUi.h"

#include "core/records/ItemLayout.h"
#include "platform/FileShare.h"
#include "sales/SalesApplication.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <sstream>

namespace
{

namespace fs = std::filesystem;

// Runs the reports against a store opened on a real record file and reads back the text files they
// leave in the personal folder. The clock is fixed, since the generation date and some file names
// depend on it. The store also collects the messages it would show.
class SalesReportsTest : public SalesStoreFixture
{
protected:
    void SetUp() override
    {
        // The base class goes first, because the folders and paths used below are its members.
        SalesStoreFixture::SetUp();
        SalesSettings settings;
        // The personal folder follows from where this settings file lies: reports appear in the
        // "files" folder beside it, which is where Report looks.
        settings.strUserSettingsFile = m_folder.Path("Users/JS/") + "JS.ini";
        settings.strSalesDataFolder = m_dataFolder;
        settings.strStatsFolder = m_dataFolder + "stats/";
        m_store.SetSettings(settings);
        m_app.now = [this] { return m_now; };
        m_app.strVersionText = "Version 13.014I";
        m_store.UseApplication(&m_app);
        m_store.SetNowSource([this] { return m_now; });
        ASSERT_EQ(m_store.OpenSalesFile(m_dataFolder, 1), 0);
        SalesConfig& config = m_store.GetConfig();
        config.m_events[2].nId = 3;
        config.m_events[2].strShortName = "Promo";
        config.m_events[3].nId = 4;
        config.m_events[3].strShortName = "Other";
        config.m_nHighestEventId = 4;
        config.m_reps = {SalesRep{"JS", {}, ""}, SalesRep{"KT", {}, ""}};
        // Quotas are indexed by month from 0, so slot 2 is March, the month Specify selects as 3.
        // KT gets no quota, and the monthly total is four times that of JS.
        config.m_reps[0].nQuotas[2] = 1000;
        config.m_monthlyQuotaTotals[2] = 4000;
    }

    struct Pitch
    {
        int32_t time;
        uint16_t seconds;
        char type;
        const char* caller;
        const char* amount;
        uint16_t eventId = 3;
    };
    // Pitches are stored in the order given, not by time, so tests can show that a report does its
    // own sorting. A failed assertion here ends only this helper, not the test that called it.
    void AddAccount(const std::string& name, std::initializer_list<Pitch> pitches)
    {
        SalesEntry entry = MakeAccount(name);
        for (const Pitch& p : pitches)
        {
            SalesPitch pitch;
            pitch.nTime = p.time;
            pitch.nCallLength = p.seconds;
            pitch.nEventId = p.eventId;
            pitch.chType = p.type;
            SetSalesText(pitch.szCaller, p.caller);
            SetSalesText(pitch.szAmount, p.amount);
            SetSalesText(pitch.szNote, "note");
            entry.AddPitch(pitch);
        }
        ASSERT_EQ(m_store.AddEntry(entry), 0);
    }
    // "Buyer 0" to "Buyer 60", each with a full ring of JS's pitches of the type (and amount, when
    // one is given) on 10 March 2024: more pitches than the 3000 entries a report lists.
    void AddFullAccounts(char type, const char* amount)
    {
        for (int account = 0; account < 61; ++account)
        {
            SalesEntry entry = MakeAccount("Buyer " + std::to_string(account));
            for (int n = 0; n < kPitchRingSize; ++n)
            {
                SalesPitch pitch;
                // Fifty pitches per account fit within its own minute, so no two of the 3050 share
                // a time and their order is fixed.
                pitch.nTime = LocalSeconds(2024, 3, 10, 9, 0) + account * 60 + n;
                pitch.chType = type;
                SetSalesText(pitch.szCaller, "JS");
                if (amount)
                    SetSalesText(pitch.szAmount, amount);
                entry.AddPitch(pitch);
            }
            ASSERT_EQ(m_store.AddEntry(entry), 0);
        }
    }
    // Fills in the report state directly, as a substitute for the questions SpecifyReport asks.
    // The month and rep slot 0, which is JS, are the same for every test that uses it.
    void Specify(int id, const std::string& caller, int32_t from, int32_t to, const std::string& file)
    {
        SalesReportState& state = m_store.GetReportState();
        state.nReportId = id;
        state.strCaller = caller;
        state.nFromDateKey = from;
        state.nToDateKey = to;
        state.nQuotaMonth = 3;
        state.nRepIndex = 0;
        state.strFileName = file;
    }
    std::string Report(const std::string& file) const { return TestFolder::Read(m_folder.Path("Users/JS/files/") + file + ".txt"); }
    // Splits at the line feed only, so lines that end in CR LF keep their carriage return.
    static std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    ScopedEasternTime m_zone;
    // Declared before the store, which holds a pointer to it, so it is destroyed after the store.
    SalesApplication m_app;
    RecordingSalesItem m_store;
    std::time_t m_now = LocalSeconds(2024, 3, 5, 17, 0);
};

TEST_F(SalesReportsTest, CallDetailGroupsByHourAndDay)
{
    AddAccount("Big Acme", {{LocalSeconds(2024, 3, 3, 10, 15), 30, 'N', "JS", "0"},
                            {LocalSeconds(2024, 3, 3, 9, 5), 60, 'Y', "JS", "100"},
                            {LocalSeconds(2024, 3, 3, 9, 30), 60, 'Y', "KT", "100"}});
    AddAccount("Small Shop", {{LocalSeconds(2024, 3, 3, 9, 40), 120, '?', "JS", "0"},
                              {LocalSeconds(2024, 3, 4, 9, 20), 90, 'Y', "js", "50"},
                              {LocalSeconds(2024, 3, 5, 9, 20), 90, 'Y', "JS", "50"}});
    const std::string name = "Call_Detail-JS.03-03-2024.02-05-09";
    // The end date is midnight of 4 March, yet a call at 09:20 that day belongs to the report: the
    // range works by whole days. The call of 5 March and the one by KT are left out, while "js"
    // counts as JS.
    Specify(0, "JS", LocalSeconds(2024, 3, 3), LocalSeconds(2024, 3, 4), name);
    m_store.RunDetailReport(m_store);

    const std::string text = Report(name);
    // rfind with position 0 tests only the start of the text, so a result of 0 means the report
    // begins with this string.
    EXPECT_EQ(text.rfind("KT32_SCRIPT1\r\nFILESLUG:Call_Detail-JS.03-03-2024.02-05-09\r\nFILECATG:\r\n", 0), 0u);
    EXPECT_NE(text.find("             For: JS \r\nReport Generated: 03/05/2024\r\n      Date Range: 03/03/2024 through "
                        "03/04/2024 \r\n"),
              std::string::npos);
    EXPECT_NE(text.find("03/03/2024 09:05   JS 1.0   3   Promo            BIG ACME                 \r\n"
                        "           $100" + std::string(13, ' ') + "Y Yes" + std::string(16, ' ') + "\"note      \"\r\n\r\n"),
              std::string::npos);
    // Keeps just the entry lines and the hour summaries, cut to 16 characters. That is enough to
    // show that calls of both accounts are merged by time and that a summary closes each hour,
    // also when the day changes.
    std::vector<std::string> order;
    for (const std::string& line : Lines(text))
        if (line.rfind("03/0", 0) == 0 || line.rfind("=== Hour", 0) == 0)
            order.push_back(line.substr(0, 16));
    EXPECT_EQ(order, (std::vector<std::string>{"03/03/2024 09:05", "03/03/2024 09:40", "=== Hour 09 Stat",
                                               "03/03/2024 10:15", "=== Hour 10 Stat", "03/04/2024 09:20",
                                               "=== Hour 09 Stat"}));
    // The hour holds two calls of JS, 60 and 120 seconds long, which make 3.0 minutes. The KT call
    // at 09:30 is not part of it.
    EXPECT_NE(text.find("=== Hour 09 Stats: First @ 09:05  Last @ 09:40  Total Min: 3.0 ===\r\n"), std::string::npos);
    EXPECT_NE(text.find(std::string(27, ' ') + "Total Qualified Calls: 4\r\n"), std::string::npos);
    EXPECT_NE(text.find("Total Dials:\r\nDaily: 0   Weekly: 0   Monthly: 0\r\n"), std::string::npos);
    ASSERT_FALSE(m_store.messages.empty());
    EXPECT_EQ(m_store.messages.back(), "Report: " + name + " has been created in your\nPersonal Folder");
}

TEST_F(SalesReportsTest, HotLeadsComeOutByTypeAndWeighTheCallersQuota)
{
    AddAccount("Lead One", {{LocalSeconds(2024, 3, 10, 9, 0), 60, '?', "JS", "10"},
                            {LocalSeconds(2024, 3, 11, 9, 0), 60, '3', "JS", "100"},
                            {LocalSeconds(2024, 3, 12, 9, 0), 60, '2', "JS", "100"},
                            {LocalSeconds(2024, 3, 13, 9, 0), 60, '1', "JS", "100"},
                            {LocalSeconds(2024, 3, 14, 9, 0), 60, 'Y', "JS", "100"},
                            {LocalSeconds(2024, 3, 9, 9, 0), 60, 'N', "JS", "100"},
                            {LocalSeconds(2024, 3, 9, 9, 0), 60, 'y', "JS", "100"},
                            {LocalSeconds(2024, 3, 9, 9, 0), 60, 'Y', "KT", "240"}});
    // The leads were added with the weakest type first and in order of time. The report must turn
    // that round and list them by type from Y down to ?, without the N and the lower-case y.
    Specify(5, "JS", LocalSeconds(2024, 3, 1), LocalSeconds(2024, 3, 31), "Hot_Lead_Report-JS.2024-03");
    m_store.RunHotLeadReport(m_store);
    const std::string text = Report("Hot_Lead_Report-JS.2024-03");
    // The day and time columns are skipped and the type is cut to nine characters, so "2 Expected"
    // shows as "2 Expecte".
    std::vector<std::string> types;
    for (const std::string& line : Lines(text))
        if (line.rfind("03/", 0) == 0)
            types.push_back(line.substr(line.find("Promo") + 18, 9));
    EXPECT_EQ(types, (std::vector<std::string>{"Y Yes    ", "1 Sure   ", "2 Expecte", "3 Hoped  ", "? Undecid"}));
    // Projected 100 + 70 + 50 + 20 = 240 of all callers' 480.
    EXPECT_NE(text.find("JS      1000       25%  240         50%         100          100         100         100    \r\n"),
              std::string::npos)
        << text;
}

TEST_F(SalesReportsTest, SalesReportTotalsAndItsEntryLimit)
{
    AddAccount("No Sales", {{LocalSeconds(2024, 3, 3, 9, 0), 60, 'N', "JS", "0"}});
    Specify(6, "JS", LocalSeconds(2024, 3, 1), LocalSeconds(2024, 3, 31), "Sales_Report-JS");
    m_store.RunSalesReport(m_store);
    const std::string empty = Report("Sales_Report-JS");
    const std::string totals = "\n\nTotal Pitches: 0\nTotal Sold: 0\n";
    // Guards the subtraction below: with a shorter text the unsigned difference would wrap and
    // substr would throw.
    ASSERT_GT(empty.size(), totals.size());
    EXPECT_EQ(empty.substr(empty.size() - totals.size()), totals) << empty;

    // The macro ends the test when an assertion inside the helper fails; without it the test would
    // go on with too few accounts.
    ASSERT_NO_FATAL_FAILURE(AddFullAccounts('Y', "2"));
    // Drops the message of the first run, so the two counted below belong to the run that reaches
    // the limit.
    m_store.messages.clear();
    m_store.RunSalesReport(m_store);
    ASSERT_EQ(m_store.messages.size(), 2u);
    EXPECT_EQ(m_store.messages[0].rfind("Maximum Report Sized Reach (3000 entries).\r\n", 0), 0u);
    int entries = 0;
    for (const std::string& line : Lines(Report("Sales_Report-JS")))
        entries += line.rfind("03/10/2024", 0) == 0;
    EXPECT_EQ(entries, 3000);
    // The totals cover what is listed, not what exists: 3000 of the 3050 pitches at 2 each make
    // 6000.
    EXPECT_NE(Report("Sales_Report-JS").find("Total Pitches: 3000\nTotal Sold: 6000\n"), std::string::npos);
}

TEST_F(SalesReportsTest, ReportsWalkTheAccountsInTheBrowsesOrderAndKeepNamesWithAnAtSign)
{
    // All three pitches share one time, so only the order of the accounts can decide how the
    // entries come out.
    const int32_t time = LocalSeconds(2024, 3, 3, 9, 5);
    AddAccount("Zed", {{time, 60, 'Y', "JS", "1"}});
    AddAccount("Eat@Joe's", {{time, 60, 'Y', "JS", "2"}});
    AddAccount("Able", {{time, 60, 'Y', "JS", "3"}});
    // Confirms that the browse itself sorts by name, which is the order the report is then held
    // to.
    ASSERT_EQ(Name(m_store, 0), "Able");
    Specify(0, "JS", LocalSeconds(2024, 3, 1), LocalSeconds(2024, 3, 31), "Order");
    m_store.RunDetailReport(m_store);
    std::vector<std::string> names;
    for (const std::string& line : Lines(Report("Order")))
        if (line.rfind("03/03/2024 09:05", 0) == 0)
            names.push_back(line.substr(line.find("Promo") + 17, 9));
    EXPECT_EQ(names, (std::vector<std::string>{"ABLE     ", "EAT@JOE'S", "ZED      "}));
}

// Another workstation was writing an account when this one opened the record file, its slot's lock
// held, and has saved it since under a new name. The report reads the account whole once the write
// is done: the pitch and the name it prints are those saved, never the half-written name.
TEST_F(SalesReportsTest, AReportNamesAnAccountWrittenSinceByItsSavedName)
{
    const int32_t time = LocalSeconds(2024, 3, 3, 9, 5);
    AddAccount("Old", {{time, 60, 'Y', "JS", "1"}});
    const std::streamoff slot = kItemPagesOffset;
    // Keeps the slot's bytes from before the rename. They are needed again to put the file back
    // into its half-written state after the other store has saved.
    const std::string old = TestFolder::Read(m_path).substr(slot, kSalesRecordSize);
    CSalesItem other;
    ASSERT_EQ(other.OpenSalesFile(m_dataFolder, 2), 0);
    SalesEntry entry;
    uint16_t owner = 0;
    ASSERT_TRUE(other.GetEntry(0, entry));
    // The entry is locked before it is changed and saved, as a second workstation would do it.
    ASSERT_EQ(other.LockEntry(entry, owner), 0);
    SetSalesText(entry.szAccountName, "Newer");
    ASSERT_EQ(other.SaveEntry(entry), 0);
    const std::string saved = TestFolder::Read(m_path).substr(slot, kSalesRecordSize);
    const auto writeSlot = [this, slot](std::string bytes) {
        // Opening for both reading and writing overwrites the slot in place. Opening for output
        // alone would cut the whole file to nothing first.
        std::fstream file(m_path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(slot);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(file.good());
    };

    // Half written, the old name still there and the checksum not yet the element's.
    std::string torn = old;
    torn[1] = static_cast<char>(torn[1] + 1);
    writeSlot(torn);
    const int writer = OpenShared(m_path, O_RDWR, FileShare::DenyNone);
    // The lock covers exactly this one slot, and the file is opened without denying anything, so
    // the store can still open it but meets a locked record.
    ASSERT_EQ(LockFileRegion(writer, slot, kSalesRecordSize), 0);
    // Closed and opened again while the slot is torn and locked, so that whatever the store reads
    // on opening comes from that state.
    m_store.Close();
    // Each reading is 500 ticks on from the last, so a wait measured with this source runs out
    // after a few readings and costs no real time.
    m_store.SetTickSource([tick = uint64_t{0}]() mutable { return tick += 500; });
    ASSERT_EQ(m_store.OpenSalesFile(m_dataFolder, 1), 0);
    // The write done: the element whole, the slot let go.
    writeSlot(saved);
    ::close(writer);

    Specify(0, "JS", LocalSeconds(2024, 3, 1), LocalSeconds(2024, 3, 31), "Saved");
    m_store.RunDetailReport(m_store);
    const std::string text = Report("Saved");
    // The new name has to be read when the report runs, since it was not in the slot when the
    // store opened the file.
    EXPECT_NE(text.find("Promo            NEWER"), std::string::npos) << text;
    EXPECT_EQ(text.find("OLD"), std::string::npos) << text;
}

TEST_F(SalesReportsTest, CallDetailStopsAt3000EntriesKeepingTheFirstAccountsOfTheBrowse)
{
    // 61 accounts of 50 pitches make 3050, so exactly one account's worth does not fit. The
    // missing amount shows that this report limits entries whatever they sold.
    ASSERT_NO_FATAL_FAILURE(AddFullAccounts('N', nullptr));
    Specify(0, "JS", LocalSeconds(2024, 3, 1), LocalSeconds(2024, 3, 31), "Big");
    m_store.RunDetailReport(m_store);
    ASSERT_EQ(m_store.messages.size(), 2u);
    EXPECT_EQ(m_store.messages[0].rfind("Maximum Report Sized Reach (3000 entries).\r\n", 0), 0u);
    const std::string text = Report("Big");
    int entries = 0;
    for (const std::string& line : Lines(text))
        entries += line.rfind("03/10/2024", 0) == 0;
    EXPECT_EQ(entries, 3000);
    // In name order "Buyer 9" comes last and is the account left out; "Buyer 60", added last, is in.
    EXPECT_EQ(text.find("BUYER 9 "), std::string::npos);
    EXPECT_NE(text.find("BUYER 60 "), std::string::npos);
}

TEST_F(SalesReportsTest, EventPerformanceHasARowPerNamedEvent)
{
    SalesSettings settings = m_store.GetSettings();
    // Gives the first custom type the key B, which the second pitch below uses.
    settings.strCustomPitches[0] = "Busy";
    m_store.SetSettings(settings);
    // The last pitch is for event 9, which has no name in the configuration, so the expected text
    // has rows for Promo and Other only.
    AddAccount("Acme", {{LocalSeconds(2024, 3, 3, 9, 5), 60, 'Y', "JS", "100"},
                        {LocalSeconds(2024, 3, 3, 9, 6), 60, 'B', "JS", "0"},
                        {LocalSeconds(2024, 3, 3, 9, 7), 60, 'N', "KT", "0", 4},
                        {LocalSeconds(2024, 3, 3, 9, 8), 60, 'N', "KT", "0", 9}});
    Specify(3, "", LocalSeconds(2024, 3, 1), LocalSeconds(2024, 3, 31), "Events");
    m_store.RunPerformanceReport(m_store);
    const std::string text = Report("Events");
    // The same pitches as the caller performance's row of JS give the same figures.
    const std::string pad(12, ' ');
    EXPECT_NE(text.find("\r\nPromo" + pad + "1     0       0       1.0    100      0    100    100       3000\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\r\nOther" + pad + "0     1       0  "), std::string::npos) << text;
    // The first key line ends with a blank, the second does not.
    EXPECT_NE(text.find("\r\nOther Events: \r\n\r\nEvent" + pad + "B" + std::string(70, ' ') + " \r\nPromo" + pad +
                        "1 \r\n\r\nOther" + pad + "0 \r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\r\nOther Events: \r\n\r\nEvent        " + std::string(50, ' ') + "\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nCustom Pitch Key:\r\nBusy\r\n"), std::string::npos);
    EXPECT_EQ(text.find("Total Dials"), std::string::npos);
}

TEST_F(SalesReportsTest, EventRepsReportHasNoHeader)
{
    AddAccount("Acme", {{LocalSeconds(2024, 3, 3, 9, 5), 60, 'Y', "JS", "100"}});
    // This report takes its events from the show spec, which Specify does not touch, so all are
    // chosen here.
    m_store.GetShowSpec().EventSet().SetAll();
    Specify(7, "JS", LocalSeconds(2024, 3, 1), LocalSeconds(2024, 3, 31), "Reps");
    m_store.RunEventRepsReport(m_store);
    const std::string text = Report("Reps");
    // The text has to start with the first entry itself; the other reports put their heading
    // there.
    EXPECT_EQ(text.rfind("03/03/2024 09:05   JS 1.0   3   Promo            ACME", 0), 0u) << text;
    EXPECT_NE(text.find("   Total Dials (each dial may have many pitches): 1\r\n"), std::string::npos);
}

TEST_F(SalesReportsTest, AReportWithoutAPlaceForItsFileStopsAfterOneMessage)
{
    AddAccount("Acme", {{LocalSeconds(2024, 3, 3, 9, 5), 60, 'Y', "JS", "100"}});
    // A plain file takes the name of the personal folder's "files" directory, so the directory
    // cannot be created and no report can be opened in it. The comparison of the whole list shows
    // that no success message follows.
    TestFolder::Write(m_folder.Path("Users/JS/files"), "a file where the folder should be");
    Specify(0, "JS", LocalSeconds(2024, 3, 1), LocalSeconds(2024, 3, 31), "Blocked");
    m_store.RunDetailReport(m_store);
    EXPECT_EQ(m_store.messages, std::vector<std::string>{"Error! Could not create file: " +
                                                         m_folder.Path("Users/JS") + "/files/Blocked.txt"});
}

TEST_F(SalesReportsTest, QuotaReportShowsPlanPercentOnlyAgainstAPositiveTotal)
{
    AddAccount("Acme", {{LocalSeconds(2024, 3, 3, 9, 5), 60, 'Y', "JS", "100"},
                        {LocalSeconds(2024, 3, 3, 9, 6), 60, '1', "KT", "100"}});
    // Runs the report anew on every call, so a change to the quotas in between shows up in the
    // next answer. The two blanks after the initials pick the caller's row, and "none" makes a
    // missing row visible in the failed comparison.
    const auto planOf = [&](const std::string& initials) {
        m_store.RunPerformanceReport(m_store);
        for (const std::string& line : Lines(Report("Quota")))
            if (line.rfind(initials + "  ", 0) == 0)
                return line.substr(27, 4);
        return std::string("none");
    };
    Specify(4, "", LocalSeconds(2024, 3, 1), LocalSeconds(2024, 3, 31), "Quota");
    // JS has 1000 of the 4000 planned for March, which is 25%. KT has no quota and gets 0%.
    EXPECT_EQ(planOf("JS"), " 25%");
    EXPECT_EQ(planOf("KT"), "  0%");
    // With a total of 0 there is nothing to divide by, and the column must show 0% even though JS
    // still has a quota.
    m_store.GetConfig().m_monthlyQuotaTotals[2] = 0;
    EXPECT_EQ(planOf("JS"), "  0%");
    // The projected 170 is the sale of 100 in full plus 70% of the type 1 lead of 100.
    EXPECT_NE(Report("Quota").find("\r\nTotals               0                170                  100           "
                                   "100             0            0\r\n"),
              std::string::npos)
        << Report("Quota");
}

TEST_F(SalesReportsTest, EventDetailCopiesNotesLinesFromTheTopOrTheBottom)
{
    AddAccount("Acme", {{LocalSeconds(2024, 3, 3, 9, 5), 60, 'Y', "KT", "100"}});
    std::filesystem::create_directories(m_dataFolder + "notes");
    // The extension AAA stands for record number 0, that of the only account, so the report finds
    // these notes by the account's name and number.
    TestFolder::Write(m_dataFolder + "notes/Acme.AAA", "first\r\nsecond\r\nthird\r\n");
    const struct
    {
        int lines;
        int fromTop;
        // Two lines from the bottom are the last two, still in the order of the file. Asking for 9
        // of 3 gives the whole file and no padding.
        const char* excerpt;
    } cases[] = {{2, 1, "first\r\nsecond\r\n\r\n"}, {2, 0, "second\r\nthird\r\n\r\n"}, {9, 0, "first\r\nsecond\r\nthird\r\n\r\n"}};
    for (const auto& c : cases)
    {
        Specify(2, "", LocalSeconds(2024, 3, 1), LocalSeconds(2024, 3, 31), "Event");
        // The slot, not the event id: slot 2 holds Promo, whose id is 3.
        m_store.GetReportState().nEventSlot = 2;
        m_store.GetReportState().nNotesLines = c.lines;
        m_store.GetReportState().nNotesFromTop = c.fromTop;
        m_store.RunDetailReport(m_store);
        const std::string text = Report("Event");
        EXPECT_NE(text.find("For Promo\r\n"), std::string::npos);
        EXPECT_NE(text.find("\"note      \"\r\n" + std::string(c.excerpt) + "=== Hour 09"), std::string::npos)
            << c.lines << " " << c.fromTop << "\n" << text;
    }
}

TEST_F(SalesReportsTest, CallerPerformanceHasARowPerRepAndColumnsOnlyForNamedCustomTypes)
{
    SalesSettings settings = m_store.GetSettings();
    settings.strCustomPitches[0] = "Busy";
    // Slot 20 lies beyond the 0 to 15 of the first key line, so its column belongs to a later
    // block of the report. The call by "kt" must be counted there in the row of KT.
    settings.strCustomPitches[20] = "Voice mail";
    m_store.SetSettings(settings);
    AddAccount("Acme", {{LocalSeconds(2024, 3, 3, 9, 5), 60, 'Y', "JS", "100"},
                        {LocalSeconds(2024, 3, 3, 9, 6), 60, 'B', "JS", "0"},
                        {LocalSeconds(2024, 3, 3, 9, 7), 60, 'V', "kt", "0"}});
    Specify(1, "", LocalSeconds(2024, 3, 1), LocalSeconds(2024, 3, 31), "Performance");
    m_store.RunPerformanceReport(m_store);
    const std::string text = Report("Performance");
    EXPECT_NE(text.find("JS               1     0       0       1.0     100       0     100     100        3000\r\n"),
              std::string::npos)
        << text;
    // Each unnamed type of 1 to 15 keeps a blank key.
    EXPECT_NE(text.find("\r\nCaller           B" + std::string(70, ' ') + "\r\nJS               1 \r\n"),
              std::string::npos);
    EXPECT_NE(text.find("JS               1 \r\n"), std::string::npos);
    EXPECT_NE(text.find("KT               1 \r\n"), std::string::npos);
    // The key list skips the unnamed types between the two, although the table keeps their columns
    // blank.
    EXPECT_NE(text.find("\r\nCustom Pitch Key:\r\nBusy\r\nVoice mail\r\n"), std::string::npos);
    // No dial statistics are written in this test, so a rep without any shows zeros and still has
    // a row.
    EXPECT_NE(text.find("Sales Rep    Daily  Week   Month\r\nJS               0     0       0\r\n"), std::string::npos);
}

TEST_F(SalesReportsTest, ASpecifiedCallDetailIsNamedAndWrittenWhenItRuns)
{
    AddAccount("Acme", {{LocalSeconds(2024, 3, 3, 9, 5), 60, 'Y', "JS", "100"}});
    // The file name takes the time on a twelve-hour clock: 14:05:09 becomes 02-05-09.
    m_now = LocalSeconds(2024, 3, 3, 14, 5) + 9;
    ScriptedChooserUi ui;
    ui.listAnswers = {0, 0}; // Call Detail, caller JS
    ui.fromText = "3/3/2024";
    ui.toText = "3/3/2024";
    // Specifying settles the name and the dates and returns 1; the file itself is checked only
    // after RunReport.
    ASSERT_EQ(m_store.SpecifyReport(ui), 1);
    const SalesReportState& state = m_store.GetReportState();
    EXPECT_EQ(state.strFileName, "Call_Detail-JS.03-03-2024.02-05-09");
    EXPECT_EQ(state.nFromDateKey, LocalSeconds(2024, 3, 3));
    // The second list shown is the caller's, so the answers above were used for the report type
    // first.
    EXPECT_EQ(ui.listCalls[1].caption, "Caller");
    ASSERT_EQ(m_store.RunReport(m_store, ui), 1);
    EXPECT_EQ(Report("Call_Detail-JS.03-03-2024.02-05-09").rfind("KT32_SCRIPT1\r\nFILESLUG:Call_Detail-JS.03-03-2024.02-05-09\r\n", 0), 0u);
    EXPECT_EQ(m_store.messages.back(),
              "Report: Call_Detail-JS.03-03-2024.02-05-09 has been created in your\nPersonal Folder");
}

TEST_F(SalesReportsTest, AHotLeadReportCoversItsMonthForTheCurrentCaller)
{
    SalesSettings settings = m_store.GetSettings();
    // Limits the choice to the current caller. One list answer is then enough, and a caller list
    // would show up as a second call further down.
    settings.bAllowOnlyCurrentRepSel = true;
    m_store.SetSettings(settings);
    // Lower case on purpose: the file name keeps it as typed, while the rep is still found as KT
    // in slot 1.
    m_store.SetCurrentCaller("kt");
    ScriptedChooserUi ui;
    ui.listAnswers = {5};
    // The dialog answers with event ids, and id 3 has to be turned into slot 2 of the show spec's
    // event set.
    ui.events = {3};
    ASSERT_EQ(m_store.SpecifyReport(ui), 1);
    const SalesReportState& state = m_store.GetReportState();
    EXPECT_EQ(state.strFileName, "Hot_Lead_Report-kt.2024-03");
    EXPECT_EQ(state.nFromDateKey, LocalSeconds(2024, 3, 1));
    // The month comes from the clock, which stands at 5 March, and it runs to its last day, not
    // just to the current one.
    EXPECT_EQ(state.nToDateKey, LocalSeconds(2024, 3, 31));
    EXPECT_EQ(state.nQuotaMonth, 3);
    EXPECT_EQ(state.nRepIndex, 1);
    EXPECT_EQ(ui.listCalls.size(), 1u); // no caller list
    ShowSpec& spec = m_store.GetShowSpec();
    EXPECT_TRUE(spec.EventSet().Test(2));
    EXPECT_FALSE(spec.EventSet().Test(3));

    ScriptedChooserUi cancelled;
    // Call Detail again, with no answer for a caller because the limit to the current one still
    // applies. The refused date range alone makes the call return 0.
    cancelled.listAnswers = {0};
    cancelled.bRangeOk = false;
    EXPECT_EQ(m_store.SpecifyReport(cancelled), 0);
}

} // namespace
