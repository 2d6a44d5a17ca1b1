/*
 * Runs 600 mutated copies of a small index text through load, sort, search, marking and save.
 * Loading must return 1 whatever the damage, and each line that survives must be found again by
 * its own text; the other calls are mostly there to show that they return.
 */
#include "core/CCommaDelimit.h"

#include "support/TestFolder.h"
#include "RecordTestMutator.h"

#include <gtest/gtest.h>

namespace
{

TEST(CCommaDelimitFuzzTest, DamagedIndexesLoadSortAndSaveWithoutCrashing)
{
    TestFolder folder;
    const std::string path = folder.Path("$Wavelog125.idx");
    const std::string valid = "0,a.wav,03/05/2019 14:07:09,x,y\r\n"
                              "0,b.wav,03/04/2019 10:00:00,x\n"
                              "1,c.wav,12,\n\n"
                              "0,d.wav,-5,z,\n"
                              "0,e.wav\n";
    RecordTestMutator mutator(5);
    for (int round = 0; round < 600; ++round)
    {
        TestFolder::Write(path, mutator.Mutate(valid, valid.size()));
        CCommaDelimit index;
        index.SetFileName(path);
        ASSERT_EQ(index.Load(), 1) << round;
        // Name order has to be in place before the searches by name below; Sort afterwards goes
        // back to value order for Find.
        index.SortByName();
        for (int i = 0; i < index.GetCount(); ++i)
        {
            const std::string key = index.GetLine(i);
            EXPECT_NE(index.FindByName(key.c_str()), nullptr) << round;
        }
        index.Sort();
        index.Find("0,a.wav,03/05/2019 14:07:09,");
        index.Lookup("c.wav", nullptr, nullptr);
        index.SetAllMarks();
        index.AddLine("1,new,1,");
        // A save waits for the disk; a few of them are enough.
        if (round % 10 == 0)
        {
            ASSERT_TRUE(index.Save()) << round;
        }
    }
}

} // namespace
