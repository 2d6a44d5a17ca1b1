/*
 * Builds PCM wave files from a sample callback without an audio library. The header is computed
 * from the full length up front, so the samples can be streamed after it with no seeking back to
 * patch sizes.
 */
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// The 44-byte head of a 16-bit PCM wave file holding dataBytes of samples.
inline std::string PcmWaveHead(int rate, int channels, uint32_t dataBytes)
{
    // Appends the low n bytes, lowest first, whatever the host's byte order: 44100 in 4 bytes
    // gives 44 AC 00 00.
    const auto putLe = [](std::string& bytes, uint32_t value, int n) {
        for (int i = 0; i < n; ++i)
            bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    std::string head = "RIFF";
    // The RIFF size leaves out its own 8-byte chunk head: 44 - 8 = 36.
    putLe(head, 36 + dataBytes, 4);
    head += "WAVEfmt ";
    putLe(head, 16, 4);
    putLe(head, 1, 2);
    putLe(head, static_cast<uint32_t>(channels), 2);
    putLe(head, static_cast<uint32_t>(rate), 4);
    // Bytes per second: 44100 stereo gives 176400.
    putLe(head, static_cast<uint32_t>(rate * channels * 2), 4);
    putLe(head, static_cast<uint32_t>(channels * 2), 2);
    putLe(head, 16, 2);
    head += "data";
    putLe(head, dataBytes, 4);
    return head;
}

// A 16-bit PCM wave file of the given length, written a second at a time; sample(frame, channel)
// gives each sample.
inline bool WritePcmWave(const std::string& path, int rate, int channels, int seconds,
                         const std::function<int16_t(int64_t, int)>& sample)
{
    const uint32_t frames = static_cast<uint32_t>(rate) * static_cast<uint32_t>(seconds);
    const uint32_t dataBytes = frames * static_cast<uint32_t>(channels) * 2;
    const std::string head = PcmWaveHead(rate, channels, dataBytes);
    std::ofstream out(path, std::ios::binary);
    out.write(head.data(), static_cast<std::streamsize>(head.size()));
    std::vector<int16_t> second(static_cast<size_t>(rate) * static_cast<size_t>(channels));
    for (uint32_t done = 0; done < frames; done += static_cast<uint32_t>(rate))
    {
        // Samples are interleaved: in stereo, i = 5 is channel 1 of frame 2 in this second.
        for (size_t i = 0; i < second.size(); ++i)
            second[i] = sample(done + static_cast<int64_t>(i) / channels, static_cast<int>(i % static_cast<size_t>(channels)));
        out.write(reinterpret_cast<const char*>(second.data()), static_cast<std::streamsize>(second.size() * 2));
    }
    // Stream errors stick, so this one check also covers a failed open.
    return static_cast<bool>(out);
}
