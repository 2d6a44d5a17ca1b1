#include "CItemTestSupport.h"
#include "DebugLogCapture.h"
#include "RecordTestChild.h"

#include <gtest/gtest.h>

#include "platform/FileShare.h"

#include <csignal>
#include <functional>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace
{

class CItemSharedTest : public CItemFixture
{
protected:
    // Changes an element's text in the file behind every workstation's back, without a change
    // number: only a full reload can see it.
    void TamperWithSlot(int slot, const char* text)
    {
        const int fd = ::open(m_path.c_str(), O_RDWR);
        ASSERT_EQ(::pwrite(fd, text, std::strlen(text) + 1, 2594 + slot * 100 + 14), static_cast<ssize_t>(std::strlen(text) + 1));
        ::close(fd);
    }
    // Checks the element of a slot out and saves it with a new text.
    static int Rewrite(CItem& item, int slot, const char* text)
    {
        TestElement copy;
        std::memcpy(&copy, item.GetElement(slot), sizeof copy);
        uint16_t owner = 0;
        if (const int code = item.LockElement(&copy, &owner))
            return code;
        std::strcpy(copy.text, text);
        return item.SaveElement(&copy);
    }

    // A and B open on one file, then A adds the two elements and B catches up.
    void OpenTwoAndAdd(TestItem& a, TestItem& b, TestElement& first, TestElement& second)
    {
        ASSERT_EQ(a.Open(m_path, kTestFileType, 1), 0);
        ASSERT_EQ(b.Open(m_path, kTestFileType, 2), 0);
        ASSERT_EQ(a.AddElement(&first), 0);
        ASSERT_EQ(a.AddElement(&second), 0);
        ASSERT_EQ(b.Refresh(), 0);
    }

    // A and B open on one file, A having added "one" before B's open.
    void OpenTwoWithOne(TestItem& a, TestItem& b)
    {
        ASSERT_EQ(a.Open(m_path, kTestFileType, 1), 0);
        TestElement one = MakeElement("one");
        ASSERT_EQ(a.AddElement(&one), 0);
        ASSERT_EQ(b.Open(m_path, kTestFileType, 2), 0);
    }

    // Makes a change, then puts the file back as the change stands in its gap: only its header
    // written, a lock on the given region held by another open of the file.
    void StandInTheGapOf(const std::function<void()>& change, uint64_t lockStart, uint64_t lockLength)
    {
        const std::string before = TestFolder::Read(m_path);
        change();
        m_afterGap = TestFolder::Read(m_path);
        std::string gap = before;
        gap.replace(kItemHeaderOffset, kItemHeaderSize, m_afterGap.substr(kItemHeaderOffset, kItemHeaderSize));
        TestFolder::Write(m_path, gap);
        m_gapHolder = OpenShared(m_path, O_RDWR, FileShare::DenyNone);
        ASSERT_EQ(LockFileRegion(m_gapHolder, lockStart, lockLength), 0);
    }

    // The change is written whole and its lock let go.
    void EndTheGap()
    {
        TestFolder::Write(m_path, m_afterGap);
        ::close(m_gapHolder);
    }

    std::string m_afterGap;
    int m_gapHolder = -1;
};

TEST_F(CItemSharedTest, SecondProcessWaitsForTheCheckOutAndCatchesUpThroughTheJournal)
{
    TestItem a;
    ASSERT_EQ(a.Open(m_path, kTestFileType, 1), 0);
    TestElement first = MakeElement("original");
    TestElement second = MakeElement("steady");
    ASSERT_EQ(a.AddElement(&first), 0);
    ASSERT_EQ(a.AddElement(&second), 0);

    RecordTestChild child([&](RecordTestChild& self) {
        TestItem b;
        if (b.Open(m_path, kTestFileType, 2) != 0)
            return 10;
        self.Signal();
        self.Wait(); // A has checked element 0 out.
        TestElement copy;
        std::memcpy(&copy, b.GetElement(0), sizeof copy);
        uint16_t owner = 0;
        if (b.LockElement(&copy, &owner) != CItem::itemNotOwner || owner != 1)
            return 11;
        self.Signal();
        self.Wait(); // A has saved.
        if (b.Refresh() != 0 || Text(b.GetElement(0)) != "from A")
            return 12;
        // Slot 1 was changed in the file without a change number: the journal does not carry it.
        if (Text(b.GetElement(1)) != "steady")
            return 13;
        if (b.LockElement(&copy, &owner) != 0 || owner != 2 || std::string(copy.text) != "from A")
            return 14;
        return 0;
    });
    ASSERT_TRUE(child.Started());
    ASSERT_TRUE(child.Wait());

    TestElement mine = first;
    uint16_t owner = 0;
    ASSERT_EQ(a.LockElement(&mine, &owner), 0);
    child.Signal();
    ASSERT_TRUE(child.Wait());
    std::strcpy(mine.text, "from A");
    TamperWithSlot(1, "tampered");
    ASSERT_EQ(a.SaveElement(&mine), 0);
    child.Signal();
    EXPECT_EQ(child.Join(), 0);

    // B holds element 0 now.
    TestElement again = mine;
    EXPECT_EQ(a.LockElement(&again, &owner), CItem::itemNotOwner);
    EXPECT_EQ(owner, 2);
}

TEST_F(CItemSharedTest, MaintenanceNeedsTheFileToItself)
{
    TestItem a;
    ASSERT_EQ(a.Open(m_path, kTestFileType, 1), 0);
    RecordTestChild child([&](RecordTestChild& self) {
        CItem b;
        if (b.Open(m_path, kTestFileType, 2) != 0)
            return 10;
        self.Signal();
        self.Wait();
        return 0;
    });
    ASSERT_TRUE(child.Started());
    ASSERT_TRUE(child.Wait());

    EXPECT_EQ(a.Maintain(), CItem::itemExclusiveRefused);
    EXPECT_TRUE(a.IsOpen());
    TestElement element = MakeElement("still works");
    EXPECT_EQ(a.AddElement(&element), 0);

    child.Signal();
    ASSERT_EQ(child.Join(), 0);
    EXPECT_EQ(a.Maintain(), 0);
    EXPECT_EQ(a.GetHeader()->nMaintains, 1u);
}

TEST_F(CItemSharedTest, RefreshUsesTheJournalForFewerChangesThanAPageAndReloadsOtherwise)
{
    TestItem a;
    TestItem b;
    TestElement one = MakeElement("one");
    TestElement two = MakeElement("two");
    ASSERT_NO_FATAL_FAILURE(OpenTwoAndAdd(a, b, one, two));
    EXPECT_EQ(b.GetInUseCount(), 2);
    EXPECT_EQ(Text(b.GetSortedElement(0)), "one");
    EXPECT_EQ(b.Refresh(), 0);

    TamperWithSlot(1, "tampered");
    for (int change = 1; change <= 9; ++change)
        ASSERT_EQ(Rewrite(a, 0, ("s" + std::to_string(change)).c_str()), 0);
    ASSERT_EQ(b.Refresh(), 0);
    EXPECT_EQ(Text(b.GetElement(0)), "s9");
    EXPECT_EQ(Text(b.GetElement(1)), "two");

    // Exactly a page of changes: the journal has been overwritten, so B reads everything again.
    for (int change = 1; change <= 10; ++change)
        ASSERT_EQ(Rewrite(a, 0, ("t" + std::to_string(change)).c_str()), 0);
    ASSERT_EQ(b.Refresh(), 0);
    EXPECT_EQ(Text(b.GetElement(0)), "t10");
    EXPECT_EQ(Text(b.GetElement(1)), "tampered");
}

// A's add and delete reach the slot and the header but not the journal (a file size limit stops
// the journal's write, as a workstation killed just before it would): B still sees both.
TEST_F(CItemSharedTest, RefreshSeesAChangeWhoseJournalCopyNeverCame)
{
    TestItem a;
    TestItem b;
    TestElement one = MakeElement("one");
    TestElement two = MakeElement("two");
    ASSERT_NO_FATAL_FAILURE(OpenTwoAndAdd(a, b, one, two));
    ASSERT_EQ(b.GetInUseCount(), 2);
    uint16_t owner = 0;
    ASSERT_EQ(a.LockElement(&one, &owner), 0);

    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit belowJournal = previous;
    belowJournal.rlim_cur = kItemPagesOffset + 10 * sizeof(TestElement);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &belowJournal), 0);
    TestElement three = MakeElement("three");
    const int added = a.AddElement(&three);
    const int deleted = a.DeleteElement(&one);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousSignal);
    ASSERT_NE(added, 0);
    ASSERT_NE(deleted, 0);
    ASSERT_EQ(a.GetInUseCount(), 2);

    ASSERT_EQ(b.Refresh(), 0);
    ASSERT_EQ(b.RefreshSelection(), 0);
    EXPECT_EQ(b.GetInUseCount(), 2);
    EXPECT_EQ(b.GetChosenCount(), 2);
    EXPECT_EQ(Text(b.GetSortedElement(0)), "three");
    EXPECT_EQ(Text(b.GetSortedElement(1)), "two");
    EXPECT_TRUE(b.GetElement(0)->wFlags & kElementFree);
}

