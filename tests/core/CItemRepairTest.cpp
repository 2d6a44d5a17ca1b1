#include "CItemTestSupport.h"
#include "DebugLogCapture.h"

#include "core/CScorecard.h"
#include "platform/FileShare.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <functional>

namespace
{

// Three elements "a", "b", "c" in slots 0 to 2, then the file is changed as a workstation that
// died between the header and the element would leave it.
class CItemRepairTest : public CItemFixture
{
protected:
    void SetUp() override
    {
        CItemFixture::SetUp();
        TestItem item;
        ASSERT_EQ(item.Open(m_path, kTestFileType, 1), 0);
        for (const char* text : {"a", "b", "c"})
        {
            TestElement element = MakeElement(text);
            ASSERT_EQ(item.AddElement(&element), 0);
        }
    }

    ITEM_HEADER StoredHeader() const
    {
        ITEM_HEADER header;
        std::memcpy(&header, TestFolder::Read(m_path).data() + kItemHeaderOffset, sizeof header);
        return header;
    }
    bool StoredBit(int slot) const { return CScorecard::Test(StoredHeader().slotMap, slot) != 0; }
    void SetStoredBit(int slot, bool taken)
    {
        ITEM_HEADER header = StoredHeader();
        taken ? CScorecard::Set(header.slotMap, slot) : CScorecard::Clear(header.slotMap, slot);
        Patch(kItemHeaderOffset, std::string(reinterpret_cast<const char*>(&header), sizeof header));
    }
    void EmptyStoredElement(int slot)
    {
        TestElement empty;
        InitEmptyElement(reinterpret_cast<unsigned char*>(&empty), sizeof empty, static_cast<uint16_t>(slot));
        Patch(kItemPagesOffset + slot * sizeof empty, std::string(reinterpret_cast<const char*>(&empty), sizeof empty));
    }
    static constexpr unsigned kJournalOffset = kItemPagesOffset + 10 * sizeof(TestElement);
    std::string StoredBytes(uint64_t at) const { return TestFolder::Read(m_path).substr(at, sizeof(TestElement)); }
    std::string StoredSlot(int slot) const { return StoredBytes(kItemPagesOffset + slot * sizeof(TestElement)); }
    // Checks out a slot's element and saves it with a new text; the change number of the save.
    static uint32_t SaveText(TestItem& item, int slot, const std::string& text)
    {
        TestElement element;
        std::memcpy(&element, item.GetElement(slot), sizeof element);
        uint16_t owner = 0;
        EXPECT_EQ(item.LockElement(&element, &owner), 0);
        std::strncpy(element.text, text.c_str(), sizeof element.text - 1);
        EXPECT_EQ(item.SaveElement(&element), 0);
        return element.nChange;
    }
    void Patch(uint64_t at, const std::string& bytes)
    {
        std::string file = TestFolder::Read(m_path);
        file.replace(at, bytes.size(), bytes);
        TestFolder::Write(m_path, file);
    }
};

TEST_F(CItemRepairTest, OpenGivesBackASlotMarkedTakenWithoutAnElement)
{
    EmptyStoredElement(1);
    DebugLogCapture trace(m_folder);
    TestItem item;
    ASSERT_EQ(item.Open(m_path, kTestFileType, 2), 0);
    ASSERT_EQ(trace.Lines().size(), 1u);
    EXPECT_NE(trace.Lines()[0].find("slot 1 was marked taken without an element"), std::string::npos);
    EXPECT_FALSE(StoredBit(1));
    EXPECT_EQ(item.GetInUseCount(), 2);
    TestElement element = MakeElement("d");
    ASSERT_EQ(item.AddElement(&element), 0);
    EXPECT_EQ(element.wIndex, 1);
}

TEST_F(CItemRepairTest, OpenMarksAnElementWhoseBitWasCleared)
{
    SetStoredBit(1, false);
    DebugLogCapture trace(m_folder);
    TestItem item;
    ASSERT_EQ(item.Open(m_path, kTestFileType, 2), 0);
    EXPECT_EQ(trace.Lines().size(), 1u);
    EXPECT_TRUE(StoredBit(1));
    // The next add goes past the element instead of over it.
    TestElement element = MakeElement("d");
    ASSERT_EQ(item.AddElement(&element), 0);
    EXPECT_EQ(element.wIndex, 3);
    EXPECT_EQ(Text(item.GetElement(1)), "b");
}

TEST_F(CItemRepairTest, MaintenanceMendsTheMapTooAndAnOpenThatCannotLockLeavesItAlone)
{
    TestItem item;
    ASSERT_EQ(item.Open(m_path, kTestFileType, 2), 0);
    SetStoredBit(7, true);

    // Another workstation holds the header for longer than the retries last.
    uint64_t tick = 0;
    TestItem other;
    other.SetTickSource([&tick] { return tick += 500; });
    const int holder = OpenShared(m_path, O_RDWR, FileShare::DenyNone);
    ASSERT_EQ(LockFileRegion(holder, kItemHeaderOffset, kItemHeaderSize), 0);
    DebugLogCapture trace(m_folder);
    EXPECT_EQ(other.Open(m_path, kTestFileType, 3), 0);
    EXPECT_TRUE(StoredBit(7));
    EXPECT_EQ(trace.Lines().size(), 0u);
    ::close(holder);
    other.Close();

    ASSERT_EQ(item.Maintain(), 0);
    EXPECT_FALSE(StoredBit(7));
    EXPECT_EQ(trace.Lines().size(), 1u);
    EXPECT_EQ(Text(item.GetElement(2)), "c");
}

// A workstation killed half-way through rewriting slot 1 in place: the first half of the element
// is the new one, the rest still the old one. The journal holds the whole new copy.
class CItemTornElementTest : public CItemRepairTest
{
protected:
    void SetUp() override
    {
        CItemRepairTest::SetUp();
        TestItem item;
        ASSERT_EQ(item.Open(m_path, kTestFileType, 1), 0);
        SaveText(item, 1, std::string(70, 'b'));
        m_old = StoredSlot(1);
        m_change = SaveText(item, 1, std::string(70, 'B'));
        m_new = StoredSlot(1);
        ASSERT_EQ(StoredBytes(kJournalOffset + m_change % 10 * sizeof(TestElement)), m_new);
    }
    void TearSlot() { Patch(kItemPagesOffset + sizeof(TestElement), m_new.substr(0, 50) + m_old.substr(50)); }
    // Torn while another workstation holds the slot's lock (a descriptor of its own); the holder.
    int TearHeldSlot()
    {
        TearSlot();
        const int holder = OpenShared(m_path, O_RDWR, FileShare::DenyNone);
        EXPECT_EQ(LockFileRegion(holder, kItemPagesOffset + sizeof(TestElement), sizeof(TestElement)), 0);
        return holder;
    }
    // Lock waits of the item give up at their first retry.
    static void GiveUpAtOnce(TestItem& item)
    {
        item.SetTickSource([tick = uint64_t{0}]() mutable { return tick += 500; });
    }

