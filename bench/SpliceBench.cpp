// The Splice line's join of two 20-minute 44.1 kHz stereo WAV files with 250 ms of silence,
// against a bare FFmpeg decode of the same two files measured in the same run. The join should
// take at most twice the decode.
#include "audio/MergeAudioFiles.h"
#include "bench/BareDecode.h"
#include "bench/BenchGoal.h"
#include "bench/BenchWave.h"
#include "bench/BenchSeconds.h"
#include "core/files/CFTPFile.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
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

// A 16-bit PCM file of a changing tone.
bool WriteWave(const std::string& path, int nStep)
{
    return WritePcmWave(path, kRate, kChannels, 60 * kMinutes, [nStep](int64_t nFrame, int nChannel) {
        return static_cast<int16_t>((nFrame * kChannels + nChannel) * nStep % 20000);
    });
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

    // Waits until the files written so far are on disk, so that neither side times the other's
    // write-back.
    void Settle() const
    {
        for (const std::string& path : {first, second, output})
            if (const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0)
            {
                ::fsync(fd);
                ::close(fd);
            }
    }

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
        files.Settle();
        spliceSeconds += SecondsOf([&] {
            bJoined = MergeAudioFiles(CFTPFile(), files.first, files.second, files.output, kSilenceMs, error);
        });
        int64_t decoded = 0;
        files.Settle();
        decodeSeconds += SecondsOf([&] { decoded = BareDecode(files.first) + BareDecode(files.second); });
        // Header, both sources' audio and the silence between them; the decode went through both
        // files to their ends.
        const int64_t frames = int64_t{kRate} * 60 * kMinutes;
        const uint64_t dataBytes = 1ull * frames * kChannels * 2;
        const uint64_t expected = 46 + 2 * dataBytes + 1ull * kRate * kSilenceMs / 1000 * kChannels * 2;
        if (!bJoined || decoded != 2 * frames || std::filesystem::file_size(files.output) != expected)
        {
            state.SkipWithError(("the join or the decode failed: " + error).c_str());
            return;
        }
    }
    ReportMsPerRun(state, "splice_ms", spliceSeconds);
    ReportMsPerRun(state, "decode_ms", decodeSeconds);
    const double runs = static_cast<double>(state.iterations());
    state.counters["splice_share_of_decode"] = spliceSeconds / decodeSeconds;
    ReportGoalAtMost(state, "ms", spliceSeconds / runs * 1e3, decodeSeconds / runs * 1e3,
                     spliceSeconds / decodeSeconds, 2.0);
}
BENCHMARK(BM_SpliceAgainstBareDecode)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
