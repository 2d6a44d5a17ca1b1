/*
 * Two lists share one lock: messages ready to be taken, and delayed ones sorted by due time.
 * Posting adds to a list under the lock, then wakes a waiter. Delayed messages move across only
 * when Get or TakeNext runs, and both do that before they look at the front.
 */
#include "platform/CThreadMessageQueue.h"

#include <algorithm>

void CThreadMessageQueue::Post(const THREAD_MESSAGE& message)
{
    {
        std::lock_guard guard(m_lock);
        m_messages.push_back(message);
    }
    m_posted.notify_one();
}

void CThreadMessageQueue::PostDelayed(const THREAD_MESSAGE& message, std::chrono::milliseconds delay)
{
    {
        std::lock_guard guard(m_lock);
        const DELAYED entry{Clock::now() + delay, message};
        // upper_bound puts the entry behind those due at the same instant, so equal due times keep
        // their posting order.
        const auto at = std::upper_bound(m_delayed.begin(), m_delayed.end(), entry.due,
                                         [](Clock::time_point due, const DELAYED& other) { return due < other.due; });
        m_delayed.insert(at, entry);
    }
    m_posted.notify_one();
}

std::optional<THREAD_MESSAGE> CThreadMessageQueue::Get(std::chrono::milliseconds timeout)
{
    const Clock::time_point deadline = Clock::now() + timeout;
    std::unique_lock guard(m_lock);
    while (true)
    {
        const Clock::time_point now = Clock::now();
        MoveDueMessages(now);
        if (!m_messages.empty())
        {
            const THREAD_MESSAGE message = m_messages.front();
            m_messages.pop_front();
            return message;
        }
        // Tested after the queue, so a time-out of zero still returns a message that is ready.
        if (now >= deadline)
            return std::nullopt;
        // With a time-out of 500 ms and a message due in 200 ms, the wait ends at 200 ms and the
        // next round returns it.
        const Clock::time_point wakeAt = m_delayed.empty() ? deadline : std::min(deadline, m_delayed.front().due);
        m_posted.wait_until(guard, wakeAt);
    }
}

std::optional<THREAD_MESSAGE> CThreadMessageQueue::TakeNext(unsigned nMessage)
{
    std::lock_guard guard(m_lock);
    if (!m_delayed.empty())
        MoveDueMessages(Clock::now());
    if (m_messages.empty() || m_messages.front().nMessage != nMessage)
        return std::nullopt;
    const THREAD_MESSAGE message = m_messages.front();
    m_messages.pop_front();
    return message;
}

void CThreadMessageQueue::MoveDueMessages(Clock::time_point now)
{
    auto due = m_delayed.begin();
    while (due != m_delayed.end() && due->due <= now)
        m_messages.push_back((due++)->message);
    m_delayed.erase(m_delayed.begin(), due);
}
