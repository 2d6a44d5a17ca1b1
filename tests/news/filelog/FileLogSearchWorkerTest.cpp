/*
 * Runs the quick search and the stored search of CFileLogFolder, both directly and on threads of
 * their own. A search walks the index lines, so UpdateFileIndex has to come first, and the stories
 * found become the rows. The threads share the rows and the flags m_bSearchActive and
 * m_bKillSearch with the caller, so a test joins or waits before it reads the rows. Where a search
 * has to be stopped at an exact point, the stop flag is raised from the trace callback and not by
 * timing.
 */
#include "FileLogTestSupport.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace
{

constexpr int64_t kTime = 1600000000;

// The engine is built from the probe's owner, so probe is declared first and destroyed after it.
struct FileLogSearchWorkerTest : ::testing::Test
{
    TestFolder folder;
    FileLogProbe probe;
    CFileLogFolder engine{probe.Owner()};

    FileLogSearchWorkerTest() { engine.SetFolder(folder.Dir().string()); }
    // A story whose body has the words at the byte positions given.
    void StoryWithWords(const std::string& name, const std::vector<std::pair<size_t, std::string>>& words,
                        size_t length, int64_t mtime = kTime)
    {
        // Words overwrite dots and do not push them along, so a word that fits leaves the body at
        // the length asked for.
        std::string body(length, '.');
        for (const auto& [at, word] : words)
            body.replace(at, word.size(), word);
        WriteStory(folder.Path(name), name, "00:00:10", mtime, body);
    }
    // Gives the names in the order of the rows, so the comparisons check the sorting as well.
    std::vector<std::string> RowNames()
    {
        std::vector<std::string> names;
        for (uint64_t key : engine.GetRowKeys())
            names.push_back(engine.GetRowText(key, 0));
        return names;
    }
};

TEST_F(FileLogSearchWorkerTest, QuickSearchFindsTextInTheLineOrAcrossTheChunkBorderOfTheFile)
{
    // The header takes some bytes before the body; the word then straddles byte 20000.
    WriteStory(folder.Path("probe.txt"), "border.txt", "00:00:10", kTime, "");
    // The probe story has the same title and duration as the real one, so its size with an empty
    // body is the length of the header.
    const size_t header = std::filesystem::file_size(folder.Path("probe.txt"));
    std::filesystem::remove(folder.Path("probe.txt"));
    // Starting three bytes before the end of the chunk puts "Nee" into the first chunk and "dle"
    // into the second.
    StoryWithWords("border.txt", {{CFileLogFolder::kQuickChunk - header - 3, "Needle"}}, 30000, kTime + 2);
    StoryWithWords("plain.txt", {}, 100, kTime + 1);
    StoryWithWords("needle-name.txt", {}, 100, kTime);
    ASSERT_TRUE(engine.UpdateFileIndex());

    engine.m_strSearchText = "NEEDLE";
    engine.Search();
    // Without the search inside files only the index line is tested, and the word stands there in
    // the name of one story.
    EXPECT_EQ(RowNames(), std::vector<std::string>{"needle-name.txt"});

    engine.m_bSearchInsideFiles = true;
    engine.Search();
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"border.txt", "needle-name.txt"}));
    EXPECT_EQ(engine.m_nFilesFound, 2);
    EXPECT_EQ(engine.m_nSearchPercent, 100);
    EXPECT_FALSE(engine.m_bSearchActive);
    // The length covers all three stories of ten seconds, although only two were found.
    EXPECT_EQ(engine.GetFolderLengthText(), "Show / Folder Length: 00:00:00/00:00:30");

    // An empty text lists every story, newest first, on a thread of its own.
    engine.m_strSearchText.clear();
    engine.StartSearch();
    // The rows belong to the search thread until it is joined.
    engine.JoinSearches();
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"border.txt", "plain.txt", "needle-name.txt"}));
}

