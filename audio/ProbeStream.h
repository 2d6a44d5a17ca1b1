#pragma once

#include <cstdint>
#include <string>

// The PCM format and length of a file, URL or module that plays through the decoder. Every out
// pointer may be null; those given are always written, with 0 for what was not found. False
// when the path cannot be decoded at all.
bool ProbeStream(const std::string& path, int* frequency, int* channels, int* bytesPerFrame,
                 int* lengthFrames, int64_t* lengthMs, int* lengthSeconds);
