#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

// A few threads, kept for the object's life, that work through a run of items together with the
// caller, each taking a few items at a time so that all end together. None works once Run() has
// returned, so the object can be dropped at any time.
class CClaimingThreads
{
public:
    using Work = std::function<void(size_t first, size_t last)>;

    // A program allowed fewer cores gets fewer helpers (one core: none); a thread that cannot be
    // started leaves its share to the others and the caller.
    explicit CClaimingThreads(unsigned helpers);
    ~CClaimingThreads();
    CClaimingThreads(const CClaimingThreads&) = delete;
    CClaimingThreads& operator=(const CClaimingThreads&) = delete;

    // Calls work(first, last) for the items [first, last) of [0, count), up to claim at a time, on
    // the helpers and the calling thread; returns once every item is done. A run of few claims
    // wakes no more helpers than it has claims besides the caller's. The work must not throw.
    void Run(size_t count, size_t claim, const Work& work);

private:
    void Serve(std::stop_token stop, size_t helper);
    void Claim();

    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::condition_variable m_done;
    uint64_t m_generation = 0;
    // Helpers 0 .. m_called - 1 take part in the run; of those, m_busy are still at it.
    size_t m_called = 0;
    size_t m_busy = 0;
    const Work* m_pWork = nullptr;
    size_t m_count = 0;
    size_t m_claim = 1;
    std::atomic<size_t> m_next{0};
    // Last, so that the threads are stopped and joined before what they use goes.
    std::vector<std::jthread> m_threads;
};
