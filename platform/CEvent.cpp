/*
 * Guards a flag with a mutex and wakes waiting threads when it is set.
 */
#include "platform/CEvent.h"

void CEvent::Set()
{
    {
        std::lock_guard lock(m_mutex);
        m_bSet = true;
    }
    m_changed.notify_all();
}

void CEvent::Reset()
{
    std::lock_guard lock(m_mutex);
    m_bSet = false;
}

bool CEvent::Wait(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    // The test covers early and spurious wake-ups.
    return m_changed.wait_for(lock, timeout, [this] { return m_bSet; });
}
