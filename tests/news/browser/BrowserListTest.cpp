/*
 * Runs a browser list against a real capture file written by the test itself, then checks the
 * layout helpers that parse stored sizes and build texts. Searches run on a worker thread, so a
 * test starts one, waits until the list reports it is no longer searching, and only then compares
 * rows and counts. The fixture's mutex and condition variable carry the worker's progress posts to
 * the waiting test thread. Each list test has to open the list before starting a search.
 */
#include "WireTestSupport.h"

#include "news/browser/BrowserLayout.h"
#include "news/browser/CQVBrowserList.h"

#include <condition_variable>
#include <mutex>

namespace
{

// Five stories in a capture file, two of them about a fire, and the list over them.
class BrowserListTest : public ::testing::Test
{
protected:
    // Stories are numbered 1 to 5 in the order written, which is what the expected "STORY n" rows
    // rely on. The poster takes the mutex before notifying, so a post cannot slip in between the
    // waiter's check and its sleep.
    BrowserListTest()
    {
        const char* const texts[] = {"Calm day.\r\n", "A Fire broke out.\r\n", "Rain.\r\n", "Sun.\r\n",
                                     "The FIRE is out.\r\n"};
        for (uint16_t i = 0; i < 5; ++i)
            m_writer.AddStory(Story(static_cast<uint16_t>(i + 1), texts[i]));
        m_list.SetProgressPoster([this] {
            std::lock_guard lock(m_mutex);
            ++m_nPosts;
            m_posted.notify_all();
        });
    }
    // Returns at once if the search has already ended; otherwise the state is checked again after
    // each post. There is no timeout, so a search that ended without a final post would hang the
    // test.
    void WaitForEnd()
    {
        std::unique_lock lock(m_mutex);
        m_posted.wait(lock, [this] { return !m_list.IsSearching(); });
    }
    // Reads the headline of every row in the ring and trims only the empty ones at the end. Five
    // stories in 16 rows leave 11 to trim, while a gap between stories stays in the result and
    // fails the comparison.
    std::vector<std::string> Slugs()
    {
        std::vector<std::string> slugs;
        for (int row = 0; row < m_list.GetRingSize(); ++row)
            slugs.push_back(m_list.RowText(row, CQVBrowserList::kHeadline));
        while (!slugs.empty() && slugs.back().empty())
            slugs.pop_back();
        return slugs;
    }

