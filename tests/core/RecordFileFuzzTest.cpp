/*
 * Feeds damaged copies of a valid record file to the engine and checks that it answers with known
 * codes. One good file is built and kept in memory; each round writes a mutated copy of it and
 * opens that. If the open succeeds, the round reads, adds, replaces, renames and deletes records
 * in it. The mutator's seed is fixed.
 */
#include "RecordFileTestSupport.h"
#include "RecordTestMutator.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

const std::set<int> kCodes = {0,   recordCannotOpen, recordCannotClose, recordInconsistent, recordNotOpen,
                              recordSeekFailed, recordWriteFailed, recordReadFailed, recordOutOfRange, recordNoRoom,
                              recordNoRecords, recordMismatch, recordPastEnd, recordNoHandle, recordBadMode,
                              recordBadVersion, recordDeleteNeedsMode1, recordHeaderUnreadable, recordLocked,
                              recordNotOwner};

// Reads every slot's record in pieces, as far as the engine lets it.
void ReadAll(RECORD_FILE* file)
{
    char buffer[700];
    // Twelve slots go two past the ten that the file is made with, so slots out of range are tried
    // too.
    for (uint32_t slot = 0; slot < 12; ++slot)
    {
        RECORD_HANDLE handle;
        if (!RecordOpen(file, &handle, slot))
            continue;
        // The limit of 50 pieces, at most 35000 bytes, ends the loop even if damage makes a record
        // seem endless.
        for (int piece = 0; piece < 50 && RecordRead(file, &handle, buffer, sizeof buffer) > 0; ++piece)
        {
        }
        EXPECT_EQ(kCodes.count(RecordClose(file, &handle)), 1u);
    }
}

TEST(RecordFileFuzzTest, DamagedFilesGiveCodesNeverCrashes)
{
    TestFolder folder;
    const std::string path = folder.Path("fuzz.dat");
    MakeRecordFile(path, 12, 10, 1);
    {
        RECORD_FILE file;
        ASSERT_EQ(RecordFileOpen(&file, path, false), 0);
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(AddRecord(&file, "search " + std::to_string(i), std::string(300 + 200 * i, 'd')), 1);
        RecordFileClose(&file);
    }
    const std::string valid = TestFolder::Read(path);
    const size_t interesting = 512 + 12 * 512; // header and data area; the slots follow

    RecordTestMutator mutator(77);
    int opened = 0;
    for (int round = 0; round < 1000; ++round)
    {
        const std::string context = "round " + std::to_string(round);
        // The second argument is either 64 or 6656 + 960 = 7616, which takes in the header, the
        // data area and ten slots of 96 bytes.
        TestFolder::Write(path, mutator.Mutate(valid, mutator.Below(2) ? 64 : interesting + 10 * 96));
        RECORD_FILE file;
        const int code = RecordFileOpen(&file, path, round % 3 == 0);
        ASSERT_EQ(kCodes.count(code), 1u) << context << " code " << code;
        if (code != 0)
            continue;
        ++opened;
        ReadAll(&file);
        // A refusal (0) is fine in a damaged file; only a negative result fails.
        EXPECT_GE(AddRecord(&file, "added", std::string(mutator.Below(1500), 'a')), 0);
        RECORD_HANDLE handle;
        if (RecordReplace(&file, &handle, 0, 100))
        {
            RecordWrite(&file, &handle, std::string(100, 'r').data(), 100);
            RecordClose(&file, &handle);
        }
        RecordKey key("renamed");
        EXPECT_EQ(kCodes.count(RecordSetKey(&file, 1, key.bytes)), 1u) << context;
        EXPECT_EQ(kCodes.count(RecordDelete(&file, 0)), 1u) << context;
        ReadAll(&file);
        EXPECT_EQ(kCodes.count(RecordFileGetError(&file)), 1u) << context;
        RecordFileClose(&file);
    }
    // Were nearly every file refused at the open, the calls above would hardly be tested.
    EXPECT_GT(opened, 50);
}

} // namespace
