/*
 * Checks that a wave log refresh runs off the calling thread and yields a filtered, sorted index
 * with its totals. The fixture builds a small folder and a request; the tests adjust the request,
 * start the refresher, wait for it and then take the result. One test holds the worker at its scan
 * step to abort it there, and another hands a finished index back for a sort alone.
 */
#include "LibraryTestFiles.h"

#include "library/CWaveLogRefresh.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace
{
// A gate the worker waits at until the test opens it (bounded, so a failure cannot hang).
class Latch
{
public:
    // Both waits test a flag under the mutex, so a notification sent before the other side waits
    // is not lost.
    void Wait()
    {
        std::unique_lock lock(m_mutex);
        m_bReached = true;
        m_changed.notify_all();
        m_changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_bOpen; });
    }
    bool WaitReached()
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_bReached; });
    }
    void Open()
    {
        std::lock_guard lock(m_mutex);
        m_bOpen = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_bReached = false;
    bool m_bOpen = false;
};

class WaveLogRefreshTest : public ::testing::Test
{
protected:
    WaveLogRefreshTest()
    {
        // At 8000 bytes a second these last 1 and 2 seconds, hence the 00:00:03 totals. b.wav is
        // written first, yet the sort by name must put a.wav at row 0.
        folder.Wave("b.wav", "Music", "Bee", 8000, 8000);
        folder.Wave("a.wav", "Music", "Ay", 8000, 16000);
        folder.File("notes.txt");
        request.strFolder = folder.Folder();
        request.nSortField = CWaveLogIdxData::kSortFilename;
        request.bAscending = true;
    }

    std::unique_ptr<WAVE_LOG_REFRESH_RESULT> RunToEnd()
    {
        EXPECT_TRUE(refresh.Start(request));
        refresh.Wait();
        return refresh.TakeResult();
    }

    LibraryFolder folder;
    WAVE_LOG_REFRESH_REQUEST request;
    // Declared after folder, so it is destroyed first, while the folder it works in still exists.
    CWaveLogRefresh refresh;
};
} // namespace

TEST_F(WaveLogRefreshTest, ScansOnItsOwnThreadAndHandsOverASortedIndexWithItsSums)
{
    int nDone = 0;
    refresh.SetDoneNotice([&nDone] { ++nDone; });
    const auto pResult = RunToEnd();
    ASSERT_TRUE(pResult && pResult->pIndex);
    EXPECT_EQ(nDone, 1);
    EXPECT_NE(pResult->scanThread, std::thread::id());
    EXPECT_NE(pResult->scanThread, std::this_thread::get_id());
    EXPECT_EQ(pResult->scanStatus, CWaveLogIdxData::ScanStatus::Complete);
    ASSERT_EQ(pResult->pIndex->GetCount(), 2);
    EXPECT_EQ(pResult->pIndex->GetAt(0)->strFileName, "a.wav");
    EXPECT_EQ(pResult->strTotalLength, "00:00:03");
    EXPECT_NE(pResult->strFreeSpace.find("mb Free"), std::string::npos);
    EXPECT_EQ(FileLines(folder.Path(CWaveLogIdxData::kIndexFileName)).size(), 2u);
    EXPECT_FALSE(refresh.TakeResult()) << "handed over once";
}

TEST_F(WaveLogRefreshTest, FilterAndSkippedScan)
{
    RunToEnd();
    // Added after the first refresh saved its index, so a skipped scan must not list it.
    folder.Wave("c.wav");
    request.bSkipScan = true;
    request.strFilter = "bee";
    const auto pResult = RunToEnd();
    ASSERT_EQ(pResult->pIndex->GetCount(), 1) << "the index as it was, filtered";
    EXPECT_EQ(pResult->pIndex->GetAt(0)->strFileName, "b.wav");
    EXPECT_EQ(pResult->scanStatus, CWaveLogIdxData::ScanStatus::NotRun);
    EXPECT_EQ(pResult->strTotalLength, "00:00:01") << "the listed rows only";
}

TEST_F(WaveLogRefreshTest, AnAbortStopsTheRunningScanAndTheNextRefreshRunsWhole)
{
    Latch latch;
    int nRuns = 0;
    refresh.SetStepHook([&](int nStep) {
        // nRuns counts scan steps only: the first scan is held, the later one passes without
        // waiting.
        if (nStep == CWaveLogRefresh::kStepScan && nRuns++ == 0)
            latch.Wait();
    });
    ASSERT_TRUE(refresh.Start(request));
    ASSERT_TRUE(latch.WaitReached());
    EXPECT_TRUE(refresh.IsBusy());
    EXPECT_FALSE(refresh.Start(request)) << "one refresh at a time";
    // Requested while the worker is still held, so the scan meets it once it goes on.
    refresh.RequestAbort();
    latch.Open();
    refresh.Wait();
    auto pResult = refresh.TakeResult();
    ASSERT_TRUE(pResult);
    EXPECT_EQ(pResult->scanStatus, CWaveLogIdxData::ScanStatus::Stopped);

    pResult = RunToEnd();
    EXPECT_EQ(pResult->scanStatus, CWaveLogIdxData::ScanStatus::Complete);
    EXPECT_EQ(pResult->pIndex->GetCount(), 2);
}

TEST_F(WaveLogRefreshTest, ASortRunsOnTheWorkerAndItsTotalCoversEveryRecord)
{
    request.strFilter = "bee";
    auto pResult = RunToEnd();
    ASSERT_EQ(pResult->pIndex->GetCount(), 1);
    request.bAscending = false;
    // The index moves into the refresher and comes back in the next result. The one listed row
    // lasts 1 second, but a sort sums all records.
    ASSERT_TRUE(refresh.StartSort(std::move(pResult->pIndex), request));
    refresh.Wait();
    pResult = refresh.TakeResult();
    ASSERT_TRUE(pResult && pResult->bSortOnly);
    EXPECT_NE(pResult->sortThread, std::this_thread::get_id());
    EXPECT_EQ(pResult->strTotalLength, "00:00:03");
}
