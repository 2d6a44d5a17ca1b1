// The folder indexes over a folder of 10,000 WAV cuts, against a reference measured in the same
// run: a plain walk of the folder that reads each file's first 4 KB. A cold build of the media log
// index should stay within 1.5 times the reference; a rescan of the unchanged folder with its
// index, and the chooser's refresh, well under a third of it.
//
// Cold means the index is built from nothing in each iteration: no index file and a new header
// cache. The system's file cache cannot be dropped without root, so both sides find the files in
// memory after the first iteration.
#include "audio/CAudioFileHeader.h"
#include "audio/CAudioFileHeaderCache.h"
#include "library/CFileSelectIndex.h"
#include "library/CWaveLogIdxData.h"

#include "bench/BenchCuts.h"
#include "bench/BenchGoal.h"
#include "bench/BenchSeconds.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr int kCuts = 10000;

// A short 16-bit stereo cut with its tagged block after the data.
std::string CutBytes(int number)
{
    CAudioFileHeader header;
    header.Description = "Cut " + std::to_string(number);
    header.Category = number % 3 ? "Music" : "Spots";
    header.Artist = "Artist " + std::to_string(number % 97);
    header.IntroTime = "5.5";
    return BenchCutBytes(header, std::string(4000, '\x11'));
}

// The folder of cuts, made once per run and removed at exit.
struct CUT_FOLDER
{
    CUT_FOLDER()
    {
        dir = std::filesystem::temp_directory_path() / ("library_index_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        folder = dir.string() + "/";
        for (int i = 0; i < kCuts; ++i)
            std::ofstream(dir / ("cut" + std::to_string(i) + ".wav"), std::ios::binary) << CutBytes(i);
    }
    ~CUT_FOLDER() { std::filesystem::remove_all(dir); }

    std::filesystem::path dir;
    std::string folder;
};

CUT_FOLDER& Cuts()
{
    static CUT_FOLDER cuts;
    return cuts;
}

// The media log window's refresh: load, scan, sort, save, load again and sort.
void RefreshMediaLog(const std::string& folder)
{
    static const std::atomic<int32_t> stop{0};
    CAudioFileHeaderCache cache;
    CWaveLogIdxData index(folder, stop, cache);
    const std::string path = folder + CWaveLogIdxData::kIndexFileName;
    index.LoadIndex(path);
    index.ScanFolder(folder, nullptr);
    index.Sort(CWaveLogIdxData::kSortFilename, true, "");
    index.SaveIndex(path);
    index.LoadIndex(path);
    index.Sort(CWaveLogIdxData::kSortFilename, true, "");
    benchmark::DoNotOptimize(index.GetCount());
}

std::unique_ptr<FILE_SELECT_LIST> RefreshChooser(const std::string& folder)
{
    static const std::atomic<bool> abort{false};
    CAudioFileHeaderCache cache;
    CFileSelectIndex passes(cache, abort);
    FILE_SELECT_REQUEST request;
    request.strFolder = folder;
    request.columnFields = {1, 2, 3, 6, 7};
    return passes.RefreshIndex(request);
}
} // namespace

// Beside the wall-clock goal, the CPU time of the index's work and of the walk (every thread of
// the process), in ms a run: what the index's threads cost beside their time saved.
static void ReportCpu(benchmark::State& state, const BENCH_TIMES& work, const BENCH_TIMES& walk)
{
    const double runs = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = work.cpuSeconds / runs * 1e3;
    state.counters["walk_cpu_ms"] = walk.cpuSeconds / runs * 1e3;
}

// The reference: every file of the folder opened and its first 4 KB read; the files read.
static int WalkAndReadFirstBlocks(const std::string& folder)
{
    std::vector<char> block(4096);
    int read = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        const int fd = ::open(entry.path().c_str(), O_RDONLY);
        if (fd < 0)
            continue;
        read += ::read(fd, block.data(), block.size()) > 0 ? 1 : 0;
        ::close(fd);
    }
    return read;
}

static void MediaLog_ColdBuildAgainstPlainWalk(benchmark::State& state)
{
    const std::string& folder = Cuts().folder;
    BENCH_TIMES build;
    BENCH_TIMES walk;
    for (auto _ : state)
    {
        int read = 0;
        walk.Add([&] { read = WalkAndReadFirstBlocks(folder); });
        std::filesystem::remove(folder + CWaveLogIdxData::kIndexFileName);
        build.Add([&] { RefreshMediaLog(folder); });
        if (read < kCuts)
            state.SkipWithError("the walk did not read every cut");
    }
    std::filesystem::remove(folder + CWaveLogIdxData::kIndexFileName);
    const double runs = static_cast<double>(state.iterations());
    ReportGoalAtMost(state, "ms", build.seconds / runs * 1e3, walk.seconds / runs * 1e3, build.seconds / walk.seconds,
                     1.5);
    ReportCpu(state, build, walk);
}
BENCHMARK(MediaLog_ColdBuildAgainstPlainWalk)->Unit(benchmark::kMillisecond)->Iterations(10);

// A refresh of the unchanged folder with its index against the plain walk: well under a third of
// it, held to a third.
static void RefreshAgainstPlainWalk(benchmark::State& state, const std::function<void()>& refresh)
{
    const std::string& folder = Cuts().folder;
    refresh();
    BENCH_TIMES refreshed;
    BENCH_TIMES walk;
    for (auto _ : state)
    {
        walk.Add([&] { benchmark::DoNotOptimize(WalkAndReadFirstBlocks(folder)); });
        refreshed.Add(refresh);
    }
    const double runs = static_cast<double>(state.iterations());
    ReportGoalAtMost(state, "ms", refreshed.seconds / runs * 1e3, walk.seconds / runs * 1e3,
                     refreshed.seconds / walk.seconds, 1.0 / 3);
    ReportCpu(state, refreshed, walk);
}

static void MediaLog_RescanUnchanged(benchmark::State& state)
{
    const std::string& folder = Cuts().folder;
    RefreshAgainstPlainWalk(state, [&] { RefreshMediaLog(folder); });
    std::filesystem::remove(folder + CWaveLogIdxData::kIndexFileName);
}
BENCHMARK(MediaLog_RescanUnchanged)->Unit(benchmark::kMillisecond)->Iterations(10);

static void Chooser_RefreshUnchanged(benchmark::State& state)
{
    const std::string& folder = Cuts().folder;
    RefreshAgainstPlainWalk(state, [&] { benchmark::DoNotOptimize(RefreshChooser(folder)->rows.size()); });
    std::filesystem::remove(folder + CFileSelectIndex::kIndexFileName);
}
BENCHMARK(Chooser_RefreshUnchanged)->Unit(benchmark::kMillisecond)->Iterations(10);
