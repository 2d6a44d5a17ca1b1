/*
 * Covers the lock-down, in which loading replaces a user's settings file with the standard user's,
 * and the similar copy of saved searches. Tests write both users' files with different values,
 * load, and tell from fields, files and messages which one was used. Order inside the load
 * matters: settings read before the copy come from the user's own file, later ones from the
 * standard copy. The files store Mode=Standard wherever Browsers is the marker, because the
 * default classic layout would clear that count.
 */
#include "UserSettingsFixture.h"

#include "core/settings/IniFileAccess.h"

#include <fmt/printf.h>
#include <gmock/gmock.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// Compared whole with the recorded messages, so the wording and line breaks must match the
// program's exactly.
constexpr char kNoStandardFile[] = "No Standard 'INI File' Present.\nLocking Feature Will NOT function\n"
                                   "'INI File' changes will now process - Click Ok to continue Program";
constexpr char kCouldNotCopy[] = "Could not copy standard ini file.\nLocking Feature will not function\n"
                                 "'INI File' changes will now process - Click Ok to continue Program";

// Adds the standard user's folder but no file in it; whether standard.ini exists is for each test
// to decide.
class LockDownTest : public UserSettingsTest
{
protected:
    void SetUp() override
    {
        // The base version has to be called by name, since this override replaces it; without it
        // no user would be prepared and no drives mapped.
        UserSettingsTest::SetUp();
        home.MakeFolder("USERS/standard");
    }

    std::string StandardIni() const { return home.Path("USERS/standard/standard.ini"); }
};

