#include "core/TickCount.h"

#include "platform/UptimeClock.h"

CTickCounter::CTickCounter(Source source) : m_source(std::move(source)) {}

uint64_t CTickCounter::Next()
{
    uint64_t previous = m_last.load(std::memory_order_acquire);
    for (;;)
    {
        // Read the source inside the loop: a thread that lost the race must not store a reading
        // older than the one that won, or a wrap would be counted twice.
        const uint32_t reading = m_source();
        uint64_t high = previous >> 32;
        if (reading < static_cast<uint32_t>(previous))
            ++high;
        const uint64_t next = (high << 32) | reading;
        // Most readings fall in the millisecond already stored: nothing to write.
        if (next == previous || m_last.compare_exchange_weak(previous, next, std::memory_order_acq_rel))
            return next;
    }
}

static CTickCounter& ProgramTick()
{
    static CTickCounter counter(&ReadUptimeMs32);
    return counter;
}

uint64_t GetTickCount64Ms()
{
    return ProgramTick().Next();
}

uint64_t GetLastTickCount64Ms()
{
    return ProgramTick().Last();
}
