/*
 * Checks how elements are added, checked out, saved, released, deleted and sorted in an open item
 * file. A change to an existing element needs LockElement first, which marks the stored slot with
 * the user's number and refreshes the caller's copy; a save, a delete or a release then gives the
 * check-out up. The tests compare the counters and the index in memory with the bytes on disk.
 * Where several users or failures matter, they open the file a second time, limit its size or lock
 * parts of it.
 */
#include "CItemTestSupport.h"

#include "platform/FileShare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <random>
#include <set>
#include <sys/resource.h>
#include <unistd.h>

namespace
{

class CItemElementsTest : public CItemFixture
{
protected:
    // Each test starts with an empty file of ten slots, opened as user 7. A failed assertion here
    // keeps the test body from running.
    void SetUp() override
    {
        CItemFixture::SetUp();
        ASSERT_EQ(m_item.Open(m_path, kTestFileType, kUser), 0);
    }

    // Reads the element from disk and not from the open object, so it shows what was really
    // written. Slots 0 to 9 are elements; from 10 on the same arithmetic reaches the journal,
    // whose first place lies at 2594 + 10 * 100 = 3594.
    TestElement Stored(int slot)
    {
        TestElement element;
        const std::string bytes = TestFolder::Read(m_path);
        std::memcpy(&element, bytes.data() + 2594 + slot * 100, sizeof element);
        return element;
    }
    // Refers to the open object's own header, so later calls show its current counters. The object
    // must be open.
    const ITEM_HEADER& Header() { return *m_item.GetHeader(); }