// A save lets the header go before it writes its journal copy and its element, holding the slot's
// lock. B catching up in that gap reads the old element, and must not take the change as seen: once
// the save is done, B's next refresh shows it.
TEST_F(CItemSharedTest, RefreshInTheGapOfASaveTakesItsChangeOnceItIsWritten)
{
    TestItem a;
    TestItem b;
    ASSERT_NO_FATAL_FAILURE(OpenTwoWithOne(a, b));
    // B gives up a wait for a lock at once.
    b.SetTickSource([tick = uint64_t{0}]() mutable { return tick += 500; });

    // The save as it stands in its gap: its header written, its slot's lock held, nothing else.
    ASSERT_NO_FATAL_FAILURE(StandInTheGapOf([&a] { ASSERT_EQ(Rewrite(a, 0, "saved"), 0); }, kItemPagesOffset,
                                            sizeof(TestElement)));

    ASSERT_EQ(b.Refresh(), 0);
    EXPECT_EQ(Text(b.GetElement(0)), "one");

    EndTheGap();
    ASSERT_EQ(b.Refresh(), 0);
    EXPECT_EQ(Text(b.GetElement(0)), "saved");
}

// An add lets the header go only once it holds its slot's lock. B catching up after the add wrote
// its header but before it locked its slot finds every slot free to lock: only the header's lock,
// read under, keeps B from taking the add as seen before its element is there.
TEST_F(CItemSharedTest, RefreshInTheGapOfAnAddBeforeItsSlotLockTakesItOnceItIsWritten)
{
    TestItem a;
    TestItem b;
    ASSERT_NO_FATAL_FAILURE(OpenTwoWithOne(a, b));
    // B gives up a wait for a lock at once.
    b.SetTickSource([tick = uint64_t{0}]() mutable { return tick += 500; });

    // The add as it stands in its gap: its header written and still locked, its slot untouched.
    ASSERT_NO_FATAL_FAILURE(StandInTheGapOf(
        [&a] {
            TestElement two = MakeElement("two");
            ASSERT_EQ(a.AddElement(&two), 0);
        },
        kItemHeaderOffset, kItemHeaderSize));

    ASSERT_EQ(b.Refresh(), 0);
    EXPECT_EQ(b.GetInUseCount(), 1);

    EndTheGap();
    ASSERT_EQ(b.Refresh(), 0);
    EXPECT_EQ(b.GetInUseCount(), 2);
    EXPECT_EQ(Text(b.GetElement(1)), "two");
}

