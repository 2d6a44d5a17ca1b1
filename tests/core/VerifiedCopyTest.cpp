/*
 * Runs verified copies on real files in a temporary folder and checks the result, the files left
 * on disk and the messages reported. Job builds a request whose message callback appends to the
 * fixture's list; a test adjusts its flags and hands it to VerifiedCopyThreadProc, which works in
 * the calling thread, or to StartVerifiedCopy, which returns a future. The cases cover the
 * companion .mtx file, the temporary name and final rename, deletion of the source, and the header
 * written after the copy.
 */
#include "core/VerifiedCopy.h"

#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{

// Sources go in "in" and copies in "out", so a listing of "out" shows exactly what a job left
// behind. The message list is not cleared between jobs of one test, so later counts include
// earlier messages.
class VerifiedCopyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(folder.Dir() / "in");
        std::filesystem::create_directories(folder.Dir() / "out");
    }

    std::string In(const std::string& name) const { return folder.Path("in/" + name); }
    std::string Out(const std::string& name) const { return folder.Path("out/" + name); }

    // A file with a modification time in the past, so that a copy that lost it would show.
    void Make(const std::string& path, const std::string& bytes) const
    {
        TestFolder::Write(path, bytes);
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(30));
    }

    // The callback captures the fixture, so a job must not outlive the test that made it. Skipping
    // and source deletion are left at the job's defaults for the test to change.
    VERIFIED_COPY_JOB Job(const std::string& source, const std::string& destination)
    {
        VERIFIED_COPY_JOB job;
        job.strSource = source;
        job.strDestination = destination;
        job.strTempSuffix = ".tmp";
        job.bShowMessages = true;
        job.showMessage = [this](const std::string& message) { messages.push_back(message); };
        return job;
    }

    // Times are compared for exact equality, without a tolerance; contents are not compared here.
    static void ExpectSameSizeAndTime(const std::string& a, const std::string& b)
    {
        EXPECT_EQ(std::filesystem::file_size(a), std::filesystem::file_size(b)) << b;
        EXPECT_EQ(std::filesystem::last_write_time(a), std::filesystem::last_write_time(b)) << b;
    }

    // Directory order is unspecified, so the names are sorted to compare with a fixed list.
    // Folders are listed as well as files, and a leftover temporary copy would show up too.
    std::vector<std::string> OutNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Dir() / "out"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TestFolder folder;
    std::vector<std::string> messages;
};

TEST_F(VerifiedCopyTest, MediaFileTakesItsCompanionAlong)
{
    Make(In("music.mp3"), std::string(5000, 'm'));
    Make(In("music.mtx"), "metadata");
    // The second pass finds the files of the first already in place and has to replace them, this
    // time without a temporary suffix.
    for (const char* suffix : {".tmp", ""})
    {
        VERIFIED_COPY_JOB job = Job(In("music.mp3"), Out("music.mp3"));
        job.strTempSuffix = suffix;
        EXPECT_TRUE(VerifiedCopyThreadProc(job)) << suffix;
        EXPECT_EQ(OutNames(), (std::vector<std::string>{"music.mp3", "music.mtx"})) << suffix;
        ExpectSameSizeAndTime(In("music.mp3"), Out("music.mp3"));
        ExpectSameSizeAndTime(In("music.mtx"), Out("music.mtx"));
    }
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(std::filesystem::exists(In("music.mp3")));

    // WAV files carry no companion.
    Make(In("take.wav"), "wave");
    Make(In("take.mtx"), "not for wav");
    EXPECT_TRUE(VerifiedCopyThreadProc(Job(In("take.wav"), Out("take.wav"))));
    EXPECT_FALSE(std::filesystem::exists(Out("take.mtx")));
}

TEST_F(VerifiedCopyTest, ReplacesTheDestinationOnlyOnceTheCopyIsGood)
{
    Make(In("spot.mp3"), "new contents");
    Make(Out("spot.mp3"), "old");
    Make(Out("spot.mtx"), "stale metadata of the old file");

    // The temporary name is taken by a folder: the copy fails and the old file stays.
    std::filesystem::create_directory(Out("spot.mp3.tmp"));
    EXPECT_FALSE(VerifiedCopyThreadProc(Job(In("spot.mp3"), Out("spot.mp3"))));
    EXPECT_EQ(TestFolder::Read(Out("spot.mp3")), "old");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Failed to copy files:\nSource File: " + In("spot.mp3") +
                               "\nDestination File: " + Out("spot.mp3") + "\n");
    // Frees the temporary name for the next attempt. Removing a folder this way works only while
    // it is empty, so it also shows that nothing was put inside.
    std::filesystem::remove(Out("spot.mp3.tmp"));

    // Replaced, and the companion of the old file goes with it.
    EXPECT_TRUE(VerifiedCopyThreadProc(Job(In("spot.mp3"), Out("spot.mp3"))));
    EXPECT_EQ(TestFolder::Read(Out("spot.mp3")), "new contents");
    // The new source has no companion, so keeping the old spot.mtx would attach the wrong metadata
    // to the new audio.
    EXPECT_EQ(OutNames(), std::vector<std::string>{"spot.mp3"});
}

TEST_F(VerifiedCopyTest, AFailedFinalRenameIsAFailure)
{
    Make(In("cut.mp3"), "cut");
    // A folder with something in it stands under the destination name, so the copy itself can
    // succeed but the last rename onto it cannot.
    std::filesystem::create_directories(Out("cut.mp3") + "/busy");
    EXPECT_FALSE(VerifiedCopyThreadProc(Job(In("cut.mp3"), Out("cut.mp3"))));
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(OutNames(), std::vector<std::string>{"cut.mp3"}); // the folder, and no temporary copy
    EXPECT_TRUE(std::filesystem::is_directory(Out("cut.mp3")));
}

