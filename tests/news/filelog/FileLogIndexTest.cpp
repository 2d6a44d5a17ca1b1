/*
 * Checks how CFileLogFolder turns a folder of stories into its comma separated index file and
 * reads the rows back from it. A test usually writes stories with fixed modification times, calls
 * UpdateFileIndex, and then looks at the file, the lines in memory or the row texts. The
 * modification time is the key to most of it, because it orders the lines and decides whether a
 * header is read again. FileLogProbe supplies the engine's owner and collects its messages, trace
 * lines and clock ticks. GetRowText takes a row's key and reads the index line, whereas
 * GetCellText takes the row's position and shows what the list displays.
 */
#include "FileLogTestSupport.h"
#include "support/TestFolder.h"

#include "platform/ArchiveAttribute.h"
#include "platform/FileShare.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sstream>

namespace
{

// Fixed times let the expected index lines be written out as text.
constexpr int64_t kOlder = 1600000000;
constexpr int64_t kNewer = 1600000500;

// Splits at "\n" only, so a "\r" would stay visible in the line. The line end after the last line
// adds no empty entry, and an empty text gives no lines.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Counts plain commas, which is right only as long as no value contains one.
int FieldCount(const std::string& line)
{
    return 1 + static_cast<int>(std::count(line.begin(), line.end(), ','));
}

// The engine is built from probe.Owner(), so probe has to be declared before it: members are
// constructed in this order and destroyed in reverse.
struct FileLogIndexTest : ::testing::Test
{
    TestFolder folder;
    FileLogProbe probe;
    CFileLogFolder engine{probe.Owner()};

