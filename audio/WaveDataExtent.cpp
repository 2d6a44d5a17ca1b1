/*
 * Measures how long a WAV file's sample data plays by its header and how long the bytes present
 * play. It walks the RIFF chunks in file order, takes a byte rate from the format chunk and
 * divides the data length by it. The format chunk must come before the data chunk, and the first
 * data chunk ends the walk.
 */
#include "audio/WaveDataExtent.h"

#include "audio/RiffLayout.h"
#include "audio/WaveFormat.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace
{

uint32_t Le32(const uint8_t* bytes)
{
    return bytes[0] | (static_cast<uint32_t>(bytes[1]) << 8) | (static_cast<uint32_t>(bytes[2]) << 16) |
           (static_cast<uint32_t>(bytes[3]) << 24);
}

uint16_t Le16(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

} // namespace

bool ReadWaveDataExtent(const std::string& path, WAVE_DATA_EXTENT& extent)
{
    extent = WAVE_DATA_EXTENT{};
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return false;
    const auto fileLength = static_cast<uint64_t>(file.tellg());
    uint8_t head[riff::kFirstChunk];
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(head), sizeof head) || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0)
        return false;
    // The RIFF size does not count its own chunk header, so that is added to get a file offset.
    const uint64_t riffEnd = static_cast<uint64_t>(Le32(head + riff::kRiffSizeOffset)) + riff::kChunkHeader;
    uint64_t bytesPerSecond = 0;
    for (uint64_t offset = riff::kFirstChunk; offset + riff::kChunkHeader <= std::min(riffEnd, fileLength);)
    {
        uint8_t chunk[riff::kChunkHeader + riff::kFormatWalkMinimum] = {};
        // A short read near the end of the file leaves the stream failed, and the next seek would
        // not work.
        file.clear();
        file.seekg(static_cast<std::streamoff>(offset));
        file.read(reinterpret_cast<char*>(chunk), sizeof chunk);
        const uint32_t size = Le32(chunk + 4);
        const uint64_t body = offset + riff::kChunkHeader;
        if (riff::IsFormatId(chunk))
        {
            const uint8_t* format = chunk + riff::kChunkHeader;
            const uint16_t tag = Le16(format);
            const uint64_t frameBytes = (static_cast<uint64_t>(Le16(format + 2)) * Le16(format + 14) + 7) / 8;
            // The PCM rate comes from the frame: 2 channels of 16 bits give (32 + 7) / 8 = 4
            // bytes, at 44100 Hz 176400 a second. Other formats use the average rate in the
            // record.
            bytesPerSecond = tag == kWaveFormatPcm ? frameBytes * Le32(format + 4) : Le32(format + 8);
        }
        else if (riff::IsDataId(chunk))
        {
            if (bytesPerSecond == 0)
                return false;
            // As the metadata header counts it: the data ends where the RIFF chunk ends at the latest.
            const uint64_t announced = std::min<uint64_t>(size, riffEnd > body ? riffEnd - body : 0);
            const uint64_t held = std::min(announced, fileLength > body ? fileLength - body : 0);
            // At 176400 bytes a second, 352800 bytes announced and 176400 held give 2000 and 1000
            // ms.
            extent.nHeaderMs = static_cast<int64_t>(announced * 1000 / bytesPerSecond);
            extent.nFileMs = static_cast<int64_t>(held * 1000 / bytesPerSecond);
            return true;
        }
        // Chunks start on even offsets: an odd-sized chunk is followed by a pad byte.
        offset = body + size + (size & 1);
    }
    return false;
}
