#pragma once

#include <chrono>
#include <ctime>

// How long the work took, in seconds of the steady clock.
inline double SecondsOf(const auto& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// CPU seconds the whole process (every thread) has used so far.
inline double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// CPU seconds the calling thread has used so far.
inline double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// One side of a benchmark timed on the wall clock and in CPU time of the whole process, summed
// over the runs.
struct BENCH_TIMES
{
    double seconds = 0;
    double cpuSeconds = 0;

    // Runs the work, adding its time on both clocks.
    void Add(const auto& work)
    {
        const double cpuStart = ProcessCpuSeconds();
        seconds += SecondsOf(work);
        cpuSeconds += ProcessCpuSeconds() - cpuStart;
    }
};
