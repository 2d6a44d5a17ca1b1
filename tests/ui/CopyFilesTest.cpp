/*
 * Checks the copying of a list of files, both through the job itself and through the window that
 * runs it. A test makes source files in a temporary folder, adds pairs of source and destination,
 * runs the copy, and then compares the outcome, the files, the log and the messages. Files are
 * added before the run, because AddFile already leaves out those that need no copy. The fixture's
 * settings supply the free disk space, and its hooks collect messages, so no test depends on the
 * real disk or waits for a message box.
 */
#include "ui/dialogs/CCopyFilesDlg.h"
#include "ui/dialogs/CopyFileOnThread.h"
#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogResult.h"

#include "support/TestFolder.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace
{
std::string Bytes(size_t count, int seed)
{
    std::string bytes(count, '\0');
    // The content is the same on each run, and the seed makes files differ: byte 0 is the seed,
    // byte 1 the seed plus 31, and so on, cut to one byte.
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<char>(i * 31 + seed);
    return bytes;
}

class CopyFilesTest : public ::testing::Test
{
protected:
    CopyFilesTest()
    {
        m_folder.Path("home/USERS/ann/temp/");
        m_folder.Path("src/");
        m_folder.Path("dst/");
        m_settings.strUserFolder = m_folder.Path("home/USERS/ann/");
        // The value is read at the time of the call, so a test can change m_nFreeBytes after the
        // settings were copied. The function holds a pointer to the fixture, which must outlive
        // every job that uses it.
        m_settings.GetFreeSpace = [this](const std::string&, uint64_t& freeBytes)
        {
            freeBytes = m_nFreeBytes;
            return true;
        };
    }

    std::string Src(const std::string& name) const { return m_folder.Path("src/" + name); }
    std::string Dst(const std::string& name) const { return m_folder.Path("dst/" + name); }
    std::string Log() const { return TestFolder::Read(m_folder.Path("home/USERS/ann/temp/ImportLog.txt")); }
    // Source files with an old modification time, so that a copy that drops the time shows.
    void MakeSource(const std::string& name, const std::string& bytes)
    {
        TestFolder::Write(Src(name), bytes);
        fs::last_write_time(Src(name), fs::file_time_type::clock::now() - std::chrono::hours(72));
    }
    CUiHooks Hooks()
    {
        CUiHooks hooks;
        // Texts are kept in the order they come, so a test can count them and compare their
        // wording.
        hooks.MessageBox = [this](const std::string& text) { m_messages.push_back(text); };
        return hooks;
    }
    std::vector<std::string> DestinationFolderEntries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder.Path("dst")))
            names.push_back(entry.path().filename().string());
        // A directory iterator gives no fixed order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }

    TestFolder m_folder;
    COPY_FILES_SETTINGS m_settings;
    // Plenty for the tests that are not about space; the log shows it as 50000 meg.
    uint64_t m_nFreeBytes = 50'000'000'000ULL;
    std::vector<std::string> m_messages;
};

std::string ControlText(QWidget& dialog, int nId)
{
    for (QLabel* pLabel : dialog.findChildren<QLabel*>())
    {
        if (GetControlId(pLabel) == nId)
            return pLabel->text().toStdString();
    }
    // A text no label is expected to have, so a missing control fails the comparison.
    return "<none>";
}
} // namespace

TEST(CopyPercentTest, RoundedCappedAndZeroForAnEmptyWhole)
{
    const struct
    {
        // 2 of 3 is 66.7 and rounds up to 67, 5 of 4 is held at 100, and an empty whole gives 0
        // instead of a division by zero. The last pair is too large for 32 bits.
        uint64_t part, whole;
        int percent;
    } cases[] = {{0, 0, 0}, {5, 0, 0}, {1, 3, 33}, {2, 3, 67}, {5, 4, 100}, {6'000'000'000ULL, 12'000'000'000ULL, 50}};
    for (const auto& c : cases)
        EXPECT_EQ(CopyPercent(c.part, c.whole), c.percent) << c.part << "/" << c.whole;
}

