/*
 * Applies a left and right level to PCM samples in place, at full volume leaving the data
 * untouched.
 */
#include "platform/AudioVolume.h"

#include <cstring>

namespace
{
int32_t Scale(int32_t sample, uint32_t nLevel)
{
    // The 64-bit product keeps the sign: int32_t times uint32_t would be computed unsigned and
    // spoil negative samples. Sample 10000 at level 0x8000 gives 5000.
    return static_cast<int32_t>(static_cast<int64_t>(sample) * nLevel / 0xFFFF);
}
} // namespace

void ApplyAudioVolume(uint8_t* pData, size_t nBytes, const AUDIO_FORMAT& format, uint32_t nVolume)
{
    if (nVolume == kAudioFullVolume || format.nChannels < 1)
        return;
    const uint32_t levels[2] = {nVolume & 0xFFFF, nVolume >> 16};
    const size_t nSampleBytes = format.nBitsPerSample == 8 ? 1 : 2;
    const size_t nSamples = nBytes / nSampleBytes;
    for (size_t n = 0; n < nSamples; ++n)
    {
        // With one channel the remainder is 0 throughout, so mono takes the left level.
        const uint32_t nLevel = levels[n % static_cast<size_t>(format.nChannels) == 0 ? 0 : 1];
        if (nSampleBytes == 1)
        {
            // Silence is 128: byte 228 at level 0x8000 becomes 100, then 50, then 178.
            pData[n] = static_cast<uint8_t>(Scale(static_cast<int32_t>(pData[n]) - 128, nLevel) + 128);
            continue;
        }
        int16_t sample = 0;
        std::memcpy(&sample, pData + 2 * n, 2);
        sample = static_cast<int16_t>(Scale(sample, nLevel));
        std::memcpy(pData + 2 * n, &sample, 2);
    }
}