    std::string m_old;
    std::string m_new;
    uint32_t m_change = 0;
};

TEST_F(CItemTornElementTest, OpenRestoresAHalfWrittenElementFromItsJournalCopy)
{
    TearSlot();
    DebugLogCapture trace(m_folder);
    TestItem item;
    ASSERT_EQ(item.Open(m_path, kTestFileType, 2), 0);
    EXPECT_EQ(StoredSlot(1), m_new);
    EXPECT_EQ(Text(item.GetElement(1)), std::string(70, 'B'));
    ASSERT_EQ(trace.Lines().size(), 1u);
    EXPECT_NE(trace.Lines()[0].find("slot 1 was half written and was restored from its journal copy of change " +
                                    std::to_string(m_change)),
              std::string::npos);
    EXPECT_EQ(Text(item.GetElement(0)), "a");
    EXPECT_EQ(Text(item.GetElement(2)), "c");
}

// The filter leaves an element whose text starts with 'x', and an open keeps only its header; the
// journal names the slot, so a half-written one is still read whole at the open and restored.
TEST_F(CItemRepairTest, OpenRestoresAHalfWrittenElementTheFilterLeavesFromItsJournalCopy)
{
    std::string old;
    std::string fresh;
    {
        TestItem item;
        ASSERT_EQ(item.Open(m_path, kTestFileType, 1), 0);
        SaveText(item, 1, "x" + std::string(69, 'b'));
        old = StoredSlot(1);
        SaveText(item, 1, "x" + std::string(69, 'B'));
        fresh = StoredSlot(1);
    }
    Patch(kItemPagesOffset + sizeof(TestElement), fresh.substr(0, 50) + old.substr(50));
    TestItem item;
    ASSERT_EQ(item.Open(m_path, kTestFileType, 2), 0);
    EXPECT_EQ(StoredSlot(1), fresh);
    EXPECT_EQ(item.GetChosenCount(), 2);
    EXPECT_EQ(Text(item.GetElement(1)), "x" + std::string(69, 'B'));
}

// The open holds an element the filter leaves ("x...", out of the journal by then) by its header.
// Another workstation's save of it ("BBB...", which the filter chooses) is cut short after the
// open. The element is first met when asked for, by a walk or by a refresh of the selection: it
// is read again under its slot's lock and restored from its journal copy, as an open would have
// restored it; without a whole copy it is busy, no record, and never chosen, as an open would
// have judged it.
TEST_F(CItemRepairTest, AnElementHeldInPartTornSinceTheOpenIsJudgedWhenAskedForAsAnOpenWould)
{
    struct Case
    {
        const char* name;
        bool copyWhole;
        bool byRefresh;
    };
    const Case cases[] = {
        {"restored, walked", true, false},
        {"restored, refreshed", true, true},
        {"no whole copy, walked", false, false},
        {"no whole copy, refreshed", false, true},
    };
    const std::string saved(70, 'B');
    for (const Case& c : cases)
    {
        ASSERT_EQ(CItem().Create(m_path, kTestFileType, 100, 10), 0) << c.name;
        TestItem writer;
        ASSERT_EQ(writer.Open(m_path, kTestFileType, 1), 0) << c.name;
        for (const char* text : {"a", "b", "c"})
        {
            TestElement element = MakeElement(text);
            ASSERT_EQ(writer.AddElement(&element), 0) << c.name;
        }
        SaveText(writer, 1, "x" + std::string(69, 'b'));
        const std::string old = StoredSlot(1);
        for (int change = 0; change < 10; ++change)
            SaveText(writer, 0, "a");
        TestItem reader;
        ASSERT_EQ(reader.Open(m_path, kTestFileType, 2), 0) << c.name;
        ASSERT_EQ(reader.GetChosenCount(), 2) << c.name;
        const uint32_t change = SaveText(writer, 1, saved);
        const std::string fresh = StoredSlot(1);
        Patch(kItemPagesOffset + sizeof(TestElement), fresh.substr(0, 50) + old.substr(50));
        if (!c.copyWhole)
            Patch(kJournalOffset + change % 10 * sizeof(TestElement) + 60, std::string(20, 'x'));
        const std::string torn = StoredSlot(1);

        DebugLogCapture trace(m_folder);
        if (c.byRefresh)
            ASSERT_EQ(reader.RefreshSelection(), 0) << c.name;
        else
            ASSERT_NE(reader.GetElement(1), nullptr) << c.name;
        EXPECT_EQ(StoredSlot(1), c.copyWhole ? fresh : torn) << c.name;
        EXPECT_EQ(trace.Lines().size(), c.copyWhole ? 1u : 0u) << c.name;
        // Chosen "a" and "c" come first until a refresh; the element read is then among them.
        TestElement copy;
        const int position = c.byRefresh && c.copyWhole ? 0 : 2;
        ASSERT_EQ(reader.ReadSortedElement(position, &copy), c.copyWhole) << c.name;
        if (c.copyWhole)
        {
            EXPECT_EQ(Text(&copy), saved) << c.name;
        }
        ASSERT_EQ(reader.RefreshSelection(), 0) << c.name;
        std::vector<std::string> chosen;
        for (int n = 0; n < reader.GetChosenCount(); ++n)
            chosen.push_back(Text(reader.GetSortedElement(n)));
        const std::vector<std::string> expected =
            c.copyWhole ? std::vector<std::string>{saved, "a", "c"} : std::vector<std::string>{"a", "c"};
        EXPECT_EQ(chosen, expected) << c.name;
        EXPECT_EQ(reader.GetInUseCount(), 3) << c.name;
    }
}

// Without a whole copy as new as the element, nothing is made up: the element stays as it is.
TEST_F(CItemTornElementTest, AnElementWithoutAWholeCopyIsLeftAlone)
{
    struct Case
    {
        const char* name;
        std::function<void()> damage;
    };
    const Case cases[] = {
        {"copy cut short", [this] {
             Patch(kJournalOffset + m_change % 10 * sizeof(TestElement) + 60, std::string(20, 'x'));
         }},
        {"only an older copy", [this] {
             Patch(kJournalOffset + m_change % 10 * sizeof(TestElement), m_old);
             // The torn element carries the newer change number of the save that was cut short.
         }},
    };
    for (const Case& c : cases)
    {
        TearSlot();
        c.damage();
        const std::string torn = StoredSlot(1);
        DebugLogCapture trace(m_folder);
        TestItem item;
        ASSERT_EQ(item.Open(m_path, kTestFileType, 2), 0) << c.name;
        EXPECT_EQ(StoredSlot(1), torn) << c.name;
        EXPECT_TRUE(trace.Lines().empty()) << c.name;
    }
}

// A save writes its journal copy before the element. A workstation killed between the two leaves
// a whole copy of a change that never reached the element: the element as the file holds it is
// what every workstation sees, whether it catches up through the journal or opens the file anew.
TEST_F(CItemRepairTest, ASaveThatDiedBeforeItsElementIsNotTakenFromTheJournal)
{
    TestItem other;
    ASSERT_EQ(other.Open(m_path, kTestFileType, 3), 0);
    TestItem dying;
    ASSERT_EQ(dying.Open(m_path, kTestFileType, 1), 0);
    TestElement element;
    std::memcpy(&element, dying.GetElement(1), sizeof element);
    uint16_t owner = 0;
    ASSERT_EQ(dying.LockElement(&element, &owner), 0);
    const std::string checkedOut = StoredSlot(1);
    std::strcpy(element.text, "B");
    ASSERT_EQ(dying.SaveElement(&element), 0);
    ASSERT_EQ(StoredBytes(kJournalOffset + element.nChange % 10 * sizeof(TestElement)), StoredSlot(1));
    Patch(kItemPagesOffset + sizeof(TestElement), checkedOut);

    ASSERT_EQ(other.Refresh(), 0);
    EXPECT_EQ(Text(other.GetElement(1)), "b");
    EXPECT_EQ(other.GetElement(1)->wOwner, 1);
    TestItem later;
    ASSERT_EQ(later.Open(m_path, kTestFileType, 2), 0);
    EXPECT_EQ(Text(later.GetElement(1)), "b");
    // Another change after it: the copy is still in the journal and still not taken.
    TestElement added = MakeElement("d");
    ASSERT_EQ(later.AddElement(&added), 0);
    ASSERT_EQ(other.Refresh(), 0);
    EXPECT_EQ(Text(other.GetElement(1)), "b");
    EXPECT_EQ(Text(other.GetElement(3)), "d");
}

// An open that cannot have the slot's lock leaves it; maintenance, with the file to itself, mends
// the element it holds in memory and writes it.
TEST_F(CItemTornElementTest, MaintenanceRestoresAnElementThatAnOpenCouldNotLock)
{
    const int holder = TearHeldSlot();
    TestItem item;
    GiveUpAtOnce(item);
    DebugLogCapture trace(m_folder);
    ASSERT_EQ(item.Open(m_path, kTestFileType, 2), 0);
    EXPECT_TRUE(trace.Lines().empty());
    ::close(holder);

    ASSERT_EQ(item.Maintain(), 0);
    EXPECT_EQ(trace.Lines().size(), 1u);
    EXPECT_EQ(Text(item.GetElement(1)), std::string(70, 'B'));
    EXPECT_EQ(StoredSlot(1).substr(14), m_new.substr(14));
}

// An open that meets an element another workstation is writing, and cannot have its lock to read
// it again, shows no record of it; the next catching up, once the write is done, reads it whole.
TEST_F(CItemTornElementTest, AnElementBeingWrittenIsNoRecordUntilItIsReadWhole)
{
    const int writer = TearHeldSlot();
    TestItem item;
    GiveUpAtOnce(item);
    ASSERT_EQ(item.Open(m_path, kTestFileType, 2), 0);
    ASSERT_EQ(item.GetChosenCount(), 2);
    EXPECT_EQ(Text(item.GetSortedElement(0)), "a");
    EXPECT_EQ(Text(item.GetSortedElement(1)), "c");

    // The write ends as a change does: the element whole, the header's counter moved on.
    Patch(kItemPagesOffset + sizeof(TestElement), m_new);
    ITEM_HEADER stored = StoredHeader();
    ++stored.nChangeCounter;
    Patch(kItemHeaderOffset, std::string(reinterpret_cast<const char*>(&stored), sizeof stored));
    ::close(writer);
    ASSERT_EQ(item.Refresh(), 0);
    ASSERT_EQ(item.GetChosenCount(), 3);
    EXPECT_EQ(Text(item.GetSortedElement(0)), std::string(70, 'B'));
}

// A reader of every element in use meets one that another workstation is writing. While the
// writer holds its slot the element is busy, no record; once the write is done it is read again
// under the slot's lock, before any catching up: whole when saved, nothing when deleted.
TEST_F(CItemTornElementTest, AReaderOfElementsInUseTakesAHalfWrittenOneOnlyWhole)
{
    struct Case
    {
        const char* name;
        std::function<void()> finish;
        bool whole;
    };
    const Case cases[] = {
        {"saved", [this] { Patch(kItemPagesOffset + sizeof(TestElement), m_new); }, true},
        {"deleted", [this] { EmptyStoredElement(1); }, false},
    };
    for (const Case& c : cases)
    {
        const int writer = TearHeldSlot();
        TestItem item;
        GiveUpAtOnce(item);
        ASSERT_EQ(item.Open(m_path, kTestFileType, 2), 0) << c.name;
        ASSERT_EQ(item.GetInUseCount(), 3) << c.name;
        TestElement copy;
        ASSERT_TRUE(item.ReadSortedElement(0, &copy)) << c.name;
        EXPECT_EQ(Text(&copy), "a") << c.name;
        ASSERT_TRUE(item.ReadSortedElement(1, &copy)) << c.name;
        EXPECT_EQ(Text(&copy), "c") << c.name;
        EXPECT_FALSE(item.ReadSortedElement(2, &copy)) << c.name << ": the half-written element was taken";

        c.finish();
        ::close(writer);
        EXPECT_EQ(item.ReadSortedElement(2, &copy), c.whole) << c.name;
        if (c.whole)
        {
            EXPECT_EQ(Text(&copy), std::string(70, 'B')) << c.name;
        }
        EXPECT_FALSE(item.ReadSortedElement(3, &copy)) << c.name << ": a free slot";
    }
}

// A workstation that had the file open before the death checks the element out whole.
TEST_F(CItemTornElementTest, ACheckOutOfAHalfWrittenElementTakesItsJournalCopy)
{
    TestItem item;
    ASSERT_EQ(item.Open(m_path, kTestFileType, 2), 0);
    TearSlot();
    DebugLogCapture trace(m_folder);
    TestElement element;
    std::memcpy(&element, item.GetElement(1), sizeof element);
    uint16_t owner = 0;
    ASSERT_EQ(item.LockElement(&element, &owner), 0);
    EXPECT_EQ(Text(&element), std::string(70, 'B'));
    EXPECT_EQ(StoredSlot(1).substr(14), m_new.substr(14));
    EXPECT_EQ(trace.Lines().size(), 1u);
}

// A journal entry cut short (the save died in it, before the element) is no change: another
// workstation catching up keeps the element it has.
TEST_F(CItemTornElementTest, RefreshSkipsAJournalEntryCutShort)
{
    TestItem other;
    ASSERT_EQ(other.Open(m_path, kTestFileType, 2), 0);
    std::string entry = m_new;
    auto* header = reinterpret_cast<ITEM_ELEMENT_HEADER*>(entry.data());
    header->nChange = m_change + 1;
    entry.replace(60, 20, std::string(20, 'x'));
    ITEM_HEADER stored = StoredHeader();
    ++stored.nChangeCounter;
    Patch(kItemHeaderOffset, std::string(reinterpret_cast<const char*>(&stored), sizeof stored));
    Patch(kJournalOffset + (m_change + 1) % 10 * sizeof(TestElement), entry);

    ASSERT_EQ(other.Refresh(), 0);
    EXPECT_EQ(Text(other.GetElement(1)), std::string(70, 'B'));
}

} // namespace
