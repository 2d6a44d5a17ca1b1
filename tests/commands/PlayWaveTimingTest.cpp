// When a Play Wave line plays what: its play date, the advance before its end, and the end
// times of the deck's columns.
#include "PlayWaveTestSupport.h"

#include "audio/CAudioFileHeader.h"

namespace
{

// Adds only a way to start the deck at a chosen line; the clock, the cuts and the stepping come
// from the fixture it derives from.
class PlayWaveTimingTest : public PlayWaveFixture
{
protected:
    // The selection is set only around OnStart and put back to -1 afterwards, so the steps that
    // follow run with no line selected.
    void Start(int nLine)
    {
        display.nSelected = nLine;
        Deck().OnStart();
        display.nSelected = -1;
    }
};

} // namespace

TEST_F(PlayWaveTimingTest, PlayDatePastMidnightOrBeforeItFallsOnTheNextOrPreviousDay)
{
    const CTime now(2025, 3, 10, 15, 0, 0); // a Monday
    // Weekdays count from Sunday as 0. The offset is in milliseconds from midnight of the chosen
    // day: 86460000 is 24 hours and one minute, so Monday becomes Tuesday 00:01, and -120000 gives
    // Sunday 23:58. A weekday already past this week means the coming one: Sunday is the 16th, not
    // the 9th.
    const int nMonday = 1;
    EXPECT_EQ(CCommandPlayWave::PlayDateFor(now, 86460000, nMonday), CTime(2025, 3, 11, 0, 1, 0));
    EXPECT_EQ(CCommandPlayWave::PlayDateFor(now, -120000, nMonday), CTime(2025, 3, 9, 23, 58, 0));
    EXPECT_EQ(CCommandPlayWave::PlayDateFor(now, 3600000, 3), CTime(2025, 3, 12, 1, 0, 0)) << "moved to Wednesday";
    EXPECT_EQ(CCommandPlayWave::PlayDateFor(now, 0, 0), CTime(2025, 3, 16, 0, 0, 0)) << "Sunday comes after";
}

TEST_F(PlayWaveTimingTest, TheAdvanceFollowsTheNextLine)
{
    TEST_CUT first;
    first.nLengthMs = 10000;
    first.nOutroMs = 3000;
    first.nOutroType = kFadeEndOfMusic;
    const std::string cut = Cut("first.wav", first);
    struct CASE
    {
        int nNextType;
        int nMinOverlap;
        int nAdvance;
    };
    // The cut has a 3000 ms outro in every case. Before a stop line that outro does not count and
    // the advance is just the minimum overlap, 0 or 500; before a label or another Play Wave line
    // it is the full 3000.
    for (const CASE& c : {CASE{kTypeStop, 0, 0}, CASE{kTypeStop, 500, 500}, CASE{kTypeLabel, 0, 3000},
                          CASE{kTypePlayWave, 0, 3000}})
    {
        // The deck of the case before is dropped before the overlap setting changes. UseDevices
        // has to follow each reset, because the device slots belong to the deck's own play engine.
        pDeck.reset();
        engineSettings.nMinOverlapTimeMs = c.nMinOverlap;
        UseDevices();
        RecordingPlayWave& line = PutPlay(0, cut);
        if (c.nNextType == kTypePlayWave)
            PutPlay(1, Cut("next.wav", 5000));
        else
            Put(1, c.nNextType);
        Start(0);
        Step();
        // One 50 ms step into a 10 s cut the line must still be running; otherwise the advance
        // read next would not be that of a playing line.
        ASSERT_EQ(line.m_bDone, 0);
        EXPECT_EQ(line.nAdvanceTimeMsBeforeEnd, c.nAdvance) << c.nNextType << " " << c.nMinOverlap;
    }
}

