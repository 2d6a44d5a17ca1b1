#pragma once

#include "audio/CAudioFileHeader.h"

#include <cstdint>
#include <string>

// The cuts the benchmarks read: 16-bit stereo WAV files with the metadata's tagged block after
// their data, as the station's own tools write them.

inline std::string BenchLe32(uint32_t value)
{
    return {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
            static_cast<char>(value >> 24)};
}

inline std::string BenchCutBytes(CAudioFileHeader& header, const std::string& data, uint32_t rate = 44100)
{
    std::string block = header.GetTaggedText();
    if (block.size() % 2)
        block.push_back('\0');
    const std::string format = std::string("\x01\x00\x02\x00", 4) + BenchLe32(rate) + BenchLe32(rate * 4) +
                               std::string("\x04\x00\x10\x00", 4);
    const std::string chunks = "fmt " + BenchLe32(16) + format + "data" + BenchLe32(static_cast<uint32_t>(data.size())) +
                               data + "LIST" + BenchLe32(static_cast<uint32_t>(block.size() + 12)) + "INFO" + "ICMT" +
                               BenchLe32(static_cast<uint32_t>(block.size())) + block;
    return "RIFF" + BenchLe32(static_cast<uint32_t>(chunks.size() + 4)) + "WAVE" + chunks;
}