TEST_F(CopyFilesTest, CopiesWithHeaderAndTimeThenSkipsIdenticalFilesOnTheSecondRun)
{
    const std::string big = Bytes(70000, 1), small = Bytes(10, 2);
    MakeSource("big.wav", big);
    MakeSource("small.txt", small);
    const std::string header = "HDR!";
    {
        CCopyFilesDlg dlg;
        dlg.SetUiHooks(Hooks());
        dlg.m_settings = m_settings;
        dlg.AddFile(Src("big.wav"), Dst("big.wav"), nullptr, 0, true);
        // The 4 is the length of the header, which goes in front of the file's own bytes.
        dlg.AddFile(Src("small.txt"), Dst("small.txt"), header.data(), 4, true);
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_nOutcome, CopyOutcome::Done);
        EXPECT_EQ(dlg.windowTitle(), "Copying ...");
        EXPECT_EQ(ControlText(dlg, CCopyFilesDlg::IDC_COPY_COUNT), "2 of 2");
    }
    EXPECT_EQ(TestFolder::Read(Dst("big.wav")), big);
    EXPECT_EQ(TestFolder::Read(Dst("small.txt")), header + small);
    EXPECT_EQ(fs::last_write_time(Dst("big.wav")), fs::last_write_time(Src("big.wav")));
    // Nothing but the two copies may remain in the folder, so a temporary file left behind would
    // show here.
    EXPECT_EQ(DestinationFolderEntries(), (std::vector<std::string>{"big.wav", "small.txt"}));
    EXPECT_TRUE(m_messages.empty());
    const std::string log = Log();
    // The log ends its lines with "\n\r", in that order, and the searches have to match it
    // exactly.
    EXPECT_NE(log.find("Files to process: 2\n\rFree DiskSpace: 50000 meg\n\rSRC Opened file " + Src("big.wav")),
              std::string::npos);
    EXPECT_NE(log.find("SRC & DST Closed " + Src("big.wav") + " - " + Dst("big.wav") + "\n\r"), std::string::npos);

    CCopyFilesJob second(m_settings);
    second.AddFile(Src("big.wav"), Dst("big.wav"), nullptr, 0, true);
    // The copy from the first run is identical, so AddFile leaves the file out at once and the
    // count is 0 even before Run.
    EXPECT_EQ(second.GetFileCount(), 0);
    const std::atomic<bool> cancel{false};
    EXPECT_EQ(second.Run(cancel), CopyOutcome::Done);
    const std::string tail = "Copy Function: No Files to process";
    // The line stands at the very end of the log, with no line end after it.
    EXPECT_EQ(Log().substr(Log().size() - tail.size()), tail);
}

TEST_F(CopyFilesTest, FilesThatFailAreReportedOnceAndTheRestIsCopied)
{
    MakeSource("good.wav", Bytes(100, 3));
    CCopyFilesDlg dlg;
    dlg.SetUiHooks(Hooks());
    dlg.m_settings = m_settings;
    // The first two files fail for different reasons: one has no source, the other has no
    // destination folder. The third must still be copied.
    dlg.AddFile(Src("gone.wav"), Dst("gone.wav"), nullptr, 0, false);
    dlg.AddFile(Src("good.wav"), m_folder.Path("no-such-folder/good.wav"), nullptr, 0, false);
    dlg.AddFile(Src("good.wav"), Dst("good.wav"), nullptr, 0, false);
    EXPECT_EQ(dlg.DoModal(), IDOK);

    EXPECT_EQ(dlg.m_nOutcome, CopyOutcome::MissingFiles);
    ASSERT_EQ(m_messages.size(), 1u);
    // Both failures share one message; a missing source is listed by its source path, a
    // destination that can't be written by its destination path.
    EXPECT_EQ(m_messages[0], "Warning!\r\nThe following audio files do not exist:\r\n" + Src("gone.wav") + "\r\n" +
                                 m_folder.Path("no-such-folder/good.wav") + "\r\n");
    EXPECT_TRUE(fs::exists(Dst("good.wav")));
    EXPECT_NE(Log().find("SRC NOT opened " + Src("gone.wav") + "\n\r"), std::string::npos);

    // Without the warning the outcome alone tells the caller.
    m_messages.clear();
    CCopyFilesJob quiet(m_settings);
    quiet.m_bWarnMissing = false;
    quiet.AddFile(Src("gone.wav"), Dst("gone.wav"), nullptr, 0, false);
    const std::atomic<bool> cancel{false};
    EXPECT_EQ(quiet.Run(cancel), CopyOutcome::MissingFiles);
    EXPECT_TRUE(quiet.TakeMessages().empty());
}

TEST_F(CopyFilesTest, SpaceCheckStopsBeforeAnyFileAndLowersTheTemporaryFileLimit)
{
    const uint64_t kMB = 1'000'000;
    // Mode 0 wants a reserve far beyond the half megabyte of the file: 200 MB is too little, 251
    // MB is enough. When it fails it lowers the limit for temporary files: 250 becomes 200, 80
    // becomes 50, and 50 stays. In mode 1 the same 200 MB is enough; 1000 bytes is not, which is
    // logged and leaves the limit alone.
    const struct
    {
        int nMode;
        uint64_t nFree;
        int nMaxBefore;
        int nMaxAfter;
        CopyOutcome outcome;
        bool bInsufficientLogged;
    } cases[] = {
        {0, 200 * kMB, 250, 200, CopyOutcome::NoSpace, false},
        {0, 200 * kMB, 80, 50, CopyOutcome::NoSpace, false},
        {0, 200 * kMB, 50, 50, CopyOutcome::NoSpace, false},
        {0, 251 * kMB, 250, 250, CopyOutcome::Done, false},
        {1, 200 * kMB, 250, 250, CopyOutcome::Done, false},
        {1, 1000, 250, 250, CopyOutcome::NoSpace, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.nMode << " free " << c.nFree << " max " << c.nMaxBefore);
        MakeSource("a.wav", Bytes(500000, 4));
        // A copy or a log left by the case before would spoil the checks for this one.
        fs::remove(Dst("a.wav"));
        fs::remove(m_folder.Path("home/USERS/ann/temp/ImportLog.txt"));
        m_nFreeBytes = c.nFree;
        m_settings.nMaxTempAudioFiles = c.nMaxBefore;
        CCopyFilesJob job(m_settings);
        job.SetSpaceCheck(c.nMode);
        job.AddFile(Src("a.wav"), Dst("a.wav"), nullptr, 0, false);
        const std::atomic<bool> cancel{false};
        EXPECT_EQ(job.Run(cancel), c.outcome);
        // The lowered limit is read from the job, which was given the settings when it was made.
        EXPECT_EQ(job.GetSettings().nMaxTempAudioFiles, c.nMaxAfter);
        EXPECT_EQ(fs::exists(Dst("a.wav")), c.outcome == CopyOutcome::Done);
        EXPECT_EQ(Log().find("Insufficient disk space") != std::string::npos, c.bInsufficientLogged);
        EXPECT_TRUE(job.TakeMessages().empty());
    }
}

