#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// MPEG audio encoding through FFmpeg's encoders ("mp2" for layer II, "libmp3lame" for layer
// III): 16-bit interleaved PCM in, whole encoded frames out to a sink, which together make a
// playable .mp2 or .mp3 file.
class CMpegAudioEncoder
{
public:
    // Takes encoded bytes; false when they could not be stored.
    using Sink = std::function<bool(const uint8_t* pData, int nBytes)>;

    CMpegAudioEncoder();
    ~CMpegAudioEncoder();
    CMpegAudioEncoder(const CMpegAudioEncoder&) = delete;
    CMpegAudioEncoder& operator=(const CMpegAudioEncoder&) = delete;

    static bool HasEncoder(const std::string& codecName);

    // False with a message when the encoder is missing or refuses the format or bit rate.
    bool Open(const std::string& codecName, int nSampleRate, int nChannels, int nBitRateKbps, Sink sink,
              std::string& error);
    // Encodes what makes whole frames and keeps the rest for the next call.
    bool Write(const int16_t* pSamples, int nFrames, std::string& error);
    // Encodes the rest (a short last frame padded with silence where the encoder needs it).
    bool Finish(std::string& error);

private:
    struct Impl;
    std::unique_ptr<Impl> m_pImpl;
};
