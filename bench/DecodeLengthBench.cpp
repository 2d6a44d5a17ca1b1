// The probe of 100 VBR MP3s without a Xing header, whose length it counts packet by packet,
// against a bare FFmpeg decode of the same files measured in the same run. The count should cost
// a small fraction of the decode.
#include "audio/ProbeStream.h"
#include "platform/Processes.h"
#include "bench/BareDecode.h"
#include "bench/BenchSeconds.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr int kFiles = 100;
// A few different encodes, copied to make up the hundred.
constexpr int kEncodes = 4;
constexpr int kSeconds = 30;

// Stereo at 44.1 kHz, quiet for the first seconds and then busy, so that the bit rate varies.
bool EncodeVbrWithoutXing(const std::string& path, int number)
{
    const std::string seconds = std::to_string(kSeconds);
    const std::string command =
        "ffmpeg -nostdin -hide_banner -loglevel quiet -y -f lavfi -i sine=f=" + std::to_string(300 + 100 * number) +
        ":r=44100:d=" + std::to_string(2 + number) + " -f lavfi -i anoisesrc=r=44100:a=0.2:c=pink:d=" +
        std::to_string(kSeconds - 2 - number) + " -filter_complex concat=n=2:v=0:a=1 -ac 2 -c:a libmp3lame -q:a " +
        std::to_string(number % 4 + 1) + " -write_xing 0 \"" + path + "\"";
    CProcessHandle ffmpeg = RunProgram(command, false);
    return ffmpeg && ffmpeg.Wait() == 0;
}

struct VBR_FILES
{
    VBR_FILES()
    {
        dir = std::filesystem::temp_directory_path() / ("decode_length_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        bMade = true;
        for (int i = 0; i < kFiles; ++i)
        {
            paths.push_back((dir / ("song" + std::to_string(i) + ".mp3")).string());
            if (i < kEncodes)
                bMade = bMade && EncodeVbrWithoutXing(paths.back(), i);
            else
                bMade = bMade && std::filesystem::copy_file(paths[static_cast<size_t>(i % kEncodes)], paths.back());
        }
    }
    ~VBR_FILES() { std::filesystem::remove_all(dir); }

    std::filesystem::path dir;
    std::vector<std::string> paths;
    bool bMade = false;
};


void BM_ProbeAgainstBareDecode(benchmark::State& state)
{
    static const VBR_FILES files;
    if (!files.bMade)
    {
        state.SkipWithError("the ffmpeg tool could not make the MP3 files");
        return;
    }
    double probeSeconds = 0;
    double decodeSeconds = 0;
    for (auto _ : state)
    {
        std::vector<int> probed;
        std::vector<int64_t> decoded;
        probeSeconds += SecondsOf([&] {
            for (const std::string& path : files.paths)
            {
                int frames = 0;
                ProbeStream(path, nullptr, nullptr, nullptr, &frames, nullptr, nullptr);
                probed.push_back(frames);
            }
        });
        decodeSeconds += SecondsOf([&] {
            for (const std::string& path : files.paths)
                decoded.push_back(BareDecode(path));
        });
        // The probe counted what the decoder delivers, to within one frame.
        for (size_t i = 0; i < probed.size(); ++i)
            if (decoded[i] <= 0 || std::abs(probed[i] - decoded[i]) > 1152)
            {
                state.SkipWithError("a probed length differs from the decoded one");
                return;
            }
    }
    const double probes = static_cast<double>(state.iterations()) * kFiles;
    state.counters["probe_ms_per_file"] = probeSeconds / probes * 1e3;
    state.counters["decode_ms_per_file"] = decodeSeconds / probes * 1e3;
    state.counters["probe_share_of_decode"] = probeSeconds / decodeSeconds;
}
BENCHMARK(BM_ProbeAgainstBareDecode)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
