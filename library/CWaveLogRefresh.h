#pragma once

#include "audio/CAudioFileHeaderCache.h"
#include "core/CTimers.h"
#include "library/CWaveLogIdxData.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class IWaitLines;

// What one refresh of the media log works on, taken from the window when it starts.
struct WAVE_LOG_REFRESH_REQUEST
{
    std::string strFolder; // ends with a separator
    int nSortField = CWaveLogIdxData::kSortChanged;
    bool bAscending = false;
    std::string strFilter;
    // Loads the index file without scanning the folder.
    bool bSkipScan = false;
    // Drops the metadata cache first, so every changed file is read again.
    bool bExpireCache = false;
};

// What it hands back: a new index, sorted and filtered, with the sums the status panes show.
struct WAVE_LOG_REFRESH_RESULT
{
    std::unique_ptr<CWaveLogIdxData> pIndex;
    CWaveLogIdxData::ScanStatus scanStatus = CWaveLogIdxData::ScanStatus::NotRun;
    std::string strTotalLength;
    // Empty when the free space could not be read.
    std::string strFreeSpace;
    CTimers profiler;
    // The threads the scan and the sort ran on.
    std::thread::id scanThread;
    std::thread::id sortThread;
    // A re-sort of the window's index rather than a refresh; its total covers every record.
    bool bSortOnly = false;
    // The run that made it (see CWaveLogRefresh::GetLastRun).
    int nRun = 0;
};

// The media log's refresh worker: one refresh at a time on a thread of its own, which loads the
// folder's index, scans the folder against it, sorts, saves and reloads it into a new index
// object. The window never shares an index with the worker: it takes the new one when the worker
// is done (the done notice runs on the worker thread; the window passes it to its own thread).
// The worker's metadata cache serves only its refreshes and the index objects it made.
class CWaveLogRefresh
{
public:
    using DoneNotice = std::function<void()>;
    // Called on the worker thread before each numbered step of the refresh (tests hold it there).
    using StepHook = std::function<void(int nStep)>;
    enum Step
    {
        kStepLoad = 5,
        kStepScan = 7,
        kStepSave = 9,
    };

    CWaveLogRefresh();
    // Asks a running refresh to stop and waits for it.
    ~CWaveLogRefresh();
    CWaveLogRefresh(const CWaveLogRefresh&) = delete;
    CWaveLogRefresh& operator=(const CWaveLogRefresh&) = delete;

    void SetDoneNotice(DoneNotice notice) { m_onDone = std::move(notice); }
    void SetStepHook(StepHook hook) { m_stepHook = std::move(hook); }
    // The index's messages; called on the worker thread.
    void SetMessageHandler(CWaveLogIdxData::MessageHandler handler) { m_showMessage = std::move(handler); }
    // Where the scan's progress lines go; they must take texts from any thread.
    void SetWaitLines(IWaitLines* pLines) { m_pWaitLines = pLines; }

    // False while a refresh runs.
    bool Start(const WAVE_LOG_REFRESH_REQUEST& request);
    // Sorts the window's index by the request's field, direction and filter, and hands it back
    // as the result; false while a refresh runs.
    bool StartSort(std::unique_ptr<CWaveLogIdxData> pIndex, const WAVE_LOG_REFRESH_REQUEST& request);
    bool IsBusy() const { return m_bBusy.load(); }
    // The number of the refresh or sort started last; its result carries it.
    int GetLastRun() const { return m_nLastRun; }
    // The running scan stops within one file.
    void RequestAbort() { m_abort = 1; }
    void Wait();
    // The result of the refresh that ended last, once.
    std::unique_ptr<WAVE_LOG_REFRESH_RESULT> TakeResult();

    // An empty index on the worker's cache, for a window that has not refreshed yet.
    std::unique_ptr<CWaveLogIdxData> MakeIndex(const std::string& folder);

private:
    void Run(WAVE_LOG_REFRESH_REQUEST request, int nRun);
    void RunSort(std::unique_ptr<CWaveLogIdxData> pIndex, WAVE_LOG_REFRESH_REQUEST request, int nRun);
    // The sums of the panes, then the result handed over.
    void Finish(std::unique_ptr<WAVE_LOG_REFRESH_RESULT> pResult, const std::string& folder, bool bAllRecords);
    void Step(int nStep);

    std::atomic<int32_t> m_abort{0};
    std::atomic<bool> m_bBusy{false};
    int m_nLastRun = 0;
    CAudioFileHeaderCache m_cache;
    DoneNotice m_onDone;
    StepHook m_stepHook;
    CWaveLogIdxData::MessageHandler m_showMessage;
    IWaitLines* m_pWaitLines = nullptr;
    std::mutex m_resultMutex;
    std::unique_ptr<WAVE_LOG_REFRESH_RESULT> m_pResult;
    std::jthread m_thread;
};
