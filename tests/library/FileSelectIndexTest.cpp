/*
 * Runs refresh and display passes of the folder index over real files and compares the saved index
 * text, the returned rows and the number of audio headers read. A refresh lists the folder, pairs
 * files with the index lines it already has, reads headers where a line no longer fits, saves if
 * needed and then fills its list as the display pass does. The fixture shares one cache, one abort
 * flag and one request among its passes; tests that count reads build a second pass object on an
 * empty cache. Many tests first save or plant an index and only then change something, so the
 * order of their steps matters. The last test drives the same passes through the worker, holding
 * one midway with promises.
 */
#include "library/CFileSelectIndex.h"
#include "library/CFileSelectWorker.h"

#include "LibraryTestFiles.h"
#include "core/RecordTestChild.h"
#include "core/TextEncodings.h"
#include "core/TimeConversions.h"
#include "library/IndexFields.h"
#include "platform/FileIdentity.h"
#include "platform/FileShare.h"

#include <gtest/gtest.h>

#include <fmt/printf.h>

#include <filesystem>
#include <future>
#include <utility>
#include <unistd.h>

namespace
{

// A fixed moment in November 2023, so that sort order and date texts do not depend on when the
// tests run. It is later than the 2019 dates in the handwritten index lines, which therefore count
// as older.
constexpr int64_t kBase = 1700000000;

// Each test gets its own folder, cache and pass object. Callbacks only record what they are given,
// so a test can check notices and messages after the pass has returned.
class FileSelectIndexTest : public ::testing::Test
{
protected:
    FileSelectIndexTest()
    {
        m_passes.SetStatusLines(&m_lines);
        m_passes.SetMissingIndexNotice([this] { ++m_notices; });
        m_passes.SetMessageHandler([this](const std::string& text) { m_messages.push_back(text); });
        m_request.strFolder = m_folder.Dir().string(); // without its separator
        // Numbers of index fields, counted from 0 with the mark as field 0: name, size and length.
        // The rows of a list hold just these in this order, so column 0 of a row is the name here,
        // not the mark.
        m_request.columnFields = {1, 3, 6};
    }

    std::string IndexPath() const { return m_folder.Folder() + CFileSelectIndex::kIndexFileName; }
    std::unique_ptr<FILE_SELECT_LIST> Refresh() { return m_passes.RefreshIndex(m_request); }
    // The index's names, in file order.
    std::vector<std::string> IndexedNames() const
    {
        std::vector<std::string> names;
        for (const std::string& line : FileLines(IndexPath()))
            names.push_back(GetCommaField(line, 1));
        return names;
    }
    // The column is a position in the request's columnFields, not a field number of the index. A
    // row that is too short makes at() throw, which fails the test instead of reading past the
    // end.
    static std::vector<std::string> Column(const FILE_SELECT_LIST& list, size_t column)
    {
        std::vector<std::string> texts;
        for (const auto& row : list.rows)
            texts.push_back(row.at(column));
        return texts;
    }

