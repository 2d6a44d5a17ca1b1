#include "SoakPlan.h"

#include "ProgramFixture.h"
#include "audio/PlayTestRig.h"
#include "automation/commands/CommandTypes.h"
#include "shell/startup/DemoHome.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

#include <unistd.h>

namespace soak
{
namespace
{

// The lengths lie seconds apart, so a played length names its cut whatever the codec trims. The
// WAV cuts' segue points fall between two deck ticks, so the deck must follow them at its next.
const std::vector<CUT> kCuts = {
    {"SHORT", 5030, CutKind::wave, 0, 0, false},      {"LINER", 30020, CutKind::wave, 3000, 2000, false},
    {"PROMO", 95000, CutKind::mp3, 0, 0, false},      {"TALK", 150070, CutKind::wave, 0, 3000, false},
    {"SONGA", 200000, CutKind::mp3, 0, 0, false},     {"SONGB", 215000, CutKind::aac, 0, 0, false},
    {"SONGC", 225110, CutKind::wave, 8000, 1500, false}, {"SONGD", 232000, CutKind::mp3, 0, 0, false},
    {"SONGE", 240000, CutKind::aac, 0, 0, false},     {"HITA", 185040, CutKind::wave, 0, 2500, true},
    {"HITB", 205000, CutKind::mp3, 0, 0, true},       {"HITC", 220000, CutKind::aac, 0, 0, true},
};

// A format per deck: rates both encoders take, mono then stereo.
const DECK_FORMAT kFormats[] = {{8000, 1},  {8000, 2},  {11025, 1}, {11025, 2}, {12000, 1}, {12000, 2},
                                {16000, 1}, {16000, 2}, {22050, 1}, {22050, 2}, {24000, 1}, {24000, 2}};

constexpr int kItemsPerLog = 16;
constexpr int kDelayMs = 2000;
// A log plays a little less than an hour; the plan makes enough of them to outlast the run and
// the cuts played again after kills.
constexpr int64_t kSpareMs = kHourMs;

const char* Extension(CutKind kind)
{
    return kind == CutKind::wave ? "wav" : kind == CutKind::mp3 ? "mp3" : "3gp";
}

bool Run(const std::string& command)
{
    return std::system(command.c_str()) == 0;
}

std::string SecondsText(int nMs)
{
    return std::to_string(nMs / 1000) + "." + std::to_string(nMs % 1000 / 100);
}

// A cut: a tone of its own pitch, the WAV ones with their intro and outro in the file.
bool EncodeCut(const CUT& cut, const DECK_FORMAT& format, const std::string& path)
{
    const double hz = 200.0 + 37.0 * (&cut - kCuts.data());
    if (cut.kind == CutKind::wave)
    {
        const size_t nFrames = static_cast<size_t>(cut.nLengthMs) * format.nRate / 1000;
        std::vector<int16_t> samples(nFrames * format.nChannels);
        for (size_t n = 0; n < nFrames; ++n)
            for (int c = 0; c < format.nChannels; ++c)
                samples[n * format.nChannels + c] =
                    static_cast<int16_t>(8000 * std::sin(2 * M_PI * hz * static_cast<double>(n) / format.nRate));
        const bool bMarked = cut.nIntroMs || cut.nOutroMs;
        WriteWave(path, format.nChannels, format.nRate, samples,
                  bMarked ? CutMetadata(cut.nIntroMs ? SecondsText(cut.nIntroMs) : "", "",
                                        cut.nOutroMs ? SecondsText(cut.nOutroMs) : "", cut.nOutroMs ? "EOM" : "")
                          : std::string());
        return std::filesystem::exists(path);
    }
    const std::string codec = cut.kind == CutKind::mp3 ? "libmp3lame" : "aac";
    return Run("ffmpeg -nostdin -loglevel error -y -f lavfi -i 'sine=frequency=" + std::to_string(hz) +
               ":sample_rate=" + std::to_string(format.nRate) + ":duration=" + SecondsText(cut.nLengthMs) +
               "' -ac " + std::to_string(format.nChannels) + " -c:a " + codec + " -b:a 32k '" + path + "'");
}

// A cut reaches the shared cache whole or not at all: encoded under a name of this process's own
// (the extension kept, the encoder goes by it), then renamed, so that a run killed mid-encode leaves
// no truncated cut and two runs encoding the same cut do not write into one file.
bool EncodeIntoCache(const CUT& cut, const DECK_FORMAT& format, const std::string& cache, const std::string& name)
{
    const std::string partial = cache + ".partial-" + std::to_string(getpid()) + "-" + name;
    std::error_code error;
    if (EncodeCut(cut, format, partial))
        std::filesystem::rename(partial, cache + name, error);
    else
        error = std::make_error_code(std::errc::io_error);
    std::filesystem::remove(partial);
    return !error;
}

// The deck's lines of one log: about kItemsPerLog items drawn from its cuts (long ones mostly),
// one rotation, a missing or a damaged cut in some hours, a Delay For and a time marker after
// cuts that end without an overlap, and the Load and Start of the next log.
std::vector<LINE> MakeLog(int nDeck, int nLog, int64_t nStartMs, std::mt19937& random, int64_t& nLengthMs)
{
    std::vector<int> songs;
    for (size_t n = 0; n < kCuts.size(); ++n)
        if (!kCuts[n].bRotation)
            songs.push_back(static_cast<int>(n));
    std::vector<LINE> lines;
    int64_t at = nStartMs;
    const int nRotationAt = 3 + static_cast<int>(random() % 8);
    const int nDelayAfter = 2 + static_cast<int>(random() % 5);
    const int nMarkerAfter = 8 + static_cast<int>(random() % 5);
    bool bDelayed = false, bMarked = false;
    for (int item = 0; item < kItemsPerLog; ++item)
    {
        if (item == nRotationAt)
        {
            lines.push_back({LineKind::rotation, -1, 0, 0, nLog});
            at += 200000; // about the list's middle
            continue;
        }
        // Short cuts now and then; mostly songs.
        const int nPick = random() % 4 == 0 ? songs[random() % songs.size()]
                                            : songs[3 + random() % (songs.size() - 3)];
        const CUT& cut = kCuts[nPick];
        lines.push_back({LineKind::cut, nPick, 0, 0, nLog});
        at += cut.nLengthMs - cut.nOutroMs;
        if (cut.nOutroMs)
            continue;
        if (!bDelayed && item >= nDelayAfter)
        {
            lines.push_back({LineKind::delay, -1, kDelayMs, 0, nLog});
            at += kDelayMs;
            bDelayed = true;
        }
        else if (!bMarked && item >= nMarkerAfter)
        {
            // A minute before the log is due there: it waits only when the deck runs early.
            const int64_t nMarkerMs = at - 60000;
            lines.push_back({LineKind::marker, -1, 0, static_cast<int>(nMarkerMs / 1000 % 86400), nLog});
            bMarked = true;
        }
        if (item == 5 && (nLog + nDeck) % 3 == 1)
            lines.push_back({LineKind::missing, -1, 0, 0, nLog});
        if (item == 11 && (nLog + nDeck) % 3 == 2)
            lines.push_back({LineKind::damaged, -1, 0, 0, nLog});
    }
    nLengthMs = at - nStartMs;
    return lines;
}

} // namespace

const std::vector<CUT>& Cuts()
{
    return kCuts;
}

int CutOfLength(int64_t nLengthMs)
{
    for (size_t n = 0; n < kCuts.size(); ++n)
        if (std::llabs(kCuts[n].nLengthMs - nLengthMs) < 1000)
            return static_cast<int>(n);
    return -1;
}

DECK_FORMAT FormatOf(int nDeck)
{
    return kFormats[nDeck];
}

int DeckOfFormat(int nRate, int nChannels)
{
    for (int n = 0; n < MaxDecks(); ++n)
        if (kFormats[n].nRate == nRate && kFormats[n].nChannels == nChannels)
            return n;
    return -1;
}

int MaxDecks()
{
    return static_cast<int>(std::size(kFormats));
}

std::string LogName(int nDeck, int nLog)
{
    char name[32];
    std::snprintf(name, sizeof name, "SOAK%02d-%03d.ply", nDeck + 1, nLog);
    return name;
}

std::string CutFileName(int nDeck, int nCut)
{
    return "D" + std::to_string(nDeck + 1) + "_" + kCuts[nCut].name + "." + Extension(kCuts[nCut].kind);
}

PLAN MakePlan(int nDecks, int nHours, uint32_t nSeed)
{
    PLAN plan;
    plan.nDecks = nDecks;
    plan.nHours = nHours;
    plan.nSeed = nSeed;
    plan.decks.resize(nDecks);
    std::vector<int64_t> ends(nDecks, 0);
    std::vector<std::mt19937> randoms;
    for (int d = 0; d < nDecks; ++d)
        randoms.emplace_back(nSeed * 131 + d);
    // Every deck gets as many logs as the slowest needs, so the chains are of one length.
    for (int nLog = 0;; ++nLog)
    {
        bool bEnough = true;
        for (int d = 0; d < nDecks; ++d)
            bEnough = bEnough && ends[d] >= nHours * kHourMs + kSpareMs;
        if (bEnough)
        {
            plan.nLogs = nLog;
            break;
        }
        for (int d = 0; d < nDecks; ++d)
        {
            int64_t nLength = 0;
            std::vector<LINE> lines = MakeLog(d, nLog, ends[d], randoms[d], nLength);
            ends[d] += nLength;
            plan.decks[d].insert(plan.decks[d].end(), lines.begin(), lines.end());
            plan.decks[d].push_back({LineKind::load, -1, 0, 0, nLog});
        }
    }
    for (auto& lines : plan.decks)
        lines.back().kind = LineKind::stop;
    return plan;
}

namespace
{

// The playlist file helpers of the program's tests.
struct PlaylistWriter : ProgramFixture
{
    using ProgramFixture::WritePlaylistFile;
};

RecordBuffer LineRecord(const LINE& line, int nDeck, const std::string& audio)
{
    switch (line.kind)
    {
    case LineKind::cut:
        return ProgramFixture::PlayWaveLine(audio + CutFileName(nDeck, line.nCut));
    case LineKind::missing:
        return ProgramFixture::PlayWaveLine(audio + "D" + std::to_string(nDeck + 1) + "_MISSING.mp3");
    case LineKind::damaged:
        return ProgramFixture::PlayWaveLine(audio + "D" + std::to_string(nDeck + 1) + "_DAMAGED.mp3");
    case LineKind::rotation:
        return ProgramFixture::TaggedLine(kTypePlayWaveRotation, [&](RecordBuffer& body, int& position) {
            PutTaggedString(body, position, 0, audio + "D" + std::to_string(nDeck + 1) + "_HITS.rpl");
        });
    case LineKind::delay:
        return ProgramFixture::TaggedLine(kTypeDelayFor, [&](RecordBuffer& body, int& position) {
            PutTaggedWord(body, position, 2, static_cast<unsigned>(line.nDelayMs / 1000));
        });
    case LineKind::marker:
        return ProgramFixture::TaggedLine(kTypeWaitUntil, [&](RecordBuffer& body, int& position) {
            PutTaggedWord(body, position, 0, static_cast<unsigned>(line.nMarkerSecond / 3600));
            PutTaggedWord(body, position, 1, static_cast<unsigned>(line.nMarkerSecond / 60 % 60));
            PutTaggedWord(body, position, 2, static_cast<unsigned>(line.nMarkerSecond % 60));
        });
    case LineKind::load:
        return ProgramFixture::TaggedLine(kTypeLoad, [&](RecordBuffer& body, int& position) {
            PutTaggedString(body, position, 0, LogName(nDeck, line.nLog + 1));
        });
    case LineKind::stop:
        break;
    }
    return ProgramFixture::TaggedLine(kTypeStop, [](RecordBuffer&, int&) {});
}

} // namespace

bool LayOut(const PLAN& plan, const std::string& home, const std::string& cache, std::string& error)
{
    namespace fs = std::filesystem;
    const std::string audio = home + "Audio/";
    fs::create_directories(audio);
    fs::create_directories(cache);
    for (int d = 0; d < plan.nDecks; ++d)
    {
        for (size_t c = 0; c < kCuts.size(); ++c)
        {
            const std::string name = CutFileName(d, static_cast<int>(c));
            // Kept by length too, so that a cut made longer is encoded again.
            const std::string cached = std::to_string(kCuts[c].nLengthMs) + "-" + name;
            if (!fs::exists(cache + cached) && !EncodeIntoCache(kCuts[c], FormatOf(d), cache, cached))
            {
                error = "could not encode " + name;
                return false;
            }
            fs::copy_file(cache + cached, audio + name, fs::copy_options::overwrite_existing);
        }
        std::ofstream(audio + "D" + std::to_string(d + 1) + "_DAMAGED.mp3", std::ios::binary)
            << std::string(20000, '\x5a');
        std::ofstream rotation(audio + "D" + std::to_string(d + 1) + "_HITS.rpl", std::ios::binary);
        for (size_t c = 0; c < kCuts.size(); ++c)
            if (kCuts[c].bRotation)
                rotation << "[" << CutFileName(d, static_cast<int>(c)) << "]\r\n";
    }
    const std::string shared = home + "USERS/PUBLIC/FILES/";
    for (int d = 0; d < plan.nDecks; ++d)
    {
        std::vector<RecordBuffer> log;
        for (const LINE& line : plan.decks[d])
        {
            log.push_back(LineRecord(line, d, audio));
            if (line.kind != LineKind::load && line.kind != LineKind::stop)
                continue;
            PlaylistWriter::WritePlaylistFile(line.nLog == 0
                                                  ? home + "USERS/" + DemoHome::kUserName + "/SYSDAT/$PLAY3" +
                                                        std::to_string(d) + ".DAT"
                                                  : shared + LogName(d, line.nLog),
                                              log);
            log.clear();
        }
    }
    return true;
}

bool MayClearHome(const std::string& home, std::string& why)
{
    namespace fs = std::filesystem;
    // Without the trailing separator, so that a file named as the home is seen as a file.
    const fs::path folder = fs::path(home).has_filename() ? fs::path(home) : fs::path(home).parent_path();
    std::error_code error;
    const fs::file_status status = fs::status(folder, error);
    if (status.type() == fs::file_type::not_found)
        return true;
    if (error)
        why = error.message();
    else if (!fs::is_directory(status))
        why = "it is not a folder";
    else if (std::error_code absent; fs::is_regular_file(folder / kJournalFile, absent))
        return true;
    else if (fs::is_empty(folder, error))
        return true;
    else
        why = error ? error.message() : std::string("it holds files and no ") + kJournalFile + " of an earlier soak run";
    return false;
}

} // namespace soak
