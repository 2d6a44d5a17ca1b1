// The soak driver: lays out a station home of hourly logs for every deck, runs the whole program
// on it (a child process on the stepped clock) for hours of program time, kills the program with
// SIGKILL at seeded random moments and starts it again on the same home, then prints one table
// of what aired against the logs and of what the program cost. Ends non-zero when a count is
// above its goal.
//
//   soak [--hours H] [--decks N] [--kills K] [--seed S] [--home DIR] [--cuts DIR]
//   soak --hours H --decks N [--seed S] --replay HOME   (the table of a run kept on HOME again)
//
// Without --kills, about one kill an hour in the first three quarters of the run, so that the
// last start runs long enough to show whether memory and open files stay flat.
#include "SoakChild.h"
#include "SoakPlan.h"
#include "SoakTally.h"
#include "support/CrashChild.h"

#include "shell/startup/DemoHome.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <sstream>

namespace soak
{
namespace
{

struct OPTIONS
{
    int nHours = 24;
    int nDecks = 10;
    int nKills = -1;
    uint32_t nSeed = 1;
    std::string home;
    std::string cuts;
    bool bReplay = false; // tally the journal of the run on the home again
};

bool ParseOptions(int argc, char** argv, OPTIONS& options)
{
    for (int n = 1; n < argc; ++n)
    {
        const std::string name = argv[n];
        if (n + 1 >= argc)
            return false;
        const std::string value = argv[++n];
        if (name == "--hours")
            options.nHours = std::stoi(value);
        else if (name == "--decks")
            options.nDecks = std::stoi(value);
        else if (name == "--kills")
            options.nKills = std::stoi(value);
        else if (name == "--seed")
            options.nSeed = static_cast<uint32_t>(std::stoul(value));
        else if (name == "--home")
            options.home = value;
        else if (name == "--cuts")
            options.cuts = value;
        else if (name == "--replay")
        {
            options.home = value;
            options.bReplay = true;
        }
        else
            return false;
    }
    return options.nHours > 0 && options.nDecks > 0 && options.nDecks <= MaxDecks();
}

// The program time of each kill, in order: spread over the first part of the run.
std::vector<int64_t> KillMoments(const OPTIONS& options, int64_t nRunMs)
{
    const int nKills = options.nKills >= 0 ? options.nKills : options.nHours * 3 / 4;
    const int64_t nSpanMs = options.nKills >= 0 ? nRunMs * 3 / 5 : nRunMs * 3 / 4;
    std::mt19937 random(options.nSeed * 7919 + 1);
    std::uniform_real_distribution<double> within(0.1, 0.9);
    std::vector<int64_t> moments;
    for (int n = 0; n < nKills; ++n)
        moments.push_back(static_cast<int64_t>((n + within(random)) * static_cast<double>(nSpanMs) / nKills));
    return moments;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The program's resident memory, open files and CPU seconds so far. The cuts on air are open
// by design, more of them in an overlap and none in a Delay For: they are left out, so that
// what is counted can only grow by a leak.
void Measure(pid_t pid, const std::string& audio, SAMPLE& sample)
{
    const std::string proc = "/proc/" + std::to_string(pid) + "/";
    std::istringstream status(ReadFile(proc + "status"));
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            sample.nRssKb = std::stol(line.substr(6));
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator(proc + "fd", error); !error && it != std::filesystem::directory_iterator();
         it.increment(error))
    {
        std::error_code unreadable;
        const std::string target = std::filesystem::read_symlink(it->path(), unreadable).string();
        sample.nOpenFiles += target.rfind(audio, 0) == 0 ? 0 : 1;
    }
    const std::string stat = ReadFile(proc + "stat");
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::vector<std::string> values{std::istream_iterator<std::string>(fields), {}};
    if (values.size() > 13)
        sample.cpuSeconds = static_cast<double>(std::stoll(values[11]) + std::stoll(values[12])) / sysconf(_SC_CLK_TCK);
}

constexpr int64_t kSampleEveryMs = 60 * 1000;

// A report line of the program (its time, a stream begun, a stream's frames) into the run.
void TakeReport(RUN& run, std::map<int, size_t>& streams, const std::string& line)
{
    const int nLife = static_cast<int>(run.lives.size()) - 1;
    std::istringstream words(line);
    char kind = 0;
    words >> kind;
    if (kind == 't')
        words >> run.lives[nLife].nEndMs;
    else if (kind == 'b')
    {
        AIRED aired;
        aired.nLife = nLife;
        words >> aired.nId >> aired.startMs >> aired.nRate >> aired.nChannels;
        streams[aired.nId] = run.aired.size();
        run.aired.push_back(aired);
    }
    else if (kind == 'f')
    {
        int nId = 0;
        int64_t nFrames = 0, nGap = 0;
        words >> nId >> nFrames >> nGap;
        if (const auto it = streams.find(nId); it != streams.end())
        {
            run.aired[it->second].nFrames = nFrames;
            run.aired[it->second].nGapFrames = nGap;
        }
    }
}

// One start of the program, until the driver kills it at its moment or the run's end. Every
// line goes to the journal as well, so that a run can be tallied again (--replay).
void RunLife(const OPTIONS& options, RUN& run, int64_t nStartMs, std::optional<int64_t> killAt, std::ostream& journal)
{
    const int nLife = static_cast<int>(run.lives.size());
    run.lives.push_back({nStartMs, nStartMs, false, false});
    journal << "L " << nStartMs << "\n";
    CrashChild child(kChildTest, {{kHomeVariable, options.home},
                                  {kDecksVariable, std::to_string(options.nDecks)},
                                  {kStartVariable, std::to_string(nStartMs)},
                                  {kFirstVariable, nLife == 0 ? "1" : "0"}});
    std::map<int, size_t> streams; // of this start, by id
    int64_t nNextSample = (nStartMs / kSampleEveryMs + 1) * kSampleEveryMs;
    bool bKilled = false;
    const int64_t nEnd = killAt.value_or(run.nProgramMs);
    for (std::string line; child.ReadLine(line);)
    {
        journal << line << "\n";
        TakeReport(run, streams, line);
        const int64_t nNow = run.lives[nLife].nEndMs;
        if (bKilled || line[0] != 't')
            continue;
        if (nNow >= nNextSample)
        {
            SAMPLE sample{nLife, nNow, nNow - nStartMs};
            Measure(child.Pid(), options.home + "Audio/", sample);
            run.samples.push_back(sample);
            journal << "S " << sample.nProgramMs << " " << sample.nUptimeMs << " " << sample.nRssKb << " "
                    << sample.nOpenFiles << " " << sample.cpuSeconds << "\n";
            nNextSample += kSampleEveryMs;
        }
        if (nNow >= nEnd)
        {
            child.Kill();
            bKilled = true;
        }
    }
    run.lives[nLife].bKilled = bKilled && killAt.has_value();
    run.lives[nLife].bEndedItself = !bKilled;
    journal << "E " << run.lives[nLife].bKilled << " " << run.lives[nLife].bEndedItself << "\n";
    journal.flush();
}

// A run as its journal recorded it.
void Replay(std::istream& journal, RUN& run)
{
    std::map<int, size_t> streams;
    for (std::string line; std::getline(journal, line);)
    {
        if (line.empty())
            continue;
        std::istringstream words(line.substr(1));
        if (line[0] == 'L')
        {
            LIFE life;
            words >> life.nStartMs;
            life.nEndMs = life.nStartMs;
            run.lives.push_back(life);
            streams.clear();
        }
        else if (line[0] == 'E')
            words >> run.lives.back().bKilled >> run.lives.back().bEndedItself;
        else if (line[0] == 'S')
        {
            SAMPLE sample;
            sample.nLife = static_cast<int>(run.lives.size()) - 1;
            words >> sample.nProgramMs >> sample.nUptimeMs >> sample.nRssKb >> sample.nOpenFiles >> sample.cpuSeconds;
            run.samples.push_back(sample);
        }
        else if (line[0] == 'W')
            words >> run.wallSeconds;
        else
            TakeReport(run, streams, line);
    }
}

// What the program wrote of logs: the users' tech and confirmation logs and the heartbeat file
// (not the driver's journal or anything else on the home); sizes, and the as-run entries
// marked RESUMED.
void CountLogs(const std::string& home, RUN& run)
{
    namespace fs = std::filesystem;
    const auto count = [&](const fs::path& path) {
        const int64_t nBytes = static_cast<int64_t>(fs::file_size(path));
        ++run.nLogFiles;
        run.nLogBytes += nBytes;
        if (nBytes > run.nLargestLogBytes)
        {
            run.nLargestLogBytes = nBytes;
            run.largestLog = fs::relative(path, home).string();
        }
    };
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(home + "USERS/", error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error))
    {
        const std::string folder = it->path().parent_path().filename().string();
        if (!it->is_regular_file() || (folder != "Logs" && folder != "Confirm"))
            continue;
        count(it->path());
        if (folder == "Confirm")
        {
            std::istringstream lines(ReadFile(it->path().string()));
            for (std::string line; std::getline(lines, line);)
                run.nResumedMarks += line.find("RESUMED") != std::string::npos ? 1 : 0;
        }
    }
    if (fs::exists(home + kHeartbeatFile))
        count(home + kHeartbeatFile);
}

int Soak(const OPTIONS& given)
{
    OPTIONS options = given;
    namespace fs = std::filesystem;
    if (options.home.empty())
        options.home = (fs::temp_directory_path() / ("station-soak-" + std::to_string(getpid()))).string();
    if (options.cuts.empty())
        options.cuts = (fs::temp_directory_path() / "station-soak-cuts").string();
    options.home = (fs::path(options.home) / "").string();
    options.cuts = (fs::path(options.cuts) / "").string();
    const std::string journalPath = options.home + kJournalFile;
    if (options.bReplay)
    {
        RUN run;
        run.plan = MakePlan(options.nDecks, options.nHours, options.nSeed);
        run.nProgramMs = options.nHours * kHourMs;
        std::ifstream journal(journalPath);
        Replay(journal, run);
        // A run stopped early is tallied up to where it got.
        if (!run.lives.empty())
            run.nProgramMs = std::min(run.nProgramMs, run.lives.back().nEndMs);
        CountLogs(options.home, run);
        return PrintTally(run, std::cout) ? 0 : 1;
    }
    std::string why;
    if (!MayClearHome(options.home, why))
    {
        std::cerr << "soak: will not clear " << options.home << " for a run's home: " << why
                  << "; name an absent or empty folder, or the home of an earlier soak run\n";
        return 2;
    }
    fs::remove_all(options.home);
    fs::create_directories(options.home);
    // The journal first: a run killed while laying out still leaves a home the next may clear.
    std::ofstream journal(journalPath);
    if (!journal || !DemoHome::LayOut(options.home))
    {
        std::cerr << "soak: could not lay out a station home in " << options.home << "\n";
        return 2;
    }
    RUN run;
    run.plan = MakePlan(options.nDecks, options.nHours, options.nSeed);
    run.nProgramMs = options.nHours * kHourMs;
    std::string error;
    if (!LayOut(run.plan, options.home, options.cuts, error))
    {
        std::cerr << "soak: " << error << "\n";
        return 2;
    }
    std::cerr << "soak: " << options.nDecks << " decks, " << options.nHours << " hours on " << options.home << "\n";
    const auto wallStart = std::chrono::steady_clock::now();
    const std::vector<int64_t> kills = KillMoments(options, run.nProgramMs);
    size_t nNextKill = 0;
    int64_t nStartMs = 0;
    for (;;)
    {
        const std::optional<int64_t> killAt =
            nNextKill < kills.size() ? std::optional<int64_t>(std::max(kills[nNextKill], nStartMs)) : std::nullopt;
        RunLife(options, run, nStartMs, killAt, journal);
        const LIFE& life = run.lives.back();
        std::cerr << "soak: start " << run.lives.size() << " ran to " << life.nEndMs / 1000 << " s"
                  << (life.bEndedItself ? " and ended without a kill" : "") << "\n";
        if (life.nEndMs >= run.nProgramMs || (life.bEndedItself && life.nEndMs <= nStartMs))
            break;
        if (life.bKilled)
            ++nNextKill;
        // Started again at the second the killed program had reached.
        nStartMs = life.nEndMs / 1000 * 1000;
    }
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    journal << "W " << run.wallSeconds << "\n";
    journal.close();
    CountLogs(options.home, run);
    const bool bMet = PrintTally(run, std::cout);
    if (bMet && given.home.empty())
        fs::remove_all(options.home);
    return bMet ? 0 : 1;
}

} // namespace
} // namespace soak

int main(int argc, char** argv)
{
    // Started again by itself, the driver's child is the program's test of SoakChild.cpp.
    if (CrashChild::IsChild())
    {
        // What the program and its test print goes to the home, away from the driver's table.
        const std::string output = std::string(std::getenv(soak::kHomeVariable)) + "program-output.out";
        if (std::freopen(output.c_str(), "a", stdout))
            dup2(fileno(stdout), fileno(stderr));
        ::testing::InitGoogleTest(&argc, argv);
        return RUN_ALL_TESTS();
    }
    soak::OPTIONS options;
    if (!soak::ParseOptions(argc, argv, options))
    {
        std::cerr << "usage: soak [--hours H] [--decks N (1-" << soak::MaxDecks()
                  << ")] [--kills K] [--seed S] [--home DIR] [--cuts DIR] [--replay HOME]\n";
        return 2;
    }
    return soak::Soak(options);
}
