#pragma once

#include "news/browser/CWireSearch.h"
#include "news/browser/CWireStoryFile.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The story list of a wire browser window, without the window: the store and the current
// search, the match list that the search worker fills, the row order of a sorted list and the
// texts the rows show. The window (CQVBrowserView) shows N rows over it and redraws when the
// worker reports progress.
//
// One worker at a time: every start, update and close stops the running worker and joins it
// first, so that a stored search and a quick search never run together and the ring is never
// followed while a worker reads it. The match list, counts and flag bytes that the worker writes
// are atomics; a match is published after its slot's flag, so a row that shows a slot sees it.
class CQVBrowserList
{
public:
    // Results of Open.
    enum
    {
        kOpened = 0,
        kNoMemory = 1,
        kNoCaptureFile = 3,
    };
    enum Column
    {
        kHeadline,
        kCategory,
        kPriority,
        kDateTime,
    };

    CQVBrowserList(uint16_t nRingSize, uint16_t nShareMode);
    ~CQVBrowserList();
    CQVBrowserList(const CQVBrowserList&) = delete;
    CQVBrowserList& operator=(const CQVBrowserList&) = delete;

    // Allocates the ring and opens the store over the configuration's capture file.
    int Open(const STATION_CONFIG& config);

    CWireStoryFile& Store() { return *m_pStore; }
    CWireSearch& Search() { return m_search; }
    int GetRingSize() const { return m_nRingSize; }

    // Called on the worker thread whenever the progress or the match count changed and once at
    // the end of a pass; the window posts itself a message from it.
    void SetProgressPoster(std::function<void()> poster) { m_postProgress = std::move(poster); }

    // Follows new stories, empties the list and starts a worker on the current search.
    void StartSearch();
    // Every story: the all-stories flag with cached results forgotten.
    void ShowAllStories();
    // The current search again over the stories that arrived since.
    void UpdateNow();
    // Before the current search changes: the running worker is asked to stop and joined.
    void StopAndJoin();
    void RequestStop() { m_bStopRequested = true; }
    bool IsSearching() const { return m_bSearching; }
    bool IsTimerStopped() const { return m_bTimerStopped; }
    void SetAllStories(bool bAllStories) { m_bAllStories = bAllStories; }
    void SetClearCachedResults() { m_bClearCachedResults = true; }

    // Empties the match list and the sort.
    void ResetList();
    int GetMatchCount() const { return m_nMatchCount; }
    int GetProgress() const { return m_nProgress; }
    // The slot of the k-th match, kWireNoSlot when none.
    uint16_t GetMatch(int nPosition) const;
    // The slot a row shows, kWireNoSlot for an empty row or a slot that no longer matches.
    uint16_t SlotOfRow(int nRow) const;
    std::string RowText(int nRow, int nColumn) const;

    // A header click: the same column flips the order, another sorts ascending.
    void SortByColumn(int nColumn);
    int GetSortColumn() const { return m_nSortColumn; }
    bool IsAscending() const { return m_bAscending; }
    bool IsSorted() const { return m_bSorted; }
    // Empty entries last; otherwise by the column's text (case ignored) or, for the date
    // column, the later slot first; negated when descending.
    int SortCompare(uint16_t slotA, uint16_t slotB) const;

    // The story as the script pane shows it: each line up to its first hard line end.
    std::string PaneText(uint16_t nSlot);
    // The story as the viewer gets it: soft lines joined with a blank, hard ends as CR LF.
    std::string ViewerText(uint16_t nSlot);
    // The lines as printed: every hard line end mark becomes a blank.
    std::vector<std::string> PrintLines(uint16_t nSlot);

    // A seam for tests: the worker holds before testing the given ring step until released or
    // asked to stop.
    void HoldWorkerAt(int nStep);
    void WaitUntilHeld();
    void ReleaseWorker();

private:
    void RunSearch();
    void ResetSearchPass();
    bool TestSlot(uint16_t nSlot);
    void PostProgress(int nProgress);
    void Hold(int nStep);
    std::string SlotText(uint16_t nSlot, int nColumn) const;
    static uint8_t LoadFlags(WIRE_INDEX_RECORD& record);
    static void StoreFlags(WIRE_INDEX_RECORD& record, uint8_t flags);

    uint16_t m_nRingSize;
    std::unique_ptr<CWireStoryFile> m_pStore;
    CWireSearch m_search;
    std::unique_ptr<std::atomic<uint16_t>[]> m_pMatches;
    std::vector<int> m_rowOrder; // row -> match position while sorted
    std::atomic<int> m_nMatchCount{0};
    std::atomic<int> m_nProgress{100};
    std::atomic<bool> m_bAllStories{false};
    std::atomic<bool> m_bClearCachedResults{false};
    std::atomic<bool> m_bStopRequested{false};
    std::atomic<bool> m_bSearching{false};
    std::atomic<bool> m_bTimerStopped{false};
    int m_nSortColumn = -1;
    bool m_bAscending = false;
    bool m_bSorted = false;
    std::function<void()> m_postProgress;
    std::thread m_worker;

    std::mutex m_holdMutex;
    std::condition_variable m_holdChanged;
    int m_nHoldAt = -1;
    bool m_bHeld = false;
};
