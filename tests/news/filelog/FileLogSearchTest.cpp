/*
 * Checks the file of saved searches: its exact layout when new, the list built from it, and the
 * category search made without it. CreateFile lays out an empty file, OpenAndList fills the list,
 * and OpenFile has to come before searches are added or loaded. Listed numbers below zero are the
 * built-in one-off searches, while saved ones count from 0.
 */
#include "news/filelog/CFileLogSearch.h"
#include "support/TestFolder.h"

#include "core/CScorecard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{

// The offsets used here, such as 10 and 14, are not aligned for a 32-bit value, so the bytes are
// copied and not read through a pointer.
uint32_t U32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(FileLogSearchFile, CreatedFileHasTheEmptyLayout)
{
    TestFolder folder;
    const std::string path = folder.Path(CFileLogSearch::kFileName);
    ASSERT_TRUE(CFileLogSearch::CreateFile(path));
    EXPECT_FALSE(CFileLogSearch::CreateFile(path)); // never over another's searches

    const std::string bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), 215312u);
    // The values build on each other: 512 + 204800 = 205312, then 100 * 96 more give 214912, and
    // the final 400 make the file size of 215312.
    const struct
    {
        size_t at;
        uint32_t value;
    } fields[] = {{10, 512}, {14, 204800}, {18, 205312}, {22, 96}, {26, 214912}, {30, 400}, {34, 100}, {38, 0}, {46, 0}};
    for (const auto& field : fields)
        EXPECT_EQ(U32(bytes, field.at), field.value) << field.at;
    EXPECT_EQ(bytes[2], 2);
    EXPECT_EQ(bytes[8], 1);
    EXPECT_STREQ(bytes.data() + 62, "  do512 io205312 mo214912");
    // Each search for the first differing byte gives the end of a run: zeros up to 512, then 0x40
    // up to 214912, then zeros to the end.
    EXPECT_EQ(bytes.find_first_not_of('\0', 88), 512u);
    EXPECT_EQ(bytes.find_first_not_of('\x40', 512), 214912u);
    EXPECT_EQ(bytes.find_first_not_of('\0', 214912), std::string::npos);
    // The file is made beside its name and linked to it: nothing else is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Dir()), std::filesystem::directory_iterator()), 1);
}

TEST(FileLogSearchFile, ListsOneOffSearchesThenTheSavedOnesUpToTheFileSize)
{
    TestFolder folder;
    CFileLogSearch search;
    search.SetFilePath(folder.Path(CFileLogSearch::kFileName));
    search.OpenAndList();
    EXPECT_EQ(search.GetListCount(), 0); // no file yet

    ASSERT_TRUE(CFileLogSearch::CreateFile(search.GetFilePath()));
    search.OpenAndList();
    ASSERT_EQ(search.GetListCount(), 3);
    const char* names[] = {"Category Search", "Slug Search", "Text Search"};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(search.GetListName(i), names[i]);
        // The one-off searches are numbered -3, -2 and -1, in list order.
        EXPECT_EQ(search.GetListEntry(i).nNumber, i - 3);
    }

    ASSERT_EQ(search.OpenFile(), 0);
    // The file holds 100 searches, so the last of the 101 calls is refused and the list ends at 3
    // + 100.
    for (int i = 0; i < 101; ++i)
    {
        search.Reset();
        const std::string name = "Search " + std::to_string(i);
        std::strncpy(search.Search().szName, name.c_str(), 15);
        // The word goes into the second place and reads back from the first: gaps between words
        // are closed on the way.
        std::strncpy(search.Search().szHeadlineWords[1], "fire", 24);
        EXPECT_EQ(search.Add(), i < 100) << i;
    }
    search.BuildList();
    EXPECT_EQ(search.GetListCount(), 103);
    EXPECT_EQ(search.GetListName(3), "Search 0");
    EXPECT_EQ(search.GetListEntry(3).nNumber, 0);

    // A saved search reads back with its words.
    const int slot = search.FindByName("search 42");
    ASSERT_EQ(slot, 42);
    // FindByName ignores case and counts from 0, whereas Load counts from 1.
    ASSERT_TRUE(search.Load(slot + 1));
    EXPECT_STREQ(search.Search().szName, "Search 42");
    EXPECT_STREQ(search.Search().szHeadlineWords[0], "fire");
    search.CloseFile();
}

// The one-off category search takes a story category, also one beyond the wire table's length.
TEST(FileLogSearchFile, CategorySearchOfAStoryCategoryBeyondTheWireTable)
{
    STATION_CONFIG config;
    config.values.nWireCategoryCount = 2;
    config.values.nStoryCategoryCount = 10;
    CFileLogSearch searches;
    searches.SetConfig(config);
    for (const int index : {1, 7})
    {
        searches.MakeSetSearch(index);
        for (int bit = 0; bit < 16; ++bit)
            EXPECT_EQ(CScorecard::Test(searches.Search().byCategories, bit), bit == index ? 1 : 0) << index << " " << bit;
    }
    // Index 10 equals the number of story categories and is the first one out of range, so no bit
    // is set.
    searches.MakeSetSearch(10);
    for (const uint8_t byte : searches.Search().byCategories)
        EXPECT_EQ(byte, 0);
}

} // namespace
