// Several workstations on one $SALES.DAT: forked processes on one temporary folder, each opening
// the store on its own descriptor after the fork, since byte-range locks belong to the open file.
#include "SalesStoreSupport.h"

#include "core/DebugLogCapture.h"
#include "core/RecordTestChild.h"
#include "core/records/ItemLayout.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{

// A writer process stops in the middle of writing a record, for the test to kill it there: after
// a number of whole record writes, the next one puts only its first bytes into the file and calls
// the stop. Without a stop, that write fails there as a failing disk's would, and so do as many
// record writes after it as asked, writing nothing; what is asked to happen while the bytes cut
// short are in the file happens before the failure is returned. The writes counted are those of a
// record, or of the file's item header when asked. What is asked to happen before the next record
// write happens once, before it starts.
struct CrashPlan
{
    bool bArmed = false;
    int nWholeWrites = 0;
    size_t nBytesWritten = 0;
    std::function<void()> stop;
    int nFailuresAfter = 0;
    size_t nWriteSize = kSalesRecordSize;
    std::function<void()> whileCutShort;
    std::function<void()> beforeRecordWrite;
};
CrashPlan g_crashPlan;

bool StopsHere(size_t count)
{
    if (!g_crashPlan.bArmed || count != g_crashPlan.nWriteSize)
        return false;
    return g_crashPlan.nWholeWrites-- == 0;
}

// The bytes of the stopping write to put in the file; the plan stays armed for the failures after.
size_t StopAndDisarm()
{
    const size_t bytes = g_crashPlan.nBytesWritten;
    g_crashPlan.bArmed = g_crashPlan.nFailuresAfter-- > 0;
    g_crashPlan.nWholeWrites = 0;
    g_crashPlan.nBytesWritten = 0;
    g_crashPlan.nWriteSize = kSalesRecordSize;
    return bytes;
}

} // namespace

// The record engine writes through write(2) (or pwrite(2)); the test program's own definitions
// stand in front of the C library's, so a crash can be placed inside the engine's write path.
extern "C" ssize_t write(int fd, const void* buffer, size_t count)
{
    if (count == kSalesRecordSize)
        if (const auto before = std::exchange(g_crashPlan.beforeRecordWrite, nullptr))
            before();
    if (StopsHere(count))
    {
        if (const size_t bytes = StopAndDisarm())
            ::syscall(SYS_write, fd, buffer, bytes);
        if (!g_crashPlan.stop)
        {
            if (const auto meanwhile = std::exchange(g_crashPlan.whileCutShort, nullptr))
                meanwhile();
            errno = EIO;
            return -1;
        }
        g_crashPlan.stop();
    }
    return ::syscall(SYS_write, fd, buffer, count);
}

extern "C" ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset)
{
    if (count == kSalesRecordSize)
        if (const auto before = std::exchange(g_crashPlan.beforeRecordWrite, nullptr))
            before();
    if (StopsHere(count))
    {
        if (const size_t bytes = StopAndDisarm())
            ::syscall(SYS_pwrite64, fd, buffer, bytes, offset);
        if (!g_crashPlan.stop)
        {
            if (const auto meanwhile = std::exchange(g_crashPlan.whileCutShort, nullptr))
                meanwhile();
            errno = EIO;
            return -1;
        }
        g_crashPlan.stop();
    }
    return ::syscall(SYS_pwrite64, fd, buffer, count, offset);
}

namespace
{

class SalesStoreSharedTest : public SalesStoreFixture
{
protected:
    // The slot of the account with that name among the accounts in use, or -1.
    static int FindSlot(const CSalesItem& store, const std::string& name)
    {
        SalesEntry entry;
        for (int position = 0; position < store.GetInUseCount(); ++position)
            if (store.GetSortedEntry(position, entry) && GetSalesText(entry.szAccountName) == name)
                return entry.wRecordNumber;
        return -1;
    }

    // Bytes 14 onward: what an account holds, apart from the engine's header.
    static std::vector<unsigned char> Body(const SalesEntry& entry)
    {
        const SalesRecordImage image = entry.ToImage();
        return {image.begin() + 14, image.end()};
    }

    static bool ChecksumRight(const SalesEntry& entry)
    {
        return entry.nChecksum == ElementChecksum(entry.ToImage().data(), kSalesRecordSize);
    }

