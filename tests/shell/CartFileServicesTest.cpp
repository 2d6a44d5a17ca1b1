#include "AppTestSupport.h"

#include "shell/app/IFileLogView.h"
#include "platform/CFile.h"

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace
{

// A header with only two of its fields, so setting an owner must also add the others. The
// bracketed text and CRLF line ends in the body show whether the body is carried over untouched.
constexpr char kStory[] = "KT32_SCRIPT1\r\nFILESLUG:Budget vote\r\nFILEOWNR:ann\r\nBody line [ID1]\r\nsecond\r\n";

// A file-log window as the shell sees it: the folder it shows and the rows it was asked to
// read again.
class FileLogWindow : public IFileLogView
{
public:
    explicit FileLogWindow(std::string folder) : m_strFolder(std::move(folder)) {}
    std::string GetCurrentFolder() const override { return m_strFolder; }
    void RefreshFileRow(const std::string& path) override { refreshed.push_back(path); }

    // Keeps the paths in call order with repeats, so tests can count the refreshes as well as see
    // where they went.
    std::vector<std::string> refreshed;

private:
    std::string m_strFolder;
};

class CartFileServicesTest : public ::testing::Test
{
protected:
    CartFileServicesTest()
    {
        home.MakeFolder("home/System");
        home.MakeFolder("home/Stories");
        app().m_iniCache.m_strSystemFile = SystemIni();
    }
    CQVApp& app() { return *test.app; }
    std::string SystemIni() const { return home.Path("home/System/System.ini"); }
    // Keys of the alias section as the system file on disk holds them ("?" for a missing key).
    std::string DiskKey(const std::string& key)
    {
        // What the application has written may still be only in its cache, so it is flushed before
        // the disk is read.
        app().m_iniCache.FlushFile(SystemIni(), false);
        // A fresh cache has nothing loaded and must read the file, so the answer cannot come from
        // the application's own copy.
        CIniCache disk;
        return disk.GetStringFromFile("Assign Cart Aliases", key, "?", SystemIni(), false);
    }
    static struct stat Status(const std::string& path)
    {
        // Zeroed first, so a path that cannot be examined gives zero times and mode instead of
        // leftover memory.
        struct stat status{};
        ::stat(path.c_str(), &status);
        return status;
    }
    static void SetModifiedTime(const std::string& path, int64_t seconds)
    {
        // Sets the access time and the modified time to the same whole second. A later test relies
        // on this to see that the access time is left alone.
        const timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    }

    TestHome home;
    TestApp test{home.Path("home/")};
};

TEST_F(CartFileServicesTest, AliasesAreReadUntilAnEmptyNameWithTheirNumbersHeldToARange)
{
    // Entry 1 breaks the number rules: its end lies below its start, its last number too, and it
    // asks for 12 digits. Entry 2 starts below zero and has already used its last number. Entry 3
    // has only a name, and entry 4 has a name of blanks, with entry 5 behind it to show that
    // reading stops.
    TestHome::Write(SystemIni(), "[Assign Cart Aliases]\r\n"
                                 "1Name= IDs \r\n1Path=/carts\r\n1Prepended String=ID\r\n1Starting Number=100\r\n"
                                 "1Ending Number=50\r\n1Min Digits=12\r\n1Last Number=7\r\n1Appended String=x\r\n"
                                 "2Name=Spots\r\n2Path=/spots/\r\n2Starting Number=-5\r\n2Ending Number=10\r\n"
                                 "2Min Digits=3\r\n2Last Number=10\r\n"
                                 "3Name=Promos\r\n"
                                 "4Name=  \r\n5Name=Late\r\n");
    app().LoadCartAliases(false);

    const auto& aliases = app().m_cartAliases;
    ASSERT_EQ(aliases.size(), 3u) << "the blank name of entry 4 ends the list";
    const struct
    {
        const char* name;
        const char* path;
        const char* prepend;
        int32_t nStart, nEnd, nMinDigits, nLast;
        const char* append;
    } expected[] = {
        {"IDs", "/carts/", "ID", 100, 101, 4, 100, "x"},
        {"Spots", "/spots/", "", 0, 10, 3, 0, ""},
        {"Promos", "/", "", 0, 9999, 4, 0, ""},
    };
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        const auto& e = expected[i];
        const tagASSIGN_CART_ALIAS_STRUCT& alias = aliases[i];
        EXPECT_EQ(alias.strName, e.name) << i;
        EXPECT_EQ(alias.strPath, e.path) << i;
        EXPECT_EQ(alias.strPrepend, e.prepend) << i;
        EXPECT_EQ(alias.nStart, e.nStart) << i;
        EXPECT_EQ(alias.nEnd, e.nEnd) << i;
        EXPECT_EQ(alias.nMinDigits, e.nMinDigits) << i;
        EXPECT_EQ(alias.nCurrent, e.nLast) << i;
        EXPECT_EQ(alias.strAppend, e.append) << i;
    }

    // Missing keys are written with their defaults, the comments where missing; the stored
    // values stay as they were, only the list holds them clamped.
    EXPECT_EQ(DiskKey("3Ending Number"), "9999");
    EXPECT_EQ(DiskKey("3Min Digits"), "4");
    EXPECT_EQ(DiskKey("3Last Number"), "0");
    // Entry 4 ends the list, but its keys are still read and so written with their defaults.
    EXPECT_EQ(DiskKey("4Path"), "");
    EXPECT_EQ(DiskKey("1Ending Number"), "50");
    EXPECT_EQ(DiskKey("5Path"), "?") << "nothing past the end is read";
    EXPECT_EQ(DiskKey("Comment3"), "Prepeded String = the text that goes before the number when making the filename.");
    EXPECT_EQ(DiskKey("Comment9"), "The first entry that has nothing in the name field will mark the end of the array.");
}

