/*
 * Tests how a story store opens a capture file, rebuilds or loads its index, and follows stories
 * that arrive later. Stories go in through the fixture's CaptureFileWriter, MakeStore prepares a
 * store, and Listed walks its ring so that the sequence numbers can be compared. The stores of one
 * test share the capture file and the index file, so an index left by one store decides how the
 * next one opens. The results of Open tell the ways apart: 0 after a rebuild, 1 for an index taken
 * whole, 5 for one loaded record by record, 3 without a capture file.
 */
#include "WireTestSupport.h"

#include "news/browser/CWireStoryFile.h"

namespace
{

// Small enough for a test to fill: at two blocks a story, 32 stories use up the file and the next
// one wraps to block 0.
constexpr uint32_t kCaptureBlocks = 64;

class WireStoryFileTest : public ::testing::Test
{
protected:
    // Gives a store that is configured and has its ring, but is not yet open, so that each test
    // can check the result of Open itself.
    std::unique_ptr<CWireStoryFile> MakeStore(bool bCaptureStation, uint16_t nRingSize = 1024)
    {
        auto store = std::make_unique<CWireStoryFile>(nRingSize, 0);
        // The configuration is a temporary that dies at the end of this statement, so the store
        // must not hold on to a reference to it.
        store->SetConfig(*MakeWireConfig(m_capturePath, bCaptureStation));
        EXPECT_EQ(store->AllocateRing(), 0);
        return store;
    }
    void AddStories(uint16_t nFirst, uint16_t nLast)
    {
        for (uint16_t n = nFirst; n <= nLast; ++n)
            m_firstBlocks[n] = m_writer.AddStory(Story(n));
    }
    // Sequence numbers of the listed stories, newest first.
    static std::vector<uint16_t> Listed(CWireStoryFile& store)
    {
        std::vector<uint16_t> sequences;
        uint16_t nSlot = store.GetHead();
        // The walk is bounded by the count and not by reaching the tail, so an empty ring gives an
        // empty list and a full one is passed through once.
        for (uint16_t i = 0; i < store.GetCount(); ++i, nSlot = store.NextSlot(nSlot))
            sequences.push_back(store.GetRecord(nSlot).Sequence());
        return sequences;
    }