// A workstation that died on a shared folder in a save's gap leaves its slot's lock held for good.
// B's refresh waits for it once and gives up, telling the lock in the trace log; the next refreshes
// try it without waiting and tell it no more. None takes the save as seen while the lock is held:
// once it is let go and the save is there, the next refresh shows it.
TEST_F(CItemSharedTest, ALockLeftHeldIsWaitedForOnceUntilItIsLetGo)
{
    DebugLogCapture trace(m_folder);
    TestItem a;
    TestItem b;
    ASSERT_NO_FATAL_FAILURE(OpenTwoWithOne(a, b));
    // Counts B's waits, each giving up after a few tries.
    int ticks = 0;
    b.SetTickSource([&ticks] { return uint64_t(++ticks) * 500; });

    ASSERT_NO_FATAL_FAILURE(StandInTheGapOf([&a] { ASSERT_EQ(Rewrite(a, 0, "saved"), 0); }, kItemPagesOffset,
                                            sizeof(TestElement)));

    ASSERT_EQ(b.Refresh(), 0);
    EXPECT_GT(ticks, 0);
    ASSERT_EQ(trace.Lines().size(), 1u);
    EXPECT_NE(trace.Lines()[0].find("lock on its slots"), std::string::npos) << trace.Lines()[0];
    for (int refresh = 1; refresh <= 2; ++refresh)
    {
        ticks = 0;
        ASSERT_EQ(b.Refresh(), 0) << refresh;
        EXPECT_EQ(ticks, 0) << refresh << ": no wait";
        EXPECT_EQ(Text(b.GetElement(0)), "one") << refresh;
    }
    EXPECT_EQ(trace.Lines().size(), 1u);

    EndTheGap();
    ASSERT_EQ(b.Refresh(), 0);
    EXPECT_EQ(Text(b.GetElement(0)), "saved");
}