    LibraryFolder m_folder;
    // The pass object works with this very flag, so a test can stop a running pass by setting it
    // from a status callback. The flag and the cache must be declared before m_passes, because
    // members are built in declaration order and its constructor takes both.
    std::atomic<bool> m_abort{false};
    CAudioFileHeaderCache m_cache;
    CFileSelectIndex m_passes{m_cache, m_abort};
    RecordedLines m_lines;
    FILE_SELECT_REQUEST m_request;
    int m_notices = 0;
    std::vector<std::string> m_messages;
};

TEST_F(FileSelectIndexTest, TheIndexHoldsOneLineOfTwentyFourFieldsPerFileNewestFirst)
{
    // The times fix the expected order: new.wav and same.wav share the latest one and come out in
    // name order, then old.wav, read.txt 50 seconds before it and x.tmp 100 seconds before it. The
    // files given no time here must not appear at all.
    LibraryFolder::SetModified(m_folder.Wave("old.wav", "Rock", "Old, but good"), kBase);
    LibraryFolder::SetModified(m_folder.Wave("new.wav", "Jazz"), kBase + 100);
    LibraryFolder::SetModified(m_folder.Wave("same.wav"), kBase + 100);
    LibraryFolder::SetModified(m_folder.File("x.tmp"), kBase - 100);
    m_folder.File("abcd.tmp");
    m_folder.File("song.wav.tmp.123");
    m_folder.File(LeftoverSaveName(CFileSelectIndex::kIndexFileName));
    m_folder.File("$Wavelog125.idx");
    m_folder.File("settings.ini");
    m_folder.File("peaks.pk");
    LibraryFolder::SetModified(m_folder.File("read.txt"), kBase - 50);
    m_folder.Path("sub/");

    const auto list = Refresh();
    ASSERT_TRUE(list->bSaved);
    EXPECT_EQ(IndexedNames(), (std::vector<std::string>{"new.wav", "same.wav", "old.wav", "read.txt", "x.tmp"}));
    const std::vector<std::string> lines = FileLines(IndexPath());
    ASSERT_EQ(lines.size(), 5u);
    for (const std::string& line : lines)
    {
        // 24 commas put the last field at number 24, counting the mark as 0. Empty fields keep
        // their commas, so each field stays at its number whatever a file lacks.
        EXPECT_TRUE(line.starts_with("0,")) << line;
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), 24) << line;
    }
    const std::string& old = lines[2];
    EXPECT_EQ(GetCommaField(old, 2), FormatDateTime(CTime(kBase)));
    EXPECT_EQ(GetCommaField(old, 3), FormatIndexFileSize(std::filesystem::file_size(m_folder.Path("old.wav"))));
    EXPECT_EQ(GetCommaField(old, 4), "    ");
    EXPECT_EQ(GetCommaField(old, 5), "8000");
    EXPECT_EQ(GetCommaField(old, 6), "00:00:00.10");
    // The comma of the title is stored as an underscore; left in, it would split the title and
    // shift the fields after it by one.
    EXPECT_EQ(GetCommaField(old, 7), "Old_ but good");
    EXPECT_EQ(GetCommaField(old, 12), "Rock");
    EXPECT_EQ(GetCommaField(old, 24), GetCommaField(old, 2));
    EXPECT_EQ(TestFolder::Read(IndexPath()).find('\r'), std::string::npos);

    // The display pass shows the columns asked for, the Length without hundredths.
    EXPECT_EQ(Column(*list, 0), (std::vector<std::string>{"new.wav", "same.wav", "old.wav", "read.txt", "x.tmp"}));
    // Row 2 is old.wav and its column 2 is field 6. The index keeps 00:00:00.10, and the list
    // drops the last part because the request does not ask for hundredths.
    EXPECT_EQ(list->rows[2][2], "00:00:00");
    EXPECT_EQ(list->nIndexLines, 5);
    EXPECT_TRUE(list->bListFilled);
    // The first status line comes from the refresh and the last from the display pass, so one call
    // to RefreshIndex runs both.
    EXPECT_EQ(m_lines.first.front(), "Refreshing directory");
    EXPECT_EQ(m_lines.first.back(), "5 of 5 total files displayed.");

    // Text files can be left out.
    m_request.bExcludeTextFiles = true;
    // The same folder again: read.txt loses the line it had, which leaves 4 of the 5.
    Refresh();
    EXPECT_EQ(IndexedNames().size(), 4u);
}

TEST(FileSelectIndexNames, TheIndexLeavesOutFoldersItsOwnKindsOfFilesAndTemporaryCopies)
{
    // Letter case does not matter and only the last extension counts: f.txt.wav and g.idx.wav
    // stay, while .idx is nothing but an extension and goes. A name without a dot, an empty
    // extension and a longer one such as pkx all stay. x.tmp shows that ending in tmp is not
    // enough to be left out, and song.wav.tmp.123 that a temporary copy is known even with another
    // ending. A folder is left out even if it is named like a cut.
    const struct
    {
        const char* name;
        bool bDirectory;
        bool bExcludeTextFiles;
        bool bExcluded;
    } cases[] = {
        {"song.wav", false, false, false},  {"SONG.WAV", false, false, false},  {"song.wav", true, false, true},
        {"a.IDX", false, false, true},      {"b.Stx", false, false, true},      {"c.PK", false, false, true},
        {"d.pkf", false, false, true},      {"e.Ini", false, false, true},      {".idx", false, false, true},
        {"f.TXT", false, false, false},     {"f.TXT", false, true, true},       {"f.txt.wav", false, true, false},
        {"g.idx.wav", false, false, false}, {"h.pkx", false, false, false},     {"idx", false, false, false},
        {"i.", false, false, false},        {"abcd.TMP", false, false, true},   {"x.tmp", false, false, false},
        {"song.wav.tmp.123", false, false, true},
    };
    for (const auto& c : cases)
    {
        FOLDER_ENTRY entry;
        entry.name = c.name;
        entry.bDirectory = c.bDirectory;
        EXPECT_EQ(CFileSelectIndex::IsExcluded(entry, c.bExcludeTextFiles), c.bExcluded)
            << c.name << (c.bDirectory ? " (folder)" : "") << (c.bExcludeTextFiles ? " (text files left out)" : "");
    }
}

