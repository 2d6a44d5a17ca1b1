// How a run of the log import fills its breaks beyond the plain placement: autofill and its
// switches, the break end a cut may overrun when filling by length, forced prefixes, the run date
// it proposes, and a run closed or re-entered half way.
#include "ImportTestSupport.h"

#include "automation/commands/CCommandDay.h"
#include "automation/commands/CCommandLabel.h"

namespace
{

class ImportLogRunTest : public ImportRunFixture
{
protected:
    ImportLogRunTest()
    {
        fill = folder.Path("fill/");
        ini.PutString("Automation Deck 1", "AutoFillPath", fill);
    }

    std::string fill;
};

TEST_F(ImportLogRunTest, AutoFillTopsUpABreakUnlessSwitchedOffOrTheBreakStaysEmpty)
{
    Cut("SPOT1.wav", 10000);
    for (const int nSeconds : {30, 20})
    {
        TEST_CUT cut;
        cut.nLengthMs = nSeconds * 1000;
        WriteTestCut(fill + std::to_string(nSeconds) + ".wav", cut);
    }
    struct CASE
    {
        const char* name;
        bool bAllow;          // "Allow AutoFill"
        bool bBreakAutoFill;  // the break's own flag
        bool bDontIfEmpty;    // the kind's "DontAutoFillIfEmpty"
        bool bBreakDontEmpty; // the break's don't-autofill-when-empty flag
        bool bSpotOnLog;      // the log gives the break a cut
        std::vector<std::string> after; // the break's lines, as file names under the audio or fill folder
    };
    // Each line ends a little after its cut (the deck's start gap): after 10 s and 30 s, less than
    // 20 s are left; after 30 s, less than 30 s.
    const std::vector<std::string> kFilled = {"audio/spot1.wav", "fill/30.wav"};
    const CASE cases[] = {
        {"filled to its length", true, true, false, false, true, kFilled},
        {"autofill not allowed", false, true, false, false, true, {"audio/spot1.wav"}},
        {"break not marked for autofill", true, false, false, false, true, {"audio/spot1.wav"}},
        {"kind skips empty breaks, break got a cut", true, true, true, false, true, kFilled},
        {"kind skips empty breaks, break empty", true, true, true, false, false, {}},
        {"break skips itself when empty", true, true, false, true, false, {}},
        {"break skips itself when empty, but got a cut", true, true, false, true, true, kFilled},
        {"empty break filled when no one objects", true, true, false, false, false, {"fill/30.wav", "fill/20.wav"}},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        ini.PutBool("Automation Import", "Allow AutoFill", c.bAllow);
        ini.PutBool("Automation", "ImportTrafficDontAutoFillIfEmpty", c.bDontIfEmpty);
        auto& slot = PutBreak(0, kTypeScheduledBreak, 10, 0, 0, 60, "Morning");
        slot.m_slot.bAutoFill = c.bBreakAutoFill;
        slot.m_slot.bDontAutoFillWhenEmpty = c.bBreakDontEmpty;
        Import(kImportTraffic, WriteLog("day.log", {c.bSpotOnLog ? "10:00:00   SPOT1" : "11:00:00   SPOT1"}));
        std::vector<std::string> after;
        for (int nLine = 1; Type(nLine) == kTypePlayWave; ++nLine)
        {
            const std::string file = PlayedAt(nLine);
            after.push_back(file.substr(Lower(folder.Dir().string()).size() + 1));
        }
        EXPECT_EQ(after, c.after);
        EXPECT_TRUE(messages.empty()) << messages.front();
    }
}

TEST_F(ImportLogRunTest, FillingByLengthLetsACutEndOneSecondPastTheBreakPlusTheTolerance)
{
    ini.PutInt("Automation", "ImportTrafficFillByMode", 1);
    PutBreak(0, kTypeScheduledBreak, 10, 0, 0, 60, "Morning");
    Cut("FIRST.wav", 30000);
    // Where the first cut ends as the deck counts it (its length and the deck's start gap).
    Import(kImportTraffic, WriteLog("first.log", {"x          FIRST"}));
    ASSERT_EQ(PlayedAt(1), InAudio("FIRST.wav"));
    const int64_t nFirstEnd = Deck().Playlist().GetLine(1)->GetEndTime(1);
    const int64_t nBreakEnd = Deck().Playlist().GetLine(0)->GetEndTime(0) + 60000;
    // Every break allows one second over; the kind's tolerance setting is kept for schedule music,
    // a log import runs with none. Cuts are whole milliseconds at 8 kHz.
    struct CASE
    {
        int nToleranceSetting;
        int nOverMs; // the second cut's end past the break end and its second
        bool bPlaced;
    };
    for (const CASE& c : {CASE{0, 0, true}, CASE{0, 1, false}, CASE{5, 0, true}, CASE{5, 1, false}})
    {
        SCOPED_TRACE(testing::Message() << "tolerance " << c.nToleranceSetting << ", over by " << c.nOverMs << " ms");
        ini.PutInt("Automation", "ImportTrafficBreakTolerance", c.nToleranceSetting);
        const int nSecondMs = static_cast<int>(nBreakEnd + 1000 + c.nOverMs - nFirstEnd);
        const std::string second = "S" + std::to_string(nSecondMs);
        Cut(second + ".wav", nSecondMs);
        Import(kImportTraffic, WriteLog("day.log", {"x          FIRST", "x          " + second, "x          FIRST"}));
        EXPECT_EQ(PlayedAt(1), InAudio("FIRST.wav"));
        if (c.bPlaced)
            EXPECT_EQ(PlayedAt(2), InAudio(second + ".wav"));
        else
            EXPECT_EQ(Type(2), kTypeSkip) << FileAt(2);
        // Once the break is full, nothing more goes in.
        EXPECT_EQ(Type(c.bPlaced ? 3 : 2), kTypeSkip);
    }
}

TEST_F(ImportLogRunTest, ForcedPrefixesPlaceMissingCartsOnlyWhenFillingByAirTime)
{
    ini.PutString("Automation Import", "ForceSchedulePrefixes", "LIVE,NEWS,");
    PutBreak(0, kTypeScheduledBreak, 10, 0, 0, 60, "Morning");
    Cut("SPOT1.wav");
    const std::string log = WriteLog("day.log", {"10:00:00   NEWS01", "10:00:05   WEATHER", "10:00:10   SPOT1"});
    for (const int nFillMode : {0, 1})
    {
        SCOPED_TRACE(nFillMode == 0 ? "by air time" : "by length");
        ini.PutInt("Automation", "ImportTrafficFillByMode", nFillMode);
        Import(kImportTraffic, log);
        const std::string missing = Section("Missing Cart Codes:");
        EXPECT_NE(missing.find(" weather"), std::string::npos) << report;
        if (nFillMode == 0)
        {
            EXPECT_NE(PlayedAt(1).find("news01"), std::string::npos) << FileAt(1);
            EXPECT_EQ(PlayedAt(2), InAudio("SPOT1.wav"));
            EXPECT_EQ(missing.find("news01"), std::string::npos) << report;
        }
        else
        {
            EXPECT_EQ(PlayedAt(1), InAudio("SPOT1.wav"));
            EXPECT_NE(missing.find("  news01"), std::string::npos) << report;
        }
    }
}

// The deck's clock stands at Monday 2025-03-10.
TEST_F(ImportLogRunTest, TheRunDateProposedIsTheDayLinesNextDateElseTomorrow)
{
    PutBreak(1, kTypeScheduledBreak, 10, 0, 0, 60, "Morning");
    ini.PutBool("Automation Import", "Schedule-Missing-Files-Enable", true);
    ini.PutString("Automation Import", "Autoname-Prefix", "VT");
    ini.PutString("Automation Import", "Autoname-Prefix-Path", "V:\\Tracks\\");
    const std::string log = WriteLog("vt.log", {"10:00:00   VT"});
    struct CASE
    {
        int nDayLine; // the Day line's day (0 Sunday), -1 for none
        int nProposedDay;
        bool bDayLineText;
    };
    for (const CASE& c : {CASE{-1, 11, false}, CASE{3, 12, true}, CASE{1, 17, true}, CASE{0, 16, true}})
    {
        SCOPED_TRACE(testing::Message() << "Day line " << c.nDayLine);
        if (c.nDayLine >= 0)
            dynamic_cast<CCommandDay&>(Put(0, kTypeDay)).m_nDay = c.nDayLine;
        else
            Put(0, kTypeSkip);
        std::vector<int> proposal;
        std::string text;
        askRunDate = [&](int& nYear, int& nMonth, int& nDay, const std::string& shown) {
            proposal = {nYear, nMonth, nDay};
            text = shown;
            // The operator's date is the one the import runs for.
            nYear = 2019;
            nMonth = 4;
            nDay = 30;
        };
        auto pImport = Prepare(kImportTraffic, log);
        pImport->m_nYear = pImport->m_nMonth = pImport->m_nDay = 0;
        RunToEnd(*pImport);
        EXPECT_EQ(proposal, (std::vector<int>{2025, 3, c.nProposedDay}));
        EXPECT_EQ(text.find("DAY= command") != std::string::npos, c.bDayLineText) << text;
        EXPECT_EQ(FileAt(2), "V:\\Tracks\\VT-20190430-0001.wav");
    }
}

TEST_F(ImportLogRunTest, ClosingHalfWayKeepsTheBreaksFilledSoFarAndWritesNoReport)
{
    PutBreak(0, kTypeScheduledBreak, 10, 0, 0, 60, "Morning");
    PutBreak(1, kTypeScheduledBreak, 11, 0, 0, 60, "Late Morning");
    for (const char* name : {"SPOT1.wav", "SPOT2.wav"})
        Cut(name);
    {
        auto pImport = Prepare(kImportTraffic, WriteLog("day.log", {"10:00:00   SPOT1", "11:00:00   SPOT2"}));
        for (int n = 0; n < 1000 && Type(1) != kTypePlayWave; ++n)
            pImport->Step(0);
        ASSERT_EQ(PlayedAt(1), InAudio("SPOT1.wav"));
        ASSERT_FALSE(pImport->IsFinished());
        // The import slows the decks' end-time refresh while it runs.
        EXPECT_GT(services.nEndTimeRefreshMs, 5000);
    }
    EXPECT_EQ(services.nEndTimeRefreshMs, 5000);
    EXPECT_EQ(Type(2), kTypeScheduledBreak);
    EXPECT_EQ(Type(3), kTypeSkip);
    EXPECT_TRUE(report.empty());
    EXPECT_TRUE(reportTitle.empty());
}

TEST_F(ImportLogRunTest, AStepFromInsideAStepReturnsAtOnce)
{
    ini.PutInt("Automation", "ImportTrafficFillByMode", 1);
    PutBreak(0, kTypeScheduledBreak, 12, 0, 0, 60, "Noon");
    Put(kPlaylistLines - 1, kTypeLabel);
    Cut("SPOT1.wav");
    std::unique_ptr<CImportLogStatusDlg> pImport;
    CImportLogStatusDlg other(services, {});
    other.LoadSettings(Deck(), kImportMusic);
    int nNested = 0;
    // The message box lets timer ticks through: neither this import nor another one moves on
    // inside it.
    onMessage = [&] {
        ++nNested;
        EXPECT_FALSE(pImport->Step(0));
        EXPECT_FALSE(other.Step(0));
        EXPECT_TRUE(report.empty());
    };
    pImport = Prepare(kImportTraffic, WriteLog("day.log", {"x          SPOT1"}));
    RunToEnd(*pImport);
    EXPECT_EQ(nNested, 1);
    EXPECT_FALSE(report.empty());
    EXPECT_FALSE(other.IsFinished());
    EXPECT_EQ(other.CartsProduced(), 0);
}

// After the breaks, a label naming a voice track gets a line that plays the track, unless the Play
// Wave or Play By Name/Code line before it already plays it, as that line resolves its name.
TEST_F(ImportLogRunTest, AVoiceTrackLabelGetsItsLineUnlessThePlayBeforeAlreadyPlaysIt)
{
    Cut("VT0310.wav");
    Cut("SPOT1.wav");
    std::vector<std::pair<int, std::string>> calls;
    isVoiceTrack = [](const std::string& name) { return name.rfind("VT", 0) == 0; };
    setVoiceTrackLine = [&calls](CPlaylist& playlist, int nLine, const std::string& name) {
        calls.emplace_back(nLine, name);
        return playlist.InsertLine(nLine, kTypePlayWave, false, true);
    };
    struct CASE
    {
        const char* name;
        int nBeforeType;
        std::string beforeFile; // the play line's file or code
        std::string label;
        bool bTrackLineAdded;
    };
    // The deck's clock stands at 2025-03-10, so "VT!M!D" names VT0310.
    const CASE cases[] = {
        {"Play Wave of the track", kTypePlayWave, audio + "VT0310.wav", "VT0310", false},
        {"case does not matter", kTypePlayWave, audio + "vt0310.WAV", "Vt0310", false},
        {"Play Wave naming the track by date macros", kTypePlayWave, audio + "VT!M!D.wav", "VT0310", false},
        {"Play By Name/Code of the track", kTypePlayName, "VT0310", "VT0310", false},
        {"Play Wave of another cut", kTypePlayWave, audio + "SPOT1.wav", "VT0310", true},
        {"a rotation line is no play of the track", kTypePlayWaveRotation, audio + "VT0310.wav", "VT0310", true},
        {"no play line before", kTypeSkip, "", "VT0310", true},
        {"a label that names no voice track", kTypeSkip, "", "Morning", false},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        Deck().Playlist().DeleteLines(0, 4);
        Put(0, c.nBeforeType);
        if (auto* pPlay = dynamic_cast<CCommandPlayWave*>(Deck().Playlist().GetLine(0)))
            pPlay->m_strFileName = c.beforeFile;
        dynamic_cast<CCommandLabel&>(Put(1, kTypeLabel)).m_strName = c.label;
        calls.clear();
        Import(kImportTraffic, WriteLog("day.log", {"10:00:00   SPOT1"}));
        if (c.bTrackLineAdded)
        {
            EXPECT_EQ(calls, (std::vector<std::pair<int, std::string>>{{1, c.label}}));
            EXPECT_EQ(Type(2), kTypeLabel);
        }
        else
        {
            EXPECT_TRUE(calls.empty());
            EXPECT_EQ(Type(1), kTypeLabel);
        }
        EXPECT_TRUE(messages.empty()) << messages.front();
    }

    // A name the recording tools refuse gets no line, and the label right after it is still looked at.
    setVoiceTrackLine = [&calls](CPlaylist& playlist, int nLine, const std::string& name) {
        calls.emplace_back(nLine, name);
        return name.find('/') == std::string::npos && playlist.InsertLine(nLine, kTypePlayWave, false, true);
    };
    Deck().Playlist().DeleteLines(0, 4);
    Put(0, kTypeSkip);
    dynamic_cast<CCommandLabel&>(Put(1, kTypeLabel)).m_strName = "VT/elsewhere";
    dynamic_cast<CCommandLabel&>(Put(2, kTypeLabel)).m_strName = "VT0310";
    calls.clear();
    Import(kImportTraffic, WriteLog("day.log", {"10:00:00   SPOT1"}));
    EXPECT_EQ(calls, (std::vector<std::pair<int, std::string>>{{1, "VT/elsewhere"}, {2, "VT0310"}}));
    EXPECT_EQ(Type(1), kTypeLabel);
    EXPECT_EQ(Type(2), kTypePlayWave);
    EXPECT_EQ(Type(3), kTypeLabel);

    // A playlist without a Skip line at its end has no room for the track's line.
    Deck().Playlist().DeleteLines(0, 4);
    Put(0, kTypeSkip);
    dynamic_cast<CCommandLabel&>(Put(1, kTypeLabel)).m_strName = "VT0310";
    Put(kPlaylistLines - 1, kTypeLabel);
    calls.clear();
    Import(kImportTraffic, WriteLog("day.log", {"10:00:00   SPOT1"}));
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(messages, std::vector<std::string>{
                            "Playlist Too Full: There is not enough room in the playlist for the requested cuts."});
    EXPECT_FALSE(report.empty());
}

// "GoTo Line 0 After Importing" puts the deck's current and next line back to line 0 and has the
// deck show it; off, the deck stays where it was.
TEST_F(ImportLogRunTest, GoToLineZeroAfterImportingMovesTheDeckToLineZero)
{
    PutBreak(0, kTypeScheduledBreak, 10, 0, 0, 60, "Morning");
    Cut("SPOT1.wav");
    int nShown = 0;
    showLineZero = [&nShown] { ++nShown; };
    struct CASE
    {
        bool bGoToLineZero;
        int nCurrent;
        int nNext;
        int nShown;
    };
    for (const CASE& c : {CASE{true, 0, 0, 1}, CASE{false, 7, 9, 0}})
    {
        SCOPED_TRACE(c.bGoToLineZero ? "on" : "off");
        ini.PutBool("Import", "GoTo Line 0 After Importing", c.bGoToLineZero);
        Deck().Playlist().m_nCurrentCommand = 7;
        Deck().Playlist().m_nNextCommand = 9;
        nShown = 0;
        Import(kImportTraffic, WriteLog("day.log", {"10:00:00   SPOT1"}));
        EXPECT_EQ(PlayedAt(1), InAudio("SPOT1.wav"));
        EXPECT_EQ(Deck().Playlist().m_nCurrentCommand, c.nCurrent);
        EXPECT_EQ(Deck().Playlist().m_nNextCommand, c.nNext);
        EXPECT_EQ(nShown, c.nShown);
    }

    // An import that ends before its report (the log cannot be opened) leaves the deck alone.
    ini.PutBool("Import", "GoTo Line 0 After Importing", true);
    Deck().Playlist().m_nCurrentCommand = 7;
    nShown = 0;
    Import(kImportTraffic, folder.Path("no-such.log"));
    EXPECT_EQ(Deck().Playlist().m_nCurrentCommand, 7);
    EXPECT_EQ(nShown, 0);
}

} // namespace
