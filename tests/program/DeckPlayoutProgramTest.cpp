// An automation deck of the running program playing on while what it plays changes: a cut
// replaced on disk between two plays, a whole playlist loaded by a Load and Start, the time of
// day set on, a sound card that stops asking for data.
#include "ProgramFixture.h"

#include "automation/ui/AutomationDeckWindows.h"
#include "shell/app/CQVApp.h"
#include "automation/deck/CMallowbyView.h"
#include "automation/commands/CommandTypes.h"
#include "automation/commands/CreatePlaylistCommand.h"
#include "automation/playlist/PlaylistFileRecords.h"
#include "automation/ui/CMallowbyViewWindow.h"

#include <filesystem>
#include <fstream>

namespace
{

class DeckPlayoutProgramTest : public ProgramFixture
{
protected:
    // The null device's outputs that played something.
    std::vector<NULL_OUTPUT_RECORD> Played() const
    {
        std::vector<NULL_OUTPUT_RECORD> played;
        for (const NULL_OUTPUT_RECORD& output : PlayedOutputs())
            if (!output.played.empty())
                played.push_back(output);
        return played;
    }
    // The text of the user's log files in that folder: the deck's trace in "SYSDAT/", the
    // confirmation log in "Confirm/".
    std::string Logs(const std::string& folder) const
    {
        std::string text;
        for (const std::string& path : FilesIn(UserFolder(folder), ".LOG"))
            text += Read(path);
        return text;
    }
    static size_t Count(const std::string& text, const std::string& what)
    {
        size_t nCount = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
            ++nCount;
        return nCount;
    }
    // Milliseconds of audio the output played (16-bit mono).
    static double PlayedMs(const NULL_OUTPUT_RECORD& output)
    {
        return static_cast<double>(output.played.size()) / 2 * 1000 / kRate;
    }
};

constexpr int kStopLineType = 11;
constexpr int kLoadLineType = 16;

// The samples of a cut as first written and as replaced, one pair for each case.
int16_t OldMarker(size_t nCase)
{
    return static_cast<int16_t>(1000 + 1000 * nCase);
}
int16_t NewMarker(size_t nCase)
{
    return static_cast<int16_t>(10000 + 1000 * nCase);
}

} // namespace

