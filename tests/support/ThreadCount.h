#pragma once

#include <cstddef>
#include <filesystem>
#include <iterator>

// The threads of this process, as the system counts them.
inline size_t ThreadCount()
{
    return static_cast<size_t>(
        std::distance(std::filesystem::directory_iterator("/proc/self/task"), std::filesystem::directory_iterator()));
}
