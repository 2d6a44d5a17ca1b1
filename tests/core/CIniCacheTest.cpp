/*
 * Exercises the settings store in memory: small files are written to a test folder, loaded through
 * CIniCache, and checked by reading values and the dirty flag back. Nothing here flushes, so
 * changes are seen in the cached copy and not on disk. Calls by index need the file's index first
 * and then the section's, and a file's number holds only while no earlier file is removed. The
 * hash cases at the end need no file at all.
 */
#include "core/settings/CIniCache.h"

#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{
constexpr const char* kMissing = "<missing>";

// Line endings are mixed on purpose: Late=4 ends in a bare newline and W=5 at the end of the text
// with none, and both keys must still load.
const char* const kLoadedFile = "Before=top\r\n"
                                "[Audio]\r\n"
                                "Volume=5\r\n"
                                "Key = Value\r\n"
                                "Empty=\r\n"
                                "=5\r\n"
                                "NoEquals\r\n"
                                "  Indented=1\r\n"
                                "\tTabbed=1\r\n"
                                "; Commented=1\r\n"
                                "A=1\r\n"
                                "A=2\r\n"
                                "Eq=a=b \r\n"
                                "[ Other ] ; comment\r\n"
                                "X=1\r\n"
                                "[a]b]\r\n"
                                "Y=2\r\n"
                                "[]\r\n"
                                "Z=3\r\n"
                                "[AUDIO]\r\n"
                                "A=3\r\n"
                                "Late=4\n"
                                "[NoClose\r\n"
                                "W=5";

struct LoadCase
{
    const char* section;
    const char* key;
    const char* expected;
};

// A occurs as 1, 2 and, under the repeated [AUDIO], 3; the lookup gives 1. An expected kMissing
// and an expected empty text are different results: the first says no such key exists, the second
// that it exists without a value.
const LoadCase kLoadCases[] = {
    {"audio", "volume", "5"},       // names match without regard to case
    {"Audio", "Key", " Value"},     // the space after '=' belongs to the value
    {"Audio", " Key ", " Value"},   // names given by callers are trimmed
    {"Audio", "Empty", ""},         // an empty value, not the default
    {"Audio", "", kMissing},        // "=5" carries no key
    {"Audio", "NoEquals", kMissing},
    {"Audio", "Indented", kMissing},
    {"Audio", "Tabbed", kMissing},
    {"Audio", "; Commented", kMissing},
    {"Audio", "A", "1"},            // the first of two equal keys wins, across repeated sections
    {"Audio", "Eq", "a=b "},        // only the first '=' splits
    {"Audio", "Late", "4"},         // a repeated section line continues the section
    {"Audio", "Before", kMissing},  // lines before the first section are not loaded
    {"Other", "X", "1"},            // "[ Other ] ; comment"
    {"a]b", "Y", "2"},              // up to the last ']'
    {"", "Z", "3"},                 // "[]" is the section with the empty name
    {"", "W", "5"},                 // so is a section line without ']'
};
} // namespace

TEST(IniCacheLoad, ReadsKeysAsTheFileHoldsThem)
{
    TestFolder folder;
    const std::string path = folder.Path("Station.ini");
    TestFolder::Write(path, kLoadedFile);
    CIniCache ini;
    for (const LoadCase& c : kLoadCases)
    {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(ini.GetStringFromFile(c.section, c.key, kMissing, path, false), c.expected);
    }
    // Reads with the create flag off, including those that missed, must not mark the file for
    // writing.
    EXPECT_FALSE(ini.IsFileDirty(ini.GetFileIndex(path)));
}

TEST(IniCacheLoad, PathsAreCachedOnceWhateverTheirLetterCase)
{
    TestFolder folder;
    const std::string path = folder.Path("Mixed.ini");
    TestFolder::Write(path, "[S]\r\nk=1\r\n");
    CIniCache ini;
    const int index = ini.GetFileIndex(path);
    std::string upper = path;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The upper-cased path must match the cached entry. Had it been cached separately, the new
    // path below would get index + 2 instead of index + 1.
    EXPECT_EQ(ini.GetFileIndex(upper), index);
    EXPECT_EQ(ini.GetFileIndex(folder.Path("Other.ini")), index + 1);
}

TEST(IniCacheLoad, MissingFileReadsEmptyAndBecomesDirtyOnWrite)
{
    TestFolder folder;
    CIniCache ini;
    const std::string path = folder.Path("None.ini");
    EXPECT_EQ(ini.GetStringFromFile("S", "k", "dflt", path, false), "dflt");
    const int index = ini.GetFileIndex(path);
    EXPECT_FALSE(ini.IsFileDirty(index));
    ini.PutStringFromFile("S", "k", "v", path);
    EXPECT_TRUE(ini.IsFileDirty(index));
    EXPECT_EQ(ini.GetStringFromFile("S", "k", "dflt", path, false), "v");
}

