/*
 * Runs the engines behind the maintenance commands on real files in a temporary folder, without a
 * window. Purging and renaming are checked for never overwriting a file, and search and destroy
 * for what it deletes and logs folder by folder. The bulk metadata functions work on headers in
 * memory, where the main rule is which existing values must survive. Moments are passed in as
 * fixed times, so expiry and generated names do not depend on the clock.
 */
#include "LibraryTestFiles.h"

#include "library/BulkMetadata.h"
#include "library/CWavelogEditor.h"
#include "library/ExpiredCutPurge.h"
#include "library/MaintenanceFiles.h"
#include "library/SearchAndDestroy.h"
#include "library/tagIndexStruct.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

using ::testing::ElementsAre;

// The comparison is strict: a stop date equal to the reference is not yet expired, while one
// second earlier is. Empty or unreadable dates count as no expiry, so such a cut is kept.
TEST(ExpiredCutPurge, OnlyRealDatesStrictlyBeforeTheMomentAreExpired)
{
    const CTime reference(2030, 5, 1, 12, 0, 0);
    const std::pair<const char*, bool> kCases[] = {
        {"", false},
        {"never", false},
        {"05/01/2030 12:00:00", false},
        {"05/01/2030 11:59:59", true},
        {"04/30/2029 00:00:00", true},
        {"05/02/2030 00:00:00", false},
    };
    for (const auto& [text, bExpired] : kCases)
    {
        tagIndexStruct record;
        record.strStopDate = text;
        EXPECT_EQ(ExpiredCutPurge::IsExpired(record, reference), bExpired) << text;
    }
}

TEST(ExpiredCutPurge, MoveOntoATakenNameKeepsItsOwnExtensionAndSidecar)
{
    LibraryFolder folder;
    folder.Path("from/");
    folder.Path("to/");
    folder.File("from/song.mp3", "new");
    folder.File("from/song.mtx", "Category=X\r\n");
    folder.File("to/song.mp3", "old");
    const std::string moved =
        ExpiredCutPurge::MoveCut(folder.Path("from/"), "song.mp3", folder.Path("to"), CTime(2030, 7, 8, 9, 10, 0));
    // The taken name gets month, day, two-digit year, hour and minute: 2030-07-08 09:10 gives
    // "-07-08-30-09-10". The sidecar takes the same new base, so the pair stays together.
    EXPECT_EQ(moved, folder.Path("to/") + "song-07-08-30-09-10.mp3");
    EXPECT_EQ(TestFolder::Read(moved), "new");
    EXPECT_EQ(TestFolder::Read(folder.Path("to/song.mp3")), "old");
    EXPECT_TRUE(std::filesystem::exists(folder.Path("to/song-07-08-30-09-10.mtx")));
    EXPECT_FALSE(std::filesystem::exists(folder.Path("from/song.mtx")));
}

// A taken target makes the rename fail with both files untouched; only a free name succeeds.
TEST(MaintenanceFiles, RenameNeverReplacesAFile)
{
    LibraryFolder folder;
    const std::string a = folder.File("a.wav", "a");
    const std::string b = folder.File("b.wav", "b");
    EXPECT_FALSE(RenameNoReplace(a, b));
    EXPECT_EQ(TestFolder::Read(a), "a");
    EXPECT_EQ(TestFolder::Read(b), "b");
    EXPECT_TRUE(RenameNoReplace(a, folder.Path("c.wav")));
}

// Two listed folders (one line without its separator, and an empty line between them).
class SearchAndDestroyTest : public ::testing::Test
{
protected:
    SearchAndDestroyTest()
    {
        folder.Path("one/");
        folder.Path("two/");
        // The second path is written without its separator, which loading has to add before file
        // names can be appended to it.
        list = folder.File("$SDPaths.dat", folder.Path("one/") + "\r\n\r\n" + folder.Path("two") + "\r\n");
        EXPECT_TRUE(engine.LoadFolders(list));
    }

    // Step returns true while folders remain, so the loop ends when the whole list is worked.
    void RunAll(const std::string& name)
    {
        engine.Start(name);
        while (engine.Step())
        {
        }
    }

    LibraryFolder folder;
    std::string list;
    CSearchAndDestroy engine;
};

