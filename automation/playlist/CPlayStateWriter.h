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
// blocking anyone. A state that cannot be written is tried again, every second and whenever more
// is queued, and nothing queued after it is done before it is on disk.
class CPlayStateWriter
{
public:
    CPlayStateWriter() = default;
    // Writes what is still queued, then ends the thread; what waits behind a state that still
    // cannot be written is dropped.
    ~CPlayStateWriter();
    CPlayStateWriter(const CPlayStateWriter&) = delete;
    CPlayStateWriter& operator=(const CPlayStateWriter&) = delete;

    // Queues the text to replace the file's content; the number of the write.
    uint64_t Write(const std::string& path, const std::string& text);
    // Queues a job for the writer's thread; its number.
    uint64_t Then(std::function<void()> job);
    // The number of the newest write or job done.
    uint64_t Done() const { return m_nDone.load(); }
    // The number of the newest write or job queued.
    uint64_t Queued() const;
    // The file, once, when a state write failed since the last call; else empty.
    std::string TakeFailure();
    // Waits until everything queued so far is done, or the writer is held by a state that cannot
    // be written (a closing deck, a test).
    void Wait();

    // Runs on the writer's thread before each state or job is written: a test holds the writer
    // there to see that nothing waits for it. Empty: none.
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
    // Does the item; false for a state not written. Called without the lock.
    bool Do(ITEM& item);
    // Tries the state again until it is written; false when the writer stops first.
    bool Retry(std::unique_lock<std::mutex>& lock, ITEM& item);

    mutable std::mutex m_lock;
    std::condition_variable m_queued;
    std::condition_variable m_done;
    std::deque<ITEM> m_items;
    uint64_t m_nQueued = 0;
    std::atomic<uint64_t> m_nDone{0};
    std::string m_strFailed;
    bool m_bStuck = false;
    bool m_bStopping = false;
    std::thread m_thread;
};
