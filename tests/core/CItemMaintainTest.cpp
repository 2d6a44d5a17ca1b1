/*
 * Tests the operations that work on a whole item file: maintenance, resizing, backup, copying the
 * chosen elements to another file and filling a list. The fixture opens a file of ten slots and
 * adds three elements, of which the filter leaves out the one starting with 'x', so the in-use
 * count is 3 and the chosen count 2. Tests that need a rival or a target open a second item, and
 * its being open or closed decides some of the results. Several checks read the file's bytes,
 * where sizes follow from 2594 bytes ahead of the pages and one journal page after the data pages.
 */
#include "CItemTestSupport.h"

#include <gtest/gtest.h>

namespace
{

#pragma pack(push, 1)
// Eight of these fill a 32 KB page, so a file of 12 has two data pages and can grow.
struct BigElement : ITEM_ELEMENT_HEADER
{
    // With the 14-byte element header this makes 4096 bytes, and 8 * 4096 = 32768. Packing keeps
    // padding from changing that.
    char text[4082];
};
#pragma pack(pop)

class CItemMaintainTest : public CItemFixture
{
protected:
    // The adds go to slots 0, 1 and 2 in this order, while sorting puts alpha before bravo. Tests
    // can so tell a slot from a sorted position: GetElement(0) is bravo, GetSortedElement(0) is
    // alpha.
    void SetUp() override
    {
        CItemFixture::SetUp();
        ASSERT_EQ(m_item.Open(m_path, kTestFileType, kUser), 0);
        for (const char* text : {"bravo", "alpha", "xray"})
        {
            TestElement element = MakeElement(text);
            ASSERT_EQ(m_item.AddElement(&element), 0);
        }
    }

