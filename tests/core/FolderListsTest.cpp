/*
 * Checks the lists of folders offered to the user: aliases for configured folders, and the
 * subfolders of one folder. The alias list takes its entries from a source callback, drops those
 * named in an ignore file under home/System, and translates between paths and aliases. The fixture
 * supplies both, so a test writes its ignore files first and then builds the list, which reads
 * them while being constructed.
 */
#include "core/CFolderAliasList.h"
#include "core/CSubfolderList.h"

#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
class FolderAliasListTest : public ::testing::Test
{
protected:
    // Creates only the folder; without an ignore file no alias is hidden.
    FolderAliasListTest() { std::filesystem::create_directories(m_folder.Path("home/System")); }

    // The application's list as the source hands it over, custom or ingest by the flag.
    FolderListSource Source()
    {
        // Returns a copy of the list, but reads the members through this at each call, so the
        // callback must not outlive the fixture.
        return [this](bool bIngest) { return bIngest ? m_ingest : m_custom; };
    }
    std::string Home() const { return m_folder.Path("home/"); }
    void WriteIgnoreFile(const char* name, const std::string& text)
    {
        TestFolder::Write(m_folder.Path(std::string("home/System/") + name), text);
    }

    TestFolder m_folder;
    // Windows and Unix paths are mixed on purpose, since the lookups have to cope with both kinds
    // of separator.
    std::vector<FOLDER_ALIAS> m_custom{{"Music", "D:\\Audio\\Music\\"},
                                       {"Spots", "/srv/audio/spots/"},
                                       {"News", "D:\\News\\"}};
    std::vector<FOLDER_ALIAS> m_ingest{{"Ingest", "/srv/ingest/"}};
};
} // namespace

TEST_F(FolderAliasListTest, IgnoreFileOfItsKindHidesAliasesWhateverTheirCase)
{
    // Blanks around an entry are trimmed and case is ignored: "  music  " hides "Music". The text
    // file written next hides "Spots" and must have no effect on the audio list.
    WriteIgnoreFile("$AUDIGNR.DAT", "  music  \r\nnews\r\n");
    WriteIgnoreFile("$TXTIGNR.DAT", "Spots\r\n");

    const CFolderAliasList audio(CFolderAliasList::kIgnoreAudio, false, Source(), Home());
    EXPECT_EQ(audio.GetAliases(), std::vector<std::string>{"Spots"});
    EXPECT_EQ(audio.GetPaths(), std::vector<std::string>{"/srv/audio/spots/"});
    EXPECT_EQ(audio.GetIgnoreEntries(), (std::vector<std::string>{"music", "news"}));
    EXPECT_EQ(audio.GetCount(), 1);

    const CFolderAliasList text(CFolderAliasList::kIgnoreText, false, Source(), Home());
    EXPECT_EQ(text.GetAliases(), (std::vector<std::string>{"Music", "News"}));

    const CFolderAliasList none(CFolderAliasList::kIgnoreNone, false, Source(), Home());
    EXPECT_EQ(none.GetCount(), 3);

    const CFolderAliasList ingest(CFolderAliasList::kIgnoreAudio, true, Source(), Home());
    EXPECT_EQ(ingest.GetAliases(), std::vector<std::string>{"Ingest"});
}

TEST_F(FolderAliasListTest, HidingEveryAliasLeavesDriveC)
{
    WriteIgnoreFile("$AUDIGNR.DAT", "Music\r\nSpots\r\nNEWS\r\n");
    CFolderAliasList list(CFolderAliasList::kIgnoreAudio, false, Source(), Home());
    // A list that would end up empty gets the single alias "C" for "C:\", so callers still have
    // one folder to show.
    EXPECT_EQ(list.GetAliases(), std::vector<std::string>{"C"});
    EXPECT_EQ(list.GetPaths(), std::vector<std::string>{"C:\\"});
    EXPECT_EQ(list.GetCount(), 1);

    // Load reads the files again.
    WriteIgnoreFile("$AUDIGNR.DAT", "");
    list.Load();
    EXPECT_EQ(list.GetCount(), 3);
}

