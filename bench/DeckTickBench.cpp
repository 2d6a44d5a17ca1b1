// Fifty automation decks of 2400 loaded lines each (flow lines, comments and Play Wave lines), all
// running and playing: their Play Wave lines name 24 short cuts, WAV or MP3, that the lines look up
// in the program's one header cache and play on the null device, which discards the bytes. What one
// round of their 50 ms timers costs, with each deck's display refresh and end-time cache, as a
// share of the tick period (goal under 5 % on average, and no round over one tick), with the decks
// changing cuts in lock-step (all on the same round) or staggered over a cut's length; the mean
// round is shown with its 99th percentile and its worst. And what loading their fifty default
// files costs against a plain read of the same bytes, measured side by side in the same run.
// Beside the MP3 rounds, what a bare FFmpeg decode of the audio fifty decks play in one round costs
// (decode_floor_ms): no deck can play a compressed cut for less.
#include "automation/commands/CCommandGoSub.h"
#include "automation/commands/CCommandGoto.h"
#include "automation/commands/CCommandLabel.h"
#include "automation/deck/CMallowbyView.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CreatePlaylistCommand.h"
#include "automation/deck/IDeckDisplay.h"
#include "bench/BareDecode.h"
#include "bench/BenchCuts.h"
#include "bench/BenchDeckServices.h"
#include "bench/BenchEncode.h"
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
#include <set>
#include <span>
#include <string>
#include <vector>

namespace
{
constexpr int kDecks = 50;
constexpr int kBlock = 40; // lines of one repeated block of the playlist
constexpr int kVisibleRows = 40;
constexpr int kCuts = 24;
constexpr int kCutSeconds = 4;
constexpr uint32_t kRate = 44100;
// Rounds of the timers a cut lasts.
constexpr int kCutRounds = kCutSeconds * 1000 / CMallowbyView::kTimerIntervalMs;

// The benchmark's arguments: the cuts' kind, and whether the decks change cuts on the same round.
enum CUT_KIND : int64_t
{
    kWavCuts,
    kMp3Cuts,
};
enum CUT_CHANGES : int64_t
{
    kLockStep,
    kStaggered,
};

int16_t CutSample(int number, int64_t nFrame, int nChannel)
{
    return static_cast<int16_t>((nFrame * (number + 1 + nChannel)) % 200 * 100 - 10000);
}

// A short 16-bit stereo cut with its tagged block after the data.
std::string CutBytes(int number)
{
    CAudioFileHeader header;
    header.Description = "Cut " + std::to_string(number);
    header.Category = "Music";
    std::string data(static_cast<size_t>(kRate) * 4 * kCutSeconds, '\0');
    for (size_t n = 0; n < data.size(); n += 2)
    {
        const int16_t sample = CutSample(number, static_cast<int64_t>(n / 4), static_cast<int>(n / 2 % 2));
        data[n] = static_cast<char>(sample & 0xFF);
        data[n + 1] = static_cast<char>((sample >> 8) & 0xFF);
    }
    return BenchCutBytes(header, data, kRate);
}

// The cut of the given number in the folder, of the given kind: false when it could not be made.
bool MakeCut(const std::string& folder, int number, CUT_KIND kind)
{
    if (kind == kWavCuts)
        return static_cast<bool>(std::ofstream(folder + "C" + std::to_string(number) + ".wav", std::ios::binary)
                                 << CutBytes(number));
    return EncodeBenchFile(folder + "C" + std::to_string(number) + ".mp3", "mp3", "libmp3lame", kRate, 2, kCutSeconds,
                           [number](int64_t nFrame, int nChannel) { return CutSample(number, nFrame, nChannel); });
}

// A window that paints the rows it is asked to redraw (those in view), every column, the end
// time included.
class PaintingDisplay : public IDeckDisplay
{
public:
    explicit PaintingDisplay(CMallowbyView& deck) : m_deck(deck) {}
    void RedrawRows(int nFirst, int nLast) override
    {
        const int nTop = std::max(0, m_deck.Playlist().m_nCurrentCommand - kVisibleRows / 2);
        for (int nLine = std::max(nFirst, nTop); nLine <= std::min(nLast, nTop + kVisibleRows); ++nLine)
            Paint(nLine);
    }
    void RedrawAll() override { RedrawRows(0, kPlaylistLines - 1); }
    void SelectLine(int) override {}
    void DeselectAll() override {}
    void ShowLine(int) override {}
    int GetFirstSelectedRow() const override { return -1; }
    bool IsInputPending() override { return false; }
    void UpdateTitle() override {}
    void UpdateControls() override {}
    void SyncColumnWidths() override {}

    size_t m_nPainted = 0;

private:
    void Paint(int nLine)
    {
        CPlaylistCommand* pLine = m_deck.Playlist().GetLine(nLine);
        std::string text;
        pLine->GetName(text);
        m_nPainted += text.size();
        pLine->GetParameters(text, nLine);
        m_nPainted += text.size();
        pLine->FormatEndTime(text, nLine, false);
        m_nPainted += text.size();
        pLine->FormatLength(text, nLine, false);
        m_nPainted += text.size();
    }