    // Declaration order matters from here: the path needs the folder, and the configuration and
    // the writer need the path.
    WireFolder m_folder;
    std::string m_capturePath = m_folder.Path("feed.cap");
    std::unique_ptr<STATION_CONFIG> m_config = MakeWireConfig(m_capturePath, false);
    CaptureFileWriter m_writer{m_capturePath, 64};
    // Before the list: its worker may still report while the list joins it.
    std::mutex m_mutex;
    std::condition_variable m_posted;
    int m_nPosts = 0;
    CQVBrowserList m_list{16, 0};
};

TEST_F(BrowserListTest, AllStoriesThenATextSearchListTheMatchesNewestFirst)
{
    ASSERT_EQ(m_list.Open(*m_config), CQVBrowserList::kOpened);
    m_list.ShowAllStories();
    WaitForEnd();
    EXPECT_EQ(m_list.GetMatchCount(), 5);
    EXPECT_EQ(m_list.GetProgress(), 100);
    EXPECT_FALSE(m_list.IsTimerStopped());
    EXPECT_EQ(Slugs(), (std::vector<std::string>{"STORY 5", "STORY 4", "STORY 3", "STORY 2", "STORY 1"}));

    m_list.StopAndJoin();
    // Matches "Fire" in story 2 and "FIRE" in story 5, so the search must ignore case.
    m_list.Search().MakeWordSearch("fire", CWireSearch::kBody);
    m_list.SetAllStories(false);
    m_list.SetClearCachedResults();
    m_list.StartSearch();
    WaitForEnd();
    EXPECT_EQ(Slugs(), (std::vector<std::string>{"STORY 5", "STORY 2"}));

    m_list.Search().MakeWordSearch("flood", CWireSearch::kBody);
    m_list.SetClearCachedResults();
    m_list.StartSearch();
    WaitForEnd();
    EXPECT_EQ(m_list.GetMatchCount(), 0);
    EXPECT_EQ(m_list.SlotOfRow(0), kWireNoSlot);
}

TEST_F(BrowserListTest, DateHeaderShowsOldestFirstThenFoundOrderWithEmptyRowsLast)
{
    ASSERT_EQ(m_list.Open(*m_config), CQVBrowserList::kOpened);
    m_list.ShowAllStories();
    WaitForEnd();
    m_list.SortByColumn(CQVBrowserList::kDateTime);
    EXPECT_TRUE(m_list.IsAscending());
    EXPECT_EQ(Slugs(), (std::vector<std::string>{"STORY 1", "STORY 2", "STORY 3", "STORY 4", "STORY 5"}));
    // A second sort on the same column reverses the direction.
    m_list.SortByColumn(CQVBrowserList::kDateTime);
    EXPECT_EQ(Slugs(), (std::vector<std::string>{"STORY 5", "STORY 4", "STORY 3", "STORY 2", "STORY 1"}));
    EXPECT_EQ(m_list.RowText(5, CQVBrowserList::kHeadline), "") << "empty rows stay last";
    m_list.ResetList();
    EXPECT_FALSE(m_list.IsSorted());
    EXPECT_EQ(m_list.GetSortColumn(), -1);
}

TEST_F(BrowserListTest, UpdateFollowsTheStoriesCapturedSince)
{
    ASSERT_EQ(m_list.Open(*m_config), CQVBrowserList::kOpened);
    m_list.ShowAllStories();
    WaitForEnd();
    m_writer.AddStory(Story(6, "News.\r\n"));
    m_list.UpdateNow();
    WaitForEnd();
    EXPECT_EQ(m_list.RowText(0, CQVBrowserList::kHeadline), "STORY 6");
    EXPECT_EQ(m_list.GetMatchCount(), 6);
}

TEST_F(BrowserListTest, WorkerHeldMidScanStopsAndJoinsOnRequest)
{
    ASSERT_EQ(m_list.Open(*m_config), CQVBrowserList::kOpened);
    // Set before the search starts, so the worker cannot run past the second match.
    m_list.HoldWorkerAt(2);
    m_list.ShowAllStories();
    m_list.WaitUntilHeld();
    EXPECT_TRUE(m_list.IsSearching());
    EXPECT_TRUE(m_list.IsTimerStopped());
    EXPECT_EQ(m_list.GetMatchCount(), 2);
    // The worker is still held here, so the stop request has to release it or the join would never
    // return.
    m_list.StopAndJoin();
    EXPECT_FALSE(m_list.IsSearching());
    EXPECT_EQ(m_list.GetMatchCount(), 2) << "stopped where it was held";
}

TEST_F(BrowserListTest, MissingCaptureFileFailsTheOpen)
{
    auto config = MakeWireConfig(m_folder.Path("none.cap"), false);
    CQVBrowserList list(16, 0);
    EXPECT_EQ(list.Open(*config), CQVBrowserList::kNoCaptureFile);
}

TEST(BrowserLayoutTest, StoredSizesAreCheckedAndTextsFormatted)
{
    std::array<int, 4> widths = BrowserLayout::kDefaultColumns;
    EXPECT_TRUE(BrowserLayout::ParseColumns("200,90,80,70", widths));
    EXPECT_EQ(widths, (std::array<int, 4>{200, 90, 80, 70}));
    // In turn: a width too large, too few fields, no number, too many fields, a negative width.
    // The first case has valid leading fields, so the unchanged array shows that nothing is stored
    // from a partly good text.
    for (const char* refused : {"180,100,3001,100", "180,100,100", "None", "1,2,3,4,5", "-1,2,3,4"})
    {
        std::array<int, 4> kept = BrowserLayout::kDefaultColumns;
        EXPECT_FALSE(BrowserLayout::ParseColumns(refused, kept)) << refused;
        EXPECT_EQ(kept, BrowserLayout::kDefaultColumns) << refused;
    }
    // Out-of-range sizes fall back to 600 and 55, while zero is a valid list height and is kept.
    EXPECT_EQ(BrowserLayout::ListHeight(3001), 600);
    EXPECT_EQ(BrowserLayout::ButtonsHeight(3001), 55);
    EXPECT_EQ(BrowserLayout::ListHeight(-5), 600) << "a hand-edited negative size";
    EXPECT_EQ(BrowserLayout::ButtonsHeight(-1), 55);
    EXPECT_EQ(BrowserLayout::ListHeight(0), 0);
    EXPECT_EQ(BrowserLayout::SavedButtonsHeight(30), 40);

    std::tm at{};
    // std::tm counts years from 1900 and months from 0, so 119 and 6 mean July 2019.
    at.tm_year = 119;
    at.tm_mon = 6;
    at.tm_mday = 4;
    at.tm_hour = 14;
    at.tm_min = 5;
    at.tm_sec = 9;
    // The file name leaves the seconds unpadded, "9", where the title below pads them to "09".
    EXPECT_EQ(BrowserLayout::ArchiveFileName("FIRE", "jsmith", at), "FIRE.jsmith.07-04-2019.14-05-9.txt");
    EXPECT_EQ(BrowserLayout::Title("ALL STORIES", at), "Wires - Fennimar - ALL STORIES as of 14:05:09 Browser");
    // Counted are Fire, at, 10, the and mill; "end" has no separator after it.
    EXPECT_EQ(BrowserLayout::CountArchiveWords("Fire [cue] at 10\r\nthe -- mill end"), 5)
        << "cue and dashes are no words, the last run is not counted";
}

} // namespace
