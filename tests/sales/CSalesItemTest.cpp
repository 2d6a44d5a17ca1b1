/*
 * Exercises the sales store at file level: creating, opening, refusing, filling, locking and
 * saving. Where stored content matters, one store writes and a second one, opened on the same
 * folder under another user number, reads it back, so the checks see the file and not the first
 * store's memory. Failures are checked as a return code and, where the user is told, as the text
 * collected in the store's messages. A change to a stored account runs in a fixed order: lock,
 * edit, save.
 */
#include "SalesStoreSupport.h"

#include "core/records/CItem.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

using CSalesItemTest = SalesStoreFixture;

TEST_F(CSalesItemTest, ACreatedFileOpensAndListsItsAccountsByName)
{
    RecordingSalesItem store;
    ASSERT_EQ(store.OpenSalesFile(m_dataFolder, 3), 0);
    EXPECT_EQ(store.GetCapacity(), 64);
    EXPECT_EQ(store.GetInUseCount(), 0);
    EXPECT_EQ(store.OpenSalesFile(m_dataFolder, 3), CItem::itemAlreadyOpen);
    EXPECT_TRUE(store.IsOpen()) << "a second open leaves the first one alone";
    store.messages.clear();
    for (const char* name : {"Zeta Motors", "Alpha Diner", "Main St Bakery"})
    {
        SalesEntry entry = MakeAccount(name);
        ASSERT_EQ(store.AddEntry(entry), 0);
    }
    store.Close();

    RecordingSalesItem again;
    ASSERT_EQ(again.OpenSalesFile(m_dataFolder, 4), 0);
    EXPECT_EQ(again.GetInUseCount(), 3);
    EXPECT_EQ(again.GetChosenCount(), 3);
    EXPECT_EQ(Name(again, 0), "Alpha Diner");
    EXPECT_EQ(Name(again, 1), "Main St Bakery");
    EXPECT_EQ(Name(again, 2), "Zeta Motors");
    SalesEntry third;
    ASSERT_TRUE(again.GetSortedEntry(2, third));
    // Sorting leaves the records where they are: Zeta Motors was added first, so it is record 0
    // although it comes last by name.
    EXPECT_EQ(third.wRecordNumber, 0);
    EXPECT_TRUE(again.messages.empty());
}

TEST_F(CSalesItemTest, TheFolderIsFoundWhateverItsCaseOnDisk)
{
    RecordingSalesItem store;
    ASSERT_EQ(store.OpenSalesFile((m_folder.Dir() / "SALES/").string(), 3), 0);
    EXPECT_EQ(store.GetCapacity(), 64);
}

TEST_F(CSalesItemTest, RefusedFilesTellTheUserAndStayClosed)
{
    const std::string otherLength = m_folder.Path("Length/");
    const std::string otherType = m_folder.Path("Type/");
    const std::string missing = m_folder.Path("Missing/");
    // Each file is wrong in one value only: the first has records of 1976 bytes instead of 1978,
    // the second type 301 instead of 300. Both fail with itemBadHeader, so only the message tells
    // the two apart.
    ASSERT_EQ(CItem().Create(otherLength + "$SALES.DAT", 300, 1976, 64), 0);
    ASSERT_EQ(CItem().Create(otherType + "$SALES.DAT", 301, 1978, 64), 0);

    const struct
    {
        std::string folder;
        int code;
        std::string message;
    } cases[] = {
        {otherLength, CItem::itemBadHeader, "Trovella data file is not the proper version."},
        {otherType, CItem::itemBadHeader, "Cannot Open " + otherType + "$SALES.DAT"},
        {missing, CItem::itemOpenFailed, "Cannot Open " + missing + "$SALES.DAT"},
    };
    for (const auto& c : cases)
    {
        RecordingSalesItem store;
        EXPECT_EQ(store.OpenSalesFile(c.folder, 3), c.code) << c.folder;
        EXPECT_EQ(store.messages, std::vector<std::string>{c.message});
        EXPECT_FALSE(store.IsOpen());
    }
}

TEST_F(CSalesItemTest, AFullFileRefusesTheNextAccount)
{
    const std::string small = m_folder.Path("Small/");
    ASSERT_EQ(CSalesItem::CreateSalesFile(small + "$SALES.DAT", 3), 0);
    RecordingSalesItem store;
    ASSERT_EQ(store.OpenSalesFile(small, 3), 0);
    for (int n = 0; n < 3; ++n)
    {
        SalesEntry entry = MakeAccount("Account " + std::to_string(n));
        ASSERT_EQ(store.AddEntry(entry), 0);
    }
    SalesEntry extra = MakeAccount("One too many");
    EXPECT_EQ(store.AddEntry(extra), CItem::itemFull);
    EXPECT_EQ(store.GetInUseCount(), 3);
}

