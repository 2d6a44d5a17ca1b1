/*
 * Checks the length arithmetic, the backup naming, the job and the dialog that bring an audio cut
 * to a chosen duration. In the job tests sox makes a cut, a replaced dialog runner supplies the
 * desired length, and the job saves a backup before the processor works and its result takes the
 * cut's place. Hooks and a done notice carry messages and the end of the job back to the fixture,
 * which then inspects the cuts folder. The stretching test needs sox both on the shell's path and
 * at /usr/bin/sox.
 */
#include "LibraryTestFiles.h"
#include "WaveLogWindowTestSupport.h"

#include "audio/CAudioFileHeader.h"
#include "audio/CAudioFileHeaderCache.h"
#include "library/StretchSqueeze.h"
#include "library/ui/CStretchDlg.h"
#include "library/ui/CStretchJob.h"
#include "ui/dialogs/DialogResult.h"

#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;
using namespace StretchSqueeze;

namespace
{
SETTINGS DefaultSettings()
{
    SETTINGS settings;
    settings.standardLengthsMs = {29500, 59500, 120000, 300000, 600000, 1200000, 3600000};
    return settings;
}

// Takes the month as 1 to 12. The value -1 for tm_isdst lets mktime work out whether daylight
// saving applies, so the hour stays as given.
std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    return std::mktime(&local);
}
} // namespace

TEST(StretchSqueeze, ProposesTheFirstStandardLengthWithinTheTolerance)
{
    const SETTINGS settings = DefaultSettings();
    // 61000 passes over 29500, which is too far off, and takes 59500. 115000 lies about 4 percent
    // from 120000. 45000 has no standard length near enough and is proposed unchanged, as is 0.
    const struct
    {
        int64_t current;
        int64_t proposed;
    } cases[] = {{61000, 59500}, {115000, 120000}, {45000, 45000}, {29500, 29500}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ProposeLength(c.current, settings), c.proposed) << c.current;
    EXPECT_EQ(FormatSeconds(59500), "59.500");
    EXPECT_EQ(FormatSeconds(61005), "61.005");
}

TEST(StretchSqueeze, ReadsDesiredSecondsByPositionAndChecksTheRatio)
{
    // Digits after the dot count by their place: 59.05 is 59 s and 50 ms, not 5 ms, and the fourth
    // decimal of 59.0051 is dropped. 1.2.3 gives 1300, from the 1 before the first dot and the 3
    // after the last.
    const struct
    {
        const char* text;
        int64_t ms;
    } cases[] = {{"59.5", 59500}, {"59.05", 59050}, {"59.0051", 59005}, {"59", 59000}, {"59.", 59000}, {"1.2.3", 1300}};
    for (const auto& c : cases)
        EXPECT_EQ(ParseSeconds(c.text), c.ms) << c.text;
    // The factor is the current length over the desired one, 61000 / 59500, so a value above 1
    // shortens the cut.
    EXPECT_EQ(TempoFactor(61000, 59500), "1.025210");
    EXPECT_TRUE(IsWithinTolerance(61000, 59500, 10.0));
    // 110000 / 100000 is exactly 1.1, so the limit of 10 percent is itself still allowed.
    EXPECT_TRUE(IsWithinTolerance(110000, 100000, 10.0));
    EXPECT_FALSE(IsWithinTolerance(61000, 30000, 10.0));
    EXPECT_FALSE(IsWithinTolerance(61000, 0, 10.0));
    // Absurd input stays a huge length, which the tolerance refuses.
    EXPECT_GT(ParseSeconds("99999999999999999999"), int64_t{1} << 60);
    EXPECT_FALSE(IsWithinTolerance(61000, ParseSeconds("99999999999999999999"), 10.0));
}

TEST(StretchSqueeze, TheBackupCarriesTheJobTime)
{
    const std::time_t at = LocalTime(2019, 5, 2, 13, 45, 10);
    EXPECT_EQ(SplitPaths("D:\\Audio\\SPOT1.wav", "", at).strBackup, "D:\\Audio\\SPOT1_19-05-02-13-45-10.wav");
    // The dot in the folder a.b must not be taken for the start of an extension. A name that has
    // none gets .wav for its backup.
    EXPECT_EQ(SplitPaths("/m/a.b/SPOT1", "", at).strBackup, "/m/a.b/SPOT1_19-05-02-13-45-10.wav");
    EXPECT_EQ(SplitPaths("/m/SPOT1.mp3", "/backup/", at).strBackup, "/backup/SPOT1_19-05-02-13-45-10.mp3");
    EXPECT_EQ(SplitPaths("/m/SPOT1.mp3", "/backup/", at).strOriginal, "/m/SPOT1.mp3");
}