TEST_F(FileLogSearchWorkerTest, StopFlagEndsTheSearchBeforeItsNextLine)
{
    for (int i = 0; i < 4; ++i)
        StoryWithWords("s" + std::to_string(i) + ".txt", {{10, "word"}}, 100, kTime - i);
    // The second story's file test asks the search to stop.
    int opened = 0;
    // The callback refers to the engine that is still being constructed. It only keeps the
    // reference and uses it when a search logs that it closed a story, long after construction.
    CFileLogFolder stopping{[&] {
        FileLogOwner o = probe.Owner();
        o.DebugLog = [&](const std::string& text) {
            if (text.find("Actual search Close") != std::string::npos && ++opened == 2)
                stopping.m_bKillSearch = true;
        };
        return o;
    }()};
    stopping.SetFolder(folder.Dir().string());
    ASSERT_TRUE(stopping.UpdateFileIndex());
    stopping.m_strSearchText = "word";
    stopping.m_bSearchInsideFiles = true;
    stopping.Search();
    EXPECT_EQ(opened, 2);
    // The stop came when the second file was closed, so that story still gets its row and the
    // third is not opened.
    EXPECT_EQ(stopping.GetRowKeys().size(), 2u);
    // The search takes the request back when it ends, otherwise the next one would stop at once.
    EXPECT_FALSE(stopping.m_bKillSearch);
}

TEST_F(FileLogSearchWorkerTest, QuickSearchStartedWhileOneRunsEndsAtOnce)
{
    StoryWithWords("a.txt", {}, 10);
    ASSERT_TRUE(engine.UpdateFileIndex());
    engine.LoadFolderRows();
    // Set by hand to look like a running search. The new one must leave the rows alone and must
    // not clear the flag, which belongs to the other.
    engine.m_bSearchActive = true;
    engine.m_strSearchText = "nothing like it";
    engine.Search();
    EXPECT_EQ(engine.GetRowKeys().size(), 1u);
    EXPECT_TRUE(engine.m_bSearchActive);
    EXPECT_EQ(probe.debug.back(), "CFileLogView::Search: Search is aborting for " + engine.GetFolder() + ". m_bSearchActive=1");
}

TEST_F(FileLogSearchWorkerTest, StoredSearchBodyWordsInAndModeMustShareAChunk)
{
    // Both words would fit into one chunk of the quick search, but the stored search reads smaller
    // ones, so 100 and 3000 fall into different chunks while 100 and 200 share one.
    StoryWithWords("apart.txt", {{100, "Alpha"}, {3000, "Beta"}}, 4000, kTime);
    StoryWithWords("together.txt", {{100, "alpha"}, {200, "BETA"}}, 4000, kTime + 1);
    StoryWithWords("neither.txt", {}, 4000, kTime + 2);
    ASSERT_TRUE(engine.UpdateFileIndex());
    STATION_CONFIG config;
    // The second place stays empty on purpose: a gap between the words must not count as a word
    // that fails to match.
    std::strcpy(engine.m_StoredSearch.szBodyWords[0], "alpha");
    std::strcpy(engine.m_StoredSearch.szBodyWords[2], "beta");
    engine.m_StoredSearch.byBodyMode = kSearchModeAnd;
    engine.RunStoredSearch(config);
    EXPECT_EQ(RowNames(), std::vector<std::string>{"together.txt"});

    engine.m_StoredSearch.byBodyMode = kSearchModeOr;
    engine.StartStoredSearch(config);
    // The config is a local variable, and joining here ends the thread well before it goes away.
    engine.JoinSearches();
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"together.txt", "apart.txt"}));

    // A slug word given only in the third place still restricts the slug.
    std::memset(engine.m_StoredSearch.szBodyWords, 0, sizeof engine.m_StoredSearch.szBodyWords);
    // The body words had to be cleared first, because neither.txt contains none of them.
    std::strcpy(engine.m_StoredSearch.szHeadlineWords[2], "NEITHER");
    engine.RunStoredSearch(config);
    EXPECT_EQ(RowNames(), std::vector<std::string>{"neither.txt"});
}

