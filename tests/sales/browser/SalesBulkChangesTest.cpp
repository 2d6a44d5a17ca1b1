// The browser's bulk changes on a real $SALES.DAT, with a second workstation as a forked process
// that holds a record on the same folder.
#include "../SalesStoreSupport.h"

#include "core/records/ItemLayout.h"
#include "core/DebugLogCapture.h"
#include "core/KilledWriters.h"
#include "core/RecordTestChild.h"
#include "platform/FileShare.h"
#include "sales/CSalesUtility.h"
#include "sales/SalesAccountFiles.h"
#include "sales/SalesApplication.h"
#include "sales/browser/SalesBulkChanges.h"
#include "sales/browser/SalesRecordImport.h"

#include <fmt/printf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <fcntl.h>
#include <iterator>
#include <memory>
#include <tuple>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{

// Asked before each sync with the synced file's or folder's path: true fails it (EIO), as a disk
// that cannot take it would.
std::function<bool(const std::string& path)> g_failSync;

} // namespace

// The test program's own fsync stands in front of the C library's, so a sync can fail where no
// real disk would fail it.
extern "C" int fsync(int fd)
{
    if (g_failSync)
    {
        char path[4096];
        const ssize_t nPath = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof(path) - 1);
        if (nPath > 0 && g_failSync(std::string(path, static_cast<size_t>(nPath))))
        {
            errno = EIO;
            return -1;
        }
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace
{

// Reads of that many bytes fail (EIO), that many times, as a disk that cannot give them would.
size_t g_failReadSize = 0;
int g_failReads = 0;

} // namespace

// The record engine reads through pread(2): the test program's own stands in front of the C
// library's, so a read can fail where no real disk would fail it.
extern "C" ssize_t pread(int fd, void* buffer, size_t count, off_t offset)
{
    if (g_failReads > 0 && count == g_failReadSize)
    {
        --g_failReads;
        errno = EIO;
        return -1;
    }
    return ::syscall(SYS_pread64, fd, buffer, count, offset);
}

namespace
{

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A sales data folder opened by this workstation as user 1, its utility and its messages.
class SalesBulkFixture : public SalesStoreFixture
{
protected:
    void SetUp() override
    {
        SalesStoreFixture::SetUp();
        ASSERT_EQ(m_store.OpenSalesFile(m_dataFolder, 1), 0);
        m_app.settings.strSalesDataFolder = m_dataFolder;
        m_app.settings.strBackupFolder = m_backupFolder;
        m_app.freeSpace = [](const std::string&, uint64_t& freeBytes) {
            freeBytes = uint64_t{1} << 40;
            return true;
        };
        m_app.showMessage = [this](const std::string& text) { messages.push_back(text); };
    }

    // A clock that moves on a second at each look, from an hour after the last one's start: each
    // run's backup gets a name of its own.
    void RunOnAClockOfItsOwn()
    {
        m_app.now = [start = m_clockStart += 3600]() mutable { return ++start; };
    }

    // A pitch conversion by 10 on a clock of its own, its messages the run's alone.
    void ConvertOnAClockOfItsOwn()
    {
        messages.clear();
        RunOnAClockOfItsOwn();
        ASSERT_TRUE(Bulk().ConvertPitchAmounts(10));
    }

    // As above, a run that ends saying nothing.
    void ConvertCleanly()
    {
        ASSERT_NO_FATAL_FAILURE(ConvertOnAClockOfItsOwn());
        EXPECT_TRUE(messages.empty()) << messages.front();
    }

    // The first pitch's amount of the record as the file holds it now.
    std::string FirstAmount(int slot) { return GetSalesText(Stored(slot).pitches[0].szAmount); }

    std::string StatsText() const { return ReadFile(m_dataFolder + SalesBulkChanges::kStatsFileName); }

    // Another workstation (user 2) opens the file and does what it is given, then closes it.
    void AtAnotherWorkstation(const std::function<void(CSalesItem& other)>& act)
    {
        RecordingSalesItem other;
        ASSERT_EQ(other.OpenSalesFile(m_dataFolder, 2), 0);
        act(other);
    }

    // Another workstation is writing the first slot: half written (the name still there, the
    // checksum not yet the account's), its lock held. This one then opens the file afresh.
    void WriteFirstSlotElsewhere()
    {
        m_wholeSlot = ReadFile(m_path).substr(kItemPagesOffset, kSalesRecordSize);
        std::string torn = m_wholeSlot;
        torn[1] = static_cast<char>(torn[1] + 1);
        ASSERT_NO_FATAL_FAILURE(WriteFirstSlot(torn));
        m_slotWriter = OpenShared(m_path, O_RDWR, FileShare::DenyNone);
        ASSERT_EQ(LockFileRegion(m_slotWriter, kItemPagesOffset, kSalesRecordSize), 0);
        m_store.Close();
        // A lock held elsewhere is given up at once rather than waited for.
        m_store.SetTickSource([tick = uint64_t{0}]() mutable { return tick += 500; });
        ASSERT_EQ(m_store.OpenSalesFile(m_dataFolder, 1), 0);
    }

    // The other workstation's write is done and its lock given back.
    void FinishTheWriteElsewhere()
    {
        ASSERT_NO_FATAL_FAILURE(WriteFirstSlot(m_wholeSlot));
        ::close(m_slotWriter);
    }

    void WriteFirstSlot(const std::string& bytes)
    {
        std::fstream file(m_path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(kItemPagesOffset);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(file.good());
    }

    // A utility reads the settings when it is made.
    SalesBulkChanges Bulk()
    {
        m_pUtility = std::make_unique<CSalesUtility>(&m_store.GetConfig(), m_app);
        return SalesBulkChanges(m_store, *m_pUtility, [this](const std::string& text) { messages.push_back(text); });
    }

    int Add(SalesEntry entry)
    {
        EXPECT_EQ(m_store.AddEntry(entry), 0);
        return entry.wRecordNumber;
    }

    // The record as the file holds it now.
    SalesEntry Stored(int slot)
    {
        EXPECT_EQ(m_store.Refresh(), 0);
        SalesEntry entry;
        EXPECT_TRUE(m_store.GetEntry(slot, entry));
        return entry;
    }

    // Another workstation (user 9) reserves the record and keeps it, or gives it back.
    void HoldElsewhere(int slot, bool bGiveBack = false)
    {
        const std::string folder = m_dataFolder;
        RecordTestChild other([folder, slot, bGiveBack](RecordTestChild&) {
            CSalesItem store;
            if (store.OpenSalesFile(folder, 9) != 0)
                return 10;
            SalesEntry entry;
            uint16_t holder = 0;
            if (!store.GetEntry(slot, entry))
                return 11;
            return bGiveBack ? store.ReleaseEntry(entry) : store.LockEntry(entry, holder);
        });
        ASSERT_TRUE(other.Started());
        ASSERT_EQ(other.Join(), 0);
    }

    RecordingSalesItem m_store;
    SalesApplication m_app;
    std::unique_ptr<CSalesUtility> m_pUtility;
    std::string m_backupFolder = m_folder.Path("backup/");
    std::vector<std::string> messages;
    std::time_t m_clockStart = std::time(nullptr);
    std::string m_wholeSlot;
    int m_slotWriter = -1;
};

using SalesMassUpdateTest = SalesBulkFixture;

TEST_F(SalesMassUpdateTest, TheBackupIsADatedCopyAndAFailedOneChangesNothing)
{
    SalesEntry account = MakeAccount("Acme");
    account.pitches[0] = {1000, 0, 1, 'Y', "JS", "1234", ""};
    account.nPitchCount = 1;
    Add(account);
    const std::string before = ReadFile(m_path);
    SalesBulkChanges bulk = Bulk();
    ASSERT_TRUE(bulk.Backup());
    std::vector<std::filesystem::path> backups;
    for (const auto& item : std::filesystem::directory_iterator(m_backupFolder))
        backups.push_back(item.path());
    ASSERT_EQ(backups.size(), 1u);
    const std::string name = backups[0].filename().string();
    EXPECT_EQ(name.substr(0, 7), "$sales.");
    EXPECT_EQ(name.size(), std::string("$sales.12-15-26.18-05-09.bak").size()) << name;
    EXPECT_EQ(ReadFile(backups[0].string()), before);

    // A backup folder that cannot be made: a file stands where its parent should be.
    std::ofstream(m_folder.Path("blocker")) << "x";
    m_app.settings.strBackupFolder = m_folder.Path("blocker") + "/backup/";
    SalesBulkChanges blocked = Bulk();
    EXPECT_FALSE(blocked.ConvertPitchAmounts(10));
    EXPECT_EQ(messages, std::vector<std::string>{SalesBulkChanges::kBackupFailed});
    EXPECT_EQ(ReadFile(m_path), before);
}

TEST_F(SalesMassUpdateTest, AreaCodeChangeReplacesTheLeadingCodeAndPassesByAHeldRecord)
{
    SalesEntry first = MakeAccount("First");
    SetSalesText(first.szPhone, "715-715-7150");
    SetSalesText(first.szFax, "715-111-2222");
    SalesEntry second = MakeAccount("Second");
    SetSalesText(second.szPhone, "608-555-1234");
    SalesEntry held = MakeAccount("Held");
    SetSalesText(held.szPhone, "715-000-1111");
    SalesEntry longNumber = MakeAccount("Long");
    SetSalesText(longNumber.szPhone, "715-555-1234 x123456");
    const int firstSlot = Add(first);
    const int secondSlot = Add(second);
    const int heldSlot = Add(held);
    const int longSlot = Add(longNumber);
    HoldElsewhere(heldSlot);
    const uint32_t secondChange = Stored(secondSlot).nChange;

    SalesBulkChanges bulk = Bulk();
    ASSERT_TRUE(bulk.ChangeAreaCode(bulk.Collect(MassUpdateScope::allRecords, {}), "715", "6080"));
    EXPECT_EQ(GetSalesText(Stored(firstSlot).szPhone), "6080-715-7150");
    EXPECT_EQ(GetSalesText(Stored(firstSlot).szFax), "6080-111-2222");
    // A number that would no longer fit its 20 characters stays as it was.
    EXPECT_EQ(GetSalesText(Stored(longSlot).szPhone), "715-555-1234 x123456");
    EXPECT_EQ(GetSalesText(Stored(secondSlot).szPhone), "608-555-1234");
    EXPECT_GT(Stored(secondSlot).nChange, secondChange) << "an unchanged record is still stored";
    EXPECT_EQ(GetSalesText(Stored(heldSlot).szPhone), "715-000-1111");
    EXPECT_TRUE(messages.empty());

    ASSERT_TRUE(bulk.ChangeAreaCode(bulk.Collect(MassUpdateScope::allRecords, {}), "6080", "608"));
    EXPECT_EQ(GetSalesText(Stored(firstSlot).szPhone), "608-715-7150");
}

// The same user at another workstation saves a record between this run's reservation and its
// store: the run's older copy is refused, never written over the newer one, and the user is told
// which record kept the other copy.
TEST_F(SalesMassUpdateTest, ARecordSavedElsewhereDuringTheRunIsNamedAndKeepsTheNewerCopy)
{
    const int firstSlot = Add(MakeAccount("First"));
    const int secondSlot = Add(MakeAccount("Second"));
    const std::string folder = m_dataFolder;
    const auto saveElsewhere = [folder](int slot) {
        RecordTestChild other([folder, slot](RecordTestChild&) {
            CSalesItem store;
            SalesEntry entry;
            uint16_t holder = 0;
            if (store.OpenSalesFile(folder, 1) != 0 || !store.GetEntry(slot, entry) ||
                store.LockEntry(entry, holder) != 0)
                return 10;
            SetSalesText(entry.szCity, "Elsewhere");
            return store.SaveEntry(entry);
        });
        return other.Started() && other.Join() == 0;
    };

    SalesBulkChanges bulk = Bulk();
    bool bSavedElsewhere = false;
    const int stored = bulk.ChangeEach(
        bulk.Collect(MassUpdateScope::allRecords, {}),
        [&](SalesEntry& record) {
            if (record.wRecordNumber == secondSlot)
                bSavedElsewhere = saveElsewhere(secondSlot);
            SetSalesText(record.szCity, "Here");
        },
        false);
    ASSERT_TRUE(bSavedElsewhere);
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(GetSalesText(Stored(firstSlot).szCity), "Here");
    EXPECT_EQ(GetSalesText(Stored(secondSlot).szCity), "Elsewhere");
    EXPECT_EQ(messages, std::vector<std::string>{fmt::sprintf(SalesRefusals::kNotStored, "Second\n")});
}

TEST_F(SalesMassUpdateTest, AllRecordsReachesRecordsTheBrowserHidesAndTheCurrentBrowserDoesNot)
{
    const int shownSlot = Add(MakeAccount("Shown", "Tarn"));
    const int hiddenSlot = Add(MakeAccount("Hidden", "Tarn"));
    m_store.GetShowSpec().strSearchText = "Shown";
    ASSERT_EQ(m_store.RefreshSelection(), 0);
    ASSERT_EQ(m_store.GetChosenCount(), 1);
    SalesBulkChanges bulk = Bulk();
    ASSERT_TRUE(bulk.ChangeText(bulk.Collect(MassUpdateScope::currentBrowser, {}),
                                SalesBulkChanges::TextField::city, "Tarn", "Lake"));
    EXPECT_EQ(GetSalesText(Stored(shownSlot).szCity), "Lake");
    EXPECT_EQ(GetSalesText(Stored(hiddenSlot).szCity), "Tarn");
    ASSERT_TRUE(bulk.ChangeText(bulk.Collect(MassUpdateScope::allRecords, {}), SalesBulkChanges::TextField::city,
                                "Tarn", "Brook"));
    EXPECT_EQ(GetSalesText(Stored(hiddenSlot).szCity), "Brook");
    EXPECT_EQ(GetSalesText(Stored(shownSlot).szCity), "Lake");
}

TEST_F(SalesMassUpdateTest, AreaCodeChangeOfEqualLengthCodes)
{
    SalesEntry first = MakeAccount("First");
    SetSalesText(first.szPhone, "715-715-7150");
    SalesEntry second = MakeAccount("Second");
    SetSalesText(second.szPhone, "608-555-1234");
    const int firstSlot = Add(first);
    const int secondSlot = Add(second);
    SalesBulkChanges bulk = Bulk();
    ASSERT_TRUE(bulk.ChangeAreaCode(bulk.Collect(MassUpdateScope::allRecords, {}), "715", "608"));
    EXPECT_EQ(GetSalesText(Stored(firstSlot).szPhone), "608-715-7150");
    EXPECT_EQ(GetSalesText(Stored(secondSlot).szPhone), "608-555-1234");
    EXPECT_TRUE(messages.empty());
}

TEST_F(SalesMassUpdateTest, EmptyCodesAndOverlongReplacementsAreRefusedBeforeAnyChange)
{
    SalesEntry account = MakeAccount("Acme", "Tarn");
    SetSalesText(account.szFax, "715-111-2222");
    const int slot = Add(account);
    const uint32_t change = Stored(slot).nChange;
    SalesBulkChanges bulk = Bulk();
    const std::vector<SalesEntry> all = bulk.Collect(MassUpdateScope::allRecords, {});
    struct Case
    {
        const char* what;
        std::function<bool()> run;
    };
    const Case cases[] = {
        {"area code", [&] { return bulk.ChangeAreaCode(all, "", "608"); }},
        {"fax removal", [&] { return bulk.RemoveFax(all, ""); }},
        {"area code too long", [&] { return bulk.ChangeAreaCode(all, "715", std::string(15, '9')); }},
        {"city", [&] { return bulk.ChangeText(all, SalesBulkChanges::TextField::city, "tarn", std::string(21, 'x')); }},
        {"town", [&] {
             return bulk.ChangeText(all, SalesBulkChanges::TextField::categoryOrTown, "", std::string(11, 'x'));
         }},
    };
    for (const Case& c : cases)
    {
        messages.clear();
        EXPECT_FALSE(c.run()) << c.what;
        EXPECT_EQ(messages.size(), 1u) << c.what;
    }
    EXPECT_EQ(Stored(slot).nChange, change);
    EXPECT_EQ(GetSalesText(Stored(slot).szFax), "715-111-2222");
}

TEST_F(SalesMassUpdateTest, TextInitialsCallbackAndFaxKindsChangeTheRecordsOfTheScope)
{
    SalesEntry a = MakeAccount("Alpha", "TARN");
    SetSalesText(a.szFax, "715-111-2222");
    SalesEntry b = MakeAccount("Beta", "Brook");
    SetSalesText(b.szFax, "608-111-2222");
    const int aSlot = Add(a);
    const int bSlot = Add(b);
    SalesBulkChanges bulk = Bulk();
    ASSERT_TRUE(bulk.ChangeText(bulk.Collect(MassUpdateScope::allRecords, {}), SalesBulkChanges::TextField::city,
                                "tarn", "Lake City"));
    EXPECT_EQ(GetSalesText(Stored(aSlot).szCity), "Lake City");
    EXPECT_EQ(GetSalesText(Stored(bSlot).szCity), "Brook");

    ASSERT_TRUE(bulk.RemoveFax(bulk.Collect(MassUpdateScope::allRecords, {}), "715"));
    EXPECT_EQ(GetSalesText(Stored(aSlot).szFax), "");
    EXPECT_EQ(GetSalesText(Stored(bSlot).szFax), "608-111-2222");

    // The selection holds display positions: only the row of Beta.
    int betaRow = 0;
    for (SalesEntry shown; m_store.GetSortedEntry(betaRow, shown) && GetSalesText(shown.szAccountName) != "Beta";)
        ++betaRow;
    const std::vector<SalesEntry> selected = bulk.Collect(MassUpdateScope::selectedRecords, {betaRow});
    ASSERT_EQ(selected.size(), 1u);
    bulk.ChangeInitials(selected, SalesBulkChanges::InitialsField::salesRep, "JS");
    bulk.ChangeInitials(selected, SalesBulkChanges::InitialsField::lastCaller, "AB");
    bulk.ChangeCallback(selected, 1700000000);
    EXPECT_EQ(GetSalesText(Stored(bSlot).szSalesRep), "JS");
    EXPECT_EQ(GetSalesText(Stored(bSlot).szLastCaller), "AB");
    EXPECT_EQ(Stored(bSlot).nCallBackTime, 1700000000);
    EXPECT_EQ(GetSalesText(Stored(aSlot).szSalesRep), "");
    EXPECT_EQ(Stored(aSlot).nCallBackTime, 0);

    EXPECT_TRUE(bulk.Collect(MassUpdateScope::selectedRecords, {}).empty());
    EXPECT_EQ(messages, std::vector<std::string>{SalesBulkChanges::kNoneSelected});
}

TEST_F(SalesMassUpdateTest, AMassPitchFillsTheNextSlotAndWrapsAfterTheLast)
{
    SalesEntry account = MakeAccount("Acme");
    account.nPitchCount = 49;
    account.nPitchWritePosition = 49;
    const int slot = Add(account);
    MassPitchValues values;
    values.nTime = 1700000000;
    values.nEventId = 3;
    values.chType = 'Y';
    values.strCaller = "JS";
    values.strStoredAmount = "25.0";
    values.strNote = "mass";
    values.nCallbackTime = 1700086400;
    SalesBulkChanges bulk = Bulk();
    bulk.AddPitch(bulk.Collect(MassUpdateScope::allRecords, {}), values);
    SalesEntry stored = Stored(slot);
    EXPECT_EQ(stored.nPitchWritePosition, 50);
    EXPECT_EQ(stored.nPitchCount, 50);
    EXPECT_EQ(stored.pitches[49].nTime, 1700000000);
    EXPECT_EQ(stored.pitches[49].nEventId, 3);
    EXPECT_EQ(stored.pitches[49].chType, 'Y');
    EXPECT_EQ(GetSalesText(stored.pitches[49].szCaller), "JS");
    EXPECT_EQ(GetSalesText(stored.pitches[49].szAmount), "25.0");
    EXPECT_EQ(stored.nTotalBuys, 1u);
    EXPECT_EQ(stored.nCallBackTime, 1700086400);
    EXPECT_EQ(GetSalesText(stored.szLastCaller), "");

    bulk.AddPitch(bulk.Collect(MassUpdateScope::allRecords, {}), values);
    stored = Stored(slot);
    EXPECT_EQ(stored.nPitchWritePosition, 1);
    EXPECT_EQ(stored.pitches[0].chType, 'Y');
    SalesAccountFiles files(m_dataFolder, nullptr);
    const std::string oldCalls = ReadFile(files.PathOf(SalesAccountFiles::Kind::oldCalls, stored));
    EXPECT_EQ(std::count(oldCalls.begin(), oldCalls.end(), '\n'), 2) << oldCalls;
}

using SalesDeleteRecordsTest = SalesBulkFixture;

TEST_F(SalesDeleteRecordsTest, AHeldRecordStaysWithItsFilesAndTheOthersGoWithTheirs)
{
    const int keepSlot = Add(MakeAccount("Keep"));
    const int heldSlot = Add(MakeAccount("Held"));
    const int goneSlot = Add(MakeAccount("Gone"));
    SalesAccountFiles files(m_dataFolder, nullptr);
    for (const int slot : {heldSlot, goneSlot})
        for (const auto kind : {SalesAccountFiles::Kind::notes, SalesAccountFiles::Kind::oldCalls})
            std::ofstream(files.PathOf(kind, Stored(slot))) << "text\r\n";
    HoldElsewhere(heldSlot);

    SalesBulkChanges bulk = Bulk();
    std::vector<SalesEntry> chosen = {Stored(keepSlot), Stored(heldSlot), Stored(goneSlot)};
    const SalesEntry goneBefore = chosen[2];
    EXPECT_EQ(bulk.DeleteRecords(chosen), 2);
    EXPECT_EQ(messages,
              std::vector<std::string>{"Record: \"Held\" is in use by another user and cannot be deleted at this time"});
    for (const int slot : {keepSlot, goneSlot})
    {
        const SalesRecordImage image = Stored(slot).ToImage();
        EXPECT_TRUE(std::all_of(image.begin() + kElementHeaderSize, image.end(),
                                [](unsigned char c) { return c == kEmptyFill; }))
            << slot;
    }
    for (const auto kind : {SalesAccountFiles::Kind::notes, SalesAccountFiles::Kind::oldCalls})
    {
        EXPECT_FALSE(std::filesystem::exists(files.PathOf(kind, goneBefore)));
        EXPECT_TRUE(std::filesystem::exists(files.PathOf(kind, Stored(heldSlot))));
    }
    EXPECT_EQ(GetSalesText(Stored(heldSlot).szAccountName), "Held");
    EXPECT_EQ(m_store.GetInUseCount(), 1);
}

using SalesPitchConversionTest = SalesBulkFixture;

SalesEntry WithAmounts(const std::string& name, const std::vector<std::string>& amounts)
{
    SalesEntry account = MakeAccount(name);
    for (size_t n = 0; n < amounts.size(); ++n)
    {
        account.pitches[n].nTime = 1000;
        account.pitches[n].chType = 'Y';
        SetSalesText(account.pitches[n].szAmount, amounts[n]);
    }
    account.nPitchCount = static_cast<uint16_t>(amounts.size());
    account.nPitchWritePosition = static_cast<uint16_t>(amounts.size());
    return account;
}

TEST_F(SalesPitchConversionTest, ConversionWritesItsTotalsAndTheCheckAgreesAtTheNewMultiplier)
{
    const int slot = Add(WithAmounts("Acme", {"1234", "50", "0"}));
    SalesBulkChanges bulk = Bulk();
    EXPECT_FALSE(bulk.CheckPitchConversion());
    EXPECT_EQ(messages, std::vector<std::string>{SalesBulkChanges::kNoStatsFile});
    messages.clear();

    // The wait box follows the steps and is gone before any closing message.
    bulk.SetStepHandler([this](const std::string& step) { messages.push_back("step:" + step); });
    ASSERT_TRUE(bulk.ConvertPitchAmounts(10));
    EXPECT_EQ(messages, (std::vector<std::string>{"step:Backing up Database...", "step:Updating Pitches...", "step:"}));
    messages.clear();
    const SalesEntry stored = Stored(slot);
    EXPECT_EQ(GetSalesText(stored.pitches[0].szAmount), "123.");
    EXPECT_EQ(GetSalesText(stored.pitches[1].szAmount), "5.00");
    EXPECT_EQ(GetSalesText(stored.pitches[2].szAmount), "0");
    EXPECT_EQ(ReadFile(m_dataFolder + "PitchConvertStats.txt"), "PRECNV:1284\r\r\nCNVDIF:4\r\r\n");
    EXPECT_TRUE(messages.empty());

    // A second run at multiplier 1 would divide again: the statistics file says it ran.
    EXPECT_FALSE(Bulk().ConvertPitchAmounts(10));
    EXPECT_EQ(messages, std::vector<std::string>{SalesBulkChanges::kStatsFileExists});
    EXPECT_EQ(FirstAmount(slot), "123.");
    messages.clear();

    // The check only reads: every record it reserved is given back as it was, the file unchanged.
    m_app.settings.nPitchAmountMultiplier = 10;
    const std::string before = ReadFile(m_path);
    SalesBulkChanges check = Bulk();
    check.SetStepHandler([this](const std::string& step) { messages.push_back("step:" + step); });
    EXPECT_TRUE(check.CheckPitchConversion());
    EXPECT_EQ(messages, (std::vector<std::string>{"step:", SalesBulkChanges::kCheckPassed}));
    EXPECT_EQ(ReadFile(m_path), before);
    messages.clear();
    EXPECT_FALSE(Bulk().ConvertPitchAmounts(10));
    EXPECT_EQ(messages, std::vector<std::string>{SalesBulkChanges::kMultiplierNotOne});
}

TEST_F(SalesPitchConversionTest, AHundredfoldKeepsSmallAmountsAndAHeldRecordIsListed)
{
    const int slot = Add(WithAmounts("Small", {"5"}));
    const int heldSlot = Add(WithAmounts("Held", {"700"}));
    HoldElsewhere(heldSlot);
    ASSERT_TRUE(Bulk().ConvertPitchAmounts(100));
    EXPECT_EQ(FirstAmount(slot), "0.05");
    EXPECT_EQ(FirstAmount(heldSlot), "700");
    EXPECT_FALSE(std::filesystem::exists(m_dataFolder + "PitchConvertStats.txt"));
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], "Account Held is open by another user!!!!!\nThis record may have invalid pitches!!!!");
    EXPECT_NE(messages[1].find("Held"), std::string::npos);
    EXPECT_EQ(messages[2], SalesBulkChanges::kPartlyConverted);
}

// A run that could not reserve Held writes no statistics file; made again by another factor it is
// refused, as Acme is divided already. Once Held is given back, a run by the same factor converts
// Held alone and writes the totals of both.
TEST_F(SalesPitchConversionTest, ARunStoppedPartWayIsFinishedByTheNextConvertingOnlyTheRest)
{
    const int acme = Add(WithAmounts("Acme", {"1234"}));
    const int held = Add(WithAmounts("Held", {"50"}));
    HoldElsewhere(held);
    RunOnAClockOfItsOwn();
    ASSERT_TRUE(Bulk().ConvertPitchAmounts(10));
    EXPECT_EQ(messages.back(), SalesBulkChanges::kPartlyConverted);
    EXPECT_FALSE(std::filesystem::exists(m_dataFolder + "PitchConvertStats.txt"));

    messages.clear();
    EXPECT_FALSE(Bulk().ConvertPitchAmounts(100));
    EXPECT_EQ(messages, std::vector<std::string>{fmt::sprintf(SalesBulkChanges::kOtherFactor, 10, 10)});

    messages.clear();
    HoldElsewhere(held, true);
    ASSERT_TRUE(Bulk().ConvertPitchAmounts(10));
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(FirstAmount(acme), "123.");
    EXPECT_EQ(FirstAmount(held), "5.00");
    EXPECT_EQ(ReadFile(m_dataFolder + "PitchConvertStats.txt"), "PRECNV:1284\r\r\nCNVDIF:4\r\r\n");
    EXPECT_FALSE(std::filesystem::exists(m_dataFolder + SalesBulkChanges::kProgressFileName));
}

// A run was killed after it put Bolt in the progress file, before it stored Bolt (the line below is
// the one it wrote). Before the next run, Bolt is saved by a user, or deleted and its place taken by
// a new account: its change number moved though the run never stored it. The next run cannot tell
// whether it is divided: it names it, leaves it as it is and does not count it.
TEST_F(SalesPitchConversionTest, ARecordSavedBySomeoneElseAfterAStoppedRunReadItIsNamedNotCounted)
{
    struct Case
    {
        const char* what;
        std::function<int(int slot)> meanwhile; // the slot of the account then there
    };
    const Case cases[] = {
        {"saved by a user",
         [this](int slot) {
             SalesEntry entry = Stored(slot);
             uint16_t holder = 0;
             EXPECT_EQ(m_store.LockEntry(entry, holder), 0);
             EXPECT_EQ(m_store.SaveEntry(entry), 0);
             return slot;
         }},
        {"deleted, its place taken",
         [this](int slot) {
             EXPECT_EQ(Bulk().DeleteRecords({Stored(slot)}), 1);
             return Add(WithAmounts("Bolt", {"50"}));
         }},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        const int acme = Add(WithAmounts("Acme", {"1234"}));
        const int bolt = Add(WithAmounts("Bolt", {"50"}));
        {
            std::ofstream progress(m_dataFolder + SalesBulkChanges::kProgressFileName, std::ios::binary);
            progress << "FACTOR:10\n" << bolt << ' ' << Stored(bolt).nChange << " 50 0 0\n";
        }
        ASSERT_EQ(test.meanwhile(bolt), bolt);
        ASSERT_NO_FATAL_FAILURE(ConvertOnAClockOfItsOwn());
        EXPECT_EQ(messages, std::vector<std::string>{fmt::sprintf(SalesBulkChanges::kSavedMeanwhile, "Bolt\n")});
        EXPECT_EQ(FirstAmount(acme), "123.");
        EXPECT_EQ(FirstAmount(bolt), "50");
        EXPECT_EQ(StatsText(), "PRECNV:1234\r\r\nCNVDIF:4\r\r\n");
        std::filesystem::remove(m_dataFolder + SalesBulkChanges::kStatsFileName);
        ASSERT_EQ(Bulk().DeleteRecords({Stored(acme), Stored(bolt)}), 2);
    }
}

// A run stored Bolt and stopped at Held, which another workstation held. Before the run that
// finishes it, Bolt is deleted and a new account, Cole, takes its place: Cole's amounts were never
// divided, so it is named and left as it is, not taken for Bolt converted; Bolt, gone, is counted
// nowhere. A power loss may keep the line after a store and lose the store itself (the record file
// is not synced): Acme, its change number not moved, is converted then, and counted once.
TEST_F(SalesPitchConversionTest, ARecordThatDoesNotHoldWhatTheStoppedRunStoredIsNotTakenAsConverted)
{
    const int acme = Add(WithAmounts("Acme", {"1234"}));
    const int bolt = Add(WithAmounts("Bolt", {"50"}));
    const int held = Add(WithAmounts("Held", {"70"}));
    HoldElsewhere(held);
    RunOnAClockOfItsOwn();
    ASSERT_TRUE(Bulk().ConvertPitchAmounts(10));
    ASSERT_EQ(Bulk().DeleteRecords({Stored(bolt)}), 1);
    ASSERT_EQ(Add(WithAmounts("Cole", {"300"})), bolt);
    HoldElsewhere(held, true);
    ASSERT_NO_FATAL_FAILURE(ConvertOnAClockOfItsOwn());
    EXPECT_EQ(messages, std::vector<std::string>{fmt::sprintf(SalesBulkChanges::kSavedMeanwhile, "Cole\n")});
    EXPECT_EQ(FirstAmount(bolt), "300");
    EXPECT_EQ(FirstAmount(held), "7.00");
    EXPECT_EQ(StatsText(), "PRECNV:1304\r\r\nCNVDIF:4\r\r\n");

    std::filesystem::remove(m_dataFolder + SalesBulkChanges::kStatsFileName);
    ASSERT_EQ(Bulk().DeleteRecords({Stored(acme), Stored(bolt), Stored(held)}), 3);
    const int lost = Add(WithAmounts("Acme", {"1234"}));
    const uint32_t change = Stored(lost).nChange;
    {
        std::ofstream progress(m_dataFolder + SalesBulkChanges::kProgressFileName, std::ios::binary);
        progress << "FACTOR:10\n" << lost << ' ' << change << " 1234 4 0\n" << lost << " stored " << change + 1 << '\n';
    }
    ASSERT_NO_FATAL_FAILURE(ConvertCleanly());
    EXPECT_EQ(FirstAmount(lost), "123.");
    EXPECT_EQ(StatsText(), "PRECNV:1234\r\r\nCNVDIF:4\r\r\n");
}

// As above, but Bolt is deleted and Cole added at another workstation, this one not having looked
// at the file since: the run that finishes the conversion judges the slot as the file holds it, so
// Cole is named and left undivided, not passed by for Bolt converted.
TEST_F(SalesPitchConversionTest, ASlotTakenElsewhereSinceThisWorkstationLookedIsJudgedAsTheFileHoldsIt)
{
    Add(WithAmounts("Acme", {"1234"}));
    const int bolt = Add(WithAmounts("Bolt", {"50"}));
    const int held = Add(WithAmounts("Held", {"70"}));
    HoldElsewhere(held);
    RunOnAClockOfItsOwn();
    ASSERT_TRUE(Bulk().ConvertPitchAmounts(10));
    ASSERT_NO_FATAL_FAILURE(AtAnotherWorkstation([bolt](CSalesItem& other) {
        SalesEntry entry;
        ASSERT_TRUE(other.GetEntry(bolt, entry));
        uint16_t holder = 0;
        ASSERT_EQ(other.LockEntry(entry, holder), 0);
        ASSERT_EQ(other.DeleteEntry(entry), 0);
        SalesEntry cole = WithAmounts("Cole", {"300"});
        ASSERT_EQ(other.AddEntry(cole), 0);
        ASSERT_EQ(cole.wRecordNumber, bolt);
    }));
    HoldElsewhere(held, true);
    ASSERT_NO_FATAL_FAILURE(ConvertOnAClockOfItsOwn());
    EXPECT_EQ(messages, std::vector<std::string>{fmt::sprintf(SalesBulkChanges::kSavedMeanwhile, "Cole\n")});
    EXPECT_EQ(FirstAmount(bolt), "300");
    EXPECT_EQ(FirstAmount(held), "7.00");
    EXPECT_EQ(StatsText(), "PRECNV:1304\r\r\nCNVDIF:4\r\r\n");
}

// An account is added at another workstation, this one not having looked at the file since, and
// the conversion cannot read the file afresh (a read of its header fails): it divides nothing and
// writes no statistics file, and says so. The next run, the disk well, divides both accounts.
TEST_F(SalesPitchConversionTest, AConversionThatCannotReadTheFileAfreshDividesNothing)
{
    const int acme = Add(WithAmounts("Acme", {"1234"}));
    int cole = -1;
    ASSERT_NO_FATAL_FAILURE(AtAnotherWorkstation([&cole](CSalesItem& other) {
        SalesEntry entry = WithAmounts("Cole", {"300"});
        ASSERT_EQ(other.AddEntry(entry), 0);
        cole = entry.wRecordNumber;
    }));
    RunOnAClockOfItsOwn();
    SalesBulkChanges bulk = Bulk();
    bulk.SetStepHandler([this](const std::string& step) {
        messages.push_back("step:" + step);
        if (step == SalesBulkChanges::kUpdatingPitches)
            std::tie(g_failReadSize, g_failReads) = std::make_tuple(size_t{kItemHeaderSize}, 1);
    });
    EXPECT_FALSE(bulk.ConvertPitchAmounts(10));
    EXPECT_EQ(g_failReads, 0) << "the file's header was not read";
    g_failReads = 0;
    EXPECT_EQ(messages, (std::vector<std::string>{"step:" + std::string(SalesBulkChanges::kBackingUp),
                                                  "step:" + std::string(SalesBulkChanges::kUpdatingPitches), "step:",
                                                  fmt::sprintf(CSalesItem::kCannotOpen, m_path)}));
    EXPECT_EQ(FirstAmount(acme), "1234");
    EXPECT_EQ(FirstAmount(cole), "300");
    EXPECT_FALSE(std::filesystem::exists(m_dataFolder + SalesBulkChanges::kStatsFileName));

    ASSERT_NO_FATAL_FAILURE(ConvertCleanly());
    EXPECT_EQ(FirstAmount(acme), "123.");
    EXPECT_EQ(FirstAmount(cole), "30.0");
    EXPECT_EQ(StatsText(), "PRECNV:1534\r\r\nCNVDIF:4\r\r\n");
}

// After the conversion another workstation adds an account, or deletes one, this one not having
// looked at the file since. The check counts the accounts the file holds: the one added is in the
// sum and the one deleted is not, so either way the check fails, with no account named as open.
TEST_F(SalesPitchConversionTest, ThePitchCheckCountsTheAccountsAsTheFileHoldsThem)
{
    struct Case
    {
        const char* what;
        std::function<void(CSalesItem& other, int bolt)> meanwhile;
    };
    const Case cases[] = {
        {"an account added",
         [](CSalesItem& other, int) {
             SalesEntry cole = WithAmounts("Cole", {"1.00"});
             ASSERT_EQ(other.AddEntry(cole), 0);
         }},
        {"an account deleted",
         [](CSalesItem& other, int bolt) {
             SalesEntry entry;
             ASSERT_TRUE(other.GetEntry(bolt, entry));
             uint16_t holder = 0;
             ASSERT_EQ(other.LockEntry(entry, holder), 0);
             ASSERT_EQ(other.DeleteEntry(entry), 0);
         }},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        Add(WithAmounts("Acme", {"1234"}));
        const int bolt = Add(WithAmounts("Bolt", {"50"}));
        m_app.settings.nPitchAmountMultiplier = 1;
        RunOnAClockOfItsOwn();
        ASSERT_TRUE(Bulk().ConvertPitchAmounts(10));
        m_app.settings.nPitchAmountMultiplier = 10;
        messages.clear();
        EXPECT_TRUE(Bulk().CheckPitchConversion());
        EXPECT_EQ(messages, std::vector<std::string>{SalesBulkChanges::kCheckPassed});
        ASSERT_NO_FATAL_FAILURE(
            AtAnotherWorkstation([&test, bolt](CSalesItem& other) { test.meanwhile(other, bolt); }));
        messages.clear();
        EXPECT_TRUE(Bulk().CheckPitchConversion());
        EXPECT_EQ(messages, std::vector<std::string>{SalesBulkChanges::kCheckFailed});

        // The next case starts on an empty file, with no conversion made.
        std::filesystem::remove(m_dataFolder + SalesBulkChanges::kStatsFileName);
        ASSERT_EQ(m_store.Refresh(), 0);
        const std::vector<SalesEntry> left = Bulk().Collect(MassUpdateScope::allRecords, {});
        ASSERT_EQ(Bulk().DeleteRecords(left), static_cast<int>(left.size()));
    }
}

// Another workstation is writing Held when this one opens the record file after the conversion:
// the slot half-written, its lock held. The check cannot read Held: it names it as an account open
// elsewhere, and the sum without it fails. Once the write is done the check passes, naming none.
TEST_F(SalesPitchConversionTest, ThePitchCheckNamesAnAccountItCannotRead)
{
    const int held = Add(WithAmounts("Held", {"50"}));
    Add(WithAmounts("Acme", {"1234"}));
    ASSERT_EQ(held, 0);
    m_app.settings.nPitchAmountMultiplier = 1;
    RunOnAClockOfItsOwn();
    ASSERT_TRUE(Bulk().ConvertPitchAmounts(10));
    m_app.settings.nPitchAmountMultiplier = 10;
    ASSERT_NO_FATAL_FAILURE(WriteFirstSlotElsewhere());
    messages.clear();
    EXPECT_TRUE(Bulk().CheckPitchConversion());
    EXPECT_EQ(messages, (std::vector<std::string>{fmt::sprintf(SalesBulkChanges::kOpenElsewhere, "Held"),
                                                  SalesBulkChanges::kCheckFailed}));

    ASSERT_NO_FATAL_FAILURE(FinishTheWriteElsewhere());
    messages.clear();
    EXPECT_TRUE(Bulk().CheckPitchConversion());
    EXPECT_EQ(messages, std::vector<std::string>{SalesBulkChanges::kCheckPassed});
}

// The record file cannot be brought up to date (cut short behind this workstation's back, an
// account added meanwhile): the check gives no result counted from an older copy, and says so.
TEST_F(SalesPitchConversionTest, ThePitchCheckThatCannotReadTheFileAfreshGivesNoResult)
{
    Add(WithAmounts("Acme", {"1234"}));
    RunOnAClockOfItsOwn();
    ASSERT_TRUE(Bulk().ConvertPitchAmounts(10));
    ASSERT_NO_FATAL_FAILURE(AtAnotherWorkstation([](CSalesItem& other) {
        SalesEntry bolt = WithAmounts("Bolt", {"5.00"});
        ASSERT_EQ(other.AddEntry(bolt), 0);
    }));
    std::filesystem::resize_file(m_path, kItemPagesOffset);
    // A read that comes short is given up at once rather than retried.
    m_store.SetTickSource([tick = uint64_t{0}]() mutable { return tick += 500; });
    m_app.settings.nPitchAmountMultiplier = 10;
    messages.clear();
    SalesBulkChanges check = Bulk();
    check.SetStepHandler([this](const std::string& step) { messages.push_back("step:" + step); });
    EXPECT_FALSE(check.CheckPitchConversion());
    EXPECT_EQ(messages, (std::vector<std::string>{"step:", fmt::sprintf(CSalesItem::kCannotOpen, m_path)}));
}

// Another workstation is writing Held when this one opens the record file: the slot half-written,
// its lock held for the whole run. The conversion cannot read Held: it names it as an account it
// could not reserve, leaves it undivided and writes no statistics file. Once the write is done the
// next run divides Held alone and writes the totals of both.
TEST_F(SalesPitchConversionTest, AnAccountThatCannotBeReadIsNamedAndLeavesNoStatisticsFile)
{
    const int held = Add(WithAmounts("Held", {"50"}));
    const int acme = Add(WithAmounts("Acme", {"1234"}));
    ASSERT_EQ(held, 0);
    ASSERT_NO_FATAL_FAILURE(WriteFirstSlotElsewhere());
    RunOnAClockOfItsOwn();
    ASSERT_TRUE(Bulk().ConvertPitchAmounts(10));
    EXPECT_EQ(messages, (std::vector<std::string>{fmt::sprintf(SalesBulkChanges::kOpenElsewhere, "Held"),
                                                  fmt::sprintf(SalesBulkChanges::kNotConverted, "Held\n"),
                                                  SalesBulkChanges::kPartlyConverted}));
    EXPECT_FALSE(std::filesystem::exists(m_dataFolder + SalesBulkChanges::kStatsFileName));

    ASSERT_NO_FATAL_FAILURE(FinishTheWriteElsewhere());
    ASSERT_NO_FATAL_FAILURE(ConvertCleanly());
    EXPECT_EQ(FirstAmount(held), "5.00");
    EXPECT_EQ(FirstAmount(acme), "123.");
    EXPECT_EQ(StatsText(), "PRECNV:1284\r\r\nCNVDIF:4\r\r\n");
}

// This workstation's copy of Acme is older than the file's: another window saved Acme, then ran a
// conversion that stored it and stopped at Held. The run that finishes it here looks at Acme as the
// file holds it, which is as that run stored it: counted once, not named.
TEST_F(SalesPitchConversionTest, ACopyOlderThanTheFilesIsLookedAtAgainOnceReserved)
{
    const int acme = Add(WithAmounts("Acme", {"1234"}));
    const int held = Add(WithAmounts("Held", {"70"}));
    HoldElsewhere(held);
    {
        RecordingSalesItem window;
        ASSERT_EQ(window.OpenSalesFile(m_dataFolder, 1), 0);
        SalesEntry entry;
        ASSERT_TRUE(window.GetEntry(acme, entry));
        uint16_t holder = 0;
        ASSERT_EQ(window.LockEntry(entry, holder), 0);
        SetSalesText(entry.szCity, "Elsewhere");
        ASSERT_EQ(window.SaveEntry(entry), 0);
        CSalesUtility utility(&window.GetConfig(), m_app);
        RunOnAClockOfItsOwn();
        ASSERT_TRUE(SalesBulkChanges(window, utility, nullptr).ConvertPitchAmounts(10));
    }
    HoldElsewhere(held, true);
    ASSERT_NO_FATAL_FAILURE(ConvertCleanly());
    EXPECT_EQ(FirstAmount(acme), "123.");
    EXPECT_EQ(FirstAmount(held), "7.00");
    EXPECT_EQ(StatsText(), "PRECNV:1304\r\r\nCNVDIF:4\r\r\n");
}

// A run killed before it stored any record divided none: a run by another factor starts anew,
// whether it died before it put Acme in the progress file or after, before Acme's store (the line
// below is the one it wrote; Acme's change number has not moved). One that died after the store,
// before the line that tells it, divided Acme: a run by another factor is refused, Acme kept as
// that run stored it, though this workstation's copy of Acme is older than that store.
TEST_F(SalesPitchConversionTest, ARunThatStoredNothingDoesNotHoldTheNextToItsFactor)
{
    struct Case
    {
        const char* what;
        bool bLine; // Acme's line is in the progress file
        bool bStored; // and Acme stored divided by 10
        const char* amount; // Acme's amount after a run by 100
    };
    const Case cases[] = {
        {"killed before its first line", false, false, "12.3"},
        {"killed between the line and the store", true, false, "12.3"},
        {"killed between the store and the line after it", true, true, "123."},
    };
    const std::string progressPath = m_dataFolder + SalesBulkChanges::kProgressFileName;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        const int acme = Add(WithAmounts("Acme", {"1234"}));
        {
            std::ofstream progress(progressPath, std::ios::binary);
            progress << "FACTOR:10\n";
            if (test.bLine)
                progress << acme << ' ' << Stored(acme).nChange << " 1234 4 0\n";
        }
        // The run that stored Acme had a store of its own: this one's copy of Acme is older.
        if (test.bStored)
        {
            RecordingSalesItem run;
            ASSERT_EQ(run.OpenSalesFile(m_dataFolder, 1), 0);
            SalesEntry entry;
            ASSERT_TRUE(run.GetEntry(acme, entry));
            uint16_t holder = 0;
            ASSERT_EQ(run.LockEntry(entry, holder), 0);
            SetSalesText(entry.pitches[0].szAmount, "123.");
            ASSERT_EQ(run.SaveEntry(entry), 0);
        }
        messages.clear();
        RunOnAClockOfItsOwn();
        EXPECT_EQ(Bulk().ConvertPitchAmounts(100), !test.bStored);
        if (test.bStored)
            EXPECT_EQ(messages, std::vector<std::string>{fmt::sprintf(SalesBulkChanges::kOtherFactor, 10, 10)});
        else
        {
            EXPECT_TRUE(messages.empty()) << messages.front();
            EXPECT_EQ(StatsText(), "PRECNV:1234\r\r\nCNVDIF:4\r\r\n");
        }
        EXPECT_EQ(FirstAmount(acme), test.amount);
        EXPECT_EQ(std::filesystem::exists(progressPath), test.bStored);
        std::filesystem::remove(progressPath);
        std::filesystem::remove(m_dataFolder + SalesBulkChanges::kStatsFileName);
        ASSERT_EQ(Bulk().DeleteRecords({Stored(acme)}), 1);
    }
}