namespace
{
class StretchJobTest : public ::testing::Test
{
protected:
    StretchJobTest()
    {
        settings.strProcessor = "/usr/bin/sox";
        hooks.MessageBox = [this](const std::string& text) { messages.push_back(text); };
        hooks.MessageBoxCaptioned = [this](const std::string& text, const std::string& caption) {
            messages.push_back(caption + ": " + text);
        };
    }

    // A cut of the given seconds made by sox, with a description.
    std::string MakeCut(int nSeconds)
    {
        const std::string path = cuts + "SPOT1.wav";
        const std::string command = "sox -n -r 44100 -c 2 -b 16 '" + path + "' synth " + std::to_string(nSeconds) + " sine 440";
        EXPECT_EQ(std::system(command.c_str()), 0);
        auto pHeader = cache.GetHeader(path, 0);
        pHeader->Description = "Morning promo";
        EXPECT_TRUE(pHeader->Write(path, false, cache.GetMetadataSettings()));
        // Forgets the header held for this path, so that the job reads the length and description
        // from the finished file.
        cache.RemoveFile(path);
        return path;
    }

    // Runs one job to its end. The dialog runner notes the length the job proposed, puts in the
    // desired one and confirms as a user would. The job may finish after Start returns, so the
    // wait is for the done notice, which has to come for refusals as well.
    CStretchJob::Outcome Run(const std::string& path, const std::string& desired)
    {
        CStretchJob job(settings, cache, user);
        job.SetUiHooks(hooks);
        job.SetDialogRunner([&](CStretchDlg& dialog) {
            proposed = StretchSqueeze::FormatSeconds(dialog.m_nDesiredLengthMs);
            dialog.m_nDesiredLengthMs = StretchSqueeze::ParseSeconds(desired);
            return static_cast<int>(IDOK);
        });
        bool bDone = false;
        job.SetDoneNotice([&](CStretchJob::Outcome) { bDone = true; });
        job.SetFreeSpaceProbe(freeSpace);
        job.Start(path, LocalTime(2019, 5, 2, 13, 45, 10));
        EXPECT_TRUE(WaitUntil([&] { return bDone; }));
        backup = job.GetPaths().strBackup;
        return job.GetOutcome();
    }

    std::vector<std::string> CutNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(cuts))
            names.push_back(entry.path().filename().string());
        // A directory iterator gives no fixed order, so the names are sorted for comparison.
        std::sort(names.begin(), names.end());
        return names;
    }

    LibraryFolder folder;
    // The trailing slash makes Path create the folder, which sox needs before it can write there.
    // folder is declared above because these initialisers use it.
    const std::string cuts = folder.Path("cuts/");
    const std::string user = folder.Path("USERS/ann/");
    const std::string userTemp = folder.Path("USERS/ann/temp/");
    SETTINGS settings = DefaultSettings();
    CAudioFileHeaderCache cache;
    CUiHooks hooks;
    std::vector<std::string> messages;
    std::string proposed;
    std::string backup;
    std::function<bool(const std::string&, uint64_t&)> freeSpace;
};
} // namespace

TEST_F(StretchJobTest, SoxBringsTheCutToTheDesiredLengthAndTheMetadataStays)
{
    const std::string path = MakeCut(61);
    const std::string original = TestFolder::Read(path);
    // An unusual mode, read and write for the owner and read for the group, shows whether the
    // replaced cut keeps its permissions.
    const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(path, mode);
    EXPECT_EQ(Run(path, "59.5"), CStretchJob::Outcome::Stretched);
    EXPECT_EQ(fs::status(path).permissions(), mode);
    EXPECT_EQ(proposed, "59.500");
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(backup, cuts + "SPOT1_19-05-02-13-45-10.wav");
    EXPECT_EQ(TestFolder::Read(backup), original);

    // A new cache has no header from before the job, so the values below come from the file on
    // disk.
    CAudioFileHeaderCache fresh;
    const auto pHeader = fresh.GetHeader(path, 0);
    ASSERT_NE(pHeader, nullptr);
    EXPECT_NEAR(static_cast<double>(pHeader->LengthInMS), 59500.0, 100.0);
    EXPECT_EQ(pHeader->Description, "Morning promo");
    // Nothing of the processor's work is left beside the cut.
    EXPECT_EQ(CutNames(), (std::vector<std::string>{"SPOT1.wav", "SPOT1_19-05-02-13-45-10.wav"}));
}

