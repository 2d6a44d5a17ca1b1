/*
 * Exercises the upkeep of rotation lists: taking a new cut into a list, checking a list for cuts
 * that are missing or about to stop, and moving cuts from one folder to another. A list is a text
 * file whose bracketed lines, ended by CRLF, name the cuts. The fixtures build lists and wave
 * files in a LibraryFolder, run an operation, then compare the file contents, the report text and
 * what is left on disk.
 */
#include "LibraryTestFiles.h"

#include "library/RotationMaintenance.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace
{
// A cut whose header carries start and stop dates.
std::string DatedCut(const LibraryFolder& folder, const std::string& name, const std::string& start,
                     const std::string& stop)
{
    CAudioFileHeader header;
    header.Description = "Desc " + name;
    header.StartDate = start;
    header.StopDate = stop;
    const std::string path = folder.Path(name);
    // The sound is 800 one-byte mono samples at 8000 per second, so the cut lasts a tenth of a
    // second, which the check report prints as 0.100.
    TestFolder::Write(path, PcmWave(1, 8000, 8, 800, "", InfoList(header.GetTaggedText())));
    return path;
}

std::string Stamp(const CTime& time)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", time.GetMonth(), time.GetDay(), time.GetYear(),
                  time.GetHour(), time.GetMinute(), time.GetSecond());
    return text;
}
} // namespace

class AddToRotationTest : public ::testing::Test
{
protected:
    LibraryFolder folder;
    std::string message;
};

TEST_F(AddToRotationTest, NewListStartsWithTheSourceAndKeepsItsName)
{
    const std::string source = folder.Wave("promo.wav");
    ASSERT_TRUE(RotationMaintenance::AddToRotation(source, folder.Path("show.rpl"), message)) << message;
    EXPECT_EQ(TestFolder::Read(folder.Path("show.rpl")), "[" + source + "]\r\n");
    EXPECT_TRUE(std::filesystem::exists(source));
}

TEST_F(AddToRotationTest, SourceTakesTheNextFreeNumberAndItsLine)
{
    const std::string source = folder.Wave("promo.wav");
    folder.Wave("intro-R02.wav");
    folder.File("intro.rpl", "[intro-R02.wav]\r\n");
    ASSERT_TRUE(RotationMaintenance::AddToRotation(source, folder.Path("intro.rpl"), message)) << message;
    EXPECT_FALSE(std::filesystem::exists(source));
    EXPECT_TRUE(std::filesystem::exists(folder.Path("intro-R03.wav")));
    EXPECT_EQ(TestFolder::Read(folder.Path("intro.rpl")),
              "[intro-R02.wav]\r\n[" + folder.Path("intro") + "-R03.wav]\r\n");
}

// No numbered cut exists on disk, so the source becomes R02 although the list already names R02:
// the files decide the number, not the lines. The line differs from the new one in letter case
// alone and counts as the same, so none is added.
TEST_F(AddToRotationTest, LineAlreadyThereLeavesTheListUnchanged)
{
    const std::string source = folder.Wave("promo.wav");
    const std::string list = "[" + folder.Path("INTRO-R02.WAV") + "]\r\n";
    folder.File("intro.rpl", list);
    ASSERT_TRUE(RotationMaintenance::AddToRotation(source, folder.Path("intro.rpl"), message)) << message;
    EXPECT_TRUE(std::filesystem::exists(folder.Path("intro-R02.wav")));
    EXPECT_EQ(TestFolder::Read(folder.Path("intro.rpl")), list);
}

TEST_F(AddToRotationTest, FullRotationChangesNothing)
{
    const std::string source = folder.Wave("promo.wav");
    folder.File("intro.rpl", "x\r\n");
    // Takes the numbers 2 to 99, so none is free. The add must then fail before the source is
    // renamed.
    for (int n = 2; n <= 99; ++n)
        folder.File(RotationMaintenance::RotationCutName("intro", n, ".wav"));
    EXPECT_FALSE(RotationMaintenance::AddToRotation(source, folder.Path("intro.rpl"), message));
    EXPECT_THAT(message, HasSubstr("already has 99 cuts"));
    EXPECT_TRUE(std::filesystem::exists(source));
    EXPECT_EQ(TestFolder::Read(folder.Path("intro.rpl")), "x\r\n");
}