    static constexpr uint16_t kUser = 7;
    TestItem m_item;
};

TEST_F(CItemElementsTest, AddTakesTheFirstFreeSlotAndWritesElementAndJournal)
{
    for (const char* text : {"charlie", "alpha", "bravo"})
    {
        TestElement element = MakeElement(text);
        // Flags and an owner left in the caller's copy must not reach the file: the add clears
        // them in the copy too.
        element.wFlags = kElementFree | kElementOwnerFlag;
        element.wOwner = 99;
        ASSERT_EQ(m_item.AddElement(&element), 0);
        EXPECT_EQ(element.wIndex, m_item.GetLastAddedIndex());
        EXPECT_EQ(element.wFlags & (kElementFree | kElementOwnerFlag), 0);
        EXPECT_EQ(element.wOwner, 0);
    }
    EXPECT_EQ(m_item.GetLastAddedIndex(), 2);
    EXPECT_EQ(m_item.GetInUseCount(), 3);
    EXPECT_EQ(m_item.GetChosenCount(), 3);
    EXPECT_EQ(Header().nChangeCounter, 3u);
    EXPECT_EQ(Header().nAdds, 3u);
    // The map has one bit for each slot, with slot 0 in the highest: three slots in use give 1110
    // 0000, which is 0xE0.
    EXPECT_EQ(Header().slotMap[0], 0xE0);

    const TestElement stored = Stored(1);
    EXPECT_STREQ(stored.text, "alpha");
    EXPECT_EQ(stored.nChange, 2u);
    // The journal entry of change 2 holds the same element.
    const TestElement journal = Stored(10 + 2);
    EXPECT_STREQ(journal.text, "alpha");
    EXPECT_EQ(journal.wIndex, 1);
    EXPECT_EQ(journal.nChange, 2u);

    // The chosen elements come first, ordered by the derived class.
    EXPECT_EQ(Text(m_item.GetSortedElement(0)), "alpha");
    EXPECT_EQ(Text(m_item.GetSortedElement(1)), "bravo");
    EXPECT_EQ(Text(m_item.GetSortedElement(2)), "charlie");
}

TEST_F(CItemElementsTest, FullFileRefusesTheAddAndKeepsItsCounters)
{
    for (int i = 0; i < 10; ++i)
    {
        TestElement element = MakeElement("e");
        ASSERT_EQ(m_item.AddElement(&element), 0);
    }
    TestElement extra = MakeElement("extra");
    // An add that finds no slot must not use up a change number. The second object opened below
    // reads its header from the file, so the counter is checked there as well.
    EXPECT_EQ(m_item.AddElement(&extra), CItem::itemFull);
    EXPECT_EQ(Header().nChangeCounter, 10u);
    EXPECT_EQ(Header().nAdds, 10u);
    CItem other;
    ASSERT_EQ(other.Open(m_path, kTestFileType, 1), 0);
    EXPECT_EQ(other.GetHeader()->nChangeCounter, 10u);
}

TEST_F(CItemElementsTest, SaveAndDeleteNeedACheckOut)
{
    TestElement element = MakeElement("first");
    ASSERT_EQ(m_item.AddElement(&element), 0);
    const std::string before = TestFolder::Read(m_path);

    TestElement copy = element;
    std::strcpy(copy.text, "changed");
    // Adding an element does not check it out, so the copy has no owner yet. Both calls must
    // refuse it before they write a byte.
    EXPECT_EQ(m_item.SaveElement(&copy), CItem::itemNotOwner);
    EXPECT_EQ(m_item.DeleteElement(&copy), CItem::itemNotOwner);
    EXPECT_EQ(TestFolder::Read(m_path), before);

    uint16_t owner = 0;
    // The check-out overwrites the copy with the stored element, so the text "changed" is lost.
    // Edits have to be made after the lock, as they are further down.
    ASSERT_EQ(m_item.LockElement(&copy, &owner), 0);
    EXPECT_EQ(owner, kUser);
    EXPECT_STREQ(copy.text, "first");
    EXPECT_EQ(Stored(0).wOwner, kUser);
    // Checking out an element that this user holds succeeds again.
    ASSERT_EQ(m_item.LockElement(&copy, &owner), 0);

    std::strcpy(copy.text, "changed");
    ASSERT_EQ(m_item.SaveElement(&copy), 0);
    EXPECT_STREQ(Stored(0).text, "changed");
    EXPECT_EQ(Stored(0).wOwner, 0);
    EXPECT_EQ(Header().nSaves, 1u);
    // The save gave up the check-out in the caller's copy too, so another save needs a new lock.
    EXPECT_EQ(m_item.SaveElement(&copy), CItem::itemNotOwner);
}

TEST_F(CItemElementsTest, ReleaseGivesACheckOutBackWithoutAChange)
{
    TestElement element = MakeElement("first");
    ASSERT_EQ(m_item.AddElement(&element), 0);
    const std::string before = TestFolder::Read(m_path);
    uint16_t owner = 0;
    ASSERT_EQ(m_item.LockElement(&element, &owner), 0);
    ASSERT_EQ(m_item.ReleaseElement(&element), 0);
    // Checking out writes the owner into the slot, and releasing takes it out again, so the whole
    // file must match its state from before the lock.
    EXPECT_EQ(TestFolder::Read(m_path), before) << "no change number, no journal copy";
    EXPECT_EQ(element.wOwner, 0);
    EXPECT_EQ(m_item.SaveElement(&element), CItem::itemNotOwner) << "released means no longer held";

    // Another user's check-out is not this user's to give back.
    CItem other;
    ASSERT_EQ(other.Open(m_path, kTestFileType, kUser + 1), 0);
    // The second user works on a separate copy, so the first user's copy still shows no owner when
    // it is offered for release.
    TestElement theirs = element;
    ASSERT_EQ(other.LockElement(&theirs, &owner), 0);
    EXPECT_EQ(m_item.ReleaseElement(&element), CItem::itemNotOwner);
    EXPECT_EQ(Stored(0).wOwner, kUser + 1);
}

// The same user holds the element in two places: the other one saves and checks it out again. The
// older copy's release does not take that newer check-out away.
TEST_F(CItemElementsTest, AnOlderCopysReleaseLeavesANewerCheckOut)
{
    TestElement element = MakeElement("first");
    ASSERT_EQ(m_item.AddElement(&element), 0);
    uint16_t owner = 0;
    ASSERT_EQ(m_item.LockElement(&element, &owner), 0);

    CItem elsewhere;
    ASSERT_EQ(elsewhere.Open(m_path, kTestFileType, kUser), 0);
    // Both copies carry the same user number, so the owner alone cannot tell them apart. The save
    // between the two check-outs is what makes the first copy outdated.
    TestElement newer = element;
    ASSERT_EQ(elsewhere.LockElement(&newer, &owner), 0);
    std::strcpy(newer.text, "newer");
    ASSERT_EQ(elsewhere.SaveElement(&newer), 0);
    ASSERT_EQ(elsewhere.LockElement(&newer, &owner), 0);

    EXPECT_EQ(m_item.ReleaseElement(&element), CItem::itemNotOwner);
    EXPECT_EQ(Stored(0).wOwner, kUser);
    EXPECT_EQ(elsewhere.SaveElement(&newer), 0) << "the newer copy lost its check-out";
}

// A save or a delete whose slot cannot be written leaves the element checked out: the caller's copy
// is the one to save again or give it back with, so it must still be the element as checked out
// with the caller's changes, not a copy of a change never written.
TEST_F(CItemElementsTest, AChangeThatCannotWriteLeavesTheCheckOutToSaveAgainOrRelease)
{
    struct Case
    {
        const char* name;
        std::function<int(TestItem&, TestElement&)> change;
        std::function<int(TestItem&, TestElement&)> onceWritable;
        const char* stored;
    };
    const Case cases[] = {
        {"save", [](TestItem& item, TestElement& element) { return item.SaveElement(&element); },
         [](TestItem& item, TestElement& element) { return item.SaveElement(&element); }, "changed"},
        {"delete", [](TestItem& item, TestElement& element) { return item.DeleteElement(&element); },
         [](TestItem& item, TestElement& element) { return item.ReleaseElement(&element); }, "first"},
    };
    for (const Case& c : cases)
    {
        TestElement element = MakeElement("first");
        ASSERT_EQ(m_item.AddElement(&element), 0) << c.name;
        uint16_t owner = 0;
        ASSERT_EQ(m_item.LockElement(&element, &owner), 0) << c.name;
        std::strcpy(element.text, "changed");
        // Taken after the edit, so the comparison below demands that the failed call keep the
        // check-out and the caller's new text.
        const TestElement held = element;

        // No write may reach the slot or the journal: a file size limit below them refuses it.
        rlimit previous{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
        // A write beyond the limit also raises this signal, which would end the process by
        // default. Ignored, it lets the write fail with an error the code can report.
        const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit below = previous;
        // The elements begin at offset 2594, so the header before it can still be written while
        // every slot and journal place is refused. Only the soft limit is lowered, so it can be
        // raised again afterwards.
        below.rlim_cur = 2594;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &below), 0);
        const int code = c.change(m_item, element);
        ::setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousSignal);
        // Checked only after the limit and the signal handler are back in place, so a failure here
        // does not leave them set for later tests.
        ASSERT_NE(code, 0) << c.name;