TEST_F(PlayWaveTimingTest, EndTimesCountOverlapsOnlyWhenTheEngineCanOverlap)
{
    TEST_CUT first;
    first.nLengthMs = 10000;
    first.nOutroMs = 2000;
    first.nOutroType = kFadeEndOfMusic;
    const std::string a = Cut("a.wav", first);
    const std::string b = Cut("b.wav", 6000);
    for (bool bAllowSame : {true, false})
    {
        pDeck.reset();
        engineSettings.bAllowSameAudioDevice = bAllowSame;
        // Both slots are on device 0, so bAllowSameAudioDevice alone decides whether the two cuts
        // can overlap.
        UseDevices();
        PutPlay(0, a);
        PutPlay(1, b);
        Put(2, kTypeStop);
        const int64_t endA = Deck().Playlist().GetLine(0)->GetEndTime(0);
        const int64_t endB = Deck().Playlist().GetLine(1)->GetEndTime(1);
        EXPECT_EQ(endA, 10000 + 70);
        // The second starts 2 s before the first ends when the deck can overlap.
        EXPECT_EQ(endB, endA + 6000 - (bAllowSame ? 2000 : 0) + 70) << bAllowSame;
        // The start is counted from the first cut's 10000 ms, not from its end time of 10070: 8000
        // with overlap, 10000 without.
        EXPECT_EQ(Deck().Playlist().GetLine(1)->GetStartTime(1), 10000 - (bAllowSame ? 2000 : 0)) << bAllowSame;
    }
}

TEST_F(PlayWaveTimingTest, AnExpiredCartCountsNothingWhenTheDeckSaysSo)
{
    ini.PutBool("Automation", "IncludeExpiredCartsInEndTimes", false);
    // The stop date in 2020 lies before the fixture's clock in 2025, and it matters only while the
    // start and stop dates are obeyed.
    settings.bObeyStartAndStopDates = true;
    TEST_CUT expired;
    expired.nLengthMs = 30000;
    expired.strStopDate = "01/01/2020 00:00:00";
    UseDevices();
    PutPlay(0, Cut("a.wav", 4000));
    RecordingPlayWave& line = PutPlay(1, Cut("old.wav", expired));
    const int64_t previous = Deck().Playlist().GetLine(0)->GetEndTime(0);
    // The expired line adds the 70 ms that any line here adds, but nothing of its 30000 ms cut.
    // Its file is still resolved, so a length of 0 does not mean that the file was not found.
    EXPECT_EQ(line.GetEndTime(1), previous + 70);
    EXPECT_EQ(line.m_nLength, 0);
    EXPECT_EQ(line.m_strResolvedFile, audio + "old.wav");
}

TEST_F(PlayWaveTimingTest, AnEmptiedFileNameKeepsNothingOfTheCutBefore)
{
    const std::string cut = Cut("long.wav", 205000);
    UseDevices();
    // The end time of a line that never had a file is the measure for the emptied line below.
    const int64_t nEmptyEnd = PutPlay(0, "").GetEndTime(0);
    // Shown by the columns alone, or refreshed first (the deck's Refresh Range).
    for (const bool bRefresh : {false, true})
    {
        pDeck.reset();
        UseDevices();
        RecordingPlayWave& line = PutPlay(0, cut);
        std::string text;
        line.GetParameters(text, 0);
        // 205000 ms is 3 minutes and 25 seconds. These checks make the line take in the cut first,
        // so that there is something to forget when the name is emptied.
        ASSERT_EQ(text, cut + " D: A: O: L: 00:03:25");
        ASSERT_EQ(line.GetLengthMs(0), 205000);
        ASSERT_GT(line.GetEndTime(0), nEmptyEnd);

        line.SetFileName("");
        Deck().Playlist().ResetTimesFrom(0);
        if (bRefresh)
            line.Refresh(0);
        line.GetParameters(text, 0);
        EXPECT_EQ(text, "  MISSING !!!") << bRefresh;
        EXPECT_EQ(line.GetLengthMs(0), 0) << bRefresh;
        EXPECT_EQ(line.GetAudioInfo(0), nullptr) << bRefresh;
        EXPECT_EQ(line.GetEndTime(0), nEmptyEnd) << bRefresh;
        settings.bMulticolumnAudioInfo = true;
        line.GetDescription(text, 0);
        EXPECT_EQ(text, "") << bRefresh;
        line.GetParameters(text, 0);
        EXPECT_EQ(text, "  MISSING !!!") << bRefresh;
        // The settings belong to the fixture and outlive the deck, so the flag is put back for the
        // next pass, whose first text check expects the cut's details in the parameters.
        settings.bMulticolumnAudioInfo = false;
    }
}

