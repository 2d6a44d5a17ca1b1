#pragma once

// The station a soak run plays: each deck's cuts (in a format of the deck's own, so that a
// stream of the null device tells its deck by its rate and channels) and its chain of hourly
// logs, each ending in a Load and Start of the next. The driver lays it out once; the analysis
// reads the same plan back as what should have aired.

#include <cstdint>
#include <string>
#include <vector>

namespace soak
{

constexpr int kTickMs = 10;
constexpr int64_t kHourMs = 3600 * 1000;

enum class CutKind
{
    wave,
    mp3,
    aac
};

// One of the few distinct cuts every deck has, told apart by its length.
struct CUT
{
    const char* name;
    int nLengthMs;
    CutKind kind;
    int nIntroMs;
    int nOutroMs;
    bool bRotation; // in the deck's rotation list, played only through it
};
const std::vector<CUT>& Cuts();
// The cut whose length is within a second of that, or -1.
int CutOfLength(int64_t nLengthMs);

struct DECK_FORMAT
{
    int nRate;
    int nChannels;
};
DECK_FORMAT FormatOf(int nDeck);
// The deck whose cuts are in that format, or -1.
int DeckOfFormat(int nRate, int nChannels);
int MaxDecks();

enum class LineKind
{
    cut,      // a Play Wave of one cut
    rotation, // a Play Wave Rotation of the deck's list
    missing,  // a Play Wave of a file that is not there
    damaged,  // a Play Wave of a file that is no audio
    delay,    // Delay For nDelayMs
    marker,   // Wait Until the time of day nMarkerSecond
    load,     // Load and Start of the next log
    stop
};

struct LINE
{
    LineKind kind;
    int nCut = -1; // cut lines
    int nDelayMs = 0;
    int nMarkerSecond = 0; // seconds after midnight
    int nLog = 0;
};

struct PLAN
{
    int nDecks = 0;
    int nHours = 0;
    uint32_t nSeed = 0;
    // Every deck's lines, log after log, as they should run.
    std::vector<std::vector<LINE>> decks;
    int nLogs = 0;
};

PLAN MakePlan(int nDecks, int nHours, uint32_t nSeed);

std::string LogName(int nDeck, int nLog);
std::string CutFileName(int nDeck, int nCut);

// Lays the plan out on a station home that DemoHome made: the cuts (encoded once into the cache
// folder and copied from there), the rotation lists, the logs in the shared files folder and
// each deck's playlist (its first log). False with a reason when a step fails.
bool LayOut(const PLAN& plan, const std::string& home, const std::string& cache, std::string& error);

// The driver's journal of a run, in the run's home. A run writes it there before anything else,
// so that it marks every home a run made, one killed while it was being laid out too.
constexpr const char* kJournalFile = "soak-journal.txt";

// Whether a run may clear that folder to lay its station out: when it is absent, empty, or the home
// of an earlier run (its journal there). False with the reason otherwise: a station's own home,
// or any folder of other files, is never deleted.
bool MayClearHome(const std::string& home, std::string& why);

} // namespace soak
