// A day's scheduler log of 4,000 lines built into a deck playlist by the playlist builder, with
// 500 cuts on disk and a break macro playlist inserted 200 times, against a plain line-by-line
// read of the same log. Most of the builder's time goes to the file lookups (through the rotation
// engine's folder listing and the metadata cache) and to the playlist's inserts and macro loads.
#include "audio/CAudioFileHeaderCache.h"
#include "automation/AutomationServices.h"
#include "automation/playlist/CPlayRotationEngine.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CScheduledSlotCommand.h"
#include "automation/commands/CommandTypes.h"
#include "automation/commands/CreatePlaylistCommand.h"
#include "commands/PlayCommandServices.h"
#include "core/CFileString.h"
#include "core/settings/CIniCache.h"
#include "import/CBuildPlaylistDlg.h"

#include "bench/BenchCuts.h"
#include "bench/BenchGoal.h"
#include "bench/BenchSeconds.h"

#include <benchmark/benchmark.h>
#include <fmt/printf.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace
{
constexpr int kCuts = 500;
constexpr int kBreaks = 200;
constexpr int kLinesPerBreak = 20;

// The log's lines: per break an "ef" line with its time (the break macro), seven cuts on disk
// and twelve notes the builder leaves out (names of no file, not scheduled), so the playlist
// holds 1,800 lines.
std::string BreakLine(int nBreak)
{
    const int second = nBreak * (86400 / kBreaks);
    std::string line(140, ' ');
    line.replace(14, 10, fmt::sprintf("Break %03d", nBreak));
    line.replace(69, 9, fmt::sprintf("%02d:%02d:%02dX", second / 3600, second / 60 % 60, second % 60));
    line.replace(129, 2, "ef");
    return line;
}

struct BUILD_DAY
{
    BUILD_DAY()
    {
        dir = std::filesystem::temp_directory_path() / ("builder_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "audio");
        std::filesystem::create_directories(dir / "home/USERS/PUBLIC/FILES");
        for (int i = 0; i < kCuts; ++i)
        {
            CAudioFileHeader header;
            header.Description = "Song " + std::to_string(i);
            std::ofstream(dir / "audio" / fmt::sprintf("SO%04d.wav", i), std::ios::binary)
                << BenchCutBytes(header, std::string(17640, '\x11'));
        }
        std::ofstream log(dir / "day.log", std::ios::binary);
        for (int b = 0; b < kBreaks; ++b)
        {
            log << BreakLine(b) << "\r\n";
            for (int s = 1; s < kLinesPerBreak; ++s)
                log << (s % 3 == 1 ? fmt::sprintf("SO%04d    Title %d   Artist", (b * kLinesPerBreak + s) % kCuts, s)
                              : fmt::sprintf("NOTE%05d remark", b * kLinesPerBreak + s))
                    << "\r\n";
        }
        logPath = (dir / "day.log").string();
        // The audio folder as a day's log finds it: last changed a while before the build, not in
        // the moment before, so its listing may be kept between look-ups.
        std::filesystem::last_write_time(dir / "audio",
                                         std::filesystem::file_time_type::clock::now() - std::chrono::minutes(1));
    }
    ~BUILD_DAY() { std::filesystem::remove_all(dir); }

    std::filesystem::path dir;
    std::string logPath;
};

BUILD_DAY& Day()
{
    static BUILD_DAY day;
    return day;
}

// The break macro: a Scheduled Break at 00:00:00 that the break's time moves.
void WriteBreakMacro(const AUTOMATION_SERVICES& services, const std::string& path)
{
    CPlaylist macro(services);
    auto pBreak = CreatePlaylistCommand(kTypeScheduledBreak);
    dynamic_cast<CScheduledSlotCommand&>(*pBreak).m_slot.nLength = 120;
    macro.ReplaceLine(0, std::move(pBreak));
    macro.ReplaceLine(1, CreatePlaylistCommand(kTypeComment));
    macro.Save(path);
}

void BM_PlaylistBuildAgainstPlainRead(benchmark::State& state)
{
    BUILD_DAY& day = Day();
    CIniCache ini;
    ini.m_strDefaultFile = (day.dir / "user.ini").string();
    CAudioFileHeaderCache cache;
    CPlayRotationEngine engine(cache, 30000);
    engine.m_settings.strDefaultPlayPath = (day.dir / "audio").string() + "/";
    AUTOMATION_SERVICES services;
    services.pSettings = &ini;
    services.pRotationEngine = &engine;
    const std::string home = (day.dir / "home").string() + "/";
    services.HomeFolder = [home] { return home; };
    PLAY_COMMAND_SETTINGS playSettings;
    PLAY_COMMAND_SERVICES play;
    play.pSettings = &playSettings;
    play.pHeaderCache = &cache;
    SetPlaylistCommandServices(&services);
    RegisterPlayCommands(&play);
    WriteBreakMacro(services, services.SharedFilesFolder() + "zzEF.ply");
    double buildSeconds = 0;
    double plainSeconds = 0;
    for (auto _ : state)
    {
        CPlaylist playlist(services);
        CBuildPlaylistDlg build(services, {});
        build.SetDeck(playlist, 1);
        build.m_strLogPath = day.logPath;
        build.m_nYear = 2025;
        build.m_nMonth = 3;
        build.m_nDay = 11;
        buildSeconds += SecondsOf([&] {
            while (!build.Step(services.GetTick()))
            {
            }
        });
        if (playlist.GetLine(0)->GetType() != kTypeScheduledBreak || playlist.GetLine(2)->GetType() != kTypePlayWave)
            state.SkipWithError("the build placed no break macro or no cut");
        plainSeconds += SecondsOf([&] {
            CFileString file;
            file.Open(day.logPath, CFile::modeRead);
            std::string line;
            size_t lines = 0;
            while (file.ReadString(line))
                ++lines;
            benchmark::DoNotOptimize(lines);
        });
    }
    RegisterPlayCommands(nullptr);
    SetPlaylistCommandServices(nullptr);
    state.counters["build_x_plain"] = buildSeconds / plainSeconds;
    // The goal is the time itself: 100 ms for the day's log.
    const double buildMs = buildSeconds / static_cast<double>(state.iterations()) * 1e3;
    ReportGoalAtMost(state, "ms", buildMs, 100, buildMs / 100, 1.0);
}
BENCHMARK(BM_PlaylistBuildAgainstPlainRead)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
