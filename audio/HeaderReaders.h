#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Threads that read headers beside the caller's thread for the metadata cache's read-ahead. They
// are started by the first read-ahead and wait for the next one: a log import reads its carts a
// batch at a time, and a thread's start costs as much as several reads.
class CHeaderReaders
{
public:
    CHeaderReaders() = default;
    ~CHeaderReaders();
    CHeaderReaders(const CHeaderReaders&) = delete;
    CHeaderReaders& operator=(const CHeaderReaders&) = delete;

    // Runs work(0) on this thread and work(1), work(2), ... on as many of nReaders - 1 helpers as
    // the system lets start; returns once every one of them has returned. What share 0 throws
    // is thrown on from here; what a helper's share throws ends that share only.
    void Run(size_t nReaders, const std::function<void(size_t nReader)>& work);

private:
    void Serve(size_t nReader);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    const std::function<void(size_t)>* m_pWork = nullptr;
    uint64_t m_nRound = 0;
    size_t m_nCalled = 0;  // helpers 1 .. m_nCalled take part in the round
    size_t m_nRunning = 0; // of those, still working
    bool m_bStop = false;
    // Last: they end before what they use goes.
    std::vector<std::jthread> m_threads;
};
