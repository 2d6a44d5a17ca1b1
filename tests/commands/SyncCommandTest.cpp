/*
 * Runs the folder synchronising command against two real folders and checks which files are
 * copied, with what times, and what remains when a copy is stopped or blocked. The fixture owns
 * the alias table and points the device services at it. A test writes files with fixed
 * modification times, ticks a line through Process until its done flag is set, and reads the
 * destination back. One test drives a CSynchronize job directly to count its steps by state.
 * Repeated runs share the line's flag and job, so the order of Stop and the runs after it matters.
 */
#include "DeviceCommandTestSupport.h"

#include "commands/CCommandSync.h"
#include "commands/SyncDirAlias.h"
#include "core/records/TaggedRecord.h"
#include "platform/FileShare.h"

#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace
{

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream is closed at the end of its statement, before the times are set; a later
// flush would replace mtime with the present time. ASSERT_EQ needs a void function and leaves just
// this helper, so the calling test goes on after a failure.
void WriteFile(const std::string& path, const std::string& text, time_t mtime)
{
    std::ofstream(path, std::ios::binary) << text;
    const struct timespec times[2] = {{mtime, 0}, {mtime, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

time_t ModifiedTime(const std::string& path)
{
    struct stat status{};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mtime : 0;
}

// Looks at the last extension alone, so "big.wav.tmp" counts. The folder has to exist, or the
// iterator throws.
bool HasTempFile(const std::string& folder)
{
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".tmp")
            return true;
    return false;
}

constexpr time_t kBase = 1551794829; // 2019-03-05

// Two folders of a test and an alias table over them, as the application keeps it.
class SyncCommandTest : public DeviceCommandFixture
{
protected:
    SyncCommandTest() : source(folder.Path("source/")), destination(folder.Path("destination/"))
    {
        // The device gets the address of the vector itself, not of its elements, so a later
        // AddAlias may reallocate the storage and the device still sees the whole table.
        device.pSyncAliases = &aliases;
        device.LoadSyncAliases = [this] { ++loads; };
        device.SaveSyncAliases = [this] { ++saves; };
        device.UserFolder = [this] { return folder.Path("user/"); };
        // Called for its effect, as the result is dropped: Path with a trailing slash also creates
        // the folder, which is how source and destination exist before a test writes into them.
        folder.Path("user/temp/");
        AddAlias("News", source, destination, "*.wav", 50);
        playlist = MakePlaylist();
    }
    void AddAlias(const std::string& name, const std::string& from, const std::string& to, const std::string& mask,
                  int nSpeed)
    {
        SyncDirAlias alias;
        alias.strAlias = name;
        alias.strSource = from;
        alias.strDestination = to;
        alias.strMask = mask;
        alias.nSpeed = nSpeed;
        alias.strSpeed = std::to_string(nSpeed);
        aliases.push_back(alias);
    }
    std::unique_ptr<CCommandSync> MakeLine(const std::string& alias)
    {
        auto pLine = std::make_unique<CCommandSync>(device);
        pLine->m_strAlias = alias;
        pLine->m_pPlaylist = playlist.get();
        pLine->SetServices(&services);
        return pLine;
    }
    // Runs the line tick by tick until it finishes; the number of ticks, 0 when it never did.
    static int RunToEnd(CCommandSync& line)
    {
        // The flag is read after Process, because a line that has run before enters with it
        // already set. A result of 1 therefore means that the run ended in its first tick.
        for (int n = 1; n <= 10000; ++n)
        {
            line.Process(0);
            if (line.m_bDone)
                return n;
        }
        return 0;
    }
    std::string Source(const std::string& name) const { return source + name; }
    std::string Destination(const std::string& name) const { return destination + name; }

    std::string source;
    std::string destination;
    std::vector<SyncDirAlias> aliases;
    int loads = 0;
    int saves = 0;
    std::unique_ptr<CPlaylist> playlist;
};

TEST_F(SyncCommandTest, CopiesMissingAndNewerFilesWithTheirTimes)
{
    ini.PutBool("Automation Deck 1", "Sync Logging Enabled", true);
    ini.PutBool("Automation Deck 1", "Sync Logging Dont Log If Not Copying Files", false);
    // Trailing separators of either kind on either folder change nothing.
    const std::pair<std::string, std::string> folders[] = {
        {"", ""}, {"/", ""}, {"", "\\"}, {"\\", "/"}};
    for (const auto& [sourceEnd, destinationEnd] : folders)
    {
        SCOPED_TRACE(sourceEnd + "|" + destinationEnd);
        // Without emptying the folders, missing.wav would still be there from the round before.
        std::filesystem::remove_all(source);
        std::filesystem::remove_all(destination);
        std::filesystem::create_directories(source);
        std::filesystem::create_directories(destination);
        std::filesystem::remove_all(folder.Path("user/temp/"));
        folder.Path("user/temp/");
        aliases[0].strSource = source.substr(0, source.size() - 1) + sourceEnd;
        aliases[0].strDestination = destination.substr(0, destination.size() - 1) + destinationEnd;
        WriteFile(Source("same.wav"), "new same", kBase);
        WriteFile(Destination("same.wav"), "old same", kBase);
        WriteFile(Source("newer.wav"), "new newer", kBase + 1);
        WriteFile(Destination("newer.wav"), "old newer", kBase);
        WriteFile(Source("missing.wav"), "new missing", kBase - 100);
        WriteFile(Source("other.txt"), "not matched", kBase);

        auto pLine = MakeLine("news");
        ASSERT_GT(RunToEnd(*pLine), 0);
        EXPECT_EQ(ReadFile(Destination("same.wav")), "old same");
        EXPECT_EQ(ReadFile(Destination("newer.wav")), "new newer");
        EXPECT_EQ(ReadFile(Destination("missing.wav")), "new missing");
        EXPECT_FALSE(std::filesystem::exists(Destination("other.txt")));
        EXPECT_EQ(ModifiedTime(Destination("newer.wav")), kBase + 1);
        EXPECT_EQ(ModifiedTime(Destination("missing.wav")), kBase - 100);
        EXPECT_FALSE(HasTempFile(destination));
        EXPECT_EQ(pLine->m_pJob, nullptr);

        const std::string log = ReadFile(CCommandSync::LogPath(folder.Path("user/"), services.GetNow(), 1));
        // The two files are newer.wav and missing.wav. same.wav gets the "older" message although
        // its time is equal, since a source must be newer to be copied.
        EXPECT_NE(log.find("Files to process: 2\r\n\r"), std::string::npos) << log;
        EXPECT_NE(log.find("Source older. Will NOT copy: "), std::string::npos);

        // A second run finds the copies as new as their sources.
        WriteFile(Destination("newer.wav"), "kept", kBase + 1);
        // The destination now has other text but the source's time, so "kept" survives because
        // times decide and not contents.
        ASSERT_GT(RunToEnd(*pLine), 0);
        EXPECT_EQ(ReadFile(Destination("newer.wav")), "kept");
        EXPECT_NE(ReadFile(CCommandSync::LogPath(folder.Path("user/"), services.GetNow(), 1))
                      .find("Copy Function: No Files to process"),
                  std::string::npos);
    }
}

// With speed 10 a listing step takes 2 entries and a comparing step 11. The 25 files therefore
// need 13 listing steps (12 x 2 + 1) and 3 comparing steps (11 + 11 + 3).
TEST_F(SyncCommandTest, StepsAreBoundedBySpeed)
{
    aliases[0].nSpeed = 10;
    for (int n = 0; n < 25; ++n)
    {
        WriteFile(Source("f" + std::to_string(n) + ".wav"), "x", kBase);
        WriteFile(Destination("f" + std::to_string(n) + ".wav"), "x", kBase);
    }
    CSynchronize job({&aliases, {}, {}, {}});
    job.m_strAlias = "NEWS";
    // Two steps a call: resolving and starting the search, then 13 listing steps of 2, 2, ... 1.
    EXPECT_FALSE(job.Step());
    EXPECT_EQ(job.GetState(), CSynchronize::kEnumerate);
    for (int n = 0; n < 6; ++n)
        EXPECT_FALSE(job.Step());
    EXPECT_EQ(job.GetListSize(), 24u);
    EXPECT_EQ(job.GetStatusText(), "Copying file 24 of 24. File 100% complete. Sync 0% complete.");
    // The last listing step, then the first comparing step of 11 entries.
    EXPECT_FALSE(job.Step());
    EXPECT_EQ(job.StepsByState()[CSynchronize::kEnumerate], 13);
    EXPECT_EQ(job.GetState(), CSynchronize::kCompare);
    // Comparing walks down from the last entry, 24, and reaches 13 after 11 entries. The status
    // text counts from 1, hence file 14.
    EXPECT_EQ(job.GetIndex(), 24 - 11);
    EXPECT_EQ(job.GetStatusText(), "Copying file 14 of 25. File 100% complete. Sync 0% complete.");
    // 11 more, then the last 3 (nothing to copy), and the job opens no file.
    EXPECT_FALSE(job.Step());
    EXPECT_EQ(job.StepsByState()[CSynchronize::kCompare], 3);
    EXPECT_EQ(job.GetState(), CSynchronize::kOpenNextFile);
    EXPECT_TRUE(job.Step());
    EXPECT_EQ(job.StepsByState()[CSynchronize::kOpenNextFile], 1);
}

// A copy is written to "big.wav.tmp" first, so the old destination stays whole until the copy is
// complete. The low speed and the 200000 bytes stretch the copy over more than one tick, which
// leaves a moment at which to stop it.
TEST_F(SyncCommandTest, StoppingWhileCopyingKeepsTheOldDestination)
{
    aliases[0].nSpeed = 5;
    WriteFile(Source("big.wav"), std::string(200000, 'n'), kBase + 10);
    WriteFile(Destination("big.wav"), "old", kBase);
    auto pLine = MakeLine("News");
    int nTicks = 0;
    // Waits for a half-done copy: a job exists, it is reading chunks and the temp file has bytes
    // in it. The order of the conditions matters, as m_pJob can be null and file_size throws for a
    // missing file.
    while (!(pLine->m_pJob && pLine->m_pJob->GetState() == CSynchronize::kReadChunk &&
             std::filesystem::exists(Destination("big.wav.tmp")) &&
             std::filesystem::file_size(Destination("big.wav.tmp")) > 0) &&
           ++nTicks < 100)
        pLine->Process(0);
    ASSERT_LT(nTicks, 100);
    pLine->Stop(0);
    EXPECT_EQ(pLine->m_bDone, 1);
    EXPECT_EQ(ReadFile(Destination("big.wav")), "old");
    EXPECT_FALSE(HasTempFile(destination));
    // The stopped job ends the next run at once; the run after that copies.
    EXPECT_EQ(RunToEnd(*pLine), 1);
    EXPECT_EQ(ReadFile(Destination("big.wav")), "old");
    EXPECT_GT(RunToEnd(*pLine), 1);
    EXPECT_EQ(ReadFile(Destination("big.wav")), std::string(200000, 'n'));
}

// held.wav is blocked by a temp file in use, writing.wav by an open writer, and pipe.wav is no
// regular file. None of them may end the run or keep free.wav from being copied.
TEST_F(SyncCommandTest, FilesHeldByOthersAreSkippedAndTriedAgain)
{
    WriteFile(Source("held.wav"), "new held", kBase + 10);
    WriteFile(Destination("held.wav"), "old held", kBase);
    WriteFile(Source("writing.wav"), "being written", kBase + 10);
    WriteFile(Source("free.wav"), "new free", kBase + 10);
    // An ordinary open for reading blocks on a pipe without a writer, so a job that did not pass
    // it over could hang here.
    ASSERT_EQ(::mkfifo(Source("pipe.wav").c_str(), 0644), 0);
    // Another deck running the same alias is copying "held.wav", and another program is still
    // writing "writing.wav".
    int nOtherCopy = OpenShared(Destination("held.wav.tmp"), O_RDWR | O_CREAT, FileShare::Exclusive);
    ASSERT_GE(nOtherCopy, 0);
    ASSERT_EQ(::write(nOtherCopy, "other copy", 10), 10);
    // The writer denies nothing to others, yet the job must leave a source alone while it is open
    // for writing, or it would copy a half-written file.
    int nWriter = OpenShared(Source("writing.wav"), O_RDWR, FileShare::DenyNone);
    ASSERT_GE(nWriter, 0);

    auto pLine = MakeLine("News");
    ASSERT_GT(RunToEnd(*pLine), 0);
    EXPECT_EQ(ReadFile(Destination("held.wav")), "old held");
    // The temp file belongs to the other copy, so the job must neither shorten nor delete it.
    EXPECT_EQ(ReadFile(Destination("held.wav.tmp")), "other copy");
    EXPECT_FALSE(std::filesystem::exists(Destination("writing.wav")));
    EXPECT_EQ(ReadFile(Destination("free.wav")), "new free");
    EXPECT_FALSE(std::filesystem::exists(Destination("pipe.wav")));

    // Once the others are done, the next run copies what was skipped.
    ::close(nOtherCopy);
    ::close(nWriter);
    std::filesystem::remove(Destination("held.wav.tmp"));
    ASSERT_GT(RunToEnd(*pLine), 0);
    EXPECT_EQ(ReadFile(Destination("held.wav")), "new held");
    EXPECT_EQ(ReadFile(Destination("writing.wav")), "being written");
    EXPECT_FALSE(HasTempFile(destination));
}

TEST_F(SyncCommandTest, LineCopiedWhileRunningStartsAfresh)
{
    WriteFile(Source("a.wav"), "new", kBase + 10);
    // A copy of a running line has the done flag clear and no job of its own.
    auto pLine = MakeLine("News");
    // Process now sees a run under way but finds no job, and has to create one rather than carry
    // on with a null pointer.
    pLine->m_bDone = 0;
    ASSERT_GT(RunToEnd(*pLine), 0);
    EXPECT_EQ(ReadFile(Destination("a.wav")), "new");
}

TEST_F(SyncCommandTest, AliasGivesTypeParametersAndRecords)
{
    for (const char* name : {"default", "Default", "DEFAULT"})
    {
        auto pLine = MakeLine(name);
        EXPECT_EQ(pLine->GetType(), CCommandSync::kTypeDefault) << name;
        RecordBuffer tagged;
        int position = 0;
        pLine->WriteTaggedRecord(tagged, position);
        int at = 0;
        EXPECT_EQ(ReadBufferWord(tagged, at), CCommandSync::kTypeDefault);
    }
    auto pLine = MakeLine("News");
    EXPECT_EQ(pLine->GetType(), CCommandSync::kType);
    std::string text;
    pLine->GetParameters(text, 0);
    // The folder's final separator is dropped and a backslash is put before the mask, whatever
    // separators the path itself uses.
    EXPECT_EQ(text, "Alias: News, Srce: " + source.substr(0, source.size() - 1) + "\\*.wav, Dest: " +
                        destination.substr(0, destination.size() - 1) + ", Speed: 50");

    // An old-format playlist keeps the alias (20 characters) and writes 35 for DEFAULT.
    const std::string path = folder.Path("old.lst");
    playlist->InsertLine(0, CCommandSync::kType, true, false);
    playlist->InsertLine(1, CCommandSync::kType, true, false);
    dynamic_cast<CCommandSync&>(*playlist->GetLine(0)).SetAlias("default");
    dynamic_cast<CCommandSync&>(*playlist->GetLine(1)).SetAlias("News");
    ASSERT_EQ(playlist->Save(path), 1);
    const std::string bytes = ReadFile(path);
    // Two bytes come before the lines and a line takes 54, so the type bytes lie at 2 and 56, and
    // two lines need at least 110 bytes.
    ASSERT_GE(bytes.size(), 2u + 2 * 54);
    EXPECT_EQ(static_cast<uint8_t>(bytes[2]), CCommandSync::kTypeDefault);
    EXPECT_EQ(static_cast<uint8_t>(bytes[2 + 54]), CCommandSync::kType);
    auto pLoaded = MakePlaylist();
    ASSERT_EQ(pLoaded->Load(path, false, nullptr), 1);
    ASSERT_GE(pLoaded->GetLineCount(), 2);
    EXPECT_EQ(pLoaded->GetLine(0)->GetType(), CCommandSync::kTypeDefault);
    EXPECT_EQ(dynamic_cast<CCommandSync&>(*pLoaded->GetLine(1)).m_strAlias, "News");

    // An alias no longer in the table: named as invalid, and a run ends at once.
    auto pGone = MakeLine("Gone");
    pGone->GetParameters(text, 0);
    EXPECT_EQ(text, "Gone is an invalid alias.");
    EXPECT_EQ(RunToEnd(*pGone), 1);
}

} // namespace