TEST_F(StretchJobTest, AProcessorThatFailsLeavesTheCutAsItWas)
{
    const std::string path = MakeCut(2);
    const std::string original = TestFolder::Read(path);
    // Writes something, then fails.
    settings.strProcessor = folder.File("tempo", "#!/bin/sh\necho partial > \"$2\"\nexit 1\n");
    // Without the execute permission the script could not start, and its exit code 1 would not be
    // reached.
    fs::permissions(settings.strProcessor, fs::perms::owner_all);
    EXPECT_EQ(Run(path, "2.1"), CStretchJob::Outcome::ProcessorFailed);
    EXPECT_EQ(TestFolder::Read(path), original);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("exit code 1"), std::string::npos) << messages[0];
    // The backup was made before the processor ran and stays, but the partial output must be gone.
    EXPECT_EQ(CutNames(), (std::vector<std::string>{"SPOT1.wav", "SPOT1_19-05-02-13-45-10.wav"}));
}

TEST_F(StretchJobTest, RefusalsEndTheJobBeforeAnyFileIsTouched)
{
    const std::string path = MakeCut(2);
    EXPECT_EQ(Run(path, "1"), CStretchJob::Outcome::OutOfTolerance);
    EXPECT_EQ(Run(path, "0"), CStretchJob::Outcome::OutOfTolerance);
    EXPECT_EQ(messages, (std::vector<std::string>{"Ratio exceeds maximum tolerance.", "Ratio exceeds maximum tolerance."}));
    messages.clear();
    EXPECT_EQ(Run(cuts + "none.wav", "2"), CStretchJob::Outcome::NoLength);
    settings.strProcessor = folder.Path("nothing/sox");
    EXPECT_EQ(Run(path, "2"), CStretchJob::Outcome::NoProcessor);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], "FATAL ERROR: Stretch: Sorry we can't find\n" + folder.Path("nothing/sox"));
    // The processor is still the missing one, so the result NotAllowed shows that permission is
    // checked before the program is looked for.
    settings.bAllow = false;
    EXPECT_EQ(Run(path, "2"), CStretchJob::Outcome::NotAllowed);
    EXPECT_EQ(CutNames(), std::vector<std::string>{"SPOT1.wav"});
}

// SPOT1 and SPOT1.wav lie side by side. Falling back to the name with .wav added would stretch a
// different file from the one chosen, so the job refuses instead.
TEST_F(StretchJobTest, ARowWithoutExtensionIsNotStretchedThroughItsWav)
{
    const std::string path = MakeCut(2);
    const std::string original = TestFolder::Read(path);
    fs::copy_file(path, cuts + "SPOT1");
    EXPECT_EQ(Run(cuts + "SPOT1", "2.1"), CStretchJob::Outcome::NoLength);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("has no extension"), std::string::npos) << messages[0];
    EXPECT_EQ(TestFolder::Read(path), original);
    EXPECT_EQ(CutNames(), (std::vector<std::string>{"SPOT1", "SPOT1.wav"}));
}

TEST_F(StretchJobTest, ABackupRefusedForDiskSpaceIsReportedAndTheCutStays)
{
    const std::string path = MakeCut(2);
    const std::string original = TestFolder::Read(path);
    // Answers successfully that no byte is free, so the backup is refused without filling a disk.
    // The processor must not run without a backup, and no partial one may remain.
    freeSpace = [](const std::string&, uint64_t& freeBytes) {
        freeBytes = 0;
        return true;
    };
    EXPECT_EQ(Run(path, "2.1"), CStretchJob::Outcome::BackupFailed);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "FATAL ERROR: Stretch: Error copying original file to Backup location.\nFile sizes don't "
                           "match.\nOriginal Filename: " + path + "\nBackup Filename: " + backup);
    EXPECT_EQ(TestFolder::Read(path), original);
    EXPECT_EQ(CutNames(), std::vector<std::string>{"SPOT1.wav"});
}

TEST(StretchDlg, ShowsTheLengthsAndReadsTheDesiredOne)
{
    CStretchDlg dialog;
    dialog.m_strFile = "/m/SPOT1.wav";
    dialog.m_nCurrentLengthMs = 61005;
    dialog.m_nDesiredLengthMs = 59500;
    // DoModal blocks, so the checks are queued to run once its event loop turns. OnOK must come
    // last, since it reads the edited text into m_nDesiredLengthMs and ends the loop.
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(dialog.m_pCurrent->text().toStdString(), "61.005");
        EXPECT_EQ(dialog.m_pDesired->text().toStdString(), "59.500");
        EXPECT_TRUE(dialog.m_pCurrent->isReadOnly());
        dialog.m_pDesired->setText("59.0051");
        dialog.OnOK();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_nDesiredLengthMs, 59005);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Stretch");
}
