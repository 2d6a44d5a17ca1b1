#pragma once

#include <chrono>

// How long the work took, in seconds of the steady clock.
inline double SecondsOf(const auto& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
