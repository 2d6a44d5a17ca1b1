// Section and key lookups go through name indexes: these cases are where an index could answer
// differently from a walk of the arrays.
#include "core/settings/CIniCache.h"
#include "core/settings/IniNames.h"

#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The test files hold no such value, so getting it back means the key was absent, not that it was
// empty.
constexpr const char* kMissing = "<missing>";

class IniCacheIndex : public ::testing::Test
{
protected:
    std::string Read(const std::string& section, const std::string& key)
    {
        return ini.GetStringFromFile(section, key, kMissing, path, false);
    }
    std::string Flushed()
    {
        ini.FlushAll();
        return TestFolder::Read(path);
    }

    TestFolder folder;
    // Built from folder, so it must stay declared after it: members are initialised in declaration
    // order.
    std::string path = folder.Path("Index.ini");
    CIniCache ini;
};

struct LookupCase
{
    const char* section;
    const char* key;
    const char* expected;
};
} // namespace

TEST_F(IniCacheIndex, FirstOfEqualNamesWinsWhateverTheirCase)
{
    // É and é are the bytes C3 89 and C3 A9, apart only in bit 0x20, which also separates ASCII
    // cases; folding every byte would merge the two keys. Late stands only in the repeated
    // sections, where "[deck ]" trims to the same name, so 1 must win over 2.
    TestFolder::Write(path, "[Deck]\r\n"
                            "Mode=first\r\n"
                            "MODE=second\r\n"
                            "\xC3\x89t\xC3\xA9=upper\r\n" // "Été": only ASCII letters fold
                            "\xC3\xA9t\xC3\xA9=lower\r\n"
                            "[DECK]\r\n"
                            "mode=third\r\n"
                            "Late=1\r\n"
                            "[deck ]\r\n"
                            "late=2\r\n");
    const LookupCase cases[] = {
        {"deck", "mode", "first"},
        {" DECK", "Mode ", "first"},
        {"Deck", "\xC3\x89t\xC3\xA9", "upper"},
        {"Deck", "\xC3\xA9t\xC3\xA9", "lower"},
        {"Deck", "\xC3\xA9T\xC3\xA9", "lower"},
        {"deck", "LATE", "1"},
    };
    for (const LookupCase& c : cases)
        EXPECT_EQ(Read(c.section, c.key), c.expected) << c.section << "/" << c.key;
    // GetSectionIndex adds a section it cannot find, so 0 shows a match with the first one, not a
    // new entry.
    EXPECT_EQ(ini.GetSectionIndex(ini.GetFileIndex(path), "dEcK"), 0);
}

TEST_F(IniCacheIndex, NamesKeepTheCaseOfTheirFirstAppearance)
{
    TestFolder::Write(path, "[Deck]\r\nMode=1\r\n");
    ini.PutStringFromFile("DECK", "MODE", "2", path);
    ini.PutStringFromFile("New Section", "New Key", "3", path);
    ini.PutStringFromFile("NEW SECTION", "NEW KEY", "4", path);
    // With the create flag set, this read stores 5 under Other Key; the next one finds that key
    // whatever its case, so its default 6 never reaches the file.
    ini.GetStringFromFile("new section", "Other Key", "5", path, true);
    ini.GetStringFromFile("NEW section", "OTHER KEY", "6", path, true);

    EXPECT_EQ(Flushed(), "[Deck]\r\nMode=2\r\n\r\n[New Section]\r\nNew Key=4\r\nOther Key=5\r\n");
}

TEST_F(IniCacheIndex, AddedSectionsAndKeysAreFoundAmongMany)
{
    // Enough names to make the arrays and their indexes grow several times over.
    constexpr int kSections = 60;
    constexpr int kKeys = 80;
    const int file = ini.GetFileIndex(path);
    for (int s = 0; s < kSections; ++s)
    {
        const std::string section = "Window Section " + std::to_string(s);
        EXPECT_EQ(ini.GetSectionIndex(file, section), s);
        // The value s * 80 + k differs for each pair, 165 for section 2 and key 5, so a hit on the
        // wrong section or key shows.
        for (int k = 0; k < kKeys; ++k)
            ini.PutStringByFileIndex(file, section, "Setting Key " + std::to_string(k), std::to_string(s * kKeys + k));
    }
    // Names that differ only in their last bytes, in another letter case.
    for (int s = 0; s < kSections; ++s)
    {
        const std::string section = "WINDOW SECTION " + std::to_string(s);
        // Stops the test on failure because the reads below use s as the section's index; a missed
        // name would be appended and come back as 60 or more.
        ASSERT_EQ(ini.GetSectionIndex(file, section), s);
        for (int k = 0; k < kKeys; ++k)
            ASSERT_EQ(ini.GetStringByIndex(file, s, "setting key " + std::to_string(k), kMissing, false),
                      std::to_string(s * kKeys + k));
        EXPECT_EQ(ini.GetStringByIndex(file, s, "Setting Key " + std::to_string(kKeys), kMissing, false),
                  kMissing);
    }
}

