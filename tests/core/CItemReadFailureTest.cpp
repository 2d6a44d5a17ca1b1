// The test program's own read(2) and pread(2): the record engine reads through them, so one read
// of a chosen size can be made to fail (a page of the file that cannot be read), and the bytes
// read counted.
#include "CItemTestSupport.h"

#include "core/CScorecard.h"
#include "platform/FileShare.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{

size_t g_failReadsOf = 0;
uint64_t g_bytesRead = 0;

ssize_t Counted(ssize_t result)
{
    if (result > 0)
        g_bytesRead += static_cast<uint64_t>(result);
    return result;
}

size_t OpenDescriptors()
{
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

} // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t count)
{
    if (g_failReadsOf != 0 && count == g_failReadsOf)
    {
        errno = EIO;
        return -1;
    }
    return Counted(::syscall(SYS_read, fd, buffer, count));
}

// Reads at a position go through pread(2), under either of its names.
extern "C" ssize_t pread64(int fd, void* buffer, size_t count, off_t offset)
{
    if (g_failReadsOf != 0 && count == g_failReadsOf)
    {
        errno = EIO;
        return -1;
    }
    return Counted(::syscall(SYS_pread64, fd, buffer, count, offset));
}

extern "C" ssize_t pread(int fd, void* buffer, size_t count, off_t offset)
{
    return pread64(fd, buffer, count, offset);
}

