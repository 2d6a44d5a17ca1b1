// Fifty automation decks of 2400 loaded lines each (waiting lines, flow lines and play lines),
// all running: what one round of their 50 ms timers costs, with each deck's display refresh and
// end-time cache, as a share of the tick period; and what loading their fifty default files
// costs against a plain read of the same bytes, measured side by side in the same run.
#include "automation/CCommandGoSub.h"
#include "automation/CCommandGoto.h"
#include "automation/CCommandIf.h"
#include "automation/CCommandLabel.h"
#include "automation/CMallowbyView.h"
#include "automation/CPlaylist.h"
#include "automation/CreatePlaylistCommand.h"
#include "automation/IDeckDisplay.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kDecks = 50;
constexpr int kBlock = 40; // lines of one repeated block of the playlist
constexpr int kVisibleRows = 40;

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

// Each block: a label, a GoSub to a short subroutine, play lines (held by the factory until the
// play commands land), comments, and a Goto on to the next block; the last block goes back to the
// top. Every fifth deck waits on an If that holds only after 23:59:58.
void BuildPlaylist(CPlaylist& playlist, bool bWaiting)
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
            put(nBase + n, n % 3 == 0 ? kTypePlayWave : kTypeComment);
        dynamic_cast<CJumpCommand&>(put(nBase + 20, kTypeGoto)).m_nTarget =
            nBase + kBlock < kPlaylistLines ? nBase + kBlock : 0;
        for (int n = 30; n < 35; ++n)
            put(nBase + n, kTypeComment);
        put(nBase + 35, kTypeReturnSub);
    }
    if (bWaiting)
    {
        auto& test = dynamic_cast<CCommandIf&>(put(2, kTypeIf));
        test.m_settings = CCommandIf::SETTINGS{};
        test.m_settings.bAfter = 1;
        test.m_settings.nHour = 23;
        test.m_settings.nMinute = 59;
        test.m_settings.nSecond = 58;
        test.m_settings.nTarget = 2;
    }
}

class DeckTickBench : public benchmark::Fixture
{
public:
    void SetUp(const benchmark::State&) override
    {
        m_folder = (std::filesystem::temp_directory_path() / ("deck_tick_bench_" + std::to_string(::getpid()))).string() + "/";
        std::filesystem::create_directories(m_folder);
        m_services.pCommandsToSkip = &m_skip;
        m_services.Now = [this] { return m_start + static_cast<int64_t>(m_nTick / 1000); };
        m_services.TickMs = [this] { return m_nTick; };
        m_services.AppTickMs = [this] { return m_nTick; };
        m_services.SysdatFolder = [this] { return m_folder; };
        SetPlaylistCommandServices(&m_services);
        for (int nDeck = 0; nDeck < kDecks; ++nDeck)
        {
            m_decks.push_back(std::make_unique<CMallowbyView>(m_services, DECK_HOOKS{}, nDeck));
            CMallowbyView& deck = *m_decks.back();
            deck.Create();
            m_displays.push_back(std::make_unique<PaintingDisplay>(deck));
            deck.SetDisplay(m_displays.back().get());
            BuildPlaylist(deck.Playlist(), nDeck % 5 == 0);
            deck.Playlist().SaveToDefault();
            deck.OnStart();
        }
    }
    void TearDown(const benchmark::State&) override
    {
        m_decks.clear();
        m_displays.clear();
        SetPlaylistCommandServices(nullptr);
        std::filesystem::remove_all(m_folder);
    }

protected:
    std::string m_folder;
    uint64_t m_nTick = 1000000;
    CTime m_start{CTime(2025, 3, 10, 9, 0, 0) - 1000};
    std::array<bool, kPlaylistCommandTypeCount> m_skip{};
    AUTOMATION_SERVICES m_services;
    std::vector<std::unique_ptr<CMallowbyView>> m_decks;
    std::vector<std::unique_ptr<PaintingDisplay>> m_displays;
};

double SecondsOf(const auto& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
} // namespace

// One round: every deck's timer once; the virtual clock moves 50 ms per round, so display
// refreshes, play-state saves and the hourly full redraw fall due as they would.
BENCHMARK_DEFINE_F(DeckTickBench, FiftyDecksOneRound)(benchmark::State& state)
{
    double seconds = 0;
    for (auto _ : state)
    {
        m_nTick += CMallowbyView::kTimerIntervalMs;
        seconds += SecondsOf([this] {
            for (auto& pDeck : m_decks)
                pDeck->OnTimer(CMallowbyView::kTimerId, m_nTick);
        });
    }
    for (auto& pDeck : m_decks)
        if (!pDeck->IsRunning())
            state.SkipWithError("a deck stopped");
    const double perRound = seconds / static_cast<double>(state.iterations());
    state.counters["round_ms"] = perRound * 1000;
    state.counters["share_of_tick"] = perRound * 1000 / CMallowbyView::kTimerIntervalMs;
}
BENCHMARK_REGISTER_F(DeckTickBench, FiftyDecksOneRound)->Unit(benchmark::kMicrosecond)->Iterations(2000);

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
    state.counters["load_ms"] = loadSeconds / static_cast<double>(state.iterations()) * 1000;
    state.counters["load_x_plain_read"] = loadSeconds / readSeconds;
}
BENCHMARK_REGISTER_F(DeckTickBench, LoadFiftyDefaultFiles)->Unit(benchmark::kMillisecond)->Iterations(20);
