#pragma once

#include <cstdint>

// The sum and the peak of the absolute sample values of a buffer of PCM audio, per channel:
// what the players' meters and the recorders' meters and silence checks are made of.
struct SAMPLE_LEVELS
{
    int64_t sum[2] = {0, 0}; // left, right; mono in the first
    int peak[2] = {0, 0};
};

// Over nFrames whole frames of 1 or 2 channels of 16-bit signed little-endian or 8-bit unsigned
// samples (an 8-bit sample counts 256 times as much, on the 16-bit scale); other formats give 0.
SAMPLE_LEVELS SampleLevels(const uint8_t* pData, uint32_t nFrames, int nChannels, int nBits);