// These checks go by the name: an extension other than a wave file's is refused, and an ending
// such as -R04 marks a cut as already in a rotation. The destination x-r02.rpl shows that the
// ending's letter case does not matter.
TEST_F(AddToRotationTest, SourceAndDestinationChecks)
{
    EXPECT_FALSE(RotationMaintenance::CheckAddSource("/a/notes.rtf", message));
    EXPECT_EQ(message, "The selected file /a/notes.rtf is not a wave file.");
    EXPECT_FALSE(RotationMaintenance::CheckAddSource("/a/show-R04.wav", message));
    EXPECT_EQ(message, "The selected file is already in an RPL file.");
    EXPECT_FALSE(RotationMaintenance::AddToRotation(folder.Wave("a.wav"), folder.Path("x-r02.rpl"), message));
    EXPECT_EQ(message, "The dest is already in an RPL.");
}

// A folder whose upper-case rotation names a missing cut, a cut stopping in three days, a cut
// stopping at the very end of the chosen day and a cut that stays valid.
class CheckRotationsTest : public ::testing::Test
{
protected:
    // The checked day is 20 June 2030 with a warning span of 7 days, so the span opens at 00:00:00
    // on 13 June. The initialisers rely on the member order below: folder, lookup and endOfDay
    // must exist before check is built from them.
    CheckRotationsTest()
        : endOfDay(CRotationCheck::EndOfDay(CTime(2030, 6, 20, 12, 0, 0))),
          check(lookup, folder.Folder(), endOfDay, CRotationCheck::WarningStart(endOfDay, 7))
    {
        DatedCut(folder, "soon.wav", "", Stamp(endOfDay - 3 * 86400));
        DatedCut(folder, "edge.wav", "", Stamp(endOfDay));
        DatedCut(folder, "fine.wav", "", "12/31/2035 00:00:00");
        rotation = folder.File("SHOW.RPL", "<marker>\r\n[gone.wav]\r\n[soon.wav]\r\n[edge.wav]\r\n[fine.wav]\r\n");
        original = TestFolder::Read(rotation);
        // A fixed clock makes the times in the log lines predictable. It stands at 1 June, so the
        // 3 days reported for soon.wav are seen to count from endOfDay and not from the clock.
        check.Now = [] { return CTime(2030, 6, 1, 8, 0, 0); };
        // Notes what was asked and answers for the user. The answer is read when the question
        // comes, so a test can set it after the fixture is built.
        check.AskDelete = [this](const ROTATION_CHECK_ENTRY& entry) {
            asked.push_back(entry.strEntry + " " + entry.strStatus);
            return answer;
        };
    }

    LibraryFolder folder;
    CAudioFileHeaderCache cache;
    CFolderRotationCutLookup lookup{&cache};
    CTime endOfDay;
    CRotationCheck check;
    std::string rotation;
    std::string original;
    std::vector<std::string> asked;
    int answer = CRotationCheck::kIgnore;
    std::ostringstream report;
};

// soon.wav stops at the end of 17 June, 20 - 17 = 3 days ahead of the checked day. edge.wav stops
// exactly at endOfDay and so is valid through that day: it is neither asked about nor reported.
TEST_F(CheckRotationsTest, ReportsMissingAndStoppingEntriesButNotTheDaysLastSecond)
{
    EXPECT_EQ(check.CheckRotationFile(report, rotation, false), CRotationCheck::kIgnore);
    EXPECT_THAT(asked, ElementsAre("gone.wav Missing.", "soon.wav Expires withing 3 days."));
    EXPECT_THAT(report.str(), HasSubstr("SHOW.RPL, gone.wav MISSING.\n"));
    EXPECT_THAT(report.str(), HasSubstr("SHOW.RPL, soon.wav, Desc soon.wav, 0.100, , " + Stamp(endOfDay - 3 * 86400) +
                                        ", WITHIN 3 DAYS OF EXPIRATION.\n"));
    EXPECT_THAT(report.str(), Not(HasSubstr("edge.wav")));
    EXPECT_EQ(TestFolder::Read(rotation), original);
    EXPECT_FALSE(std::filesystem::exists(rotation + ".qv"));
}

// The one answer serves both questions, so the lines of gone.wav and soon.wav go, while the
// remaining lines keep their order.
TEST_F(CheckRotationsTest, DeleteRefKeepsTheOldListAsBackup)
{
    answer = CRotationCheck::kDeleteRef;
    check.CheckRotationFile(report, rotation, false);
    EXPECT_EQ(TestFolder::Read(rotation + ".bck"), original);
    EXPECT_EQ(TestFolder::Read(rotation), "<marker>\r\n[edge.wav]\r\n[fine.wav]\r\n");
    EXPECT_THAT(report.str(), HasSubstr("06/01/2030 08:00:00 RPL=" + rotation +
                                        " File=gone.wav User asked us to delete the reference.\n"));
}