TEST_F(IniCacheIndex, ReloadedFileIsLookedUpAsItNowStands)
{
    TestFolder::Write(path, "[One]\r\na=1\r\nb=2\r\n[Two]\r\nc=3\r\n");
    EXPECT_EQ(Read("two", "c"), "3");
    ini.PutStringFromFile("Three", "d", "unsaved", path);

    // Unloading drops the cached copy together with the unsaved Three. The new text swaps the
    // sections and moves b from One to Two, so an index kept from the first load would give old
    // positions: Two goes from 1 to 0, One from 0 to 1.
    ini.UnloadFile(path);
    TestFolder::Write(path, "[Two]\r\nC=30\r\nB=20\r\n[one]\r\nA=10\r\n");
    const LookupCase cases[] = {
        {"one", "a", "10"}, {"One", "b", kMissing}, {"two", "c", "30"},
        {"TWO", "b", "20"}, {"Three", "d", kMissing},
    };
    for (const LookupCase& c : cases)
        EXPECT_EQ(Read(c.section, c.key), c.expected) << c.section << "/" << c.key;
    const int file = ini.GetFileIndex(path);
    EXPECT_EQ(ini.GetSectionIndex(file, "Two"), 0);
    EXPECT_EQ(ini.GetSectionIndex(file, "ONE"), 1);
}

TEST_F(IniCacheIndex, KeysAnotherWriterAddedAreFoundAfterTheWriteBack)
{
    TestFolder::Write(path, "[S]\r\nmine=1\r\n");
    ini.PutStringFromFile("S", "mine", "2", path);
    // Plays another program saving after this store loaded the file: Theirs now precedes mine,
    // which still has its old value 1. The write-back must keep the new entries, take them into
    // memory and let the local 2 win.
    TestFolder::Write(path, "[S]\r\nTheirs=5\r\nmine=1\r\n[Elsewhere]\r\nX=6\r\n");
    ini.FlushAll();

    EXPECT_EQ(Read("s", "THEIRS"), "5");
    EXPECT_EQ(Read("ELSEWHERE", "x"), "6");
    EXPECT_EQ(Read("S", "Mine"), "2");
    ini.PutStringFromFile("s", "theirs", "7", path);
    EXPECT_EQ(Flushed(), "[S]\r\nTheirs=7\r\nmine=2\r\n[Elsewhere]\r\nX=6\r\n");
}

struct NamePair
{
    const char* a;
    const char* b;
    bool equal;
};

TEST(IniNamesIndex, OnlyAsciiLettersFoldAtEveryLengthAndPlace)
{
    // Lengths of 8, 9, 16 and 17 bytes probe both sides of the word boundaries. One literal is
    // split after \xC1 because the b that follows would be read as another hex digit.
    const NamePair pairs[] = {
        {"", "", true},
        {"Volume", "VOLUME", true},
        {"Settings", "sETTINGS", true},                     // one whole word
        {"Setting Number 12", "SETTING NUMBER 12", true},   // the last word overlaps the one before
        {"Setting Number 12", "Setting Number 13", false},
        {"Setting Number 1", "Setting Number 2", false},
        {"abcdefgh1", "abcdefgh2", false},
        {"Xabcdefgh", "Yabcdefgh", false},
        {"Key", "Key ", false},
        {"AZ", "az", true},
        {"@[", "`{", false}, // the bytes beside 'A' and 'Z' differ from theirs by the case bit too
        {"\xC1\xDA", "\xE1\xFA", false}, // bytes above 127 are compared exactly
        {"a\xC1" "bcdefgh\xDA", "A\xC1" "BCDEFGH\xDA", true},
    };
    for (const NamePair& p : pairs)
    {
        SCOPED_TRACE(std::string(p.a) + " / " + p.b);
        EXPECT_EQ(IniNamesEqual(p.a, p.b), p.equal);
        EXPECT_EQ(IniNamesEqual(p.b, p.a), p.equal);
        // Equal names must hash alike or an index would miss them. Different names may collide in
        // general, but these pairs must not: CIniCache::HashName, by contrast, gives abcdefgh1 and
        // abcdefgh2 the same value.
        if (p.equal)
            EXPECT_EQ(HashIniNameFully(p.a), HashIniNameFully(p.b));
        else
            EXPECT_NE(HashIniNameFully(p.a), HashIniNameFully(p.b));
    }
}

TEST(IniStructuresIndex, EntriesAddedAroundTheIndexAreStillFound)
{
    INI_FILE file;
    INI_SECTION& section = file.sections[file.FindOrAddSection("Deck")];
    section.AddKey("Mode", CIniCache::HashName("mode"), "first");
    // Appended directly to the arrays, as a caller might: the next lookup takes them in.
    INI_KEY direct;
    direct.name = "Level";
    direct.value = "5";
    section.keys.push_back(direct);
    direct.name = "MODE";
    direct.value = "second";
    section.keys.push_back(direct);
    INI_SECTION other;
    other.name = "Other";
    file.sections.push_back(other);

    // Taken afresh, because growing the sections can move them and leave the earlier reference
    // dangling.
    INI_SECTION& deck = file.sections[file.FindOrAddSection("deck")];
    ASSERT_NE(deck.FindKey("level", CIniCache::HashName("level")), nullptr);
    EXPECT_EQ(deck.FindKey("level", CIniCache::HashName("level"))->value, "5");
    EXPECT_EQ(deck.FindKey("mode", CIniCache::HashName("mode"))->value, "first");
    // Index 1 with a size of 2 shows the pushed section was found; a miss would have added a
    // third.
    EXPECT_EQ(file.FindOrAddSection("OTHER"), 1);
    EXPECT_EQ(file.sections.size(), 2u);
}
