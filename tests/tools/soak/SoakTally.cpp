#include "SoakTally.h"

#include "SoakChild.h"

#include "automation/deck/CMallowbyView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <tuple>

namespace soak
{
namespace
{

// A played length further than this from the cut's is a wrong length: a tick, and the slack of a
// compressed file's first and last frames.
constexpr double kLengthSlackMs = 30;
constexpr double kFlatGrowth = 0.02;
constexpr double kCpuFlatGrowth = 0.10;
constexpr int64_t kCpuJudgedFromMs = 4 * kHourMs;
// The main window's heartbeat ticks every 100 ms and starts the decks' timers on its first tick; a
// deck runs its first line a deck tick later. The test fixture sees a timer a step after it starts,
// so a start's first cut is due at 100 + 10 + 50 ms, whatever the machine's speed.
constexpr int kMainWindowTickMs = 100;
constexpr double kStartDueMs = kMainWindowTickMs + kTickMs + CMallowbyView::kTimerIntervalMs;
// What the program did in its last report interval before a kill is not in the journal; a stream
// whose end nears a start's end by this much may have ended or begun unseen.
constexpr double kUnreportedMs = kReportEveryTicks * kTickMs + kLengthSlackMs;
// Within this of a start's end a cut may have ended, or a line begun, before the last report.
constexpr double kEndMarginMs = 200;

std::string ClockText(double ms)
{
    const int64_t n = static_cast<int64_t>(std::llround(ms));
    char text[48];
    std::snprintf(text, sizeof text, "%s%02lld:%02lld:%02lld.%03lld", n >= 86400000 ? "+1d " : "",
                  static_cast<long long>(n / 3600000 % 24), static_cast<long long>(n / 60000 % 60),
                  static_cast<long long>(n / 1000 % 60), static_cast<long long>(n % 1000));
    return text;
}

std::string Fixed(double value, int decimals = 0)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// The deck runs its lines on its timer: a cut that ends between two of its ticks is followed at
// the next one, so a change is on time within a deck tick; a whole tick late is late.
bool IsLate(double excessMs)
{
    return excessMs > CMallowbyView::kTimerIntervalMs - 0.5;
}

bool IsAirable(const LINE& line)
{
    return line.kind == LineKind::cut || line.kind == LineKind::rotation;
}

// The cut that aired, told by its length; -1 when none is that long.
int CutOf(const AIRED& aired)
{
    return CutOfLength(std::llround(aired.LengthMs()));
}

bool Matches(const LINE& line, int nCut)
{
    if (nCut < 0)
        return false;
    return line.kind == LineKind::cut ? line.nCut == nCut : line.kind == LineKind::rotation && Cuts()[nCut].bRotation;
}

struct CHANGE
{
    double excessMs = 0;
    std::string where;
};

struct COUNTS
{
    int nChanges = 0, nLogChanges = 0, nRestarts = 0;
    int nLate = 0; // changes later than a tick beyond their segue
    double totalLateMs = 0;
    int nEarly = 0; // cuts begun before their segue, or over the cut on air at a kill
    std::string firstEarly;
    std::optional<CHANGE> worst;
    double worstLogChangeMs = 0, worstRestartMs = 0, worstInLogMs = 0;
    int nCutGaps = 0; // cuts with silence inside
    double cutGapMs = 0;
    int nReplays = 0; // cuts aired again at a restart
    int nDoubles = 0; // aired again otherwise
    int nMissed = 0;
    int nWrongLength = 0;
    std::string firstWrongLength;
    int nUnknown = 0;
    // Changes by what lay between the two cuts: how many, how many late, the latest.
    std::map<std::string, std::tuple<int, int, double>> byBetween;
};

const char* BetweenName(LineKind kind)
{
    switch (kind)
    {
    case LineKind::delay:
        return "Delay For";
    case LineKind::marker:
        return "Wait Until";
    case LineKind::missing:
        return "missing cut";
    case LineKind::damaged:
        return "damaged cut";
    case LineKind::load:
        return "Load and Start";
    default:
        return "";
    }
}

// The flow lines and failed cuts the deck passed between two cuts, "cut to cut" when none.
std::string Between(const std::vector<LINE>& lines, size_t nPrevLine, size_t nLine)
{
    std::string text;
    for (size_t n = nPrevLine + 1; n < nLine; ++n)
        if (*BetweenName(lines[n].kind))
            text += (text.empty() ? "" : ", ") + std::string(BetweenName(lines[n].kind));
    return text.empty() ? "cut to cut" : text;
}

struct DECK_TALLY
{
    int nAired = 0;
    int nDue = 0;        // airable lines of the logs up to the last one reached
    int nNotAudio = 0;   // missing and damaged lines passed
};

// When the line nLine is due if the deck left line nFrom at fromMs: after the flow lines between.
double AfterFlow(const std::vector<LINE>& lines, size_t nFrom, size_t nLine, double fromMs)
{
    double due = fromMs;
    for (size_t n = nFrom + 1; n < nLine; ++n)
    {
        if (lines[n].kind == LineKind::delay)
            due += lines[n].nDelayMs;
        if (lines[n].kind == LineKind::marker)
        {
            const double day = std::floor(due / 86400000.0) * 86400000.0;
            due = std::max(due, day + lines[n].nMarkerSecond * 1000.0);
        }
    }
    return due;
}

// From the line's start to the next line's, as the plan has it; for a rotation its longest cut.
double SegueMs(const LINE& line)
{
    if (line.kind == LineKind::cut)
        return Cuts()[line.nCut].nLengthMs - Cuts()[line.nCut].nOutroMs;
    double longest = 0;
    for (const CUT& cut : Cuts())
        if (cut.bRotation)
            longest = std::max(longest, static_cast<double>(cut.nLengthMs - cut.nOutroMs));
    return longest;
}

// When the deck was due to start the line after prev: at the segue point of prev's cut, after
// the flow lines between them. A stream known by no cut's length was cut short (by a kill or the
// run's end, as the next cut may already have begun over its outro): its line's cut tells where
// its segue point lay.
double DueStart(const std::vector<LINE>& lines, size_t nPrevLine, size_t nLine, const AIRED& prev)
{
    const int nPrevCut = CutOf(prev);
    double segueMs = prev.EndMs() - (nPrevCut >= 0 ? Cuts()[nPrevCut].nOutroMs : 0);
    if (nPrevCut < 0 && lines[nPrevLine].kind == LineKind::cut)
        segueMs = prev.startMs + SegueMs(lines[nPrevLine]);
    return AfterFlow(lines, nPrevLine, nLine, segueMs);
}

// A start's first line is due at the deck's first tick; a Delay For the deck resumes in runs again
// whole from there.
double StartDue(const LIFE& life)
{
    return static_cast<double>(life.nStartMs) + kStartDueMs;
}

size_t NextAirable(const std::vector<LINE>& lines, size_t nLine)
{
    while (nLine < lines.size() && !IsAirable(lines[nLine]))
        ++nLine;
    return nLine;
}

// Whether the cut was still on air when a kill ended its start, short of its end by more than
// what could have gone unreported.
bool CutShortByKill(const AIRED& aired, const LINE& line, const LIFE& life)
{
    double shortest = line.kind == LineKind::cut ? Cuts()[line.nCut].nLengthMs : 1e12;
    if (line.kind == LineKind::rotation)
        for (const CUT& cut : Cuts())
            shortest = cut.bRotation ? std::min(shortest, static_cast<double>(cut.nLengthMs)) : shortest;
    return life.bKilled && aired.EndMs() >= static_cast<double>(life.nEndMs) - kUnreportedMs &&
           aired.LengthMs() < shortest - kUnreportedMs;
}

// Whether the stream was still playing when its start of the program ended.
bool CutByEnd(const AIRED& aired, const LIFE& life)
{
    return aired.EndMs() >= static_cast<double>(life.nEndMs) - kEndMarginMs;
}

void AddChange(COUNTS& counts, const std::string& kind, const std::string& between, double excess,
               const std::string& where)
{
    ++counts.nChanges;
    auto& [nOfKind, nLateOfKind, worstOfKind] = counts.byBetween[between];
    ++nOfKind;
    nLateOfKind += IsLate(excess) ? 1 : 0;
    worstOfKind = std::max(worstOfKind, excess);
    double* pWorstOfKind = kind == "restart" ? &counts.worstRestartMs
                           : kind == "log change" ? &counts.worstLogChangeMs
                                                  : &counts.worstInLogMs;
    counts.nLogChanges += kind == "log change" ? 1 : 0;
    counts.nRestarts += kind == "restart" ? 1 : 0;
    *pWorstOfKind = std::max(*pWorstOfKind, excess);
    if (IsLate(excess))
    {
        ++counts.nLate;
        counts.totalLateMs += excess;
    }
    if (!counts.worst || excess > counts.worst->excessMs)
        counts.worst = CHANGE{excess, where};
}

void AddEarly(COUNTS& counts, const std::string& where)
{
    ++counts.nEarly;
    if (counts.firstEarly.empty())
        counts.firstEarly = where;
}

// A cut begun a fixture step or more before its due point; a compressed cut's last frames may
// still play then, so the slack of a played length is allowed.
bool IsEarly(double excessMs)
{
    return excessMs < -kLengthSlackMs;
}

// Where the deck stands after a start: the line it owes next and whether that line is the cut a
// kill cut short (played again from its start) or one after the flow lines behind the last cut.
struct RESUME
{
    size_t nFrom = 0; // the line the deck left; the flow lines after it run again
    size_t nLine = 0; // the line it owes
    bool bFresh = true; // nothing aired yet: the deck starts at its first line
};

std::string DeckAt(int nDeck, const std::string& kind, double atMs, size_t nLine)
{
    return "deck " + std::to_string(nDeck + 1) + ", " + kind + " at " + ClockText(atMs) + " into line " +
           std::to_string(nLine + 1);
}

// The silence at a start's end: the deck owed a line from dueMs on and aired nothing more.
void CountSilence(COUNTS& counts, int nDeck, const LIFE& life, double dueMs, size_t nLine, const std::string& kind)
{
    const double silence = static_cast<double>(life.nEndMs) - dueMs;
    if (silence > kEndMarginMs)
        AddChange(counts, kind, "silent to a start's end", silence,
                  DeckAt(nDeck, kind, dueMs, nLine) + ", silent to " + ClockText(static_cast<double>(life.nEndMs)));
}

// The due point of the line the deck owes at a start, from the start's first tick.
double DueAtStart(const std::vector<LINE>& lines, const RESUME& resume, const LIFE& life)
{
    return resume.bFresh || resume.nFrom == resume.nLine ? StartDue(life)
                                                         : AfterFlow(lines, resume.nFrom, resume.nLine, StartDue(life));
}

// The airable lines the deck owed by the run's end that did not air, from the line it owes at dueMs.
int Unaired(const std::vector<LINE>& lines, size_t nFrom, double dueMs, double endMs)
{
    int nUnaired = 0;
    double at = dueMs;
    for (size_t n = nFrom; n < lines.size() && at < endMs - kEndMarginMs; ++n)
    {
        if (lines[n].kind == LineKind::delay || lines[n].kind == LineKind::marker)
            at = AfterFlow(lines, n - 1, n + 1, at);
        if (!IsAirable(lines[n]))
            continue;
        ++nUnaired;
        at += SegueMs(lines[n]);
    }
    return nUnaired;
}

void TallyDeck(const RUN& run, int nDeck, const std::vector<const AIRED*>& streams, COUNTS& counts,
               DECK_TALLY& tally)
{
    const std::vector<LINE>& lines = run.plan.decks[nDeck];
    size_t nNext = 0; // the first line not yet aired
    const AIRED* pPrev = nullptr;
    size_t nPrevLine = 0;
    RESUME resume;
    size_t nStream = 0;
    for (size_t nLife = 0; nLife < run.lives.size(); ++nLife)
    {
        const LIFE& life = run.lives[nLife];
        bool bFirstOfLife = true;
        for (; nStream < streams.size() && streams[nStream]->nLife == static_cast<int>(nLife); ++nStream)
        {
            const AIRED& aired = *streams[nStream];
            const bool bCut = CutByEnd(aired, life);
            const int nCut = bCut ? -1 : CutOf(aired);
            const bool bAfterKill = bFirstOfLife && pPrev && run.lives[pPrev->nLife].bKilled;

            // Which line aired: the next one due, the one before again, or one further on.
            size_t nLine = NextAirable(lines, nNext);
            if (nLine >= lines.size())
                break;
            const bool bAgain = pPrev && (Matches(lines[nPrevLine], nCut) ||
                                          (bCut && bAfterKill && CutByEnd(*pPrev, run.lives[pPrev->nLife])));
            if (bAgain && (bAfterKill || !Matches(lines[nLine], nCut)))
            {
                nLine = nPrevLine;
                if (bAfterKill)
                    ++counts.nReplays;
                else
                    ++counts.nDoubles;
            }
            else if (!bCut && !Matches(lines[nLine], nCut))
            {
                size_t nFound = nLine;
                int nSkipped = 0;
                for (size_t n = nLine + 1; n < lines.size() && nSkipped < 6; ++n)
                    if (IsAirable(lines[n]))
                    {
                        ++nSkipped;
                        if (Matches(lines[n], nCut))
                        {
                            nFound = n;
                            break;
                        }
                    }
                if (nFound != nLine)
                {
                    for (size_t n = nLine; n < nFound; ++n)
                        counts.nMissed += IsAirable(lines[n]) ? 1 : 0;
                    nLine = nFound;
                }
                else if (nCut < 0)
                    ++counts.nUnknown;
            }
            for (size_t n = nNext; n < nLine; ++n)
                tally.nNotAudio += lines[n].kind == LineKind::missing || lines[n].kind == LineKind::damaged ? 1 : 0;
            nNext = std::max(nNext, nLine + 1);
            if (nLine != nPrevLine || !pPrev)
                ++tally.nAired;

            // Its length, unless a kill or the run's end cut it.
            if (!bCut)
            {
                const int nExpected = lines[nLine].kind == LineKind::cut ? lines[nLine].nCut : nCut;
                if (nExpected < 0 || std::abs(aired.LengthMs() - Cuts()[nExpected].nLengthMs) > kLengthSlackMs)
                {
                    ++counts.nWrongLength;
                    if (counts.firstWrongLength.empty())
                        counts.firstWrongLength = "deck " + std::to_string(nDeck + 1) + " at " + ClockText(aired.startMs) +
                                                  ": " + std::to_string(std::lround(aired.LengthMs())) + " ms" +
                                                  (nExpected >= 0 ? std::string(" of ") + Cuts()[nExpected].name : std::string());
                }
            }
            if (aired.nGapFrames > 0)
            {
                ++counts.nCutGaps;
                counts.cutGapMs += static_cast<double>(aired.nGapFrames) * 1000.0 / aired.nRate;
            }

            // The change into it: from the cut before in the same start, or from the start itself.
            std::optional<double> due;
            std::string kind;
            if (!bFirstOfLife)
            {
                due = DueStart(lines, nPrevLine, nLine, *pPrev);
                kind = lines[nLine].nLog != lines[nPrevLine].nLog ? "log change" : "in log";
            }
            else if (nLife > 0)
            {
                due = DueAtStart(lines, {nPrevLine, nLine, !pPrev}, life);
                kind = "restart";
                // The cut a kill cut short plays again first; a deck that went on past it aired the
                // next before the cut's end.
                if (pPrev && nLine != nPrevLine && CutShortByKill(*pPrev, lines[nPrevLine], run.lives[pPrev->nLife]))
                    AddEarly(counts, DeckAt(nDeck, kind, *due, nLine) + ", over line " + std::to_string(nPrevLine + 1) +
                                         " cut short by the kill");
            }
            if (due)
            {
                const double excess = aired.startMs - *due;
                AddChange(counts, kind, kind == "restart" ? "restart" : Between(lines, nPrevLine, nLine), excess,
                          DeckAt(nDeck, kind, *due, nLine));
                if (IsEarly(excess))
                    AddEarly(counts, DeckAt(nDeck, kind, *due, nLine) + ", " + Fixed(-excess) + " ms early");
            }
            if (std::getenv("SOAK_TRACE"))
                std::fprintf(stderr, "deck %d life %d stream %d start %s len %.0f gap %lld cut %d line %zu kind %d log %d%s\n",
                             nDeck + 1, aired.nLife, aired.nId, ClockText(aired.startMs).c_str(), aired.LengthMs(),
                             static_cast<long long>(aired.nGapFrames), nCut, nLine + 1, static_cast<int>(lines[nLine].kind),
                             lines[nLine].nLog, due ? (" excess " + Fixed(aired.startMs - *due)).c_str() : "");
            pPrev = &aired;
            nPrevLine = nLine;
            bFirstOfLife = false;
        }

        // What the deck owes from this start's end on: the cut on air again, or the next line.
        double owedMs = 0;
        if (!bFirstOfLife)
        {
            const bool bOnAir = CutByEnd(*pPrev, life);
            resume = {nPrevLine, bOnAir ? nPrevLine : NextAirable(lines, nPrevLine + 1), false};
            if (bOnAir)
                continue;
            owedMs = DueStart(lines, nPrevLine, resume.nLine, *pPrev);
            if (resume.nLine < lines.size())
                CountSilence(counts, nDeck, life, owedMs, resume.nLine,
                             lines[resume.nLine].nLog != lines[nPrevLine].nLog ? "log change" : "in log");
        }
        else
        {
            if (resume.bFresh)
                resume.nLine = NextAirable(lines, 0);
            owedMs = DueAtStart(lines, resume, life);
            if (resume.nLine < lines.size())
                CountSilence(counts, nDeck, life, owedMs, resume.nLine, "restart");
        }
        if (nLife + 1 == run.lives.size() && resume.nLine < lines.size())
        {
            const int nUnaired = Unaired(lines, resume.nLine, owedMs, static_cast<double>(life.nEndMs));
            tally.nDue += nUnaired;
            counts.nMissed += nUnaired;
        }
    }
    for (size_t n = 0; n < nNext; ++n)
        tally.nDue += IsAirable(lines[n]) ? 1 : 0;
}

struct GROWTH
{
    double first = 0, last = 0;
    bool bKnown = false;
    double Growth() const { return first > 0 ? (last - first) / first : 0; }
};

// Over the longest start: from the first sample after its settling time to its last.
void Flatness(const RUN& run, GROWTH& rss, GROWTH& files, int64_t nSettleMs)
{
    std::map<int, std::vector<const SAMPLE*>> byLife;
    for (const SAMPLE& sample : run.samples)
        byLife[sample.nLife].push_back(&sample);
    const std::vector<const SAMPLE*>* pLongest = nullptr;
    for (const auto& [nLife, samples] : byLife)
        if (!pLongest || samples.back()->nUptimeMs > pLongest->back()->nUptimeMs)
            pLongest = &samples;
    if (!pLongest)
        return;
    const SAMPLE* pFirst = nullptr;
    for (const SAMPLE* pSample : *pLongest)
        if (!pFirst && pSample->nUptimeMs >= nSettleMs)
            pFirst = pSample;
    const SAMPLE* pLast = pLongest->back();
    if (!pFirst || pFirst == pLast)
        return;
    rss = {static_cast<double>(pFirst->nRssKb), static_cast<double>(pLast->nRssKb), true};
    // Files open for a moment (a log being written, the play state on its way to disk) come and
    // go between samples; a leak raises the fewest open in a stretch. So the fewest of the first
    // quarter after settling against the fewest of the last.
    const int64_t nSpan = pLast->nUptimeMs - pFirst->nUptimeMs;
    int nFirstFewest = pFirst->nOpenFiles, nLastFewest = pLast->nOpenFiles;
    for (const SAMPLE* pSample : *pLongest)
    {
        if (pSample->nUptimeMs >= pFirst->nUptimeMs && pSample->nUptimeMs <= pFirst->nUptimeMs + nSpan / 4)
            nFirstFewest = std::min(nFirstFewest, pSample->nOpenFiles);
        if (pSample->nUptimeMs >= pLast->nUptimeMs - nSpan / 4)
            nLastFewest = std::min(nLastFewest, pSample->nOpenFiles);
    }
    files = {static_cast<double>(nFirstFewest), static_cast<double>(nLastFewest), true};
}

// CPU seconds per deck-hour in the window of program time, from samples of one start each.
std::optional<double> CpuPerDeckHour(const RUN& run, int64_t nFromMs, int64_t nToMs)
{
    double cpu = 0, hours = 0;
    for (size_t n = 1; n < run.samples.size(); ++n)
    {
        const SAMPLE& a = run.samples[n - 1];
        const SAMPLE& b = run.samples[n];
        if (a.nLife != b.nLife || a.nProgramMs < nFromMs || b.nProgramMs > nToMs)
            continue;
        cpu += b.cpuSeconds - a.cpuSeconds;
        hours += static_cast<double>(b.nProgramMs - a.nProgramMs) / kHourMs;
    }
    if (hours <= 0)
        return std::nullopt;
    return cpu / hours / run.plan.nDecks;
}

class Table
{
public:
    explicit Table(std::ostream& out) : m_out(out) {}
    void Row(const std::string& measure, const std::string& value, const std::string& goal = "", int met = -1)
    {
        char line[512];
        std::snprintf(line, sizeof line, "| %-34s | %-58s | %-16s | %-4s |\n", measure.c_str(), value.c_str(), goal.c_str(),
                      met < 0 ? "" : met ? "met" : "MISS");
        m_out << line;
        m_bAllMet = m_bAllMet && met != 0;
    }
    bool AllMet() const { return m_bAllMet; }

private:
    std::ostream& m_out;
    bool m_bAllMet = true;
};

std::string Percent(double growth)
{
    return (growth >= 0 ? "+" : "") + Fixed(growth * 100, 2) + " %";
}

} // namespace

bool PrintTally(const RUN& run, std::ostream& out)
{
    const int nDecks = run.plan.nDecks;
    std::vector<std::vector<const AIRED*>> byDeck(nDecks);
    int nStrangers = 0;
    for (const AIRED& aired : run.aired)
    {
        const int nDeck = DeckOfFormat(aired.nRate, aired.nChannels);
        if (nDeck < 0 || nDeck >= nDecks)
            ++nStrangers;
        else
            byDeck[nDeck].push_back(&aired);
    }
    COUNTS counts;
    std::vector<DECK_TALLY> tallies(nDecks);
    for (int d = 0; d < nDecks; ++d)
    {
        std::stable_sort(byDeck[d].begin(), byDeck[d].end(), [](const AIRED* a, const AIRED* b) {
            return a->nLife != b->nLife ? a->nLife < b->nLife : a->startMs < b->startMs;
        });
        TallyDeck(run, d, byDeck[d], counts, tallies[d]);
    }
    int nKills = 0, nEndedItself = 0;
    for (const LIFE& life : run.lives)
    {
        nKills += life.bKilled ? 1 : 0;
        nEndedItself += life.bEndedItself ? 1 : 0;
    }
    const double programHours = static_cast<double>(run.lives.empty() ? 0 : run.lives.back().nEndMs) / kHourMs;

    Table table(out);
    out << "| measure                            | value                                                      | goal             | met  |\n";
    out << "|------------------------------------|------------------------------------------------------------|------------------|------|\n";
    table.Row("run", Fixed(programHours, 2) + " program hours, " + std::to_string(nDecks) + " decks, " +
                         std::to_string(run.plan.nLogs) + " logs a deck, seed " + std::to_string(run.plan.nSeed));
    table.Row("wall time, speed", Fixed(run.wallSeconds) + " s, " + Fixed(programHours * 3600 / std::max(run.wallSeconds, 1.0), 0) +
                                      " x real time");
    table.Row("kills (SIGKILL) / starts", std::to_string(nKills) + " / " + std::to_string(run.lives.size()));
    table.Row("program ended without a kill", std::to_string(nEndedItself), "0", nEndedItself == 0);
    for (int d = 0; d < nDecks; ++d)
        table.Row("deck " + std::to_string(d + 1) + " items aired / logs' items",
                  std::to_string(tallies[d].nAired) + " / " + std::to_string(tallies[d].nDue) + " (" +
                      std::to_string(tallies[d].nNotAudio) + " missing/damaged lines passed)",
                  "all", tallies[d].nAired == tallies[d].nDue);
    table.Row("streams of no deck", std::to_string(nStrangers), "0", nStrangers == 0);
    table.Row("changes measured", std::to_string(counts.nChanges) + " (" + std::to_string(counts.nLogChanges) +
                                      " log changes, " + std::to_string(counts.nRestarts) + " restarts)");
    table.Row("changes a tick late or more", std::to_string(counts.nLate) + ", " + Fixed(counts.totalLateMs) + " ms in all",
              "0", counts.nLate == 0);
    table.Row("cuts begun early",
              std::to_string(counts.nEarly) + (counts.firstEarly.empty() ? "" : ", first: " + counts.firstEarly), "0",
              counts.nEarly == 0);
    table.Row("worst change (ms beyond segue)",
              counts.worst ? Fixed(counts.worst->excessMs) + " ms: " + counts.worst->where : std::string("none"));
    table.Row("worst in log / log change / restart",
              Fixed(counts.worstInLogMs) + " / " + Fixed(counts.worstLogChangeMs) + " / " + Fixed(counts.worstRestartMs) +
                  " ms",
              "< " + std::to_string(CMallowbyView::kTimerIntervalMs) + " ms each",
              !IsLate(counts.worstInLogMs) && !IsLate(counts.worstLogChangeMs) && !IsLate(counts.worstRestartMs));
    for (const auto& [between, figures] : counts.byBetween)
        table.Row("  " + between, std::to_string(std::get<1>(figures)) + " late of " + std::to_string(std::get<0>(figures)) +
                                      ", worst " + Fixed(std::get<2>(figures)) + " ms");
    table.Row("silence inside cuts", std::to_string(counts.nCutGaps) + " cuts, " + Fixed(counts.cutGapMs) + " ms", "0",
              counts.nCutGaps == 0);
    const int nUnmarked = std::max(0, counts.nReplays - run.nResumedMarks);
    // A mark without a cut aired again is a resume the listeners never heard.
    table.Row("aired again at a restart / RESUMED", std::to_string(counts.nReplays) + " / " + std::to_string(run.nResumedMarks),
              "equal", counts.nReplays == run.nResumedMarks);
    table.Row("aired twice beyond marked resumes", std::to_string(counts.nDoubles + nUnmarked), "0",
              counts.nDoubles + nUnmarked == 0);
    table.Row("missed (not missing/damaged)", std::to_string(counts.nMissed), "0", counts.nMissed == 0);
    table.Row("wrong length (> 30 ms off)",
              std::to_string(counts.nWrongLength) + (counts.firstWrongLength.empty() ? "" : ", first: " + counts.firstWrongLength),
              "0", counts.nWrongLength == 0);
    table.Row("streams of no cut's length", std::to_string(counts.nUnknown));

    GROWTH rss, files;
    const int64_t nSettle = std::min<int64_t>(kHourMs, run.nProgramMs / 8);
    Flatness(run, rss, files, nSettle);
    table.Row("resident memory (longest start)",
              rss.bKnown ? Fixed(rss.first / 1024, 1) + " -> " + Fixed(rss.last / 1024, 1) + " MB, " + Percent(rss.Growth())
                         : "too short to tell",
              "< 2 % growth", rss.bKnown ? rss.Growth() < kFlatGrowth : 0);
    table.Row("open files, fewest (longest start)",
              files.bKnown ? Fixed(files.first) + " -> " + Fixed(files.last) + ", " + Percent(files.Growth())
                           : "too short to tell",
              "< 2 % growth", files.bKnown ? files.Growth() < kFlatGrowth : 0);
    const int64_t nWindow = std::min<int64_t>(kHourMs, run.nProgramMs / 4);
    const std::optional<double> cpuFirst = CpuPerDeckHour(run, 0, nWindow);
    const std::optional<double> cpuLast = CpuPerDeckHour(run, run.nProgramMs - nWindow, run.nProgramMs);
    const bool bCpuKnown = cpuFirst && cpuLast && *cpuFirst > 0;
    const double cpuGrowth = bCpuKnown ? (*cpuLast - *cpuFirst) / *cpuFirst : 0;
    // Within a short run the two windows differ in what they play (decoding an AAC cut costs
    // more than a WAV one); only hours of each even that out.
    const bool bJudgeCpu = run.nProgramMs >= kCpuJudgedFromMs;
    table.Row("CPU s per deck-hour, first/last",
              bCpuKnown ? Fixed(*cpuFirst, 2) + " -> " + Fixed(*cpuLast, 2) + " s, " + Percent(cpuGrowth) : "too short to tell",
              bJudgeCpu ? "< 10 % growth" : "", !bJudgeCpu ? -1 : bCpuKnown ? cpuGrowth < kCpuFlatGrowth : 0);
    table.Row("logs written", std::to_string(run.nLogFiles) + " files, " + Fixed(run.nLogBytes / 1048576.0, 2) + " MB, " +
                                  Fixed(run.nLogBytes / 1024.0 / std::max(programHours * nDecks, 0.01), 1) + " KB a deck-hour");
    table.Row("largest log", run.largestLog + ", " + Fixed(run.nLargestLogBytes / 1048576.0, 2) + " MB");
    return table.AllMet();
}

} // namespace soak