TEST_F(CSalesItemTest, TheCreatorKeepsToTheSlotLimit)
{
    // The allowed range is 1 to 16384, so the test takes both values just outside it and then the
    // upper limit itself.
    EXPECT_EQ(CSalesItem::CreateSalesFile(m_folder.Path("Big.dat"), 16385), CItem::itemOutOfRange);
    EXPECT_EQ(CSalesItem::CreateSalesFile(m_folder.Path("None.dat"), 0), CItem::itemOutOfRange);
    const std::string largest = m_folder.Path("Largest/");
    ASSERT_EQ(CSalesItem::CreateSalesFile(largest + "$SALES.DAT", 16384), 0);
    RecordingSalesItem store;
    ASSERT_EQ(store.OpenSalesFile(largest, 1), 0);
    EXPECT_EQ(store.GetCapacity(), 16384);
    ASSERT_NE(store.GetHeader(), nullptr);
    EXPECT_EQ(store.GetHeader()->wPerPage, 16);
    // A page holds 16 records of 1978 bytes: 16 * 1978 = 31648.
    EXPECT_EQ(store.GetHeader()->wPageSize, 31648);
}

TEST_F(CSalesItemTest, AnEditKeepsEveryOtherByteOfTheStoredRecord)
{
    RecordingSalesItem store;
    ASSERT_EQ(store.OpenSalesFile(m_dataFolder, 3), 0);
    SalesEntry entry = MakeAccount("Reserved Keeper");
    // Non-zero marks in the reserved areas: had they stayed zero, a save that blanked those bytes
    // would pass unnoticed.
    entry.reserved14[0] = 0x5A;
    entry.reserved117[17] = 0xA5;
    entry.reserved1944[33] = 0x42;
    entry.AddPitch(SalesPitch{1700000000, 90, 5, 'Y', "JD", "25", "note"});
    ASSERT_EQ(store.AddEntry(entry), 0);

    uint16_t owner = 0;
    // The lock comes before the save, and the owner handed back is the number the store was opened
    // with. SaveEntry gives the lock up again, which is why the stored owner is 0 below.
    ASSERT_EQ(store.LockEntry(entry, owner), 0);
    EXPECT_EQ(owner, 3);
    SetSalesText(entry.szCity, "Elsewhere");
    ASSERT_EQ(store.SaveEntry(entry), 0);
    store.Close();

    RecordingSalesItem again;
    ASSERT_EQ(again.OpenSalesFile(m_dataFolder, 4), 0);
    SalesEntry stored;
    ASSERT_TRUE(again.GetEntry(entry.wRecordNumber, stored));
    EXPECT_EQ(GetSalesText(stored.szCity), "Elsewhere");
    EXPECT_EQ(stored.wLockOwner, 0);
    EXPECT_EQ(stored.nChecksum, ElementChecksum(stored.ToImage().data(), kSalesRecordSize));
    // The comparison starts at byte 14, so the first 14 bytes may differ between the entry in
    // memory and the record read back; from there on each byte must match.
    SalesRecordImage expected = entry.ToImage();
    SalesRecordImage actual = stored.ToImage();
    EXPECT_TRUE(std::equal(expected.begin() + 14, expected.end(), actual.begin() + 14));
}

// Owner 0 is what other workstations read as "free": a store opened as user 0 must not reserve,
// change, add or delete anything.
TEST_F(CSalesItemTest, AStoreOpenedAsUserZeroOnlyViews)
{
    {
        RecordingSalesItem writer;
        ASSERT_EQ(writer.OpenSalesFile(m_dataFolder, 3), 0);
        SalesEntry entry = MakeAccount("Acme");
        ASSERT_EQ(writer.AddEntry(entry), 0);
    }
    RecordingSalesItem viewer;
    ASSERT_EQ(viewer.OpenSalesFile(m_dataFolder, 0), 0);
    SalesEntry stored;
    ASSERT_TRUE(viewer.GetSortedEntry(0, stored));
    const struct
    {
        const char* operation;
        std::function<int(SalesEntry&)> run;
    } changes[] = {
        {"lock", [&viewer](SalesEntry& e) { uint16_t owner = 0; return viewer.LockEntry(e, owner); }},
        {"save", [&viewer](SalesEntry& e) { return viewer.SaveEntry(e); }},
        {"add", [&viewer](SalesEntry& e) { return viewer.AddEntry(e); }},
        {"delete", [&viewer](SalesEntry& e) { return viewer.DeleteEntry(e); }},
    };
    for (const auto& change : changes)
    {
        viewer.messages.clear();
        // Each operation takes the entry by reference and could alter it, so each starts from its
        // own copy.
        SalesEntry entry = stored;
        // The new city makes a write that got through visible: the file would then no longer say
        // Tarn.
        SetSalesText(entry.szCity, "Elsewhere");
        EXPECT_EQ(change.run(entry), CItem::itemNotOwner) << change.operation;
        EXPECT_EQ(viewer.messages, std::vector<std::string>{CSalesItem::kViewOnly}) << change.operation;
    }

    // Another user's view of the file proves the refusals: a count of 1 rules out the add and the
    // delete, and a lock granted to user 4 shows that user 0 left none behind.
    RecordingSalesItem other;
    ASSERT_EQ(other.OpenSalesFile(m_dataFolder, 4), 0);
    EXPECT_EQ(other.GetInUseCount(), 1);
    SalesEntry after;
    ASSERT_TRUE(other.GetSortedEntry(0, after));
    EXPECT_EQ(GetSalesText(after.szCity), "Tarn");
    uint16_t owner = 0;
    EXPECT_EQ(other.LockEntry(after, owner), 0) << "nothing was left reserved";
    EXPECT_EQ(owner, 4);
}

} // namespace