    static constexpr uint16_t kUser = 7;
    TestItem m_item;
};

TEST_F(CItemMaintainTest, MaintainClearsCheckOutsAndVisitsElementsInUse)
{
    TestItem other;
    ASSERT_EQ(other.Open(m_path, kTestFileType, 9), 0);
    TestElement held;
    std::memcpy(&held, other.GetElement(0), sizeof held);
    uint16_t owner = 0;
    ASSERT_EQ(other.LockElement(&held, &owner), 0);
    // Maintenance needs the file to itself, so it is refused until the other item closes. That
    // item closes without giving back bravo, which leaves a check-out for Maintain to clear.
    EXPECT_EQ(m_item.Maintain(), CItem::itemExclusiveRefused);
    other.Close();

    ASSERT_EQ(m_item.Maintain(), 0);
    // The visit takes in xray too, although the filter leaves it out of the selection.
    EXPECT_EQ(m_item.maintained, (std::vector<std::string>{"alpha", "bravo", "xray"}));
    EXPECT_EQ(m_item.GetHeader()->nMaintains, 1u);
    EXPECT_EQ(m_item.GetInUseCount(), 3);
    EXPECT_EQ(m_item.GetChosenCount(), 2);

    TestElement mine;
    std::memcpy(&mine, m_item.GetElement(0), sizeof mine);
    EXPECT_EQ(mine.wOwner, 0);
    ASSERT_EQ(m_item.LockElement(&mine, &owner), 0);
    EXPECT_EQ(owner, kUser);

    // The journal page now repeats page 0.
    const std::string bytes = TestFolder::Read(m_path);
    // The one data page is 10 * 100 = 1000 bytes, so the journal page starts at 2594 + 1000. The
    // text of its first element follows the 14 header bytes.
    EXPECT_EQ(bytes.substr(2594 + 1000, 300).substr(14, 5), "bravo");
}

// Both a larger and a smaller capacity are refused for this file of a single short page, and it
// keeps its size: 2594 + 2 * 1000 = 4594.
TEST_F(CItemMaintainTest, ResizeRefusesAnotherGeometry)
{
    EXPECT_EQ(m_item.Resize(12), CItem::itemOutOfRange);
    EXPECT_EQ(m_item.Resize(9), CItem::itemOutOfRange);
    EXPECT_EQ(m_item.GetCapacity(), 10);
    EXPECT_EQ(TestFolder::Read(m_path).size(), 4594u);
}

TEST_F(CItemMaintainTest, ResizeGrowsAFileOfSeveralPages)
{
    const std::string path = m_folder.Path("big.dat");
    ASSERT_EQ(CItem().Create(path, kTestFileType, sizeof(BigElement), 12), 0);
    CItem big;
    ASSERT_EQ(big.Open(path, kTestFileType, 1), 0);
    BigElement element{};
    for (int i = 0; i < 12; ++i)
    {
        std::snprintf(element.text, sizeof element.text, "e%d", i);
        ASSERT_EQ(big.AddElement(&element), 0);
    }
    ASSERT_EQ(big.AddElement(&element), CItem::itemFull);

    CItem other;
    ASSERT_EQ(other.Open(path, kTestFileType, 2), 0);
    // Another open item blocks the resize, and the refusal must leave this one open so that the
    // call can be repeated.
    EXPECT_EQ(big.Resize(20), CItem::itemReopenFailed);
    EXPECT_TRUE(big.IsOpen());
    other.Close();

    ASSERT_EQ(big.Resize(20), 0);
    EXPECT_EQ(big.GetCapacity(), 20);
    EXPECT_EQ(big.GetInUseCount(), 12);
    // Twenty elements at eight a page need three data pages, and the journal page makes four.
    EXPECT_EQ(big.GetHeader()->wPageCount, 4);
    EXPECT_EQ(TestFolder::Read(path).size(), 2594u + 4u * 32768u);
    EXPECT_STREQ(static_cast<BigElement*>(big.GetElement(11))->text, "e11");
    // Slots 12 to 15 were spare room on the second page and 16 to 19 lie on the new third one;
    // both kinds must be numbered and marked free.
    for (int slot = 12; slot < 20; ++slot)
    {
        EXPECT_EQ(big.GetElement(slot)->wIndex, slot);
        EXPECT_EQ(big.GetElement(slot)->wFlags & kElementFree, kElementFree);
    }
    for (int i = 12; i < 20; ++i)
    {
        ASSERT_EQ(big.AddElement(&element), 0);
        EXPECT_EQ(element.wIndex, i);
    }
    EXPECT_EQ(big.AddElement(&element), CItem::itemFull);

    // A newly opened item takes its count from the file, so this shows that the growth and the
    // adds were written and not just held in memory.
    CItem reader;
    ASSERT_EQ(reader.Open(path, kTestFileType, 3), 0);
    EXPECT_EQ(reader.GetInUseCount(), 20);
}

TEST_F(CItemMaintainTest, BackupCopiesBesideTheFileAndChecksTheCopy)
{
    const std::string copyPath = m_folder.Path("BACKUP.DAT");
    // The old copy is longer than the 4594-byte original, which shows that Backup overwrites from
    // the start without truncating: the last 1406 bytes stay 'Z'. The lower-case name passed to
    // Backup must reach this upper-case file.
    TestFolder::Write(copyPath, std::string(6000, 'Z'));
    ASSERT_EQ(m_item.Backup("backup.dat"), 0);
    const std::string copy = TestFolder::Read(copyPath);
    const std::string original = TestFolder::Read(m_path);
    ASSERT_EQ(copy.size(), 6000u);
    EXPECT_EQ(copy.substr(0, original.size()), original);
    EXPECT_EQ(copy.substr(original.size()), std::string(6000 - original.size(), 'Z'));

    // A change made elsewhere is caught up with before copying.
    TestItem other;
    ASSERT_EQ(other.Open(m_path, kTestFileType, 2), 0);
    TestElement added = MakeElement("late");
    ASSERT_EQ(other.AddElement(&added), 0);
    EXPECT_EQ(m_item.Backup("backup.dat"), 0);

    EXPECT_EQ(m_item.Backup("no/such/folder.dat"), CItem::itemCreateFailed);
}

TEST_F(CItemMaintainTest, CopySelectedToAddsOnlyTheChosenElements)
{
    const std::string targetPath = m_folder.Path("target.dat");
    ASSERT_EQ(CItem().Create(targetPath, kTestFileType, 100, 5), 0);
    TestItem target;
    ASSERT_EQ(target.Open(targetPath, kTestFileType, 1), 0);
    ASSERT_EQ(m_item.CopySelectedTo(target), 0);
    EXPECT_EQ(target.GetInUseCount(), 2);
    EXPECT_EQ(Text(target.GetSortedElement(0)), "alpha");
    EXPECT_EQ(Text(target.GetSortedElement(1)), "bravo");
    // The source keeps its own elements untouched.
    EXPECT_EQ(m_item.GetSortedElement(0)->wIndex, 1);

    // Copies add to the target and replace nothing: two rounds take 4 of its 5 slots, and the
    // third finds room for one element but not for two.
    ASSERT_EQ(m_item.CopySelectedTo(target), 0);
    EXPECT_EQ(m_item.CopySelectedTo(target), CItem::itemFull);

    const std::string otherSize = m_folder.Path("other.dat");
    // Elements of 200 bytes cannot take ones of 100, so the target is refused by its element size.
    ASSERT_EQ(CItem().Create(otherSize, kTestFileType, 200, 5), 0);
    CItem wide;
    ASSERT_EQ(wide.Open(otherSize, kTestFileType, 1), 0);
    EXPECT_EQ(m_item.CopySelectedTo(wide), CItem::itemOutOfRange);
    CItem closed;
    EXPECT_EQ(m_item.CopySelectedTo(closed), CItem::itemNotOpen);
}

TEST_F(CItemMaintainTest, FillListShowsChosenElementsAndEmptyRows)
{
    // Starts at sorted position 1 for three rows, with row 0 as the current one. A begin and an
    // end call surround the rows, giving five entries.
    m_item.FillList(1, 3, 0);
    ASSERT_EQ(m_item.rows.size(), 5u);
    const struct
    {
        int kind;
        const char* text;
        int row;
    } expected[] = {
        {CItem::listBegin, "", 1},
        {CItem::listCurrentElement, "bravo", 0},
        {CItem::listEmpty, "", 1}, // xray is in use but not chosen
        {CItem::listEmpty, "", 2},
        {CItem::listEnd, "", 1},
    };
    for (size_t i = 0; i < m_item.rows.size(); ++i)
    {
        EXPECT_EQ(m_item.rows[i].kind, expected[i].kind) << i;
        EXPECT_EQ(m_item.rows[i].text, expected[i].text) << i;
        EXPECT_EQ(m_item.rows[i].row, expected[i].row) << i;
    }

    // Rows past the end of the index are empty, however far down the list starts.
    m_item.rows.clear();
    // Four rows from position 9 of a ten-slot file: the first is a free slot, the other three lie
    // beyond the index. The loop skips the begin and end entries.
    m_item.FillList(9, 4, 5);
    ASSERT_EQ(m_item.rows.size(), 6u);
    for (size_t i = 1; i < 5; ++i)
        EXPECT_EQ(m_item.rows[i].kind, CItem::listEmpty);
}

} // namespace
