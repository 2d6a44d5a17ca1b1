#include "audio/ProbeStream.h"

#include "audio/CDecodeStream.h"

namespace
{
struct PROBE_RESULT
{
    int frequency = 0;
    int channels = 0;
    int bytesPerFrame = 0;
    int lengthFrames = 0;
    int64_t lengthMs = 0;
    int lengthSeconds = 0;
};

bool Measure(const std::string& path, PROBE_RESULT& result)
{
    CDecodeStream stream;
    if (!stream.Create(path))
        return false;
    const DECODE_STREAM_INFO info = stream.GetInfo();
    const int bytesPerFrame = info.channels * ((info.flags & kDecodeSample8Bits) ? 1 : 2);
    if (info.frequency <= 0 || bytesPerFrame <= 0)
        return false;
    result.frequency = info.frequency;
    result.channels = info.channels;
    result.bytesPerFrame = bytesPerFrame;
    // Frame counts are kept in 32 bits, as every caller stores them.
    const auto frames = static_cast<uint32_t>(stream.GetLength() / static_cast<uint64_t>(bytesPerFrame));
    result.lengthFrames = static_cast<int>(frames);
    result.lengthMs = static_cast<int64_t>(frames) * 1000 / info.frequency;
    result.lengthSeconds = static_cast<int>((result.lengthMs + 500) / 1000);
    return true;
}

template <typename T>
void Store(T* out, T value)
{
    if (out)
        *out = value;
}
} // namespace

bool ProbeStream(const std::string& path, int* frequency, int* channels, int* bytesPerFrame,
                 int* lengthFrames, int64_t* lengthMs, int* lengthSeconds)
{
    EnsureDecoderReady();
    PROBE_RESULT result;
    const bool bDecoded = Measure(path, result);
    if (!bDecoded)
        result = PROBE_RESULT{};
    Store(frequency, result.frequency);
    Store(channels, result.channels);
    Store(bytesPerFrame, result.bytesPerFrame);
    Store(lengthFrames, result.lengthFrames);
    Store(lengthMs, result.lengthMs);
    Store(lengthSeconds, result.lengthSeconds);
    return bDecoded;
}