TEST_F(FileLogSearchWorkerTest, StoredSearchCategoriesIndexTheStoryCategoryTable)
{
    StoryWithWords("a.txt", {}, 10);
    ASSERT_TRUE(engine.UpdateFileIndex());
    STATION_CONFIG config;
    config.values.nStoryCategoryCount = 2;
    std::strcpy(config.values.storyCategories[0].szName, "Sports");
    std::strcpy(config.values.storyCategories[1].szName, "Z");
    // The highest bit of the first byte stands for entry 0 of the table, the next one, 0x40, for
    // entry 1.
    engine.m_StoredSearch.byCategories[0] = 0x80; // Sports only
    engine.RunStoredSearch(config);
    EXPECT_TRUE(engine.GetRowKeys().empty());
    engine.m_StoredSearch.byCategories[0] = 0x40; // "z" of a new story's header, case ignored
    std::string header = ReadWhole(folder.Path("a.txt"));
    // The category line goes in right behind the first line of the header, after its "\r\n".
    header.insert(header.find("\r\n") + 2, "FILECATG:z\r\n");
    std::ofstream(folder.Path("a.txt"), std::ios::binary) << header;
    // Without a new time the refresh would keep the old index line, which has no category.
    SetModified(folder.Path("a.txt"), kTime + 5);
    ASSERT_TRUE(engine.UpdateFileIndex());
    engine.RunStoredSearch(config);
    EXPECT_EQ(engine.GetRowKeys().size(), 1u);

    // Either of two chosen categories will do.
    engine.m_StoredSearch.byCategories[0] = 0xC0;
    // 0xC0 is 0x80 and 0x40 together. The story has only the second category and is still found.
    engine.RunStoredSearch(config);
    EXPECT_EQ(engine.GetRowKeys().size(), 1u);
    EXPECT_FALSE(engine.GetFreeSpaceText().empty());
}

// A search thread that has ended is joined when the next one starts: a window searching for days
// keeps no threads.
TEST_F(FileLogSearchWorkerTest, EndedSearchThreadsAreJoinedAtTheNextStart)
{
    StoryWithWords("a.txt", {}, 10);
    ASSERT_TRUE(engine.UpdateFileIndex());
    for (int i = 0; i < 5; ++i)
    {
        engine.StartSearch();
        // Waiting for the flag does not join the thread, so an ended but unjoined one is left for
        // the next start to collect.
        while (engine.AnyWorkerRunning())
            std::this_thread::yield();
    }
    // The one left is the last thread, which no later start has joined yet.
    EXPECT_EQ(engine.GetWorkerCount(), 1u);
    EXPECT_EQ(engine.GetRowKeys().size(), 1u);
}

// A stopped stored search leaves no stop request behind for the next one.
TEST_F(FileLogSearchWorkerTest, StoredSearchAfterAStoppedOneListsItsStories)
{
    StoryWithWords("a.txt", {}, 10);
    ASSERT_TRUE(engine.UpdateFileIndex());
    STATION_CONFIG config;
    // Stands for a stop asked for before the search begins: the first run lists nothing and clears
    // the request, so the second one works normally.
    engine.m_bKillSearch = true;
    engine.RunStoredSearch(config);
    EXPECT_TRUE(engine.GetRowKeys().empty());
    engine.RunStoredSearch(config);
    EXPECT_EQ(engine.GetRowKeys().size(), 1u);
}

// A stop asked for while a story is read ends the read before its next chunk: the word in the
// story's second chunk is not found.
TEST_F(FileLogSearchWorkerTest, StopFlagEndsTheFileReadBeforeItsNextChunk)
{
    // The word lies 5000 bytes into the second of three chunks, so only a read that goes on past
    // the first can find it.
    StoryWithWords("long.txt", {{CFileLogFolder::kQuickChunk + 5000, "needle"}}, 3 * CFileLogFolder::kQuickChunk);
    CFileLogFolder stopping{[&] {
        FileLogOwner o = probe.Owner();
        o.DebugLog = [&](const std::string& text) {
            if (text.find("Actual search Open") != std::string::npos)
                stopping.m_bKillSearch = true;
        };
        return o;
    }()};
    stopping.SetFolder(folder.Dir().string());
    ASSERT_TRUE(stopping.UpdateFileIndex());
    stopping.m_strSearchText = "needle";
    stopping.m_bSearchInsideFiles = true;
    stopping.Search();
    EXPECT_TRUE(stopping.GetRowKeys().empty());
}

