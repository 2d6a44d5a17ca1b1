// Header look-ups through the metadata cache in folders of 10,000 and 40,000 cuts: cold, with the
// folder taken from its $Cache.idx, and warm, with every header already held. A warm look-up
// should cost the same in either folder.
#include "audio/CAudioFileHeaderCache.h"
#include "core/settings/CIniCache.h"

#include "bench/BenchCuts.h"
#include "bench/BenchGoal.h"
#include "bench/BenchSeconds.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int64_t kAgeMs = 30000;

// A short 16-bit stereo cut with its tagged block after the data.
std::string CutBytes(int number)
{
    CAudioFileHeader header;
    header.Description = "Cut " + std::to_string(number);
    header.Category = "Music";
    header.IntroTime = "5.5";
    return BenchCutBytes(header, std::string(4000, '\x11'));
}

// A folder of cuts and its $Cache.idx, made once per run and removed at exit.
struct CUT_FOLDER
{
    explicit CUT_FOLDER(int cuts)
    {
        dir = std::filesystem::temp_directory_path() /
              ("header_cache_bench_" + std::to_string(::getpid()) + "_" + std::to_string(cuts));
        std::filesystem::create_directories(dir / "cuts");
        ini.m_strDefaultFile = (dir / "user.ini").string();
        ini.PutBool("Cache", "SaveFolderCacheToDisk", true);
        for (int i = 0; i < cuts; ++i)
        {
            paths.push_back((dir / "cuts" / ("cut" + std::to_string(i) + ".wav")).string());
            std::ofstream(paths.back(), std::ios::binary) << CutBytes(i);
        }
        CAudioFileHeaderCache cache(&ini);
        for (const std::string& path : paths)
            cache.GetHeader(path, kAgeMs);
        cache.SaveIfDue(CAudioFileHeaderCache::kSaveIntervalMs);
    }
    ~CUT_FOLDER() { std::filesystem::remove_all(dir); }

    std::filesystem::path dir;
    std::vector<std::string> paths;
    CIniCache ini;
};

CUT_FOLDER& Folder(int cuts)
{
    static std::map<int, std::unique_ptr<CUT_FOLDER>> folders;
    std::unique_ptr<CUT_FOLDER>& folder = folders[cuts];
    if (!folder)
        folder = std::make_unique<CUT_FOLDER>(cuts);
    return *folder;
}

void BM_HeaderLookUpCold(benchmark::State& state)
{
    CUT_FOLDER& folder = Folder(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        CAudioFileHeaderCache cache(&folder.ini);
        for (const std::string& path : folder.paths)
            benchmark::DoNotOptimize(cache.GetHeader(path, kAgeMs));
        if (cache.GetStatistics().nFilesReadFromDisk != 0)
            state.SkipWithError("the cuts were read instead of the cache file");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HeaderLookUpCold)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

void BM_HeaderLookUpWarm(benchmark::State& state)
{
    CUT_FOLDER& folder = Folder(static_cast<int>(state.range(0)));
    CAudioFileHeaderCache cache(&folder.ini);
    for (const std::string& path : folder.paths)
        cache.GetHeader(path, kAgeMs);
    for (auto _ : state)
        for (const std::string& path : folder.paths)
            benchmark::DoNotOptimize(cache.GetHeader(path, kAgeMs));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HeaderLookUpWarm)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

// A warm look-up at 40,000 cuts against one at 10,000, in the same run: every cut of each folder
// once a pass. A look-up should not grow with the cache: at most 1.5 times.
void BM_HeaderLookUpWarmFlat(benchmark::State& state)
{
    CUT_FOLDER& small = Folder(10000);
    CUT_FOLDER& large = Folder(40000);
    CAudioFileHeaderCache smallCache(&small.ini);
    CAudioFileHeaderCache largeCache(&large.ini);
    const auto pass = [](CAudioFileHeaderCache& cache, const CUT_FOLDER& folder) {
        for (const std::string& path : folder.paths)
            benchmark::DoNotOptimize(cache.GetHeader(path, kAgeMs));
    };
    pass(smallCache, small);
    pass(largeCache, large);
    double smallSeconds = 0;
    double largeSeconds = 0;
    for (auto _ : state)
    {
        smallSeconds += SecondsOf([&] { pass(smallCache, small); });
        largeSeconds += SecondsOf([&] { pass(largeCache, large); });
    }
    const double runs = static_cast<double>(state.iterations());
    const double smallUs = smallSeconds / runs / static_cast<double>(small.paths.size()) * 1e6;
    const double largeUs = largeSeconds / runs / static_cast<double>(large.paths.size()) * 1e6;
    ReportGoalAtMost(state, "us a look-up", largeUs, smallUs, largeUs / smallUs, 1.5);
}
BENCHMARK(BM_HeaderLookUpWarmFlat)->Unit(benchmark::kMillisecond)->Iterations(20);
} // namespace