TEST_F(CartFileServicesTest, AnEmptyFirstNameGivesNoAliasesAndWritesThatEntry)
{
    // No system file has been written at this point, so everything found below comes from this
    // load.
    app().LoadCartAliases(true);
    EXPECT_TRUE(app().m_cartAliases.empty());
    EXPECT_EQ(DiskKey("1Name"), "");
    EXPECT_EQ(DiskKey("1Path"), "");
    EXPECT_EQ(DiskKey("1Prepended String"), "");
    EXPECT_EQ(DiskKey("1Starting Number"), "0");
    EXPECT_EQ(DiskKey("1Ending Number"), "9999");
    EXPECT_EQ(DiskKey("1Min Digits"), "4");
    EXPECT_EQ(DiskKey("1Last Number"), "0");
    EXPECT_EQ(DiskKey("1Appended String"), "");
    EXPECT_EQ(DiskKey("2Name"), "?");
    EXPECT_EQ(DiskKey("Comment1"), "Name = the name of the alias.");
}

TEST_F(CartFileServicesTest, ALoadedListIsKeptUnlessForcedAndAForcedLoadReadsTheDisk)
{
    home.MakeFolder("carts");
    TestHome::Write(SystemIni(), "[Assign Cart Aliases]\r\n1Name=IDs\r\n1Path=" + home.Path("carts") +
                                     "\r\n1Prepended String=ID\r\n1Starting Number=100\r\n1Ending Number=200\r\n"
                                     "1Min Digits=3\r\n");
    app().LoadCartAliases(false);
    std::string name;
    std::string folder;
    // No last number is stored, so counting begins at the start, 100. The first name offered is
    // the one after it, 101, padded to at least three digits.
    ASSERT_TRUE(app().GetCartAliasFileName(0, ".wav", name, folder));
    EXPECT_EQ(folder + name, home.Path("carts/ID101.wav"));

    // The timed write-back has run; then the file is edited on another workstation.
    app().m_iniCache.FlushFile(SystemIni(), false);
    TestHome::Write(SystemIni(), "[Assign Cart Aliases]\r\n1Name=Spots\r\n2Name=Promos\r\n");
    // The list is not empty, so an unforced load returns the old one without looking at the
    // changed file.
    app().LoadCartAliases(false);
    ASSERT_EQ(app().m_cartAliases.size(), 1u);
    EXPECT_EQ(app().m_cartAliases[0].strName, "IDs");

    app().LoadCartAliases(true);
    ASSERT_EQ(app().m_cartAliases.size(), 2u);
    EXPECT_EQ(app().m_cartAliases[0].strName, "Spots");
    EXPECT_EQ(app().m_cartAliases[1].strName, "Promos");
}

