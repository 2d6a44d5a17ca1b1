#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A few threads that write the rest of the channels' first fills, so that many cuts started on
// one tick decode their first seconds side by side instead of one after another on the tick's
// thread. The program's channels share one; it must outlive every channel given it.
class FILL_WORKERS
{
public:
    // What a job is given: set when its channel lets it go, checked between buffers.
    using WORK = std::function<void(const std::atomic<bool>& bCancel)>;
    class JOB;

    // Threads for a machine of nCores (0: not known): a few, leaving a core to the tick's own
    // thread; one even on a single core, where a start still has its device going sooner.
    static int ThreadsFor(unsigned nCores);

    explicit FILL_WORKERS(int nThreads);
    // Jobs still queued are dropped: their channels have let them go before this.
    ~FILL_WORKERS();
    FILL_WORKERS(const FILL_WORKERS&) = delete;
    FILL_WORKERS& operator=(const FILL_WORKERS&) = delete;

    // Queues the work for the next free thread.
    std::shared_ptr<JOB> Submit(WORK work);
    // Returns once the job no longer runs. Cancelled, a job still queued is dropped unrun and a
    // running one is told to stop; otherwise a job still queued runs here, on the caller's
    // thread, rather than wait behind other channels' jobs. False when it never ran.
    bool Finish(JOB& job, bool bCancel);

private:
    void Run();

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<std::shared_ptr<JOB>> m_jobs;
    bool m_bEnding = false;
    std::vector<std::thread> m_threads;
};
