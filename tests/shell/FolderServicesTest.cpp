/*
 * Checks how the application finds the station's folders and which folders it refuses for
 * temporary files. Folder lists come from System/CusDir32.dat or, without that file, from a scan
 * for leaf folders that starts beside the home or at a root the user picks. The fixture keeps the
 * station home one level down, in home/, so that tests can lay folders beside it, and it answers
 * the folder question through a hook that also notes what was asked. Tests write the list files
 * they need before calling the application.
 */
#include "AppTestSupport.h"

#include "core/FolderListFile.h"
#include "core/CFolderAliasList.h"
#include "core/FolderList.h"
#include "platform/PathMap.h"

namespace
{

class FolderServicesTest : public ::testing::Test
{
protected:
    FolderServicesTest()
    {
        // The mapping is shared by the whole process: a path on drive W now leads to Drive_W under
        // this home. The destructor takes it back so that later tests do not inherit it.
        SetDriveMapHome(home.Path("home/"));
        home.MakeFolder("home/System");
        home.MakeFolder("home/USERS/ANN");
        std::string user = home.Path("home/USERS/ANN/");
        // copy writes no terminating zero, so the text ends where it should only because the rest
        // of the buffer is expected to be zero already.
        user.copy(app().m_stationConfig.szUserFolder, user.size());
        app().m_strUserName = "ANN";
        // Takes the place of the folder dialog: it notes the prompt and the start folder, then
        // answers with chosenRoot. An empty chosenRoot counts as a cancelled dialog.
        app().m_shellHooks.ChooseFolder = [this](const std::string& prompt, const std::string& start,
                                                 std::string& chosen) {
            asked.push_back(prompt + " @ " + start);
            chosen = chosenRoot;
            return !chosenRoot.empty();
        };
    }
    ~FolderServicesTest() override { SetDriveMapHome(""); }
    CQVApp& app() { return *test.app; }
    void WriteCustomList(const std::string& text) { TestHome::Write(home.Path("home/System/CusDir32.dat"), text); }

