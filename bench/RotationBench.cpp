// Advancing lookups of a rotation in a folder of 5,000 cuts with a 500-line list, against the
// same number of plain read-and-rename cycles of that list: the marker's move should cost little
// more than the rewrite it needs.
#include "audio/CAudioFileHeaderCache.h"
#include "automation/playlist/CPlayRotationEngine.h"
#include "platform/WriteFileReplacing.h"

#include "bench/BenchCuts.h"
#include "bench/BenchGoal.h"
#include "bench/BenchSeconds.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
constexpr int kCuts = 5000;
constexpr int kListLines = 500;
// Used for the lookups and for the read-and-replace cycles alike, so the ratio of the two times is
// also the ratio per lookup.
constexpr int kLookups = 1000;

struct ROTATION_FOLDER
{
    ROTATION_FOLDER()
    {
        dir = std::filesystem::temp_directory_path() / ("rotation_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        for (int i = 0; i < kCuts; ++i)
        {
            CAudioFileHeader header;
            header.Description = "Cut " + std::to_string(i);
            std::ofstream(dir / ("CUT" + std::to_string(i) + ".wav"), std::ios::binary)
                << BenchCutBytes(header, std::string(4000, '\x11'));
        }
        // The list names every seventh cut, CUT0, CUT7, up to CUT3493 (499 * 7). That stays below
        // kCuts, so the modulo never wraps and no cut is listed twice; more than 714 lines would
        // start to wrap.
        for (int i = 0; i < kListLines; ++i)
            list += "[CUT" + std::to_string(i * 7 % kCuts) + ".wav]\r\n";
        listPath = (dir / "30.rpl").string();
        // The temporary stream is closed at the end of the statement, so the list is complete on
        // disk before the engine looks for it.
        std::ofstream(listPath, std::ios::binary) << list;
    }
    ~ROTATION_FOLDER() { std::filesystem::remove_all(dir); }

    std::filesystem::path dir;
    std::string list;
    std::string listPath;
};

ROTATION_FOLDER& Folder()
{
    static ROTATION_FOLDER folder;
    return folder;
}

void BM_AdvancingLookupsAgainstReadAndRename(benchmark::State& state)
{
    ROTATION_FOLDER& folder = Folder();
    // Cache and engine live across all iterations, so whatever they keep from the first lookups
    // serves the later ones too.
    CAudioFileHeaderCache cache;
    CPlayRotationEngine engine(cache, 30000);
    engine.m_settings.strDefaultPlayPath = folder.dir.string() + "/";
    double engineSeconds = 0;
    double plainSeconds = 0;
    for (auto _ : state)
    {
        engineSeconds += SecondsOf([&] {
            for (int i = 0; i < kLookups; ++i)
            {
                std::string path;
                CPlayRotationEngine::HeaderPtr header;
                if (!engine.GetNextFile("30", 0, path, header))
                    state.SkipWithError("the rotation gave no cut");
            }
        });
        plainSeconds += SecondsOf([&] {
            for (int i = 0; i < kLookups; ++i)
            {
                // The list is read as the engine's lookups left it and the same bytes are written
                // back, so this side does not disturb the rotation's state for the next iteration.
                std::ifstream in(folder.listPath, std::ios::binary);
                const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                if (!WriteFileReplacing(folder.listPath, bytes))
                    state.SkipWithError("the list could not be replaced");
            }
        });
    }
    const double runs = static_cast<double>(state.iterations());
    // The times are shown per iteration, but the ratio uses the plain sums, as the iteration count
    // cancels out. The goal allows a lookup five times the cost of one cycle.
    ReportGoalAtMost(state, "ms", engineSeconds / runs * 1e3, plainSeconds / runs * 1e3, engineSeconds / plainSeconds,
                     5);
}
BENCHMARK(BM_AdvancingLookupsAgainstReadAndRename)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