TEST_F(SearchAndDestroyTest, DeletesTheCutAndItsCompanionsInEveryFolder)
{
    // "spotty.wav" only shares the beginning of the name and must survive. The pk and pkf files
    // get no line in the expected log, which names just the wav and mp3 of each folder, found or
    // not.
    for (const char* name : {"one/spot.pk", "one/spot.pkf", "one/spot.wav", "two/spot.mp3", "two/spotty.wav"})
        folder.File(name);
    EXPECT_EQ(CSearchAndDestroy::FolderListPath("/home/"), "/home/$SDPaths.dat");
    EXPECT_THAT(engine.Folders(), ElementsAre(folder.Path("one/"), folder.Path("two") + "/"));
    RunAll(CSearchAndDestroy::CompleteName("spot", false));
    const std::string one = folder.Path("one/"), two = folder.Path("two") + "/";
    EXPECT_EQ(engine.PathsText(), "Deleted    \t-  " + one + "spot.wav\r\n" + "          Not found \t-  " + one +
                                      "spot.mp3\r\n" + "          Not found \t-  " + two + "spot.wav\r\n" +
                                      "Deleted    \t-  " + two + "spot.mp3\r\n");
    EXPECT_THAT(folder.Names(), ElementsAre("$SDPaths.dat", "one", "two"));
    EXPECT_TRUE(std::filesystem::exists(folder.Path("two/spotty.wav")));
}

// The extension typed is replaced by the table's lower-case one while the base keeps its case, so
// "SPOT.WAV" finds SPOT.wav and SPOT.pk.
TEST_F(SearchAndDestroyTest, UpperCaseNameKeepsItsBaseWithTheTablesExtensions)
{
    folder.File("one/SPOT.pk");
    folder.File("one/SPOT.wav");
    RunAll("SPOT.WAV");
    EXPECT_FALSE(std::filesystem::exists(folder.Path("one/SPOT.pk")));
    EXPECT_FALSE(std::filesystem::exists(folder.Path("one/SPOT.wav")));
}

TEST_F(SearchAndDestroyTest, StoppedRunLeavesTheFoldersNotWorked)
{
    engine.Start("spot.wav");
    // One step works one folder. It returns true here because the second is still waiting, and
    // that folder closes the log without a result.
    EXPECT_TRUE(engine.Step());
    EXPECT_THAT(engine.PathsText(), ::testing::EndsWith("\t\t-  " + folder.Path("two") + "/\r\n"));
}

TEST(SearchAndDestroyNames, CompanionsExtensionsAndRefusedNames)
{
    EXPECT_EQ(CSearchAndDestroy::CompleteName("spot", true), "spot.mpg");
    EXPECT_EQ(CSearchAndDestroy::CompleteName("spot", false), "spot.wav");
    EXPECT_EQ(CSearchAndDestroy::FileNameOnly("W:\\Audio\\spot.wav"), "spot.wav");
    EXPECT_EQ(CSearchAndDestroy::FileNameOnly("/srv/audio/spot.wav"), "spot.wav");
    // A ".." standing as a whole path part is refused with either separator, as are an empty name
    // and one ending in a separator. Dots inside a name, as in "spot..wav", are allowed.
    for (const char* name : {"../x", "..", "a/../b.wav", "..\\x", "", "dir/"})
        EXPECT_TRUE(CSearchAndDestroy::IsRefusedName(name)) << name;
    for (const char* name : {"spot.wav", "spot..wav", "/srv/audio/spot.wav"})
        EXPECT_FALSE(CSearchAndDestroy::IsRefusedName(name)) << name;

    std::vector<std::string> video;
    // "MP4" selects the video set in spite of its upper case, and the set starts with mpg whatever
    // extension was typed. Files with bLogged off are marked here, so the order and the silent
    // ones are checked together.
    for (const auto& file : CSearchAndDestroy::Companions("F/", "clip.MP4"))
        video.push_back(file.path + (file.bLogged ? "" : " (silent)"));
    EXPECT_THAT(video, ElementsAre("F/clip.mpg", "F/clip.avi", "F/clip.mtx (silent)", "F/clip.stx (silent)",
                                   "F/clip.wmv", "F/clip.mp3", "F/clip.jp2", "F/clip.jpg"));
    EXPECT_EQ(CSearchAndDestroy::Companions("F/", "show.rpl").front().path, "F/show.rpl");
    EXPECT_EQ(CSearchAndDestroy::Companions("F/", "notes.txt").front().path, "F/notes.txt");
}

