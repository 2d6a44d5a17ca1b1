/*
 * Runs a tick callback every 25 ms on its own thread until the tick reports that nothing is
 * pending. Start and the end of each round settle under m_lock whether the thread lives on. A
 * Start that comes during the last tick therefore sets m_bRestart and gains another round.
 */
#include "stationio/CPulseTimer.h"

#include <chrono>

CPeriodicPulseTimer::~CPeriodicPulseTimer()
{
    Stop();
}

PulseTimerFactory CPeriodicPulseTimer::Factory()
{
    return [] { return std::make_unique<CPeriodicPulseTimer>(); };
}

void CPeriodicPulseTimer::Start(Tick tick)
{
    std::unique_lock lock(m_lock);
    m_tick = std::move(tick);
    if (m_bAlive)
    {
        m_bRestart = true;
        return;
    }
    // A thread that stopped by itself has left its loop already: the join is immediate.
    if (m_thread.joinable())
        m_thread.join();
    m_bAlive = true;
    m_bRestart = false;
    m_thread = std::jthread([this](std::stop_token stop) { Run(stop); });
}

void CPeriodicPulseTimer::Stop()
{
    if (m_thread.joinable())
    {
        m_thread.request_stop();
        m_wake.notify_all();
        m_thread.join();
    }
    // Taken after the join, because Run needs this lock to leave its wait.
    std::lock_guard lock(m_lock);
    m_bAlive = false;
}

void CPeriodicPulseTimer::Run(std::stop_token stop)
{
    auto next = std::chrono::steady_clock::now();
    for (;;)
    {
        // Deadlines add up from the start time: after a 10 ms tick the wait is 15 ms.
        next += std::chrono::milliseconds(kPeriodMs);
        Tick tick;
        {
            std::unique_lock lock(m_lock);
            if (m_wake.wait_until(lock, stop, next, [] { return false; }) || stop.stop_requested())
                return;
            tick = m_tick;
        }
        // The tick takes its owner's locks: ours is not held meanwhile.
        const bool bPending = tick && tick();
        std::lock_guard lock(m_lock);
        if (!bPending && !m_bRestart)
        {
            m_bAlive = false;
            return;
        }
        m_bRestart = false;
    }
}