// Each kind of play line plays its cut, NEXT, its cut again, NEXT. While the first NEXT plays,
// the cut is replaced by a copy with other samples and an end-of-music outro of 1.0 s that kept
// the old file's time. Its second play is the new file, and the NEXT after it starts 1,000 ms
// before its end, within the deck's tick: the line checks the cut's header as it starts, though
// the metadata read at the first play is younger than the play age.
TEST_F(DeckPlayoutProgramTest, ACutReplacedBetweenTwoPlaysOverlapsByItsNewOutroOnEveryKindOfPlayLine)
{
    struct CASE
    {
        const char* kind;
        int nType;
        const char* cut;
        // The rotation list that names the cut, or none.
        const char* rotation;
    };
    const CASE cases[] = {{"Play Wave", kTypePlayWave, "CUTW", nullptr},
                          {"Play By Name/Code", kTypePlayName, "CUTN", nullptr},
                          {"Play Rotation", kTypePlayRotation, "CUTR", "ROTR"},
                          {"Play Wave Rotation", kTypePlayWaveRotation, "CUTV", "ROTV"},
                          {"Schedule Rotation", kTypeScheduleRotation, "CUTS", "ROTS"}};
    const std::string next = MakeCut("Audio/NEXT.wav", 2000, 30000);
    std::vector<RecordBuffer> lines;
    for (size_t n = 0; n < std::size(cases); ++n)
    {
        const CASE& c = cases[n];
        const std::string cut = MakeCut(std::string("Audio/") + c.cut + ".wav", 3000, OldMarker(n));
        const std::string rotation = c.rotation ? Home(std::string("Audio/") + c.rotation + ".rpl") : std::string();
        if (c.rotation)
            std::ofstream(rotation, std::ios::binary) << "[" << c.cut << ".wav]\r\n";
        const RecordBuffer line = TaggedLine(c.nType, [&](RecordBuffer& body, int& position) {
            if (c.nType == kTypePlayName)
                PutTaggedString(body, position, 0, c.cut);
            else if (c.nType == kTypePlayRotation)
                PutTaggedString(body, position, 0, c.rotation);
            else
                PutTaggedString(body, position, 0, c.rotation ? rotation : cut);
            if (c.nType == kTypeScheduleRotation)
                PutTaggedString(body, position, 1, cut);
        });
        lines.insert(lines.end(), {line, PlayWaveLine(next), line, PlayWaveLine(next)});
    }
    lines.push_back(TaggedLine(kStopLineType, [](RecordBuffer&, int&) {}));
    WriteDeckPlaylist(0, lines);
    ASSERT_TRUE(Start());
    CMallowbyDeckView* pView = OpenedDeck();
    ASSERT_NE(pView, nullptr);
    CMallowbyView& deck = pView->Deck();

    ASSERT_TRUE(Press(&pView->Window(), QKeySequence(Qt::Key_F3)));
    for (size_t n = 0; n < std::size(cases); ++n)
    {
        ASSERT_TRUE(AdvanceUntil([&] { return deck.Playlist().m_nCurrentCommand == static_cast<int>(4 * n + 1); }, 10000))
            << cases[n].kind;
        const std::string cut = Home(std::string("Audio/") + cases[n].cut + ".wav");
        const auto oldTime = std::filesystem::last_write_time(cut);
        MakeCut(std::string("Audio/") + cases[n].cut + ".wav", 3000, NewMarker(n), 1000);
        std::filesystem::last_write_time(cut, oldTime);
    }
    ASSERT_TRUE(AdvanceUntil([&] { return !deck.IsRunning(); }, 15000))
        << "the deck is on line " << deck.Playlist().m_nCurrentCommand + 1;

    const std::vector<NULL_OUTPUT_RECORD> played = Played();
    ASSERT_EQ(played.size(), 4 * std::size(cases));
    for (size_t n = 0; n < std::size(cases); ++n)
    {
        SCOPED_TRACE(cases[n].kind);
        const NULL_OUTPUT_RECORD* pPlayed = &played[4 * n];
        EXPECT_TRUE(PlayedWholeCut(pPlayed[0], OldMarker(n), 3000));
        EXPECT_TRUE(PlayedWholeCut(pPlayed[2], NewMarker(n), 3000)) << "the second play is the new file";
        const double dFirstGap = pPlayed[1].dStartMs - pPlayed[0].dStartMs;
        const double dSecondGap = pPlayed[3].dStartMs - pPlayed[2].dStartMs;
        EXPECT_GE(dFirstGap, 3000);
        EXPECT_LE(dFirstGap, 3000 + CMallowbyView::kTimerIntervalMs);
        EXPECT_GE(dSecondGap, 2000);
        EXPECT_LE(dSecondGap, 2000 + CMallowbyView::kTimerIntervalMs)
            << "NEXT started " << dSecondGap << " ms after the cut";
    }
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// ON AIR, then a Load and Start of NEW.ply, a whole playlist (its first line NEXT, then a Stop,
// then play lines). The deck's ticks make the new lines a slice at a time while ON AIR plays, so
// no tick makes them all; NEXT starts 1,000 ms before ON AIR ends (its outro), within the
// deck's tick, and ON AIR plays whole, without a gap.
TEST_F(DeckPlayoutProgramTest, ALoadAndStartWhileACutPlaysOverlapsItsOutroWithTheNewFirstCut)
{
    const std::string onAir = MakeCut("Audio/ONAIR.wav", 8000, 1000, 1000);
    const std::string next = MakeCut("Audio/NEXT.wav", 2000, 9000);
    std::vector<RecordBuffer> lines = {PlayWaveLine(next), TaggedLine(kStopLineType, [](RecordBuffer&, int&) {})};
    while (lines.size() < kPlaylistLines)
        lines.push_back(PlayWaveLine(Home("Audio/OTHER" + std::to_string(lines.size()) + ".wav")));
    WritePlaylistFile(Home("USERS/PUBLIC/FILES/NEW.ply"), lines);
    WriteDeckPlaylist(0, {PlayWaveLine(onAir), TaggedLine(kLoadLineType, [](RecordBuffer& body, int& position) {
                              PutTaggedString(body, position, 0, "NEW.ply");
                          })});
    ASSERT_TRUE(Start());
    CMallowbyDeckView* pView = OpenedDeck();
    ASSERT_NE(pView, nullptr);
    CMallowbyView& deck = pView->Deck();
    ASSERT_TRUE(Press(&pView->Window(), QKeySequence(Qt::Key_F3)));
    // The program's own Play Wave lines, counted as they are made.
    int nMade = 0;
    PlaylistCommandMaker made = RegisterPlaylistCommand(kTypePlayWave, {});
    RegisterPlaylistCommand(kTypePlayWave, [&nMade, made](int nType) {
        ++nMade;
        return made(nType);
    });
    int nMostInAStep = 0;
    int nStepsMaking = 0;
    for (int n = 0; n < 1000 && deck.Playlist().m_strName != "NEW.ply"; ++n)
    {
        const int nBefore = nMade;
        Advance(kStepMs);
        nMostInAStep = std::max(nMostInAStep, nMade - nBefore);
        nStepsMaking += nMade > nBefore ? 1 : 0;
    }
    RegisterPlaylistCommand(kTypePlayWave, made);
    ASSERT_EQ(deck.Playlist().m_strName, "NEW.ply");
    EXPECT_EQ(nMade, kPlaylistLines - 1);
    EXPECT_GT(nStepsMaking, 1);
    EXPECT_LT(nMostInAStep, kPlaylistLines / 2) << "a tick made " << nMostInAStep << " lines";

    ASSERT_TRUE(AdvanceUntil([&] { return !deck.IsRunning(); }, 10000));
    const std::vector<NULL_OUTPUT_RECORD> played = Played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_TRUE(PlayedWholeCut(played[0], 1000, 8000));
    EXPECT_EQ(played[0].nGapFrames, 0);
    EXPECT_TRUE(PlayedWholeCut(played[1], 9000, 2000));
    const double dGap = played[1].dStartMs - played[0].dStartMs;
    EXPECT_GE(dGap, 7000);
    EXPECT_LE(dGap, 7000 + CMallowbyView::kTimerIntervalMs) << "NEXT started " << dGap << " ms after ON AIR";
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// A 30-second cut on air. The time of day is set 10 s on: the cut plays on, once, and is logged
// once. Then the card stops asking for data for 6 s: the deck logs the stall, plays the cut on
// from where its time has got to and does not log it as a new airing.
TEST_F(DeckPlayoutProgramTest, AClockSetForwardIsNoStallAndAStalledCardPlaysTheSameAiringOn)
{
    PutUserSetting("Confirmation Log", "1", "New");
    PutUserSetting("Log", "1", "Yes");
    PutUserSetting("Log", "Verbose Play Command Logging", "1");
    const std::string cut = MakeCut("Audio/LONG.wav", 30000, 1000);
    WriteDeckPlaylist(0, {PlayWaveLine(cut), TaggedLine(kStopLineType, [](RecordBuffer&, int&) {})});
    ASSERT_TRUE(Start());
    CMallowbyDeckView* pView = OpenedDeck();
    ASSERT_NE(pView, nullptr);
    CMallowbyView& deck = pView->Deck();
    ASSERT_TRUE(Press(&pView->Window(), QKeySequence(Qt::Key_F3)));
    ASSERT_TRUE(AdvanceUntil([&] { return !Played().empty(); }, 2000));
    Advance(2000);

    MoveTimeOfDay(10);
    Advance(8000);
    deck.TechLog().Close();
    EXPECT_EQ(Played().size(), 1u) << "the cut was started again";
    EXPECT_EQ(Count(Logs("SYSDAT/"), "Audio card is not asking for data"), 0u);
    EXPECT_EQ(Count(Logs("Confirm/"), "LONG"), 1u);

    NullDevice().StallOutputs(true);
    Advance(6000);
    NullDevice().StallOutputs(false);
    ASSERT_TRUE(AdvanceUntil([&] { return !deck.IsRunning(); }, 30000));
    deck.TechLog().Close();
    const std::vector<NULL_OUTPUT_RECORD> played = Played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_LE(PlayedMs(played[1]), 30000 - PlayedMs(played[0])) << "the cut plays on, not from its start";
    const std::string trace = Logs("SYSDAT/");
    EXPECT_EQ(Count(trace, "Audio card is not asking for data for " + cut), 1u) << trace;
    EXPECT_EQ(Count(trace, "Restarting " + cut + " at "), 1u) << trace;
    const std::string confirmed = Logs("Confirm/");
    EXPECT_EQ(Count(confirmed, "LONG"), 1u) << confirmed;
    EXPECT_EQ(Count(confirmed, "RESUMED"), 0u) << confirmed;
    EXPECT_TRUE(messages.empty()) << messages.front();
}
