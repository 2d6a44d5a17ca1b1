/*
 * Checks how pairs of folders are read from a list file, compared, and brought in step through a
 * dialog. CSyncronizeFolders works in the background and decides by file times which wave files to
 * copy, but it hands these back as a list and does not copy them. The dialog starts such a run,
 * passes the list to a copy runner and closes. Tests therefore wait for a run to end before taking
 * its copies and messages.
 */
#include "LibraryTestFiles.h"

#include "library/CSyncronizeFolders.h"
#include "library/ui/CSyncronizeFoldersDlg.h"
#include "platform/PathMap.h"
#include "ui/dialogs/DialogResult.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace
{
class SyncronizeFoldersTest : public ::testing::Test
{
protected:
    SyncronizeFoldersTest()
    {
        fs::create_directories(user);
        fs::create_directories(from);
        fs::create_directories(to);
    }

    // A log that does not exist reads as empty, so a test can compare the text in either case.
    std::string Log() const { return fs::exists(user + "temp/ImportLog.txt") ? TestFolder::Read(user + "temp/ImportLog.txt") : ""; }

    LibraryFolder folder;
    std::string user = folder.Path("USERS/ann/");
    std::string from = folder.Path("in");
    std::string to = folder.Path("audio");
};
} // namespace

TEST(SyncronizeFoldersList, FieldsFallBackAndFoldersLoseBlanksAndOneBackslash)
{
    LibraryFolder folder;
    const std::string list = folder.File("syncdir32.dat", "News;D:\\In\\;;E:\\Audio\\\r\n"
                                                          ";  W:\\A \\ ;Studio;W:\\B;*.mp3;10\n"
                                                          "Only\n");
    const std::vector<SYNC_FOLDER_ENTRY> entries = CSyncronizeFolders::LoadSyncFolders(list);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].strTitle, "News");
    EXPECT_EQ(entries[0].strFromText, "E:\\Audio\\");
    EXPECT_EQ(entries[0].strSource, "D:\\In");
    EXPECT_EQ(entries[0].strDestination, "E:\\Audio");
    EXPECT_EQ(entries[1].strTitle, "  W:\\A \\ ");
    EXPECT_EQ(entries[1].strSource, "W:\\A");
    EXPECT_EQ(entries[1].strFromText, "Studio");
    EXPECT_EQ(entries[2].strTitle, "Only");
    EXPECT_EQ(entries[2].strSource, "");
    EXPECT_TRUE(CSyncronizeFolders::LoadSyncFolders(folder.Path("none.dat")).empty());

    size_t position = 0;
    EXPECT_EQ(CSyncronizeFolders::NextField("a;;b", ';', position), "a");
    EXPECT_EQ(CSyncronizeFolders::NextField("a;;b", ';', position), "");
    EXPECT_EQ(CSyncronizeFolders::NextField("a;;b", ';', position), "b");
    // Position has reached 4, the length of the text, so further calls return an empty field
    // instead of reading past the end.
    EXPECT_EQ(position, 4u);
    EXPECT_EQ(CSyncronizeFolders::NextField("a;;b", ';', position), "");
}

TEST_F(SyncronizeFoldersTest, CopiesMissingAndNewerWavFilesAndLogsEveryDecision)
{
    for (const char* name : {"same.wav", "newer.wav", "older.wav", "new.WAV", "skip.mp3"})
        folder.File("in/" + std::string(name), name);
    for (const char* name : {"same.wav", "newer.wav", "older.wav"})
        folder.File("audio/" + std::string(name), "old");
    LibraryFolder::SetModified(from + "/same.wav", 1000);
    LibraryFolder::SetModified(to + "/same.wav", 1000);
    LibraryFolder::SetModified(from + "/newer.wav", 2000);
    LibraryFolder::SetModified(to + "/newer.wav", 1000);
    LibraryFolder::SetModified(from + "/older.wav", 1000);
    LibraryFolder::SetModified(to + "/older.wav", 2000);

    CSyncronizeFolders job(user, true);
    job.Start(from, to);
    // Start returns while the comparison still runs, so the results are taken once IsRunning turns
    // false.
    while (job.IsRunning())
        std::this_thread::yield();
    std::vector<std::string> copied;
    for (const SYNC_COPY& copy : job.TakeCopies())
        copied.push_back(copy.strSource + " -> " + copy.strDestination);
    EXPECT_EQ(copied, (std::vector<std::string>{from + "/new.WAV -> " + to + "/new.WAV",
                                                from + "/newer.wav -> " + to + "/newer.wav"}));
    // Equal times count as not newer, so same.wav is logged with the older files. skip.mp3 leaves
    // no line. The names come in sorted order, where the dot puts new.WAV before newer.wav.
    EXPECT_EQ(Log(), "Dest not present will copy: " + from + "/new.WAV -> " + to + "/new.WAV\n\r" +
                         "Source newer will copy: " + from + "/newer.wav -> " + to + "/newer.wav\n\r" +
                         "Source older will NOT copy: " + from + "/older.wav -> " + to + "/older.wav\n\r" +
                         "Source older will NOT copy: " + from + "/same.wav -> " + to + "/same.wav\n\r");
    EXPECT_TRUE(job.TakeMessages().empty());
}