// Both delete flags are set in each table case, so only the state of the destination decides
// whether the source may go. A skipped job reports failure, yet its source is removed when the
// destination already holds an equal copy; when the destination differs, the source stays.
TEST_F(VerifiedCopyTest, DeletingTheSourceNeverRemovesTheOnlyGoodCopy)
{
    const struct
    {
        const char* what;
        bool skipIfExists;
        const char* destination; // existing destination contents, or null
        // Used only when the case has an existing destination; otherwise there is no file to give
        // a time to.
        bool sameTime;
        bool succeeds;
        // Separate from succeeds, since the two do not follow each other: the skipped job with an
        // equal copy fails and still loses its source.
        bool sourceKept;
    } cases[] = {
        {"move", false, nullptr, false, true, false},
        {"copy fails", false, nullptr, false, false, true},
        {"skipped, equal copy there", true, "contents", true, false, false},
        {"skipped, other file there", true, "different", false, false, true},
    };
    for (const auto& c : cases)
    {
        // Each case starts from a fresh folder. The failing copy gets none at all, so its
        // destination cannot be created.
        std::filesystem::remove_all(folder.Dir() / "out");
        if (std::string(c.what) != "copy fails")
            std::filesystem::create_directory(folder.Dir() / "out");
        Make(In("cart.mp3"), "contents");
        Make(In("cart.mtx"), "meta");
        if (c.destination)
        {
            // "contents" has 8 bytes and "different" has 9, so the unequal destination differs in
            // size as well as in time.
            Make(Out("cart.mp3"), c.destination);
            Make(Out("cart.mtx"), "meta");
            // The same time exactly, whatever second the two files were made in.
            std::filesystem::last_write_time(Out("cart.mp3"),
                                             c.sameTime ? std::filesystem::last_write_time(In("cart.mp3"))
                                                        : std::filesystem::file_time_type::clock::now());
        }
        VERIFIED_COPY_JOB job = Job(In("cart.mp3"), Out("cart.mp3"));
        job.bSkipIfExists = c.skipIfExists;
        job.bDeleteSourceOnSuccess = true;
        job.bDeleteSourceOnFailure = true;
        EXPECT_EQ(VerifiedCopyThreadProc(job), c.succeeds) << c.what;
        EXPECT_EQ(std::filesystem::exists(In("cart.mp3")), c.sourceKept) << c.what;
        EXPECT_EQ(std::filesystem::exists(In("cart.mtx")), c.sourceKept) << c.what;
        if (c.destination)
        {
            EXPECT_EQ(TestFolder::Read(Out("cart.mp3")), c.destination) << c.what;
        }
    }

    // Moving a file onto itself keeps it.
    std::filesystem::create_directories(folder.Dir() / "out");
    Make(Out("self.mp3"), "only copy");
    // Source and destination are one file here, so carrying out the deletion would destroy the
    // only copy.
    VERIFIED_COPY_JOB self = Job(Out("self.mp3"), Out("self.mp3"));
    self.bDeleteSourceOnSuccess = true;
    EXPECT_TRUE(VerifiedCopyThreadProc(self));
    EXPECT_EQ(TestFolder::Read(Out("self.mp3")), "only copy");
}

TEST_F(VerifiedCopyTest, AMissingSourceFailsWithTheFirstMessage)
{
    VERIFIED_COPY_JOB job = Job(In("gone.mp3"), Out("gone.mp3"));
    // Asking to delete a source that does not exist must not add a second message.
    job.bDeleteSourceOnFailure = true;
    EXPECT_FALSE(VerifiedCopyThreadProc(job));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].starts_with("Failed to copy files:\nSource File: "));
    EXPECT_TRUE(OutNames().empty());

    // With messages off the job still fails, but the count stays at the one from the first run.
    job.bShowMessages = false;
    EXPECT_FALSE(VerifiedCopyThreadProc(job));
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(VerifiedCopyTest, TheHeaderIsWrittenIntoTheFinishedDestinationOnAWorkerThread)
{
    Make(In("promo.mp3"), "promo");
    VERIFIED_COPY_JOB job = Job(In("promo.mp3"), Out("promo.mp3"));
    job.nPriority = kThreadPriorityLowest;
    // The file grows from 5 bytes to 12 after it was copied, and the job must still succeed, so
    // the size of the finished file cannot be held against it.
    job.writeHeader = [](const std::string& destination) {
        // As a metadata write does: the file changes after the copy.
        std::ofstream(destination, std::ios::app) << "+header";
        return true;
    };
    // The job is moved away and must not be used afterwards. Waiting on the future makes the
    // checks below see the worker's finished file.
    std::future<bool> done = StartVerifiedCopy(std::move(job));
    EXPECT_TRUE(done.get());
    EXPECT_EQ(TestFolder::Read(Out("promo.mp3")), "promo+header");
    EXPECT_EQ(OutNames(), std::vector<std::string>{"promo.mp3"});
}

// A header that cannot be written fails the copy, is reported, and keeps a source that was to go.
TEST_F(VerifiedCopyTest, AFailedHeaderWriteFailsTheCopyAndKeepsTheSource)
{
    Make(In("promo.mp3"), "promo");
    VERIFIED_COPY_JOB job = Job(In("promo.mp3"), Out("promo.mp3"));
    job.bDeleteSourceOnSuccess = true;
    job.writeHeader = [](const std::string&) { return false; };
    EXPECT_FALSE(VerifiedCopyThreadProc(job));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Failed to copy files:\nThe metadata could not be written.\nSource File: " +
                               In("promo.mp3") + "\nDestination File: " + Out("promo.mp3") + "\n");
    EXPECT_EQ(TestFolder::Read(In("promo.mp3")), "promo");
}

} // namespace
