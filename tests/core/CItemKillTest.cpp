/*
 * Runs several writers against one shared item file, kills them at work and checks that the file
 * still agrees with itself and with what they logged. ItemWriter is the body of each writer: it
 * takes over the elements an earlier generation left, then loops over refresh, check and one
 * logged change. The test stops the writers and compares the file's raw bytes with the logs'
 * expected values, since an engine's view in memory could differ from the file. At the end it
 * fills and empties the file through a new user, which shows that the slots are usable again.
 */
#include "CItemTestSupport.h"
#include "KilledWriters.h"

#include "core/CScorecard.h"
#include "DebugLogCapture.h"

#include <gtest/gtest.h>

#include <iostream>

namespace
{

constexpr uint32_t kSeed = 9402;
// A multiple of 8, so the slot map's bits fill whole bytes (40 / 8 = 5) and the last check can
// compare bytes.
constexpr unsigned kCapacity = 40;

// Relies on a text starting with its key and a '/'. Without a '/', find gives npos and the whole
// text is the key.
std::string KeyOf(const std::string& text)
{
    return text.substr(0, text.find('/'));
}

// A workstation's writer on the shared file: checks that its own elements hold what it wrote,
// then adds, rewrites or deletes one of them.
int ItemWriter(const std::string& path, int writer, int generation, WriterLog& log)
{
    // Each writer and generation gets its own sequence while generations stay below 1000: writer
    // 2, generation 3 seeds with 9402 + 2000 + 3 = 11405.
    std::mt19937 random(kSeed + 1000u * static_cast<uint32_t>(writer) + static_cast<uint32_t>(generation));
    // The dash ends the number, so "w1-" does not also match the elements of a writer 10.
    const std::string prefix = "w" + std::to_string(writer) + "-";
    TestItem item;
    // The user number is the same for all generations of a writer, so a check-out left by a killed
    // one is under its successor's own number. Adding 1 keeps it off 0, the owner of an element
    // not checked out.
    if (item.Open(path, kTestFileType, static_cast<uint16_t>(writer + 1)) != 0)
        return 10;
    // What a killed generation left is this one's to go on with.
    std::map<std::string, std::pair<int, std::string>> mine;
    for (int slot = 0; slot < item.GetCapacity(); ++slot)
    {
        const auto* element = static_cast<const TestElement*>(item.GetElement(slot));
        if (!(element->wFlags & kElementFree) && std::string(element->text).rfind(prefix, 0) == 0)
            mine[KeyOf(element->text)] = {slot, element->text};
    }
    // The loop has no end of its own: a writer leaves it by being killed or by returning the code,
    // 11 to 16, of the step that failed.
    for (int n = 0;; ++n)
    {
        if (item.Refresh() != 0)
            return 11;
        // No other writer touches elements with this prefix, so any difference after the refresh
        // is damage and not a rival's change.
        for (const auto& [key, stored] : mine)
        {
            const auto* element = static_cast<const TestElement*>(item.GetElement(stored.first));
            if ((element->wFlags & kElementFree) || stored.second != element->text)
                return 12;
        }
        const std::string tag = "g" + std::to_string(generation) + "n" + std::to_string(n);
        const unsigned choice = random() % 10;
        // With nothing to work on, an add is forced. With one to three elements, choices 0 to 4
        // add, 5 to 7 rewrite and 8 or 9 delete; with four, 0 to 7 rewrite. Four writers with four
        // elements each need 16 of the 40 slots, so an add is not expected to find the file full.
        if (mine.empty() || (mine.size() < 4 && choice < 5))
        {
            const std::string key = prefix + tag;
            const std::string text = WriterData(key, tag, key.size() + tag.size() + 2);
            TestElement element = MakeElement(text.c_str());
            // Begin comes before the change and End after it, so a kill between them leaves a
            // change logged as begun but not ended.
            log.Begin(key, tag, text.size());
            if (item.AddElement(&element) != 0)
                return 13;
            log.End();
            // AddElement has put the slot it chose into wIndex; later rounds find the element by
            // it.
            mine[key] = {element.wIndex, text};
            continue;
        }
        auto pick = mine.begin();
        std::advance(pick, static_cast<long>(random() % mine.size()));
        const std::string key = pick->first;
        TestElement copy;
        std::memcpy(&copy, item.GetElement(pick->second.first), sizeof copy);
        uint16_t owner = 0;
        if (item.LockElement(&copy, &owner) != 0)
            return 14;
        if (choice < 8)
        {
            const std::string text = WriterData(key, tag, key.size() + tag.size() + 2);
            std::strcpy(copy.text, text.c_str());
            log.Begin(key, tag, text.size());
            if (item.SaveElement(&copy) != 0)
                return 15;
            log.End();
            pick->second.second = text;
        }
        else
        {
            // No value stands for a deleted element, matching the nullopt the test uses for a key
            // missing from the file.
            log.Begin(key, std::nullopt);
            if (item.DeleteElement(&copy) != 0)
                return 16;
            log.End();
            mine.erase(pick);
        }
    }
}

TEST(CItemKillTest, KilledWritersLeaveTheSlotMapInStepWithTheElements)
{
    TestFolder folder;
    const std::string path = folder.Path("$ITEMS.DAT");
    ASSERT_EQ(CItem().Create(path, kTestFileType, 100, kCapacity), 0);
    // An optional lets the capture be ended by reset() before the checks, while the folder it was
    // given still exists.
    std::optional<DebugLogCapture> trace(std::in_place, folder);

    std::cout << "seed " << kSeed << std::endl;
    KilledWriters writers(4, kSeed, [&](int writer, int generation, WriterLog& log) {
        return ItemWriter(path, writer, generation, log);
    });
    writers.Run(300, 2000);
    writers.StopAll();
    std::cout << writers.Changes() << " changes, " << trace->Lines().size() << " repairs" << std::endl;
    trace.reset();
    for (const std::string& failure : writers.Failures())
        ADD_FAILURE() << failure;

    TestItem item;
    ASSERT_EQ(item.Open(path, kTestFileType, 9), 0);
    // As the file holds them: a slot's bit is set exactly when its element is in use.
    const std::string bytes = TestFolder::Read(path);
    ITEM_HEADER header;
    std::memcpy(&header, bytes.data() + kItemHeaderOffset, sizeof header);
    std::map<std::string, std::string> found;
    for (unsigned slot = 0; slot < kCapacity; ++slot)
    {
        TestElement element;
        // Slots lie end to end at the 100 bytes given to Create: slot 3 starts 300 bytes after
        // kItemPagesOffset.
        std::memcpy(&element, bytes.data() + kItemPagesOffset + slot * 100, sizeof element);
        const bool inUse = !(element.wFlags & kElementFree);
        EXPECT_EQ(CScorecard::Test(header.slotMap, static_cast<int>(slot)) != 0, inUse) << slot;
        if (inUse)
        {
            // emplace refuses a key already there, so one key held by two slots fails here.
            EXPECT_TRUE(found.emplace(KeyOf(element.text), element.text).second) << element.text;
        }
    }
    // A key may have more than one acceptable value, so the file's value has to be among them and
    // not equal to one fixed text.
    for (const auto& [key, values] : writers.Expected())
    {
        const auto at = found.find(key);
        const std::optional<std::string> value = at == found.end() ? std::nullopt : std::optional<std::string>(at->second);
        EXPECT_EQ(values.count(value), 1u) << key << (value ? " holds " + *value : " is missing");
    }
    // The other direction: an element whose key no writer logged must not be in the file.
    for (const auto& [key, text] : found)
        EXPECT_EQ(writers.Expected().count(key), 1u) << key;

    // Once maintenance has let the dead writers' check-outs go, a new writer can use every slot.
    ASSERT_EQ(item.Maintain(), 0);
    // The count rises with each successful add, and a failed one leaves the test through the
    // assertion, so the loop cannot spin.
    for (TestElement element = MakeElement("fill"); item.GetInUseCount() < kCapacity;)
        ASSERT_EQ(item.AddElement(&element), 0);
    TestElement extra = MakeElement("extra");
    EXPECT_EQ(item.AddElement(&extra), CItem::itemFull);
    for (int slot = 0; slot < static_cast<int>(kCapacity); ++slot)
    {
        TestElement copy;
        std::memcpy(&copy, item.GetElement(slot), sizeof copy);
        uint16_t owner = 0;
        ASSERT_EQ(item.LockElement(&copy, &owner), 0) << slot;
        ASSERT_EQ(item.DeleteElement(&copy), 0) << slot;
    }
    EXPECT_EQ(item.GetInUseCount(), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(item.GetHeader()->slotMap), kCapacity / 8),
              std::string(kCapacity / 8, '\0'));
}

} // namespace
