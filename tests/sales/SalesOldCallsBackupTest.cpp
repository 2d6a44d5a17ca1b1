// Old-call files, pitch counters and backups of the account file on real files.
#include "sales/CSalesUtility.h"
#include "sales/SalesApplication.h"
#include "sales/SalesConfig.h"
#include "sales/SalesEntry.h"

#include "platform/FileShare.h"

#include "SalesTimeZone.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

// Gives each test its own sales folder, a clock that stands still and a list that collects
// messages instead of showing them.
class SalesOldCallsTest : public ::testing::Test
{
protected:
    SalesOldCallsTest()
    {
        m_app.settings.strSalesDataFolder = m_folder.Path("Sales/");
        m_app.settings.strBackupFolder = m_app.settings.strSalesDataFolder + "BACKUP/";
        // The clock reads m_now at each call, so a test can move time forward by changing the
        // member after the application is set up.
        m_app.now = [this] { return m_now; };
        m_app.showMessage = [this](const std::string& text) { m_messages.push_back(text); };
        m_config.m_events[2].nId = 3;
        m_config.m_events[2].strShortName = "Promo";
        m_config.m_nHighestEventId = 3;
    }

    static SalesEntry Account(const std::string& name, uint16_t number)
    {
        SalesEntry record;
        SetSalesText(record.szAccountName, name);
        record.wRecordNumber = number;
        return record;
    }
    // Returns the ring slot the pitch was stored in, which WriteOldCallLine and CountPitch take to
    // find it again.
    static int AddPitch(SalesEntry& record, int32_t time, uint16_t seconds, char type, const char* amount)
    {
        SalesPitch pitch;
        pitch.nTime = time;
        pitch.nCallLength = seconds;
        pitch.nEventId = 3;
        pitch.chType = type;
        SetSalesText(pitch.szCaller, "JS");
        SetSalesText(pitch.szAmount, amount);
        SetSalesText(pitch.szNote, "call back");
        return record.AddPitch(pitch);
    }
    // The folder is created as "OLD_CALL"; the file layer finds it as "old_call" too.
    std::string OldCall(const std::string& name) const { return m_app.settings.strSalesDataFolder + "OLD_CALL/" + name; }

    ScopedEasternTime m_zone;
    TestFolder m_folder;
    SalesApplication m_app;
    SalesConfig m_config;
    std::time_t m_now = LocalSeconds(2024, 3, 6, 10, 0);
    std::vector<std::string> m_messages;
};

TEST_F(SalesOldCallsTest, FileNamesFollowTheAccountNameAndKeepTheNumberLetters)
{
    // Up to eight characters come from the name, with blanks and characters that file names may
    // not hold replaced by underscores. The extension is the record number in base 26 with A as 0:
    // 28 is 0, 1, 2 and gives ABC; 677 is 1, 0, 1 and gives BAB; 16383 is 24, 6, 3 and gives YGD.
    const struct
    {
        const char* name;
        uint16_t number;
        const char* file;
    } names[] = {
        {"Big Acme Hardware Supply", 28, "Big_Acme.ABC"},
        {"", 0, "_NOTES.AAA"},
        {"a*b?c<d>", 16383, "a_b_c_d_.YGD"},
        {"A:\"B/C\\", 677, "A__B_C_.BAB"},
    };
    for (const auto& n : names)
        EXPECT_EQ(CSalesUtility::GetNotesFileName(Account(n.name, n.number)), n.file) << n.name;
}

