#pragma once

#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

// Test folders for audio tests are the common ones.
using AudioTestFolder = TestFolder;

inline std::string ReadFileBytes(const std::string& path)
{
    return TestFolder::Read(path);
}

inline void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    TestFolder::Write(path, bytes);
}

inline std::string Le16(unsigned value)
{
    return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

inline std::string Le32(uint32_t value)
{
    return Le16(value & 0xFFFF) + Le16(value >> 16);
}

inline uint32_t GetLe32At(const std::string& bytes, size_t offset)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(bytes.at(offset + i));
    return value;
}

// One RIFF chunk; an odd-sized body gets its pad byte unless asked not to.
inline std::string Chunk(const std::string& id, const std::string& body, bool bPad = true)
{
    std::string chunk = id + Le32(static_cast<uint32_t>(body.size())) + body;
    if (bPad && body.size() % 2)
        chunk.push_back('\0');
    return chunk;
}

// "RIFF", the size of what follows, "WAVE" and the chunks.
inline std::string RiffWave(const std::string& chunks)
{
    return "RIFF" + Le32(static_cast<uint32_t>(chunks.size() + 4)) + "WAVE" + chunks;
}

// The 16-byte PCM format body most WAV files carry.
inline std::string PcmFormatBody(unsigned channels, uint32_t rate, unsigned bits)
{
    const unsigned align = channels * bits / 8;
    return Le16(1) + Le16(channels) + Le32(rate) + Le32(rate * align) + Le16(align) + Le16(bits);
}

// Bytes that differ along the run, so that a read from a wrong offset shows.
inline std::string TestPattern(size_t count, unsigned seed = 1)
{
    std::string bytes(count, '\0');
    uint32_t state = seed;
    for (char& c : bytes)
    {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 16);
    }
    return bytes;
}
