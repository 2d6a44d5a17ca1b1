/*
 * Tests the ring of index records on its own: adding, writing to and reading from the index file,
 * checking which stories are still valid, and looking up names. Index files are mostly built byte
 * by byte from Record and FreeRecords, so no capture file has to be written. A full index is read
 * with ReadIndexFile, whose result, the newest slot or kWireNoSlot, is then handed to
 * ValidateFromNewest. ReadIndexSequential is the way in for files of other lengths. The last test
 * uses a second process to check the hold on the index file.
 */
#include "WireTestSupport.h"

#include "news/browser/CWireStoryIndex.h"
#include "platform/CFile.h"

#include <sys/wait.h>
#include <unistd.h>

namespace
{

WIRE_INDEX_RECORD Record(uint16_t nSequence, uint16_t nFirstBlock = 0)
{
    CAPTURE_STORY story = Story(nSequence);
    return CaptureFileWriter::MakeRecord(story, nFirstBlock);
}

// The file image of n unused slots, each byte an '@'.
std::string FreeRecords(int n)
{
    return std::string(static_cast<std::size_t>(n) * kWireRecordSize, '@');
}

std::string RecordBytes(const WIRE_INDEX_RECORD& record)
{
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

class WireStoryIndexTest : public ::testing::Test
{
protected:
    std::unique_ptr<CWireStoryIndex> MakeIndex(uint16_t nRingSize, uint16_t nShareMode = 0)
    {
        auto index = std::make_unique<CWireStoryIndex>(nRingSize, nShareMode);
        index->SetConfig(*MakeWireConfig(m_capturePath, false));
        EXPECT_EQ(index->AllocateRing(), 0);
        return index;
    }

    WireFolder m_folder;
    std::string m_capturePath = m_folder.Path("data.old/feed.cap");
    std::string m_indexPath = m_folder.Path("data.idx");
};

// The result is 0 for equal numbers, 1 if the first is later and 2 if the second is. Numbers wrap
// at 65536, so 0x0001 counts as later than 0xFFFF. 0xC001 is so far above 0x0001, by 0xC000, that
// it is taken as the older one before a wrap, while a gap of 0x7FFF still counts as plain order.
TEST(WireSequenceTest, LaterStoriesAcrossTheWrap)
{
    const struct
    {
        uint16_t a;
        uint16_t b;
        int nResult;
    } cases[] = {
        {0x0001, 0xFFFF, 1}, {0x8000, 0x0001, 1}, {0xC001, 0x0001, 2}, {0xC000, 0x7FFF, 1},
        {0x1234, 0x1234, 0}, {0x0002, 0x0001, 1}, {0x0001, 0x0002, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CWireStoryIndex::CompareSequence(c.a, c.b), c.nResult) << c.a << " " << c.b;
}

TEST_F(WireStoryIndexTest, RingKeepsTheNewestNStories)
{
    auto index = MakeIndex(1024);
    EXPECT_EQ(index->GetIndexPath(), m_indexPath);
    const WIRE_INDEX_RECORD first = Record(1);
    index->AddRecord(1, &first);
    // The first story goes to the last slot, where it is head and tail at once.
    EXPECT_EQ(index->GetHead(), 1023);
    EXPECT_EQ(index->GetTail(), 1023);
    EXPECT_EQ(index->GetSlug(1023), "STORY 1");

    for (uint16_t n = 2; n <= 1024 + 5; ++n)
    {
        const WIRE_INDEX_RECORD record = Record(n);
        index->AddRecord(1, &record);
    }
    EXPECT_EQ(index->GetCount(), 1024);
    EXPECT_EQ(index->GetRecord(index->GetHead()).Sequence(), 1029);
    // 1029 stories into 1024 slots push out the five oldest, so the tail is story 6. In a full
    // ring it lies directly before the head.
    EXPECT_EQ(index->GetRecord(index->GetTail()).Sequence(), 6);
    EXPECT_EQ(index->GetTail(), index->PreviousSlot(index->GetHead()));
}

TEST_F(WireStoryIndexTest, EmptyRingWritesFreeSlotsThatReadBackAsNoIndex)
{
    auto index = MakeIndex(1024);
    ASSERT_EQ(index->WriteIndexFile(), 1);
    EXPECT_EQ(WireFolder::Read(m_indexPath), FreeRecords(1024));
    // A file of free slots has the right length but no newest story, so the result is the same as
    // for a refused file.
    EXPECT_EQ(index->ReadIndexFile(), kWireNoSlot);
    EXPECT_EQ(index->GetHead(), 0);
    EXPECT_EQ(index->GetTail(), 0);
    EXPECT_EQ(index->GetCount(), 0);
}

TEST_F(WireStoryIndexTest, WrittenRingReadsBackNewestFirst)
{
    auto index = MakeIndex(1500);
    for (uint16_t n = 1; n <= 3; ++n)
    {
        const WIRE_INDEX_RECORD record = Record(n, n);
        index->AddRecord(1, &record);
    }
    ASSERT_EQ(index->WriteIndexFile(), 1);
    const std::string bytes = WireFolder::Read(m_indexPath);
    ASSERT_EQ(bytes.size(), 1500u * kWireRecordSize);
    // Slot 0 of the file is the newest story wherever the head stood in memory. MakeRecord does
    // not set the flag that AddRecord gives, so it is added for the comparison.
    EXPECT_EQ(bytes.substr(0, kWireRecordSize), RecordBytes([&] {
                  WIRE_INDEX_RECORD r = Record(3, 3);
                  r.byFlags = kWireListed;
                  return r;
              }()));
    EXPECT_EQ(bytes.substr(3 * kWireRecordSize), FreeRecords(1497));

    // A ring size that is no multiple of 1024 loads.
    auto loaded = MakeIndex(1500);
    EXPECT_EQ(loaded->ReadIndexFile(), 0);
    EXPECT_EQ(loaded->GetCount(), 3);
    EXPECT_EQ(loaded->GetTail(), 2);
    loaded->ValidateFromNewest(0);
    EXPECT_EQ(loaded->GetCount(), 3);
    // The file held kWireListed alone; after reading and validating, the record carries
    // kWireMatches as well.
    EXPECT_EQ(loaded->GetRecord(1).byFlags, kWireListed | kWireMatches);
    EXPECT_EQ(loaded->GetCategoryName(0), "NATIONAL");
    EXPECT_EQ(loaded->GetPriorityName(0), "NORMAL");
    EXPECT_EQ(loaded->GetDateTimeText(0), "03/07/2019 14:05");
}

TEST_F(WireStoryIndexTest, FileOfAnotherLengthIsRefused)
{
    // Exactly 1024 records, the sole length that a ring of 1024 accepts; one byte more or one
    // record less is refused.
    const std::string ring = RecordBytes(Record(7)) + FreeRecords(1023);
    const struct
    {
        std::string bytes;
        uint16_t nNewest;
    } cases[] = {
        {ring, 0},
        {ring + "x", kWireNoSlot},
        {ring.substr(0, ring.size() - kWireRecordSize), kWireNoSlot},
        {"x", kWireNoSlot},
    };
    for (const auto& c : cases)
    {
        WireFolder::Write(m_indexPath, c.bytes);
        auto index = MakeIndex(1024);
        EXPECT_EQ(index->ReadIndexFile(), c.nNewest) << c.bytes.size();
    }
}

TEST_F(WireStoryIndexTest, NewestIsTheLaterSequenceAndTheLowerSlotOnATie)
{
    // Its sequence, 9, would be the latest, so this record shows that a free slot takes no part in
    // the search for the newest.
    WIRE_INDEX_RECORD tagged = Record(9);
    std::memset(tagged.szSlug, '@', 20); // free, whatever else it holds
    const std::string bytes = RecordBytes(Record(5)) + RecordBytes(Record(8)) + RecordBytes(Record(8)) +
                              RecordBytes(tagged) + FreeRecords(1020);
    WireFolder::Write(m_indexPath, bytes);
    auto index = MakeIndex(1024);
    EXPECT_EQ(index->ReadIndexFile(), 1);
    // Three slots hold stories, but the count is 2: the run from the newest in slot 1 up to the
    // free slot 3.
    EXPECT_EQ(index->GetCount(), 2);
    EXPECT_FALSE(index->IsSlotUsed(3));
    EXPECT_TRUE(index->IsSlotUsed(2));
}

TEST_F(WireStoryIndexTest, ValidRunEndsWhereOverwrittenStoriesBegin)
{
    // Newest first: first blocks fall (30, 20, 10), cross the file's start (90, 60), then reach
    // the newest's blocks again (25): that story has been overwritten.
    const uint16_t blocks[] = {30, 20, 10, 90, 60, 25, 15};
    std::string bytes;
    for (uint16_t i = 0; i < 7; ++i)
        bytes += RecordBytes(Record(static_cast<uint16_t>(100 - i), blocks[i]));
    WireFolder::Write(m_indexPath, bytes + FreeRecords(1024 - 7));
    auto index = MakeIndex(1024);
    index->ValidateFromNewest(index->ReadIndexFile());
    // The newest story starts at block 30. After the jump from 10 up to 90 the walk is in older
    // data, so a start at 25, below 30, ends the run: slots 0 to 4 remain.
    EXPECT_EQ(index->GetCount(), 5);
    EXPECT_EQ(index->GetTail(), 4);
    // Stories behind the end of the run lose their flags, and their texts read as empty.
    EXPECT_EQ(index->GetRecord(5).byFlags, 0);
    EXPECT_EQ(index->GetSlug(5), "");
    EXPECT_EQ(index->GetCategoryName(5), "");

    // Without a newest slot there is nothing to keep, and the ring is emptied.
    index->ValidateFromNewest(kWireNoSlot);
    EXPECT_EQ(index->GetCount(), 0);
}

TEST_F(WireStoryIndexTest, SequentialIndexKeepsTheNewestRecords)
{
    // Arrival order, or newest first as a ring index of another size holds them.
    for (const bool bNewestFirst : {false, true})
    {
        std::string bytes;
        for (uint16_t i = 1; i <= 1030; ++i)
        {
            const uint16_t n = bNewestFirst ? 1031 - i : i;
            // Record 500 is a free one and must be skipped without using up a slot. Numbers 1030
            // down to 6 are 1025, less the skipped one 1024, which fills the ring and makes 6 the
            // tail.
            bytes += n == 500 ? FreeRecords(1) : RecordBytes(Record(n));
        }
        // The incomplete record at the end is ignored in both orders.
        WireFolder::Write(m_indexPath, bytes + "partial");
        auto index = MakeIndex(1024);
        ASSERT_EQ(index->ReadIndexSequential(), 1);
        EXPECT_EQ(index->GetCount(), 1024);
        EXPECT_EQ(index->GetRecord(index->GetHead()).Sequence(), 1030) << bNewestFirst;
        EXPECT_EQ(index->GetRecord(index->NextSlot(index->GetHead())).Sequence(), 1029) << bNewestFirst;
        EXPECT_EQ(index->GetRecord(index->GetTail()).Sequence(), 6) << bNewestFirst;
    }
}

TEST_F(WireStoryIndexTest, UnknownCodesHaveNoName)
{
    auto index = MakeIndex(1024);
    WIRE_INDEX_RECORD record = Record(1);
    record.cCategory = 'q';
    index->AddRecord(1, &record);
    // A code missing from the configured table gives an empty name and does not disturb the lookup
    // of the priority.
    EXPECT_EQ(index->GetCategoryName(index->GetHead()), "");
    EXPECT_EQ(index->GetPriorityName(index->GetHead()), "NORMAL");
}

TEST_F(WireStoryIndexTest, ShareModeTwoHoldsTheIndexAgainstOtherWriters)
{
    auto holder = MakeIndex(1024, 2);
    ASSERT_EQ(holder->WriteIndexFile(), 1);
    ASSERT_EQ(holder->HoldIndexFile(), 1);

    // Another process: it may read the index, but not write it.
    const pid_t child = ::fork();
    if (child == 0)
    {
        auto other = std::make_unique<CWireStoryIndex>(1024, 0);
        other->SetConfig(*MakeWireConfig(m_capturePath, false));
        // The index holds free slots, so kWireNoSlot is expected even from a good read. The 1 from
        // the sequential read is what shows that reading is allowed.
        const bool bRefused = other->AllocateRing() == 0 && other->WriteIndexFile() == 0 &&
                              other->ReadIndexFile() == kWireNoSlot && other->ReadIndexSequential() == 1;
        ::_exit(bRefused ? 0 : 1);
    }
    int status = -1;
    // Waiting here also makes sure that the child is done with the file before the hold is
    // released below.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // A second open in this process is refused as well, and only while the hold lasts.
    CFile writer;
    EXPECT_FALSE(writer.Open(m_indexPath, CFile::modeWrite | CFile::shareDenyNone));
    // Destroying the holder ends the hold, after which the same open succeeds.
    holder.reset();
    EXPECT_TRUE(writer.Open(m_indexPath, CFile::modeWrite | CFile::shareDenyNone));

    auto open = MakeIndex(1024, 0);
    // With share mode 0 the call also answers 1, but it keeps no other writer out.
    ASSERT_EQ(open->HoldIndexFile(), 1);
    CFile second;
    EXPECT_TRUE(second.Open(m_indexPath, CFile::modeWrite | CFile::shareDenyNone));
}

} // namespace
