/*
 * Runs a media log refresh, or a sort alone, on one worker thread and keeps the outcome for the
 * caller to collect. Start and StartSort refuse while m_bBusy is set; otherwise they join the
 * finished thread, clear the stop flag and launch Run or RunSort, which both end in Finish. There
 * the totals are worked out and the result is stored under m_resultMutex before the busy flag
 * drops and the done notice goes out; TakeResult then moves it away.
 */
#include "library/CWaveLogRefresh.h"

#include "library/WaveLogFields.h"
#include "platform/DiskSpace.h"
#include "platform/PathMap.h"

namespace
{
// Profiler slots of the refresh's steps.
enum Slot
{
    kSlotBlank = 0,
    kSlotPaint = 1,
    kSlotRead = 2,
    kSlotUpdate = 3,
    kSlotWrite = 4,
    kSlotReread = 5,
    kSlotSort = 6,
    kSlotTotal = 7,
    kSlotFreeSpace = 8,
};
} // namespace

CWaveLogRefresh::CWaveLogRefresh() = default;

CWaveLogRefresh::~CWaveLogRefresh()
{
    RequestAbort();
    Wait();
}

std::unique_ptr<CWaveLogIdxData> CWaveLogRefresh::MakeIndex(const std::string& folder)
{
    return std::make_unique<CWaveLogIdxData>(folder, m_abort, m_cache);
}

bool CWaveLogRefresh::Start(const WAVE_LOG_REFRESH_REQUEST& request)
{
    if (m_bBusy)
        return false;
    Wait(); // the thread of the refresh before has ended its work; collect it
    // Cleared only after the join, when no earlier run is left that could miss its stop request.
    m_abort = 0;
    m_bBusy = true;
    const int nRun = ++m_nLastRun;
    m_thread = std::jthread([this, request, nRun] { Run(request, nRun); });
    return true;
}

void CWaveLogRefresh::Wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

std::unique_ptr<WAVE_LOG_REFRESH_RESULT> CWaveLogRefresh::TakeResult()
{
    std::lock_guard lock(m_resultMutex);
    // The move leaves m_pResult null, so a second call gets null until another run ends.
    return std::move(m_pResult);
}

void CWaveLogRefresh::Step(int nStep)
{
    if (m_stepHook)
        m_stepHook(nStep);
}

void CWaveLogRefresh::Run(WAVE_LOG_REFRESH_REQUEST request, int nRun)
{
    auto pResult = std::make_unique<WAVE_LOG_REFRESH_RESULT>();
    pResult->nRun = nRun;
    CTimers& profiler = pResult->profiler;
    profiler.ResetAll();
    profiler.Start();
    if (request.bExpireCache)
        m_cache.ExpireOlderThan(0);

    const std::string indexPath = request.strFolder + CWaveLogIdxData::kIndexFileName;
    auto pIndex = MakeIndex(request.strFolder);
    pIndex->SetMessageHandler(m_showMessage);
    profiler.Mark(kSlotBlank);
    profiler.Mark(kSlotPaint);

    Step(kStepLoad);
    pIndex->LoadIndex(indexPath);
    profiler.Mark(kSlotRead);
    // Without the scan nothing is saved: the loaded index goes straight to the sort below and
    // scanStatus stays NotRun.
    if (!request.bSkipScan)
    {
        Step(kStepScan);
        pResult->scanThread = std::this_thread::get_id();
        pIndex->ScanFolder(request.strFolder, m_pWaitLines);
        pResult->scanStatus = pIndex->GetScanStatus();
        profiler.Mark(kSlotUpdate);
        pIndex->Sort(request.nSortField, request.bAscending, request.strFilter);
        Step(kStepSave);
        pIndex->SaveIndex(indexPath);
        profiler.Mark(kSlotWrite);
        pIndex->LoadIndex(indexPath);
        profiler.Mark(kSlotReread);
    }
    pResult->sortThread = std::this_thread::get_id();
    // Serves both paths: the only sort when the scan is skipped, and the one after the reload
    // otherwise.
    pIndex->Sort(request.nSortField, request.bAscending, request.strFilter);
    profiler.Mark(kSlotSort);

    pResult->pIndex = std::move(pIndex);
    Finish(std::move(pResult), request.strFolder, false);
}

bool CWaveLogRefresh::StartSort(std::unique_ptr<CWaveLogIdxData> pIndex, const WAVE_LOG_REFRESH_REQUEST& request)
{
    if (m_bBusy)
        return false;
    Wait();
    m_abort = 0;
    m_bBusy = true;
    const int nRun = ++m_nLastRun;
    // The index can only be moved, so the lambda owns it and is mutable to pass it on to RunSort.
    m_thread = std::jthread([this, request, nRun, pSorted = std::move(pIndex)]() mutable {
        RunSort(std::move(pSorted), request, nRun);
    });
    return true;
}

void CWaveLogRefresh::RunSort(std::unique_ptr<CWaveLogIdxData> pIndex, WAVE_LOG_REFRESH_REQUEST request, int nRun)
{
    auto pResult = std::make_unique<WAVE_LOG_REFRESH_RESULT>();
    pResult->nRun = nRun;
    pResult->bSortOnly = true;
    pResult->sortThread = std::this_thread::get_id();
    pResult->scanStatus = pIndex->GetScanStatus();
    pIndex->Sort(request.nSortField, request.bAscending, request.strFilter);
    pResult->pIndex = std::move(pIndex);
    Finish(std::move(pResult), request.strFolder, true);
}

void CWaveLogRefresh::Finish(std::unique_ptr<WAVE_LOG_REFRESH_RESULT> pResult, const std::string& folder,
                             bool bAllRecords)
{
    CTimers& profiler = pResult->profiler;
    const CWaveLogIdxData& index = *pResult->pIndex;
    int64_t hundredths = 0;
    // A sort alone adds up every record, a refresh just those its filter let into the view.
    const int nCount = bAllRecords ? index.GetRecordCount() : index.GetCount();
    for (int i = 0; i < nCount; ++i)
        hundredths += (bAllRecords ? index.GetRecordAt(i) : index.GetAt(i))->nLength;
    pResult->strTotalLength = WaveLogFields::FormatTotalLength(hundredths);
    profiler.Mark(kSlotTotal);
    uint64_t freeBytes = 0;
    if (GetFreeDiskSpace(ResolvePath(folder), freeBytes))
        pResult->strFreeSpace = WaveLogFields::FormatFreeSpace(freeBytes);
    profiler.Mark(kSlotFreeSpace);
    {
        std::lock_guard lock(m_resultMutex);
        // A result nobody has taken yet is replaced here. The lock ends with the block, so the
        // notice below can call TakeResult without deadlock.
        m_pResult = std::move(pResult);
    }
    // The result is in place before IsBusy turns false, and both come before the notice. The
    // notice runs on this same thread, so it must not call Start, StartSort or Wait, which would
    // have the thread join itself.
    m_bBusy = false;
    if (m_onDone)
        m_onDone();
}
