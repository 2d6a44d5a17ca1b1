#pragma once

#include "MetadataTestFiles.h"

#include "audio/AudioChannelServices.h"
#include "audio/CAudioFileHeader.h"
#include "audio/CAudioFileHeaderCache.h"
#include "audio/CAudioMessageQueue.h"
#include "platform/CNullAudioDevices.h"

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// 16-bit PCM audio for the play tests: WAV files made from given samples, and what the null
// device played read back as samples.

// Samples that differ along the run, so that a lost, repeated or moved frame shows.
inline std::vector<int16_t> PatternSamples(size_t count)
{
    std::vector<int16_t> samples(count);
    for (size_t n = 0; n < count; ++n)
        samples[n] = static_cast<int16_t>((n * 7919u + 13u) % 60001u) - 30000;
    return samples;
}

inline std::string SampleBytes(const std::vector<int16_t>& samples)
{
    std::string bytes(samples.size() * 2, '\0');
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

// A tagged metadata block with the intro and outro fields given (seconds as text, fade names).
inline std::string CutMetadata(const std::string& introTime, const std::string& introFade,
                               const std::string& outroTime, const std::string& outroFade)
{
    CAudioFileHeader header;
    header.IntroTime = introTime;
    header.IntroFade = introFade;
    header.OutroTime = outroTime;
    header.OutroFade = outroFade;
    return header.GetTaggedText();
}

// A 16-bit WAV of the samples, with the metadata block after the data when one is given.
inline void WriteWave(const std::string& path, unsigned channels, uint32_t rate, const std::vector<int16_t>& samples,
                      const std::string& metadata = {})
{
    const std::string after = metadata.empty() ? std::string() : InfoList(metadata);
    WriteFileBytes(path, RiffWave(Chunk("fmt ", PcmFormatBody(channels, rate, 16)) +
                                  Chunk("data", SampleBytes(samples)) + after));
}

inline int16_t PlayedSample(const std::vector<uint8_t>& bytes, size_t n)
{
    int16_t value = 0;
    std::memcpy(&value, &bytes.at(n * 2), 2);
    return value;
}

inline std::vector<int16_t> PlayedSamples(const NULL_OUTPUT_RECORD& record)
{
    std::vector<int16_t> samples(record.played.size() / 2);
    std::memcpy(samples.data(), record.played.data(), samples.size() * 2);
    return samples;
}

// Whether the allocator's pages show in ResidentAnonymousKb as a program's do: the address
// sanitizer's allocator holds freed blocks back and maps memory of its own.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPlainAllocator = false;
#else
constexpr bool kPlainAllocator = true;
#endif

// This process's resident memory that no file backs, in KB: what the allocator holds in pages.
inline long ResidentAnonymousKb()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("RssAnon:", 0) == 0)
            return std::stol(line.substr(8));
    return 0;
}

// The null device, an owner window's message queue, the metadata cache and one clock for the
// application's tick, the performance counter and the device: Advance moves them together and
// hands the channels' messages to the owner's handler, as the owner's window would.
class PlayTestRig
{
public:
    static constexpr uint64_t kFirstTick = 1000000;

    AUDIO_CHANNEL_SERVICES Services()
    {
        AUDIO_CHANNEL_SERVICES services;
        services.pDevices = &devices;
        services.pHeaderCache = &cache;
        services.pHeldOutputs = &heldOutputs;
        services.TickMs = [this] { return nTick; };
        services.ReadCounter = [this] { return static_cast<int64_t>(nTick); };
        services.nCounterFrequency = 1000;
        return services;
    }

    // Takes every message waiting, in order.
    void Drain(const std::function<void(unsigned nMessage, int nIdentifier)>& handle)
    {
        unsigned nMessage = 0;
        int nIdentifier = 0;
        while (owner.Take(nMessage, nIdentifier))
        {
            messages.push_back({nMessage, nIdentifier});
            handle(nMessage, nIdentifier);
        }
    }

    // Moves everything on by ms, in steps of step ms, draining after each.
    void Advance(int ms, const std::function<void(unsigned, int)>& handle, int step = 10)
    {
        for (int done = 0; done < ms; done += step)
        {
            nTick += static_cast<uint64_t>(step);
            devices.AdvanceClock(step);
            Drain(handle);
        }
    }

    int CountMessages(unsigned nMessage, int nIdentifier) const
    {
        int count = 0;
        for (const auto& [message, identifier] : messages)
            count += message == nMessage && identifier == nIdentifier;
        return count;
    }

    // The clock of the device, in ms since the rig began.
    int64_t ClockOf(uint64_t nTickValue) const { return static_cast<int64_t>(nTickValue - kFirstTick); }

    CNullAudioDevices devices;
    CAudioMessageQueue owner;
    CAudioFileHeaderCache cache;
    HELD_OUTPUTS heldOutputs; // the program's, shared by the channels made of Services()
    uint64_t nTick = kFirstTick;
    std::vector<std::pair<unsigned, int>> messages;
};