        const int slot = element.wIndex;
        EXPECT_EQ(std::memcmp(&element, &held, sizeof element), 0) << c.name << ": the caller's copy was rewritten";
        EXPECT_EQ(Stored(slot).wOwner, kUser) << c.name;
        EXPECT_STREQ(Stored(slot).text, "first") << c.name;
        // Once writing works again, the save is repeated and stores "changed", while the delete is
        // given up with a release, which leaves "first" in the slot and drops the edit.
        EXPECT_EQ(c.onceWritable(m_item, element), 0) << c.name;
        EXPECT_EQ(Stored(slot).wOwner, 0) << c.name;
        EXPECT_STREQ(Stored(slot).text, c.stored) << c.name;
    }
}

TEST_F(CItemElementsTest, DeletedSlotReadsAsEmptyFillAndIsTakenAgain)
{
    TestElement elements[3] = {MakeElement("a"), MakeElement("b"), MakeElement("c")};
    for (auto& element : elements)
        ASSERT_EQ(m_item.AddElement(&element), 0);
    uint16_t owner = 0;
    ASSERT_EQ(m_item.LockElement(&elements[1], &owner), 0);
    ASSERT_EQ(m_item.DeleteElement(&elements[1]), 0);

    const TestElement stored = Stored(1);
    EXPECT_EQ(stored.wFlags & kElementFree, kElementFree);
    EXPECT_EQ(std::string(stored.text, sizeof stored.text), std::string(86, '@'));
    EXPECT_EQ(m_item.GetInUseCount(), 2);
    // Free slots stay in the index behind those in use: with two elements left, position 2 shows a
    // free one.
    EXPECT_EQ(Text(m_item.GetSortedElement(2)).substr(0, 3), "@@@");
    EXPECT_EQ(m_item.LockElement(&elements[1], &owner), CItem::itemSlotFree);

    TestElement again = MakeElement("d");
    ASSERT_EQ(m_item.AddElement(&again), 0);
    // Slot 1 is taken ahead of slot 3, because the first free slot is used and not the one behind
    // the last element.
    EXPECT_EQ(again.wIndex, 1);
    // A check-out goes by the slot number in the copy. The old copy of "b" still says slot 1, so
    // it receives the new element "d".
    EXPECT_EQ(m_item.LockElement(&elements[1], &owner), 0);
    EXPECT_STREQ(elements[1].text, "d");

    TestElement outside = MakeElement("z");
    // Index 10 is the first place of the journal, which must not be treated as an element. The
    // copy names this user as owner, so the range check and not the ownership check has to refuse
    // the delete.
    outside.wIndex = 10;
    outside.wOwner = kUser;
    EXPECT_EQ(m_item.DeleteElement(&outside), CItem::itemOutOfRange);
    EXPECT_EQ(m_item.LockElement(&outside, &owner), CItem::itemOutOfRange);
}