    CMallowbyView& m_deck;
};

// Each block: a label, a GoSub to a short subroutine, Play Wave lines naming the cuts in turn,
// comments, and a Goto on to the next block; the last block goes back to the top.
void BuildPlaylist(CPlaylist& playlist, const std::string& audioFolder, const char* extension, int nDeck)
{
    const auto put = [&playlist](int nLine, int nType) -> CPlaylistCommand& {
        playlist.ReplaceLine(nLine, CreatePlaylistCommand(nType));
        return *playlist.GetLine(nLine);
    };
    for (int nBase = 0; nBase + kBlock <= kPlaylistLines; nBase += kBlock)
    {
        dynamic_cast<CCommandLabel&>(put(nBase, kTypeLabel)).m_strName = "Block" + std::to_string(nBase);
        dynamic_cast<CJumpCommand&>(put(nBase + 1, kTypeGoSub)).m_nTarget = nBase + 30;
        for (int n = 2; n < 20; ++n)
            if (n % 3 == 0)
                dynamic_cast<CCommandPlayWave&>(put(nBase + n, kTypePlayWave)).m_strFileName =
                    audioFolder + "C" + std::to_string((nDeck + nBase + n) % kCuts) + extension;
            else
                put(nBase + n, kTypeComment);
        dynamic_cast<CJumpCommand&>(put(nBase + 20, kTypeGoto)).m_nTarget =
            nBase + kBlock < kPlaylistLines ? nBase + kBlock : 0;
        for (int n = 30; n < 35; ++n)
            put(nBase + n, kTypeComment);
        put(nBase + 35, kTypeReturnSub);
    }
}

class DeckTickBench : public benchmark::Fixture
{
public:
    // The arguments are the cuts' kind and how the decks change cuts.
    void SetUp(const benchmark::State& state) override
    {
        const auto kind = static_cast<CUT_KIND>(state.range(0));
        const auto changes = static_cast<CUT_CHANGES>(state.range(1));
        const std::string root =
            (std::filesystem::temp_directory_path() / ("deck_tick_bench_" + std::to_string(::getpid()))).string() + "/";
        m_folder = root + "sysdat/";
        m_home = root + "home/";
        m_audio = root + "audio/";
        std::filesystem::create_directories(m_folder);
        std::filesystem::create_directories(m_home);
        std::filesystem::create_directories(m_audio);
        m_bCutsMade = true;
        for (int n = 0; n < kCuts; ++n)
            m_bCutsMade = m_bCutsMade && MakeCut(m_audio, n, kind);
        m_pProgram = std::make_unique<CBenchDeckServices>(m_folder, m_home, m_audio);
        // Nothing keeps the bytes played: the decks run for minutes of audio.
        m_playedOutputs.clear();
        m_pProgram->m_devices.TakePlayedBytes([this](const NULL_OUTPUT_RECORD& record, int64_t, std::span<const uint8_t>) {
            m_playedOutputs.insert(record.nStreamId);
        });
        for (int nDeck = 0; nDeck < kDecks; ++nDeck)
        {
            m_decks.push_back(std::make_unique<CMallowbyView>(m_pProgram->m_services, DECK_HOOKS{}, nDeck));
            CMallowbyView& deck = *m_decks.back();
            deck.Create();
            for (int slot = 0; slot < 2; ++slot)
                deck.Playlist().m_PlayEngine.SetDevice(slot, 0, &deck.AudioOwner());
            m_displays.push_back(std::make_unique<PaintingDisplay>(deck));
            deck.SetDisplay(m_displays.back().get());
            BuildPlaylist(deck.Playlist(), m_audio, kind == kMp3Cuts ? ".mp3" : ".wav", nDeck);
            deck.Playlist().SaveToDefault();
        }
        StartDecks(changes);
    }
    void TearDown(const benchmark::State&) override
    {
        m_decks.clear();
        m_displays.clear();
        m_pProgram.reset();
        std::filesystem::remove_all(std::filesystem::path(m_folder).parent_path().parent_path());
    }

    // Output streams that played some audio.
    int PlayedOutputs() const { return static_cast<int>(m_playedOutputs.size()); }

    // Seconds a bare FFmpeg decode of the cuts takes for one second of their audio.
    double BareDecodeSecondsPerAudioSecond() const
    {
        int64_t frames = 0;
        const double seconds = SecondsOf([&] {
            for (int n = 0; n < kCuts; ++n)
                frames += std::max<int64_t>(DecodeFrames(m_audio + "C" + std::to_string(n) + ".mp3", [](const AVFrame&) {}), 0);
        });
        return frames > 0 ? seconds / (static_cast<double>(frames) / kRate) : 0;
    }

protected:
    // Lock-step: all decks start at once, so they change cuts on the same round. Staggered: they
    // start one after another over a cut's length, the rounds between played untimed.
    void StartDecks(CUT_CHANGES changes)
    {
        if (changes == kLockStep)
        {
            for (auto& pDeck : m_decks)
                pDeck->OnStart();
            return;
        }
        size_t nStarted = 0;
        for (int nRound = 0; nStarted < m_decks.size(); ++nRound)
        {
            for (; nStarted < m_decks.size() && static_cast<int>(nStarted) * kCutRounds / kDecks <= nRound; ++nStarted)
                m_decks[nStarted]->OnStart();
            m_pProgram->Step(CMallowbyView::kTimerIntervalMs);
            for (size_t n = 0; n < nStarted; ++n)
                m_decks[n]->OnTimer(CMallowbyView::kTimerId, m_pProgram->m_nTick);
        }
    }

