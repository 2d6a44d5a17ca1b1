#pragma once

#include <bit>
#include <cstdint>

// The wave format record as it stands in a WAV file's fmt chunk: little-endian, no padding. The
// structures are copied to and from file bytes as they are, so the host must be little-endian.
static_assert(std::endian::native == std::endian::little, "wave format records are file bytes");

#pragma pack(push, 1)
struct WAVEFORMATEX
{
    uint16_t wFormatTag = 0;
    uint16_t nChannels = 0;
    uint32_t nSamplesPerSec = 0;
    uint32_t nAvgBytesPerSec = 0;
    uint16_t nBlockAlign = 0;
    uint16_t wBitsPerSample = 0;
    uint16_t cbSize = 0; // bytes of format-specific data after this record
};

// A wave format with room for the extra bytes of a compressed format: 274 bytes in all, the most
// that is ever read from a fmt chunk.
struct WAVE_FORMAT_RECORD
{
    static constexpr int kSize = 274;

    WAVEFORMATEX wfx;
    uint8_t extra[kSize - sizeof(WAVEFORMATEX)] = {};
};
#pragma pack(pop)

static_assert(sizeof(WAVEFORMATEX) == 18);
static_assert(sizeof(WAVE_FORMAT_RECORD) == WAVE_FORMAT_RECORD::kSize);

constexpr uint16_t kWaveFormatPcm = 1;