// B's open keeps only the header of the element its filter leaves ("xtwo", by then out of the
// journal, which names what an open reads whole); asked for it after A changed it, B reads A's
// copy, and the next refresh chooses it.
TEST_F(CItemSharedTest, AnElementTheFilterLeftIsReadWhenAskedForAndLookedAtAgainAtTheNextRefresh)
{
    TestItem a;
    TestItem b;
    ASSERT_EQ(a.Open(m_path, kTestFileType, 1), 0);
    for (const char* text : {"one", "xtwo"})
    {
        TestElement element = MakeElement(text);
        ASSERT_EQ(a.AddElement(&element), 0);
    }
    for (int change = 0; change < 10; ++change)
        ASSERT_EQ(Rewrite(a, 0, "one"), 0);
    ASSERT_EQ(b.Open(m_path, kTestFileType, 2), 0);
    EXPECT_EQ(b.GetChosenCount(), 1);
    ASSERT_EQ(Rewrite(a, 1, "two"), 0);
    EXPECT_EQ(Text(b.GetElement(1)), "two");
    EXPECT_EQ(b.GetChosenCount(), 1);
    ASSERT_EQ(b.Refresh(), 0);
    EXPECT_EQ(b.GetChosenCount(), 2);
    EXPECT_EQ(Text(b.GetSortedElement(1)), "two");
}

TEST_F(CItemSharedTest, OwnChangesSurviveCatchingUpWithOthers)
{
    TestItem a;
    TestItem b;
    ASSERT_EQ(a.Open(m_path, kTestFileType, 1), 0);
    ASSERT_EQ(b.Open(m_path, kTestFileType, 2), 0);
    TestElement fromA = MakeElement("a");
    ASSERT_EQ(a.AddElement(&fromA), 0);
    TestElement fromB = MakeElement("b");
    ASSERT_EQ(b.AddElement(&fromB), 0);
    EXPECT_EQ(fromB.wIndex, 1);
    ASSERT_EQ(b.Refresh(), 0);
    EXPECT_EQ(b.GetInUseCount(), 2);
    EXPECT_EQ(Text(b.GetElement(0)), "a");
    EXPECT_EQ(Text(b.GetElement(1)), "b");
    ASSERT_EQ(a.Refresh(), 0);
    EXPECT_EQ(Text(a.GetElement(1)), "b");
}

TEST_F(CItemSharedTest, SaveOfACheckOutThatAnotherProcessTookOverWritesNothing)
{
    TestItem a;
    ASSERT_EQ(a.Open(m_path, kTestFileType, 1), 0);
    TestElement mine = MakeElement("original");
    ASSERT_EQ(a.AddElement(&mine), 0);
    uint16_t owner = 0;
    ASSERT_EQ(a.LockElement(&mine, &owner), 0);
    // A's workstation drops off with its check-out pending.
    a.Close();

    RecordTestChild child([&](RecordTestChild& self) {
        TestItem b;
        if (b.Open(m_path, kTestFileType, 2) != 0)
            return 10;
        // Maintenance clears the forgotten check-out, and B takes the element over.
        if (b.Maintain() != 0)
            return 11;
        TestElement theirs;
        std::memcpy(&theirs, b.GetElement(0), sizeof theirs);
        uint16_t owner = 0;
        if (b.LockElement(&theirs, &owner) != 0)
            return 12;
        std::strcpy(theirs.text, "from B");
        if (b.SaveElement(&theirs) != 0)
            return 13;
        self.Signal();
        self.Wait(); // A tried while nobody held the element.
        if (b.LockElement(&theirs, &owner) != 0)
            return 14;
        self.Signal();
        self.Wait(); // A tried while B holds it.
        return 0;
    });
    ASSERT_TRUE(child.Started());
    ASSERT_TRUE(child.Wait());

    ASSERT_EQ(a.Open(m_path, kTestFileType, 1), 0);
    std::strcpy(mine.text, "from A");
    const std::string released = TestFolder::Read(m_path);
    EXPECT_EQ(a.SaveElement(&mine), CItem::itemNotOwner);
    EXPECT_TRUE(TestFolder::Read(m_path) == released);
    child.Signal();
    ASSERT_TRUE(child.Wait());

    const std::string heldByB = TestFolder::Read(m_path);
    EXPECT_EQ(a.SaveElementUnsorted(&mine), CItem::itemNotOwner);
    EXPECT_TRUE(TestFolder::Read(m_path) == heldByB);
    child.Signal();
    ASSERT_EQ(child.Join(), 0);

    ASSERT_EQ(a.Refresh(), 0);
    EXPECT_EQ(Text(a.GetElement(0)), "from B");
}