// The rotation engine of the program, counting the lookups the lines ask of it.
class CountingRotationEngine : public CPlayRotationEngine
{
public:
    using CPlayRotationEngine::CPlayRotationEngine;
    using CPlayRotationEngine::GetNextFile;
    // Counts the call and passes every argument on unchanged, so the answers stay those of the
    // real engine. The test only asks whether the count is above 0, not how many calls one lookup
    // takes.
    int GetNextFile(const std::string& folder, const std::string& name, bool bIgnoreValidity, const CTime* pWhen,
                    bool bForPlay, bool bAllowRotations, bool bAdvance, std::string* pListPath, std::string* pPath,
                    HeaderPtr* pHeader, int* pFound, int* pValid, int* pInvalid, bool* pFromRotation, int nDepth,
                    std::string* pExtension) override
    {
        ++nLookups;
        return CPlayRotationEngine::GetNextFile(folder, name, bIgnoreValidity, pWhen, bForPlay, bAllowRotations,
                                                bAdvance, pListPath, pPath, pHeader, pFound, pValid, pInvalid,
                                                pFromRotation, nDepth, pExtension);
    }
    int nLookups = 0;
};

// A header handed to the line by whoever has just looked its file up stands in for the line's
// lookups of that same name for the display, and only while it could: another name, a cut not
// usable at the play date, playing the line or a header grown old go to the lookup as always,
// and every answer is the one the lookup gives.
TEST_F(PlayWaveTimingTest, AHeldHeaderStandsInForTheLookupOfTheSameNameOnly)
{
    // Shares the cache, settings and clocks of the fixture's engine, so both would judge dates and
    // ages alike.
    CountingRotationEngine counting(rig.cache, 0);
    counting.m_settings = rotation.m_settings;
    counting.Now = rotation.Now;
    counting.TickMs = rotation.TickMs;
    services.pRotationEngine = &counting;
    const std::string cut = Cut("held.wav", 4000);
    TEST_CUT expired;
    expired.nLengthMs = 3000;
    expired.strStopDate = "01/01/2020 00:00:00";
    const std::string old = Cut("old.wav", expired);
    struct CASE
    {
        const char* name;
        std::string file;
        std::string heldName; // the line's file when the header was handed
        bool bObeyDates;
        bool bForPlay;
        uint64_t nAgeMs;
        bool bLookedUp;
    };
    // The limit itself is already too old: a header aged nDisplayAge - 1 still stands in, one aged
    // nDisplayAge is looked up again.
    const uint64_t nDisplayAge = static_cast<uint64_t>(counting.m_settings.nDisplayAgeMs);
    const CASE cases[] = {
        {"same name", cut, cut, true, false, 0, false},
        {"same name, nearly as old as the display allows", cut, cut, true, false, nDisplayAge - 1, false},
        {"same name, as old as the display allows", cut, cut, true, false, nDisplayAge, true},
        {"the name changed after", cut, audio + "other.wav", true, false, 0, true},
        {"out of date at the play date", old, old, true, false, 0, true},
        {"out of date, dates ignored", old, old, false, false, 0, false},
        {"played", cut, cut, true, true, 0, true},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        settings.bObeyStartAndStopDates = c.bObeyDates;
        // The answer of a line that holds nothing.
        RecordingPlayWave& own = PutPlay(1, c.file);
        std::shared_ptr<CAudioFileHeader> pOwnHeader;
        std::string ownName;
        // Asked before the counter is cleared, so this line's own lookups are not counted against
        // the line under test.
        const int nOwnFound = own.LookForFileHeader(&pOwnHeader, &ownName, 1, c.bForPlay, false, true);

        RecordingPlayWave& line = PutPlay(0, c.heldName);
        // The header is always that of c.file, while the line may still carry another name. In the
        // changed-name case it therefore matches the final name, yet must not be used, because it
        // was handed over under a different one.
        line.HoldLookup(rig.cache.GetHeader(c.file, 3600000));
        line.m_strFileName = c.file;
        // Only the tick moves, without a Step, so the header ages while neither the device nor the
        // deck's timer runs.
        rig.nTick += c.nAgeMs;
        counting.nLookups = 0;
        std::shared_ptr<CAudioFileHeader> pHeader;
        std::string name;
        EXPECT_EQ(line.LookForFileHeader(&pHeader, &name, 0, c.bForPlay, false, true), nOwnFound);
        EXPECT_EQ(counting.nLookups > 0, c.bLookedUp);
        EXPECT_EQ(name, ownName);
        // Compares the pointers: both lines must end with the same header object, not merely an
        // equal one.
        EXPECT_EQ(pHeader, pOwnHeader);
        EXPECT_EQ(line.m_nLength, own.m_nLength);
    }
    // The counting engine is local to the test, while the deck lives until the fixture is
    // destroyed, so the services must point back at the fixture's engine first.
    services.pRotationEngine = &rotation;
}