TEST_F(FolderAliasListTest, PathsFoundByFolderAndWrittenFromTheirAlias)
{
    const CFolderAliasList list(CFolderAliasList::kIgnoreNone, false, Source(), Home());
    struct Case
    {
        const char* path;
        int index;
        const char* aliasForm;
        bool listed;
    };
    // Case, the kind of slash and a trailing slash do not matter for a match, but the folder name
    // must end where the alias path ends: "Music2" is not inside "Music". A path counts as listed
    // only when it is the alias folder itself, while anything below it still yields the index and
    // an alias form with forward slashes.
    const Case cases[] = {
        {"D:\\Audio\\Music\\Rock\\a.wav", 0, "Music/Rock/a.wav", false},
        {"D:\\Audio\\Music", 0, "Music", true},
        {"d:/audio/MUSIC/", 0, "Music", true},
        {"D:\\Audio\\Music\\Rock", 0, "Music/Rock", false},
        {"D:\\Audio\\Music2\\x.wav", -1, "", false},
        {"/srv/audio/spots/Rock/", 1, "Spots/Rock", false},
        {"/srv/audio/spots", 1, "Spots", true},
        {"", -1, "", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(list.FindFolderIndex(c.path), c.index);
        EXPECT_EQ(list.PathToAliasForm(c.path), c.aliasForm);
        EXPECT_EQ(list.IsListedFolder(c.path), c.listed);
    }
}

namespace
{
struct RecordingSink : IFolderListSink
{
    void ResetContent() override { items.clear(); }
    void AddString(const std::string& text) override { items.push_back(text); }
    // Starts with an entry so that a fill which forgets ResetContent shows up in the comparison.
    std::vector<std::string> items{"stale"};
};
} // namespace

TEST_F(FolderAliasListTest, FillFolderListFillsOnlyWithAListBox)
{
    RecordingSink sink;
    std::vector<std::string> paths{"old"};
    EXPECT_TRUE(FillFolderList(&sink, paths, false, Source()));
    EXPECT_EQ(sink.items, (std::vector<std::string>{"Music", "Spots", "News"}));
    EXPECT_EQ(paths, (std::vector<std::string>{"D:\\Audio\\Music\\", "/srv/audio/spots/", "D:\\News\\"}));

    std::vector<std::string> untouched{"old"};
    // Without a list box the call returns false and leaves the caller's paths as they were.
    EXPECT_FALSE(FillFolderList(nullptr, untouched, true, Source()));
    EXPECT_EQ(untouched, std::vector<std::string>{"old"});
}

TEST(CSubfolderListTest, BuildListsSortedFoldersBehindCurrentFolder)
{
    TestFolder folder;
    // "beta" is created before "Alpha" and differs in case, so neither creation order nor a plain
    // byte comparison gives the expected order.
    for (const char* name : {"beta", "Alpha", "gamma", "Skip"})
        std::filesystem::create_directories(folder.Path(std::string("root/") + name));
    TestFolder::Write(folder.Path("root/c.wav"), "x");
    const std::vector<std::string> exclusions{"skip"};

    CSubfolderList list;
    list.SetExclusions(&exclusions, false);
    list.Build(folder.Path("root"));
    // "Skip" is missing because exclusions ignore case, and c.wav because it is not a folder.
    EXPECT_EQ(list.GetNames(), (std::vector<std::string>{"CURRENT_FOLDER", "Alpha", "beta", "gamma"}));
    EXPECT_EQ(list.GetCount(), 4);

    // The names behind "CURRENT_FOLDER" are the sorted run the search works on.
    for (int i = 1; i < list.GetCount(); ++i)
        EXPECT_EQ(list.FindSortedString(list.GetAt(i)), i) << list.GetAt(i);
    EXPECT_EQ(list.FindSortedString("ALPHA"), 1);
    // The three misses end the search in different places: "delta" between two names, "zeta"
    // behind the last and "aaa" before the first.
    EXPECT_EQ(list.FindSortedString("delta"), -1);
    EXPECT_EQ(list.FindSortedString("zeta"), -1);
    EXPECT_EQ(list.FindSortedString("aaa"), -1);

    list.SetExclusions(nullptr, true);
    list.Build(folder.Path("root"));
    // With a null list and the flag set, none of the subfolders is listed.
    EXPECT_EQ(list.GetNames(), std::vector<std::string>{"CURRENT_FOLDER"});

    list.Build("");
    // An empty path gives a list without even "CURRENT_FOLDER", and searching it must still return
    // -1.
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.FindSortedString("Alpha"), -1);
}
