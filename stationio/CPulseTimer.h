#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// The periodic 25 ms timer that ends output pulses. Its tick runs on the timer's own thread and
// says whether pulses are still pending; the timer stops by itself after a tick that says none
// are. Start while it runs (or while its last tick is finishing) keeps it running.
class IPulseTimer
{
public:
    static constexpr int kPeriodMs = 25;
    // True while pulses are pending.
    using Tick = std::function<bool()>;

    virtual ~IPulseTimer() = default;
    virtual void Start(Tick tick) = 0;
    // Ends the timer; no tick runs once this returns. Not to be called from a tick.
    virtual void Stop() = 0;
};

using PulseTimerFactory = std::function<std::unique_ptr<IPulseTimer>()>;

// One thread per running timer, ticking on a steady clock every kPeriodMs.
class CPeriodicPulseTimer : public IPulseTimer
{
public:
    CPeriodicPulseTimer() = default;
    ~CPeriodicPulseTimer() override;
    CPeriodicPulseTimer(const CPeriodicPulseTimer&) = delete;
    CPeriodicPulseTimer& operator=(const CPeriodicPulseTimer&) = delete;

    void Start(Tick tick) override;
    void Stop() override;

    static PulseTimerFactory Factory();

private:
    void Run(std::stop_token stop);

    std::mutex m_lock;
    std::condition_variable_any m_wake;
    Tick m_tick;
    bool m_bAlive = false;   // the thread ticks
    bool m_bRestart = false; // a Start came while the last tick was deciding to stop
    std::jthread m_thread;
};
