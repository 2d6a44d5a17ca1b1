#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

// A 64-bit millisecond counter over a 32-bit wrapping source: the low half is the source's last
// reading, the high half counts the wraps seen. Safe to call from several threads.
class CTickCounter
{
public:
    using Source = std::function<uint32_t()>;

    explicit CTickCounter(Source source);

    uint64_t Next();
    // The last value Next returned, without reading the source.
    uint64_t Last() const { return m_last.load(std::memory_order_acquire); }

private:
    Source m_source;
    std::atomic<uint64_t> m_last{0};
};

// The program-wide tick over the system's uptime: the basis of every time-out and schedule.
// It is monotonic as long as it is called at least once every 49.7 days.
uint64_t GetTickCount64Ms();
// The value the last GetTickCount64Ms call returned.
uint64_t GetLastTickCount64Ms();
