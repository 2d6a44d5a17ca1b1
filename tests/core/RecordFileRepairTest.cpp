#include "DebugLogCapture.h"
#include "RecordFileTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

// Four records of two blocks each (r0 in blocks 0-1 ... r3 in blocks 6-7), then the file is
// left as a process that died inside a change would leave it.
class RecordFileRepairTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        MakeRecordFile(m_path, 32, 10, 1);
        RECORD_FILE file;
        ASSERT_EQ(RecordFileOpen(&file, m_path, false), 0);
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(AddRecord(&file, Key(i), Data(i)), 1);
        m_header = file.header;
        ASSERT_EQ(RecordReadSlots(&file, m_slots, 0, 4), 4);
        RecordFileClose(&file);
    }

    static std::string Key(int i) { return "r" + std::to_string(i); }
    static std::string Data(int i) { return std::string(600, static_cast<char>('a' + i)); }

    // Writes slot entries from slot 0 on and the used count, as they stand in the file.
    void WriteSlots(const std::vector<RECORD_SLOT>& slots, uint32_t used)
    {
        std::string bytes = TestFolder::Read(m_path);
        std::memcpy(bytes.data() + m_header.dwSlotTableOffset, slots.data(), slots.size() * sizeof(RECORD_SLOT));
        std::memcpy(bytes.data() + 38, &used, sizeof used);
        TestFolder::Write(m_path, bytes);
    }
    void WriteBytes(uint64_t at, const std::string& what)
    {
        std::string bytes = TestFolder::Read(m_path);
        bytes.replace(at, what.size(), what);
        TestFolder::Write(m_path, bytes);
    }
    void MarkBlocks(uint32_t first, uint32_t count, char value)
    {
        WriteBytes(m_header.dwBlockMapOffset + first, std::string(count, value));
    }
    // What freeing a record does to its blocks: the marker overwritten, the map bytes cleared.
    void FreeRecordBlocks(int i)
    {
        WriteBytes(m_header.dwDataOffset + m_slots[i].dwPosition, std::string(22, '@'));
        MarkBlocks(m_slots[i].dwPosition / 512, 2, '\0');
    }
    static RECORD_SLOT Filler()
    {
        RECORD_SLOT filler;
        std::memset(&filler, 0x40, sizeof filler);
        return filler;
    }

    TestFolder m_folder;
    std::string m_path = m_folder.Path("$search2.dat");
    RECORD_FILE_HEADER m_header{};
    RECORD_SLOT m_slots[4]{};
};

TEST_F(RecordFileRepairTest, ExclusiveOpenFreesWhatADeathLeftAndKeepsEveryRecord)
{
    using Fixture = RecordFileRepairTest;
    const struct
    {
        const char* what;
        std::function<void(Fixture&)> damage;
        std::vector<int> records;
        size_t repairs;
    } cases[] = {
        {"intact", [](Fixture&) {}, {0, 1, 2, 3}, 0},
        // A delete of older builds freed the blocks and filled the slot, then died before the move.
        {"filler slot inside the count",
         [](Fixture& f) {
             f.FreeRecordBlocks(1);
             f.WriteSlots({f.m_slots[0], Filler(), f.m_slots[2], f.m_slots[3]}, 4);
         },
         {0, 2, 3}, 1},
        {"slot naming freed blocks", [](Fixture& f) { f.FreeRecordBlocks(1); }, {0, 2, 3}, 1},
        // ... and another record took the blocks before anyone opened the file.
        {"slot naming another record's blocks",
         [](Fixture& f) {
             RECORD_SLOT other = f.m_slots[1];
             other.dwSerial = 99;
             std::string start(kRecordMarker, 22);
             start.append(reinterpret_cast<const char*>(&other), sizeof other);
             f.WriteBytes(f.m_header.dwDataOffset + other.dwPosition, start);
             f.WriteSlots({f.m_slots[0], f.m_slots[1], f.m_slots[2], f.m_slots[3], other}, 5);
         },
         {0, 2, 3, 1}, 1},
        // A create died between taking its slot and closing the record.
        {"create cut short",
         [](Fixture& f) {
             RECORD_SLOT pending{};
             pending.wState = kRecordBeingCreated;
             f.MarkBlocks(8, 3, '\xFF');
             f.WriteSlots({f.m_slots[0], f.m_slots[1], f.m_slots[2], f.m_slots[3], pending}, 5);
         },
         {0, 1, 2, 3}, 2},
        // A delete died while moving the later slots down, before the count went down.
        {"move cut short",
         [](Fixture& f) { f.WriteSlots({f.m_slots[0], f.m_slots[2], f.m_slots[2], f.m_slots[3]}, 4); },
         {0, 2, 3}, 2},
        // A delete died after the count went down, before it freed the blocks.
        {"blocks of nobody", [](Fixture& f) { f.MarkBlocks(20, 4, '\xFF'); }, {0, 1, 2, 3}, 1},
        {"blocks of a record marked free", [](Fixture& f) { f.MarkBlocks(4, 1, '\0'); }, {0, 1, 2, 3}, 1},
    };
    for (const auto& c : cases)
    {
        SetUp();
        c.damage(*this);
        const std::string before = TestFolder::Read(m_path);
        DebugLogCapture trace(m_folder);
        RECORD_FILE file;
        ASSERT_EQ(RecordFileOpen(&file, m_path, false), 0) << c.what;
        EXPECT_EQ(trace.Lines().size(), c.repairs) << c.what;
        if (c.repairs == 0)
        {
            EXPECT_EQ(TestFolder::Read(m_path), before) << c.what;
        }
        ASSERT_EQ(RecordFileGetCount(&file), static_cast<long>(c.records.size())) << c.what;
        for (uint32_t slot = 0; slot < c.records.size(); ++slot)
        {
            const int i = c.records[slot];
            RECORD_SLOT entry{};
            ASSERT_EQ(RecordReadSlots(&file, &entry, slot, 1), 1) << c.what;
            EXPECT_STREQ(entry.key, Key(i).c_str()) << c.what;
            EXPECT_EQ(ReadRecord(&file, slot), Data(i)) << c.what;
        }
        EXPECT_EQ(MapBytes(m_path, file), BlocksNamed(&file)) << c.what;
        // The slots let go read as free ones, and the file takes new records again.
        RECORD_HANDLE handle;
        EXPECT_EQ(RecordOpen(&file, &handle, static_cast<uint32_t>(c.records.size())), 0) << c.what;
        EXPECT_EQ(AddRecord(&file, "new", "new data"), 1) << c.what;
        EXPECT_EQ(ReadRecord(&file, static_cast<uint32_t>(c.records.size())), "new data") << c.what;
        RecordFileClose(&file);
    }
}

} // namespace
