/*
 * Runs the rename, delete, duplicate and played-log helpers against real files and checks both
 * what they return and what is left on disk. The first two tests work on text alone: how a typed
 * name becomes a target path, and which names are refused. The others each fill a LibraryFolder of
 * their own, make the calls and compare the names or bytes that remain, so a helper that reports
 * the right result but touches the wrong file still fails.
 */
#include "LibraryTestFiles.h"

#include "library/WaveLogFileOps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace WaveLogFileOps;

namespace
{
std::string Read(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}
} // namespace

TEST(WaveLogFileOps, RenameKeepsTheOldExtensionWhenTheTypedOneDiffers)
{
    const struct
    {
        // A differing extension counts as part of the name, so "promo.mp3" becomes
        // "promo.mp3.wav". A matching one in other letter case is left as typed.
        const char* typed;
        const char* expected;
    } cases[] = {
        {"/m/promo", "/m/promo.wav"},
        {"/m/promo.mp3", "/m/promo.mp3.wav"},
        {"/m/promo.WAV", "/m/promo.WAV"},
        {"/m/promo.wav", "/m/promo.wav"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RenameTarget("/m/jingle.wav", c.typed), c.expected) << c.typed;
}

TEST(WaveLogFileOps, TypedNamesThatReachAnotherFolderAreRefused)
{
    // Two dots are refused even inside a name such as "x..y", and a backslash or colon is refused
    // just as a slash is.
    for (const char* name : {"", "../x", "a/b", "a\\b", "c:x", "..", "x..y"})
        EXPECT_FALSE(IsPlainFileName(name)) << name;
    for (const char* name : {"promo", "promo.mp3", "a b.wav", ".hidden"})
        EXPECT_TRUE(IsPlainFileName(name)) << name;
}

TEST(WaveLogFileOps, RenameMovesSidecarsOfOtherTypesOnly)
{
    LibraryFolder folder;
    const std::string dir = folder.Folder();
    // Each file holds its own name as its text, so the content of y.stx shows below which file it
    // came from.
    for (const char* name : {"x.mp3", "x.mtx", "x.stx", "j.wav", "j.mtx", "j.pk"})
        folder.File(name, name);

    ASSERT_EQ(RenameWithCompanions(dir + "x.mp3", dir + "y.mp3"), RenameResult::Renamed);
    ASSERT_EQ(RenameWithCompanions(dir + "j.wav", dir + "k.wav"), RenameResult::Renamed);

    // The mp3 took its mtx and stx along, while the wav left j.mtx and j.pk under the old name.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"j.mtx", "j.pk", "k.wav", "y.mp3", "y.mtx", "y.stx"}));
    EXPECT_EQ(Read(dir + "y.stx"), "x.stx");
}

TEST(WaveLogFileOps, RenameNeverReplacesAnExistingFile)
{
    LibraryFolder folder;
    const std::string dir = folder.Folder();
    folder.File("a.wav", "first");
    folder.File("b.wav", "second");

    EXPECT_EQ(RenameNoReplace(dir + "a.wav", dir + "b.wav"), RenameResult::TargetExists);
    EXPECT_EQ(Read(dir + "a.wav"), "first");
    EXPECT_EQ(Read(dir + "b.wav"), "second");
    // A missing source gives Failed, distinct from the TargetExists of a taken name.
    EXPECT_EQ(RenameNoReplace(dir + "gone.wav", dir + "c.wav"), RenameResult::Failed);
}

TEST(WaveLogFileOps, DeleteTakesTheCompanionsOfTheType)
{
    LibraryFolder folder;
    const std::string dir = folder.Folder();
    for (const char* name : {"a.wav", "a.pk", "a.pkf", "a.mtx", "b.mp3", "b.mtx", "b.stx", "b.pk"})
        folder.File(name);

    EXPECT_TRUE(DeleteWithCompanions(dir + "a.wav"));
    EXPECT_TRUE(DeleteWithCompanions(dir + "b.mp3"));

    // The wav takes pk and pkf but leaves its mtx; the mp3 takes mtx and stx but leaves its pk.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a.mtx", "b.pk"}));
}

TEST(WaveLogFileOps, DeleteReportsAFileThatStays)
{
    LibraryFolder folder;
    const std::string dir = folder.Folder();
    // A folder with something in it cannot be removed as a file.
    fs::create_directories(dir + "stuck.wav");
    folder.File("stuck.wav/inside");
    EXPECT_FALSE(DeleteWithCompanions(dir + "stuck.wav"));
    EXPECT_TRUE(fs::exists(dir + "stuck.wav/inside"));
}

TEST(WaveLogFileOps, DupMoveRemovesTheSourceOnlyAfterAWholeCopy)
{
    LibraryFolder folder;
    const std::string dir = folder.Folder();
    const std::string bytes(100000, 'q');
    folder.File("a.wav", bytes);
    std::string error;

    // The plain copy has to come first, because the move in the next call removes a.wav.
    ASSERT_TRUE(DuplicateFile(dir + "a.wav", dir + "copy.wav", false, error)) << error;
    ASSERT_TRUE(DuplicateFile(dir + "a.wav", dir + "moved.wav", true, error)) << error;
    EXPECT_EQ(Read(dir + "copy.wav"), bytes);
    EXPECT_EQ(Read(dir + "moved.wav"), bytes);
    EXPECT_FALSE(fs::exists(dir + "a.wav"));

    // A destination that cannot be written keeps the source and says so.
    EXPECT_FALSE(DuplicateFile(dir + "copy.wav", dir + "no/such/folder/x.wav", true, error));
    EXPECT_NE(error.find("could not be created"), std::string::npos) << error;
    EXPECT_TRUE(fs::exists(dir + "copy.wav"));
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"copy.wav", "moved.wav"}));
}

TEST(WaveLogFileOps, LogItDropsTheFilesLineFromThePlayedLog)
{
    LibraryFolder folder;
    const std::string dir = folder.Folder();
    folder.File(kPlayedLogName, "0,a.wav,01/02/2020 10:00:00\r\n0,B.wav,01/03/2020 10:00:00\r\n"
                                "0,c.wav,01/04/2020 10:00:00\r\n");

    // The name is given in lower case while the log holds "B.wav", so the match must ignore case.
    EXPECT_TRUE(DropFromPlayedLog(dir, "b.wav"));
    const std::string kept = Read(dir + kPlayedLogName);
    EXPECT_EQ(kept.find("B.wav"), std::string::npos) << kept;
    EXPECT_NE(kept.find("a.wav"), std::string::npos) << kept;
    EXPECT_NE(kept.find("c.wav"), std::string::npos) << kept;

    // With no matching line the result is false and the log's bytes stay the same.
    EXPECT_FALSE(DropFromPlayedLog(dir, "other.wav"));
    EXPECT_EQ(Read(dir + kPlayedLogName), kept);
}