TEST(IniCacheLoad, CachedCopyIsKeptUntilUnloaded)
{
    TestFolder folder;
    const std::string path = folder.Path("Shared.ini");
    TestFolder::Write(path, "[S]\r\nk=old\r\n");
    CIniCache ini;
    EXPECT_EQ(ini.GetStringFromFile("S", "k", "", path, false), "old");
    // Changes the disk behind a loaded copy, which keeps serving old until UnloadFile. That call
    // also throws away the unsaved key, so a caller who wants to keep changes has to flush first.
    TestFolder::Write(path, "[S]\r\nk=new\r\n");
    ini.PutStringFromFile("S", "unsaved", "x", path);
    EXPECT_EQ(ini.GetStringFromFile("S", "k", "", path, false), "old");

    ini.UnloadFile(path);
    EXPECT_EQ(ini.GetStringFromFile("S", "k", "", path, false), "new");
    EXPECT_EQ(ini.GetStringFromFile("S", "unsaved", kMissing, path, false), kMissing);
}

class IniCacheKeys : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order matters: the text must be on disk before the store loads it, and the section
        // lookup needs the file index.
        path = folder.Path("Keys.ini");
        TestFolder::Write(path, "[Audio]\r\nVolume=Loud\r\n");
        file = ini.GetFileIndex(path);
        section = ini.GetSectionIndex(file, "audio");
    }

    TestFolder folder;
    CIniCache ini;
    std::string path;
    int file = -1;
    int section = -1;
};

TEST_F(IniCacheKeys, CreateFlagAddsTheMissingKeyWithItsDefault)
{
    EXPECT_EQ(ini.GetStringByIndex(file, section, "Mode", "Auto", false), "Auto");
    EXPECT_FALSE(ini.IsFileDirty(file));

    // A read with the flag on is also a write: it stores Auto and marks the file dirty.
    EXPECT_EQ(ini.GetStringByIndex(file, section, "Mode", "Auto", true), "Auto");
    EXPECT_TRUE(ini.IsFileDirty(file));
    // From then on the key exists: another default no longer shows.
    EXPECT_EQ(ini.GetStringByIndex(file, section, "mode", "Manual", true), "Auto");
}

TEST_F(IniCacheKeys, OnlyAChangedValueMakesTheFileDirty)
{
    ini.PutStringByIndex(file, section, "volume", "Loud");
    EXPECT_FALSE(ini.IsFileDirty(file));
    // Letter case is ignored in names but counts in values, so going from Loud to loud is a
    // change.
    ini.PutStringByIndex(file, section, "volume", "loud");
    EXPECT_TRUE(ini.IsFileDirty(file));
    EXPECT_EQ(ini.GetStringByIndex(file, section, "Volume", "", false), "loud");
}

TEST_F(IniCacheKeys, NullValueStoresTheEmptyText)
{
    ini.PutStringByIndex(file, section, "Volume", nullptr);
    EXPECT_EQ(ini.GetStringByIndex(file, section, "Volume", "dflt", false), "");
}

TEST_F(IniCacheKeys, SectionsAreFoundWithoutRegardToCaseAndAddedWhenMissing)
{
    EXPECT_EQ(ini.GetSectionIndex(file, " AUDIO "), section);
    const int added = ini.GetSectionIndex(file, "New");
    EXPECT_EQ(added, section + 1);
    EXPECT_EQ(ini.GetSectionIndex(file, "new"), added);
    // A section added without keys leaves the file clean.
    EXPECT_FALSE(ini.IsFileDirty(file));
}

TEST_F(IniCacheKeys, IndexesOutsideTheirArraysAreRefused)
{
    // One past the end, as SetUp caches a single file.
    EXPECT_THROW(ini.GetStringByIndex(file + 1, 0, "k", "", false), std::invalid_argument);
    EXPECT_THROW(ini.GetStringByIndex(file, section + 5, "k", "", false), std::invalid_argument);
    EXPECT_THROW(ini.PutStringByIndex(-1, 0, "k", "v"), std::invalid_argument);
    EXPECT_THROW(ini.GetSectionIndex(7, "s"), std::invalid_argument);
}

TEST_F(IniCacheKeys, RemovingAFileShiftsTheLaterOnesDown)
{
    const int second = ini.GetFileIndex(folder.Path("Second.ini"));
    ini.PutStringByFileIndex(second, "S", "k", "v");
    ini.RemoveFileAt(file);
    // The second file has moved down into the removed one's place, so indexes held across
    // RemoveFileAt must be lowered or asked for again.
    EXPECT_EQ(ini.GetStringByFileIndex(second - 1, "S", "k", "", false), "v");
    ini.RemoveAll();
    EXPECT_THROW(ini.IsFileDirty(0), std::invalid_argument);
}

struct HashCase
{
    const char* name;
    uint32_t hash;
};

// The hash packs four bytes, highest first: length, first byte, the byte at offset 10 and the last
// byte. For abcdefghijXYZ that is 13 (0D), a (61), x (78) and z (7A). Names under 10 bytes leave
// the lower two at zero, so abc and axc share a hash, and equal hashes do not prove equal names.
TEST(IniCacheHash, LengthFirstByteByteTenAndLastByte)
{
    const HashCase cases[] = {
        {"", 0x00000000},
        {"abc", 0x03610000},
        {"abcdefghi", 0x09610000},   // under 10 bytes: only length and first byte
        {"abcdefghij", 0x0A61006A},  // byte 10 is the terminator
        {"abcdefghijk", 0x0B616B6B},
        {"abcdefghijXYZ", 0x0D61787A}, // lower-cased before hashing
    };
    for (const HashCase& c : cases)
        EXPECT_EQ(CIniCache::HashName(c.name), c.hash) << c.name;
}
