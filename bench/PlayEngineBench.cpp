// Six channels of compressed cuts, three MP3 and three AAC (in 3GP files), played for 60 s of
// audio on the null device: two play engines of three slots each, stepped every 50 ms like a
// deck's timer, all of them fading to a stop over the last 5 s. The device discards the bytes played. Against a bare
// FFmpeg decode of the same six files measured in the same run, in CPU time of the whole process
// (decoding threads included): each channel should play at least 0.7 times as fast as the decode.
// Nothing is taken off the engine's figure: the null device's clock steps also run the engine's
// own buffer-done callbacks. What those steps cost is shown apart as device_cpu_ms.
#include "audio/CAudioFileHeaderCache.h"
#include "audio/CAudioMessageQueue.h"
#include "audio/CPlayEngine.h"
#include "platform/CNullAudioDevices.h"

#include "bench/BareDecode.h"
#include "bench/BenchEncode.h"
#include "bench/BenchGoal.h"
#include "bench/BenchSeconds.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace
{
constexpr int kSeconds = 60;
constexpr int kRate = 44100;
constexpr int kTickMs = 50;
constexpr int kFadeMs = 5000;
constexpr int kEngines = 2;
constexpr int kSlots = 3;
constexpr int kChannels = kEngines * kSlots;
constexpr int kIdBases[kEngines] = {0, 100};

struct CUTS
{
    CUTS()
    {
        dir = std::filesystem::temp_directory_path() / ("play_engine_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        bMade = true;
        for (int i = 0; i < kChannels; ++i)
        {
            // A changing tone of its own on each cut, so no two decode alike.
            const auto tone = [i](int64_t nFrame, int nChannel) {
                return static_cast<int16_t>((nFrame * (i + 3 + nChannel)) % 400 * 50 - 10000);
            };
            const bool bMp3 = i % 2 == 0;
            paths.push_back((dir / ("cut" + std::to_string(i) + (bMp3 ? ".mp3" : ".3gp"))).string());
            bMade = bMade && EncodeBenchFile(paths.back(), bMp3 ? "mp3" : "3gp", bMp3 ? "libmp3lame" : "aac", kRate,
                                             2, kSeconds, tone);
        }
    }
    ~CUTS() { std::filesystem::remove_all(dir); }

    std::filesystem::path dir;
    std::vector<std::string> paths;
    bool bMade = false;
};

// The six channels through two engines until the fade has stopped them; false when a channel
// did not play its cut. The CPU time of the device's clock steps (its copying and the engine's
// callbacks) is added to deviceCpuSeconds.
bool PlayTheCuts(const CUTS& cuts, double& deviceCpuSeconds)
{
    CNullAudioDevices devices;
    std::map<int, int64_t> playedBytes; // by stream
    devices.TakePlayedBytes([&playedBytes](const NULL_OUTPUT_RECORD& record, int64_t nOffset, std::span<const uint8_t> bytes) {
        playedBytes[record.nStreamId] = nOffset + static_cast<int64_t>(bytes.size());
    });
    CAudioFileHeaderCache cache;
    CAudioMessageQueue owner;
    uint64_t nTick = 1000000;
    PLAY_ENGINE_SETTINGS settings;
    settings.bAllowSameAudioDevice = true;
    PLAY_ENGINE_SERVICES services;
    services.channel.pDevices = &devices;
    services.channel.pHeaderCache = &cache;
    services.channel.TickMs = [&nTick] { return nTick; };
    services.channel.ReadCounter = [&nTick] { return static_cast<int64_t>(nTick); };
    services.channel.nCounterFrequency = 1000;
    services.pSettings = &settings;

    std::vector<std::unique_ptr<CPlayEngine>> engines;
    for (int e = 0; e < kEngines; ++e)
    {
        engines.push_back(std::make_unique<CPlayEngine>(services));
        engines[e]->SetChannelIdBase(kIdBases[e]);
        for (int slot = 0; slot < kSlots; ++slot)
            engines[e]->SetDevice(slot, 0, &owner);
        for (int slot = 0; slot < kSlots; ++slot)
            engines[e]->Play(cuts.paths[static_cast<size_t>(e * kSlots + slot)], 0, true, false);
    }
    for (int ms = 0; ms < kSeconds * 1000; ms += kTickMs)
    {
        nTick += kTickMs;
        const double deviceStart = ThreadCpuSeconds();
        devices.AdvanceClock(kTickMs);
        deviceCpuSeconds += ThreadCpuSeconds() - deviceStart;
        unsigned nMessage = 0;
        int nIdentifier = 0;
        while (owner.Take(nMessage, nIdentifier))
            if (nMessage == WM_AUDIO_FILL_OUT_BUF)
                engines[nIdentifier >= kIdBases[1] ? 1 : 0]->OnFillBuffers(nIdentifier);
        for (auto& pEngine : engines)
        {
            if (ms == (kSeconds * 1000 - kFadeMs - kTickMs))
                pEngine->FadeToStop(kFadeMs);
            pEngine->OnTimer();
        }
    }
    for (auto& pEngine : engines)
    {
        pEngine->StopAll();
        pEngine->DeleteAudioObjects();
    }
    // Each channel played at least the cut up to its fade.
    const int64_t nFadeStartBytes = static_cast<int64_t>(kSeconds * 1000 - kFadeMs) * kRate / 1000 * 4;
    int nPlayed = 0;
    for (const auto& [nStream, nBytes] : playedBytes)
        nPlayed += nBytes >= nFadeStartBytes ? 1 : 0;
    return nPlayed == kChannels;
}

void BM_SixCompressedChannelsAgainstBareDecode(benchmark::State& state)
{
    static const CUTS cuts;
    if (!cuts.bMade)
    {
        state.SkipWithError("the MP3 and AAC cuts could not be encoded");
        return;
    }
    BENCH_TIMES play;
    BENCH_TIMES decode;
    double deviceCpuSeconds = 0;
    for (auto _ : state)
    {
        bool bPlayed = false;
        play.Add([&] { bPlayed = PlayTheCuts(cuts, deviceCpuSeconds); });
        int64_t nDecoded = 0;
        decode.Add([&] {
            for (const std::string& path : cuts.paths)
                nDecoded += BareDecode(path) > 0 ? 1 : 0;
        });
        if (!bPlayed || nDecoded != kChannels)
        {
            state.SkipWithError("a channel did not play its cut, or a decode failed");
            return;
        }
    }
    // Seconds of one channel's audio per CPU second, each channel taking its share of the time.
    const double audioSeconds = static_cast<double>(state.iterations()) * kSeconds * kChannels;
    const double playSpeed = audioSeconds / play.cpuSeconds;
    const double decodeSpeed = audioSeconds / decode.cpuSeconds;
    ReportMsPerRun(state, "play_ms", play.seconds);
    ReportMsPerRun(state, "device_cpu_ms", deviceCpuSeconds);
    ReportMsPerRun(state, "decode_ms", decode.seconds);
    ReportGoalAtLeast(state, "x real time per channel", playSpeed, decodeSpeed, playSpeed / decodeSpeed, 0.7);
}
BENCHMARK(BM_SixCompressedChannelsAgainstBareDecode)->Unit(benchmark::kMillisecond)->Iterations(10);
} // namespace
