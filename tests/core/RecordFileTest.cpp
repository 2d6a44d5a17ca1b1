/*
 * Exercises a slot record file: a header, a data area of 512-byte blocks, a table of 96-byte slots
 * and a block map with one byte per block. MakeRecordFile writes an empty file, the fixture opens
 * it into m_file, and AddRecord and ReadRecord drive the record calls. Results are checked through
 * those calls and in the raw bytes on disk. Closing, deleting and renaming return 0 or an error
 * code, while calls that yield a handle or a count return 0 on failure and leave the code in
 * RecordFileGetError. The last tests add a second context or a forked process to check locking and
 * freed blocks.
 */
#include "RecordFileTestSupport.h"
#include "RecordTestChild.h"

#include "platform/FileShare.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace
{

class RecordFileTest : public ::testing::Test
{
protected:
    // Writes a fresh empty file over m_path before opening it, so a test that calls this again
    // must close m_file first.
    void Open(uint32_t blockCount, uint32_t capacity, uint16_t mode, bool shared = false)
    {
        MakeRecordFile(m_path, blockCount, capacity, mode);
        ASSERT_EQ(RecordFileOpen(&m_file, m_path, shared), 0);
    }
    void TearDown() override
    {
        // A negative fd marks a context without a file, as in the header test, which never opens
        // m_file.
        if (m_file.fd >= 0)
            RecordFileClose(&m_file);
    }
    std::string FileBytes() const { return TestFolder::Read(m_path); }
    // Takes the map's offset and size from the header in m_file but the bytes from disk, so it
    // needs an open context and shows what was really written.
    std::string MapBytes() const
    {
        const std::string bytes = FileBytes();
        return bytes.substr(m_file.header.dwBlockMapOffset, m_file.header.dwBlockCount);
    }
    RECORD_SLOT Slot(uint32_t slot)
    {
        RECORD_SLOT entry{};
        // ASSERT_EQ cannot be used in a function that returns a value; after a failure the caller
        // goes on with the zeroed entry.
        EXPECT_EQ(RecordReadSlots(&m_file, &entry, slot, 1), 1);
        return entry;
    }

    TestFolder m_folder;
    // Initialised from m_folder, which therefore has to be declared first.
    std::string m_path = m_folder.Path("$search2.dat");
    RECORD_FILE m_file;
};

// A record carries 118 bytes of overhead, a 22-byte marker and a 96-byte copy of its slot. So 394
// bytes of data make exactly 512 and take one block, while 395 make 513 and take two.
TEST_F(RecordFileTest, RecordTakesWholeBlocksAndStartsWithItsMarker)
{
    Open(8, 10, 1);
    ASSERT_EQ(AddRecord(&m_file, "fits", std::string(394, 'a')), 1);
    // The explicit length keeps the NUL that stands for a free block; a plain literal would end
    // there.
    EXPECT_EQ(MapBytes().substr(0, 2), std::string("\xFF\0", 2));
    ASSERT_EQ(AddRecord(&m_file, "spills", std::string(395, 'b')), 1);
    EXPECT_EQ(MapBytes().substr(0, 4), std::string("\xFF\xFF\xFF\0", 4));

    const std::string bytes = FileBytes();
    EXPECT_EQ(bytes.substr(512, 22), "!@#$ RECORD_START $#@!");
    // Positions count from the data area, which starts at file offset 512, so the record at
    // position 512 begins at offset 1024.
    EXPECT_EQ(bytes.substr(512 + 512, 22), "!@#$ RECORD_START $#@!");
    const RECORD_SLOT second = Slot(1);
    EXPECT_EQ(second.dwPosition, 512u);
    EXPECT_EQ(second.dwLength, 118u + 395u);
    EXPECT_EQ(second.dwSerial, 2u);
    EXPECT_EQ(second.wState, 0);
    EXPECT_STREQ(second.key, "spills");
    // The copy behind the marker has to match the table entry byte for byte.
    EXPECT_EQ(std::memcmp(bytes.data() + 512 + 512 + 22, &second, sizeof second), 0);

    EXPECT_EQ(ReadRecord(&m_file, 0), std::string(394, 'a'));
    EXPECT_EQ(ReadRecord(&m_file, 1), std::string(395, 'b'));
    EXPECT_EQ(RecordFileGetCount(&m_file), 2);
    EXPECT_EQ(RecordFileGetCapacity(&m_file), 10);
}

TEST_F(RecordFileTest, ReadingStopsAtTheEndOfTheRecord)
{
    Open(8, 10, 1);
    ASSERT_EQ(AddRecord(&m_file, "short", "0123456789"), 1);
    RECORD_HANDLE handle;
    ASSERT_EQ(RecordOpen(&m_file, &handle, 0), 1);
    char buffer[64] = {};
    EXPECT_EQ(RecordRead(&m_file, &handle, buffer, 4), 4);
    // Asking for 60 bytes with 6 left gives a short count, not an error. Only the next read, which
    // starts at the end, fails.
    EXPECT_EQ(RecordRead(&m_file, &handle, buffer + 4, 60), 6);
    EXPECT_STREQ(buffer, "0123456789");
    EXPECT_EQ(RecordRead(&m_file, &handle, buffer, 1), 0);
    EXPECT_EQ(RecordFileGetError(&m_file), recordPastEnd);
    EXPECT_EQ(RecordRead(&m_file, nullptr, buffer, 1), 0);
    EXPECT_EQ(RecordFileGetError(&m_file), recordNoHandle);
    // Closing returns the code itself, where the read above returns 0 and leaves the code to be
    // fetched.
    EXPECT_EQ(RecordClose(&m_file, nullptr), recordNoHandle);
}

// Four blocks hold 4 * 512 = 2048 bytes. With three blocks full, 394 more bytes would end exactly
// at 2048 and are refused, while 393 end at 2047 and fit.
TEST_F(RecordFileTest, RecordThatWouldReachTheEndOfTheDataAreaIsRefused)
{
    Open(4, 10, 1);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(AddRecord(&m_file, "full block", std::string(394, 'x')), 1);
    EXPECT_EQ(AddRecord(&m_file, "too long", std::string(394, 'y')), 0);
    EXPECT_EQ(RecordFileGetError(&m_file), recordInconsistent);
    // Landing in slot 3 also shows that the refused create kept neither a slot nor the last block.
    EXPECT_EQ(AddRecord(&m_file, "one less", std::string(393, 'y')), 1);
    EXPECT_EQ(ReadRecord(&m_file, 3), std::string(393, 'y'));
    // Six slots are still unused, so this refusal is about blocks; its code differs from the one
    // for a record that is too long.
    EXPECT_EQ(AddRecord(&m_file, "no room", "z"), 0);
    EXPECT_EQ(RecordFileGetError(&m_file), recordNoRoom);
}

TEST_F(RecordFileTest, DeletingASlotMovesTheLaterSlotsDown)
{
    Open(64, 30, 1);
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(AddRecord(&m_file, "record " + std::to_string(i), "data " + std::to_string(i)), 1);
    // Taken before the delete, because slot 3 describes record 4 afterwards. Each record here fits
    // one block, so the value is 3 * 512 = 1536.
    const uint32_t freedPosition = Slot(3).dwPosition;

    ASSERT_EQ(RecordDelete(&m_file, 3), 0);
    EXPECT_EQ(RecordFileGetCount(&m_file), 9);
    RECORD_SLOT slots[10];
    // Reading is bounded by the capacity of 30, not by the count of 9, so all ten entries come
    // back.
    ASSERT_EQ(RecordReadSlots(&m_file, slots, 0, 10), 10);
    const char* expected[] = {"record 0", "record 1", "record 2", "record 4", "record 5",
                              "record 6", "record 7", "record 8", "record 9"};
    for (int i = 0; i < 9; ++i)
        EXPECT_STREQ(slots[i].key, expected[i]) << i;
    EXPECT_EQ(ReadRecord(&m_file, 3), "data 4");
    EXPECT_EQ(ReadRecord(&m_file, 8), "data 9");
    // The marker on disk is overwritten, so the freed block no longer looks like the start of a
    // record.
    EXPECT_EQ(FileBytes().substr(512 + freedPosition, 22), std::string(22, '@'));
    EXPECT_EQ(MapBytes()[freedPosition / 512], '\0');

    // The freed block is the first fit for the next record.
    ASSERT_EQ(AddRecord(&m_file, "new", "data new"), 1);
    EXPECT_EQ(Slot(9).dwPosition, freedPosition);
}

// With all 5 slots in use, nothing follows the last one that could be moved down over it. Records
// 2 to 4 end up in slots 1 to 3, and slot 4 must stop naming a record.
TEST_F(RecordFileTest, DeletingFromAFullTableLeavesNoCopyOfTheLastSlotPastTheCount)
{
    Open(32, 5, 1);
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(AddRecord(&m_file, "record " + std::to_string(i), "data " + std::to_string(i)), 1);
    ASSERT_EQ(RecordDelete(&m_file, 1), 0);
    EXPECT_EQ(RecordFileGetCount(&m_file), 4);
    EXPECT_EQ(ReadRecord(&m_file, 3), "data 4");
    // A copy of record 4 in the last slot would let a replace through it free record 4's blocks.
    RECORD_HANDLE handle;
    // Slot 4 is still within the capacity, so the refusal comes from its state and not from the
    // range check.
    EXPECT_EQ(RecordReplace(&m_file, &handle, 4, 3), 0);
    EXPECT_EQ(RecordFileGetError(&m_file), recordLocked);
    EXPECT_EQ(ReadRecord(&m_file, 3), "data 4");
}

TEST_F(RecordFileTest, HandleToAFreedRecordIsRefusedOnItsFirstRead)
{
    Open(8, 10, 1);
    ASSERT_EQ(AddRecord(&m_file, "doomed", "old data"), 1);
    ASSERT_EQ(AddRecord(&m_file, "other", "other data"), 1);
    RECORD_HANDLE stale;
    ASSERT_EQ(RecordOpen(&m_file, &stale, 0), 1);
    // Slot 0 now describes "other", while the handle was opened for "doomed". The read has to
    // notice this instead of returning bytes from a freed block.
    ASSERT_EQ(RecordDelete(&m_file, 0), 0);
    char buffer[16];
    EXPECT_EQ(RecordRead(&m_file, &stale, buffer, sizeof buffer), 0);
    EXPECT_EQ(RecordFileGetError(&m_file), recordMismatch);
}

// A replace has two phases: the new data goes to blocks of its own, and the close switches the
// slot over and releases the old blocks.
TEST_F(RecordFileTest, ReplaceWritesANewCopyAndFreesTheOldOnClose)
{
    Open(8, 10, 1);
    ASSERT_EQ(AddRecord(&m_file, "search", "short"), 1);
    const uint32_t oldPosition = Slot(0).dwPosition;
    RECORD_HANDLE handle;
    const std::string longer(600, 'L');
    ASSERT_EQ(RecordReplace(&m_file, &handle, 0, static_cast<uint32_t>(longer.size())), 1);
    ASSERT_EQ(RecordWrite(&m_file, &handle, longer.data(), static_cast<uint32_t>(longer.size())), 600);
    // Until the close, readers still find the old record.
    EXPECT_EQ(ReadRecord(&m_file, 0), "short");
    ASSERT_EQ(RecordClose(&m_file, &handle), 0);
    EXPECT_EQ(ReadRecord(&m_file, 0), longer);
    EXPECT_STREQ(Slot(0).key, "search");
    // The slot keeps its key and serial number across the replace; its position and length change.
    EXPECT_EQ(Slot(0).dwSerial, 1u);
    // 600 + 118 = 718 bytes need two blocks. Block 0 was still taken while they were chosen, so
    // they are blocks 1 and 2, and block 0 is free afterwards.
    EXPECT_EQ(MapBytes().substr(0, 4), std::string("\0\xFF\xFF\0", 4));
    EXPECT_EQ(FileBytes().substr(512 + oldPosition, 22), std::string(22, '@'));

    RecordKey renamed("renamed");
    ASSERT_EQ(RecordSetKey(&m_file, 0, renamed.bytes), 0);
    EXPECT_STREQ(Slot(0).key, "renamed");
    const RECORD_SLOT slot = Slot(0);
    // Renaming has to update both the table entry and the copy behind the marker, or the two would
    // disagree.
    EXPECT_EQ(std::memcmp(FileBytes().data() + 512 + slot.dwPosition + 22, &slot, sizeof slot), 0);
}

// With 5 slots, mode 0 holds four records, since it counts down and stops before slot 0. Modes 1
// and 2 use all five, upwards and downwards.
TEST_F(RecordFileTest, AllocationModesTakeSlotsInTheirOrder)
{
    const struct
    {
        uint16_t mode;
        std::vector<uint32_t> slots;
    } cases[] = {
        {0, {4, 3, 2, 1}}, // slot 0 is never taken
        {1, {0, 1, 2, 3, 4}},
        {2, {4, 3, 2, 1, 0}},
    };
    for (const auto& c : cases)
    {
        Open(16, 5, c.mode);
        for (uint32_t expected : c.slots)
        {
            ASSERT_EQ(AddRecord(&m_file, "k", "v"), 1) << c.mode;
            // dwSlotPosition is a file offset. Here the table starts at 512 + 16 * 512 = 8704, so
            // slot 3 lies at 8704 + 3 * 96 = 8992.
            EXPECT_EQ(m_file.dwSlotPosition, m_file.header.dwSlotTableOffset + expected * 96) << c.mode;
            EXPECT_EQ(ReadRecord(&m_file, expected), "v");
        }
        // At most 5 of the 16 blocks are in use, so it is the slots that have run out.
        EXPECT_EQ(AddRecord(&m_file, "k", "v"), 0) << c.mode;
        EXPECT_EQ(RecordFileGetError(&m_file), recordNoRoom) << c.mode;
        RecordFileClose(&m_file);
        // The counters still agree with the mode.
        ASSERT_EQ(RecordFileOpen(&m_file, m_path, false), 0) << c.mode;
        RecordFileClose(&m_file);
    }
}

TEST_F(RecordFileTest, RefusalsOfRecordOperations)
{
    Open(8, 10, 1);
    RECORD_HANDLE handle;
    // An empty file has its own code, even for a slot number within the capacity.
    EXPECT_EQ(RecordOpen(&m_file, &handle, 0), 0);
    EXPECT_EQ(RecordFileGetError(&m_file), recordNoRecords);
    ASSERT_EQ(AddRecord(&m_file, "one", "1"), 1);
    // Slot 1 exists but holds no record, which gives recordLocked; slot 10 is the first number
    // past the table.
    EXPECT_EQ(RecordOpen(&m_file, &handle, 1), 0);
    EXPECT_EQ(RecordFileGetError(&m_file), recordLocked);
    EXPECT_EQ(RecordOpen(&m_file, &handle, 10), 0);
    EXPECT_EQ(RecordFileGetError(&m_file), recordOutOfRange);
    // Deleting is measured against the count, so the same slot 1 is out of range here.
    EXPECT_EQ(RecordDelete(&m_file, 1), recordOutOfRange);
    RECORD_SLOT slots[3];
    // Slot 9 is the last of the table, so a request for three is cut to one. Starting at 10 is an
    // error.
    EXPECT_EQ(RecordReadSlots(&m_file, slots, 9, 3), 1);
    EXPECT_EQ(RecordReadSlots(&m_file, slots, 10, 1), 0);
    EXPECT_EQ(RecordFileGetError(&m_file), recordOutOfRange);
    RecordFileClose(&m_file);
    // A second close is refused, and the context can still report its error without a file.
    EXPECT_EQ(RecordFileClose(&m_file), recordNotOpen);
    EXPECT_EQ(RecordReadSlots(&m_file, slots, 0, 1), 0);
    EXPECT_EQ(RecordFileGetError(&m_file), recordNotOpen);

    Open(8, 10, 0);
    ASSERT_EQ(AddRecord(&m_file, "one", "1"), 1);
    // Mode 0 put the record in slot 9, yet the code names the mode and not the empty slot 0.
    EXPECT_EQ(RecordDelete(&m_file, 0), recordDeleteNeedsMode1);
}

// Rewrites a 32-bit field of the header (file offset).
void Patch(const std::string& path, size_t offset, uint32_t value, size_t size = 4)
{
    std::string bytes = TestFolder::Read(path);
    // With size 2 this copies the low half of the value on a little-endian machine and leaves the
    // next field alone. The offset plus the size must lie within the file.
    std::memcpy(bytes.data() + offset, &value, size);
    TestFolder::Write(path, bytes);
}

TEST_F(RecordFileTest, OpenChecksTheHeader)
{
    // Each intact file has data from 512 to 4608, slots to 5568 and a map of 8 bytes. A slot table
    // at 600 therefore lies inside the data, a cut to 3000 loses the table, and a cut to 20 ends
    // within the header, which is a read failure. 0x7FFFFFFF slots of 96 bytes exceed 32 bits, so
    // a wrapped product must not pass.
    const struct
    {
        const char* what;
        // The counter at offset 46 is judged by mode: 1 is wrong in mode 1, 9 with a capacity of
        // 10 is wrong in mode 0, and mode 2 accepts 3.
        uint16_t mode;
        std::function<void(const std::string&)> damage;
        int expected;
    } cases[] = {
        {"intact", 1, [](const std::string&) {}, 0},
        {"missing", 1, [](const std::string& p) { std::filesystem::remove(p); }, recordCannotOpen},
        {"version 3", 1, [](const std::string& p) { Patch(p, 2, 3, 2); }, recordBadVersion},
        {"mode 5", 1, [](const std::string& p) { Patch(p, 8, 5, 2); }, recordBadMode},
        {"used above capacity", 1, [](const std::string& p) { Patch(p, 38, 11); }, recordInconsistent},
        {"mode 1 counter", 1, [](const std::string& p) { Patch(p, 46, 1); }, recordInconsistent},
        {"mode 0 counter", 0, [](const std::string& p) { Patch(p, 46, 9); }, recordInconsistent},
        {"mode 2 counter unchecked", 2, [](const std::string& p) { Patch(p, 46, 3); }, 0},
        {"entry size", 1, [](const std::string& p) { Patch(p, 22, 50); }, recordInconsistent},
        {"block count", 1, [](const std::string& p) { Patch(p, 30, 9); }, recordInconsistent},
        {"data offset", 1, [](const std::string& p) { Patch(p, 10, 0); }, recordInconsistent},
        {"slot table inside data", 1, [](const std::string& p) { Patch(p, 18, 600); }, recordInconsistent},
        {"huge capacity", 1, [](const std::string& p) { Patch(p, 34, 0x7FFFFFFF); }, recordInconsistent},
        {"cut short", 1, [](const std::string& p) { std::filesystem::resize_file(p, 3000); }, recordInconsistent},
        {"header cut short", 1, [](const std::string& p) { std::filesystem::resize_file(p, 20); }, recordReadFailed},
    };
    for (const auto& c : cases)
    {
        MakeRecordFile(m_path, 8, 10, c.mode);
        c.damage(m_path);
        RECORD_FILE file;
        EXPECT_EQ(RecordFileOpen(&file, m_path, false), c.expected) << c.what;
        EXPECT_EQ(RecordFileGetError(&file), c.expected) << c.what;
        // A failed open must not leave a descriptor in the context, since the caller has nothing
        // to close then.
        EXPECT_EQ(file.fd >= 0, c.expected == 0) << c.what;
        if (file.fd >= 0)
            RecordFileClose(&file);
    }
}

TEST_F(RecordFileTest, ExclusiveOpenDeniesOtherWriters)
{
    Open(8, 10, 1);
    RECORD_FILE second;
    EXPECT_EQ(RecordFileOpen(&second, m_path, false), recordCannotOpen);
    // Asking to share does not help when the first holder opened the file for itself.
    EXPECT_EQ(RecordFileOpen(&second, m_path, true), recordCannotOpen);
    RecordFileClose(&m_file);
    EXPECT_EQ(RecordFileOpen(&second, m_path, false), 0);
    RecordFileClose(&second);
}

TEST_F(RecordFileTest, SharedContextsTakeSeparateSlotsAndBlocks)
{
    Open(32, 20, 1, true);
    RECORD_FILE other;
    ASSERT_EQ(RecordFileOpen(&other, m_path, true), 0);
    for (int i = 0; i < 6; ++i)
    {
        RECORD_FILE* file = i % 2 ? &other : &m_file;
        // 400 + 118 = 518 bytes take two blocks. A context working from an outdated header or map
        // would choose the slot or blocks the other has just taken.
        ASSERT_EQ(AddRecord(file, "k" + std::to_string(i), std::string(400, static_cast<char>('a' + i))), 1) << i;
    }
    for (uint32_t slot = 0; slot < 6; ++slot)
        EXPECT_EQ(ReadRecord(&other, slot), std::string(400, static_cast<char>('a' + slot)));
    // A finished record may be rewritten from any context.
    RECORD_HANDLE handle;
    ASSERT_EQ(RecordReplace(&other, &handle, 0, 3), 1);
    ASSERT_EQ(RecordWrite(&other, &handle, "new", 3), 3);
    ASSERT_EQ(RecordClose(&other, &handle), 0);
    EXPECT_EQ(ReadRecord(&m_file, 0), "new");
    // Slot 0 holds a finished record, but a shared context may not delete it.
    EXPECT_EQ(RecordDelete(&m_file, 0), recordOutOfRange);

    // While another open holds the header, a shared create cannot read it.
    const int holder = OpenShared(m_path, O_RDWR, FileShare::DenyNone);
    // Covers the 52 header bytes that start at file offset 2.
    ASSERT_EQ(LockFileRegion(holder, 2, 52), 0);
    RecordKey key("blocked");
    EXPECT_EQ(RecordCreate(&m_file, &handle, key.bytes, 10), 0);
    EXPECT_EQ(RecordFileGetError(&m_file), recordHeaderUnreadable);
    ::close(holder);
    // The same context works again without being reopened, so the failed create left nothing
    // behind.
    EXPECT_EQ(AddRecord(&m_file, "free again", "x"), 1);

    // Every lock taken on the way has been let go.
    const int checker = OpenShared(m_path, O_RDWR, FileShare::DenyNone);
    // Both contexts are still open, so a region that either had left locked would make this lock
    // on the whole file fail.
    EXPECT_EQ(LockFileRegion(checker, 0, std::filesystem::file_size(m_path)), 0);
    ::close(checker);
    RecordFileClose(&other);
}

TEST_F(RecordFileTest, SecondCloseOfAReplaceLeavesTheBlocksAnotherProcessTookAlone)
{
    Open(16, 10, 1, true);
    ASSERT_EQ(AddRecord(&m_file, "search", "old"), 1);
    const uint32_t oldPosition = Slot(0).dwPosition;
    // Kept after its first close, because the point of the test is to close it again once the old
    // block has a new owner.
    RECORD_HANDLE handle;
    ASSERT_EQ(RecordReplace(&m_file, &handle, 0, 3), 1);
    ASSERT_EQ(RecordWrite(&m_file, &handle, "new", 3), 3);
    ASSERT_EQ(RecordClose(&m_file, &handle), 0);

    // Another workstation's record goes into the blocks that the replace gave back.
    RecordTestChild child([&](RecordTestChild&) {
        // The child reports through exit codes, one per step, because a failed expectation would
        // be recorded only in its own copy of the process.
        RECORD_FILE other;
        if (RecordFileOpen(&other, m_path, true) != 0)
            return 10;
        if (AddRecord(&other, "theirs", "their data") != 1)
            return 11;
        RECORD_SLOT entry{};
        // Confirms that first fit reused the old block; otherwise the second close would have
        // nothing to damage.
        if (RecordReadSlots(&other, &entry, 1, 1) != 1 || entry.dwPosition != oldPosition)
            return 12;
        return RecordFileClose(&other) == 0 ? 0 : 13;
    });
    ASSERT_TRUE(child.Started());
    ASSERT_EQ(child.Join(), 0);

    // Succeeds again but must not repeat the release of the old block.
    EXPECT_EQ(RecordClose(&m_file, &handle), 0);
    EXPECT_EQ(ReadRecord(&m_file, 1), "their data");
    EXPECT_EQ(MapBytes()[oldPosition / 512], '\xFF');
    ASSERT_EQ(AddRecord(&m_file, "mine", "more"), 1);
    // Had the block been marked free, first fit would give it to this record, and "their data"
    // would be overwritten.
    EXPECT_NE(Slot(2).dwPosition, oldPosition);
    EXPECT_EQ(ReadRecord(&m_file, 0), "new");
    EXPECT_EQ(ReadRecord(&m_file, 1), "their data");
    EXPECT_EQ(ReadRecord(&m_file, 2), "more");
}

TEST_F(RecordFileTest, OpeningAnOpenContextClosesItsFileFirst)
{
    Open(8, 10, 1);
    const std::string otherPath = m_folder.Path("$search3.dat");
    // The file has to be made first, as opening a missing one fails with recordCannotOpen.
    MakeRecordFile(otherPath, 8, 10, 1);
    // The same file again: a left-over descriptor would deny this open its write access.
    EXPECT_EQ(RecordFileOpen(&m_file, m_path, false), 0);
    ASSERT_EQ(RecordFileOpen(&m_file, otherPath, false), 0);
    EXPECT_EQ(m_file.strPath, otherPath);

    // The first file is no longer held: another workstation may open it for itself.
    RecordTestChild child([&](RecordTestChild&) {
        RECORD_FILE other;
        // This exclusive open fails if the parent still holds a descriptor on the first file.
        if (RecordFileOpen(&other, m_path, false) != 0)
            return 10;
        return RecordFileClose(&other) == 0 ? 0 : 11;
    });
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(child.Join(), 0);
}

} // namespace
