#include "CItemTestSupport.h"
#include "DebugLogCapture.h"

#include "core/CScorecard.h"
#include "platform/FileShare.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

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

} // namespace
