// The media log's hand-over over a folder of 10,000 WAV cuts, against the worker's refresh of the
// same folder measured in the same iterations as the reference: what the window's own thread does
// when a refresh ends (taking the new index into its list, selecting the first row and painting
// the visible rows) should stay under 5 % of the worker's time; the run prints that share. The
// window is on screen while the worker runs, so it has painted before and paints into a buffer it
// keeps (as a window's backing store is kept), not a new one each refresh.
#include "audio/CAudioFileHeader.h"
#include "library/CWaveLogRefresh.h"
#include "library/WaveLogFields.h"
#include "library/ui/CWaveLogList.h"

#include <QApplication>
#include <QPixmap>

#include "bench/BenchCuts.h"
#include "bench/BenchGoal.h"
#include "bench/BenchSeconds.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
constexpr int kCuts = 10000;

// A short 16-bit stereo cut with its tagged block after the data.
std::string CutBytes(int number)
{
    CAudioFileHeader header;
    header.Description = "Cut " + std::to_string(number);
    header.Category = number % 3 ? "Music" : "Spots";
    return BenchCutBytes(header, std::string(4000, '\x11'));
}

// The folder of cuts and the list window, made once per run; the folder is removed at exit.
struct HAND_OVER_RIG
{
    HAND_OVER_RIG()
    {
        dir = std::filesystem::temp_directory_path() / ("medialog_handover_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        request.strFolder = dir.string() + "/";
        request.nSortField = CWaveLogIdxData::kSortFilename;
        request.bAscending = true;
        for (int i = 0; i < kCuts; ++i)
            std::ofstream(dir / ("cut" + std::to_string(i) + ".wav"), std::ios::binary) << CutBytes(i);

        list.setModel(&model);
        std::vector<int> fields;
        std::array<std::string, WaveLogFields::kFieldCount> headings;
        for (int n = 1; n <= WaveLogFields::kFieldCount; ++n)
        {
            fields.push_back(n);
            headings[static_cast<size_t>(n - 1)] = WaveLogFields::DefaultHeading(n);
        }
        model.SetColumns(fields, headings, false);
        list.resize(1200, 700);
        screen = QPixmap(list.size());
        list.render(&screen);
    }
    ~HAND_OVER_RIG()
    {
        model.SetIndex(nullptr);
        std::filesystem::remove_all(dir);
    }

    // One refresh of the folder on the worker, from scratch, to its result.
    std::unique_ptr<WAVE_LOG_REFRESH_RESULT> Refresh()
    {
        std::filesystem::remove(request.strFolder + CWaveLogIdxData::kIndexFileName);
        request.bExpireCache = true;
        refresh.Start(request);
        refresh.Wait();
        return refresh.TakeResult();
    }

    // The application comes before any widget, on the screen-less platform.
    bool bOffscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[16] = "bench";
    char* argv[2] = {name, nullptr};
    QApplication app{argc, argv};
    std::filesystem::path dir;
    WAVE_LOG_REFRESH_REQUEST request;
    CWaveLogRefresh refresh;
    CWaveLogModel model;
    CWaveLogList list;
    QPixmap screen; // what the window paints into
};

HAND_OVER_RIG& Rig()
{
    static HAND_OVER_RIG rig;
    return rig;
}
} // namespace

// Each iteration refreshes the folder on the worker (the reference) and hands its result to the
// list; the ratio is the hand-over's time over the refresh's, both summed over the same iterations.
static void MediaLog_HandOverAgainstWorkerRefresh(benchmark::State& state)
{
    HAND_OVER_RIG& rig = Rig();
    double refreshSeconds = 0;
    double handOverSeconds = 0;
    for (auto _ : state)
    {
        std::unique_ptr<WAVE_LOG_REFRESH_RESULT> pResult;
        refreshSeconds += SecondsOf([&] { pResult = rig.Refresh(); });
        if (!pResult || !pResult->pIndex || pResult->pIndex->GetCount() != kCuts)
        {
            state.SkipWithError("the refresh did not list every cut");
            return;
        }
        handOverSeconds += SecondsOf([&] {
            rig.model.SetIndex(pResult->pIndex.get());
            rig.list.DeselectAll();
            rig.list.SelectRow(0, true);
            rig.list.render(&rig.screen);
        });
        benchmark::DoNotOptimize(rig.screen.cacheKey());
        rig.model.SetIndex(nullptr);
    }
    const double iterations = static_cast<double>(state.iterations());
    ReportGoalAtMost(state, "ms", handOverSeconds / iterations * 1e3, refreshSeconds / iterations * 1e3,
                     handOverSeconds / refreshSeconds, 0.05);
}
BENCHMARK(MediaLog_HandOverAgainstWorkerRefresh)->Unit(benchmark::kMillisecond)->Iterations(5);
