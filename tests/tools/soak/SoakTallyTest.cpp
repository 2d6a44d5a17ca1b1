// The soak's table against runs made up from its own plan: a deck that plays its logs as the
// program does meets every goal, and each way of going wrong below is a miss.
#include "SoakPlan.h"
#include "SoakTally.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>

namespace soak
{
namespace
{

constexpr double kFirstCutMs = 170; // a start's first deck tick, as the fixture runs it
constexpr int kRotationCut = 9;

// Plays the deck's lines from atMs until endMs, as the deck does: each cut at its segue point,
// a Delay For run whole, a Wait Until held; the cut on air at the end is cut off there. nLine is
// left on the line the deck owes: the cut on air, or the flow lines after the last cut.
struct DeckPlayer
{
    RUN& run;
    int nDeck;
    size_t nLine = 0;
    int nReplays = 0;

    void Play(int nLife, double atMs, double endMs)
    {
        const std::vector<LINE>& lines = run.plan.decks[nDeck];
        // The cut a kill cut off plays again, marked RESUMED.
        nReplays += nLife > 0 && (lines[nLine].kind == LineKind::cut || lines[nLine].kind == LineKind::rotation) ? 1 : 0;
        size_t nAfterCut = nLine;
        for (; nLine < lines.size(); ++nLine)
        {
            const LINE& line = lines[nLine];
            if (line.kind == LineKind::delay)
                atMs += line.nDelayMs;
            if (line.kind == LineKind::marker)
                atMs = std::max(atMs, std::floor(atMs / 86400000.0) * 86400000.0 + line.nMarkerSecond * 1000.0);
            if (line.kind == LineKind::stop)
                return;
            if (line.kind != LineKind::cut && line.kind != LineKind::rotation)
                continue;
            if (atMs >= endMs)
            {
                nLine = nAfterCut;
                return;
            }
            const CUT& cut = Cuts()[line.kind == LineKind::cut ? line.nCut : kRotationCut];
            const DECK_FORMAT format = FormatOf(nDeck);
            const double playedMs = std::min<double>(cut.nLengthMs, endMs - atMs);
            run.aired.push_back({nLife, static_cast<int>(run.aired.size()), atMs, format.nRate, format.nChannels,
                                 static_cast<int64_t>(playedMs * format.nRate / 1000), 0});
            // The next cut begins at this one's segue point, over its outro, even when the end
            // then cuts this one short.
            if (playedMs < cut.nLengthMs && atMs + cut.nLengthMs - cut.nOutroMs >= endMs)
                return;
            atMs += cut.nLengthMs - cut.nOutroMs;
            nAfterCut = nLine + 1;
        }
    }
};

// Two decks for an hour, killed once at killMs and started again at that second.
RUN MadeUpRun(double killMs)
{
    RUN run;
    run.plan = MakePlan(2, 1, 1);
    run.nProgramMs = kHourMs;
    const int64_t nRestartMs = static_cast<int64_t>(killMs) / 1000 * 1000;
    run.lives.resize(2);
    run.lives[0].nEndMs = static_cast<int64_t>(killMs);
    run.lives[0].bKilled = true;
    run.lives[1].nStartMs = nRestartMs;
    run.lives[1].nEndMs = kHourMs;
    for (int d = 0; d < 2; ++d)
    {
        DeckPlayer deck{run, d};
        deck.Play(0, kFirstCutMs, killMs);
        deck.Play(1, static_cast<double>(nRestartMs) + kFirstCutMs, kHourMs);
        run.nResumedMarks += deck.nReplays;
    }
    // The program's cost, flat.
    for (int nLife = 0; nLife < 2; ++nLife)
        for (int64_t at = run.lives[nLife].nStartMs + 60000; at <= run.lives[nLife].nEndMs; at += 60000)
            run.samples.push_back({nLife, at, at - run.lives[nLife].nStartMs, 100000, 20,
                                   static_cast<double>(at - run.lives[nLife].nStartMs) / 1000});
    return run;
}

// The stream of the deck's first cut after a line of that kind, in the first start.
const AIRED* StreamAfterLine(const RUN& run, int nDeck, LineKind kind)
{
    int nAirable = 0;
    bool bAfter = false;
    for (const LINE& line : run.plan.decks[nDeck])
    {
        bAfter = bAfter || line.kind == kind;
        if (line.kind != LineKind::cut && line.kind != LineKind::rotation)
            continue;
        if (bAfter)
            break;
        ++nAirable;
    }
    for (const AIRED& aired : run.aired)
        if (aired.nLife == 0 && DeckOfFormat(aired.nRate, aired.nChannels) == nDeck && nAirable-- == 0)
            return &aired;
    return nullptr;
}

std::string Row(const std::string& table, const std::string& measure)
{
    std::istringstream lines(table);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("| " + measure, 0) == 0)
            return line;
    return "no row " + measure;
}

struct FAULT
{
    const char* name;
    std::function<void(RUN&)> make;
    std::vector<const char*> missedRows;
};

class SoakTallyTest : public ::testing::TestWithParam<FAULT>
{
};

constexpr double kKillMs = 2400000;

TEST(SoakTally, ARunAsTheProgramPlaysMeetsEveryGoal)
{
    RUN run = MadeUpRun(kKillMs);
    std::ostringstream table;
    EXPECT_TRUE(PrintTally(run, table)) << table.str();
}

// Killed a second into deck 1's Delay For: started again, the deck runs the delay whole from its
// first tick, and that is on time.
TEST(SoakTally, AKillInsideADelayForIsMeasuredFromTheDelayRunAgain)
{
    RUN whole = MadeUpRun(kHourMs);
    const AIRED* pAfterDelay = StreamAfterLine(whole, 0, LineKind::delay);
    ASSERT_NE(pAfterDelay, nullptr);
    RUN run = MadeUpRun(pAfterDelay->startMs - 1000);
    EXPECT_EQ(run.nResumedMarks, 1) << "only deck 2 had a cut on air";
    std::ostringstream table;
    EXPECT_TRUE(PrintTally(run, table)) << table.str();
    EXPECT_NE(Row(table.str(), "  restart").find("0 late of 2"), std::string::npos) << table.str();
}

// Killed inside a segue: the next cut had begun over the outro of the one before, and the kill
// cut both short. The next began on time, at the segue point its line's cut has in the plan.
TEST(SoakTally, AKillInsideASegueCountsTheCutBegunOverTheOutroOnTime)
{
    RUN whole = MadeUpRun(kHourMs);
    const AIRED* pBefore = nullptr;
    double killMs = 0;
    for (const AIRED& aired : whole.aired)
        if (DeckOfFormat(aired.nRate, aired.nChannels) == 0)
        {
            if (pBefore && aired.startMs + 500 < pBefore->EndMs())
            {
                killMs = (aired.startMs + pBefore->EndMs()) / 2;
                break;
            }
            pBefore = &aired;
        }
    ASSERT_GT(killMs, 0) << "no segue overlap in deck 1's plan";
    RUN run = MadeUpRun(killMs);
    std::ostringstream table;
    EXPECT_TRUE(PrintTally(run, table)) << table.str();
    EXPECT_EQ(Row(table.str(), "cuts begun early").find("MISS"), std::string::npos) << table.str();
}

TEST_P(SoakTallyTest, IsAMiss)
{
    RUN run = MadeUpRun(kKillMs);
    GetParam().make(run);
    std::ostringstream table;
    EXPECT_FALSE(PrintTally(run, table)) << table.str();
    for (const char* row : GetParam().missedRows)
        EXPECT_NE(Row(table.str(), row).find("MISS"), std::string::npos) << table.str();
}

void DropDeck2OfLastStart(RUN& run)
{
    std::erase_if(run.aired, [](const AIRED& aired) { return aired.nLife == 1 && DeckOfFormat(aired.nRate, aired.nChannels) == 1; });
}

// The deck's first cut after the restart 60 ms late, as when the decks' timers start late.
void RestartLate(RUN& run)
{
    for (AIRED& aired : run.aired)
        if (aired.nLife == 1 && DeckOfFormat(aired.nRate, aired.nChannels) == 0)
            aired.startMs += 60;
}

// A Delay For ignored: the cut after it, and all after, start the delay's length early.
void DelayIgnored(RUN& run)
{
    const AIRED* pAfter = StreamAfterLine(run, 0, LineKind::delay);
    ASSERT_NE(pAfter, nullptr);
    const double from = pAfter->startMs;
    for (AIRED& aired : run.aired)
        if (aired.nLife == 0 && DeckOfFormat(aired.nRate, aired.nChannels) == 0 && aired.startMs >= from)
            aired.startMs -= 2000;
}

// The resume skipped the cut on air at the kill: deck 1 went on with the next line at once.
void ResumeSkipsCutOnAir(RUN& run)
{
    const auto OfDeck1AfterKill = [](const AIRED& aired) {
        return aired.nLife == 1 && DeckOfFormat(aired.nRate, aired.nChannels) == 0;
    };
    const auto replay = std::find_if(run.aired.begin(), run.aired.end(), OfDeck1AfterKill);
    const auto next = std::find_if(replay + 1, run.aired.end(), OfDeck1AfterKill);
    ASSERT_NE(next, run.aired.end());
    const double earlier = next->startMs - replay->startMs;
    for (auto it = next; it != run.aired.end(); ++it)
        it->startMs -= OfDeck1AfterKill(*it) ? earlier : 0;
    run.aired.erase(replay);
    --run.nResumedMarks;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SoakTallyTest,
    ::testing::Values(
        FAULT{"SilentDeck", DropDeck2OfLastStart,
              {"deck 2 items aired / logs' items", "changes a tick late or more", "missed (not missing/damaged)",
               "aired again at a restart / RESUMED"}},
        FAULT{"LateRestart", RestartLate, {"changes a tick late or more"}},
        FAULT{"DelayIgnored", DelayIgnored, {"cuts begun early"}},
        FAULT{"ResumeSkipsTheCutOnAir", ResumeSkipsCutOnAir, {"cuts begun early"}},
        FAULT{"ResumedMarkWithoutReplay", [](RUN& run) { ++run.nResumedMarks; }, {"aired again at a restart / RESUMED"}}),
    [](const ::testing::TestParamInfo<FAULT>& info) { return info.param.name; });

} // namespace
} // namespace soak