TEST_F(FileSelectIndexTest, OnlyNewAndChangedFilesAreReadAgain)
{
    const std::string song = m_folder.Wave("song.wav", "Rock");
    const std::string spotMtx = m_folder.Mtx("spot.mtx", "Spot");
    const std::string spot = m_folder.Wave("spot.wav");
    const std::string mp3 = m_folder.File("tune.mp3", "not really audio");
    const std::string mp3Mtx = m_folder.Mtx("tune.mtx", "Pop");
    const std::string old = m_folder.Wave("old.wav");
    const std::string oddName = m_folder.Wave("a,b.wav");
    // Files and sidecars get the same time, so that in the steps below only the one a step touches
    // looks newer than its index line.
    for (const std::string& path : {song, spotMtx, spot, mp3, mp3Mtx, oddName})
        LibraryFolder::SetModified(path, kBase);
    LibraryFolder::SetModified(old, 900000000); // 1998
    Refresh();
    // Seven files give five lines, as the two .mtx sidecars get none of their own.
    ASSERT_EQ(IndexedNames().size(), 5u);

    // The steps build on each other: each pass saves what it found, so the next one starts from
    // there. Two reads are the constant share of old.wav and a,b.wav. The MP3 step makes it 3, and
    // the step after it is back at 2 because the new sidecar time is already in the index.
    const struct
    {
        const char* what;
        std::function<void()> change;
        int reads;
    } steps[] = {
        // The file of 1998 reads back as 2000 and the name with a comma is looked up as found:
        // both are read in every pass.
        {"nothing changed", [] {}, 2},
        {"a time moved by exactly an hour", [&] { LibraryFolder::SetModified(song, kBase - 3600); }, 2},
        {"an edited sidecar of an MP3", [&] { m_folder.Mtx("tune.mtx", "Rock"); }, 3},
        {"a changed sidecar of a WAV file", [&] { LibraryFolder::SetModified(spotMtx, kBase + 60); }, 2},
        {"a WAV file written again", [&] { LibraryFolder::SetModified(spot, kBase + 60); }, 3},
    };
    for (const auto& step : steps)
    {
        step.change();
        // A new cache for each step, so the count starts at 0 and a header kept from an earlier
        // pass cannot hide a read.
        CAudioFileHeaderCache counting;
        CFileSelectIndex passes(counting, m_abort);
        passes.RefreshIndex(m_request);
        EXPECT_EQ(HeaderReads(counting), step.reads) << step.what;
        EXPECT_EQ(IndexedNames().size(), 5u) << step.what;
    }
    for (const std::string& line : FileLines(IndexPath()))
    {
        if (GetCommaField(line, 1) == "tune.mp3")
        {
            EXPECT_EQ(GetCommaField(line, 12), "Rock");
        }
        // Its metadata was looked for under the new name, which no file has.
        if (GetCommaField(line, 1) == "a-b.wav")
        {
            EXPECT_EQ(GetCommaField(line, 5), "");
            EXPECT_EQ(GetCommaField(line, 6), "");
        }
    }
}

