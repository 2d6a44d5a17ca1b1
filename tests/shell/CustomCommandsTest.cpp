/*
 * Checks how the table of custom commands is stored, damaged, converted and defaulted. The file
 * tests turn tables into bytes and back with no application involved, and require a failed read to
 * leave the caller's table as it was. The fixture tests save and load through an application with
 * a fake automation engine and a temporary PUBLIC/FILES folder. They cover the sources a load can
 * use: Custom2.dat, a waiting Custom3.dat, the legacy Custom.dat, or nothing at all.
 */
#include "AppTestSupport.h"
#include "FakeAutomationEngine.h"

#include "shell/services/CustomCommandFile.h"

#include <random>

namespace
{

class CustomCommandsTest : public ::testing::Test
{
protected:
    CustomCommandsTest()
    {
        home.MakeFolder("home/USERS/PUBLIC/FILES");
        app().m_pAutomation = &engine;
    }
    CQVApp& app() { return *test.app; }
    std::string File(const std::string& name) { return home.Path("home/USERS/PUBLIC/FILES/" + name); }

    TestHome home;
    TestApp test{home.Path("home/")};
    FakeAutomationEngine engine;
};

TEST(CustomCommandFileTest, AnEmptyTableIsTheHeaderAndOneHundredEmptyEntries)
{
    CustomCommandTable table;
    // The explicit length is needed because the literal contains nulls, at which a plain
    // conversion would stop. The count 0x64 is 100, and an empty entry takes five zero bytes, so
    // the total is 4 + 100 * 5 = 504.
    std::string expected("\x01\x00\x64\x00", 4);
    for (int n = 0; n < kCustomCommands; ++n)
        expected += std::string(5, '\0');
    EXPECT_EQ(WriteCustomCommandFile(table), expected);
    EXPECT_EQ(expected.size(), 504u);
}

TEST(CustomCommandFileTest, BadFilesLeaveTheTableAlone)
{
    CustomCommandTable table;
    // Data holding both 0 and 0xFF shows that bytes pass through unchanged and that a null does
    // not end them.
    table[5] = {"Top of hour", 20, {1, 2, 3, 0, 0xFF}};
    const std::string good = WriteCustomCommandFile(table);
    CustomCommandTable read;
    ASSERT_TRUE(ReadCustomCommandFile({reinterpret_cast<const uint8_t*>(good.data()), good.size()}, read));
    EXPECT_EQ(read[5].strName, "Top of hour");
    EXPECT_EQ(read[5].nType, 20);
    EXPECT_EQ(read[5].data, table[5].data);
    EXPECT_EQ(WriteCustomCommandFile(read), good) << "slots go back unchanged";

    // The offset skips the 4 header bytes, the five empty entries before this one at 5 bytes each,
    // and 12 bytes for its eleven-letter name. The last 3 reach into the fields after the name, at
    // offset 44.
    std::string longer = good;
    longer[4 + 5 * 5 + 12 + 1 + 2] = '\x7F'; // entry 5's length now runs past the end of the file
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"format 2", std::string("\x02\x00", 2) + good.substr(2)},
        {"count 99", std::string("\x01\x00\x63\x00", 4) + good.substr(4)},
        {"cut short", good.substr(0, good.size() - 1)},
        {"length past the end", longer},
        {"empty", ""},
    };
    for (const auto& bad : cases)
    {
        // The marker in entry 0 would vanish if the reader filled the caller's table before it had
        // checked the whole file.
        CustomCommandTable kept;
        kept[0].strName = "kept";
        EXPECT_FALSE(ReadCustomCommandFile({reinterpret_cast<const uint8_t*>(bad.bytes.data()), bad.bytes.size()}, kept))
            << bad.what;
        EXPECT_EQ(kept[0].strName, "kept") << bad.what;
    }
}

TEST(CustomCommandFileTest, DamagedFilesAreReadWhollyOrNotAtAll)
{
    CustomCommandTable table;
    // Every seventh entry is filled, 15 in all, with data from 0 to 12 bytes long, so that damage
    // can hit names, lengths and data of varied sizes.
    for (int n = 0; n < kCustomCommands; n += 7)
        table[static_cast<size_t>(n)] = {"Entry " + std::to_string(n), n % 74,
                                         std::vector<uint8_t>(static_cast<size_t>(n % 13), static_cast<uint8_t>(n))};
    const std::string good = WriteCustomCommandFile(table);
    // The fixed seed makes each run damage the same bytes, so a failure can be repeated.
    std::mt19937 random(20261215);
    for (int round = 0; round < 3000; ++round)
    {
        std::string bytes = good;
        const int nChanges = 1 + static_cast<int>(random() % 6);
        for (int n = 0; n < nChanges; ++n)
            bytes[random() % bytes.size()] = static_cast<char>(random() & 0xFF);
        // About one round in four is also cut to a shorter length, possibly to nothing.
        if (random() % 4 == 0)
            bytes.resize(random() % bytes.size());
        // An exact-size copy, so that a read past the end lands outside the buffer.
        std::vector<uint8_t> exact(bytes.begin(), bytes.end());
        CustomCommandTable read;
        read[0].strName = "kept";
        // Some damage still leaves a readable file. What was read must then survive writing and
        // reading again with identical bytes; the comparison is with the first rewrite, not with
        // the damaged input.
        if (ReadCustomCommandFile(exact, read))
        {
            const std::string again = WriteCustomCommandFile(read);
            CustomCommandTable reread;
            ASSERT_TRUE(ReadCustomCommandFile({reinterpret_cast<const uint8_t*>(again.data()), again.size()}, reread));
            EXPECT_EQ(WriteCustomCommandFile(reread), again);
        }
        else
            EXPECT_EQ(read[0].strName, "kept");
    }
}

