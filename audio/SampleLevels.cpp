#include "audio/SampleLevels.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace
{
// Adds the absolute samples of 16-bit little-endian audio from p on to levels; the samples
// start on the left channel.
void AddLevels16Scalar(SAMPLE_LEVELS& levels, const uint8_t* p, uint32_t nSamples, int nChannels)
{
    for (uint32_t n = 0; n < nSamples; ++n, p += 2)
    {
        const int channel = nChannels == 2 ? static_cast<int>(n % 2) : 0;
        const int value = static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
        const int magnitude = value < 0 ? -value : value;
        levels.sum[channel] += magnitude;
        levels.peak[channel] = std::max(levels.peak[channel], magnitude);
    }
}

// Sums and peaks of the absolute samples of 16-bit little-endian audio: every buffer played or
// recorded goes through it. Sixteen samples at a time go through one vector of running peaks
// and two of running sums (even lanes left, odd right in stereo), each vector the width of an
// AVX2 register, so the compiler keeps them all in registers.
// Built twice, for AVX2 and for any x86-64, and picked when the program loads: the wider
// registers halve the pass on the machines that have them.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target_clones("avx2", "default")))
#endif
SAMPLE_LEVELS Levels16(const uint8_t* p, uint32_t nSamples, int nChannels)
{
    SAMPLE_LEVELS levels;
    uint32_t n = 0;
    if constexpr (std::endian::native == std::endian::little)
    {
        using Samples = int16_t __attribute__((vector_size(32)));
        using Magnitudes = uint16_t __attribute__((vector_size(32)));
        using HalfMagnitudes = uint16_t __attribute__((vector_size(16)));
        using Sums = uint32_t __attribute__((vector_size(32)));
        constexpr uint32_t kLanes = 16;
        // Per-lane sums stay below 2^32: at most 65535 rounds of at most 32768 each.
        constexpr uint32_t kRoundsPerFlush = 65535;
        while (nSamples - n >= kLanes)
        {
            Sums sumLow = {};
            Sums sumHigh = {};
            Magnitudes peak = {};
            const uint32_t nRounds = std::min((nSamples - n) / kLanes, kRoundsPerFlush);
            for (uint32_t round = 0; round < nRounds; ++round, p += 2 * kLanes)
            {
                Samples value;
                std::memcpy(&value, p, sizeof value);
                // The magnitude in 16 bits, subtracted unsigned: -32768 gives 32768, where a signed
                // subtraction would overflow.
                const Samples sign = value >> 15;
                const Magnitudes magnitude = reinterpret_cast<Magnitudes>(value ^ sign) - reinterpret_cast<Magnitudes>(sign);
                peak = peak > magnitude ? peak : magnitude;
                const HalfMagnitudes low = __builtin_shufflevector(magnitude, magnitude, 0, 1, 2, 3, 4, 5, 6, 7);
                const HalfMagnitudes high =
                    __builtin_shufflevector(magnitude, magnitude, 8, 9, 10, 11, 12, 13, 14, 15);
                sumLow += __builtin_convertvector(low, Sums);
                sumHigh += __builtin_convertvector(high, Sums);
            }
            n += nRounds * kLanes;
            for (uint32_t lane = 0; lane < kLanes; ++lane)
            {
                const int channel = nChannels == 2 ? static_cast<int>(lane % 2) : 0;
                levels.sum[channel] += lane < 8 ? sumLow[lane] : sumHigh[lane - 8];
                levels.peak[channel] = std::max(levels.peak[channel], static_cast<int>(peak[lane]));
            }
        }
    }
    // Lanes hold whole frames, so the rest starts on the left channel.
    AddLevels16Scalar(levels, p, nSamples - n, nChannels);
    return levels;
}

// 8-bit PCM is unsigned, silence at 128.
SAMPLE_LEVELS Levels8(const uint8_t* p, uint32_t nSamples, int nChannels)
{
    SAMPLE_LEVELS levels;
    for (uint32_t n = 0; n < nSamples; ++n)
    {
        const int channel = nChannels == 2 ? static_cast<int>(n % 2) : 0;
        const int value = (static_cast<int>(p[n]) - 128) * 256;
        const int magnitude = value < 0 ? -value : value;
        levels.sum[channel] += magnitude;
        levels.peak[channel] = std::max(levels.peak[channel], magnitude);
    }
    return levels;
}
} // namespace

SAMPLE_LEVELS SampleLevels(const uint8_t* pData, uint32_t nFrames, int nChannels, int nBits)
{
    if ((nChannels != 1 && nChannels != 2) || !pData)
        return {};
    const uint32_t nSamples = nFrames * static_cast<uint32_t>(nChannels);
    if (nBits == 16)
        return Levels16(pData, nSamples, nChannels);
    if (nBits == 8)
        return Levels8(pData, nSamples, nChannels);
    return {};
}