TEST_F(CheckRotationsTest, DeleteFileRemovesTheCutToo)
{
    answer = CRotationCheck::kDeleteFile;
    check.CheckRotationFile(report, rotation, false);
    EXPECT_FALSE(std::filesystem::exists(folder.Path("soon.wav")));
    EXPECT_EQ(TestFolder::Read(rotation), "<marker>\r\n[edge.wav]\r\n[fine.wav]\r\n");
}

TEST_F(CheckRotationsTest, IgnoreAllAsksNothingAndLeavesTheFileAsItWas)
{
    EXPECT_EQ(check.CheckRotationFile(report, rotation, true), CRotationCheck::kIgnoreRest);
    EXPECT_TRUE(asked.empty());
    EXPECT_THAT(report.str(), HasSubstr("File=gone.wav Ignored because User asked us to ignore all.\n"));
    EXPECT_THAT(report.str(), HasSubstr("File=soon.wav Ignored because User asked us to ignore all.\n"));
    EXPECT_EQ(TestFolder::Read(rotation), original);
}

// The question about gone.wav is cancelled while three lines are still unread. A rewrite that
// stopped there would lose them, so the list must come out whole.
TEST_F(CheckRotationsTest, CancelKeepsEveryLineNotYetRead)
{
    answer = CRotationCheck::kCancel;
    EXPECT_EQ(check.CheckRotationFile(report, rotation, false), CRotationCheck::kCancel);
    EXPECT_EQ(TestFolder::Read(rotation), original);
    // A wave file is not a rotation list. With the answer still kCancel, the result kIgnore shows
    // that nothing was asked.
    EXPECT_EQ(check.CheckRotationFile(report, folder.Wave("other.wav"), false), CRotationCheck::kIgnore);
}

TEST(RotationDates, StrictStopDates)
{
    CTime when;
    EXPECT_TRUE(RotationMaintenance::ParseStopDate("06/20/2030 23:59:59", when));
    EXPECT_EQ(when, CTime(2030, 6, 20, 23, 59, 59));
    // Values that lenient date code would roll over, such as 30 February into 2 March, are
    // refused, as are a shortened time and trailing text.
    for (const char* text : {"", "soon", "13/01/2030 00:00:00", "02/30/2030 00:00:00", "06/20/2030 25:00:00",
                             "06/20/2030 10", "06/20/2030 10:00:00 junk"})
        EXPECT_FALSE(RotationMaintenance::ParseStopDate(text, when)) << text;
    // Seven days before 3 March 2030 is 24 February, and the span opens at the start of that day,
    // not at 23:59:59.
    EXPECT_EQ(CRotationCheck::WarningStart(CTime(2030, 3, 3, 23, 59, 59), 7), CTime(2030, 2, 24, 0, 0, 0));
    EXPECT_EQ(RotationMaintenance::FormatCutLength(61005), "1:01.005");
    EXPECT_EQ(RotationMaintenance::FormatCutLength(59999), "59.999");
}

class RelocateRotationsTest : public ::testing::Test
{
protected:
    RelocateRotationsTest()
    {
        // The results are dropped: a Path call with a trailing slash creates the folder.
        folder.Path("old/");
        folder.Path("rotations/");
        relocation.m_strRotationsFolder = folder.Path("rotations");
        // The folder on disk is named old, so cuts must be matched to this setting without regard
        // to letter case.
        relocation.m_strOldFolder = folder.Path("OLD");
        relocation.m_strNewFolder = folder.Path("new");
        relocation.m_strBackupFolder = folder.Path("backups");
        relocation.m_stamp = CTime(2030, 1, 2, 3, 4, 5);
        relocation.PrepareFolders();
    }

    LibraryFolder folder;
    CRotationRelocation relocation;
    std::ostringstream report;
};

