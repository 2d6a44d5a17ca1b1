/*
 * Four processes change one record file while they are killed at random moments; afterwards the
 * test checks that committed changes survived and that every slot and block can still be used. A
 * writer opens the file, checks it, makes one change between log.Begin and log.End and closes it.
 * KilledWriters turns those log lines into the values each key may hold, and the test compares the
 * final file with them. A writer that finds a fault returns a code from 10 to 15 that names the
 * step.
 */
#include "KilledWriters.h"
#include "RecordFileTestSupport.h"

#include "DebugLogCapture.h"

#include <gtest/gtest.h>

#include <iostream>

namespace
{

constexpr uint32_t kSeed = 9401;
constexpr uint32_t kCapacity = 32;
constexpr uint32_t kBlocks = 192;

// Every counted slot of an open file, read whole: key to data, or the failure that stopped it.
struct Listing
{
    std::map<std::string, std::string> data;
    std::map<std::string, uint32_t> slots;
    std::string failure;
};

// On a failure the maps come back empty, so look at failure before using data or slots. The test
// for count > 0 keeps a negative count from turning into a huge unsigned one.
Listing ListRecords(RECORD_FILE* file)
{
    Listing listing;
    const long count = RecordFileGetCount(file);
    for (uint32_t slot = 0; count > 0 && slot < static_cast<uint32_t>(count); ++slot)
    {
        RECORD_SLOT entry{};
        if (RecordReadSlots(file, &entry, slot, 1) != 1)
            return {{}, {}, "slot " + std::to_string(slot) + " unreadable"};
        const std::string key(entry.key, strnlen(entry.key, sizeof entry.key));
        const std::string data = ReadRecord(file, slot);
        // Failures are told by text that starts with "error". A writer's data starts with its key,
        // "w" and a number, or is empty, so it is not mistaken for one.
        if (data.rfind("error", 0) == 0)
            return {{}, {}, "slot " + std::to_string(slot) + " " + key + ": " + data};
        if (!listing.data.emplace(key, data).second)
            return {{}, {}, "key " + key + " twice"};
        listing.slots[key] = slot;
    }
    return listing;
}

// A station's writer: opens the file for itself, checks that every slot reads and that its own
// records hold what it wrote, then creates, replaces or deletes one of its records.
int SlotFileWriter(const std::string& path, int writer, int generation, WriterLog& log)
{
    // Writer 2 in generation 3 gets 9401 + 2000 + 3 = 11404, so a restarted writer does not repeat
    // the choices of the one before.
    std::mt19937 random(kSeed + 1000u * static_cast<uint32_t>(writer) + static_cast<uint32_t>(generation));
    const std::string prefix = "w" + std::to_string(writer) + "-";
    std::map<std::string, std::string> mine;
    for (int n = 0;; ++n)
    {
        RECORD_FILE file;
        int code = 0;
        // This code is taken to mean that another writer has the file open, so the writer waits;
        // any other failure is a fault.
        while ((code = RecordFileOpen(&file, path, false)) == recordCannotOpen)
            PauseMicroseconds(50);
        if (code != 0)
            return 10;
        const Listing listing = ListRecords(&file);
        if (!listing.failure.empty())
            return 11;
        // Only the writer's own records are compared, since the others change theirs between two
        // opens. The dash in the prefix keeps w1 apart from w10.
        std::map<std::string, std::string> found;
        for (const auto& [key, data] : listing.data)
            if (key.rfind(prefix, 0) == 0)
                found[key] = data;
        if (n == 0)
            mine = found; // what a killed generation left is this one's to go on with
        else if (found != mine)
            return 12;

        const std::string tag = "g" + std::to_string(generation) + "n" + std::to_string(n);
        const unsigned choice = random() % 10;
        // A writer with three records adds none, so four writers hold at most 12 of the 32 slots
        // and a failed add is not for want of one.
        if (mine.empty() || (mine.size() < 3 && choice < 5))
        {
            const std::string key = prefix + tag;
            const size_t length = random() % 1200;
            // Begin must come before the change and End after it: a kill in between then leaves
            // both outcomes allowed, where the other order could leave a change the test never
            // heard of.
            log.Begin(key, tag, length);
            const std::string data = WriterData(key, tag, length);
            if (AddRecord(&file, key, data) != 1)
                return 13;
            log.End();
            mine[key] = data;
        }
        else
        {
            auto pick = mine.begin();
            std::advance(pick, static_cast<long>(random() % mine.size()));
            const std::string key = pick->first;
            // Slot numbers hold only while the file stays open here, because a delete moves later
            // slots down; so they are looked up in this round's listing.
            const uint32_t slot = listing.slots.at(key);
            if (choice < 8)
            {
                const size_t length = random() % 1200;
                const std::string data = WriterData(key, tag, length);
                log.Begin(key, tag, length);
                RECORD_HANDLE handle;
                // A record of length 0 gets no write, and the replacement counts as done only once
                // RecordClose has returned 0.
                if (RecordReplace(&file, &handle, slot, static_cast<uint32_t>(length)) != 1 ||
                    (length && RecordWrite(&file, &handle, data.data(), static_cast<uint32_t>(length)) != static_cast<long>(length)) ||
                    RecordClose(&file, &handle) != 0)
                    return 14;
                log.End();
                mine[key] = data;
            }
            else
            {
                log.Begin(key, std::nullopt);
                if (RecordDelete(&file, slot) != 0)
                    return 15;
                log.End();
                mine.erase(key);
            }
        }
        RecordFileClose(&file);
    }
}

TEST(RecordFileKillTest, KilledExclusiveWritersLeaveEveryCommittedRecordAndNoLockedSlot)
{
    TestFolder folder;
    const std::string path = folder.Path("$search2.dat");
    MakeRecordFile(path, kBlocks, kCapacity, 1);
    // The optional lets the capture end at the reset below, before the test opens the file itself.
    std::optional<DebugLogCapture> trace(std::in_place, folder);

    std::cout << "seed " << kSeed << std::endl;
    KilledWriters writers(4, kSeed, [&](int writer, int generation, WriterLog& log) {
        return SlotFileWriter(path, writer, generation, log);
    });
    writers.Run(300, 2000);
    // Must come before Expected is used: it settles each writer's last change and leaves no
    // process that still changes the file.
    writers.StopAll();
    std::cout << writers.Changes() << " changes, " << trace->Lines().size() << " repairs" << std::endl;
    trace.reset();
    for (const std::string& failure : writers.Failures())
        ADD_FAILURE() << failure;

    RECORD_FILE file;
    ASSERT_EQ(RecordFileOpen(&file, path, false), 0);
    const Listing listing = ListRecords(&file);
    ASSERT_EQ(listing.failure, "");
    for (const auto& [key, values] : writers.Expected())
    {
        const auto found = listing.data.find(key);
        const std::optional<std::string> value =
            found == listing.data.end() ? std::nullopt : std::optional<std::string>(found->second);
        // If a kill cut a replacement short and no later change of that key was committed, both
        // the old and the new data pass.
        EXPECT_EQ(values.count(value), 1u) << key << (value ? " holds " + value->substr(0, 40) : " is missing");
    }
    for (const auto& [key, data] : listing.data)
        EXPECT_EQ(writers.Expected().count(key), 1u) << key;
    // No block is marked in use that no record holds, and none a record holds is marked free.
    EXPECT_EQ(MapBytes(path, file), BlocksNamed(&file));

    // A new writer can use every slot.
    while (RecordFileGetCount(&file) < kCapacity)
        ASSERT_EQ(AddRecord(&file, "fill", "filler"), 1) << RecordFileGetError(&file);
    EXPECT_EQ(AddRecord(&file, "one more", "x"), 0);
    EXPECT_EQ(RecordFileGetError(&file), recordNoRoom);
    for (uint32_t slot = 0; slot < kCapacity; ++slot)
    {
        RECORD_HANDLE handle;
        // Replacing the record in every slot shows that no killed writer left one locked.
        ASSERT_EQ(RecordReplace(&file, &handle, slot, 5), 1) << slot;
        ASSERT_EQ(RecordWrite(&file, &handle, "fresh", 5), 5) << slot;
        ASSERT_EQ(RecordClose(&file, &handle), 0) << slot;
        EXPECT_EQ(ReadRecord(&file, slot), "fresh") << slot;
    }
    // Each delete moves the rest down, so slot 0 is the next to go until none is left; then no
    // block may still be marked in use.
    while (RecordFileGetCount(&file) > 0)
        ASSERT_EQ(RecordDelete(&file, 0), 0);
    EXPECT_EQ(MapBytes(path, file), std::string(kBlocks, '\0'));
    RecordFileClose(&file);
}

} // namespace
