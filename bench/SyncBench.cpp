// The folder synchronise job over 2,000 small files of which none needs copying (listing and
// comparing only), against a plain walk that stats every file of both folders, in the same run.
// Target: at most 3 times the plain walk ("sync_x_plain_walk").
#include "BenchGoal.h"
#include "BenchSeconds.h"
#include "commands/CSynchronize.h"
#include "commands/SyncDirAlias.h"

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace
{

// Files in each of the two folders, so one plain walk stats 4,000 files.
constexpr int kFiles = 2000;

class SyncBench : public benchmark::Fixture
{
public:
    void SetUp(const benchmark::State&) override
    {
        m_root = std::filesystem::temp_directory_path() / ("sync_bench_" + std::to_string(::getpid()));
        // Clears what an earlier run under the same process id left behind, which would upset the
        // file count.
        std::filesystem::remove_all(m_root);
        for (const char* side : {"source", "destination"})
        {
            std::filesystem::create_directories(m_root / side);
            for (int n = 0; n < kFiles; ++n)
            {
                const std::string path = (m_root / side / ("cut" + std::to_string(n) + ".wav")).string();
                // File n has the same bytes on both sides, "RIFF7" for 7. The unnamed stream
                // closes at the end of this statement, so no later write can move the time set
                // below.
                std::ofstream(path, std::ios::binary) << "RIFF" << n;
                // Access and modification time, fixed so that both copies match although they are
                // written at different moments.
                const struct timespec times[2] = {{1551794829, 0}, {1551794829, 0}};
                ::utimensat(AT_FDCWD, path.c_str(), times, 0);
            }
        }
        SyncDirAlias alias;
        alias.strAlias = "BENCH";
        alias.strSource = (m_root / "source").string();
        alias.strDestination = (m_root / "destination").string();
        alias.nSpeed = 1000;
        // Replaces the list, so a repeated set-up still leaves one alias.
        m_aliases = {alias};
    }
    void TearDown(const benchmark::State&) override { std::filesystem::remove_all(m_root); }

protected:
    // Every name of the folder with a stat of it; the number of files seen.
    static int Walk(const std::filesystem::path& folder)
    {
        int nFiles = 0;
        DIR* pDir = ::opendir(folder.c_str());
        // A folder that cannot be opened ends the loop at once and counts 0 files, which fails the
        // caller's check.
        while (const dirent* pEntry = pDir ? ::readdir(pDir) : nullptr)
        {
            struct stat status{};
            // The entries "." and ".." are statted too, but as directories they are not counted.
            if (::stat((folder / pEntry->d_name).c_str(), &status) == 0 && S_ISREG(status.st_mode))
                ++nFiles;
        }
        if (pDir)
            ::closedir(pDir);
        return nFiles;
    }

    std::filesystem::path m_root;
    std::vector<SyncDirAlias> m_aliases;
};

} // namespace

BENCHMARK_DEFINE_F(SyncBench, NothingToCopy)(benchmark::State& state)
{
    double syncSeconds = 0;
    double walkSeconds = 0;
    for (auto _ : state)
    {
        walkSeconds += SecondsOf([this, &state] {
            if (Walk(m_root / "source") + Walk(m_root / "destination") != 2 * kFiles)
                state.SkipWithError("the walk missed files");
        });
        syncSeconds += SecondsOf([this, &state] {
            // A fresh job each iteration, built inside the timed part; it reads the fixture's
            // alias list through a pointer.
            CSynchronize job({&m_aliases, {}, {}, {}});
            job.m_strAlias = "bench";
            int nCalls = 0;
            // The cap of a million steps keeps a job that never finishes from hanging the
            // benchmark.
            while (!job.Step() && ++nCalls < 1000000)
            {
            }
            // One step in this state is the pass mark; 0 or 2 fails the run.
            if (job.StepsByState()[CSynchronize::kOpenNextFile] != 1)
                state.SkipWithError("the job copied or never finished");
        });
    }
    const double runs = static_cast<double>(state.iterations());
    ReportGoalAtMost(state, "ms", syncSeconds / runs * 1000, walkSeconds / runs * 1000, syncSeconds / walkSeconds, 3);
}
// All 20 iterations share one set-up, which works because nothing gets copied.
BENCHMARK_REGISTER_F(SyncBench, NothingToCopy)->Unit(benchmark::kMillisecond)->Iterations(20);
