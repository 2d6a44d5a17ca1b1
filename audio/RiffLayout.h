#pragma once

#include <cstdint>
#include <cstring>

// Offsets and ids of the RIFF/WAVE layout that CAudioRiffFile reads and writes.
namespace riff
{
constexpr uint32_t kRiffSizeOffset = 4;
constexpr uint32_t kCreatedFmtSizeOffset = 16;
constexpr uint32_t kCreatedDataIdOffset = 38;
constexpr uint32_t kCreatedDataSizeOffset = 42;
constexpr uint64_t kFirstChunk = 12;
constexpr uint32_t kChunkHeader = 8;
// The fmt search ends where fewer bytes than this are left to read.
constexpr uint32_t kFormatWalkMinimum = 16;
constexpr uint32_t kCommentOverhead = 20; // "LIST", size, "INFO", "ICMT", size

inline bool IsChunkId(const uint8_t* bytes, const char* lower, const char* upper)
{
    return std::memcmp(bytes, lower, 4) == 0 || std::memcmp(bytes, upper, 4) == 0;
}

inline bool IsFormatId(const uint8_t* bytes)
{
    return IsChunkId(bytes, "fmt ", "FMT ");
}

inline bool IsDataId(const uint8_t* bytes)
{
    return IsChunkId(bytes, "data", "DATA");
}

inline void PutId(uint8_t* bytes, const char* id)
{
    std::memcpy(bytes, id, 4);
}
} // namespace riff