// The index must stay a permutation ordered as the derived class says after any mix of changes.
TEST_F(CItemElementsTest, IndexStaysSortedThroughRandomChanges)
{
    // The fixed seed gives the same sequence of numbers in every run, so a failure can be
    // repeated.
    std::mt19937 random(12345);
    std::vector<TestElement> live;
    for (int step = 0; step < 400; ++step)
    {
        const int action = static_cast<int>(random() % 4);
        char text[8];
        std::snprintf(text, sizeof text, "%c%03u", "abcx"[random() % 4], static_cast<unsigned>(random() % 50));
        uint16_t owner = 0;
        if (action == 0 || live.empty())
        {
            TestElement element = MakeElement(text);
            // With ten elements in use the add fails, and that is expected: the list takes only
            // those that were stored, so it mirrors the file.
            if (m_item.AddElement(&element) == 0)
                live.push_back(element);
            continue;
        }
        const size_t pick = random() % live.size();
        TestElement& element = live[pick];
        // All elements belong to the same user and none stays checked out between steps, so this
        // must succeed at every step.
        ASSERT_EQ(m_item.LockElement(&element, &owner), 0);
        if (action == 3)
        {
            ASSERT_EQ(m_item.DeleteElement(&element), 0);
            live.erase(live.begin() + static_cast<long>(pick));
            continue;
        }
        std::strcpy(element.text, text);
        if (action == 1)
            ASSERT_EQ(m_item.SaveElement(&element), 0);
        else
        {
            // This save leaves the index as it was, so the selection has to be refreshed before
            // the order is checked.
            ASSERT_EQ(m_item.SaveElementUnsorted(&element), 0);
            ASSERT_EQ(m_item.RefreshSelection(), 0);
        }

        // Ten different pointers from ten positions mean that no slot is listed twice and none is
        // left out.
        std::set<ITEM_ELEMENT_HEADER*> seen;
        for (int p = 0; p < 10; ++p)
            seen.insert(m_item.GetSortedElement(p));
        ASSERT_EQ(seen.size(), 10u);
        // The derived class does not choose texts that begin with x. In the index they follow the
        // sorted chosen elements and come before the free slots.
        const size_t chosen = static_cast<size_t>(std::count_if(live.begin(), live.end(),
                                                               [](const TestElement& e) { return e.text[0] != 'x'; }));
        ASSERT_EQ(m_item.GetInUseCount(), live.size());
        ASSERT_EQ(m_item.GetChosenCount(), chosen);
        // Adding to the position instead of subtracting from the unsigned count keeps the loop
        // from wrapping round when nothing is chosen.
        for (size_t p = 0; p + 1 < chosen; ++p)
            ASSERT_LE(Text(m_item.GetSortedElement(static_cast<int>(p))), Text(m_item.GetSortedElement(static_cast<int>(p + 1))));
        for (size_t p = chosen; p < live.size(); ++p)
            ASSERT_EQ(Text(m_item.GetSortedElement(static_cast<int>(p)))[0], 'x');
    }
}

