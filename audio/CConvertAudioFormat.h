#pragma once

#include <atomic>
#include <mutex>
#include <string>

// Compresses a WAV file to MPEG audio, layer II ("MP2") or layer III ("MP3"), one second of
// audio at a time. Run does the work on the caller's thread (a worker's, under the progress
// window); the status, done flag and error can be read from any thread meanwhile.
class CConvertAudioFormat
{
public:
    // Bit rate (kbit/s) used for a requested one that is not in the list of allowed rates.
    static constexpr int kFallbackBitRate = 80;

    // nCompress: callers always pass 1; kept for them.
    explicit CConvertAudioFormat(int nCompress = 1);

    void SetTargetFormat(const std::string& format, int nBitRate);
    void SetFiles(const std::string& input, const std::string& output);

    // True when the output was written whole. On failure the error tells why and no partial
    // output is left.
    bool Run();

    std::string GetStatus() const;
    bool IsDone() const { return m_bDone; }
    bool Succeeded() const { return m_bSucceeded; }
    std::string GetError() const;

    // The allowed rates stay; any other becomes kFallbackBitRate.
    static int EncodingBitRate(int nBitRate);
    // FFmpeg's encoder for "MP2" or "MP3" (any case); empty for another format.
    static std::string EncoderName(const std::string& format);

private:
    bool Convert(std::string& error);
    void SetStatus(const std::string& status);

    int m_nBitRate = 0;
    std::string m_strFormat;
    std::string m_strInput;
    std::string m_strOutput;
    int m_nCompress;

    mutable std::mutex m_lock; // guards the status and error texts
    std::string m_strStatus;
    std::string m_strError;
    std::atomic<bool> m_bDone{false};
    std::atomic<bool> m_bSucceeded{false};
};