    TestHome home;
    TestApp test{home.Path("home/")};
    std::vector<std::string> asked;
    std::string chosenRoot;
};

TEST(FolderListFileTest, LinesGiveAliasPathAndFurtherFolders)
{
    // Alias and path are trimmed and both are required; a path without a closing separator gets
    // one. In the Video row the blank field between two semicolons is dropped, so three further
    // fields give 2 extra folders.
    const struct
    {
        const char* line;
        const char* alias; // nullptr: the line is skipped
        const char* path;
        size_t extras;
    } cases[] = {
        {"Music;D:\\Audio\\Music\\", "Music", "D:\\Audio\\Music\\", 0},
        {"  Spots ;  /srv/spots  ", "Spots", "/srv/spots/", 0},
        {"Video;/srv/in/;/srv/in/a; ;/srv/in/b", "Video", "/srv/in/", 2},
        {";/srv/spots/", nullptr, nullptr, 0},
        {"Spots;  ", nullptr, nullptr, 0},
        {"no separator", nullptr, nullptr, 0},
        {"", nullptr, nullptr, 0},
    };
    for (const auto& c : cases)
    {
        const auto parsed = ParseFolderListLine(c.line);
        ASSERT_EQ(parsed.has_value(), c.alias != nullptr) << c.line;
        if (!parsed)
            continue;
        EXPECT_EQ(parsed->strAlias, c.alias);
        EXPECT_EQ(parsed->strPath, c.path);
        EXPECT_EQ(parsed->extraFolders.size(), c.extras);
    }
    EXPECT_EQ(ParseFolderListLine("Video;/srv/in/;/srv/in/a;/srv/in/b")->extraFolders,
              (std::vector<std::string>{"/srv/in/a/", "/srv/in/b/"}));
}

TEST_F(FolderServicesTest, CustomListFileFeedsTheFolderListsOfTheFileLayer)
{
    // The middle row has no alias and must vanish from both lists, as aliases and paths belong
    // together by index. The "old" entry below shows that a loaded file replaces what the caller
    // passed in.
    WriteCustomList("Music; /srv/audio/Music\r\n;/srv/nothing/\r\nSpots;/srv/audio/Spots/\r\n");
    std::vector<std::string> aliases{"old"};
    std::vector<std::string> paths;
    app().LoadCustomDirectories(aliases, paths, true, false);
    EXPECT_EQ(aliases, (std::vector<std::string>{"Music", "Spots"}));
    EXPECT_EQ(paths, (std::vector<std::string>{"/srv/audio/Music/", "/srv/audio/Spots/"}));
    EXPECT_TRUE(asked.empty());

    // The ignore file of audio folders hides an alias whatever the blanks and case around it.
    TestHome::Write(home.Path("home/System/$AUDIGNR.DAT"), " music \r\n");
    const CFolderAliasList list(CFolderAliasList::kIgnoreAudio, false, app().m_customFolderSource,
                                app().m_stationConfig.szHomeFolder);
    EXPECT_EQ(list.GetAliases(), std::vector<std::string>{"Spots"});
    EXPECT_EQ(list.GetPaths(), std::vector<std::string>{"/srv/audio/Spots/"});
}

TEST_F(FolderServicesTest, WithoutAListFileTheLeafFoldersBesideTheHomeAreTaken)
{
    // The scan starts at the parent of home/. Two levels down it finds the leaves Spots, System
    // and Scripts, one level further Jazz, Rock and ANN. Music and USERS have folders of their own
    // and are therefore not listed.
    for (const char* folder : {"audio/Music/Rock", "audio/Music/Jazz", "audio/Spots", "news/wire/today", "news/Scripts"})
        home.MakeFolder(folder);
    std::vector<std::string> aliases;
    std::vector<std::string> paths;
    app().LoadCustomDirectories(aliases, paths, false, false);
    // Breadth first from the folder that holds the home folder; "wire" and what is under it is left out.
    EXPECT_EQ(aliases, (std::vector<std::string>{"Spots", "System", "Scripts", "Jazz", "Rock", "ANN"}));
    EXPECT_EQ(paths[0], home.Path("audio/Spots/"));
    // Rock was created before Jazz, yet Jazz comes first, so the order of creation does not
    // decide. The fourth path belongs to the fourth alias.
    EXPECT_EQ(paths[3], home.Path("audio/Music/Jazz/"));

    // Once the lists are known, a missing file keeps them; asking is only for an empty list.
    app().LoadCustomDirectories(aliases, paths, true, false);
    EXPECT_EQ(aliases.size(), 6u);
    EXPECT_TRUE(asked.empty());
}

TEST_F(FolderServicesTest, AskingForTheRootCanBeCancelledOrAnswered)
{
    home.MakeFolder("elsewhere/Carts");
    std::vector<std::string> aliases{"kept"};
    std::vector<std::string> paths{"kept/"};
    // chosenRoot is not set yet, so the question is cancelled and the caller's list has to
    // survive.
    app().LoadCustomDirectories(aliases, paths, true, true);
    EXPECT_EQ(aliases, std::vector<std::string>{"kept"});
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "We could not open your CusDir32.dat file.\nPlease select a folder to use as the root of "
                        "your folders. @ " + home.Path());

    chosenRoot = home.Path("elsewhere/");
    app().LoadCustomDirectories(aliases, paths, true, true);
    EXPECT_EQ(aliases, std::vector<std::string>{"Carts"});
    EXPECT_EQ(paths, std::vector<std::string>{home.Path("elsewhere/Carts/")});
    // With the last argument true the result is also kept as the application's ingest folders, and
    // its custom folders are left alone.
    EXPECT_EQ(app().m_ingestDirPaths, paths);
    EXPECT_TRUE(app().m_customDirPaths.empty());
}