TEST_F(SalesOldCallsTest, LinesAreWrittenMovedWithTheNameAndReadBack)
{
    CSalesUtility utility(&m_config, m_app);
    SalesEntry record = Account("Big Acme Hardware Supply", 28);
    // The pitch goes into the ring first, because the line is written from the slot. Its 150
    // seconds appear in the file as 2.5 minutes.
    utility.WriteOldCallLine(record, AddPitch(record, LocalSeconds(2024, 3, 6, 9, 5), 150, 'Y', "100"));
    EXPECT_EQ(TestFolder::Read(OldCall("Big_Acme.ABC")), "03/06/24 JS 09:05 2.5\t   3   Promo           \tY 100\tcall back \r\n");

    // A new account name means a new file name, but the number letters ABC stay. The next write
    // has to carry the old file over, so earlier calls come first and no file remains under the
    // old name.
    SetSalesText(record.szAccountName, "Best Acme");
    utility.WriteOldCallLine(record, AddPitch(record, LocalSeconds(2024, 3, 7, 11, 30), 0, 'N', "0"));
    EXPECT_FALSE(fs::exists(OldCall("Big_Acme.ABC")));
    const std::string moved = TestFolder::Read(OldCall("Best_Acm.ABC"));
    EXPECT_EQ(moved, "03/06/24 JS 09:05 2.5\t   3   Promo           \tY 100\tcall back \r\n"
                     "03/07/24 JS 11:30 0.0\t   3   Promo           \tN 0\tcall back \r\n");

    // Lines of the call-entry screen, a line too short, one without an amount, a long amount.
    TestFolder::Write(OldCall("Best_Acm.ABC"), moved +
                                                   "03/08/24 KT   12:00 3.0    3   Promo            ? 12345  x\r\n"
                                                   "03/09/24 KT 12:00\r\n"
                                                   "03/10/24 KT 13:00 1.0 3 Promo 2\r\n"
                                                   "13/45/24 KT 13:00 1.0 3 Promo 2 5\r\n");
    std::vector<SalesCallEntry> entries;
    ASSERT_EQ(utility.ReadOldCalls(record, entries), 1);
    // Six lines give four entries: the one that stops after the time and the one dated 13/45/24
    // are skipped without a message, and reading goes on behind them.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].nTime, LocalSeconds(2024, 3, 6, 9, 5));
    // The length comes back in whole minutes, so the 2.5 in the file reads as 2 and not as the 150
    // seconds of the pitch.
    EXPECT_EQ(entries[0].nCallLength, 2);
    EXPECT_EQ(entries[0].nEventId, 3);
    EXPECT_EQ(entries[0].chType, 'Y');
    EXPECT_EQ(GetSalesText(entries[0].szAmount), "100");
    EXPECT_EQ(GetSalesText(entries[0].szCaller), "JS");
    // The amount area keeps four characters and a terminator, so 12345 is cut to 1234. A line
    // without an amount reads as "0".
    EXPECT_EQ(GetSalesText(entries[2].szAmount), "1234");
    EXPECT_EQ(entries[2].chType, '?');
    EXPECT_EQ(GetSalesText(entries[3].szAmount), "0");
    EXPECT_TRUE(m_messages.empty());

    std::vector<SalesCallEntry> none;
    EXPECT_EQ(utility.ReadOldCalls(Account("Nobody", 5), none), 0);
    EXPECT_TRUE(none.empty());
}

TEST_F(SalesOldCallsTest, AFileInUseIsNeitherReplacedNorDoubled)
{
    CSalesUtility utility(&m_config, m_app);
    SalesEntry record = Account("Acme", 1);
    utility.WriteOldCallLine(record, AddPitch(record, LocalSeconds(2024, 3, 6, 9, 5), 60, 'Y', "100"));
    const std::string before = TestFolder::Read(OldCall("Acme.AAB"));
    // Keeps the file open while denying others write access, like another workstation in the
    // middle of its work. The next line can then not be added.
    const int holder = OpenShared(OldCall("Acme.AAB"), O_RDWR, FileShare::DenyWrite);
    ASSERT_GE(holder, 0);
    utility.WriteOldCallLine(record, AddPitch(record, LocalSeconds(2024, 3, 6, 9, 6), 60, 'N', "0"));
    ::close(holder);
    EXPECT_EQ(TestFolder::Read(OldCall("Acme.AAB")), before);
    EXPECT_EQ(m_messages, std::vector<std::string>{"Could not create old calls file: " + m_app.settings.strSalesDataFolder + "old_call/Acme.AAB"});
    // The folder is listed whole, so a working copy or a second file left behind by the refused
    // write would be noticed.
    std::vector<std::string> files;
    for (const auto& item : fs::directory_iterator(m_app.settings.strSalesDataFolder + "OLD_CALL"))
        files.push_back(item.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"Acme.AAB"});
}

TEST_F(SalesOldCallsTest, AnExistingLowerCaseFolderIsUsed)
{
    fs::create_directories(m_app.settings.strSalesDataFolder + "old_call");
    CSalesUtility utility(&m_config, m_app);
    SalesEntry record = Account("Acme", 1);
    utility.WriteOldCallLine(record, AddPitch(record, LocalSeconds(2024, 3, 6, 9, 5), 60, 'Y', "100"));
    EXPECT_TRUE(fs::exists(m_app.settings.strSalesDataFolder + "old_call/Acme.AAB"));
    // The path is looked up exactly as spelled, so on a case-sensitive file system this shows that
    // no second folder was created in capitals.
    EXPECT_FALSE(fs::exists(OldCall("")));
}

