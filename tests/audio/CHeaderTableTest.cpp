#include "audio/CHeaderTable.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
// Checks the table against the model: every path held finds its own header, every other path
// finds none, and the count agrees.
void ExpectSame(CHeaderTable& table, const std::map<std::string, CHeaderTable::HeaderPtr>& model, int paths)
{
    EXPECT_EQ(table.size(), model.size());
    for (int i = 0; i < paths; ++i)
    {
        const std::string path = "/cuts/cut" + std::to_string(i) + ".wav";
        const auto held = model.find(path);
        CHeaderTable::HeaderPtr* found = table.Find(path);
        const CHeaderTable::HeaderPtr expected = held == model.end() ? nullptr : held->second;
        EXPECT_EQ(found ? *found : nullptr, expected) << path;
    }
}
} // namespace

// Drops in every order leave each other path findable: the table grows past many sizes and its
// neighbouring slots are moved back as entries go, so a path placed after a collision is lost if
// a move is wrong.
TEST(HeaderTableTest, EveryPathFindsItsOwnHeaderThroughGrowthReplacementAndDrops)
{
    constexpr int kPaths = 3000;
    std::pmr::unsynchronized_pool_resource pool;
    CHeaderTable table(&pool);
    std::map<std::string, CHeaderTable::HeaderPtr> model;
    const auto path = [](int i) { return "/cuts/cut" + std::to_string(i) + ".wav"; };
    for (int i = 0; i < kPaths; ++i)
    {
        auto header = std::make_shared<CAudioFileHeader>();
        table.Assign(path(i), header);
        model[path(i)] = header;
    }
    ExpectSame(table, model, kPaths);

    // A path assigned again holds the new header alone.
    auto replacement = std::make_shared<CAudioFileHeader>();
    table.Assign(path(7), replacement);
    model[path(7)] = replacement;
    ExpectSame(table, model, kPaths);

    for (int i = 0; i < kPaths; i += 3)
    {
        EXPECT_TRUE(table.Erase(path(i)));
        model.erase(path(i));
    }
    for (int i = kPaths - 2; i > 0; i -= 5)
        EXPECT_EQ(table.Erase(path(i)), model.erase(path(i)) == 1) << path(i);
    EXPECT_FALSE(table.Erase(path(0))) << "already dropped";
    EXPECT_FALSE(table.Erase("/cuts/other.wav"));
    ExpectSame(table, model, kPaths);

    for (auto& [name, header] : model)
        header->InUseCount = name.size() % 2;
    table.EraseIf([](const CHeaderTable::HeaderPtr& header) { return header->InUseCount == 0; });
    std::erase_if(model, [](const auto& entry) { return entry.second->InUseCount == 0; });
    ExpectSame(table, model, kPaths);

    // Dropped paths come back.
    for (int i = 0; i < kPaths; i += 3)
    {
        auto header = std::make_shared<CAudioFileHeader>();
        table.Assign(path(i), header);
        model[path(i)] = header;
    }
    ExpectSame(table, model, kPaths);
    size_t visited = 0;
    for (const auto& entry : table)
    {
        ++visited;
        EXPECT_EQ(model.at(std::string(entry.strPath)), entry.header);
    }
    EXPECT_EQ(visited, model.size());
}
