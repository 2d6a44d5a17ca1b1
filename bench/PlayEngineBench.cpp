// Six channels mixed on the null device for 60 s of audio: two play engines of three slots each,
// stepped every 50 ms like a deck's timer, every item fading in over 5 s and all of them fading
// to a stop over the last 5 s. What one second of 44.1 kHz stereo audio costs in CPU time.
#include "audio/CAudioFileHeader.h"
#include "audio/CAudioFileHeaderCache.h"
#include "audio/CAudioMessageQueue.h"
#include "audio/CPlayEngine.h"
#include "platform/CNullAudioDevices.h"

#include "bench/BenchCuts.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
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
constexpr int kIdBases[kEngines] = {0, 100};

// A 16-bit stereo cut of a steady tone that fades in over its first 5 s.
std::string CutBytes(int number)
{
    CAudioFileHeader header;
    header.IntroTime = "5";
    header.IntroFade = "FADE";
    const uint32_t dataBytes = kSeconds * kRate * 4;
    std::string data(dataBytes, '\0');
    for (uint32_t n = 0; n + 1 < dataBytes; n += 2)
    {
        const int16_t sample = static_cast<int16_t>(((n / 2) * (number + 3) % 400) * 50 - 10000);
        data[n] = static_cast<char>(sample & 0xFF);
        data[n + 1] = static_cast<char>(sample >> 8);
    }
    return BenchCutBytes(header, data, kRate);
}

struct CUTS
{
    CUTS()
    {
        dir = std::filesystem::temp_directory_path() / ("play_engine_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        for (int i = 0; i < kEngines * kSlots; ++i)
        {
            paths.push_back((dir / ("cut" + std::to_string(i) + ".wav")).string());
            std::ofstream(paths.back(), std::ios::binary) << CutBytes(i);
        }
    }
    ~CUTS() { std::filesystem::remove_all(dir); }

    std::filesystem::path dir;
    std::vector<std::string> paths;
};

void BM_SixChannelsWithFades(benchmark::State& state)
{
    static const CUTS cuts;
    CNullAudioDevices devices;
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

    for (auto _ : state)
    {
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
            devices.AdvanceClock(kTickMs);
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
        state.PauseTiming();
        devices.ClearOutputRecords();
        state.ResumeTiming();
    }
    // Seconds of audio (all six channels) per second of CPU time.
    state.counters["audio_s_per_cpu_s"] =
        benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SixChannelsWithFades)->Unit(benchmark::kMillisecond);
} // namespace
