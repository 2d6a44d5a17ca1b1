#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Whole transfers on a POSIX descriptor: partial transfers and interruptions are continued.
// A short result means end of file (errno 0) or the error left in errno.
size_t ReadAll(int fd, void* buffer, size_t count);
// From a position, leaving the descriptor's own where it was.
size_t ReadAllAt(int fd, void* buffer, size_t count, uint64_t position);
size_t WriteAll(int fd, const void* buffer, size_t count);
// True when every byte went out.
bool WriteWhole(int fd, std::string_view bytes);
// Positions the descriptor; false when the seek fails or the descriptor is not open.
bool SeekTo(int fd, uint64_t position);