// The last line of the progress file was cut short (a short write, a power loss). The next run
// appends after the last whole line, not after the fragment: Acme's line stays its own, so the run
// after that, Held given back, converts Held alone and counts each once.
TEST_F(SalesPitchConversionTest, ALineCutShortIsNotGluedToTheNextRunsFirstLine)
{
    const int acme = Add(WithAmounts("Acme", {"1234"}));
    const int held = Add(WithAmounts("Held", {"50"}));
    {
        std::ofstream progress(m_dataFolder + SalesBulkChanges::kProgressFileName, std::ios::binary);
        progress << "FACTOR:10\n" << held << " 9";
    }
    HoldElsewhere(held);
    RunOnAClockOfItsOwn();
    ASSERT_TRUE(Bulk().ConvertPitchAmounts(10));
    EXPECT_EQ(messages.back(), SalesBulkChanges::kPartlyConverted);

    messages.clear();
    HoldElsewhere(held, true);
    ASSERT_TRUE(Bulk().ConvertPitchAmounts(10));
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(FirstAmount(acme), "123.");
    EXPECT_EQ(FirstAmount(held), "5.00");
    EXPECT_EQ(StatsText(), "PRECNV:1284\r\r\nCNVDIF:4\r\r\n");
}

// Every record converted, the statistics file's write meets a fault. Before the rename, the name it
// is written under first leads to a full disk (made, then refused) or into a folder that is not
// there: the file is then not there at all, never empty; the run says so, and the next one, the
// fault gone, writes it and divides nothing again. After the rename, the folder cannot be synced:
// the file is in place whole, so the run is done, the sync named in the trace log only; its
// progress file stays, as a crash may still lose the rename. Either way a run after that is refused
// as the amounts are converted, and the check passes. Should the crash lose the rename, the next
// run writes the file again from the progress file and divides nothing again.
TEST_F(SalesPitchConversionTest, TheStatisticsFileIsWrittenWholeByTheRunOrByTheNext)
{
    struct Case
    {
        const char* what;
        const char* target; // where the name written first leads; nullptr: nowhere else
        bool bRenamed; // the fault comes after the rename
    };
    const Case cases[] = {
        {"a full disk", "/dev/full", false},
        {"a folder not there", "gone/PitchConvertStats.txt", false},
        {"the folder's sync after the rename", nullptr, true},
    };
    const std::string stats = m_dataFolder + SalesBulkChanges::kStatsFileName;
    const std::string progress = m_dataFolder + SalesBulkChanges::kProgressFileName;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        std::filesystem::remove(stats);
        const int acme = Add(WithAmounts("Acme", {"1234"}));
        const std::string fault = m_dataFolder + SalesBulkChanges::kStatsTempFileName;
        if (test.target)
            std::filesystem::create_symlink(test.target[0] == '/' ? test.target : m_folder.Path(test.target), fault);
        {
            // A folder is synced once the statistics file is in it only after the rename.
            g_failSync = [&test](const std::string& path) {
                return test.bRenamed && std::filesystem::is_directory(path) &&
                       std::filesystem::exists(path + "/" + SalesBulkChanges::kStatsFileName);
            };
            const std::shared_ptr<void> failing(nullptr, [](void*) { g_failSync = nullptr; });
            const DebugLogCapture log(m_folder);
            ASSERT_NO_FATAL_FAILURE(ConvertOnAClockOfItsOwn());
            const std::vector<std::string> lines = log.Lines();
            const bool bTraced = std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
                return line.find(SalesBulkChanges::kStatsFileName) != std::string::npos;
            });
            EXPECT_EQ(bTraced, test.bRenamed);
        }
        if (test.bRenamed)
        {
            EXPECT_TRUE(messages.empty()) << messages.front();
            EXPECT_TRUE(std::filesystem::exists(progress));
        }
        else
        {
            EXPECT_EQ(messages,
                      (std::vector<std::string>{SalesBulkChanges::kNoStatsFile, SalesBulkChanges::kStatsNotWritten}));
            EXPECT_EQ(std::filesystem::symlink_status(stats).type(), std::filesystem::file_type::not_found);
            std::filesystem::remove(fault);
            messages.clear();
            ASSERT_TRUE(Bulk().ConvertPitchAmounts(10));
            EXPECT_TRUE(messages.empty()) << messages.front();
        }
        EXPECT_EQ(FirstAmount(acme), "123.");
        EXPECT_EQ(ReadFile(stats), "PRECNV:1234\r\r\nCNVDIF:4\r\r\n");
        messages.clear();
        EXPECT_FALSE(Bulk().ConvertPitchAmounts(10));
        EXPECT_EQ(messages, std::vector<std::string>{SalesBulkChanges::kStatsFileExists});
        messages.clear();
        m_app.settings.nPitchAmountMultiplier = 10;
        EXPECT_TRUE(Bulk().CheckPitchConversion());
        EXPECT_EQ(messages, std::vector<std::string>{SalesBulkChanges::kCheckPassed});
        m_app.settings.nPitchAmountMultiplier = 1;
        if (test.bRenamed)
        {
            std::filesystem::remove(stats);
            ASSERT_NO_FATAL_FAILURE(ConvertCleanly());
            EXPECT_EQ(FirstAmount(acme), "123.");
            EXPECT_EQ(ReadFile(stats), "PRECNV:1234\r\r\nCNVDIF:4\r\r\n");
        }
        EXPECT_FALSE(std::filesystem::exists(progress));
        ASSERT_EQ(Bulk().DeleteRecords({Stored(acme)}), 1);
    }
}