TEST_F(CopyFilesTest, TheWindowHandsALoweredLimitBackToTheApplication)
{
    MakeSource("a.wav", Bytes(1000, 5));
    m_nFreeBytes = 1000;
    int nReported = 0;
    m_settings.nMaxTempAudioFiles = 250;
    // nReported is captured by reference, so it must live until the dialog has finished.
    m_settings.SetMaxTempAudioFiles = [&](int nMax) { nReported = nMax; };
    CCopyFilesDlg dlg;
    dlg.SetUiHooks(Hooks());
    dlg.m_settings = m_settings;
    dlg.AddFile(Src("a.wav"), Dst("a.wav"), nullptr, 0, false);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nOutcome, CopyOutcome::NoSpace);
    // The new limit has to arrive in two places: the dialog's own settings and the function of the
    // application.
    EXPECT_EQ(dlg.m_settings.nMaxTempAudioFiles, 200);
    EXPECT_EQ(nReported, 200);
    EXPECT_TRUE(m_messages.empty());
    EXPECT_FALSE(fs::exists(Dst("a.wav")));
}

TEST_F(CopyFilesTest, CancelStopsAfterABlockAndLeavesNoPartOfTheFile)
{
    MakeSource("long.wav", Bytes(200000, 6));
    MakeSource("next.wav", Bytes(10, 7));
    TestFolder::Write(Dst("long.wav"), "older version");
    CCopyFilesJob job(m_settings);
    job.AddFile(Src("long.wav"), Dst("long.wav"), nullptr, 0, false);
    job.AddFile(Src("next.wav"), Dst("next.wav"), nullptr, 0, false);
    // An existing destination stays until its copy is complete.
    EXPECT_EQ(TestFolder::Read(Dst("long.wav")), "older version");

    // The flag is set before the run starts, yet one block is still copied, since the job looks at
    // it after a block. This makes the point of the stop the same on each run.
    const std::atomic<bool> cancel{true};
    EXPECT_EQ(job.Run(cancel), CopyOutcome::Cancelled);
    // The second file was not begun, and the unfinished copy of the first has left nothing behind.
    EXPECT_EQ(DestinationFolderEntries(), std::vector<std::string>{"long.wav"});
    EXPECT_EQ(TestFolder::Read(Dst("long.wav")), "older version");
    // One block of 32,768 bytes went before the stop.
    const COPY_PROGRESS progress = job.GetProgress();
    EXPECT_EQ(progress.nCurrentIndex, 0);
    // 32768 of 200000 is 16.4 percent and gives 16. The total counts both files, 200000 + 10
    // bytes, and gives 16 as well.
    EXPECT_EQ(progress.nCurrentPercent, CopyPercent(32768, 200000));
    EXPECT_EQ(progress.nTotalPercent, CopyPercent(32768, 200010));
}

TEST_F(CopyFilesTest, CopyFileOnThreadCopiesInAWindowOfItsOwn)
{
    MakeSource("cart.wav", Bytes(40000, 8));
    // An empty source name with the same destination; the file found there at the end must be that
    // of the next call.
    CopyFileOnThread("", Dst("cart.wav"), false, m_settings);
    CopyFileOnThread(Src("cart.wav"), Dst("cart.wav"), false, m_settings);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto openWindows = [] { return qApp->topLevelWidgets().count(); };
    // Counted after both calls, so the copy window has to open while events are processed below. A
    // window already open here would be part of the count.
    const auto before = openWindows();
    bool bOpened = false;
    while (std::chrono::steady_clock::now() < deadline)
    {
        QApplication::processEvents();
        // processEvents does not deliver deferred deletes here, so a closed window waiting for its
        // deletion would stay in the list of top-level widgets.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Once true it stays true, so the loop ends when a window has come and gone, not before
        // the first one appears.
        bOpened = bOpened || openWindows() > before;
        if (bOpened && openWindows() == before)
            break;
        // Leaves time to other threads between two looks; the deadline of 20 seconds ends the loop
        // if the window does not close.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(bOpened);
    EXPECT_EQ(openWindows(), before);
    EXPECT_EQ(TestFolder::Read(Dst("cart.wav")), TestFolder::Read(Src("cart.wav")));
}
