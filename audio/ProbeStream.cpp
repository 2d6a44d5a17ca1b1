/*
 * Turns a decoder stream's format and byte length into frames, milliseconds and whole seconds.
 * ProbeStream opens a path and hands the stream to MeasureStream, which also serves callers that
 * already have one open, then copies the figures to the pointers it was given.
 */
#include "audio/ProbeStream.h"

#include "audio/CDecodeStream.h"

namespace
{
template <typename T>
void Store(T* out, T value)
{
    if (out)
        *out = value;
}
} // namespace

bool MeasureStream(const CDecodeStream& stream, STREAM_FIGURES& figures)
{
    // Cleared first, so that each early return leaves zeros.
    figures = STREAM_FIGURES{};
    if (!stream.IsValid())
        return false;
    const DECODE_STREAM_INFO info = stream.GetInfo();
    const int bytesPerFrame = info.channels * ((info.flags & kDecodeSample8Bits) ? 1 : 2);
    // Both values are divisors below.
    if (info.frequency <= 0 || bytesPerFrame <= 0)
        return false;
    figures.frequency = info.frequency;
    figures.channels = info.channels;
    figures.bytesPerFrame = bytesPerFrame;
    // Frame counts are kept in 32 bits, as every caller stores them.
    const auto frames = static_cast<uint32_t>(stream.GetLength() / static_cast<uint64_t>(bytesPerFrame));
    figures.lengthFrames = static_cast<int>(frames);
    // Widened before multiplying, as frames times 1000 can pass 32 bits.
    figures.lengthMs = static_cast<int64_t>(frames) * 1000 / info.frequency;
    // Rounds to the nearest second: 441000 bytes of 16-bit stereo at 44100 Hz are 110250 frames,
    // 2500 ms, 3 seconds.
    figures.lengthSeconds = static_cast<int>((figures.lengthMs + 500) / 1000);
    return true;
}

bool ProbeStream(const std::string& path, int* frequency, int* channels, int* bytesPerFrame,
                 int* lengthFrames, int64_t* lengthMs, int* lengthSeconds)
{
    EnsureDecoderReady();
    CDecodeStream stream;
    STREAM_FIGURES figures;
    // If Create fails, MeasureStream is skipped and the figures keep their zeros.
    const bool bDecoded = stream.Create(path) && MeasureStream(stream, figures);
    Store(frequency, figures.frequency);
    Store(channels, figures.channels);
    Store(bytesPerFrame, figures.bytesPerFrame);
    Store(lengthFrames, figures.lengthFrames);
    Store(lengthMs, figures.lengthMs);
    Store(lengthSeconds, figures.lengthSeconds);
    return bDecoded;
}
