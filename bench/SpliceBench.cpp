// The Splice line's join of two 20-minute 44.1 kHz stereo WAV files with 250 ms of silence,
// against a bare FFmpeg decode of the same two files measured in the same run. The join should
// take at most twice the decode.
#include "audio/MergeAudioFiles.h"
#include "bench/BareDecode.h"
#include "bench/BenchSeconds.h"
#include "core/CFTPFile.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kMinutes = 20;
constexpr int kSilenceMs = 250;

void PutLe(std::string& bytes, uint32_t value, int n)
{
    for (int i = 0; i < n; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A 16-bit PCM file of a changing tone, written a second at a time.
bool WriteWave(const std::string& path, int nStep)
{
    const uint32_t frames = static_cast<uint32_t>(kRate) * 60 * kMinutes;
    const uint32_t dataBytes = frames * kChannels * 2;
    std::string head = "RIFF";
    PutLe(head, 36 + dataBytes, 4);
    head += "WAVEfmt ";
    PutLe(head, 16, 4);
    PutLe(head, 1, 2);
    PutLe(head, kChannels, 2);
    PutLe(head, kRate, 4);
    PutLe(head, kRate * kChannels * 2, 4);
    PutLe(head, kChannels * 2, 2);
    PutLe(head, 16, 2);
    head += "data";
    PutLe(head, dataBytes, 4);
    std::ofstream out(path, std::ios::binary);
    out.write(head.data(), static_cast<std::streamsize>(head.size()));
    std::vector<int16_t> second(static_cast<size_t>(kRate) * kChannels);
    for (uint32_t done = 0; done < frames; done += kRate)
    {
        for (size_t i = 0; i < second.size(); ++i)
            second[i] = static_cast<int16_t>((done + i) * static_cast<uint32_t>(nStep) % 20000);
        out.write(reinterpret_cast<const char*>(second.data()), static_cast<std::streamsize>(second.size() * 2));
    }
    return static_cast<bool>(out);
}

struct WAVE_FILES
{
    WAVE_FILES()
    {
        dir = std::filesystem::temp_directory_path() / ("splice_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        first = (dir / "A.wav").string();
        second = (dir / "B.wav").string();
        output = (dir / "joined.wav").string();
        bMade = WriteWave(first, 7) && WriteWave(second, 13);
    }
    ~WAVE_FILES() { std::filesystem::remove_all(dir); }

    std::filesystem::path dir;
    std::string first;
    std::string second;
    std::string output;
    bool bMade = false;
};


void BM_SpliceAgainstBareDecode(benchmark::State& state)
{
    static const WAVE_FILES files;
    if (!files.bMade)
    {
        state.SkipWithError("the WAV files could not be written");
        return;
    }
    double spliceSeconds = 0;
    double decodeSeconds = 0;
    for (auto _ : state)
    {
        bool bJoined = false;
        std::string error;
        spliceSeconds += SecondsOf([&] {
            bJoined = MergeAudioFiles(CFTPFile(), files.first, files.second, files.output, kSilenceMs, error);
        });
        int64_t decoded = 0;
        decodeSeconds += SecondsOf([&] { decoded = BareDecode(files.first) + BareDecode(files.second); });
        // Header, both sources' audio and the silence between them.
        const uint64_t dataBytes = 1ull * kRate * 60 * kMinutes * kChannels * 2;
        const uint64_t expected = 46 + 2 * dataBytes + 1ull * kRate * kSilenceMs / 1000 * kChannels * 2;
        if (!bJoined || decoded <= 0 || std::filesystem::file_size(files.output) != expected)
        {
            state.SkipWithError(("the join or the decode failed: " + error).c_str());
            return;
        }
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["splice_ms"] = spliceSeconds / runs * 1e3;
    state.counters["decode_ms"] = decodeSeconds / runs * 1e3;
    state.counters["splice_share_of_decode"] = spliceSeconds / decodeSeconds;
}
BENCHMARK(BM_SpliceAgainstBareDecode)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
