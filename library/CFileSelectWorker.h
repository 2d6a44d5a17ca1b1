#pragma once

#include "library/CFileSelectIndex.h"
#include "library/IWaitLines.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// Runs one pass of the chooser's index at a time on a worker thread. The window's timer starts a
// pass, reads the status lines on each tick and, once the pass is over, takes its list and shows
// it; the user-interface thread never scans a folder itself. The passes' new-index notice and
// "locked" message are called on the worker thread: the window passes them to the GUI thread.
class CFileSelectWorker
{
public:
    // The cache is used only by this worker's passes.
    explicit CFileSelectWorker(CAudioFileHeaderCache& cache);
    // Asks a running pass to stop and waits for it.
    ~CFileSelectWorker();
    CFileSelectWorker(const CFileSelectWorker&) = delete;
    CFileSelectWorker& operator=(const CFileSelectWorker&) = delete;

    // The passes, for their message handler, new-index notice and loader clock.
    CFileSelectIndex& Index() { return m_index; }

    // Starts the refresh pass (which ends with the display pass) or the display pass alone;
    // false while a pass is running.
    bool Start(const FILE_SELECT_REQUEST& request, bool bRefresh);
    bool IsBusy() const { return m_bBusy.load(); }
    // The running pass stops within one file or line; an aborted refresh saves nothing.
    void RequestAbort() { m_bAbort = true; }
    // Waits until the running pass (if any) has ended.
    void Wait();
    // The list of the pass that ended last, once; null while none is waiting.
    std::unique_ptr<FILE_SELECT_LIST> TakeResult();

    std::string GetStatusLine1() const;
    std::string GetStatusLine2() const;

private:
    // The status lines, written by the pass and read by the window under one lock.
    class CStatusLines : public IWaitLines
    {
    public:
        void SetLine1(const std::string& text) override;
        void SetLine2(const std::string& text) override;
        std::string Line(int n) const;

    private:
        mutable std::mutex m_mutex;
        std::string m_strLine1;
        std::string m_strLine2;
    };

    void Run(FILE_SELECT_REQUEST request, bool bRefresh);

    std::atomic<bool> m_bAbort{false};
    std::atomic<bool> m_bBusy{false};
    CStatusLines m_lines;
    CFileSelectIndex m_index;
    mutable std::mutex m_resultMutex;
    std::unique_ptr<FILE_SELECT_LIST> m_pResult;
    std::jthread m_thread;
};