// The file log folder is the one setting here that survives from the user's file; the rest comes
// from the standard copy.
TEST_F(LockDownTest, StandardCopyReplacesTheUsersFileButKeepsTheFileLogFolder)
{
    // Each key has a different value in the two files, so an expectation also shows its source:
    // Browsers is 1 in the user's file and 4 in the standard one.
    TestHome::Write(UserIni(), "[Fennimar32]\nLockDownUserConfig=yes\n[CommonFileLog]\nCurrentDir=D:\\Stories\n"
                               "[Automation]\nAutostart=No\n[Fennimar32 - Vorlund32]\nMode=Standard\nBrowsers=1\n");
    ::chmod(UserIni().c_str(), 0600);
    TestHome::Write(StandardIni(), "[Automation]\nAutostart=Yes\n[Fennimar32 - Vorlund32]\nMode=Standard\n"
                                   "Browsers=4\n[CommonFileLog]\nCurrentDir=C:\\Elsewhere\n");

    CQVApp& app = Reload();
    EXPECT_FALSE(app.m_bAutostart) << "read before the lock-down, from the user's own file";
    EXPECT_EQ(app.m_nBrowsers, 4) << "read after it, from the standard copy";
    EXPECT_EQ(app.m_strLockDownUserConfig, "yes");
    EXPECT_TRUE(Messages().empty());
    // Nothing is flushed here, so the copy and the carried folder must be on disk when
    // LoadUserSettings returns.
    EXPECT_EQ(OnDisk(UserIni(), "Fennimar32 - Vorlund32", "Browsers"), "4");
    EXPECT_EQ(OnDisk(UserIni(), "CommonFileLog", "CurrentDir"), "D:\\Stories");
    // The user's folder goes into the copy only; the shared standard file must stay as it was.
    EXPECT_EQ(OnDisk(StandardIni(), "CommonFileLog", "CurrentDir"), "C:\\Elsewhere");
    struct stat st{};
    ASSERT_EQ(::stat(UserIni().c_str(), &st), 0);
    // The replaced file must still be readable by its owner alone, whatever mode the standard file
    // has.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(LockDownTest, WhenTheCopyRunsAndWhatItReports)
{
    struct LOCK_CASE
    {
        const char* name;
        const char* lockDown;
        int standard; // 0 missing, 1 a file, 2 a folder in its place
        // 4 means the standard copy was read, 1 that the user's own file stayed in use.
        int browsersAfter;
        const char* message;
    };
    // The value is cut to four characters before it is compared in any case: Yessir becomes Yess,
    // which is not yes, so that user is not locked.
    const LOCK_CASE cases[] = {
        {"locked", "YES", 1, 4, nullptr},
        {"locked, standard missing", "Yes", 0, 1, kNoStandardFile},
        {"locked, standard unreadable", "yes", 2, 1, kCouldNotCopy},
        {"not locked", "No", 1, 1, nullptr},
        {"only the first four characters count", "Yessir", 1, 1, nullptr},
    };
    for (const LOCK_CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The case before may have left a file or a folder under this name; remove_all clears
        // either and accepts that there is nothing.
        std::filesystem::remove_all(StandardIni());
        if (c.standard == 1)
            TestHome::Write(StandardIni(), "[Fennimar32 - Vorlund32]\nMode=Standard\nBrowsers=4\n");
        // A folder of that name exists but cannot be copied as a file, which leads to the message
        // for a failed copy and not the one for a missing file.
        if (c.standard == 2)
            home.MakeFolder("USERS/standard/standard.ini");
        // Has to be written anew, because a locked case leaves the standard copy in the user's
        // place.
        TestHome::Write(UserIni(), std::string("[Fennimar32]\nLockDownUserConfig=") + c.lockDown +
                                       "\n[Fennimar32 - Vorlund32]\nMode=Standard\nBrowsers=1\n");
        // Reload must come before Messages, which reads from the newly built TestApp and so starts
        // without the previous case's messages.
        EXPECT_EQ(Reload().m_nBrowsers, c.browsersAfter);
        EXPECT_EQ(Messages(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    }
}

// Another workstation holds the user's settings file for writing: the lock-down cannot write the
// file out first, so it keeps it as this program holds it and lays no standard copy under it,
// which the next write-back would cover with the user's own keys. The user and the trace log are
// told.
TEST_F(LockDownTest, AUsersFileThatCannotBeWrittenIsNeitherDroppedNorReplaced)
{
    // Kept as one string so that the file can be compared in full after the load.
    const std::string own =
        "[Fennimar32]\nLockDownUserConfig=yes\n[Fennimar32 - Vorlund32]\nMode=Standard\nBrowsers=1\n";
    TestHome::Write(UserIni(), own);
    TestHome::Write(StandardIni(), "[Fennimar32 - Vorlund32]\nMode=Standard\nBrowsers=4\n");
    // One pipe lets the child report that it has the lock, the other lets the parent tell it to
    // finish.
    int toHolder[2];
    int fromHolder[2];
    ASSERT_EQ(::pipe(toHolder), 0);
    ASSERT_EQ(::pipe(fromHolder), 0);
    const pid_t holder = ::fork();
    // The child must not run on into the test body. It ends with _exit, which skips the clean-up
    // of the test program and the fixture, so the parent's home folder is left alone.
    if (holder == 0)
    {
        // The lock lives in the child, which then blocks on its read and so keeps holding the file
        // during the parent's load.
        const CIniWriteLock lock(UserIni(), std::chrono::seconds(10));
        char c = lock.Held() ? 'y' : 'n';
        (void)!::write(fromHolder[1], &c, 1);
        (void)!::read(toHolder[0], &c, 1);
        ::_exit(0);
    }
    char held = 0;
    // Waits for the child's answer, so the load cannot start before the lock is taken.
    ASSERT_EQ(::read(fromHolder[0], &held, 1), 1);
    ASSERT_EQ(held, 'y');

    test = std::make_unique<TestApp>(home.Path());
    Prepare(*test->app, "ann");
    // The log folder and the trace flag must be set before loading, because the failure is logged
    // during it.
    test->app->m_strLogsPath = home.Path();
    test->app->m_bAppTraceLog = true;
    test->app->LoadUserSettings();
    (void)!::write(toHolder[1], "x", 1);
    ::waitpid(holder, nullptr, 0);
    for (int fd : {toHolder[0], toHolder[1], fromHolder[0], fromHolder[1]})
        ::close(fd);

    EXPECT_EQ(test->app->m_nBrowsers, 1);
    EXPECT_EQ(Messages(), std::vector<std::string>{kCouldNotCopy});
    EXPECT_EQ(TestHome::Read(UserIni()), own) << "the standard copy was laid under the user's keys";
    // The file must remain in the store and still be marked as changed, so that its unwritten keys
    // are not lost.
    EXPECT_TRUE(test->app->m_iniCache.IsFileDirty(test->app->m_iniCache.GetFileIndex(UserIni())))
        << "the user's file was dropped with what it had not written";
    const CTime now = test->app->m_clock.Now();
    // Month and day are written without leading zeros: month 3 and day 5 end the name in _3_5.log.
    const std::string trace = home.Path(fmt::sprintf("App_%d_%d_%d.log", now.GetYear(), now.GetMonth(), now.GetDay()));
    EXPECT_THAT(TestHome::Read(trace), ::testing::HasSubstr("Settings file " + UserIni() + " could not be written"));
}

// For this user, source and target of both copies would be the same file. Both locks are switched
// on, and the load must still leave the files whole and report nothing.
TEST_F(LockDownTest, TheStandardUserIsNeverLockedToItself)
{
    const std::string standard = "[Fennimar32]\r\nLockDownUserConfig=Yes\r\nBrowserSearchLockdown=Yes\r\n"
                                 "[Fennimar32 - Vorlund32]\r\nMode=Standard\r\nBrowsers=4\r\n";
    TestHome::Write(StandardIni(), standard);
    TestHome::Write(home.Path("USERS/standard/$search2.dat"), "searches");
    // Built by hand because Reload prepares the user "ann".
    test = std::make_unique<TestApp>(home.Path());
    CQVApp& app = *test->app;
    Prepare(app, "standard");
    app.LoadUserSettings();
    EXPECT_EQ(app.m_nBrowsers, 4);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(TestHome::Read(home.Path("USERS/standard/$search2.dat")), "searches");
}

// Without a stored folder the copy must not gain a CurrentDir key. A long one is cut to 300
// characters: of the 403 written here, D:/ and 297 of the x remain.
TEST_F(LockDownTest, FileLogFolderIsCarriedOnlyWhenSetAndCutToItsField)
{
    TestHome::Write(StandardIni(), "[Fennimar32 - Vorlund32]\nMode=Standard\n");
    TestHome::Write(UserIni(), "[Fennimar32]\nLockDownUserConfig=Yes\n");
    Reload();
    EXPECT_EQ(OnDisk(UserIni(), "CommonFileLog", "CurrentDir"), "<missing>");

    const std::string longFolder = "D:/" + std::string(400, 'x');
    // The first load replaced the user's file with a standard copy that has no lock key, so the
    // lock is set again.
    TestHome::Write(UserIni(), "[Fennimar32]\nLockDownUserConfig=Yes\n[CommonFileLog]\nCurrentDir=" + longFolder + "\n");
    Reload();
    EXPECT_EQ(OnDisk(UserIni(), "CommonFileLog", "CurrentDir"), longFolder.substr(0, 300));
}

TEST_F(LockDownTest, SavedSearchesFollowTheStandardOnesWhenLocked)
{
    TestHome::Write(home.Path("USERS/standard/$search2.dat"), "station searches");
    TestHome::Write(home.Path("USERS/ann/$search2.dat"), "own searches");
    TestHome::Write(UserIni(), "[Fennimar32]\nBrowserSearchLockdown=NO\n");
    Reload();
    EXPECT_EQ(TestHome::Read(home.Path("USERS/ann/$search2.dat")), "own searches");

    TestHome::Write(UserIni(), "[Fennimar32]\nBrowserSearchLockdown=yes\n");
    Reload();
    EXPECT_EQ(TestHome::Read(home.Path("USERS/ann/$search2.dat")), "station searches");
    EXPECT_TRUE(Messages().empty());
}

// In the secure mode the standard folder and the search file move from USERS to LOGIN. The
// settings come from the login's file if there is one, otherwise from the user's.
TEST_F(LockDownTest, SecureModeWorksOnTheLoginsOwnFiles)
{
    TestHome::Write(SystemIni(), "[SECURITY]\nSTARTUP=Secure\n");
    home.MakeFolder("LOGIN/JOE");
    home.MakeFolder("LOGIN/standard");
    // The searches' lock-down is read after the settings' copy, so the standard file asks for it too.
    TestHome::Write(home.Path("LOGIN/standard/standard.ini"),
                    "[Fennimar32]\nBrowserSearchLockdown=Yes\n[Fennimar32 - Vorlund32]\nMode=Standard\nBrowsers=7\n");
    TestHome::Write(home.Path("LOGIN/standard/$search2.dat"), "login standard searches");

    for (const bool bLoginFile : {false, true})
    {
        SCOPED_TRACE(bLoginFile ? "with the login's file" : "without it");
        const std::string loginIni = home.Path("LOGIN/JOE/JOE.ini");
        std::filesystem::remove(loginIni);
        std::filesystem::remove(home.Path("LOGIN/JOE/$search2.dat"));
        // The pass without a login file leaves the standard copy here, so both lock keys are
        // written again. With a login file the lock still comes from this file, as JOE.ini has no
        // such key.
        TestHome::Write(UserIni(), "[Fennimar32]\nLockDownUserConfig=Yes\nBrowserSearchLockdown=Yes\n");
        if (bLoginFile)
            TestHome::Write(loginIni, "[Fennimar32 - Vorlund32]\nBrowsers=2\n");
        test = std::make_unique<TestApp>(home.Path());
        CQVApp& app = *test->app;
        Prepare(app, "ann");
        // The paths below LOGIN are formed from this name, so it must be set before the load.
        app.m_instantMessage.SetUserName("JOE");
        app.LoadUserSettings();
        EXPECT_TRUE(app.m_bSecureMode);
        EXPECT_EQ(app.m_strSecondIni, bLoginFile ? loginIni : UserIni());
        EXPECT_EQ(app.m_strStandardFolder, home.Path("LOGIN/standard/"));
        EXPECT_EQ(app.m_strSearchFile, home.Path("LOGIN/JOE/$search2.dat"));
        EXPECT_EQ(TestHome::Read(home.Path("LOGIN/JOE/$search2.dat")), "login standard searches");
        // The standard copy goes into whichever file is in use, so 7 replaces the 2 of JOE.ini in
        // the second pass.
        EXPECT_EQ(OnDisk(app.m_strSecondIni, "Fennimar32 - Vorlund32", "Browsers"), "7");
    }
}

} // namespace
