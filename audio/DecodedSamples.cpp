#include "audio/DecodedSamples.h"

#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// A float sample as the converter writes it in 16 bits. A value held first to the range rounds
// the same as one held after rounding, and a NaN comes out as the lowest value either way. Only
// from 65536.0 up (infinity too), far past anything decoded, does the converter give the lowest
// value where this gives the highest.
int16_t FloatSampleToS16(float value)
{
    float scaled = value * 32768.0f;
    scaled = scaled >= -32768.0f ? scaled : -32768.0f;
    scaled = scaled <= 32767.0f ? scaled : 32767.0f;
    return static_cast<int16_t>(std::lrintf(scaled));
}

// In the machine's own byte order, as the converter writes it; out need not be aligned.
void StoreS16(uint8_t* out, size_t index, int16_t sample)
{
    std::memcpy(out + 2 * index, &sample, sizeof sample);
}

#if defined(__SSE2__)
// Four float samples scaled, held to the 16-bit range and rounded (to the nearest, as the
// processor rounds by default, as lrintf does).
__m128i ScaledInt32x4(const float* p)
{
    const __m128 scaled = _mm_mul_ps(_mm_loadu_ps(p), _mm_set1_ps(32768.0f));
    // The range's bound is the second operand, so a NaN gives the bound.
    const __m128 held = _mm_min_ps(_mm_max_ps(scaled, _mm_set1_ps(-32768.0f)), _mm_set1_ps(32767.0f));
    return _mm_cvtps_epi32(held);
}
#endif

// Every decoded sample passes through here on its way to a device, so stereo and packed floats
// go eight samples at a time where the processor can.
void FloatPlanesToS16(const float* const* planes, int channels, int first, int count, uint8_t* out)
{
    int i = 0;
#if defined(__SSE2__)
    if (channels == 2)
    {
        const float* left = planes[0] + first;
        const float* right = planes[1] + first;
        for (; i + 4 <= count; i += 4)
        {
            const __m128i l = ScaledInt32x4(left + i);
            const __m128i r = ScaledInt32x4(right + i);
            const __m128i pairs = _mm_packs_epi32(_mm_unpacklo_epi32(l, r), _mm_unpackhi_epi32(l, r));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + static_cast<size_t>(i) * 4), pairs);
        }
    }
#endif
    for (; i < count; ++i)
        for (int c = 0; c < channels; ++c)
            StoreS16(out, static_cast<size_t>(i) * channels + c, FloatSampleToS16(planes[c][first + i]));
}

void PackedFloatToS16(const float* samples, size_t count, uint8_t* out)
{
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 8 <= count; i += 8)
    {
        const __m128i packed = _mm_packs_epi32(ScaledInt32x4(samples + i), ScaledInt32x4(samples + i + 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 2), packed);
    }
#endif
    for (; i < count; ++i)
        StoreS16(out, i, FloatSampleToS16(samples[i]));
}
} // namespace

bool IsCopyableSampleFormat(int format)
{
    return format == AV_SAMPLE_FMT_S16 || format == AV_SAMPLE_FMT_S16P || format == AV_SAMPLE_FMT_FLT ||
           format == AV_SAMPLE_FMT_FLTP;
}

void CopyDecodedSamples(const AVFrame& frame, int first, int count, uint8_t* out)
{
    const int channels = frame.ch_layout.nb_channels;
    if (count <= 0 || channels <= 0)
        return;
    const auto samples = static_cast<size_t>(count) * static_cast<size_t>(channels);
    const auto offset = static_cast<size_t>(first) * static_cast<size_t>(channels);
    switch (frame.format)
    {
    case AV_SAMPLE_FMT_S16:
        std::memcpy(out, frame.extended_data[0] + offset * 2, samples * 2);
        break;
    case AV_SAMPLE_FMT_S16P:
        for (int i = 0; i < count; ++i)
            for (int c = 0; c < channels; ++c)
                StoreS16(out, static_cast<size_t>(i) * channels + c,
                         reinterpret_cast<const int16_t*>(frame.extended_data[c])[first + i]);
        break;
    case AV_SAMPLE_FMT_FLT:
        PackedFloatToS16(reinterpret_cast<const float*>(frame.extended_data[0]) + offset, samples, out);
        break;
    case AV_SAMPLE_FMT_FLTP:
        FloatPlanesToS16(reinterpret_cast<const float* const*>(frame.extended_data), channels, first, count, out);
        break;
    default:
        break;
    }
}
