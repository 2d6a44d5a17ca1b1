/*
 * Runs the file log's file operations and the rundown's order file against real files in a
 * TestFolder and checks the results byte for byte. The operations take the time as a std::tm, so
 * the tests pass fixed times and expect exact names back. Several tests depend on what an earlier
 * call or write left on disk, because numbered names, refused moves and the purge react to
 * existing files. The order of the statements inside a test therefore matters.
 */
#include "FileLogTestSupport.h"
#include "support/TestFolder.h"
#include "news/filelog/CRundownControl.h"
#include "news/filelog/FileLogFileOps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace FileLogOps;

namespace
{

// Takes calendar values and stores them the way std::tm counts, so 2019 becomes 119 and February
// becomes 1. The weekday, day of the year and daylight fields stay zero, since mktime is not
// called.
std::tm At(int year, int month, int day, int hour, int minute, int second)
{
    std::tm when{};
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_hour = hour;
    when.tm_min = minute;
    when.tm_sec = second;
    return when;
}

// A failed stat gives 0, so a missing file fails the comparison with the expected time instead of
// ending the run.
int64_t MTime(const std::string& path)
{
    struct stat status{};
    return ::stat(path.c_str(), &status) == 0 ? static_cast<int64_t>(status.st_mtime) : 0;
}

// Binary mode keeps "\n" and "\r\n" exactly as given, which the line end checks depend on. The
// temporary stream closes at the end of the statement, so the next line can already read the file.
// The folder must exist beforehand.
void Write(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

} // namespace

TEST(FileLogFileOpsTest, ArchiveNamesCopiesKeepTheTimeAndSeveralInOneSecondAreNumbered)
{
    TestFolder folder;
    const std::string dest = folder.Path("dest");
    fs::create_directories(dest);
    // The small values show the padding: month, day, hour and minute get two digits, the second
    // does not, so 9:05:07 becomes 09-05-7.
    const std::tm when = At(2019, 2, 3, 9, 5, 7);
    // The last four characters count as the extension whatever they are: "nodot" keeps its whole
    // name in front and gets "odot" after the stamp. The .SBMT mark is dropped, so a marked and an
    // unmarked story share one archive name.
    struct Case
    {
        const char* name;
        const char* expected;
    } cases[] = {
        {"fire.txt", "fire.bob.02-03-2019.09-05-7.txt"},
        {"fire.SBMT.txt", "fire.bob.02-03-2019.09-05-7.txt"},
        {"nodot", "nodot.bob.02-03-2019.09-05-7odot"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArchiveName(c.name, "bob", when), c.expected) << c.name;

    const std::string source = folder.Path("fire.txt");
    Write(source, "story");
    // A time in the past makes a copy stamped with the present moment fail the check below.
    SetModified(source, 1500000000);
    // The folder as a picker gives it, without its separator: one is put between.
    const std::string first = ArchiveTarget(dest, "fire.txt", "bob", when, true);
    EXPECT_EQ(first, dest + "/fire.bob.02-03-2019.09-05-7.txt");
    ASSERT_TRUE(CopyKeepingTime(source, first));
    EXPECT_EQ(ReadWhole(first), "story");
    EXPECT_EQ(MTime(first), 1500000000);
    // The copy above has taken the plain name, so the same second now gets .1 in front of the
    // extension.
    EXPECT_EQ(ArchiveTarget(dest, "fire.txt", "bob", when, true), dest + "/fire.bob.02-03-2019.09-05-7.1.txt");
    // One story alone writes over its earlier archive.
    EXPECT_EQ(ArchiveTarget(dest, "fire.txt", "bob", when, false), first);
    EXPECT_FALSE(CopyKeepingTime(folder.Path("missing.txt"), dest + "/x.txt"));
}

TEST(FileLogFileOpsTest, NoticesBeginWithTheirMarkedNameAndAttachTheStoryLines)
{
    EXPECT_EQ(NoticeFirstLine("news.txt", 'y', 'y'), "news.txt y y\n");
    // The name is cut to 25 characters and its blanks become hyphens, which leaves the reader of
    // this line three fields divided by blanks.
    EXPECT_EQ(NoticeFirstLine("a name with blanks that is long.txt", 'y', 'n'), "a-name-with-blanks-that-i y n\n");

    TestFolder folder;
    const std::string notices = folder.Path("TXT2BRW");
    fs::create_directories(notices);
    // The line ends are mixed on purpose: WriteNotice turns both into "\r\n", while
    // WriteChangeNotice below passes them on as they stand.
    Write(folder.Path("story.txt"), "line one\nline two\r\n");
    ASSERT_TRUE(WriteNotice(notices, "news.txt", "File: news.txt moved", 'y', 'y', folder.Path("story.txt")));
    // Nothing is put between the notice text and the first story line, so a caller who wants a
    // line break there must end the text with one.
    EXPECT_EQ(ReadWhole(notices + "/news.txt"), "news.txt y y\nFile: news.txt moved" "line one\r\nline two\r\n");
    // The path "NONE" means that no story is attached, and the notice ends with its text.
    ASSERT_TRUE(WriteNotice(notices, "other.wav", "text", 'y', 'y', "NONE"));
    EXPECT_EQ(ReadWhole(notices + "/other.wav"), "other.wav y y\ntext");
    // A name that would leave the notice folder writes nothing.
    EXPECT_FALSE(WriteNotice(notices, "../escape.txt", "text", 'y', 'y', "NONE"));
    // This is where "../escape.txt" would land when resolved from the notice folder.
    EXPECT_FALSE(fs::exists(folder.Path("escape.txt")));

    ASSERT_TRUE(WriteChangeNotice(notices, "gone.txt", folder.Path("story.txt")));
    EXPECT_EQ(ReadWhole(notices + "/gone.txt"), "gone.txt z z\nline one\nline two\r\n");
}

TEST(FileLogFileOpsTest, MovesNeverReplaceAndCarryTheStamp)
{
    TestFolder folder;
    // The folders carry their separator because the names are simply appended to them.
    const std::string from = folder.Path("from") + "/";
    const std::string to = folder.Path("to") + "/";
    fs::create_directories(from);
    fs::create_directories(to);
    EXPECT_EQ(MovedName("news.SBMT.txt"), "news.MOVED.txt");
    // Every upper-case SBMT is replaced, also two in a row, while the lower-case one is part of
    // the story's name and stays.
    EXPECT_EQ(MovedName("sbmt.SBMTSBMT.txt"), "sbmt.MOVEDMOVED.txt");

    Write(from + "news.SBMT.txt", "story");
    ASSERT_EQ(MoveNoReplace(from + "news.SBMT.txt", to + MovedName("news.SBMT.txt")), MoveResult::Moved);
    EXPECT_FALSE(fs::exists(from + "news.SBMT.txt"));
    EXPECT_EQ(ReadWhole(to + "news.MOVED.txt"), "story");

    // Both sides are checked after the refusal: the target must keep its old text and the source
    // must still be there, or a story would be lost.
    Write(from + "kept.txt", "new");
    Write(to + "kept.txt", "old");
    EXPECT_EQ(MoveNoReplace(from + "kept.txt", to + "kept.txt"), MoveResult::TargetExists);
    EXPECT_EQ(ReadWhole(to + "kept.txt"), "old");
    EXPECT_EQ(ReadWhole(from + "kept.txt"), "new");
    EXPECT_EQ(MoveNoReplace(from + "none.txt", to + "none.txt"), MoveResult::Failed);

    // The stamp uses a two-digit year and a twelve-hour clock, so 14:05 becomes 02:05 PM.
    EXPECT_EQ(MoveStamp("bob", "News\\Out", "Archive", At(2019, 12, 31, 14, 5, 0)),
              "bob Moved File from News\\Out to Archive @ 12/31/19 02:05 PM\r\n");
}

TEST(FileLogFileOpsTest, TheFileClipboardRefusesNamesOutsideItsFolder)
{
    TestFolder folder;
    const std::string clip = folder.Path("$Clip.dat");
    ASSERT_TRUE(WriteClipFile(clip, "/home/News/", {"a.txt", "b c.txt"}));
    EXPECT_EQ(ReadWhole(clip), "/home/News/\r\na.txt\r\nb c.txt\r\n");
    // Blanks at the end of the folder and of a name are trimmed. Names with a separator, ".." and
    // the empty line are skipped without ending the read, so c.txt after them still arrives.
    Write(clip, "/home/News/  \r\na.txt \r\n../../etc/passwd\r\nsub/b.txt\r\n..\r\n\r\nc.txt\r\n");
    std::string source;
    std::vector<std::string> names;
    ASSERT_TRUE(ReadClipFile(clip, source, names));
    EXPECT_EQ(source, "/home/News/");
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "c.txt"}));
    EXPECT_FALSE(ReadClipFile(folder.Path("none.dat"), source, names));
}