TEST_F(RelocateRotationsTest, MovesCutsAndRewritesLinesWithADatedBackup)
{
    const std::string cut = folder.File("old/a.wav", "audio");
    const std::string list = folder.File("rotations/show.rpl", "<marker>\r\n[" + cut + "]\r\n[/elsewhere/b.wav]\r\n");
    const std::string before = TestFolder::Read(list);
    relocation.Run(report);
    EXPECT_FALSE(std::filesystem::exists(cut));
    EXPECT_EQ(TestFolder::Read(folder.Path("new/a.wav")), "audio");
    EXPECT_EQ(TestFolder::Read(list), "<marker>\r\n[" + folder.Path("new/a.wav") + "]\r\n[/elsewhere/b.wav]\r\n");
    EXPECT_EQ(TestFolder::Read(folder.Path("backups/2030_01_02-03_04_05_show.rpl")), before);
    EXPECT_EQ(report.str(), list + " -- " + cut + " Copied.\n");
}

TEST_F(RelocateRotationsTest, ADifferentFileAtTheTargetKeepsBothFilesAndTheLine)
{
    const std::string cut = folder.File("old/a.wav", "audio");
    folder.File("new/a.wav", "another");
    const std::string list = folder.File("rotations/show.rpl", "[" + cut + "]\r\n");
    relocation.Run(report);
    EXPECT_EQ(TestFolder::Read(cut), "audio");
    EXPECT_EQ(TestFolder::Read(folder.Path("new/a.wav")), "another");
    EXPECT_EQ(TestFolder::Read(list), "[" + cut + "]\r\n");
    EXPECT_THAT(report.str(), HasSubstr("Not moved"));
}

// Whichever list is handled second finds the cut already gone from the old folder. Its line must
// still be rewritten, or it would name a file that no longer exists.
TEST_F(RelocateRotationsTest, ACutTwoListsShareMovesOnceAndBothLinesFollow)
{
    const std::string cut = folder.File("old/a.wav", "audio");
    const std::string first = folder.File("rotations/one.rpl", "[" + cut + "]\r\n");
    const std::string second = folder.File("rotations/two.rot", "[" + cut + "]\r\n");
    relocation.Run(report);
    EXPECT_EQ(TestFolder::Read(first), "[" + folder.Path("new/a.wav") + "]\r\n");
    EXPECT_EQ(TestFolder::Read(second), "[" + folder.Path("new/a.wav") + "]\r\n");
    EXPECT_EQ(TestFolder::Read(folder.Path("new/a.wav")), "audio");
}

// The new folder naming the old one, in whatever spelling, moves nothing and deletes nothing.
TEST_F(RelocateRotationsTest, ANewFolderThatIsTheOldOneKeepsEveryCutAndLine)
{
    std::filesystem::create_directory_symlink(folder.Path("old"), folder.Path("linked"));
    const std::string top = folder.Path("");
    // The spellings differ in letter case, by a trailing slash and by a symbolic link, which
    // comparing path text alone would miss. Taking the cut for its own finished copy would delete
    // the sole copy.
    for (const std::string& newFolder : {top + "OLD", top + "old", top + "Old/", top + "linked"})
    {
        const std::string cut = folder.File("old/a.wav", "audio");
        const std::string list = folder.File("rotations/show.rpl", "[" + cut + "]\r\n");
        relocation.m_strNewFolder = newFolder;
        relocation.PrepareFolders();
        report.str("");
        relocation.Run(report);
        EXPECT_EQ(TestFolder::Read(cut), "audio") << newFolder;
        EXPECT_EQ(TestFolder::Read(list), "[" + cut + "]\r\n") << newFolder;
        EXPECT_THAT(report.str(), Not(HasSubstr("Copied."))) << newFolder;
    }
}

// A copy left by an earlier run (same size and time) counts as copied: the old file goes and
// the line follows.
TEST_F(RelocateRotationsTest, AnIdenticalTargetCountsAsCopied)
{
    const std::string cut = folder.File("old/a.wav", "audio");
    const std::string target = folder.File("new/a.wav", "audio");
    // Both files hold 5 bytes, but two writes in a row can differ in time, so equal times are set
    // for the target to pass as the same file.
    LibraryFolder::SetModified(cut, 1700000000);
    LibraryFolder::SetModified(target, 1700000000);
    const std::string list = folder.File("rotations/show.rpl", "[" + cut + "]\r\n");
    relocation.Run(report);
    EXPECT_FALSE(std::filesystem::exists(cut));
    EXPECT_EQ(TestFolder::Read(target), "audio");
    EXPECT_EQ(TestFolder::Read(list), "[" + target + "]\r\n");
    EXPECT_EQ(report.str(), list + " -- " + cut + " Copied.\n");
}