// A refresh over a folder the index already describes writes nothing and reads no cut; its list
// is the one the display pass shows from the file. A cut rewritten in place (same size, later
// time) is still read, and then the index is written.
TEST_F(FileSelectIndexTest, ARefreshOfAnUnchangedFolderLeavesTheIndexFileAsItIs)
{
    const std::string song = m_folder.Wave("song.wav", "Rock", "Before");
    const std::string spot = m_folder.Wave("spot.wav", "Spot", "Spot one");
    for (const std::string& path : {song, spot})
        LibraryFolder::SetModified(path, kBase);
    // The mark as a column too: the list shows the lines as the file holds them.
    m_request.columnFields = {0, 1, 5, 7};
    // This first refresh must save, since the identity taken next is what the later passes are
    // measured against.
    ASSERT_TRUE(Refresh()->bSaved);
    const auto written = FILE_IDENTITY::Of(IndexPath());
    ASSERT_TRUE(written);

    CAudioFileHeaderCache counting;
    CFileSelectIndex passes(counting, m_abort);
    const auto list = passes.RefreshIndex(m_request);
    EXPECT_EQ(HeaderReads(counting), 0);
    // Equal text would not prove this, because a save of the same lines gives the same text. The
    // identity of the file tells the two apart.
    EXPECT_EQ(FILE_IDENTITY::Of(IndexPath()), written) << "the index was written again";
    EXPECT_TRUE(list->bSaved);
    EXPECT_TRUE(list->bListFilled);
    const auto shown = passes.ShowIndex(m_request);
    EXPECT_EQ(list->rows, shown->rows);
    EXPECT_EQ(list->nIndexLines, 2);
    EXPECT_EQ(Column(*list, 0), (std::vector<std::string>{"0", "0"}));

    // "After!" is as long as "Before", so the file keeps its size and only its time, a minute
    // later, shows the change. One read is then expected, for song.wav alone.
    m_folder.Wave("song.wav", "Rock", "After!");
    LibraryFolder::SetModified(song, kBase + 60);
    CAudioFileHeaderCache counting2;
    CFileSelectIndex changed(counting2, m_abort);
    const auto after = changed.RefreshIndex(m_request);
    EXPECT_EQ(HeaderReads(counting2), 1);
    EXPECT_NE(FILE_IDENTITY::Of(IndexPath()), written);
    EXPECT_EQ(Column(*after, 3), (std::vector<std::string>{"After!", "Spot one"}));
}

// Each file is paired with the index line of its exact name; a line that does not describe it any
// longer has the file read again, and a line of no file is dropped.
TEST_F(FileSelectIndexTest, ARefreshPairsEachFileWithTheLineOfItsName)
{
    // Each edit gets the index text as saved and returns what the next refresh will find. Whatever
    // the edit, that refresh must bring back the saved text exactly; only the number of header
    // reads differs.
    const struct
    {
        const char* what;
        std::function<std::string(std::string)> edit; // of the index the first refresh saved
        int reads;
    } cases[] = {
        {"the index as saved", [](std::string text) { return text; }, 0},
        {"a name in other letter case",
         [](std::string text) { return text.replace(text.find(",song.wav,"), 10, ",Song.wav,"); }, 1},
        {"a line cut short after the name",
         [](std::string text) {
             const size_t start = text.find("0,song.wav,");
             return text.replace(start, text.find('\n', start) - start, "0,song.wav");
         },
         1},
        {"a second, older line of a file: the newer one is taken",
         [](std::string text) {
             const size_t start = text.find("0,song.wav,");
             std::string older = text.substr(start, text.find('\n', start) + 1 - start);
             // Turns the copied line into one from 2019. The replaced length of 19 is that of a
             // date and time text, and find stops at the first one, field 2, so the date in the
             // last field stays as it was.
             older.replace(older.find(FormatDateTime(CTime(kBase))), 19, "01/01/2019 00:00:00");
             return text + older;
         },
         0},
        {"a line of a file that is gone",
         [](std::string text) {
             return text + "0,gone.wav,01/01/2019 00:00:00,  1 KB,    ,,,,,,,,,,,,,,,,,,,,01/01/2019 00:00:00\n";
         },
         0},
    };
    for (const auto& c : cases)
    {
        // A folder for each case, so that no edit or saved index reaches the next one. spot.wav is
        // 10 seconds newer and therefore comes first in the expected names.
        LibraryFolder folder;
        LibraryFolder::SetModified(folder.Wave("song.wav", "Rock"), kBase);
        LibraryFolder::SetModified(folder.Wave("spot.wav", "Spot"), kBase + 10);
        FILE_SELECT_REQUEST request = m_request;
        request.strFolder = folder.Folder();
        const std::string path = folder.Folder() + CFileSelectIndex::kIndexFileName;
        m_passes.RefreshIndex(request);
        const std::string saved = TestFolder::Read(path);
        TestFolder::Write(path, c.edit(saved));

        CAudioFileHeaderCache counting;
        CFileSelectIndex passes(counting, m_abort);
        const auto list = passes.RefreshIndex(request);
        EXPECT_EQ(HeaderReads(counting), c.reads) << c.what;
        EXPECT_EQ(TestFolder::Read(path), saved) << c.what;
        EXPECT_EQ(Column(*list, 0), (std::vector<std::string>{"spot.wav", "song.wav"})) << c.what;
    }
}

