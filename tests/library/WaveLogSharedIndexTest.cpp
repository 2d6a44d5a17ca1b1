/*
 * Two writers save to the same index path while a reader loads it, and each load must give one
 * writer's complete set. A child and the test body both hold the same number of records under
 * different name prefixes. The test body saves, loads and checks in every round, so a partial or
 * mixed index shows up as a wrong count or a stray prefix.
 */
#include "library/CWaveLogIdxData.h"

#include "LibraryTestFiles.h"
#include "core/RecordTestChild.h"

#include <gtest/gtest.h>

#include <fmt/printf.h>

namespace
{

// Fills an index object with marked records named after the workstation.
void FillWith(CWaveLogIdxData& index, const std::string& who, int count)
{
    for (int i = 0; i < count; ++i)
    {
        std::string line = fmt::sprintf("1,%s%02d.wav,03/05/2019 14:07:09,,,00:00:01.00,,,,  1 KB,,,,,,,,,,,8000,    ,,,,"
                                        "03/05/2019 14:07:09",
                                        who, i);
        index.ParseLine(line.data())->mark = 1;
    }
}

TEST(WaveLogSharedIndexTest, AReaderSeesOneWholeIndexWhileAnotherWorkstationSavesIt)
{
    LibraryFolder folder;
    const std::string path = folder.Folder() + CWaveLogIdxData::kIndexFileName;
    constexpr int kRecords = 50;
    constexpr int kRounds = 200;
    std::atomic<int32_t> stop{0};
    CAudioFileHeaderCache cache;
    {
        // Puts an index on disk before the loops start, so a round whose own save returns false
        // still has a file to load.
        CWaveLogIdxData first(folder.Folder(), stop, cache);
        FillWith(first, "parent", kRecords);
        ASSERT_TRUE(first.SaveIndex(path));
    }

    RecordTestChild other([&](RecordTestChild& self) {
        CAudioFileHeaderCache childCache;
        CWaveLogIdxData index(folder.Folder(), stop, childCache);
        FillWith(index, "child", kRecords);
        // Signals only after the records are filled, so the child's saves can overlap the loop
        // below.
        self.Signal();
        int saved = 0;
        for (int i = 0; i < kRounds; ++i)
            saved += index.SaveIndex(path) ? 1 : 0;
        return saved > 0 ? 0 : 1;
    });
    ASSERT_TRUE(other.Started());
    ASSERT_TRUE(other.Wait());

    CWaveLogIdxData mine(folder.Folder(), stop, cache);
    FillWith(mine, "parent", kRecords);
    CWaveLogIdxData reader(folder.Folder(), stop, cache);
    int saved = 0;
    for (int i = 0; i < kRounds; ++i)
    {
        saved += mine.SaveIndex(path) ? 1 : 0;
        ASSERT_TRUE(reader.LoadIndex(path));
        ASSERT_EQ(reader.GetRecordCount(), kRecords) << "round " << i;
        // Five characters tell the writers apart: "parent00.wav" gives "paren" and "child00.wav"
        // gives "child".
        const std::string who = reader.GetRecordAt(0)->strFileName.substr(0, 5);
        for (int r = 0; r < kRecords; ++r)
            ASSERT_EQ(reader.GetRecordAt(r)->strFileName.substr(0, 5), who) << "round " << i;
    }
    // The child has to finish before the last load, so that no save is still running then.
    EXPECT_EQ(other.Join(), 0);
    EXPECT_GT(saved, 0);

    // The last writer's index stands, whole.
    ASSERT_TRUE(reader.LoadIndex(path));
    EXPECT_EQ(reader.GetRecordCount(), kRecords);
}

} // namespace
