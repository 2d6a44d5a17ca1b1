// A deck plays a cut; at the cut's outro its next line, a Load and Start, loads a playlist of 2400
// Play Wave lines and runs its first line over the end of the cut. The figure is the longest
// step of the deck's 50 ms loop (the loop that also refills the channels' buffers) in that run,
// beside the longest step of the same deck running the same cuts without the load (the line is a
// Comment and the first cut of the loaded playlist stands below it). The load should add no step
// longer than one tick. The overlap into the first cut of the new playlist (the outro, 2 s, when
// it starts in the tick the cut reaches its outro) is reported for both.
#include "audio/CPlayEngine.h"
#include "automation/AutomationServices.h"
#include "automation/commands/CCommandLoad.h"
#include "automation/deck/CMallowbyView.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CreatePlaylistCommand.h"
#include "automation/commands/CommandTypes.h"
#include "bench/BenchCuts.h"
#include "bench/BenchDeckServices.h"
#include "bench/BenchGoal.h"
#include "bench/BenchSeconds.h"
#include "commands/CCommandPlayWave.h"
#include "platform/CNullAudioDevices.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kStepMs = CMallowbyView::kTimerIntervalMs;
constexpr uint32_t kRate = 44100;
constexpr int kCuts = 24;        // the cuts the loaded playlist names in turn
constexpr int kCutSeconds = 6;   // each cut's length
constexpr int kOutroMs = 2000;   // the playing cut's end-of-music outro
constexpr int kRunMs = 12000;    // the run: the cut, the load at its outro, the new first cut

struct FOLDERS
{
    FOLDERS()
    {
        root = std::filesystem::temp_directory_path() / ("deck_load_bench_" + std::to_string(::getpid()));
        home = (root / "home").string() + "/";
        sysdat = (root / "sysdat").string() + "/";
        audio = (root / "audio").string() + "/";
        std::filesystem::create_directories(home + "USERS/PUBLIC/FILES");
        std::filesystem::create_directories(sysdat);
        std::filesystem::create_directories(audio);
    }
    ~FOLDERS() { std::filesystem::remove_all(root); }

    std::filesystem::path root;
    std::string home;
    std::string sysdat;
    std::string audio;
};

void WriteCut(const std::string& path, int nOutroMs)
{
    CAudioFileHeader header;
    if (nOutroMs != 0)
    {
        header.OutroTime = std::to_string(nOutroMs / 1000) + "." + std::to_string(nOutroMs % 1000 / 100);
        header.OutroFade = "EOM";
    }
    std::string data(static_cast<size_t>(kRate) * 4 * kCutSeconds, '\0');
    for (size_t n = 0; n < data.size(); n += 2)
        data[n] = static_cast<char>(n / 4 % 200);
    std::ofstream(path, std::ios::binary) << BenchCutBytes(header, data, kRate);
}

// One deck on the program around it.
class DeckRun
{
public:
    explicit DeckRun(const FOLDERS& folders) : m_program(folders.sysdat, folders.home, folders.audio) {}

    const AUTOMATION_SERVICES& Services() const { return m_program.m_services; }

    // Line 1 plays the first cut; line 2 is the Load and Start, or a Comment with line 3 playing
    // the cut the loaded playlist begins with.
    void MakeDeck(const std::string& playing, const std::string& loadName, const std::string& firstNew)
    {
        // Each deck starts afresh: no playlist or play state of the run before.
        const std::string sysdat = m_program.m_services.SysdatFolder();
        std::filesystem::remove_all(sysdat);
        std::filesystem::create_directories(sysdat);
        m_pDeck = std::make_unique<CMallowbyView>(m_program.m_services, DECK_HOOKS{}, 0);
        m_pDeck->Create();
        CPlaylist& playlist = m_pDeck->Playlist();
        for (int slot = 0; slot < 2; ++slot)
            playlist.m_PlayEngine.SetDevice(slot, 0, &m_pDeck->AudioOwner());
        PutPlay(playlist, 0, playing);
        if (!loadName.empty())
        {
            playlist.ReplaceLine(1, CreatePlaylistCommand(kTypeLoad));
            dynamic_cast<CCommandLoad&>(*playlist.GetLine(1)).m_strName = loadName;
        }
        else
        {
            playlist.ReplaceLine(1, CreatePlaylistCommand(kTypeComment));
            PutPlay(playlist, 2, firstNew);
        }
    }