// Another workstation's save of the index while a refresh runs (here at its first progress line,
// after its load) is replaced by this refresh's lines, though they equal what it had read.
TEST_F(FileSelectIndexTest, AnIndexSavedByAnotherWorkstationDuringARefreshIsWrittenAgain)
{
    // Enough files for the refresh to reach a progress line. Without one the callback below would
    // not run, and the check of bTheirsSaved would end the test.
    for (int i = 0; i < CFileSelectIndex::kProgressEvery; ++i)
        LibraryFolder::SetModified(m_folder.File(fmt::format("cut{:03}.dat", i)), kBase);
    ASSERT_TRUE(Refresh()->bSaved);
    const std::string ours = TestFolder::Read(IndexPath());
    std::string theirs = ours;
    // The same length and a different name, so their index differs from ours in content but not in
    // size.
    theirs.replace(theirs.find(",cut000.dat,"), 12, ",cut999.dat,");
    bool bTheirsSaved = false;
    m_lines.onLine2 = [&](const std::string&) {
        // The callback may be called for several lines, but the swap has to happen once: exchange
        // returns the old value, false on the first call and true from then on.
        if (std::exchange(bTheirsSaved, true))
            return;
        // As every workstation saves: a new file renamed over the index.
        TestFolder::Write(IndexPath() + ".theirs", theirs);
        std::filesystem::rename(IndexPath() + ".theirs", IndexPath());
    };
    const auto list = Refresh();
    ASSERT_TRUE(bTheirsSaved) << "no progress line came";
    EXPECT_TRUE(list->bSaved);
    // The folder has not changed since the first save, so a refresh that compared its lines only
    // with what it had loaded would write nothing and leave cut999.dat in place.
    EXPECT_EQ(TestFolder::Read(IndexPath()), ours);
}

// The notice tells of the move from an older index: a folder that never had one gets its index
// silently.
TEST_F(FileSelectIndexTest, TheNewIndexNoticeComesOnlyForAMissingIndexBesideAnOlderOne)
{
    m_folder.Wave("song.wav");
    Refresh();
    EXPECT_EQ(m_notices, 0) << "a new folder";
    EXPECT_EQ(IndexedNames(), std::vector<std::string>{"song.wav"});

    // The saved index has to go first, because the notice needs both conditions: no current index
    // and an older one beside it.
    std::filesystem::remove(IndexPath());
    m_folder.File("$FileSelect.idx", "0,song.wav\n");
    Refresh();
    EXPECT_EQ(m_notices, 1) << "the older index is there, the new one not";
    Refresh();
    EXPECT_EQ(m_notices, 1) << "the index exists now";

    TestFolder::Write(IndexPath(), "");
    Refresh();
    EXPECT_EQ(m_notices, 1) << "an empty index is an index";

    std::filesystem::remove(IndexPath());
    // The folder is again in the state that raised the count to 1, so only the switch keeps it
    // from becoming 2.
    m_request.bShowMissingIndexNotice = false;
    Refresh();
    EXPECT_EQ(m_notices, 1) << "switched off";
}

TEST_F(FileSelectIndexTest, AnAbortedRefreshLeavesTheIndexAsItWas)
{
    for (int i = 0; i < 150; ++i)
        m_folder.Wave(fmt::sprintf("cut%03d.wav", i));
    // The line names a file that does not exist. A refresh that ran to its end would replace it
    // with 150 others, so unchanged text proves that nothing was saved.
    TestFolder::Write(IndexPath(), "0,gone.wav,01/01/2019 00:00:00,  1 KB,    ,,,,,,,,,,,,,,,,,,,,01/01/2019 00:00:00\n");
    const std::string before = TestFolder::Read(IndexPath());
    // Sets the flag from inside the pass after 100 of 150 files, which makes the point of the
    // abort the same in every run.
    m_lines.onLine2 = [&](const std::string& text) {
        if (text == "Files processed so far: 100 out of 150")
            m_abort = true;
    };
    const auto list = Refresh();
    EXPECT_TRUE(list->bAborted);
    EXPECT_FALSE(list->bRefreshed);
    EXPECT_FALSE(list->bSaved);
    EXPECT_TRUE(list->rows.empty());
    EXPECT_EQ(TestFolder::Read(IndexPath()), before);
}

