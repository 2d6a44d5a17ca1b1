#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Writes files on a thread of its own (the decks' play states and files; on a second writer, the
// as-run entries), so that the thread that runs the decks and refills their channels never waits
// for a sync or another workstation's lock. Everything queued is done in order; a state still
// waiting is replaced by a newer one for the same file (only the newest matters), but never across
// a job: a job runs once every state queued before it has been written, and the states after it
// wait for the job. Each write or job gets a rising number, but for a write folded into the state
// before it, which shares that one's number; Done tells how far the writer has got, so that what
// must not reach the disk before a state can wait for it without blocking anyone. A state that
// cannot be written holds nothing behind it: it is tried again before each later item and every
// second, until it is written or a newer state for its file replaces it.
class CPlayStateWriter
{
public:
    CPlayStateWriter() = default;
    // Writes what is still queued, then ends the thread; a state that still cannot be written is
    // tried once more, then given up.
    ~CPlayStateWriter();
    CPlayStateWriter(const CPlayStateWriter&) = delete;
    CPlayStateWriter& operator=(const CPlayStateWriter&) = delete;

    // Queues the text to replace the file's content; the number of the write (that of the state
    // still waiting for the file that it replaces).
    uint64_t Write(const std::string& path, const std::string& text);
    // Queues a job for the writer's thread; its number.
    uint64_t Then(std::function<void()> job);
    // Queues a job that writes the state file at path itself and tells whether it did; its number.
    // Only a state it wrote takes the place of an older state for that file not yet written: that
    // one is not tried again before the job, and, the job having written none, is tried after it.
    uint64_t Then(std::function<bool()> job, std::string path);
    // The number of the newest write or job done.
    uint64_t Done() const { return m_nDone.load(); }
    // The number of the newest write or job queued.
    uint64_t Queued() const;
    // The file, once, when a state write failed since the last call; else empty.
    std::string TakeFailure();
    // Waits until everything queued so far is done (a state that could not be written counts as
    // done; it is retried on its own): a closing deck, a test.
    void Wait();
    // Waits until the item numbered n and all before it are written, or, a state that could not
    // be written, tried once more: what must follow a state to the disk waits here, on a thread
    // of its own, and a passing failure of the state does not let it out first.
    void WaitFor(uint64_t nNumber);

    // Runs on the writer's thread before each state or job is written, given the file it writes
    // (empty for a job that names none): a test holds the writer there to see that nothing waits
    // for it. Empty: none.
    static void HoldBeforeEachWrite(std::function<void(const std::string& path)> hold);

private:
    struct ITEM
    {
        uint64_t nNumber = 0;
        std::string path;
        std::string text;
        // Whether it wrote the state at path (a job naming none: true).
        std::function<bool()> job;
        int nTries = 0;
    };

    uint64_t Queue(ITEM item);
    void Run();
    // Does the item; false for a state not written. Called without the lock.
    bool Do(ITEM& item);
    // Tries the states not yet written again, but for the file the next item writes: a state
    // replaces the older one at once, a job only once it has written its own (see Then).
    // Writer's thread only, without the lock.
    void RetryUnwritten(const ITEM& next);
    // How far WaitFor may go now; with the lock, on the writer's thread.
    void NoteTried();

    mutable std::mutex m_lock;
    std::condition_variable m_queued;
    std::condition_variable m_done;
    std::deque<ITEM> m_items;
    uint64_t m_nQueued = 0;
    std::atomic<uint64_t> m_nDone{0};
    // Every item up to this one is written or has had its retry.
    uint64_t m_nTried = 0;
    std::string m_strFailed;
    // The states that could not be written, one per file; the writer's thread's own.
    std::vector<ITEM> m_unwritten;
    bool m_bStopping = false;
    std::thread m_thread;
};
