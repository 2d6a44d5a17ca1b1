#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// A manual-reset event: once set it stays set, releasing every waiter, until someone resets it.
// Worker threads and their owners use it to say "there is something for you".
class CEvent
{
public:
    explicit CEvent(bool initiallySet = false) : m_bSet(initiallySet) {}
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    void Set();
    void Reset();
    // True when the event is set, or becomes set before the time-out; a zero time-out only tests.
    bool Wait(std::chrono::milliseconds timeout);

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_bSet;
};
