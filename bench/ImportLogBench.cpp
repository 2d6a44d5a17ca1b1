// A day's traffic log of 4,000 lines imported into a deck playlist of 200 breaks with 500 cuts on
// disk, against a plain line-by-line read of the same log: the import should stay within 20
// times the read. Beside it, each part of the import's work done alone with the program's own
// code, against the same read: the log's lines parsed into records, every record's cart looked
// up (warm: through the rotation engine's folder listing and the metadata cache), and the
// placed carts' Play Wave lines made and put after their breaks. What the parts leave of the
// import goes to the lines' end times and the report.
#include "audio/CAudioFileHeaderCache.h"
#include "automation/AutomationServices.h"
#include "automation/playlist/CPlayRotationEngine.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CScheduledSlotCommand.h"
#include "automation/commands/CommandTypes.h"
#include "automation/commands/CreatePlaylistCommand.h"
#include "commands/CCommandPlayWave.h"
#include "commands/PlayCommandServices.h"
#include "core/CFileString.h"
#include "core/settings/CIniCache.h"
#include "import/CImportLogStatusDlg.h"
#include "import/ImportLogSettings.h"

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
constexpr int kSpotsPerBreak = 10;
constexpr int kBreakSpacingSeconds = 86400 / kBreaks;

struct IMPORT_DAY
{
    IMPORT_DAY()
    {
        dir = std::filesystem::temp_directory_path() / ("import_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "audio");
        for (int i = 0; i < kCuts; ++i)
        {
            CAudioFileHeader header;
            header.Description = "Spot " + std::to_string(i);
            std::ofstream(dir / "audio" / fmt::sprintf("SP%04d.wav", i), std::ios::binary)
                << BenchCutBytes(header, std::string(17640, '\x11'));
        }
        // A station's cut folder was filled long before its logs are imported. Its time is set an
        // hour back, so the folder's listing counts as settled, as it would on the air.
        const auto audio = dir / "audio";
        std::filesystem::last_write_time(audio, std::filesystem::last_write_time(audio) - std::chrono::hours(1));
        // Each break's ten spots, and as many lines again between the breaks.
        std::ofstream log(dir / "day.log", std::ios::binary);
        for (int b = 0; b < kBreaks; ++b)
            for (int s = 0; s < 2 * kSpotsPerBreak; ++s)
            {
                const int second = b * kBreakSpacingSeconds + (s < kSpotsPerBreak ? s * 5 : 120 + s);
                log << fmt::sprintf("%02d:%02d:%02d SP%04d\r\n", second / 3600, second / 60 % 60, second % 60,
                                    (b * 20 + s) % kCuts);
            }
        logPath = (dir / "day.log").string();
    }
    ~IMPORT_DAY() { std::filesystem::remove_all(dir); }

    std::filesystem::path dir;
    std::string logPath;
};

IMPORT_DAY& Day()
{
    static IMPORT_DAY day;
    return day;
}

void AddBreaks(CPlaylist& playlist)
{
    for (int b = 0; b < kBreaks; ++b)
    {
        auto pBreak = CreatePlaylistCommand(kTypeScheduledBreak);
        auto& slot = dynamic_cast<CScheduledSlotCommand&>(*pBreak).m_slot;
        const int second = b * kBreakSpacingSeconds;
        slot.nHour = second / 3600;
        slot.nMinute = second / 60 % 60;
        slot.nSecond = second % 60;
        slot.nLength = 60;
        playlist.ReplaceLine(b, std::move(pBreak));
    }
}

// Reads the log's records as the import's settings read them, passing each to the function.
template <class Each>
void ParseLog(const std::string& path, IMPORT_SETTINGS& settings, char cTimeDelimiter, Each&& each)
{
    CFileString file;
    file.Open(path, CFile::modeRead);
    std::string line;
    IMPORT_RECORD record;
    while (file.ReadString(line))
        if (ReadLogLine(line, settings, cTimeDelimiter, record) == LOG_LINE_RESULT::kRecord)
            each(record);
}

// Seconds of each part of the import, done alone.
struct IMPORT_PARTS
{
    double parse = 0;
    double lookups = 0;
    double lines = 0;
};

void BM_TrafficImportAgainstPlainRead(benchmark::State& state)
{
    IMPORT_DAY& day = Day();
    CIniCache ini;
    ini.m_strDefaultFile = (day.dir / "user.ini").string();
    ini.PutInt("Automation", "ImportTrafficCartOffset", 10);
    ini.PutInt("Automation", "ImportTrafficCartLength", 6);
    ini.PutInt("Automation", "ImportTrafficThrottlePercent", 100);
    CAudioFileHeaderCache cache;
    CPlayRotationEngine engine(cache, 30000);
    engine.m_settings.strDefaultPlayPath = (day.dir / "audio").string() + "/";
    AUTOMATION_SERVICES services;
    services.pSettings = &ini;
    services.pRotationEngine = &engine;
    PLAY_COMMAND_SETTINGS playSettings;
    PLAY_COMMAND_SERVICES play;
    play.pSettings = &playSettings;
    play.pHeaderCache = &cache;
    SetPlaylistCommandServices(&services);
    RegisterPlayCommands(&play);
    double importSeconds = 0;
    double plainSeconds = 0;
    // The runs after the first find every cut's header in the cache.
    double warmImportSeconds = 0;
    double warmPlainSeconds = 0;
    bool bFirstRun = true;
    IMPORT_PARTS parts;
    for (auto _ : state)
    {
        CPlaylist playlist(services);
        AddBreaks(playlist);
        CImportLogStatusDlg import(services, {});
        import.LoadSettings(playlist, kImportTraffic);
        import.m_settings.strImportFolder = engine.m_settings.strDefaultPlayPath;
        import.m_strLogPath = day.logPath;
        import.m_nYear = 2025;
        import.m_nMonth = 3;
        import.m_nDay = 11;
        import.m_bShowReport = false;
        const double runSeconds = SecondsOf([&] {
            while (!import.Step(services.GetAppTick()))
            {
            }
        });
        importSeconds += runSeconds;
        if (playlist.GetLine(1)->GetType() != kTypePlayWave)
            state.SkipWithError("the first break received nothing");
        const double readSeconds = SecondsOf([&] {
            CFileString file;
            file.Open(day.logPath, CFile::modeRead);
            std::string line;
            size_t lines = 0;
            while (file.ReadString(line))
                ++lines;
            benchmark::DoNotOptimize(lines);
        });
        plainSeconds += readSeconds;
        if (!bFirstRun)
        {
            // The parts, each as the import does it, after the first run has filled the caches.
            IMPORT_SETTINGS& settings = import.m_settings;
            const char cDelimiter = import.m_run.cTimeDelimiter;
            parts.parse += SecondsOf([&] {
                size_t nRecords = 0;
                ParseLog(day.logPath, settings, cDelimiter, [&](const IMPORT_RECORD&) { ++nRecords; });
                benchmark::DoNotOptimize(nRecords);
            });
            std::vector<IMPORT_RECORD> records;
            ParseLog(day.logPath, settings, cDelimiter, [&](IMPORT_RECORD record) {
                record.lineTime = CTime(2025, 3, 11, record.nHour, record.nMinute, record.nSecond);
                records.push_back(std::move(record));
            });
            const std::string& folder = import.m_settings.strImportFolder;
            std::vector<std::string> placed;
            parts.lookups += SecondsOf([&] {
                for (const IMPORT_RECORD& record : records)
                {
                    std::string list, path, extension;
                    CPlayRotationEngine::HeaderPtr pHeader;
                    int nFound = 0, nValid = 0, nRejected = 0;
                    bool bFromRotation = false;
                    engine.GetAudioFileFast(folder, record.strCart, !import.m_run.bObeyStartAndStopDates,
                                            &record.lineTime, true, import.m_run.bUseRotationsInLogs,
                                            !engine.m_settings.bPlayWaveNameCodeCanStoreRotations, &list, &path,
                                            &pHeader, &nFound, &nValid, &nRejected, &bFromRotation,
                                            CPlayRotationEngine::kDefaultDepth, &extension);
                    benchmark::DoNotOptimize(nFound);
                }
            });
            // The carts the import placed, break by break, as its lines.
            for (int nLine = 0; nLine < playlist.GetLineCount(); ++nLine)
                if (const auto* pPlay = dynamic_cast<const CCommandPlayWave*>(playlist.GetLine(nLine)))
                    placed.push_back(pPlay->m_strFileName);
            CPlaylist lines(services);
            AddBreaks(lines);
            const int nPerBreak = static_cast<int>(placed.size()) / kBreaks;
            parts.lines += SecondsOf([&] {
                std::vector<std::unique_ptr<CPlaylistCommand>> run;
                for (int b = 0; b < kBreaks; ++b)
                {
                    for (int n = 0; n < nPerBreak; ++n)
                    {
                        std::unique_ptr<CPlaylistCommand> pLine = lines.MakeLine(kTypePlayWave);
                        dynamic_cast<CCommandPlayWave&>(*pLine).m_strFileName =
                            placed[static_cast<size_t>(b * nPerBreak + n)];
                        run.push_back(std::move(pLine));
                    }
                    lines.InsertLines(b * (nPerBreak + 1) + 1, run);
                }
            });
            warmImportSeconds += runSeconds;
            warmPlainSeconds += readSeconds;
        }
        bFirstRun = false;
    }
    RegisterPlayCommands(nullptr);
    SetPlaylistCommandServices(nullptr);
    if (warmPlainSeconds > 0)
    {
        state.counters["warm_import_x_plain"] = warmImportSeconds / warmPlainSeconds;
        state.counters["parse_x_plain"] = parts.parse / warmPlainSeconds;
        state.counters["lookups_x_plain"] = parts.lookups / warmPlainSeconds;
        state.counters["lines_x_plain"] = parts.lines / warmPlainSeconds;
    }
    const double runs = static_cast<double>(state.iterations());
    ReportGoalAtMost(state, "ms", importSeconds / runs * 1e3, plainSeconds / runs * 1e3, importSeconds / plainSeconds,
                     20);
}
BENCHMARK(BM_TrafficImportAgainstPlainRead)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