TEST_F(SalesOldCallsTest, CountingPitchesKeepsTheRecordsCounters)
{
    SalesEntry record = Account("Acme", 1);
    // The mass pitch fills the ring slot and counts it; the counters are the record's own.
    const auto countNew = [&](int32_t time, char type, const char* amount) {
        const int slot = AddPitch(record, time, 60, type, amount);
        // AddPitch has already raised the pitch count and CountPitch raises it too. Taking one off
        // in between leaves each pitch counted once, which gives 4 after four calls.
        record.nPitchCount = static_cast<uint16_t>(record.nPitchCount - 1);
        CSalesUtility::CountPitch(record, slot);
    };
    countNew(1, 'Y', "300");
    EXPECT_EQ(record.nTotalBuys, 1u);
    EXPECT_EQ(record.nTotalAmountBought, 300u);
    EXPECT_EQ(record.nLargestYesAmount, 300u);
    EXPECT_EQ(record.nSmallestYesAmount, 300u);
    EXPECT_EQ(record.nAmountPerCall, 300u);
    EXPECT_EQ(record.nCloseRatio, 100);
    countNew(2, '1', "50");
    countNew(3, 'n', "0");
    countNew(4, 'y', "100");
    // Four calls hold three pitches and two buys of 300 and 100, so the close ratio is 2 of 3, cut
    // to 66, and the amount per call is 400 / 4 = 100. The 50 belongs to a type 1 pitch, which is
    // no buy, so the smallest yes stays 100.
    EXPECT_EQ(record.nPitchCount, 4);
    EXPECT_EQ(record.nTotalCalls, 4u);
    EXPECT_EQ(record.nTotalPitches, 3u);
    EXPECT_EQ(record.nSmallestYesAmount, 100u);
    EXPECT_EQ(record.nAmountPerCall, 100u);
    EXPECT_EQ(record.nCloseRatio, 66);
    // The amount is read as the store reads a pitch's amount: decimal only, whatever the C library accepts.
    countNew(5, 'Y', "0x10");
    EXPECT_EQ(record.nTotalAmountBought, 400u);
}

class SalesBackupTest : public SalesOldCallsTest
{
protected:
    SalesBackupTest()
    {
        // The seconds are added by hand because they end up in the backup's file name.
        m_now = LocalSeconds(2025, 7, 4, 14, 30) + 5;
        // The length is given because the data holds a zero byte. Built from the literal alone,
        // the string would end after "records" and a copy cut there would go unnoticed.
        TestFolder::Write(m_app.settings.strSalesDataFolder + "$SALES.DAT", std::string("records\0here", 12));
        fs::create_directories(m_app.settings.strBackupFolder);
    }
    std::string Backup(const std::string& name) const { return m_app.settings.strBackupFolder + name; }
    void WriteAged(const std::string& name, std::chrono::seconds age) const
    {
        TestFolder::Write(Backup(name), "old");
        // Ages are counted back from the real file clock, not from m_now.
        fs::last_write_time(Backup(name), fs::file_time_type::clock::now() - age);
    }
};

TEST_F(SalesBackupTest, ACopyIsMadeOncePerSecond)
{
    CSalesUtility utility(nullptr, m_app);
    // The name carries the time to the second, so a second call in the same second finds its copy
    // already there and returns 0.
    EXPECT_EQ(utility.BackupSalesDatabase(), 1);
    EXPECT_EQ(TestFolder::Read(Backup("$sales.07-04-25.14-30-05.bak")), std::string("records\0here", 12));
    EXPECT_EQ(utility.BackupSalesDatabase(), 0);
    fs::remove(m_app.settings.strSalesDataFolder + "$SALES.DAT");
    // The next second would have a free name, so the missing data file is the only reason left for
    // the 0.
    ++m_now;
    EXPECT_EQ(utility.BackupSalesDatabase(), 0);
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(SalesBackupTest, OnlyOldSalesBackupsAreDeleted)
{
    using namespace std::chrono_literals;
    // The threshold is in days and reaching it is enough: exactly 15 days goes, an hour less
    // stays. A threshold of 0 removes both. The backup name is recognised in either case, and a
    // .bak with another name survives at any age.
    const struct
    {
        int threshold;
        bool bOldKept, bRecentKept;
    } cases[] = {{15, false, true}, {0, false, false}};
    for (const auto& c : cases)
    {
        // Written anew in every round, because the round before has deleted at least one of them.
        WriteAged("$sales.06-19-25.14-30-05.bak", 15 * 24h);
        WriteAged("$SALES.06-19-25.14-31-05.BAK", 14 * 24h + 23h);
        WriteAged("other.bak", 30 * 24h);
        m_app.settings.nBackupDelThreshold = c.threshold;
        CSalesUtility utility(nullptr, m_app);
        utility.PruneBackups(m_app.settings.strBackupFolder);
        EXPECT_EQ(fs::exists(Backup("$sales.06-19-25.14-30-05.bak")), c.bOldKept) << c.threshold;
        EXPECT_EQ(fs::exists(Backup("$SALES.06-19-25.14-31-05.BAK")), c.bRecentKept) << c.threshold;
        EXPECT_TRUE(fs::exists(Backup("other.bak")));
    }
}

TEST_F(SalesBackupTest, LowSpaceIsReportedAndTheCopyStillDecides)
{
    m_app.freeSpace = [](const std::string&, uint64_t& bytes) {
        // One byte under 250 million is enough for the warning, yet the call still returns 1: the
        // warning does not stop the copy.
        bytes = 249'999'999;
        return true;
    };
    CSalesUtility utility(nullptr, m_app);
    EXPECT_EQ(utility.BackupSalesDatabase(), 1);
    EXPECT_EQ(m_messages, std::vector<std::string>{"You need more than 250meg of hard drive\nspace to backup the sales "
                                                   "database\nSee your System Administrator for assistance"});
}

} // namespace