// Archive names of a rundown carry a number from the first one on, unlike those of single stories.
// In the slug "../up/x" the two dots become one hyphen and each slash another, which gives
// "--up-x".
TEST(FileLogFileOpsTest, RundownArchiveAndMailNamesAndTheSendersArguments)
{
    TestFolder folder;
    const std::string dest = folder.Path("arch") + "/";
    fs::create_directories(dest);
    const std::tm when = At(2020, 1, 2, 14, 5, 7);
    const std::string first = ArchiveRundownPath(dest, "Show", "bob", when);
    EXPECT_EQ(first, dest + "Show.bob.01-02-2020.14-05-7.1.txt");
    // The path is only a proposal until a file exists there; writing it is what moves the next
    // call on to .2.
    Write(first, "x");
    EXPECT_EQ(ArchiveRundownPath(dest, "Show", "bob", when), dest + "Show.bob.01-02-2020.14-05-7.2.txt");
    // A slug never names another folder.
    EXPECT_EQ(ArchiveRundownPath(dest, "../up/x", "bob", when), dest + "--up-x.bob.01-02-2020.14-05-7.1.txt");

    // Here the second is padded too, so 14:05:07 becomes 140507.
    EXPECT_EQ(EmailFileName("Fire", when), "Fire_140507.txt");
    EXPECT_EQ(SentFromBlock("KTAR", "bob", "/n/story.rtf"),
              "\r\nSent From: KTAR\r\nSent By: bob\r\n\r\nFile Sent:\r\n[/n/story.rtf]\r\n");
    // Only the File argument has quotation marks inside its own text.
    EXPECT_EQ(SenderArguments("/t/a.txt", "Desk", "Sports", "/home/"),
              (std::vector<std::string>{"\"File=/t/a.txt\"", "To=Desk", "Folder=Sports", "Root=/home/"}));
}

