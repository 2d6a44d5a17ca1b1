#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// Writes a deck's play state to disk on a thread of its own, so that the thread that runs the
// decks and refills their channels never waits for a sync. Everything queued is done in order;
// a state still waiting is replaced by a newer one for the same file (only the newest matters),
// but never across a job: a job runs once every state queued before it is on disk, and the states
// after it wait for the job. Each write or job gets a rising number; Done tells how far the
// writer has got, so that what must not reach the disk before a state can wait for it without
// blocking anyone.
class CPlayStateWriter
{
public:
    CPlayStateWriter() = default;
    // Writes what is still queued, then ends the thread.
    ~CPlayStateWriter();
    CPlayStateWriter(const CPlayStateWriter&) = delete;
    CPlayStateWriter& operator=(const CPlayStateWriter&) = delete;

    // Queues the text to replace the file's content; the number of the write.
    uint64_t Write(const std::string& path, const std::string& text);
    // Queues a job for the writer's thread; its number.
    uint64_t Then(std::function<void()> job);
    // The number of the newest write or job done; a write that failed counts as done.
    uint64_t Done() const { return m_nDone.load(); }
    // The number of the newest write or job queued.
    uint64_t Queued() const;
    // True, once, when a write failed since the last call.
    bool TakeFailure() { return m_bFailed.exchange(false); }
    // Waits until everything queued so far is done (a closing deck, a test).
    void Wait();

    // Runs on the writer's thread before each state is written: a test holds the writer there
    // to see that nothing waits for it. Empty: none.
    static void HoldBeforeEachWrite(std::function<void()> hold);

private:
    struct ITEM
    {
        uint64_t nNumber = 0;
        std::string path;
        std::string text;
        std::function<void()> job;
    };

    uint64_t Queue(ITEM item);
    void Run();
    void Do(ITEM& item);

    mutable std::mutex m_lock;
    std::condition_variable m_queued;
    std::condition_variable m_done;
    std::deque<ITEM> m_items;
    uint64_t m_nQueued = 0;
    std::atomic<uint64_t> m_nDone{0};
    std::atomic<bool> m_bFailed{false};
    bool m_bStopping = false;
    std::thread m_thread;
};