TEST_F(CartFileServicesTest, AForcedLoadWritesWhatThisProgramHasNotWrittenYet)
{
    app().LoadCartAliases(false);
    // Clears what the first load left waiting, so that the value put next is the only unwritten
    // change.
    app().m_iniCache.FlushFile(SystemIni(), false);
    app().m_iniCache.PutSystemString("Security", "Exit Word", "kept");
    app().LoadCartAliases(true);
    // DiskKey would flush the cache itself and hide a lost write. Reading directly shows that the
    // forced load wrote the value before it read the file again.
    CIniCache disk;
    EXPECT_EQ(disk.GetStringFromFile("Security", "Exit Word", "?", SystemIni(), false), "kept");
    EXPECT_EQ(app().m_iniCache.GetSystemString("Security", "Exit Word", "?", false), "kept");
}

TEST_F(CartFileServicesTest, OwnerIsWrittenIntoTheHeaderAndTheTimeEndsTenSecondsLater)
{
    const std::string path = home.Path("home/Stories/Story.TXT");
    TestHome::Write(path, kStory);
    ::chmod(path.c_str(), 0640);
    // Has to come after the file is written, because writing sets the modified time to the
    // present.
    SetModifiedTime(path, 1000000000);
    // The folder's case differs from the path on disk, so the refresh only reaches this window if
    // folders are compared without regard to case.
    FileLogWindow shown(home.Path("home/stories/"));
    FileLogWindow elsewhere(home.Path("home/"));
    app().m_fileLogViews = {&elsewhere, &shown};

    ASSERT_TRUE(app().SetCartOwner(path, "bob"));
    // The header now holds all nine fields in their fixed order, with the slug kept and the
    // missing ones empty, and the body follows unchanged.
    EXPECT_EQ(TestHome::Read(path), "KT32_SCRIPT1\r\nFILESLUG:Budget vote\r\nFILECATG:\r\nFILEWHOM:\r\nFILEWRIT:\r\n"
                                    "FILEDATE:\r\nFILESHOW:\r\nFILETIME:\r\nFILENEXT:\r\nFILEOWNR:bob\r\n"
                                    "Body line [ID1]\r\nsecond\r\n");
    // Ten seconds are added to the file's previous time, not to the present one. Clearing the
    // owner below adds ten more, so repeated changes add up. The permissions must also survive the
    // rewriting.
    EXPECT_EQ(Status(path).st_mtime, 1000000010);
    EXPECT_EQ(Status(path).st_mode & 0777, 0640u);
    EXPECT_EQ(shown.refreshed, std::vector<std::string>{path});
    EXPECT_TRUE(elsewhere.refreshed.empty());
    EXPECT_EQ(app().GetFileOwner(path), "bob");

    ASSERT_TRUE(app().SetCartOwner(path, "")) << "clearing the owner";
    EXPECT_EQ(app().GetFileOwner(path), "");
    EXPECT_EQ(Status(path).st_mtime, 1000000020);

    const std::string rotation = home.Path("home/Stories/cart.rpl");
    TestHome::Write(rotation, "plain body\n");
    ASSERT_TRUE(app().SetCartOwner(rotation, "ann")) << "a file without a header gets one";
    EXPECT_EQ(TestHome::Read(rotation).substr(0, 14), "KT32_SCRIPT1\r\n");
    EXPECT_NE(TestHome::Read(rotation).find("FILEOWNR:ann\r\n"), std::string::npos);
    // The last 11 bytes are the old body. Its bare line feed stays, although the header in front
    // uses CRLF.
    EXPECT_EQ(TestHome::Read(rotation).substr(TestHome::Read(rotation).size() - 11), "plain body\n");

    // Two entries are the story and the rotation file; a leftover working file would make three.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.Path("home/Stories")), {}), 2)
        << "no temporary left";
    EXPECT_TRUE(test.messages.empty());
}