TEST_F(FolderServicesTest, ArchiveFolderAndIngestSubFolders)
{
    WriteCustomList("Archive;/srv/first/\r\nMusic;/srv/music/\r\narchive;/srv/archive/\r\n");
    // Two rows carry the alias, in different case, and the later one wins. Without such a row the
    // first folder of the list is taken, as the next check shows.
    EXPECT_EQ(app().GetArchiveFolder(), "/srv/archive/");
    WriteCustomList("Music;/srv/music/\r\nSpots;/srv/spots/\r\n");
    EXPECT_EQ(app().GetArchiveFolder(), "/srv/music/");
    WriteCustomList("");
    EXPECT_EQ(app().GetArchiveFolder(), "");

    TestHome::Write(home.Path("home/System/Ingest32.dat"),
                    "A;/srv/a/;/srv/a/1\r\nB;/srv/B/; /srv/b/2 ;;/srv/b/3/\r\n");
    std::vector<std::string> list{"stale"};
    // Case and the missing closing separator do not matter, so this finds row B. Its blank field
    // is skipped, which leaves two folders, and "stale" is gone. A folder without a row empties
    // the list as well.
    app().GetIngestSubFolders("/SRV/b", list);
    EXPECT_EQ(list, (std::vector<std::string>{"/srv/b/2/", "/srv/b/3/"}));
    app().GetIngestSubFolders("/srv/c/", list);
    EXPECT_TRUE(list.empty());
}

TEST_F(FolderServicesTest, TemporaryFoldersMustKeepClearOfStationAndProgramFolders)
{
    WriteCustomList("Music;/srv/audio/Music/\r\nSpots;W:\\Spots\\\r\n");
    app().m_strLogsPath = home.Path("home/LOGS/");
    const std::string homeFolder = home.Path("home/");
    // Folders are compared by whole names, so Musical is not inside Music although the text begins
    // alike, and ".." is resolved first. A station folder rules out everything below it in these
    // cases, whereas the home and the user's folder are refused themselves but still allow
    // USERS/ANN/TEMP/.
    const struct
    {
        std::string folder;
        bool bUnsafe;
    } cases[] = {
        {"/srv/audio/", true},           // holds a station folder
        {"/SRV/AUDIO/MUSIC", true},      // is one
        {"/srv/audio/Music/temp/", true}, // lies inside one
        {homeFolder + "Drive_W/Spots/x/", true}, // inside a mapped drive's station folder
        {"/srv/audio/Musical/", false},
        {"/", true},
        {"", true},
        {homeFolder, true},
        {home.Path(), true},
        {homeFolder + "USERS/ANN", true},
        {homeFolder + "USERS/", true},
        {homeFolder + "LOGS/", true},
        {homeFolder + "USERS/ANN/TEMP/", false},
        {homeFolder + "x/../USERS/", true},
        {"C:\\Tarn\\Temp\\ANN\\", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(app().IsUnsafeTempPath(c.folder, nullptr), c.bUnsafe) << c.folder;

    // The second argument may be null; when given, it receives a replacement that ends in the
    // user's name, and that folder is created, here on the mapped drive C.
    std::string safe;
    ASSERT_TRUE(app().IsUnsafeTempPath("/srv/audio", &safe));
    EXPECT_EQ(safe, "C:/Tarn/Temp/ANN/");
    EXPECT_TRUE(std::filesystem::is_directory(homeFolder + "Drive_C/Tarn/Temp/ANN"));

    // The audio cache's purge takes the same test: a shared folder is swapped for the user's own.
    std::string cache = "/srv/audio/Music/";
    // True means that the argument was replaced; on false it keeps its value, as the second call
    // shows.
    EXPECT_TRUE(app().GetLocalTempCopy(cache));
    EXPECT_EQ(cache, "C:/Tarn/Temp/ANN/");
    cache = homeFolder + "USERS/ANN/TEMP/";
    EXPECT_FALSE(app().GetLocalTempCopy(cache));
    EXPECT_EQ(cache, homeFolder + "USERS/ANN/TEMP/");
}

TEST_F(FolderServicesTest, FolderPrefixesAreCreatedUpToTheLastSeparator)
{
    // Both kinds of slash separate folders. What follows the last one is taken as a file name and
    // not created.
    app().CreateDirectoryPrefixes(home.Path("a/b\\c/file.txt"));
    EXPECT_TRUE(std::filesystem::is_directory(home.Path("a/b/c")));
    EXPECT_FALSE(std::filesystem::exists(home.Path("a/b/c/file.txt")));
}

} // namespace
