/*
 * Checks how a login name becomes the user's folders, configuration and in-use guard.
 * SetUpUserFolders fills the station configuration and must succeed before CheckInUse can hold the
 * user's in-use file. The guard is tested from a second process, and the last test covers copying
 * saved searches into a login folder. Just one user, ANN, has a folder and a configuration.
 */
#include "AppTestSupport.h"

#include "platform/CFile.h"

#include <unistd.h>

namespace
{

std::string HostName()
{
    // The buffer starts zeroed and its last byte is never offered to gethostname, so the name
    // stays terminated even if it is cut short.
    char name[300] = {};
    ::gethostname(name, sizeof name - 1);
    return name;
}

class UserFoldersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        home.MakeFolder("USERS/ANN");
        // The second value on the line is the reading speed. The file name is in capitals, while
        // the path built by the program ends in $config.qv.
        TestHome::Write(home.Path("USERS/ANN/$CONFIG.QV"), "x 4.5\r\n");
    }

    TestHome home;
    TestApp test{home.Path()};
};

TEST_F(UserFoldersTest, SetUpBuildsTheUsersPathsAndLoadsTheConfiguration)
{
    CQVApp& app = *test.app;
    // The lower-case login must find the folder ANN, so the name is raised to capitals in the
    // paths.
    ASSERT_EQ(app.SetUpUserFolders("ann"), 0);
    const STATION_CONFIG config = app.StationConfig();
    const std::string user = home.Path("USERS/ANN/");
    EXPECT_EQ(std::string(config.szUserFolder), user);
    EXPECT_EQ(std::string(config.szUserTempFolder), user + "TEMP/");
    EXPECT_EQ(std::string(config.szSecondTempFolder), user + "TEMP/");
    EXPECT_EQ(std::string(config.szWindowTempFile), user + "TEMP/$window.tmp");
    EXPECT_EQ(std::string(config.szUserConfigFile), user + "$config.qv");
    EXPECT_EQ(std::string(config.szPublicAudioDataFolder2), home.Path("USERS/PUBLIC/AUDIODAT/"));
    EXPECT_EQ(std::string(config.szHelpFile), home.Path("SYSTEM/$help.qv"));
    EXPECT_EQ(std::string(config.szOutputName), "PRINTER");
    EXPECT_FLOAT_EQ(config.values.fReadingSpeed, 4.5f);
    // The public folders are made by the call itself; a refused name leaves no PUBLIC folder
    // behind.
    EXPECT_TRUE(std::filesystem::is_directory(home.Path("USERS/PUBLIC/FILES")));
    EXPECT_EQ(app.m_strPersonalFolder, user);
    EXPECT_EQ(app.m_strPersonalFilesFolder, user + "FILES/");
    EXPECT_TRUE(test.messages.empty());
}

TEST_F(UserFoldersTest, MissingConfigurationStopsTheProgram)
{
    // A valid name without a configuration does more than return -1: it shows a message and ends
    // the program with code 1.
    ASSERT_EQ(test.app->SetUpUserFolders("bob"), -1);
    EXPECT_EQ(test.messages, std::vector<std::string>{"Unable to find or initialiaze $config.qv"});
    EXPECT_EQ(test.endedWith, std::vector<int>{1});
}

TEST_F(UserFoldersTest, NamesThatWouldLeaveTheUsersFolderAreRefused)
{
    // Covers both kinds of slash, the parent folder, an empty name and a control character.
    for (const char* name : {"../ANN", "a/b", "a\\b", "..", "", "a\tb"})
    {
        EXPECT_EQ(test.app->SetUpUserFolders(name), -1) << name;
        // The field stays empty, so a name is refused before any path is stored, and without a
        // message.
        EXPECT_STREQ(test.app->m_stationConfig.szUserFolder, "") << name;
    }
    EXPECT_TRUE(test.messages.empty());
    EXPECT_FALSE(std::filesystem::exists(home.Path("USERS/PUBLIC")));
}

TEST_F(UserFoldersTest, InUseFileHoldsTheHostNameAndKeepsASecondProcessOut)
{
    ASSERT_EQ(test.app->SetUpUserFolders("ann"), 0);
    ASSERT_EQ(test.app->CheckInUse(), kInUseHeld);
    const std::string inUse = home.Path("USERS/ANN/$inuse.dat");
    EXPECT_EQ(TestHome::Read(inUse), HostName());

    const QStringList helper{kInUseHelper, QString::fromStdString(home.Path("USERS/ANN/"))};
    // Helper results are negative for a refusal, so the code for a taken file comes back with its
    // sign changed.
    EXPECT_EQ(RunTestHelper(helper), -kInUseTaken);
    EXPECT_EQ(TestHome::Read(inUse), HostName()) << "the refused open must not cut the file";

    // Held until the program has put its owned objects away after a completed start-up.
    test.app->FreeOwnedObjects();
    // Start-up is not yet marked complete, so this first FreeOwnedObjects keeps the file held; the
    // second call, after the flag is set, lets the helper in.
    EXPECT_EQ(RunTestHelper(helper), -kInUseTaken);
    test.app->m_bStartupComplete = true;
    test.app->FreeOwnedObjects();
    EXPECT_EQ(RunTestHelper(helper), kInUseHeld);
}

TEST_F(UserFoldersTest, InUseGuardWithoutTheUsersFolder)
{
    // The path is set by hand because SetUpUserFolders would stop at the missing configuration.
    // The guard then reports the absent folder and leaves its file pointer null.
    std::strcpy(test.app->m_stationConfig.szUserFolder, home.Path("USERS/NOBODY/").c_str());
    EXPECT_EQ(test.app->CheckInUse(), kInUseNoUserFolder);
    EXPECT_EQ(test.app->m_pInUseFile, nullptr);
}

TEST_F(UserFoldersTest, SavedSearchesAreCopiedOnlyIntoALoginWithoutThem)
{
    ASSERT_EQ(test.app->SetUpUserFolders("ann"), 0);
    // At 40000 characters, a copy that stopped early would fail the comparison.
    std::string searches(40000, 's');
    TestHome::Write(home.Path("USERS/ANN/$Search2.dat"), searches);
    home.MakeFolder("LOGIN/JOE");
    home.MakeFolder("LOGIN/SUE");
    // Sue's own searches must survive, whereas Joe's empty folder receives the copy.
    TestHome::Write(home.Path("LOGIN/SUE/$Search2.dat"), "own");

    test.app->m_strPersonalFolder = home.Path("LOGIN/JOE/");
    test.app->CopySavedSearchesToLogin();
    EXPECT_EQ(TestHome::Read(home.Path("LOGIN/JOE/$Search2.dat")), searches);

    test.app->m_strPersonalFolder = home.Path("LOGIN/SUE/");
    test.app->CopySavedSearchesToLogin();
    EXPECT_EQ(TestHome::Read(home.Path("LOGIN/SUE/$Search2.dat")), "own");
}

} // namespace