TEST(BulkMetadata, MassUpdateCopiesOnlyTheEnabledFields)
{
    WAVELOG_EDITOR_SHARED shared;
    CWavelogEditor editor("", WAVELOG_EDITOR_SETTINGS(), WAVELOG_EDITOR_HOOKS(), shared);
    EXPECT_FALSE(BulkMetadata::AnyFieldEnabled(editor));
    editor.m_strTag1 = "line one\nline two\r\nthree";
    editor.m_strDescription = "not enabled";
    // Only the row's own switch lets a field through; the description is filled in but not
    // enabled, so the header keeps its own. Both LF and CR LF become a single break tag.
    editor.m_bUse[kRowTag1] = true;
    EXPECT_TRUE(BulkMetadata::AnyFieldEnabled(editor));
    CAudioFileHeader header;
    header.Description = "kept";
    BulkMetadata::ApplyMassUpdate(editor, header);
    EXPECT_EQ(header.Tag1, "line one<BR>line two<BR>three");
    EXPECT_EQ(header.Description, "kept");
}

TEST(BulkMetadata, PathIntoInfoFillsOnlyEmptyFields)
{
    std::string path2, path3;
    // Three folder levels are needed, and the drive does not count as one. The last level goes to
    // path2 and its parent to path3.
    EXPECT_FALSE(BulkMetadata::SplitPathLevels("W:\\Music\\Rock\\", path2, path3));
    EXPECT_FALSE(BulkMetadata::SplitPathLevels("\\\\server\\share\\", path2, path3));
    ASSERT_TRUE(BulkMetadata::SplitPathLevels("W:\\Music\\Rock\\Queen\\", path2, path3));
    EXPECT_EQ(path2, "Queen");
    EXPECT_EQ(path3, "Rock");
    ASSERT_TRUE(BulkMetadata::SplitPathLevels("/srv/Rock/Queen/", path2, path3));
    EXPECT_EQ(path3, "Rock");

    CAudioFileHeader header;
    header.Description = "Already";
    // The codes pick a field for each text. Code 0 finds the description filled and leaves it;
    // code 2 puts "Queen" into the empty artist, so the second code 2 finds it taken and "Rock" is
    // dropped.
    BulkMetadata::ApplyPathIntoInfo(header, {0, 2, 2}, "Song", "Queen", "Rock");
    EXPECT_EQ(header.Description, "Already");
    EXPECT_EQ(header.Artist, "Queen");
    EXPECT_EQ(BulkMetadata::InfoFieldName(6), std::string("ISCII"));
    // A code outside the table falls back to the description.
    EXPECT_EQ(&BulkMetadata::InfoField(header, 42), &header.Description);
}

TEST(BulkMetadata, ExtractInfoFromAudioGrabberNames)
{
    CAudioFileHeader header;
    header.Album = "Album kept";
    header.Year = "1999";
    header.ISRC = "ISRC kept";
    header.OutCue = "Cue kept";
    std::string newName;
    // The carets part code, artist and description, and optionally album, year, ISRC and out cue.
    // The new name is the code with the old extension, and parts the name lacks leave the header's
    // values alone.
    ASSERT_TRUE(BulkMetadata::ExtractInfoFromName("CODE^Smith^Song.wav", newName, header));
    EXPECT_EQ(newName, "CODE.wav");
    EXPECT_EQ(header.Artist, "Smith");
    EXPECT_EQ(header.Description, "Song");
    EXPECT_EQ(header.Album, "Album kept");
    EXPECT_EQ(header.Year, "1999");
    EXPECT_EQ(header.ISRC, "ISRC kept");
    EXPECT_EQ(header.OutCue, "Cue kept");

    ASSERT_TRUE(BulkMetadata::ExtractInfoFromName("C1^A^D^Al^2001^IS^Out.mp3", newName, header));
    EXPECT_EQ(newName, "C1.mp3");
    EXPECT_EQ(header.Album, "Al");
    EXPECT_EQ(header.Year, "2001");
    EXPECT_EQ(header.ISRC, "IS");
    EXPECT_EQ(header.OutCue, "Out");

    // Refused are names with fewer than three parts, with an empty code, without carets, or with
    // the dot ahead of the carets.
    for (const char* name : {"CODE^Smith.wav", "^A^B.wav", "plain.wav", "A.x^B^C"})
        EXPECT_FALSE(BulkMetadata::ExtractInfoFromName(name, newName, header)) << name;
    EXPECT_EQ(BulkMetadata::ExtractLogLine("/a/x^y^z.wav", "/a/x.wav", CTime(2030, 1, 2, 3, 4, 0)),
              "/a/x^y^z.wav,/a/x.wav,01/02/2030 03:04\n");
}