TEST_F(FileSelectIndexTest, AFolderThatCannotBeListedSavesNothing)
{
    TestFolder::Write(IndexPath(), "0,kept.wav,01/01/2019 00:00:00,  1 KB,    ,,,,,,,,,,,,,,,,,,,,01/01/2019 00:00:00\n");
    const std::string before = TestFolder::Read(IndexPath());
    // A "folder" that is a file cannot be listed.
    m_request.strFolder = m_folder.File("plain");
    const auto list = Refresh();
    EXPECT_TRUE(list->bFolderUnreadable);
    EXPECT_FALSE(list->bSaved);
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path("plain") + "2"));
    EXPECT_EQ(TestFolder::Read(IndexPath()), before);
}

TEST_F(FileSelectIndexTest, AFolderThatCannotBeReadKeepsItsIndex)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "folder permissions do not hold for root";
    m_folder.Wave("song.wav");
    TestFolder::Write(IndexPath(), "0,kept.wav,01/01/2019 00:00:00,  1 KB,    ,,,,,,,,,,,,,,,,,,,,01/01/2019 00:00:00\n");
    const std::string before = TestFolder::Read(IndexPath());
    // Without the read permission the folder cannot be listed, but with the execute permission
    // files in it can still be opened by name. That is how the pass can still show the index while
    // failing to list the cuts.
    std::filesystem::permissions(m_folder.Dir(), std::filesystem::perms::owner_write | std::filesystem::perms::owner_exec);
    const auto list = Refresh();
    // Given back right after the pass and before the checks, so the folder is usable again
    // whatever they find.
    std::filesystem::permissions(m_folder.Dir(), std::filesystem::perms::owner_all);
    EXPECT_TRUE(list->bFolderUnreadable);
    EXPECT_FALSE(list->bSaved);
    EXPECT_EQ(TestFolder::Read(IndexPath()), before);
    EXPECT_EQ(Column(*list, 0), std::vector<std::string>{"kept.wav"}) << "the index as it was";
}

TEST_F(FileSelectIndexTest, AnIndexLockedTooLongIsNeitherRefreshedNorShown)
{
    m_folder.Wave("song.wav");
    TestFolder::Write(IndexPath(), "0,gone.wav,01/01/2019 00:00:00,  1 KB,    ,,,,,,,,,,,,,,,,,,,,01/01/2019 00:00:00\n");
    const std::string before = TestFolder::Read(IndexPath());
    // A child process holds the index open exclusively. It signals once it has the file, and the
    // test waits for that before refreshing; otherwise the refresh could get in first. The child
    // keeps the file until it is signalled back.
    RecordTestChild holder([&](RecordTestChild& self) {
        const int fd = OpenShared(IndexPath(), O_RDWR, FileShare::Exclusive);
        if (fd < 0)
            return 1;
        self.Signal();
        self.Wait();
        ::close(fd);
        return 0;
    });
    ASSERT_TRUE(holder.Started());
    ASSERT_TRUE(holder.Wait());
    uint64_t now = 0;
    // Time moves only when the loader sleeps, by the amount it asks for. The limit of 10 seconds
    // is thus reached without really waiting.
    m_passes.SetLoaderClock([&] { return now; }, [&](unsigned ms) { now += ms; });

    const auto list = Refresh();
    EXPECT_TRUE(list->bIndexLocked);
    EXPECT_TRUE(list->rows.empty());
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], "ERROR:\n\nThe IDX file (" + IndexPath() +
                                 ")\nwas locked for more than 10 seconds.\nWe are continuing without it.");
    // The child is still waiting and has to be released before Join. Its result of 0 confirms that
    // it did get the file.
    holder.Signal();
    EXPECT_EQ(holder.Join(), 0);
    EXPECT_EQ(TestFolder::Read(IndexPath()), before);
}