TEST_F(CartFileServicesTest, OwnerIsSetOnlyOnExistingTextAndRotationFiles)
{
    const std::string wave = home.Path("home/Stories/NEWS.WAV");
    TestHome::Write(wave, "RIFF");
    SetModifiedTime(wave, 1000000000);
    // The extension and the file's existence both matter: the wave file exists but has the wrong
    // type, while missing.txt has the right type but no file. In story.txt.bak only the last
    // extension counts. All are refused without a message.
    for (const std::string& path : {wave, home.Path("home/Stories/missing.txt"), std::string(".txt"),
                                    home.Path("home/Stories/story.txt.bak")})
        EXPECT_FALSE(app().SetCartOwner(path, "bob")) << path;
    EXPECT_EQ(TestHome::Read(wave), "RIFF");
    EXPECT_EQ(Status(wave).st_mtime, 1000000000);
    EXPECT_TRUE(test.messages.empty());
}

TEST_F(CartFileServicesTest, AStoryHeldByAnotherWorkstationKeepsItsOwner)
{
    const std::string path = home.Path("home/Stories/held.txt");
    TestHome::Write(path, kStory);
    CFile other;
    // Denies writing to others for as long as this object is open, so it has to stay alive until
    // SetCartOwner has returned.
    ASSERT_TRUE(other.Open(path, CFile::modeRead | CFile::shareDenyWrite));
    EXPECT_FALSE(app().SetCartOwner(path, "bob"));
    EXPECT_EQ(test.messages, std::vector<std::string>{"Can't open " + path +
                                                      "\nIt may be in use by someone else.\nPlease try again later."});
    EXPECT_EQ(TestHome::Read(path), kStory);
}

TEST_F(CartFileServicesTest, AFailedWriteIsReportedAndLeavesTheStoryWhole)
{
    const std::string path = home.Path("home/Stories/big.txt");
    const std::string story = kStory + std::string(4000, 'x');
    TestHome::Write(path, story);
    SetModifiedTime(path, 1000000000);
    // The new header makes the file longer than the process may write.
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the application can report.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // The limit is the present size. Seven added header fields of 11 bytes each need 77 bytes
    // more, and the new owner is as long as the old, so the rewrite cannot fit. Only the soft
    // limit is lowered, which the process may raise again without special rights.
    small.rlim_cur = story.size();
    ::setrlimit(RLIMIT_FSIZE, &small);
    // The result is kept and checked later, since the limit covers the whole process and could
    // also stop the test's own output to a file.
    const bool bSet = app().SetCartOwner(path, "bob");
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(bSet);
    EXPECT_EQ(test.messages, std::vector<std::string>{"File error trying to Set Owner.\nFile too large"});
    // The old text and time are both intact, so a failed rewrite must not have touched the story.
    // The single entry below shows that the partial copy was removed.
    EXPECT_EQ(TestHome::Read(path), story);
    EXPECT_EQ(Status(path).st_mtime, 1000000000);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.Path("home/Stories")), {}), 1);
}

TEST_F(CartFileServicesTest, ModifiedTimeIsSetTenSecondsOnAndTheRowIsRefreshedInEveryCase)
{
    const std::string path = home.Path("home/Stories/a.txt");
    TestHome::Write(path, "x");
    SetModifiedTime(path, 1000000000);
    FileLogWindow shown(home.Path("home/Stories/"));
    // The null entry checks that views which are not there are passed over.
    app().m_fileLogViews = {&shown, nullptr};

    app().SetFileModifiedTime(path, CTime(1200000000));
    EXPECT_EQ(Status(path).st_mtime, 1200000010);
    EXPECT_EQ(Status(path).st_atime, 1000000000) << "the access time stays";
    // A zero time means no change: the earlier stamp stays, but the row is still refreshed.
    app().SetFileModifiedTime(path, CTime(0));
    EXPECT_EQ(Status(path).st_mtime, 1200000010);
    // A missing file is not created by setting its time, yet its row is refreshed, so a window can
    // notice that the file has gone.
    app().SetFileModifiedTime(home.Path("home/Stories/missing.txt"), CTime(1200000000));
    EXPECT_FALSE(std::filesystem::exists(home.Path("home/Stories/missing.txt")));
    // An empty path names no folder, so it adds nothing to the three refreshes expected below.
    app().SetFileModifiedTime("", CTime(1200000000));
    EXPECT_EQ(shown.refreshed,
              (std::vector<std::string>{path, path, home.Path("home/Stories/missing.txt")}));
}