// Runs in processes of their own, each killed once the record file has counted a few more saves (so
// most kills land inside a store), then a run left to end: every record is divided once, and the
// totals count each once.
TEST_F(SalesPitchConversionTest, RunsKilledPartWayAndMadeAgainConvertEveryRecordOnce)
{
    constexpr int kAccounts = 60;
    for (int n = 0; n < kAccounts; ++n)
        Add(WithAmounts(fmt::sprintf("A%02d", n), {"1234", "50"}));
    const auto saves = [this] {
        uint32_t count = 0;
        std::ifstream file(m_path, std::ios::binary);
        file.seekg(512 + offsetof(ITEM_HEADER, nSaves));
        file.read(reinterpret_cast<char*>(&count), sizeof count);
        return count;
    };
    const std::string stats = m_dataFolder + "PitchConvertStats.txt";
    for (int kill = 0; kill < 12 && !std::filesystem::exists(stats); ++kill)
    {
        const uint32_t until = saves() + 1 + kill % 4;
        RunOnAClockOfItsOwn();
        const pid_t pid = ::fork();
        if (pid == 0)
        {
            CSalesItem store;
            if (store.OpenSalesFile(m_dataFolder, 1) != 0)
                ::_exit(10);
            CSalesUtility utility(&store.GetConfig(), m_app);
            ::_exit(SalesBulkChanges(store, utility, nullptr).ConvertPitchAmounts(10) ? 0 : 11);
        }
        ASSERT_GT(pid, 0);
        int status = 0;
        // A bound for a run that stops, not a time.
        for (int look = 0; look < 200000 && saves() < until && ::waitpid(pid, &status, WNOHANG) == 0; ++look)
            PauseMicroseconds(50);
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    if (!std::filesystem::exists(stats))
    {
        RunOnAClockOfItsOwn();
        ASSERT_TRUE(Bulk().ConvertPitchAmounts(10));
    }
    EXPECT_TRUE(messages.empty()) << messages.front();
    for (int slot = 0; slot < kAccounts; ++slot)
    {
        const SalesEntry stored = Stored(slot);
        EXPECT_EQ(GetSalesText(stored.pitches[0].szAmount), "123.") << slot;
        EXPECT_EQ(GetSalesText(stored.pitches[1].szAmount), "5.00") << slot;
        EXPECT_EQ(stored.wLockOwner, 0) << slot;
    }
    EXPECT_EQ(ReadFile(stats), fmt::sprintf("PRECNV:%d\r\r\nCNVDIF:%d\r\r\n", kAccounts * 1284, kAccounts * 4));
}

using SalesRecordImportTest = SalesBulkFixture;

TEST_F(SalesRecordImportTest, LinesBecomeRecordsColumnByColumn)
{
    struct Case
    {
        const char* line;
        const char* name;
        const char* city;
        const char* notesStart; // nullptr: no notes file
    };
    const Case cases[] = {
        {"Account Name,Account ID,Contact", "Account Name", "", nullptr},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ1234,ID1,,,,,Tarn", "ABCDEFGHIJKLMNOPQRSTUVWXY", "Tarn", nullptr},
        {"Quoted,ID2,\"Jo\",,,,Lake,,,,,,,,,,,12,\"1,000,000\",Retail", "Quoted", "Lake",
         "Account: Quoted                Acct ID: ID2   \r\nAddress: \r\n"},
        {"", "", "", nullptr},
        // Text past the 25th column is ignored.
        {"Wide,ID5,,,,,Town,,,,,,,,,,,,,,,,,,,Extra,\"More\"", "Wide", "Town", nullptr},
        // Only the sales column keeps a quoted comma: here the city moves one column on.
        {"Split,ID6,\"Smith, Jo\",,,,Lake", "Split", "", nullptr},
    };
    std::string text;
    for (const Case& c : cases)
        text += std::string(c.line) + "\r\n";
    const std::string path = m_folder.Path("import.csv");
    std::ofstream(path, std::ios::binary) << text;
    SalesRecordImport import(m_store, [this](const std::string& message) { messages.push_back(message); });
    ASSERT_EQ(import.ImportRecordFile(path), static_cast<int>(std::size(cases)));
    EXPECT_TRUE(messages.empty());
    // The notes file: the name's first 8 characters and the letters of its slot (2).
    EXPECT_TRUE(std::filesystem::exists(m_dataFolder + "NOTES/Quoted.AAC"));
    SalesAccountFiles files(m_dataFolder, nullptr);
    for (int slot = 0; slot < static_cast<int>(std::size(cases)); ++slot)
    {
        const Case& c = cases[slot];
        const SalesEntry stored = Stored(slot);
        EXPECT_EQ(GetSalesText(stored.szAccountName), c.name) << c.line;
        EXPECT_EQ(GetSalesText(stored.szCity), c.city) << c.line;
        const std::string notesPath = files.PathOf(SalesAccountFiles::Kind::notes, stored);
        if (!c.notesStart)
        {
            EXPECT_FALSE(std::filesystem::exists(notesPath)) << c.line;
            continue;
        }
        const std::string notes = ReadFile(notesPath);
        EXPECT_EQ(notes.substr(0, std::string(c.notesStart).size()), c.notesStart);
        EXPECT_NE(notes.find("Sales: 1,000,000"), std::string::npos) << notes;
        EXPECT_NE(notes.find("Employees: 12"), std::string::npos) << notes;
        EXPECT_NE(notes.find("Primary Line of Business: Retail\r\n"), std::string::npos) << notes;
        EXPECT_EQ(GetSalesText(stored.szContactName), "Jo");
    }
}

TEST(SalesRecordImportLine, CallbackColumnsAreClampedAndNeedDigits)
{
    struct Case
    {
        const char* date;
        const char* time;
        int year, month, day, hour, minute; // year 0: no callback
    };
    const Case cases[] = {
        {"03/04/2025", "14:30", 2025, 3, 4, 14, 30},
        {"13/45/2099", "25:75", 2037, 12, 31, 23, 59},
        {"1/1/1900", "0:0", 1980, 1, 1, 0, 0},
        {"", "10:00", 0, 0, 0, 0, 0},
        {"03/04/2025", "", 0, 0, 0, 0, 0},
        {"x3/04/2025", "10:00", 0, 0, 0, 0, 0},
        {"03/04/2025999999", "10:00:59", 2025, 3, 4, 10, 0},
    };
    for (const Case& c : cases)
    {
        const std::string line = std::string("Name") + std::string(12, ',') + c.date + "," + c.time;
        const int32_t callback = SalesRecordImport::ParseLine(line).record.nCallBackTime;
        if (c.year == 0)
        {
            EXPECT_EQ(callback, 0) << c.date << " " << c.time;
            continue;
        }
        const std::time_t seconds = callback;
        std::tm local{};
        localtime_r(&seconds, &local);
        EXPECT_EQ(local.tm_year + 1900, c.year) << c.date;
        EXPECT_EQ(local.tm_mon + 1, c.month) << c.date;
        EXPECT_EQ(local.tm_mday, c.day) << c.date;
        EXPECT_EQ(local.tm_hour, c.hour) << c.time;
        EXPECT_EQ(local.tm_min, c.minute) << c.time;
    }
}

TEST(SalesRecordImportFull, TheImportStopsAtAFullFile)
{
    TestFolder folder;
    const std::string dataFolder = folder.Path("Sales/");
    ASSERT_EQ(CSalesItem::CreateSalesFile(dataFolder + "$SALES.DAT", 2), 0);
    RecordingSalesItem store;
    ASSERT_EQ(store.OpenSalesFile(dataFolder, 1), 0);
    const std::string path = folder.Path("import.csv");
    std::ofstream(path, std::ios::binary) << "One\nTwo\nThree\nFour\n";
    std::vector<std::string> messages;
    SalesRecordImport import(store, [&messages](const std::string& text) { messages.push_back(text); });
    EXPECT_EQ(import.ImportRecordFile(path), 2);
    EXPECT_EQ(messages, std::vector<std::string>{SalesRecordImport::kFileFull});
    EXPECT_EQ(store.GetInUseCount(), 2);

    messages.clear();
    EXPECT_EQ(import.ImportRecordFile(folder.Path("missing.csv")), 0);
    EXPECT_EQ(messages, std::vector<std::string>{"Error Opening File: " + folder.Path("missing.csv")});
}

} // namespace