    // Members are built in this order and destroyed in reverse: the folder must exist before the
    // paths and the writer, and is removed after the writer is gone.
    WireFolder m_folder;
    std::string m_capturePath = m_folder.Path("data.old/feed.cap");
    std::string m_indexPath = m_folder.Path("data.idx");
    CaptureFileWriter m_writer{m_capturePath, kCaptureBlocks};
    // Sequence number of a story to the block where it starts, as AddStory reported it.
    std::map<uint16_t, uint16_t> m_firstBlocks;
};

TEST_F(WireStoryFileTest, CaptureStationRebuildsAndWritesTheIndexBesideTheCaptureFile)
{
    AddStories(1, 5);
    auto store = MakeStore(true);
    EXPECT_EQ(store->Open(), 0);
    EXPECT_EQ(Listed(*store), (std::vector<uint16_t>{5, 4, 3, 2, 1}));

    const std::string index = WireFolder::Read(m_indexPath);
    ASSERT_EQ(index.size(), 1024u * kWireRecordSize);
    for (uint16_t i = 0; i < 5; ++i)
    {
        WIRE_INDEX_RECORD record;
        std::memcpy(&record, index.data() + i * kWireRecordSize, sizeof record);
        // Slot 0 holds the newest story, so slot i holds sequence 5 - i: slot 0 is story 5, slot 4
        // is story 1.
        EXPECT_EQ(record.Sequence(), 5 - i);
        EXPECT_EQ(record.FirstBlock(), m_firstBlocks[static_cast<uint16_t>(5 - i)]);
    }
    // Slots without a story are filled with '@'; five used slots of 1024 leave 1019.
    EXPECT_EQ(index.substr(5 * kWireRecordSize), std::string(1019u * kWireRecordSize, '@'));

    // The index now written is current: the next opening only checks it.
    store.reset();
    auto again = MakeStore(true);
    EXPECT_EQ(again->Open(), 1);
    EXPECT_EQ(Listed(*again), (std::vector<uint16_t>{5, 4, 3, 2, 1}));
}

TEST_F(WireStoryFileTest, OtherStationsFollowNewStoriesAndDropOverwrittenOnes)
{
    AddStories(1, 5);
    // The temporary capture station store leaves its index on disk and is destroyed with this
    // statement. The other station then finds that index and opens with 1 instead of rebuilding.
    MakeStore(true)->Open();
    auto store = MakeStore(false);
    ASSERT_EQ(store->Open(), 1);
    EXPECT_EQ(store->FollowNewStories(), 0);
    EXPECT_EQ(Listed(*store), (std::vector<uint16_t>{5, 4, 3, 2, 1}));

    AddStories(6, 7);
    EXPECT_EQ(store->FollowNewStories(), 0);
    EXPECT_EQ(Listed(*store), (std::vector<uint16_t>{7, 6, 5, 4, 3, 2, 1}));

    // The capture program reuses story 1's start block for a later story.
    WIRE_BLOCK start{};
    start.byType = kWireStoryStart;
    WriteLittleEndian16(start.bySequence, 8);
    m_writer.WriteBlock(m_firstBlocks[1], start, true);
    EXPECT_EQ(store->FollowNewStories(), 0);
    // Story 1 is dropped because its first block now carries sequence 8. The later stories keep
    // their own start blocks and stay listed.
    EXPECT_EQ(Listed(*store), (std::vector<uint16_t>{7, 6, 5, 4, 3, 2}));

    // A capture station's store answers 1 to the same call that gives 0 on other stations.
    EXPECT_EQ(MakeStore(true)->FollowNewStories(), 1);
}

TEST_F(WireStoryFileTest, StoreOpenedOnAnEmptyCaptureFileFollowsTheFirstStories)
{
    auto store = MakeStore(false);
    store->Open();
    ASSERT_EQ(store->GetCount(), 0);
    AddStories(1, 2);
    EXPECT_EQ(store->FollowNewStories(), 0);
    EXPECT_EQ(Listed(*store), (std::vector<uint16_t>{2, 1}));
    // The second round starts from a ring that already has a head, unlike the first, which started
    // from an empty one.
    AddStories(3, 3);
    EXPECT_EQ(store->FollowNewStories(), 0);
    EXPECT_EQ(Listed(*store), (std::vector<uint16_t>{3, 2, 1}));
}

TEST_F(WireStoryFileTest, FollowingWrapsAtTheEndOfTheCaptureFile)
{
    // Each story takes two blocks; story 32 ends the file, story 33 starts again at block 0.
    AddStories(1, 31);
    auto store = MakeStore(false);
    // No index file exists yet, so this station too has to rebuild from the capture file, which
    // gives 0.
    ASSERT_EQ(store->Open(), 0);
    ASSERT_EQ(store->GetCount(), 31);
    // Story 32 takes blocks 62 and 63, story 33 blocks 0 and 1, story 34 blocks 2 and 3. The
    // end-of-data block then falls on block 4, where story 3 started.
    AddStories(32, 34);
    EXPECT_EQ(m_firstBlocks[33], 0);
    EXPECT_EQ(store->FollowNewStories(), 0);
    const std::vector<uint16_t> listed = Listed(*store);
    ASSERT_GE(listed.size(), 3u);
    EXPECT_EQ(std::vector<uint16_t>(listed.begin(), listed.begin() + 3), (std::vector<uint16_t>{34, 33, 32}));
    // Stories 1 and 2 were overwritten by 33 and 34, story 3's start by the end-of-data block.
    EXPECT_EQ(listed.back(), 4);
}

TEST_F(WireStoryFileTest, RebuildAfterAWrapMakesTheNewestStoryTheHead)
{
    // Stories 33 and 34 went to blocks 0-3, the end-of-data block over story 3's start.
    AddStories(1, 34);
    std::vector<uint16_t> expected;
    // Stories 34 down to 4 make 31 entries; 1 to 3 have lost their start blocks.
    for (uint16_t n = 34; n >= 4; --n)
        expected.push_back(n);
    // A text block that still belongs to story 3. Put in place of the end-of-data block, it leaves
    // the rebuild without a marker for where the newest data stops.
    WIRE_BLOCK text{};
    text.byType = CaptureFileWriter::kTextType;
    WriteLittleEndian16(text.bySequence, 3);
    // The case without an end-of-data block must stay last, because it changes the shared capture
    // file for whatever follows.
    const struct
    {
        const char* name;
        bool bCaptureStation;
        bool bEndOfData;
    } cases[] = {
        {"capture station", true, true},
        {"other station", false, true},
        {"no end-of-data block", false, false},
    };
    for (const auto& c : cases)
    {
        if (!c.bEndOfData)
            m_writer.WriteBlock(m_writer.NextBlock(), text, true);
        // Without this, the index written in the capture station's pass would be found by the next
        // one, and Open would not have to rebuild. Removing a file that does not exist is no
        // error.
        std::filesystem::remove(m_indexPath);
        auto store = MakeStore(c.bCaptureStation);
        EXPECT_EQ(store->Open(), 0) << c.name;
        // The result is not compared because it depends on the station; a capture station answers
        // 1. What matters is that the call leaves the list as the rebuild made it.
        store->FollowNewStories();
        EXPECT_EQ(Listed(*store), expected) << c.name;
    }

    // The index the capture station wrote loads whole on the next opening.
    WIRE_BLOCK end{};
    end.byType = kWireEndOfData;
    // The marker carries the number after the newest story, 34, and restores the state that the
    // last case above destroyed.
    WriteLittleEndian16(end.bySequence, 35);
    m_writer.WriteBlock(m_writer.NextBlock(), end, true);
    std::filesystem::remove(m_indexPath);
    MakeStore(true)->Open();
    auto store = MakeStore(false);
    EXPECT_EQ(store->Open(), 1);
    EXPECT_EQ(store->FollowNewStories(), 0);
    EXPECT_EQ(Listed(*store), expected);
}

TEST_F(WireStoryFileTest, CaptureStationRebuildsWhenTheRingSizeGrows)
{
    // The index of 1024 records is refused by a ring of 2048, leaving the newest in slot 0.
    AddStories(1, 5);
    ASSERT_EQ(MakeStore(true, 1024)->Open(), 0);
    auto store = MakeStore(true, 2048);
    EXPECT_EQ(store->Open(), 0);
    EXPECT_EQ(Listed(*store), (std::vector<uint16_t>{5, 4, 3, 2, 1}));
    const std::string index = WireFolder::Read(m_indexPath);
    ASSERT_EQ(index.size(), 2048u * kWireRecordSize);
    EXPECT_EQ(index.substr(5 * kWireRecordSize), std::string(2043u * kWireRecordSize, '@'));
}

TEST_F(WireStoryFileTest, ArrivalOrderIndexLoadsRecordByRecord)
{
    AddStories(1, 5);
    std::string bytes;
    // Oldest first, and five records instead of a full ring of 1024, so the file cannot be taken
    // as a ring index.
    for (uint16_t n = 1; n <= 5; ++n)
    {
        const WIRE_INDEX_RECORD record = CaptureFileWriter::MakeRecord(Story(n), m_firstBlocks[n]);
        bytes.append(reinterpret_cast<const char*>(&record), sizeof record);
    }
    WireFolder::Write(m_indexPath, bytes);
    auto store = MakeStore(false);
    EXPECT_EQ(store->Open(), 5);
    EXPECT_EQ(Listed(*store), (std::vector<uint16_t>{5, 4, 3, 2, 1}));
}

TEST_F(WireStoryFileTest, RefusedRingIndexLoadsNewestFirst)
{
    // The index of 1024 records, newest first, is refused by a ring of 2048.
    AddStories(1, 5);
    ASSERT_EQ(MakeStore(true, 1024)->Open(), 0);
    // Unlike the capture station in the same situation, this station does not rebuild; it takes
    // over the records of the refused index.
    auto store = MakeStore(false, 2048);
    EXPECT_EQ(store->Open(), 5);
    EXPECT_EQ(Listed(*store), (std::vector<uint16_t>{5, 4, 3, 2, 1}));
    // A further story shows that the head was set properly: it has to land in front of story 5.
    AddStories(6, 6);
    EXPECT_EQ(store->FollowNewStories(), 0);
    EXPECT_EQ(Listed(*store), (std::vector<uint16_t>{6, 5, 4, 3, 2, 1}));
}

TEST_F(WireStoryFileTest, BlocksWrapToTheStartOfTheFile)
{
    // An empty file has no block to deliver, so reading gives 30, while a rebuild still succeeds
    // with no stories.
    WireFolder::Write(m_capturePath, "");
    auto empty = MakeStore(false);
    ASSERT_EQ(empty->OpenDataFile(m_capturePath), 0);
    WIRE_BLOCK block{};
    EXPECT_EQ(empty->ReadBlock(block, 0), 30);
    EXPECT_EQ(empty->RebuildIndex(), 0);
    EXPECT_EQ(empty->GetCount(), 0);

    // Three whole blocks and a part of one, which is never delivered.
    std::string bytes;
    // A block is 256 bytes: one type byte, two sequence bytes and 253 data bytes. With the 7 bytes
    // of "partial" the file has 775 bytes, which still count as 3 blocks.
    for (char c : {'a', 'b', 'c'})
        bytes += std::string(1, static_cast<char>(2)) + std::string(2, '\0') + std::string(253, c);
    WireFolder::Write(m_capturePath, bytes + "partial");
    auto store = MakeStore(false);
    ASSERT_EQ(store->OpenDataFile(m_capturePath), 0);
    EXPECT_EQ(store->GetFileBlocks(), 3u);
    for (const int nCursor : {0, 1})
    {
        // A position past the end goes to block 0 and is not taken modulo the length: 10 modulo 3
        // would be block 1, which holds 'b'.
        EXPECT_EQ(store->SeekBlock(10, nCursor), 1);
        ASSERT_EQ(store->ReadBlock(block, nCursor), 0);
        EXPECT_EQ(block.byData[0], 'a');
    }
    ASSERT_EQ(store->SeekBlock(2, 0), 1);
    ASSERT_EQ(store->ReadBlock(block, 0), 0);
    EXPECT_EQ(block.byData[0], 'c');
    // Reading moves the cursor on, so after the last block, 2, the next read delivers block 0
    // again.
    ASSERT_EQ(store->ReadBlock(block, 0), 0);
    EXPECT_EQ(block.byData[0], 'a');
    // Cursors 0 and 1 were accepted above; a number beyond them is refused, with 30 by ReadBlock
    // and 3 by SeekBlock.
    EXPECT_EQ(store->ReadBlock(block, 5), 30);
    EXPECT_EQ(store->SeekBlock(0, 2), 3);
}

TEST_F(WireStoryFileTest, MissingCaptureFileFailsTheOpening)
{
    auto store = MakeStore(false);
    // Path creates the folder "none" but no file in it, so the missing file alone makes the
    // opening fail.
    store->SetConfig(*MakeWireConfig(m_folder.Path("none/feed.cap"), false));
    EXPECT_EQ(store->Open(), 3);
    EXPECT_EQ(store->FollowNewStories(), 3);
}

} // namespace
