#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stop_token>

// The window's tick as the clip writers see it: the window sets it on every step, and a writer
// that must let the master settle waits here for the tick to pass its mark.
class CSnipwellClock
{
public:
    void Set(int64_t nNowMs)
    {
        {
            std::lock_guard guard(m_lock);
            m_nNowMs = nNowMs;
        }
        m_changed.notify_all();
    }

    // True once the tick is past nMarkMs; false when the wait is called off first.
    bool WaitPast(int64_t nMarkMs, std::stop_token stop)
    {
        std::unique_lock lock(m_lock);
        return m_changed.wait(lock, stop, [&] { return m_nNowMs > nMarkMs; });
    }

private:
    std::mutex m_lock;
    std::condition_variable_any m_changed;
    int64_t m_nNowMs = 0;
};
