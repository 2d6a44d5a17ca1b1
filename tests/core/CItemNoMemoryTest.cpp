// Memory for the elements running out while a file is open. The work runs in a child process
// whose address space is then limited to what it already has, and which first takes every block
// of the engine's size its heap still holds: the engine's next block cannot be had.
#include "CItemTestSupport.h"
#include "RecordTestChild.h"

#include "core/CScorecard.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sys/resource.h>

namespace
{

// Elements of 16,000 bytes: two a page, and 65 fill the engine's first block of memory.
constexpr unsigned kWideElementSize = 16000;
constexpr unsigned kWideCapacity = 80;
constexpr unsigned kSlotsABlock = (1u << 20) / kWideElementSize;
// Slots 0 to 64 hold elements the filter chooses, 65 to 69 ones it leaves ('x'); the rest are free.
constexpr unsigned kFirstLeftSlot = kSlotsABlock;
constexpr unsigned kLeftSlotsEnd = kSlotsABlock + 5;

// Where the blocks taken are stored: an allocation only tested could be left out by the compiler.
void* volatile g_lastTaken = nullptr;

// The address space is held to what the process has now, and the heap is emptied of every piece
// of the engine's block size, so that no new block can be had. Small allocations still can.
bool RunOutOfBlocks()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    uint64_t kiloBytes = 0;
    while (status >> key)
    {
        if (key == "VmSize:" && status >> kiloBytes)
            break;
        status.ignore(1 << 10, '\n');
    }
    if (kiloBytes == 0)
        return false;
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0)
        return false;
    limit.rlim_cur = (kiloBytes << 10) + (256u << 10);
    if (::setrlimit(RLIMIT_AS, &limit) != 0)
        return false;
    for (;;)
    {
        void* block = std::malloc(size_t{kSlotsABlock} * kWideElementSize);
        g_lastTaken = block;
        if (!block)
            return true;
    }
}

class CItemNoMemoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
#if defined(__SANITIZE_ADDRESS__)
        GTEST_SKIP() << "the address sanitizer needs more address space than a limit leaves";
#endif
    }

    // The file anew, with no journal copy naming an element.
    void MakeFile()
    {
        ASSERT_EQ(CItem().Create(m_path, kTestFileType, kWideElementSize, kWideCapacity), 0);
        std::string file = TestFolder::Read(m_path);
        ITEM_HEADER header;
        std::memcpy(&header, file.data() + kItemHeaderOffset, sizeof header);
        for (unsigned slot = 0; slot < kLeftSlotsEnd; ++slot)
        {
            std::string element(kWideElementSize, '\0');
            auto* head = reinterpret_cast<ITEM_ELEMENT_HEADER*>(element.data());
            head->wIndex = static_cast<uint16_t>(slot);
            head->nChange = ++header.nChangeCounter;
            element.replace(kElementHeaderSize, 3, slot < kFirstLeftSlot ? "abc" : "xyz");
            head->nChecksum = ElementChecksum(reinterpret_cast<const unsigned char*>(element.data()), kWideElementSize);
            file.replace(kItemPagesOffset + slot * kWideElementSize, kWideElementSize, element);
            CScorecard::Set(header.slotMap, static_cast<int>(slot));
            ++header.nAdds;
        }
        header.nChecksum = ItemHeaderChecksum(header);
        file.replace(kItemHeaderOffset, sizeof header, reinterpret_cast<const char*>(&header), sizeof header);
        TestFolder::Write(m_path, file);
    }

    // Checks an element out and saves it with another text, as another workstation would.
    static void Rewrite(CItem& item, unsigned slot, const char* text)
    {
        std::string element(reinterpret_cast<const char*>(item.GetElement(static_cast<int>(slot))), kWideElementSize);
        auto* head = reinterpret_cast<ITEM_ELEMENT_HEADER*>(element.data());
        uint16_t owner = 0;
        ASSERT_EQ(item.LockElement(head, &owner), 0);
        element.replace(kElementHeaderSize, std::strlen(text), text);
        ASSERT_EQ(item.SaveElement(head), 0);
    }

    TestFolder m_folder;
    std::string m_path = m_folder.Path("$ITEMS.DAT");
};

// The elements the filter left are held by their header; reading one whole needs a block that
// cannot be had. Each way of reading it reports the lack of memory (and a walk gets no element)
// instead of using memory it does not have, and maintenance writes nothing.
TEST_F(CItemNoMemoryTest, ReadingAnElementHeldInPartReportsTheLackOfMemory)
{
    struct Case
    {
        const char* name;
        int changesByAnother;
        std::function<int(TestItem&)> read;
    };
    const Case cases[] = {
        {"maintenance", 0, [](TestItem& item) { return item.Maintain(); }},
        {"a refresh of the selection that chooses it", 0,
         [](TestItem& item) {
             item.leftBy = 'a';
             return item.RefreshSelection();
         }},
        {"catching up through the journal", 1, [](TestItem& item) { return item.Refresh(); }},
        {"catching up by reading again", 2, [](TestItem& item) { return item.Refresh(); }},
        {"a walk", 0,
         [](TestItem& item) {
             std::string copy(kWideElementSize, '\0');
             return item.GetElement(kFirstLeftSlot) == nullptr && !item.ReadSortedElement(kFirstLeftSlot, copy.data())
                        ? CItem::itemNoMemory
                        : CItem::itemOk;
         }},
    };
    for (const Case& c : cases)
    {
        MakeFile();
        RecordTestChild child([&](RecordTestChild& self) {
            TestItem item;
            if (item.Open(m_path, kTestFileType, 2) != 0 || item.GetChosenCount() != kSlotsABlock)
                return 100;
            self.Signal();
            if (!self.Wait() || !RunOutOfBlocks())
                return 101;
            return c.read(item);
        });
        ASSERT_TRUE(child.Started()) << c.name;
        ASSERT_TRUE(child.Wait()) << c.name;
        {
            TestItem other;
            ASSERT_EQ(other.Open(m_path, kTestFileType, 1), 0) << c.name;
            for (int change = 0; change < c.changesByAnother; ++change)
                Rewrite(other, kFirstLeftSlot + static_cast<unsigned>(change), "xnew");
        }
        const std::string before = TestFolder::Read(m_path);
        child.Signal();
        EXPECT_EQ(child.Join(), CItem::itemNoMemory) << c.name;
        EXPECT_EQ(TestFolder::Read(m_path), before) << c.name << ": the file was written";
    }
}

} // namespace