namespace
{

TEST_F(CItemFixture, OpenOfAFileWhosePagesCannotBeReadLeavesItClosed)
{
    const size_t before = OpenDescriptors();
    TestItem item;
    g_failReadsOf = 10 * sizeof(TestElement); // one page
    const int code = item.Open(m_path, kTestFileType, 1);
    g_failReadsOf = 0;
    EXPECT_EQ(code, CItem::itemShortRead);
    EXPECT_FALSE(item.IsOpen());
    EXPECT_EQ(item.GetElement(0), nullptr);
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_EQ(item.Open(m_path, kTestFileType, 1), 0);
}

// Elements put straight into their slots of a created file, marked taken, as a run of adds
// leaves them but with no journal copy: an open keeps the ones its filter leaves by their header.
void PutElements(const std::string& path, const std::vector<std::pair<unsigned, const char*>>& elements)
{
    std::string file = TestFolder::Read(path);
    ITEM_HEADER header;
    std::memcpy(&header, file.data() + kItemHeaderOffset, sizeof header);
    for (const auto& [slot, text] : elements)
    {
        TestElement element = MakeElement(text);
        element.wIndex = static_cast<uint16_t>(slot);
        element.nChange = ++header.nChangeCounter;
        element.nChecksum = ElementChecksum(reinterpret_cast<const unsigned char*>(&element), sizeof element);
        file.replace(kItemPagesOffset + slot * sizeof element, sizeof element,
                     reinterpret_cast<const char*>(&element), sizeof element);
        CScorecard::Set(header.slotMap, static_cast<int>(slot));
        ++header.nAdds;
    }
    header.nChecksum = ItemHeaderChecksum(header);
    file.replace(kItemHeaderOffset, sizeof header, reinterpret_cast<const char*>(&header), sizeof header);
    TestFolder::Write(path, file);
}

// A file of four data pages (327 elements a page) with elements in use on the first and the
// third. The open reads every page; a refresh of the selection reads only the pages holding an
// element in use that is held in part (the filter left it), then the journal page. Free slots are
// not read again, nor an element held whole, which a new filter may leave.
TEST_F(CItemFixture, ARefreshOfTheSelectionReadsOnlyThePagesOfElementsInUseHeldInPart)
{
    constexpr unsigned kPerPage = 327;
    constexpr uint64_t kPage = kPerPage * sizeof(TestElement);
    struct Case
    {
        const char* name;
        std::vector<std::pair<unsigned, const char*>> elements;
        char leftByRefresh;
        uint64_t firstRefreshReads;
        uint64_t secondRefreshReads;
        std::vector<std::string> chosen;
    };
    const Case cases[] = {
        {"every element chosen", {{0, "a"}, {2 * kPerPage, "c"}}, 'x', 0, 0, {"a", "c"}},
        {"one left, the same filter", {{0, "a"}, {1, "xb"}, {2 * kPerPage, "c"}}, 'x', 2 * kPage, 2 * kPage,
         {"a", "c"}},
        {"left on two pages, a new filter", {{0, "a"}, {1, "xb"}, {2 * kPerPage + 5, "xc"}}, 'a', 3 * kPage, 0,
         {"xb", "xc"}},
    };
    for (const Case& c : cases)
    {
        const std::string path = m_folder.Path(std::string(c.name) + ".DAT");
        ASSERT_EQ(CItem().Create(path, kTestFileType, sizeof(TestElement), 4 * kPerPage), 0) << c.name;
        PutElements(path, c.elements);
        TestItem item;
        g_bytesRead = 0;
        ASSERT_EQ(item.Open(path, kTestFileType, 2), 0) << c.name;
        EXPECT_GE(g_bytesRead, 4 * kPage) << c.name;
        item.leftBy = c.leftByRefresh;
        g_bytesRead = 0;
        ASSERT_EQ(item.RefreshSelection(), 0) << c.name;
        EXPECT_EQ(g_bytesRead, c.firstRefreshReads) << c.name;
        g_bytesRead = 0;
        ASSERT_EQ(item.RefreshSelection(), 0) << c.name;
        EXPECT_EQ(g_bytesRead, c.secondRefreshReads) << c.name;
        std::vector<std::string> chosen;
        for (int position = 0; position < item.GetChosenCount(); ++position)
            chosen.push_back(Text(item.GetSortedElement(position)));
        EXPECT_EQ(chosen, c.chosen) << c.name;
        EXPECT_EQ(item.GetInUseCount(), c.elements.size()) << c.name;
    }
}

// A save lets the header go before it writes its journal copy and its element. A refresh in that
// gap finds the copy missing and waits for the save's slot; once the save is done the copy is
// there, and the refresh reads the journal and the slot it names, not the file's eight pages.
TEST_F(CItemFixture, ARefreshThatWaitedOutASaveInItsGapCatchesUpThroughTheJournal)
{
    constexpr unsigned kPerPage = 327;
    constexpr uint64_t kPage = kPerPage * sizeof(TestElement);
    const std::string path = m_folder.Path("EIGHT.DAT");
    ASSERT_EQ(CItem().Create(path, kTestFileType, sizeof(TestElement), 8 * kPerPage), 0);
    TestItem a;
    TestItem b;
    ASSERT_EQ(a.Open(path, kTestFileType, 1), 0);
    TestElement element = MakeElement("one");
    ASSERT_EQ(a.AddElement(&element), 0);
    ASSERT_EQ(b.Open(path, kTestFileType, 2), 0);

    const std::string before = TestFolder::Read(path);
    uint16_t owner = 0;
    ASSERT_EQ(a.LockElement(&element, &owner), 0);
    std::strcpy(element.text, "saved");
    ASSERT_EQ(a.SaveElement(&element), 0);
    const std::string after = TestFolder::Read(path);
    // The save as it stands in its gap: its header written, its slot's lock held, nothing else.
    std::string gap = before;
    gap.replace(kItemHeaderOffset, kItemHeaderSize, after.substr(kItemHeaderOffset, kItemHeaderSize));
    TestFolder::Write(path, gap);
    int saver = OpenShared(path, O_RDWR, FileShare::DenyNone);
    ASSERT_EQ(LockFileRegion(saver, kItemPagesOffset, sizeof(TestElement)), 0);
    // The save is done while B waits for its slot.
    int waits = 0;
    b.SetTickSource([&] {
        if (waits++ == 0)
        {
            TestFolder::Write(path, after);
            ::close(saver);
            saver = -1;
        }
        return uint64_t(waits) * 500;
    });

    g_bytesRead = 0;
    ASSERT_EQ(b.Refresh(), 0);
    EXPECT_EQ(waits, 1);
    EXPECT_LT(g_bytesRead, 3 * kPage);
    EXPECT_EQ(Text(b.GetElement(0)), "saved");
    // The save was taken as seen: the next refresh reads the header only.
    g_bytesRead = 0;
    ASSERT_EQ(b.Refresh(), 0);
    EXPECT_EQ(g_bytesRead, kItemHeaderSize);
    if (saver >= 0)
        ::close(saver);
}

} // namespace