TEST(FileLogFileOpsTest, TheCacheCopiesEachAudioOnceWithItsSidecarAndPurgesOnlyWhatItCopied)
{
    // The whole path is compared without regard to case. The first spelling wins and the order of
    // the remaining entries is kept.
    std::vector<std::string> list = {"/a/Jingle.wav", "/a/bed.wav", "/a/jingle.wav", "/a/BED.WAV", "/b/x.wav"};
    RemoveDuplicatesIgnoringCase(list);
    EXPECT_EQ(list, (std::vector<std::string>{"/a/Jingle.wav", "/a/bed.wav", "/b/x.wav"}));

    TestFolder folder;
    const std::string audio = folder.Path("audio") + "/";
    const std::string cache = folder.Path("cache") + "/";
    fs::create_directories(audio);
    fs::create_directories(cache);
    Write(audio + "jingle.mtx", "meta");
    for (const char* name : {"jingle.wav", "bed.wav"})
        Write(audio + name, "sound");
    // The result lists pairs of source and target. A sidecar follows directly after its audio and
    // appears only where the .mtx file exists, so bed.wav has one pair and jingle.wav two.
    const auto copies = CacheCopies({audio + "jingle.wav", audio + "bed.wav"}, cache);
    EXPECT_EQ(copies, (std::vector<std::pair<std::string, std::string>>{{audio + "jingle.wav", cache + "jingle.wav"},
                                                                        {audio + "jingle.mtx", cache + "jingle.mtx"},
                                                                        {audio + "bed.wav", cache + "bed.wav"}}));
    for (const auto& copy : copies)
        Write(copy.second, "copy");
    ASSERT_TRUE(RecordCacheCopies(cache, copies));
    // This file is not in the record, so the purge must leave it alone although it lies in the
    // same folder.
    Write(cache + "mine.doc", "someone else's");
    // The count covers the two audio files and the sidecar; the record file is removed as well but
    // not counted.
    EXPECT_EQ(PurgeRecordedCopies(cache), 3);
    EXPECT_TRUE(fs::exists(cache + "mine.doc"));
    EXPECT_FALSE(fs::exists(cache + "jingle.wav"));
    EXPECT_FALSE(fs::exists(cache + kCacheRecordName));
}

TEST(FileLogFileOpsTest, TheCacheTakesOnlyRegularAudioFiles)
{
    TestFolder folder;
    const std::string audio = folder.Path("audio") + "/";
    fs::create_directories(audio + "dir.wav");
    struct Case
    {
        std::string name;
        bool bTaken;
    };
    // The last extension decides, without regard to case: b.MP3 is taken and x.wav.txt is not. A
    // right extension is still not enough for a missing file or a folder.
    const std::vector<Case> cases = {{"a.wav", true},     {"b.MP3", true},     {"c.ogg", true},
                                     {"report.doc", false}, {"id_rsa", false},  {"list.rot", false},
                                     {"x.wav.txt", false},  {"missing.wav", false}, {"dir.wav", false}};
    std::vector<std::string> sources;
    for (const Case& c : cases)
    {
        if (c.name != "missing.wav" && c.name != "dir.wav")
            Write(audio + c.name, "x");
        sources.push_back(audio + c.name);
    }
    const auto copies = CacheCopies(sources, folder.Path("cache"));
    for (const Case& c : cases)
    {
        const bool bTaken = std::any_of(copies.begin(), copies.end(),
                                        [&](const auto& copy) { return copy.first == audio + c.name; });
        EXPECT_EQ(bTaken, c.bTaken) << c.name;
    }
}

