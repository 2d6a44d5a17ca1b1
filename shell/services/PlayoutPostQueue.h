#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// Sends texts to playout servers from a worker thread, so that the sender never waits for a
// server that is slow or gone: each text goes out on its own connection, which is given up after
// the connect wait. What is still queued when the program ends gets one try that does not wait.
class CPlayoutPostQueue
{
public:
    // The longest wait for a server to take the connection, read (on the poster's thread) for
    // every text posted.
    explicit CPlayoutPostQueue(std::function<int()> connectWaitMs,
                               std::function<void(const std::string&)> trace = {});
    ~CPlayoutPostQueue();
    CPlayoutPostQueue(const CPlayoutPostQueue&) = delete;
    CPlayoutPostQueue& operator=(const CPlayoutPostQueue&) = delete;

    // Queues the text for the server and returns at once.
    void Post(const std::string& host, int nPort, const std::string& text);
    // Texts queued or being sent.
    size_t PendingCount() const;

    static constexpr size_t kMaxQueued = 64; // beyond it the oldest text is dropped

private:
    struct JOB
    {
        std::string host;
        int nPort = 0;
        std::string text;
        int nWaitMs = 0;
    };
    void Run();
    bool Deliver(const JOB& job) const;

    std::function<int()> m_connectWaitMs;
    std::function<void(const std::string&)> m_trace;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<JOB> m_jobs;
    size_t m_nSending = 0;
    std::atomic<bool> m_bStopping = false;
    std::thread m_worker;
};
