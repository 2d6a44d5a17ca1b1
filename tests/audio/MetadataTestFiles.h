#pragma once

#include "AudioTestFiles.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

// WAV files with metadata chunks, built byte by byte.

// A PCM WAV: fmt, the chunks before the data, data of the given length, the chunks after it.
inline std::string PcmWave(unsigned channels, uint32_t rate, unsigned bits, size_t dataBytes,
                           const std::string& before = {}, const std::string& after = {})
{
    return RiffWave(Chunk("fmt ", PcmFormatBody(channels, rate, bits)) + before +
                    Chunk("data", TestPattern(dataBytes)) + after);
}

// The LIST/INFO chunk that holds a tagged block in its ICMT chunk.
inline std::string InfoList(const std::string& text)
{
    return Chunk("LIST", "INFO" + Chunk("ICMT", text));
}

// A fixed-field body of the given size with texts put at their offsets.
inline std::string FieldBody(size_t size, char fill, const std::vector<std::pair<size_t, std::string>>& fields)
{
    std::string body(size, fill);
    for (const auto& [offset, text] : fields)
        body.replace(offset, text.size(), text);
    return body;
}

// The ids of the chunks inside the RIFF, in file order, stepping over pad bytes.
inline std::vector<std::string> ChunkIds(const std::string& bytes)
{
    std::vector<std::string> ids;
    for (size_t pos = 12; pos + 8 <= bytes.size();)
    {
        const uint32_t size = GetLe32At(bytes, pos + 4);
        ids.push_back(bytes.substr(pos, 4));
        pos += 8 + size + (size & 1);
    }
    return ids;
}

// Moves a file's modification time by the given seconds, so that a change within the same
// second still shows.
inline void ShiftModifiedTime(const std::string& path, int seconds)
{
    const auto time = std::filesystem::last_write_time(path);
    std::filesystem::last_write_time(path, time + std::chrono::seconds(seconds));
}