// An entry screen left open keeps its copy of a check-out while maintenance clears it and another
// workstation goes on with the slot: whatever the slot holds by then, that copy deletes nothing.
TEST_F(CItemSharedTest, DeleteOfACheckOutThatAnotherProcessTookOverFreesNothing)
{
    TestItem a;
    ASSERT_EQ(a.Open(m_path, kTestFileType, 1), 0);
    TestElement mine = MakeElement("original");
    ASSERT_EQ(a.AddElement(&mine), 0);
    uint16_t owner = 0;
    ASSERT_EQ(a.LockElement(&mine, &owner), 0);
    a.Close();

    RecordTestChild child([&](RecordTestChild& self) {
        TestItem b;
        if (b.Open(m_path, kTestFileType, 2) != 0 || b.Maintain() != 0)
            return 10;
        TestElement theirs;
        std::memcpy(&theirs, b.GetElement(0), sizeof theirs);
        uint16_t owner = 0;
        if (b.LockElement(&theirs, &owner) != 0)
            return 11;
        self.Signal();
        self.Wait(); // A tried while B holds the element.
        std::strcpy(theirs.text, "from B");
        if (b.SaveElement(&theirs) != 0)
            return 12;
        self.Signal();
        self.Wait(); // A tried while nobody holds it.
        if (b.LockElement(&theirs, &owner) != 0 || b.DeleteElement(&theirs) != 0)
            return 13;
        TestElement next = MakeElement("next account");
        if (b.AddElement(&next) != 0 || next.wIndex != 0)
            return 14;
        self.Signal();
        self.Wait(); // A tried while its own other screen holds the slot's new record.
        return 0;
    });
    ASSERT_TRUE(child.Started());
    ASSERT_TRUE(child.Wait());
    ASSERT_EQ(a.Open(m_path, kTestFileType, 1), 0);

    const struct
    {
        const char* state;
        const char* text;
        uint16_t owner;
    } cases[] = {
        {"checked out by B", "original", 2},
        {"saved by B", "from B", 0},
        {"another record checked out by A", "next account", 1},
    };
    for (const auto& expected : cases)
    {
        ASSERT_EQ(a.Refresh(), 0) << expected.state;
        if (expected.owner == 1)
        {
            TestElement other;
            std::memcpy(&other, a.GetElement(0), sizeof other);
            ASSERT_EQ(a.LockElement(&other, &owner), 0);
        }
        const std::string before = TestFolder::Read(m_path);
        TestElement stale = mine;
        EXPECT_EQ(a.DeleteElement(&stale), CItem::itemNotOwner) << expected.state;
        EXPECT_TRUE(TestFolder::Read(m_path) == before) << expected.state << ": nothing is written";
        EXPECT_EQ(Text(a.GetElement(0)), expected.text) << expected.state;
        EXPECT_EQ(a.GetElement(0)->wOwner, expected.owner) << expected.state;
        EXPECT_EQ(a.GetInUseCount(), 1) << expected.state;
        child.Signal();
        if (expected.owner != 1)
        {
            ASSERT_TRUE(child.Wait()) << expected.state << ": B went on with the element";
        }
    }
    ASSERT_EQ(child.Join(), 0);
}

} // namespace