    bool m_bCutsMade = false;
    std::string m_folder;
    std::string m_home;
    std::string m_audio;
    std::unique_ptr<CBenchDeckServices> m_pProgram;
    std::vector<std::unique_ptr<CMallowbyView>> m_decks;
    std::vector<std::unique_ptr<PaintingDisplay>> m_displays;
    std::set<int> m_playedOutputs; // streams that played some audio
};

} // namespace

// One round: every deck's timer once; the virtual clock moves 50 ms per round, and the device
// plays that much (untimed: the sound card's work), so display refreshes, play-state saves,
// refills and the starts of the next cuts fall due as they would.
BENCHMARK_DEFINE_F(DeckTickBench, FiftyDecksOneRound)(benchmark::State& state)
{
    if (!m_bCutsMade)
    {
        state.SkipWithError("the cuts could not be made");
        return;
    }
    BENCH_TIMES round;
    std::vector<double> rounds;
    rounds.reserve(static_cast<size_t>(state.max_iterations));
    for (auto _ : state)
    {
        m_pProgram->Step(CMallowbyView::kTimerIntervalMs);
        const double before = round.seconds;
        round.Add([this] {
            for (auto& pDeck : m_decks)
                pDeck->OnTimer(CMallowbyView::kTimerId, m_pProgram->m_nTick);
        });
        rounds.push_back(round.seconds - before);
    }
    for (auto& pDeck : m_decks)
        if (!pDeck->IsRunning())
            state.SkipWithError("a deck stopped");
    // Each deck went on to at least a third cut.
    const int nPlayed = PlayedOutputs();
    if (nPlayed < kDecks * 3)
        state.SkipWithError("the decks did not play their cuts");
    state.counters["cuts_played"] = nPlayed;
    // The goal is the wall clock's: the timer waits for whatever a round waits on (the disk's
    // syncs of play-state saves among them), which the CPU time leaves out.
    ReportMsPerRun(state, "round_cpu_ms", round.cpuSeconds);
    const double perRound = round.seconds / static_cast<double>(state.iterations());
    ReportGoalAtMost(state, "ms", perRound * 1000, CMallowbyView::kTimerIntervalMs,
                     perRound * 1000 / CMallowbyView::kTimerIntervalMs, 0.05);
    if (state.range(0) == kMp3Cuts)
    {
        const double floorMs = BareDecodeSecondsPerAudioSecond() * kDecks * CMallowbyView::kTimerIntervalMs;
        state.counters["decode_floor_ms"] = floorMs;
        state.counters["x_decode_floor"] = floorMs > 0 ? perRound * 1000 / floorMs : 0;
    }
    std::sort(rounds.begin(), rounds.end());
    ReportSpread(state, rounds[rounds.size() * 99 / 100] * 1000, rounds.back() * 1000, 1.0);
}
BENCHMARK_REGISTER_F(DeckTickBench, FiftyDecksOneRound)
    ->ArgNames({"mp3", "staggered"})
    ->ArgsProduct({{kWavCuts, kMp3Cuts}, {kLockStep, kStaggered}})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2000);

// The fifty default files loaded into the decks' playlists against reading their bytes.
BENCHMARK_DEFINE_F(DeckTickBench, LoadFiftyDefaultFiles)(benchmark::State& state)
{
    double loadSeconds = 0;
    double readSeconds = 0;
    size_t bytes = 0;
    for (auto _ : state)
    {
        readSeconds += SecondsOf([&] {
            for (auto& pDeck : m_decks)
            {
                std::ifstream file(pDeck->Playlist().DefaultFileName(), std::ios::binary);
                std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
                bytes += data.size();
                benchmark::DoNotOptimize(data);
            }
        });
        loadSeconds += SecondsOf([&] {
            for (auto& pDeck : m_decks)
            {
                pDeck->Playlist().Stop();
                if (!pDeck->Playlist().Load(pDeck->Playlist().DefaultFileName(), false, nullptr))
                    state.SkipWithError("a default file did not load");
            }
        });
    }
    state.counters["bytes_per_pass"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
    ReportMsPerRun(state, "load_ms", loadSeconds);
    state.counters["load_x_plain_read"] = loadSeconds / readSeconds;
}
BENCHMARK_REGISTER_F(DeckTickBench, LoadFiftyDefaultFiles)
    ->ArgNames({"mp3", "staggered"})
    ->Args({kWavCuts, kLockStep})
    ->Unit(benchmark::kMillisecond)->Iterations(20);