TEST_F(CustomCommandsTest, SavedTableLoadsBackAndNoTemporaryIsLeft)
{
    app().m_customCommands[0] = {"Legal ID", 20, {4, 0, 2, 0, 'A', 'B'}};
    app().m_customCommands[99] = {"Last", 7, {}};
    app().SaveCustomCommands();
    const CustomCommandTable saved = app().m_customCommands;
    // Emptying the table first proves that the values checked below came from the disk.
    app().m_customCommands = CustomCommandTable();
    app().LoadCustomCommands();
    EXPECT_EQ(app().m_customCommands[0].strName, "Legal ID");
    EXPECT_EQ(app().m_customCommands[0].data, saved[0].data);
    EXPECT_EQ(app().m_customCommands[99].nType, 7);
    // Exactly one entry in the folder means the save left just its final file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.Path("home/USERS/PUBLIC/FILES")),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(CustomCommandsTest, AWaitingCustom3IsRenamedAndRead)
{
    CustomCommandTable table;
    table[3] = {"From 3", 42, {1, 2}};
    // With no Custom2.dat present, loading has to take this file and leave it under the
    // Custom2.dat name.
    TestHome::Write(File("Custom3.dat"), WriteCustomCommandFile(table));
    app().LoadCustomCommands();
    EXPECT_EQ(app().m_customCommands[3].strName, "From 3");
    EXPECT_TRUE(std::filesystem::exists(File("Custom2.dat")));
    EXPECT_FALSE(std::filesystem::exists(File("Custom3.dat")));
}

TEST_F(CustomCommandsTest, LegacyFileConvertsThroughTheCommandFactory)
{
    // Legacy files have a fixed layout: a header, then 100 records of equal size. The zeros leave
    // all but the third record, index 2, empty.
    std::string legacy(kLegacyHeaderSize + kCustomCommands * kLegacyRecordSize, '\0');
    const size_t record = kLegacyHeaderSize + 2 * kLegacyRecordSize;
    legacy.replace(record, 8, "News top");
    legacy[record + kLegacyNameSize] = 33;
    // The type byte directly follows the name field, and the text starts two bytes after the end
    // of that field.
    legacy.replace(record + kLegacyNameSize + 2, 4, "wxyz");
    TestHome::Write(File("Custom.dat"), legacy);

    app().LoadCustomCommands();
    const CustomCommandEntry& entry = app().m_customCommands[2];
    EXPECT_EQ(entry.strName, "News top");
    EXPECT_EQ(entry.nType, 33);
    EXPECT_EQ(entry.data, (std::vector<uint8_t>{1, 0, 4, 0, 'w', 'x', 'y', 'z'})) << "the record without its type and length";
    // Conversion also writes the new format, so the file is read back here independently of the
    // application.
    const std::string written = TestHome::Read(File("Custom2.dat"));
    CustomCommandTable read;
    ASSERT_TRUE(ReadCustomCommandFile({reinterpret_cast<const uint8_t*>(written.data()), written.size()}, read));
    EXPECT_EQ(read[2].data, entry.data);
}

TEST_F(CustomCommandsTest, NoFilesGiveSkipCommandsAndWriteThem)
{
    // With nothing to read, all entries become Skip commands instead of staying empty, and the
    // result is saved at once.
    app().LoadCustomCommands();
    for (const CustomCommandEntry& entry : app().m_customCommands)
    {
        EXPECT_EQ(entry.nType, kPlaylistSkipType);
        EXPECT_EQ(entry.data, (std::vector<uint8_t>{9, 9}));
    }
    EXPECT_TRUE(std::filesystem::exists(File("Custom2.dat")));
}

TEST_F(CustomCommandsTest, AFolderNamedLikeTheLegacyFileCountsAsNoFile)
{
    // A check for mere existence would take this folder for a legacy file; the load must require a
    // regular file and fall back to Skip commands.
    std::filesystem::create_directories(File("Custom.dat"));
    app().LoadCustomCommands();
    EXPECT_EQ(app().m_customCommands[0].nType, kPlaylistSkipType);
    EXPECT_TRUE(std::filesystem::is_regular_file(File("Custom2.dat")));
}

} // namespace
