#pragma once

#include <cstdint>
#include <string>

class CDecodeStream;

// The PCM format and length of an open decode stream.
struct STREAM_FIGURES
{
    int frequency = 0;
    int channels = 0;
    int bytesPerFrame = 0;
    int lengthFrames = 0;
    int64_t lengthMs = 0;
    int lengthSeconds = 0;
};

// The figures of a stream just opened; false (and zeros) when it gives no usable PCM format.
bool MeasureStream(const CDecodeStream& stream, STREAM_FIGURES& figures);

// The PCM format and length of a file, URL or module that plays through the decoder. Every out
// pointer may be null; those given are always written, with 0 for what was not found. False
// when the path cannot be decoded at all.
bool ProbeStream(const std::string& path, int* frequency, int* channels, int* bytesPerFrame,
                 int* lengthFrames, int64_t* lengthMs, int* lengthSeconds);
