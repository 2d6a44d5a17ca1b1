#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

// One message posted to a worker thread.
struct THREAD_MESSAGE
{
    unsigned nMessage = 0;
    uintptr_t wParam = 0;
    void* lParam = nullptr;
};

// The message queue of a worker thread: any thread posts, the worker takes them in order. A
// delayed post joins the queue when its time has come, behind what was posted before then.
class CThreadMessageQueue
{
public:
    using Clock = std::chrono::steady_clock;

    void Post(const THREAD_MESSAGE& message);
    void PostDelayed(const THREAD_MESSAGE& message, std::chrono::milliseconds delay);
    // Waits for the next message; nothing when the time-out passes first.
    std::optional<THREAD_MESSAGE> Get(std::chrono::milliseconds timeout);
    // The message Get would return now, when there is one and it is an nMessage; nothing
    // otherwise, without waiting.
    std::optional<THREAD_MESSAGE> TakeNext(unsigned nMessage);

private:
    struct DELAYED
    {
        Clock::time_point due;
        THREAD_MESSAGE message;
    };
    // With the lock held: delayed messages whose time has come join the queue.
    void MoveDueMessages(Clock::time_point now);

    std::mutex m_lock;
    std::condition_variable m_posted;
    std::deque<THREAD_MESSAGE> m_messages;
    std::vector<DELAYED> m_delayed; // in the order they are due
};
