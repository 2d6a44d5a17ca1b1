#include "CItemTestSupport.h"
#include "RecordTestMutator.h"

#include <gtest/gtest.h>

namespace
{

bool IsItemCode(int code)
{
    return code >= 0 && code <= 19 && code != 13;
}

// Works a file over with every operation a workstation would use; nothing may crash and every
// result must be one of the engine's codes.
void Exercise(TestItem& item, const char* context)
{
    ASSERT_LE(item.GetInUseCount(), item.GetCapacity()) << context;
    ASSERT_LE(item.GetChosenCount(), item.GetInUseCount()) << context;
    for (int position = 0; position < item.GetCapacity(); ++position)
        ASSERT_NE(item.GetSortedElement(position), nullptr) << context;
    TestElement element = MakeElement("fuzz");
    EXPECT_TRUE(IsItemCode(item.AddElement(&element))) << context;
    if (ITEM_ELEMENT_HEADER* first = item.GetSortedElement(0))
    {
        TestElement copy{};
        std::memcpy(&copy, first, std::min<size_t>(sizeof copy, item.GetElementSize()));
        uint16_t owner = 0;
        EXPECT_TRUE(IsItemCode(item.LockElement(&copy, &owner))) << context;
        EXPECT_TRUE(IsItemCode(item.SaveElement(&copy))) << context;
    }
    EXPECT_TRUE(IsItemCode(item.Refresh())) << context;
    EXPECT_TRUE(IsItemCode(item.RefreshSelection())) << context;
    item.FillList(0, 12, 1);
}

TEST(CItemFuzzTest, DamagedFilesGiveCodesNeverCrashes)
{
    TestFolder folder;
    const std::string path = folder.Path("fuzz.dat");
    ASSERT_EQ(CItem().Create(path, kTestFileType, 100, 10), 0);
    {
        TestItem item;
        ASSERT_EQ(item.Open(path, kTestFileType, 1), 0);
        for (const char* text : {"one", "two", "xthree"})
        {
            TestElement element = MakeElement(text);
            ASSERT_EQ(item.AddElement(&element), 0);
        }
    }
    const std::string valid = TestFolder::Read(path);

    RecordTestMutator mutator(20240611);
    int opened = 0;
    for (int round = 0; round < 800; ++round)
    {
        const std::string damaged = mutator.Mutate(valid, 2594 + 200);
        const std::string context = "round " + std::to_string(round);
        if (round % 2 == 0)
        {
            // Damage found when the file is opened.
            TestFolder::Write(path, damaged);
            TestItem item;
            const int code = item.Open(path, kTestFileType, 1);
            ASSERT_TRUE(IsItemCode(code)) << context << " code " << code;
            if (item.IsOpen())
            {
                ++opened;
                Exercise(item, context.c_str());
                EXPECT_TRUE(IsItemCode(item.Maintain())) << context;
            }
        }
        else
        {
            // Damage that another workstation leaves behind while the file is open.
            TestFolder::Write(path, valid);
            TestItem item;
            ASSERT_EQ(item.Open(path, kTestFileType, 1), 0);
            TestFolder::Write(path, damaged);
            Exercise(item, context.c_str());
        }
    }
    // The damage must not have kept every file from opening, or the loaders went untested.
    EXPECT_GT(opened, 30);
}

} // namespace