TEST(FileLogFileOpsTest, AnEmailFileNeverReplacesOneOfTheSameSecond)
{
    TestFolder folder;
    const std::string temp = folder.Path("Temp") + "/";
    fs::create_directories(temp);
    std::tm when{};
    when.tm_hour = 9;
    when.tm_min = 5;
    when.tm_sec = 7;
    const std::string first = CreateEmailFile(temp, "Fire", when);
    EXPECT_EQ(first, temp + "Fire_090507.txt");
    Write(first, "being sent");
    // This call creates the file it names: the test writes nothing to _1, yet the next call moves
    // on to _2.
    EXPECT_EQ(CreateEmailFile(temp, "Fire", when), temp + "Fire_090507_1.txt");
    EXPECT_EQ(CreateEmailFile(temp, "Fire", when), temp + "Fire_090507_2.txt");
    EXPECT_EQ(ReadWhole(first), "being sent");
    // An empty string reports that no file could be made, here because the folder does not exist.
    EXPECT_EQ(CreateEmailFile(temp + "missing/", "Fire", when), "");
}

TEST(FileLogFileOpsTest, PrintedPagesTakeThreeRowsLessThanTheirLines)
{
    // Three of the 60 lines are not available for rows, so a page takes 57 and 100 rows split into
    // 57 and 43. Exactly 57 rows start no second page, and no rows still give one page.
    EXPECT_EQ(RowsPerPage(100, 60), (std::vector<int>{57, 43}));
    EXPECT_EQ(RowsPerPage(57, 60), (std::vector<int>{57}));
    EXPECT_EQ(RowsPerPage(0, 60), (std::vector<int>{0}));
}

TEST(RundownControlTest, TheOrderFileOrdersTheStoriesAndNewOnesGoOnTop)
{
    TestFolder folder;
    const std::string show = folder.Path("Show");
    fs::create_directories(show);
    for (const char* name : {"A.txt", "B.txt", "C.txt", "A.B.txt", "notes.doc"})
        Write(show + "/" + name, "x");
    // The order names B in lower case, a title without a file, and A twice. Only B and A come out
    // of it, once each and in the folder's spelling.
    Write(show + "/Show.ctl", "b\r\nA\r\nmissing\r\nA\r\n");
    EXPECT_EQ(CRundownControl::OrderFilePath(show), show + "/Show.ctl");
    std::vector<std::string> order;
    ASSERT_TRUE(CRundownControl::ReadOrder(show, order));
    const auto titles = CRundownControl::ListTitles(show);
    EXPECT_EQ(titles, (std::vector<std::string>{"A", "A.B", "B", "C"}));
    std::vector<std::string> shown;
    // A.B and C are not in the order file. They are put on top one after the other in title order,
    // so C, the later one, ends up above A.B.
    for (const auto& row : CRundownControl::FillRows(order, titles, true))
        shown.push_back(row.title);
    EXPECT_EQ(shown, (std::vector<std::string>{"C", "A.B", "B", "A"}));

    ASSERT_TRUE(CRundownControl::WriteOrder(show, {"A", "B"}));
    EXPECT_EQ(ReadWhole(show + "/Show.ctl"), "A\r\nB\r\n");
    EXPECT_FALSE(fs::exists(show + "/Show.ctl.tmp"));
    // The shared order file keeps its mode whoever writes it.
    fs::permissions(show + "/Show.ctl", fs::perms(0664));
    // With this mask a newly made file could have at most mode 0644, so 0664 survives only if the
    // old mode is carried over. The mask belongs to the whole process and is put back right after
    // the write.
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(CRundownControl::WriteOrder(show, {"B", "A"}));
    ::umask(mask);
    EXPECT_EQ(fs::status(show + "/Show.ctl").permissions() & fs::perms::all, fs::perms(0664));
    // Without an order file the folder's order.
    shown.clear();
    for (const auto& row : CRundownControl::FillRows({}, titles, false))
        shown.push_back(row.title);
    EXPECT_EQ(shown, titles);
}