TEST_F(SyncronizeFoldersTest, WithLoggingOffTheOldLogIsStillDeletedAndMissingFoldersAreReported)
{
    folder.File("USERS/ann/temp/ImportLog.txt", "old run");
    CSyncronizeFolders job(user, false);
    EXPECT_FALSE(fs::exists(user + "temp/ImportLog.txt"));

    job.Start(from + "/gone", to);
    while (job.IsRunning())
        std::this_thread::yield();
    // Taking the messages also empties them, which is why the next run shows its own message
    // alone.
    EXPECT_EQ(job.TakeMessages(), std::vector<std::string>{"Source Directory doesn't exist: " + from + "/gone"});
    job.Start(from, to + "/gone");
    while (job.IsRunning())
        std::this_thread::yield();
    EXPECT_EQ(job.TakeMessages(), std::vector<std::string>{"Dest Directory doesn't exist: " + to + "/gone"});
    EXPECT_TRUE(job.TakeCopies().empty());
    EXPECT_EQ(Log(), "");
}

// The list's drive letters lead into the home folder; OK starts the run, Cancel is held back
// while it goes, the copy dialog copies on the user-interface thread and the dialog then closes.
TEST_F(SyncronizeFoldersTest, TheDialogCopiesTheChosenPairAndClosesByItself)
{
    // From here on D:\In leads to Drive_D/In below the test folder.
    SetDriveMapHome(folder.Folder());
    fs::create_directories(folder.Path("Drive_D/In"));
    fs::create_directories(folder.Path("Drive_E/Audio"));
    folder.File("Drive_D/In/spot.wav", "spot audio");
    // The source of the first entry does not exist, so the copy succeeds only if the chosen second
    // entry is used.
    const std::string list = folder.File("syncdir32.dat", "Music;D:\\Nothing;;E:\\Audio\nNews;D:\\In\\;;E:\\Audio\\\n");

    CSyncronizeFoldersDlg dialog(list, user, true);
    std::vector<std::string> messages;
    CUiHooks hooks;
    hooks.MessageBox = [&](const std::string& text) { messages.push_back(text); };
    dialog.SetUiHooks(hooks);
    bool bCancelHeld = false;
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(dialog.m_pFolders->itemText(1).toStdString(), "Sync: News FROM E:\\Audio\\");
        dialog.m_pFolders->setCurrentIndex(1);
        dialog.OnOK();
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Syncronize Folders");
        // The run has begun but its result is not yet handled, so reject must leave the dialog
        // open. The state is saved here because the dialog is closed by the time DoModal returns.
        dialog.reject();
        bCancelHeld = dialog.isVisible() && !dialog.m_pCancel->isEnabled();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(bCancelHeld);
    EXPECT_EQ(TestFolder::Read(folder.Path("Drive_E/Audio/spot.wav")), "spot audio");
    EXPECT_TRUE(messages.empty());
    // The drive map outlives this test, so it is reset before the folder it points to goes away.
    SetDriveMapHome("");
}

TEST_F(SyncronizeFoldersTest, WithoutWavFilesNoCopyDialogShowsAndTheDialogCloses)
{
    folder.File("in/readme.txt", "x");
    const std::string list = folder.File("syncdir32.dat", "Only;" + from + ";;" + to + "\n");
    CSyncronizeFoldersDlg dialog(list, user, false);
    int nCopyDialogs = 0;
    // Counts calls in place of the copy dialog. The one source file is a .txt, so there is nothing
    // to copy and the count must stay 0.
    dialog.SetCopyRunner([&](const std::vector<SYNC_COPY>&) { ++nCopyDialogs; });
    QTimer::singleShot(0, [&] { dialog.OnOK(); });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(nCopyDialogs, 0);
}

TEST_F(SyncronizeFoldersTest, AnEmptyListIsReportedAndTheDialogEnds)
{
    CSyncronizeFoldersDlg dialog(folder.Path("none.dat"), user, false);
    std::vector<std::string> messages;
    CUiHooks hooks;
    hooks.MessageBox = [&](const std::string& text) { messages.push_back(text); };
    dialog.SetUiHooks(hooks);
    // No timer is queued to press a button, so DoModal has to report the empty list and return by
    // itself.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(messages, std::vector<std::string>{
                            "You must set up Syncronization Folders.\nPlease contact your system administrator."});
}