    // Locks the account of a slot, applies the change and writes it back.
    static int Rewrite(CSalesItem& store, int slot, const std::function<void(SalesEntry&)>& change)
    {
        SalesEntry entry;
        if (!store.GetEntry(slot, entry))
            return -1;
        uint16_t owner = 0;
        if (const int code = store.LockEntry(entry, owner))
            return code;
        change(entry);
        return store.SaveEntry(entry);
    }
};

// One round of a writer's edits, touching both halves of the record.
void EditRound(SalesEntry& entry, int round)
{
    SetSalesText(entry.szCity, "Round " + std::to_string(round));
    SetSalesText(entry.szEmail, "round" + std::to_string(round) + "@example.org");
    entry.nTotalCalls = static_cast<uint32_t>(round);
    entry.AddPitch(SalesPitch{1700000000 + round, 60, 1, 'N', "WR", "0", "r"});
    entry.nCallBackTime = 1800000000 + round;
}

TEST_F(SalesStoreSharedTest, ASecondWorkstationIsRefusedAHeldRecordAndSeesItsChangeAtTheNextRefresh)
{
    RecordingSalesItem first;
    ASSERT_EQ(first.OpenSalesFile(m_dataFolder, 1), 0);
    SalesEntry account = MakeAccount("Held Account");
    ASSERT_EQ(first.AddEntry(account), 0);

    RecordTestChild second([&](RecordTestChild& self) {
        RecordingSalesItem store;
        if (store.OpenSalesFile(m_dataFolder, 2) != 0)
            return 10;
        self.Signal();
        self.Wait(); // the first workstation holds the account
        SalesEntry copy;
        if (!store.GetEntry(account.wRecordNumber, copy))
            return 11;
        uint16_t owner = 0;
        if (store.LockEntry(copy, owner) != CItem::itemNotOwner || owner != 1)
            return 12;
        self.Signal();
        self.Wait(); // it has written the account back
        if (store.Refresh() != 0 || !store.GetEntry(account.wRecordNumber, copy))
            return 13;
        if (GetSalesText(copy.szCity) != "Changed")
            return 14;
        return store.LockEntry(copy, owner) == 0 && owner == 2 ? 0 : 15;
    });
    ASSERT_TRUE(second.Started());
    ASSERT_TRUE(second.Wait());
    uint16_t owner = 0;
    ASSERT_EQ(first.LockEntry(account, owner), 0);
    second.Signal();
    ASSERT_TRUE(second.Wait());
    SetSalesText(account.szCity, "Changed");
    ASSERT_EQ(first.SaveEntry(account), 0);
    second.Signal();
    EXPECT_EQ(second.Join(), 0);
}

TEST_F(SalesStoreSharedTest, ForkedWritersKeepEveryAccountsLastCommittedBytes)
{
    constexpr int kWriters = 4;
    constexpr int kAccounts = 4;
    constexpr int kRounds = 25;
    auto name = [](int writer, int account) { return "W" + std::to_string(writer) + "-" + std::to_string(account); };

    std::vector<std::unique_ptr<RecordTestChild>> writers;
    for (int writer = 0; writer < kWriters; ++writer)
    {
        writers.push_back(std::make_unique<RecordTestChild>([&, writer](RecordTestChild&) {
            RecordingSalesItem store;
            if (store.OpenSalesFile(m_dataFolder, static_cast<uint16_t>(writer + 1)) != 0)
                return 10;
            std::vector<int> slots;
            for (int account = 0; account < kAccounts; ++account)
            {
                SalesEntry entry = MakeAccount(name(writer, account));
                if (store.AddEntry(entry) != 0)
                    return 11;
                slots.push_back(entry.wRecordNumber);
            }
            for (int round = 1; round <= kRounds; ++round)
                for (int slot : slots)
                    if (const int code = Rewrite(store, slot, [&](SalesEntry& e) { EditRound(e, round); }))
                        return 20 + code;
            return 0;
        }));
        ASSERT_TRUE(writers.back()->Started());
    }
    for (auto& writer : writers)
        EXPECT_EQ(writer->Join(), 0);

    RecordingSalesItem store;
    ASSERT_EQ(store.OpenSalesFile(m_dataFolder, 9), 0);
    EXPECT_EQ(store.GetInUseCount(), kWriters * kAccounts);
    for (int writer = 0; writer < kWriters; ++writer)
        for (int account = 0; account < kAccounts; ++account)
        {
            SalesEntry expected = MakeAccount(name(writer, account));
            for (int round = 1; round <= kRounds; ++round)
                EditRound(expected, round);
            SalesEntry stored;
            ASSERT_TRUE(store.GetEntry(FindSlot(store, name(writer, account)), stored)) << name(writer, account);
            EXPECT_EQ(Body(stored), Body(expected)) << name(writer, account);
            EXPECT_TRUE(ChecksumRight(stored)) << name(writer, account);
            EXPECT_EQ(stored.wLockOwner, 0);
        }
}

// The disk fails half-way through the account's own write, its journal copy whole: the save is
// refused, and the account stays the old one, for this workstation and for one that opens the file
// after (which mends half-written accounts from their journal copies). When the disk fails again as
// the old account is put back, the slot stays half-written, its journal copy now the old account
// given back: another workstation reads the old account whole, not half the refused save, and not
// left checked out; opened again here (a check-out writes back what it read), it is the old one
// too. The trace log tells both failures and the mend.
TEST_F(SalesStoreSharedTest, ASaveWhoseRecordWriteFailsPartWayLeavesTheOldAccount)
{
    for (const int failuresAfter : {0, 1})
    {
        SCOPED_TRACE(failuresAfter);
        DebugLogCapture trace(m_folder);
        RecordingSalesItem store;
        ASSERT_EQ(store.OpenSalesFile(m_dataFolder, 1), 0);
        SalesEntry old = MakeAccount("Victim");
        ASSERT_EQ(store.AddEntry(old), 0);
        SalesEntry entry = old;
        uint16_t owner = 0;
        ASSERT_EQ(store.LockEntry(entry, owner), 0);
        SetSalesText(entry.szAccountName, "Victim Renamed");
        SetSalesText(entry.pitches.back().szNote, "renamed"); // in the half not written
        g_crashPlan = {true, 1, kSalesRecordSize / 2, nullptr, failuresAfter};
        EXPECT_NE(store.SaveEntry(entry), 0);
        EXPECT_FALSE(g_crashPlan.bArmed) << "the save wrote no account";

        if (failuresAfter == 0)
        {
            EXPECT_EQ(store.ReleaseEntry(entry), 0) << "the refused copy is not the one checked out";
            RecordingSalesItem fresh;
            ASSERT_EQ(fresh.OpenSalesFile(m_dataFolder, 3), 0);
            for (const CSalesItem* reader : {static_cast<const CSalesItem*>(&store), static_cast<const CSalesItem*>(&fresh)})
            {
                SalesEntry stored;
                ASSERT_TRUE(reader->GetEntry(old.wRecordNumber, stored));
                EXPECT_EQ(GetSalesText(stored.szAccountName), "Victim");
                EXPECT_TRUE(ChecksumRight(stored));
            }
            EXPECT_TRUE(trace.Lines().empty());
        }
        else
        {
            // The user gives the changes up; another workstation reads the account, and this one
            // opens it again from the browser's copy.
            store.ReleaseEntry(entry);
            RecordingSalesItem fresh;
            ASSERT_EQ(fresh.OpenSalesFile(m_dataFolder, 3), 0);
            SalesEntry stored;
            ASSERT_TRUE(fresh.GetEntry(old.wRecordNumber, stored));
            EXPECT_EQ(stored.wLockOwner, 0) << "the account is not left checked out";
            SalesEntry again;
            ASSERT_TRUE(store.GetEntry(old.wRecordNumber, again));
            EXPECT_EQ(store.LockEntry(again, owner), 0);
            EXPECT_EQ(store.ReleaseEntry(again), 0);
            for (const SalesEntry& account : {stored, again})
            {
                EXPECT_EQ(GetSalesText(account.szAccountName), "Victim");
                EXPECT_NE(GetSalesText(account.pitches.back().szNote), "renamed");
                EXPECT_TRUE(ChecksumRight(account));
            }
            const std::vector<std::string> lines = trace.Lines();
            ASSERT_EQ(lines.size(), 2u);
            EXPECT_NE(lines[0].find("nor the element it replaced put back"), std::string::npos) << lines[0];
            EXPECT_NE(lines[0].find("now holds the element it replaced"), std::string::npos) << lines[0];
            EXPECT_NE(lines[1].find("was half written and was restored"), std::string::npos) << lines[1];
        }
    }
}

// The disk fails half-way through the write that frees the account, or at the write of the file's
// header after it (the slot freed, its map bit still set, or cleared by a write cut short): the
// delete is refused, and the account stays, whole and still checked out to the caller, for this
// workstation and for one that opens the file after (which gives back a slot freed without its map
// bit cleared); an add after it takes another slot. A workstation that opened the file while the
// header cut short was on disk, or once the header was put back but not yet the account (the
// account gone for it either way), finds both accounts at its next refresh.
TEST_F(SalesStoreSharedTest, ADeleteWhoseRecordWriteFailsPartWayLeavesTheAccount)
{
    enum class Opens
    {
        never,
        whileCutShort,
        beforeTheAccountIsPutBack,
    };
    struct Failure
    {
        const char* name;
        size_t nWriteSize;
        size_t nBytesWritten;
        Opens opens = Opens::never;
    };
    for (const Failure& failure :
         {Failure{"record write", kSalesRecordSize, kSalesRecordSize / 2},
          Failure{"header write", kItemHeaderSize, 0},
          Failure{"header write cut short", kItemHeaderSize, kItemHeaderSize - 1, Opens::whileCutShort},
          Failure{"header write cut short, opened before the account is put back", kItemHeaderSize,
                  kItemHeaderSize - 1, Opens::beforeTheAccountIsPutBack}})
    {
        SCOPED_TRACE(failure.name);
        std::filesystem::remove(m_path);
        ASSERT_EQ(CSalesItem::CreateSalesFile(m_path, 64), 0);
        RecordingSalesItem store;
        ASSERT_EQ(store.OpenSalesFile(m_dataFolder, 1), 0);
        SalesEntry entry = MakeAccount("Victim");
        ASSERT_EQ(store.AddEntry(entry), 0);
        uint16_t owner = 0;
        ASSERT_EQ(store.LockEntry(entry, owner), 0);
        g_crashPlan = {true, 0, failure.nBytesWritten, nullptr, 0, failure.nWriteSize};
        std::optional<RecordingSalesItem> meanwhile;
        // The deleter holds the header's lock on this thread: the other store's mending of the slot
        // map gives up waiting for it, on a clock that steps half a second a look, as one whose
        // deleter is slowed by retried writes on a shared folder would.
        const auto open = [&] {
            meanwhile.emplace();
            meanwhile->SetTickSource([tick = uint64_t{0}]() mutable { return tick += 500; });
            EXPECT_EQ(meanwhile->OpenSalesFile(m_dataFolder, 2), 0);
        };
        if (failure.opens == Opens::whileCutShort)
            g_crashPlan.whileCutShort = open;
        else if (failure.opens == Opens::beforeTheAccountIsPutBack)
            g_crashPlan.whileCutShort = [&] { g_crashPlan.beforeRecordWrite = open; };
        EXPECT_NE(store.DeleteEntry(entry), 0);
        EXPECT_FALSE(g_crashPlan.bArmed) << "the delete wrote nothing";
        EXPECT_EQ(store.ReleaseEntry(entry), 0);
        SalesEntry added = MakeAccount("Added");
        ASSERT_EQ(store.AddEntry(added), 0);
        EXPECT_NE(added.wRecordNumber, entry.wRecordNumber);
        ASSERT_EQ(meanwhile.has_value(), failure.opens != Opens::never) << "a store opened inside the delete";
        if (meanwhile)
        {
            ASSERT_EQ(meanwhile->Refresh(), 0);
            EXPECT_EQ(meanwhile->GetInUseCount(), 2);
            EXPECT_EQ(FindSlot(*meanwhile, "Victim"), entry.wRecordNumber);
            EXPECT_EQ(FindSlot(*meanwhile, "Added"), added.wRecordNumber);
        }

        RecordingSalesItem fresh;
        ASSERT_EQ(fresh.OpenSalesFile(m_dataFolder, 3), 0);
        EXPECT_EQ(fresh.GetInUseCount(), 2);
        SalesEntry stored;
        ASSERT_TRUE(fresh.GetEntry(entry.wRecordNumber, stored));
        EXPECT_EQ(GetSalesText(stored.szAccountName), "Victim");
        EXPECT_TRUE(ChecksumRight(stored));
        EXPECT_EQ(stored.wLockOwner, 0);
    }
}

struct KillPoint
{
    const char* name;
    int nWholeWrites;
    size_t nBytesWritten;
};

class SalesStoreKillTest : public SalesStoreSharedTest, public ::testing::WithParamInterface<KillPoint>
{
protected:
    // In the writer: its next record write stops at the kill point and waits to be killed.
    static void ArmCrash(RecordTestChild& self)
    {
        g_crashPlan.nWholeWrites = GetParam().nWholeWrites;
        g_crashPlan.nBytesWritten = GetParam().nBytesWritten;
        g_crashPlan.stop = [&self] {
            self.Signal();
            self.Wait();
            ::_exit(14);
        };
        g_crashPlan.bArmed = true;
    }
};

// A workstation killed in the middle of writing an account: what it had committed before stays,
// and its byte-range locks die with it.
TEST_P(SalesStoreKillTest, AKilledWriterLosesNothingCommitted)
{
    RecordingSalesItem survivor;
    ASSERT_EQ(survivor.OpenSalesFile(m_dataFolder, 2), 0);
    SalesEntry committed[3] = {MakeAccount("Kept One"), MakeAccount("Kept Two"), MakeAccount("Victim")};
    for (SalesEntry& entry : committed)
        ASSERT_EQ(survivor.AddEntry(entry), 0);
    const int victim = committed[2].wRecordNumber;

    {
        RecordTestChild writer([&](RecordTestChild& self) {
            RecordingSalesItem store;
            if (store.OpenSalesFile(m_dataFolder, 1) != 0)
                return 10;
            if (Rewrite(store, committed[0].wRecordNumber, [](SalesEntry& e) { EditRound(e, 1); }) != 0)
                return 11;
            SalesEntry entry;
            uint16_t owner = 0;
            if (!store.GetEntry(victim, entry) || store.LockEntry(entry, owner) != 0)
                return 12;
            SetSalesText(entry.szAccountName, "Victim Renamed");
            EditRound(entry, 2);
            ArmCrash(self);
            store.SaveEntry(entry);
            return 13;
        });
        ASSERT_TRUE(writer.Started());
        ASSERT_TRUE(writer.Wait()) << "the writer did not reach the record write";
    } // killed here

    EditRound(committed[0], 1);
    SalesEntry renamed = committed[2];
    SetSalesText(renamed.szAccountName, "Victim Renamed");
    EditRound(renamed, 2);
    RecordingSalesItem fresh;
    ASSERT_EQ(survivor.Refresh(), 0);
    ASSERT_EQ(fresh.OpenSalesFile(m_dataFolder, 3), 0);
    for (CSalesItem* store : {static_cast<CSalesItem*>(&survivor), static_cast<CSalesItem*>(&fresh)})
    {
        for (int n = 0; n < 2; ++n)
        {
            SalesEntry stored;
            ASSERT_TRUE(store->GetEntry(committed[n].wRecordNumber, stored));
            EXPECT_EQ(Body(stored), Body(committed[n])) << n;
        }
        // Nobody waits for the dead writer's locks: the header and the record can be had at once.
        SalesEntry extra = MakeAccount("After the crash");
        EXPECT_EQ(store->AddEntry(extra), 0);
        SalesEntry held;
        ASSERT_TRUE(store->GetEntry(victim, held));
        uint16_t owner = 0;
        const int locked = store->LockEntry(held, owner);
        EXPECT_TRUE(locked == 0 || (locked == CItem::itemNotOwner && owner == 1)) << locked;
        if (locked == 0)
        {
            EXPECT_EQ(store->SaveEntry(held), 0);
        }
    }
}

// The record the writer was killed in: the old account or the new one, never a mixture, whether
// the save died in its journal copy or in the record's own slot.
TEST_P(SalesStoreKillTest, TheRecordBeingWrittenIsTheOldOrTheNewOne)
{
    RecordingSalesItem setup;
    ASSERT_EQ(setup.OpenSalesFile(m_dataFolder, 2), 0);
    SalesEntry old = MakeAccount("Victim");
    ASSERT_EQ(setup.AddEntry(old), 0);
    setup.Close();
    SalesEntry renamed = old;
    SetSalesText(renamed.szAccountName, "Victim Renamed");
    EditRound(renamed, 2);

    {
        RecordTestChild writer([&](RecordTestChild& self) {
            RecordingSalesItem store;
            if (store.OpenSalesFile(m_dataFolder, 1) != 0)
                return 10;
            SalesEntry entry = old;
            uint16_t owner = 0;
            if (store.LockEntry(entry, owner) != 0)
                return 12;
            renamed.nChange = entry.nChange;
            renamed.wLockOwner = entry.wLockOwner;
            ArmCrash(self);
            store.SaveEntry(renamed);
            return 13;
        });
        ASSERT_TRUE(writer.Started());
        ASSERT_TRUE(writer.Wait());
    }

    RecordingSalesItem fresh;
    ASSERT_EQ(fresh.OpenSalesFile(m_dataFolder, 3), 0);
    SalesEntry stored;
    ASSERT_TRUE(fresh.GetEntry(old.wRecordNumber, stored));
    const std::vector<unsigned char> body = Body(stored);
    EXPECT_TRUE(body == Body(old) || body == Body(renamed)) << GetSalesText(stored.szAccountName);
    EXPECT_TRUE(ChecksumRight(stored));
}

INSTANTIATE_TEST_SUITE_P(KillPoints, SalesStoreKillTest,
                         ::testing::Values(KillPoint{"BeforeTheRecord", 0, 0},
                                           KillPoint{"HalfTheRecord", 0, kSalesRecordSize / 2},
                                           KillPoint{"HalfTheRecordAfterItsCopy", 1, kSalesRecordSize / 2}),
                         [](const ::testing::TestParamInfo<KillPoint>& info) { return std::string(info.param.name); });

} // namespace