TEST_F(CartFileServicesTest, OnlyWindowsShowingTheFilesFolderRefreshIt)
{
    FileLogWindow stories("/Station/News/Stories/");
    FileLogWindow parent("/Station/News/");
    app().m_fileLogViews = {&parent, &stories};
    // Only the folder directly holding the file matches, not its parent or a subfolder.
    // Backslashes count as slashes and case is ignored, so the second path still reaches the
    // Stories window. A bare file name matches no window.
    const struct
    {
        const char* path;
        bool bStories;
        bool bParent;
    } cases[] = {
        {"/Station/News/Stories/a.txt", true, false},
        {"\\station\\news\\STORIES\\b.TXT", true, false},
        {"/Station/News/c.txt", false, true},
        {"/Station/News/Stories/Old/d.txt", false, false},
        {"e.txt", false, false},
    };
    for (const auto& c : cases)
    {
        stories.refreshed.clear();
        parent.refreshed.clear();
        app().RefreshFileLogEntry(c.path);
        EXPECT_EQ(stories.refreshed.size(), c.bStories ? 1u : 0u) << c.path;
        EXPECT_EQ(parent.refreshed.size(), c.bParent ? 1u : 0u) << c.path;
    }
    // With nothing but null views the call must simply return.
    app().m_fileLogViews = {nullptr, nullptr};
    app().RefreshFileLogEntry("/Station/News/Stories/a.txt");
}

TEST_F(CartFileServicesTest, FolderListingHoldsTheFileNamesOnly)
{
    home.MakeFolder("carts/sub");
    TestHome::Write(home.Path("carts/ID101.wav"), "x");
    TestHome::Write(home.Path("carts/id102.MP2"), "x");
    TestHome::Write(home.Path("carts/.hidden"), "x");
    // The old entry shows that the set is replaced and not added to.
    std::set<std::string> files{"stale"};
    for (const std::string& folder : {home.Path("carts/"), home.Path("carts")})
    {
        ASSERT_TRUE(app().ListFolderFiles(folder, files)) << folder;
        EXPECT_EQ(files, (std::set<std::string>{".hidden", "ID101.wav", "id102.MP2"})) << folder;
    }
    ASSERT_TRUE(app().ListFolderFiles(home.Path("carts/sub/"), files));
    EXPECT_TRUE(files.empty()) << "an empty folder can be searched";
    files = {"stale"};
    // A missing folder returns false where an empty one returns true. The set is emptied in both
    // cases, so callers must look at the result to tell them apart.
    EXPECT_FALSE(app().ListFolderFiles(home.Path("missing/"), files));
    EXPECT_TRUE(files.empty());
}

TEST_F(CartFileServicesTest, EachBypassAppendsALineToTheUsersInUseLog)
{
    app().m_strUserName = "ANN";
    app().m_clock.Now = [] { return CTime(2024, 3, 7, 14, 5, 9); };
    app().LogInUseBypass();
    // The second time is in another year, so the two lines show the month/day/year order and that
    // the log is added to, not started again.
    app().m_clock.Now = [] { return CTime(2025, 12, 31, 23, 59, 58); };
    app().LogInUseBypass();
    EXPECT_EQ(TestHome::Read(home.Path("home/$inuse.ANN.log")),
              "In Use Warning Bypassed: 03/07/24 14:05:09\r\n"
              "In Use Warning Bypassed: 12/31/25 23:59:58\r\n");
    EXPECT_TRUE(test.messages.empty());
}

TEST_F(CartFileServicesTest, AnInUseLogThatCannotBeWrittenIsOnlyReported)
{
    const std::string warning = "Warning: Could not open/create $inuse log file.";
    for (const char* user : {"../ANN", ""})
    {
        // Messages pile up in the test application, so they are cleared to check one warning for
        // each name.
        test.messages.clear();
        app().m_strUserName = user;
        app().LogInUseBypass();
        EXPECT_EQ(test.messages, std::vector<std::string>{warning}) << user;
    }
    EXPECT_FALSE(std::filesystem::exists(home.Path("$inuse.ANN.log")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.Path("home")), {}), 2)
        << "only the System and Stories folders";

    // This application's home folder does not exist, so the log cannot be created even for a
    // usable name, and the failure gives the same single warning.
    TestApp lost{home.Path("missing/")};
    lost.app->m_strUserName = "ANN";
    lost.app->LogInUseBypass();
    EXPECT_EQ(lost.messages, std::vector<std::string>{warning});
}

} // namespace