// The quoted trace lines of the row lock.
TEST_F(FileLogSearchWorkerTest, SearchTracesItsRowLock)
{
    StoryWithWords("a.txt", {}, 10);
    ASSERT_TRUE(engine.UpdateFileIndex());
    engine.Search();
    const std::string folderText = engine.GetFolder();
    // Only the presence of the lines is checked, not their order.
    for (const std::string& line : {"CFileLogView::Search: Calling CSingleLock for " + folderText + ".",
                                    "CFileLogView::Search: CSingleLock for " + folderText + ".",
                                    "CFileLogView::Search: CSingleLock deleting for " + folderText + "."})
        EXPECT_NE(std::find(probe.debug.begin(), probe.debug.end(), line), probe.debug.end()) << line;
}

TEST(FileLogStoryDate, Table)
{
    // The earliest date doubles as the answer for a text that is not accepted: single digits, an
    // empty text, month 13 and the year 2040 all give it.
    const std::time_t floor = CFileLogFolder::ParseStoryDate("01/01/1980");
    std::tm day{};
    day.tm_year = 2019 - 1900;
    day.tm_mon = 0;
    day.tm_mday = 5;
    // A parsed date stands for 00:01:10 local time on that day, and -1 below lets mktime work out
    // daylight saving.
    day.tm_min = 1;
    day.tm_sec = 10;
    day.tm_isdst = -1;
    const std::time_t january5 = std::mktime(&day);
    const struct
    {
        const char* text;
        std::time_t when;
    } cases[] = {{"01/05/2019", january5}, {"1/5/2019", floor}, {"", floor}, {"13/01/2019", floor},
                 {"01/05/2040", floor}};
    for (const auto& c : cases)
        EXPECT_EQ(CFileLogFolder::ParseStoryDate(c.text), c.when) << c.text;
}

TEST_F(FileLogSearchWorkerTest, RundownKeepsItsOrderForEveryColumn)
{
    StoryWithWords("b.txt", {}, 10, kTime);
    StoryWithWords("a.txt", {}, 20, kTime + 1);
    ASSERT_TRUE(engine.UpdateFileIndex());
    engine.m_bRundown = true;
    engine.ReReadRundownOrder();
    const auto keys = engine.GetRowKeys();
    ASSERT_EQ(keys.size(), 2u);
    // In a rundown the order of the rows wins over column and direction: the first row stays
    // before the second in both.
    for (int column : {0, 1, 2, 4, 5, 8, 9, 13, 89})
        for (bool ascending : {true, false})
        {
            engine.m_nSortColumn = column;
            engine.m_bSortAscending = ascending;
            EXPECT_LT(engine.CompareRows(keys[0], keys[1]), 0) << column;
            EXPECT_GT(engine.CompareRows(keys[1], keys[0]), 0) << column;
        }
}

TEST_F(FileLogSearchWorkerTest, DateAndCategoryFiltersOfTheQuickSearch)
{
    for (const char* name : {"a.txt", "b.txt"})
        StoryWithWords(name, {}, 10);
    std::string text = ReadWhole(folder.Path("a.txt"));
    // The stories have not been indexed yet, so the rewritten header is read by the first refresh
    // without setting the time again.
    text.insert(text.find("\r\n") + 2, "FILEDATE:03/04/2020\r\nFILECATG:News\r\n");
    std::ofstream(folder.Path("a.txt"), std::ios::binary) << text;
    ASSERT_TRUE(engine.UpdateFileIndex());
    engine.m_bDateFilter = true;
    engine.m_FromDate = CFileLogFolder::ParseStoryDate("03/01/2020");
    engine.m_ToDate = CFileLogFolder::ParseStoryDate("03/31/2020");
    engine.Search();
    // b.txt has no date, which parses as the start of 1980 and falls outside March 2020.
    EXPECT_EQ(RowNames(), std::vector<std::string>{"a.txt"});
    // Switched off so that the category alone decides the second result, where "NEWS" has to match
    // "News".
    engine.m_bDateFilter = false;
    engine.m_bCategoryFilter = true;
    engine.m_strCategory = "NEWS";
    engine.Search();
    EXPECT_EQ(RowNames(), std::vector<std::string>{"a.txt"});
}

} // namespace
