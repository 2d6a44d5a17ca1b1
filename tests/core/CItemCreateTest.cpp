/*
 * Checks the layout of a newly created item file and the conditions under which one is created or
 * opened. The file starts with 512 bytes of text, followed by a header of 2082 bytes and then,
 * from offset 2594, the pages of elements with one journal page after them. The fixture supplies a
 * file with ten slots of 100 bytes, and the tests read its raw bytes or damage them before opening
 * it. Refusals are told apart by their codes, and a refused object has to stay closed.
 */
#include "CItemTestSupport.h"

#include "core/CCommonFile.h"
#include "platform/FileShare.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace
{

// Adds the bytes from the first offset up to, but not including, the second. The cast keeps bytes
// above 127 from being added as negative numbers where char is signed.
uint32_t ByteSum(const std::string& bytes, size_t from, size_t to)
{
    uint32_t sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += static_cast<unsigned char>(bytes[i]);
    return sum;
}

// A page holds as many whole elements as fit into 32768 bytes, but no more than the capacity, and
// one page is added for the journal. For 100 elements of 1978 bytes, 16 fit, the page has 16 *
// 1978 = 31648 bytes, and 7 pages plus 1 make 8. Going from 327 to 328 elements of 100 bytes costs
// one more page. Capacities of 1 to 16384 and element sizes of 14 to 32768 are accepted.
TEST(CItemGeometryTest, PagesFollowCapacityAndElementSize)
{
    const struct
    {
        unsigned capacity;
        unsigned elementSize;
        bool valid;
        unsigned perPage;
        unsigned pageSize;
        unsigned pageCount;
    } cases[] = {
        {100, 1978, true, 16, 31648, 8},
        {10, 100, true, 10, 1000, 2},
        {327, 100, true, 327, 32700, 2},
        {328, 100, true, 327, 32700, 3},
        {16384, 14, true, 2340, 32760, 9},
        {1, 32768, true, 1, 32768, 2},
        {0, 100, false, 0, 0, 0},
        {16385, 100, false, 0, 0, 0},
        {10, 13, false, 0, 0, 0},
        {10, 32769, false, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        ITEM_GEOMETRY geometry;
        ASSERT_EQ(ComputeItemGeometry(c.capacity, c.elementSize, geometry), c.valid) << c.capacity << "/" << c.elementSize;
        if (!c.valid)
            continue;
        EXPECT_EQ(geometry.wPerPage, c.perPage);
        EXPECT_EQ(geometry.wPageSize, c.pageSize);
        EXPECT_EQ(geometry.wPageCount, c.pageCount);
    }
}

TEST_F(CItemFixture, CreateWritesHeadersAndEmptyElementsCarryingTheirIndexes)
{
    const std::string bytes = TestFolder::Read(m_path);
    ASSERT_EQ(bytes.size(), 512u + 2082u + 2u * 1000u);
    // Building the string from a pointer ends it at the first zero byte, so only the leading text
    // is searched.
    EXPECT_NE(std::string(bytes.c_str()).find("ID#: 1-14-300-1-7\r\n\x1A"), std::string::npos);

    ITEM_HEADER header;
    std::memcpy(&header, bytes.data() + 512, sizeof header);
    EXPECT_EQ(header.wElementSize, 100);
    EXPECT_EQ(header.wCapacity, 10);
    EXPECT_EQ(header.wPageSize, 1000);
    EXPECT_EQ(header.wPageCount, 2);
    EXPECT_EQ(header.wPerPage, 10);
    EXPECT_EQ(header.nChangeCounter, 0u);
    // The sum leaves out the first four bytes of the header, as it cannot cover itself; the
    // elements below follow the same rule.
    EXPECT_EQ(header.nChecksum, ByteSum(bytes, 512 + 4, 512 + 2082));

    // Ten slots and ten journal places: the indexes run on through the journal page, so its
    // entries start out with 10 to 19.
    for (unsigned i = 0; i < 20; ++i)
    {
        const size_t at = 2594 + i * 100;
        ITEM_ELEMENT_HEADER element;
        std::memcpy(&element, bytes.data() + at, sizeof element);
        EXPECT_EQ(element.wIndex, i);
        EXPECT_EQ(element.wFlags, kElementFree);
        EXPECT_EQ(element.nChange, 0u);
        EXPECT_EQ(element.wOwner, 0);
        EXPECT_EQ(element.nChecksum, ByteSum(bytes, at + 4, at + 100));
        // Behind the 14 bytes of element header, the other 86 of the 100 hold the fill character.
        EXPECT_EQ(bytes.substr(at + 14, 86), std::string(86, '@'));
    }
}

TEST_F(CItemFixture, CreateOfTheLargerExampleWritesEightPages)
{
    const std::string path = m_folder.Path("large.dat");
    ASSERT_EQ(CItem().Create(path, kTestFileType, 1978, 100), 0);
    // Seven pages of 16 have room for 112 elements, yet the capacity reported below stays at the
    // 100 asked for.
    EXPECT_EQ(TestFolder::Read(path).size(), 512u + 2082u + 8u * 31648u);
    CItem item;
    ASSERT_EQ(item.Open(path, kTestFileType, 1), 0);
    EXPECT_EQ(item.GetCapacity(), 100);
    EXPECT_EQ(item.GetInUseCount(), 0);
}

TEST_F(CItemFixture, CreateRefusesBadGeometryAndAFileInUse)
{
    const std::string fresh = m_folder.Path("fresh.dat");
    // Create takes the element size before the capacity, the reverse of ComputeItemGeometry. A
    // refusal must come before the file is made, as the check for its absence shows.
    EXPECT_EQ(CItem().Create(fresh, kTestFileType, 10, 10), CItem::itemOutOfRange);
    EXPECT_EQ(CItem().Create(fresh, kTestFileType, 100, 0), CItem::itemOutOfRange);
    EXPECT_EQ(CItem().Create(fresh, kTestFileType, 100, 16385), CItem::itemOutOfRange);
    EXPECT_FALSE(std::filesystem::exists(fresh));

    CItem user;
    ASSERT_EQ(user.Open(m_path, kTestFileType, 1), 0);
    const std::string before = TestFolder::Read(m_path);
    // Creating over a file that someone has open must fail before anything is truncated, so the
    // bytes are compared as well as the code.
    EXPECT_EQ(CItem().Create(m_path, kTestFileType, 100, 5), CItem::itemCreateFailed);
    EXPECT_EQ(TestFolder::Read(m_path), before);

    EXPECT_EQ(CItem().Create(m_folder.Path("no/such/folder.dat"), kTestFileType, 100, 5), CItem::itemCreateFailed);
}

// Rewrites a 16-bit field of the item header (offset within the header).
void PatchHeader(const std::string& path, unsigned offset, uint16_t value)
{
    std::string bytes = TestFolder::Read(path);
    std::memcpy(bytes.data() + 512 + offset, &value, 2);
    TestFolder::Write(path, bytes);
}

using CItemOpenTest = CItemFixture;

// Each damage changes one thing in a sound file of 4594 bytes. Eleven slots are too many because
// one of the two pages is the journal, which leaves room for ten. A file cut to 4000 bytes has a
// whole header but lacks part of its pages, while 1000 bytes end inside the header and give a
// short read.
TEST_F(CItemOpenTest, DamagedOrForeignFilesAreRefusedAndLeaveTheObjectClosed)
{
    const struct
    {
        const char* what;
        std::function<void(const std::string&)> damage;
        uint32_t fileType;
        int expected;
    } cases[] = {
        {"intact", [](const std::string&) {}, kTestFileType, 0},
        {"other file type", [](const std::string&) {}, 301, CItem::itemBadHeader},
        {"missing file", [](const std::string& path) { std::filesystem::remove(path); }, kTestFileType, CItem::itemOpenFailed},
        {"foreign file", [](const std::string& path) { TestFolder::Write(path, std::string(5000, 'A')); },
         kTestFileType, CItem::itemBadHeader},
        {"16385 slots", [](const std::string& path) { PatchHeader(path, 26, 16385); }, kTestFileType, CItem::itemOutOfRange},
        {"more slots than pages", [](const std::string& path) { PatchHeader(path, 26, 11); }, kTestFileType, CItem::itemOutOfRange},
        {"no slots", [](const std::string& path) { PatchHeader(path, 26, 0); }, kTestFileType, CItem::itemOutOfRange},
        {"element size 0", [](const std::string& path) { PatchHeader(path, 24, 0); }, kTestFileType, CItem::itemOutOfRange},
        {"elements per page 0", [](const std::string& path) { PatchHeader(path, 32, 0); }, kTestFileType, CItem::itemOutOfRange},
        {"page size", [](const std::string& path) { PatchHeader(path, 28, 64000); }, kTestFileType, CItem::itemOutOfRange},
        {"page count", [](const std::string& path) { PatchHeader(path, 30, 60000); }, kTestFileType, CItem::itemOutOfRange},
        {"cut short", [](const std::string& path) { std::filesystem::resize_file(path, 4000); }, kTestFileType,
         CItem::itemOutOfRange},
        {"header cut short", [](const std::string& path) { std::filesystem::resize_file(path, 1000); }, kTestFileType,
         CItem::itemShortRead},
    };
    for (const auto& c : cases)
    {
        // Creates the file afresh for each case. This works only because the object of the round
        // before has gone out of scope, since a file in use is refused.
        ASSERT_EQ(CItem().Create(m_path, kTestFileType, 100, 10), 0);
        c.damage(m_path);
        CItem item;
        EXPECT_EQ(item.Open(m_path, c.fileType, 1), c.expected) << c.what;
        EXPECT_EQ(item.IsOpen(), c.expected == 0) << c.what;
        if (c.expected == 0)
        {
            EXPECT_EQ(item.Open(m_path, c.fileType, 1), CItem::itemAlreadyOpen);
        }
    }
}

TEST_F(CItemOpenTest, OperationsOnAClosedObjectReportNotOpen)
{
    CItem item;
    TestElement element = MakeElement("a");
    // Starts at a value other than 0, so the check shows that a failed check-out clears it.
    uint16_t owner = 5;
    EXPECT_EQ(item.AddElement(&element), CItem::itemNotOpen);
    EXPECT_EQ(item.LockElement(&element, &owner), CItem::itemNotOpen);
    EXPECT_EQ(owner, 0);
    EXPECT_EQ(item.RefreshSelection(), CItem::itemNotOpen);
    EXPECT_EQ(item.Maintain(), CItem::itemNotOpen);
    EXPECT_EQ(item.Resize(20), CItem::itemNotOpen);
    EXPECT_EQ(item.Backup("b.dat"), CItem::itemNotOpen);
    EXPECT_EQ(item.GetElement(0), nullptr);
    EXPECT_EQ(item.GetSortedElement(0), nullptr);
    // A copy that is not this user's is refused before the file is even looked at.
    element.wOwner = 3;
    EXPECT_EQ(item.SaveElement(&element), CItem::itemNotOwner);
}

} // namespace