    // Runs the deck from its first line for the run's length; the longest step in seconds.
    double Run()
    {
        m_pDeck->OnStart();
        double longest = 0;
        for (int ms = 0; ms < kRunMs; ms += kStepMs)
        {
            m_program.Step(kStepMs);
            longest = std::max(longest,
                               SecondsOf([this] { m_pDeck->OnTimer(CMallowbyView::kTimerId, m_program.m_nTick); }));
        }
        return longest;
    }

    // Ms between the start of the first cut and of the one after it on the device; -1 when
    // fewer than two played.
    double SecondStartMs() const
    {
        std::vector<double> starts;
        for (const NULL_OUTPUT_RECORD& output : m_program.m_devices.GetOutputRecords())
            if (!output.played.empty())
                starts.push_back(output.dStartMs);
        return starts.size() < 2 ? -1 : starts[1] - starts[0];
    }

    bool IsRunning() const { return m_pDeck && m_pDeck->IsRunning(); }
    std::string PlaylistName() const { return m_pDeck->Playlist().m_strName; }

    static void PutPlay(CPlaylist& playlist, int nLine, const std::string& file)
    {
        playlist.ReplaceLine(nLine, CreatePlaylistCommand(kTypePlayWave));
        dynamic_cast<CCommandPlayWave&>(*playlist.GetLine(nLine)).m_strFileName = file;
    }

private:
    CBenchDeckServices m_program;
    std::unique_ptr<CMallowbyView> m_pDeck; // after the program: goes first
};

// The playlist to load: 2400 Play Wave lines naming the cuts in turn.
bool WriteLoadedPlaylist(const FOLDERS& folders, const std::string& path)
{
    DeckRun run(folders);
    CPlaylist playlist(run.Services());
    for (int nLine = 0; nLine < kPlaylistLines; ++nLine)
        DeckRun::PutPlay(playlist, nLine, folders.audio + "C" + std::to_string(nLine % kCuts) + ".wav");
    return playlist.Save(path) != 0;
}

void BM_LoadAndStartOnAPlayingDeck(benchmark::State& state)
{
    const FOLDERS folders;
    WriteCut(folders.audio + "PLAYING.wav", kOutroMs);
    for (int n = 0; n < kCuts; ++n)
        WriteCut(folders.audio + "C" + std::to_string(n) + ".wav", 0);
    if (!WriteLoadedPlaylist(folders, folders.home + "USERS/PUBLIC/FILES/NEW.ply"))
    {
        state.SkipWithError("the playlist to load could not be written");
        return;
    }
    double longestWithLoad = 0;
    double longestWithout = 0;
    // The shortest overlap of the runs.
    double overlapWithLoad = kCutSeconds * 1000;
    double overlapWithout = kCutSeconds * 1000;
    for (auto _ : state)
    {
        {
            DeckRun run(folders);
            run.MakeDeck(folders.audio + "PLAYING.wav", "NEW.ply", "");
            longestWithLoad = std::max(longestWithLoad, run.Run());
            if (run.PlaylistName() != "NEW.ply" || !run.IsRunning())
                state.SkipWithError("the new playlist was not loaded and running");
            overlapWithLoad = std::min(overlapWithLoad, kCutSeconds * 1000 - run.SecondStartMs());
        }
        {
            DeckRun run(folders);
            run.MakeDeck(folders.audio + "PLAYING.wav", "", folders.audio + "C0.wav");
            longestWithout = std::max(longestWithout, run.Run());
            overlapWithout = std::min(overlapWithout, kCutSeconds * 1000 - run.SecondStartMs());
        }
    }
    state.counters["longest_step_with_load_ms"] = longestWithLoad * 1000;
    state.counters["longest_step_without_ms"] = longestWithout * 1000;
    ReportGoalAtMost(state, "ms", longestWithLoad * 1000, kStepMs, longestWithLoad * 1000 / kStepMs, 1);
    state.counters["overlap_with_load_ms"] = overlapWithLoad;
    state.counters["overlap_without_ms"] = overlapWithout;
}
BENCHMARK(BM_LoadAndStartOnAPlayingDeck)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