    FileLogIndexTest() { engine.SetFolder(folder.Dir().string()); }
    std::string IndexPath() const { return folder.Path(CFileLogFolder::kIndexName); }
};

TEST_F(FileLogIndexTest, RefreshListsStoriesNewestFirstAndSkipsOtherFiles)
{
    WriteStory(folder.Path("a.txt"), "A", "00:01:30", kOlder);
    // The extension is matched without regard to case, and a story without a title is listed under
    // its file name.
    WriteStory(folder.Path("notes.TXT"), "", "", kNewer);
    WriteStory(folder.Path("readme.doc"), "Doc", "00:05:00", kNewer);
    folder.Path("x.txt/");

    ASSERT_TRUE(engine.UpdateFileIndex());

    const std::string text = ReadWhole(IndexPath());
    EXPECT_EQ(text.find('\r'), std::string::npos);
    const auto lines = Lines(text);
    ASSERT_EQ(lines.size(), 2u) << text;
    // rfind with position 0 tests only the beginning of the line, so the fields after the prefix
    // are left open here.
    EXPECT_EQ(lines[0].rfind("0,notes.TXT,1600000500,notes.TXT,", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("0,a.txt,1600000000,A,00:01:30,", 0), 0u) << lines[1];
    for (const std::string& line : lines)
        EXPECT_EQ(FieldCount(line), 15) << line;
    // The length adds up listed stories only: the 1:30 of a.txt counts, the five minutes of
    // readme.doc do not.
    EXPECT_EQ(engine.m_strFolderLength, "Show / Folder Length: 00:00:00/00:01:30");
    EXPECT_EQ(engine.GetIndex().GetCount(), 2);
    // Column 9 shows the modification time, which fits the newest-first order of the lines.
    EXPECT_EQ(engine.m_nSortColumn, 9);
    EXPECT_GT(engine.m_nIndexFileSize, 0u);
}

TEST_F(FileLogIndexTest, HeaderIsReadAgainOnlyWhenTheStoryChanged)
{
    WriteStory(folder.Path("a.txt"), "A", "00:01:30", kOlder);
    WriteStory(folder.Path("b.txt"), "B", "", kOlder);
    ASSERT_TRUE(engine.UpdateFileIndex());

    // Same modification time: the line in the index stands for the file.
    WriteStory(folder.Path("a.txt"), "Edited", "00:02:00", kOlder);
    ASSERT_TRUE(engine.UpdateFileIndex());
    EXPECT_NE(ReadWhole(IndexPath()).find("0,a.txt,1600000000,A,"), std::string::npos);

    // The edited text is already in the file; moving the time forward is all it takes for the
    // header to be read. It also lifts the story above b.txt, whose own line is reused.
    SetModified(folder.Path("a.txt"), kNewer);
    ASSERT_TRUE(engine.UpdateFileIndex());
    const auto lines = Lines(ReadWhole(IndexPath()));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("0,a.txt,1600000500,Edited,00:02:00,", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("0,b.txt,1600000000,B,", 0), 0u) << lines[1];
}

TEST_F(FileLogIndexTest, EmptiedFolderLeavesAnEmptyIndex)
{
    WriteStory(folder.Path("a.txt"), "A", "", kOlder);
    ASSERT_TRUE(engine.UpdateFileIndex());
    std::filesystem::remove(folder.Path("a.txt"));
    // With no stories left the index is emptied and not deleted, so its existence does not tell
    // whether the folder has stories.
    ASSERT_TRUE(engine.UpdateFileIndex());
    ASSERT_TRUE(std::filesystem::exists(IndexPath()));
    EXPECT_EQ(std::filesystem::file_size(IndexPath()), 0u);
    EXPECT_EQ(engine.GetIndex().GetCount(), 0);
}

TEST_F(FileLogIndexTest, AttributesOfTheFile)
{
    WriteStory(folder.Path("a.txt"), "A", "", kOlder);
    // The missing write permission of the owner is what shows as R.
    std::filesystem::permissions(folder.Path("a.txt"), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    // Where the file system keeps no extended attributes the archive attribute cannot be cleared.
    const bool cleared = SetArchiveAttribute(folder.Path("a.txt"), false);
    ASSERT_TRUE(engine.UpdateFileIndex());
    // The text has a fixed width of four: the first place is for A, the second for R, and an unset
    // attribute leaves a blank.
    EXPECT_STREQ(engine.GetRowText(0, 13), cleared ? " R  " : "AR  ");
}

// Another writer's value with a comma or line break must not shift the fields after it.
TEST_F(FileLogIndexTest, HeaderValuesCannotShiftFields)
{
    WriteStory(folder.Path("c.rtf"), "Fire, downtown", "00:00:10", kOlder);
    ASSERT_TRUE(engine.UpdateFileIndex());
    const auto lines = Lines(ReadWhole(IndexPath()));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(FieldCount(lines[0]), 15);
    // The comma is replaced by a blank, which together with the blank already there makes two.
    EXPECT_STREQ(engine.GetRowText(0, 1), "Fire  downtown");
    // The duration lies behind the title in the line, so it would be the one to move if a comma
    // got through.
    EXPECT_STREQ(engine.GetRowText(0, 8), "00:00:10");
}

TEST(FileLogParseShowTime, Table)
{
    // The digits after the point are a decimal fraction of a second: .5 is 500 ms, .05 is 50 ms
    // and .99 is 990 ms. A text without all three parts, such as "1:30", counts as no time and
    // gives 0, just like an empty one.
    const struct
    {
        const char* text;
        int ms;
    } cases[] = {{"00:01:30", 90000}, {"00:01:30.5", 90500}, {"00:01:30.05", 90050}, {"1:30", 0},
                 {"", 0},         {"01:00:00", 3600000}, {"00:00:01.99", 1990}};
    for (const auto& c : cases)
        EXPECT_EQ(CFileLogFolder::ParseShowTime(c.text), c.ms) << c.text;
}

TEST_F(FileLogIndexTest, RowTextsOfFolderRows)
{
    WriteStory(folder.Path("a.txt"), "A", "00:01:30", kOlder);
    WriteStory(folder.Path("b.txt"), "B", "00:00:30", kNewer);
    ASSERT_TRUE(engine.UpdateFileIndex());
    // Three minutes of show against two minutes of stories: after a.txt the accumulated time is
    // 0:30 + 1:30 = 2:00, and the remaining time in column 15 is 3:00 - 2:00 = 1:00.
    engine.m_nShowLengthMs = 180000;
    engine.LoadFolderRows();

    // Line 0 is the newer b.txt; a.txt's accumulated time includes the row above it.
    EXPECT_STREQ(engine.GetRowText(1, 0), "a.txt");
    EXPECT_STREQ(engine.GetRowText(1, 1), "A");
    EXPECT_STREQ(engine.GetRowText(1, 7), "Pat");
    // A file written and never dealt with carries the archive attribute.
    EXPECT_STREQ(engine.GetRowText(1, 13), "A   ");
    EXPECT_STREQ(engine.GetRowText(1, 14), "00:02:00.00");
    EXPECT_STREQ(engine.GetRowText(1, 15), "00:01:00.00");
    EXPECT_STREQ(engine.GetRowText(1, 16), "1");
    EXPECT_STREQ(engine.GetRowText(1, CFileLogFolder::kHiddenTimeColumn), "1600000000");
    EXPECT_STREQ(engine.GetRowText(0, 14), "00:00:30.00");
    // A key beyond the last line gives an empty text and not a null pointer.
    EXPECT_STREQ(engine.GetRowText(7, 0), "");

    // The date column is in local time, so the expected text is built with localtime_r to hold in
    // whatever time zone the test runs.
    std::time_t when = kOlder;
    std::tm local{};
    ::localtime_r(&when, &local);
    char expected[64];
    std::snprintf(expected, sizeof expected, "%02d/%02d/%02d %02d:%02d", local.tm_mon + 1, local.tm_mday,
                  local.tm_year + 1900, local.tm_hour, local.tm_min);
    EXPECT_STREQ(engine.GetRowText(1, 9), expected);

    // Three texts stay apart.
    const char* first = engine.GetRowText(1, 0);
    // The pointers are all fetched before the first one is compared. If the calls shared a single
    // buffer, the earlier texts would be overwritten by now.
    const char* second = engine.GetRowText(0, 0);
    const char* third = engine.GetRowText(1, 1);
    EXPECT_STREQ(first, "a.txt");
    EXPECT_STREQ(second, "b.txt");
    EXPECT_STREQ(third, "A");

    // The sign goes in front of the whole text and the amount is split as a positive number: 61500
    // ms are 1 minute, 1 second and 500 ms.
    EXPECT_EQ(CFileLogFolder::FormatDuration(-61500), "-00:01:01.500");
}

TEST_F(FileLogIndexTest, IndexHeldByAnotherWorkstationIsLeftAlone)
{
    WriteStory(folder.Path("a.txt"), "A", "00:01:30", kOlder);
    ASSERT_TRUE(engine.UpdateFileIndex());
    const std::string before = ReadWhole(IndexPath());
    WriteStory(folder.Path("b.txt"), "B", "", kNewer);

    const std::string path = IndexPath();
    // The lock is held by a process of its own, as another workstation would hold it, and stays
    // until Release.
    SecondProcess holder([path] { return OpenShared(path, O_RDWR, FileShare::Exclusive) >= 0; });
    ASSERT_TRUE(holder.Ok());
    const uint64_t start = probe.tick;
    EXPECT_FALSE(engine.UpdateFileIndex());
    // The wait is measured on the probe's clock, not in real time.
    EXPECT_GE(probe.tick - start, CCommaDelimit::kLockWaitMs);
    ASSERT_EQ(probe.messages.size(), 1u);
    EXPECT_EQ(probe.messages[0], "ERROR:\n\nThe IDX file (" + path +
                                     ")\nwas locked for more than 10 seconds.\nWe are continuing without it.");
    holder.Release();
    EXPECT_EQ(ReadWhole(IndexPath()), before);
    // The closing trace line is written on the failing path too.
    EXPECT_EQ(probe.debug.back(), "FileLog::OnButtonFilelogRefresh: Update Ending.");
    // The lines in memory, and so the rows, stay as they were.
    EXPECT_EQ(engine.GetIndex().GetCount(), 1);
    EXPECT_STREQ(engine.GetRowText(0, 0), "a.txt");
}

// A save refused (another workstation reads the index at that moment) leaves the lines a save
// writes: the deleted story and the changed story's old line are gone, the new lines are there.
TEST_F(FileLogIndexTest, FailedSaveLeavesNoStaleLines)
{
    WriteStory(folder.Path("a.txt"), "A", "", kOlder);
    WriteStory(folder.Path("b.txt"), "B", "", kOlder);
    ASSERT_TRUE(engine.UpdateFileIndex());
    const std::string before = ReadWhole(IndexPath());
    const uint32_t size = engine.m_nIndexFileSize;

    // The folder now differs from the index in three ways: a.txt has a new time, b.txt is gone and
    // held.txt is new but cannot be read.
    SetModified(folder.Path("a.txt"), kNewer);
    std::filesystem::remove(folder.Path("b.txt"));
    // A story held denying reads is reported while the headers are read, after the load: the
    // report opens the index, which the save must then find in use.
    WriteStory(folder.Path("held.txt"), "Held", "", kOlder);
    const std::string held = folder.Path("held.txt");
    SecondProcess holder([held] { return OpenShared(held, O_RDWR, FileShare::DenyRead) >= 0; });
    ASSERT_TRUE(holder.Ok());
    int reader = -1;
    // Opening the index any earlier would disturb the load instead of the save, so the open is
    // tied to the message about held.txt.
    probe.onMessage = [&] { reader = OpenShared(IndexPath(), O_RDONLY, FileShare::DenyNone); };

    // A refused save still counts as a finished refresh, unlike an index that cannot be loaded,
    // which gives false.
    ASSERT_TRUE(engine.UpdateFileIndex());
    // A valid descriptor proves that the message came and the index really was open during the
    // save.
    ASSERT_GE(reader, 0);
    ::close(reader);
    EXPECT_EQ(ReadWhole(IndexPath()), before);
    EXPECT_EQ(engine.m_nIndexFileSize, size);
    CCommaDelimit& index = engine.GetIndex();
    ASSERT_EQ(index.GetCount(), 2);
    EXPECT_EQ(std::string(index.GetLine(0)).rfind("0,a.txt,1600000500,", 0), 0u) << index.GetLine(0);
    // The story that could not be read still gets a line, with its name and time.
    EXPECT_EQ(std::string(index.GetLine(1)).rfind("0,held.txt,1600000000,", 0), 0u) << index.GetLine(1);
}

// The refresh stops a running search before it replaces the lines the search walks.
TEST_F(FileLogIndexTest, RefreshStopsARunningSearch)
{
    // The search has to open fifty files on its own thread, so the refresh below can meet it in
    // the middle of its work.
    for (int i = 0; i < 50; ++i)
        WriteStory(folder.Path("s" + std::to_string(i) + ".txt"), "S", "", kOlder + i);
    ASSERT_TRUE(engine.UpdateFileIndex());
    engine.m_strSearchText = "not in any story";
    engine.m_bSearchInsideFiles = true;
    engine.StartSearch();
    WriteStory(folder.Path("new.txt"), "New", "", kNewer);
    ASSERT_TRUE(engine.UpdateFileIndex());
    // Whether the search was stopped or had already finished, both flags must be down afterwards;
    // a stop request left standing would end the next search.
    EXPECT_FALSE(engine.m_bSearchActive);
    EXPECT_FALSE(engine.m_bKillSearch);
    EXPECT_EQ(engine.GetIndex().GetCount(), 51);
}

// A folder written as the settings may give it, with '\' separators, is found through the file
// layer.
TEST_F(FileLogIndexTest, FolderWrittenWithBackslashes)
{
    WriteStory(folder.Path("a.txt"), "A", "", kOlder);
    std::string written = folder.Dir().string();
    std::replace(written.begin(), written.end(), '/', '\\');
    engine.SetFolder(written + "\\");
    // The separators are turned round and exactly one stands at the end, so names can be appended
    // directly.
    EXPECT_EQ(engine.GetFolder(), folder.Dir().string() + "/");
    ASSERT_TRUE(engine.UpdateFileIndex());
    EXPECT_EQ(engine.GetIndex().GetCount(), 1);
}

} // namespace

namespace
{

// The row of a story edited elsewhere shows its new header at once; the index, the sort texts and
// the columns the header does not give stay, and a refill of the rows shows the index again.
TEST_F(FileLogIndexTest, RefreshFileRowSetsTheRowsTextsUntilTheRowsAreFilledAgain)
{
    WriteStory(folder.Path("a.txt"), "A", "00:01:30", kOlder);
    WriteStory(folder.Path("b.txt"), "B", "00:00:30", kNewer);
    ASSERT_TRUE(engine.UpdateFileIndex());
    engine.LoadFolderRows();
    const std::string index = ReadWhole(IndexPath());
    const std::string changed = engine.GetCellText(1, 9);

    WriteStory(folder.Path("a.txt"), "Edited", "00:02:00", kNewer + 10);
    // The return value is the position of the row, and -1 if no row was changed.
    EXPECT_EQ(engine.RefreshFileRow(folder.Path("a.txt")), 1);
    const struct
    {
        int column;
        const char* text;
    } cells[] = {{0, "a.txt"}, {1, "Edited"}, {7, "Pat"}, {8, "00:02:00"}, {3, ""}, {13, "A   "}};
    for (const auto& cell : cells)
        EXPECT_EQ(engine.GetCellText(1, cell.column), cell.text) << cell.column;
    // The file's time did change, but the date column still shows the one from the index.
    EXPECT_EQ(engine.GetCellText(1, 9), changed);
    EXPECT_EQ(engine.GetCellText(0, 1), "B");
    EXPECT_STREQ(engine.GetRowText(engine.GetRowKeys()[1], 1), "A");
    EXPECT_EQ(ReadWhole(IndexPath()), index);

    engine.LoadFolderRows();
    EXPECT_EQ(engine.GetCellText(1, 1), "A");
}

// The name is matched case-sensitively; a story that cannot be opened is reported and its row
// keeps its texts.
TEST_F(FileLogIndexTest, RefreshFileRowOfNoRowOrAStoryThatCannotBeOpened)
{
    WriteStory(folder.Path("a.txt"), "A", "00:01:30", kOlder);
    ASSERT_TRUE(engine.UpdateFileIndex());
    engine.LoadFolderRows();
    // Written after the refresh, so it has no row of its own. Matching without regard to case
    // would wrongly hit a.txt.
    WriteStory(folder.Path("A.TXT"), "Other", "", kOlder);
    EXPECT_EQ(engine.RefreshFileRow(folder.Path("A.TXT")), -1);
    EXPECT_TRUE(probe.messages.empty());

    std::filesystem::remove(folder.Path("a.txt"));
    std::filesystem::remove(folder.Path("A.TXT"));
    // Here the row is found and opening the story fails, so the same -1 comes with a message.
    EXPECT_EQ(engine.RefreshFileRow(folder.Path("a.txt")), -1);
    ASSERT_EQ(probe.messages.size(), 1u);
    EXPECT_EQ(probe.messages[0].rfind("Can't open " + folder.Path("a.txt"), 0), 0u);
    EXPECT_EQ(engine.GetCellText(0, 1), "A");
}

TEST_F(FileLogIndexTest, ColumnWidthsAreStoredWhenChangedAfterTheDelay)
{
    CIniCache settings;
    // The owner takes a pointer to these settings, so they are declared before the view and
    // outlive it.
    settings.m_strDefaultFile = folder.Path("User.ini");
    FileLogOwner owner = probe.Owner();
    owner.Settings = &settings;
    CFileLogFolder view(owner);
    std::array<int, CFileLogFolder::kColumnCount> widths{};
    widths.fill(80);
    const auto current = [&](int column) { return widths[static_cast<size_t>(column)]; };

    // Each call during the delay only counts down: the first two bring 2 to 0 and store nothing,
    // the third one writes.
    view.m_nWidthSaveDelay = 2;
    view.SaveColumnWidths(current);
    view.SaveColumnWidths(current);
    EXPECT_EQ(settings.GetInt("File Log Columns", "Width0", -1, false), -1);
    EXPECT_EQ(view.m_nWidthSaveDelay, 0);

    view.SaveColumnWidths(current);
    EXPECT_EQ(settings.GetInt("File Log Columns", "Width0", -1, false), 80);
    EXPECT_EQ(settings.GetInt("File Log Columns", "Width16", -1, false), 80);

    // Only a width that changed is written again.
    settings.PutInt("File Log Columns", "Width0", 5);
    widths[3] = 120;
    view.SaveColumnWidths(current);
    // The 5 was put in behind the view's back. It survives because width 0 still equals the 80 the
    // view last stored, so only Width3 is written.
    EXPECT_EQ(settings.GetInt("File Log Columns", "Width0", -1, false), 5);
    EXPECT_EQ(settings.GetInt("File Log Columns", "Width3", -1, false), 120);
    EXPECT_EQ(view.m_anColumnWidth[3], 120);
}

} // namespace