TEST_F(CItemElementsTest, LockConflictsAreRetriedUntilTheTimeLimit)
{
    uint64_t now = 0;
    // Every look at the clock moves it on by 250 ms, so the retries reach their time limit after a
    // fixed number of readings.
    m_item.SetTickSource([&] { return now += 250; });
    TestElement element = MakeElement("a");
    ASSERT_EQ(m_item.AddElement(&element), 0);

    const int other = OpenShared(m_path, O_RDWR, FileShare::DenyNone);
    ASSERT_GE(other, 0);
    // Locks the item header, which an add has to change. The second lock below covers slot 0, the
    // place of the element to be checked out.
    ASSERT_EQ(LockFileRegion(other, 512, 2082), 0);
    TestElement second = MakeElement("b");
    const uint64_t start = now;
    EXPECT_EQ(m_item.AddElement(&second), CItem::itemTimedOut);
    EXPECT_GE(now - start, CItem::kConflictTimeoutMs);

    ASSERT_EQ(LockFileRegion(other, 2594, 100), 0);
    uint16_t owner = 0;
    EXPECT_EQ(m_item.LockElement(&element, &owner), CItem::itemTimedOut);
    ::close(other);
    // Closing the descriptor gave up both locks, so the same call now succeeds: a timeout leaves
    // the object usable.
    EXPECT_EQ(m_item.LockElement(&element, &owner), 0);
}

TEST_F(CItemElementsTest, SortedPositionsOutsideTheIndexGiveNothing)
{
    // The last position is valid even in an empty file, because the index lists free slots too.
    EXPECT_NE(m_item.GetSortedElement(9), nullptr);
    EXPECT_EQ(m_item.GetSortedElement(10), nullptr);
    EXPECT_EQ(m_item.GetSortedElement(-1), nullptr);
    EXPECT_EQ(m_item.GetElement(10), nullptr);
}

// Chosen elements that the class does not tell apart keep one order, however often it sorts.
TEST_F(CItemElementsTest, ElementsWithoutAnOrderKeepTheirPlaceAtEverySort)
{
    // Takes the base class, so the same lambda reads both the plain object and the derived one.
    const auto order = [](const CItem& item, int count) {
        std::string texts;
        for (int p = 0; p < count; ++p)
            texts += Text(item.GetSortedElement(p)) + " ";
        return texts;
    };
    m_item.Close();
    CItem plain;
    ASSERT_EQ(plain.Open(m_path, kTestFileType, kUser), 0);
    for (const char* text : {"a", "b", "c", "d"})
    {
        TestElement element = MakeElement(text);
        ASSERT_EQ(plain.AddElement(&element), 0);
    }
    for (int sort = 0; sort < 3; ++sort)
    {
        // The base class gives no order of its own, so the elements stay in slot order after each
        // refresh.
        EXPECT_EQ(order(plain, 4), "a b c d ") << sort;
        ASSERT_EQ(plain.RefreshSelection(), 0);
    }
    plain.Close();

    // Equal texts under the derived order go by slot, whichever of them changed last.
    ASSERT_EQ(m_item.Open(m_path, kTestFileType, kUser), 0);
    TestElement changed;
    std::memcpy(&changed, m_item.GetElement(0), sizeof changed);
    uint16_t owner = 0;
    ASSERT_EQ(m_item.LockElement(&changed, &owner), 0);
    // Turns "a" in slot 0 into a second "c". The slots now read c, b, c, d, which sorts to b, c,
    // c, d.
    std::strcpy(changed.text, "c");
    ASSERT_EQ(m_item.SaveElement(&changed), 0);
    for (int sort = 0; sort < 3; ++sort)
    {
        EXPECT_EQ(order(m_item, 4), "b c c d ") << sort;
        // The two equal texts look alike in the string, so the slot number tells which comes
        // first: slot 0 stays ahead of slot 2 although it was changed last.
        EXPECT_EQ(m_item.GetSortedElement(1)->wIndex, 0) << sort;
        ASSERT_EQ(m_item.RefreshSelection(), 0);
    }
}

} // namespace