TEST_F(FileSelectIndexTest, TheDisplayPassFiltersItsRows)
{
    // None of these files exist in the folder: the display pass takes its rows from the index text
    // alone.
    TestFolder::Write(IndexPath(),
                      "0,Jingle.WAV,03/05/2019 14:07:09,  1 KB,    ,8000,00:00:10.50,Station jingle,,,,,,,,,,,,,,,,,x\n"
                      "0,longer-name.mp3,03/04/2019 14:07:09,  2 KB,    ,44100,00:03:00.00,Song,,,,,,,,,,,,,,,,,x\n"
                      "0,noext,03/03/2019 14:07:09,  3 KB,    ,,,,,,,,,,,,,,,,,,,,x\n");
    // An empty list, a length of 0 and an empty text each mean no filter. NOEXT finds noext, since
    // a name without a dot is matched as a whole. Jingle.WAV has exactly 10 characters and passes
    // the limit of 10, while longer-name.mp3 has 15. The text "2 kb" is found in the size field,
    // regardless of letter case.
    const struct
    {
        const char* what;
        std::vector<std::string> extensions;
        int maxLength;
        const char* filter;
        std::vector<std::string> names;
    } cases[] = {
        {"everything", {}, 0, "", {"Jingle.WAV", "longer-name.mp3", "noext"}},
        {"extensions", {"wav", "NOEXT"}, 0, "", {"Jingle.WAV", "noext"}},
        {"name length", {}, 10, "", {"Jingle.WAV", "noext"}},
        {"filter text", {}, 0, "JINGLE", {"Jingle.WAV"}},
        {"filter on any field", {}, 0, "2 kb", {"longer-name.mp3"}},
    };
    for (const auto& c : cases)
    {
        m_request.extensionFilter = c.extensions;
        m_request.nMaxNameLength = c.maxLength;
        m_request.strFilterText = c.filter;
        const auto list = m_passes.ShowIndex(m_request);
        EXPECT_EQ(Column(*list, 0), c.names) << c.what;
        // Counts the lines looked at, not the rows shown, so it stays 3 under every filter.
        EXPECT_EQ(list->nExamined, 3) << c.what;
    }
    // Starts from a new request, because the filter text of the last case would otherwise hide the
    // first row and spoil the count of 3 of 3.
    m_request = FILE_SELECT_REQUEST{};
    m_request.strFolder = m_folder.Folder();
    m_request.columnFields = {6, 7};
    m_request.bShowHundredths = true;
    const auto list = m_passes.ShowIndex(m_request);
    EXPECT_EQ(list->rows[0], (std::vector<std::string>{"00:00:10.50", "Station jingle"}));
    EXPECT_EQ(m_lines.first.back(), "3 of 3 total files displayed.");
}

TEST_F(FileSelectIndexTest, TheWorkerRunsOnePassAtATimeAndHandsItsListOver)
{
    for (int i = 0; i < 3; ++i)
        m_folder.Wave(fmt::sprintf("cut%d.wav", i));
    // An older index brings the notice, which holds the pass while the test looks at it.
    m_folder.File("$FileSelect.idx");
    CAudioFileHeaderCache cache;
    CFileSelectWorker worker(cache);
    std::promise<void> noticeShown;
    std::promise<void> answered;
    std::shared_future<void> answer = answered.get_future().share();
    // Runs within the pass and blocks it: the first promise tells the test that the pass has got
    // this far, the second lets it go on. A promise can be set only once, which holds because the
    // index exists after this refresh and no later pass brings the notice.
    worker.Index().SetMissingIndexNotice([&] {
        noticeShown.set_value();
        answer.wait();
    });

    ASSERT_TRUE(worker.Start(m_request, true));
    noticeShown.get_future().wait();
    // The pass is stuck in the notice, so the checks up to set_value see a fixed state and do not
    // race with it. A second start is refused, not queued, and there is no list to take yet.
    EXPECT_TRUE(worker.IsBusy());
    EXPECT_FALSE(worker.Start(m_request, false)) << "one pass at a time";
    EXPECT_EQ(worker.GetStatusLine1(), "Refreshing directory");
    EXPECT_EQ(worker.TakeResult(), nullptr);
    answered.set_value();
    // Wait must come after set_value, since a pass still held by the notice would never end.
    worker.Wait();

    EXPECT_FALSE(worker.IsBusy());
    const auto list = worker.TakeResult();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->rows.size(), 3u);
    EXPECT_EQ(worker.TakeResult(), nullptr) << "handed over once";
    EXPECT_EQ(worker.GetStatusLine1(), "3 of 3 total files displayed.");

    // Taking the earlier list does not use the worker up: it accepts another pass, and that one
    // leaves a list of its own.
    ASSERT_TRUE(worker.Start(m_request, false));
    worker.Wait();
    EXPECT_EQ(worker.TakeResult()->rows.size(), 3u);
}

} // namespace
