// The log import run on a real deck: breaks filled from fixture logs with cuts on disk, the
// SMARTS day file, missing carts, super-rotator lists and the report.
#include "ImportTestSupport.h"

#include "audio/CAudioFileHeader.h"
#include "core/FtpServerPeer.h"
#include "platform/CFile.h"
#include "support/FileSizeLimit.h"

#include <fmt/printf.h>

#include <random>
#include <set>

namespace
{

class ImportLogEngineTest : public ImportRunFixture
{
};

TEST_F(ImportLogEngineTest, TrafficFillsEachBreakByAirTimeAndASecondImportReplacesThePlays)
{
    PutBreak(0, kTypeScheduledBreak, 10, 0, 0, 60, "Morning");
    PutBreak(1, kTypeScheduledMusic, 10, 0, 30, 60, "Music");
    PutBreak(2, kTypeScheduledBreak, 10, 1, 0, 60, "Second");
    for (const char* name : {"SPOT1.wav", "SPOT2.wav", "SPOT3.wav"})
        Cut(name);
    const std::string log = WriteLog("day.log", {"09:59:00   EARLY1", "10:00:00   SPOT1", "10:00:59   SPOT2",
                                                 "10:01:00   SPOT3", "11:00:00   LATE1"});
    Import(kImportTraffic, log);

    EXPECT_EQ(PlayedAt(1), InAudio("SPOT1.wav"));
    EXPECT_EQ(PlayedAt(2), InAudio("SPOT2.wav"));
    EXPECT_EQ(Type(3), kTypeScheduledMusic); // traffic passes music slots over
    EXPECT_EQ(Type(4), kTypeScheduledBreak);
    EXPECT_EQ(PlayedAt(5), InAudio("SPOT3.wav"));
    EXPECT_EQ(Type(6), kTypeSkip);
    EXPECT_EQ(PlayAt(1)->m_strImportLogLine, "10:00:00   SPOT1");
    EXPECT_EQ(PlayAt(1)->m_strImportLogFile, "day.log");
    EXPECT_NE(report.find("Cart Codes with out of range Air Times:\r\n\r\nCode     Air Time\r\n   late1 11:00:00\r\n"
                          "  early1 09:59:00\r\n\f\r\n"),
              std::string::npos)
        << report;

    // Whatever play lines follow a break give way to the new placement.
    const std::pair<int, int> kPlayLines[] = {{kTypePlayRotation, kTypePlayName},
                                              {kTypePlayWaveRotation, kTypeScheduleRotation}};
    for (const auto& [nAfterSecond, nAfterFirst] : kPlayLines)
    {
        Deck().Playlist().InsertLine(6, nAfterSecond, false, true);
        Deck().Playlist().InsertLine(2, nAfterFirst, false, true);
        Import(kImportTraffic, log);
        EXPECT_EQ(PlayedAt(1), InAudio("SPOT1.wav")) << nAfterFirst;
        EXPECT_EQ(PlayedAt(2), InAudio("SPOT2.wav")) << nAfterFirst;
        EXPECT_EQ(Type(3), kTypeScheduledMusic) << nAfterFirst;
        EXPECT_EQ(PlayedAt(5), InAudio("SPOT3.wav")) << nAfterSecond;
        EXPECT_EQ(Type(6), kTypeSkip) << nAfterSecond;
    }
}

TEST_F(ImportLogEngineTest, MusicFillsOnlyMusicSlotsAndAnEmptyBreakTakesNothing)
{
    PutBreak(0, kTypeScheduledBreak, 10, 0, 0, 60, "Traffic");
    PutBreak(1, kTypeScheduledMusic, 10, 0, 0, 0, "Empty");
    PutBreak(2, kTypeScheduledMusic, 10, 0, 0, 120, "Music");
    Cut("SONG0.wav");
    Cut("SONG1.wav");
    // SONG0 airs exactly at the start of both music slots: only the one with a length takes it.
    Import(kImportMusic, WriteLog("music.log", {"10:00:00   SONG0", "10:00:10   SONG1"}));
    EXPECT_EQ(Type(1), kTypeScheduledMusic);
    EXPECT_EQ(Type(2), kTypeScheduledMusic);
    EXPECT_EQ(PlayedAt(3), InAudio("SONG0.wav"));
    EXPECT_EQ(PlayedAt(4), InAudio("SONG1.wav"));
    EXPECT_EQ(Type(5), kTypeSkip);
}

TEST_F(ImportLogEngineTest, SmartsDayFileFillsTheSegmentItsBreakNames)
{
    std::string day(kSmartsFileSize, '9');
    const auto put = [&day](int nHour, int nSegment, int nEntry, const char* code) {
        day.replace(static_cast<size_t>(nHour * 600 + (nSegment - 1) * 50 + nEntry * 5), 5, code);
    };
    put(7, 3, 0, "AAA01");
    put(7, 3, 1, "SKIP ");
    put(7, 3, 2, "BBB02");
    put(7, 3, 3, "00000");
    put(7, 3, 9, "CCC03");
    put(7, 4, 0, "DDD04");
    for (const char* name : {"AAA01.wav", "BBB02.wav", "CCC03.wav", "DDD04.wav"})
        Cut(name);
    ini.PutString("Automation", "ImportMusicLogFormat", "SMARTS");
    PutBreak(0, kTypeScheduledMusic, 7, 15, 0, 600, "Other");
    PutBreak(1, kTypeScheduledMusic, 7, 15, 0, 600, "SM0703");
    PutPlay(2, "OLD");

    // A file of another length, or none at all, stops before the playlist is touched.
    Import(kImportMusic, WriteFile("short.dat", day.substr(1)));
    Import(kImportMusic, WriteFile("long.dat", day + "9"));
    Import(kImportMusic, folder.Path("missing.dat"));
    EXPECT_EQ(messages, (std::vector<std::string>{"File Read Error: Error reading the Import file. Wrong length.",
                                                  "File Read Error: Error reading the Import file. Wrong length.",
                                                  "File Open Error: Can't open the selected Import file."}));
    EXPECT_EQ(FileAt(2), "OLD");
    EXPECT_TRUE(report.empty());

    Import(kImportMusic, WriteFile("day.dat", day));
    EXPECT_EQ(Type(1), kTypeScheduledMusic);
    EXPECT_EQ(PlayedAt(2), InAudio("AAA01.wav"));
    EXPECT_EQ(PlayedAt(3), InAudio("BBB02.wav"));
    EXPECT_EQ(PlayedAt(4), InAudio("CCC03.wav"));
    EXPECT_EQ(Type(5), kTypeSkip);
}

TEST_F(ImportLogEngineTest, AFullPlaylistStopsFillingByLengthAndStillReports)
{
    ini.PutInt("Automation", "ImportTrafficFillByMode", 1);
    PutBreak(0, kTypeScheduledBreak, 12, 0, 0, 60, "Noon");
    Put(kPlaylistLines - 1, kTypeLabel);
    Cut("SPOT1.wav");
    Import(kImportTraffic, WriteLog("day.log", {"x          SPOT1"}));
    EXPECT_EQ(messages,
              std::vector<std::string>{"Playlist Too Full: There is not enough room in the playlist for the requested cuts."});
    EXPECT_EQ(Type(1), kTypeSkip);
    EXPECT_NE(report.find("Scheduled Breaks:"), std::string::npos);
}

TEST_F(ImportLogEngineTest, AnInsertRefusedWhileFillingByAirTimeWritesNothingAndReportsAFullPlaylist)
{
    PutBreak(0, kTypeScheduledBreak, 10, 0, 0, 60, "Morning");
    Put(1, kTypeLabel);
    PutPlay(2, "OLD");
    Put(kPlaylistLines - 1, kTypeLabel);
    // No one to confirm an insert into a full playlist: the deck refuses it.
    for (const char* name : {"SPOT1.wav", "SPOT2.wav"})
        Cut(name);
    Import(kImportTraffic, WriteLog("day.log", {"10:00:00   SPOT1", "10:00:10   SPOT2"}));

    EXPECT_EQ(Type(1), kTypeLabel);
    EXPECT_EQ(FileAt(2), "OLD");
    EXPECT_TRUE(PlayAt(2)->m_strImportLogLine.empty());
    EXPECT_EQ(Deck().Playlist().GetLineCount(), kPlaylistLines);
    EXPECT_EQ(messages,
              std::vector<std::string>{"Playlist Too Full: There is not enough room in the playlist for the requested cuts."});
    EXPECT_NE(report.find("Scheduled Breaks:"), std::string::npos) << report;
}

// A break's lines by air time go in as one run while the playlist's last lines are Skips: a run
// that meets a line of the station's near the end places what fits and stops there, without
// reading on (the missing cart after the spots is listed only when every spot went in). The
// run is as long as the step: a state a step, or the whole import in one.
TEST_F(ImportLogEngineTest, ABreakFilledByAirTimeTakesTheRoomLeftAtThePlaylistsEnd)
{
    for (const char* name : {"SPOT1.wav", "SPOT2.wav", "SPOT3.wav"})
        Cut(name);
    const std::string log =
        WriteLog("day.log", {"10:00:00   SPOT1", "10:00:10   SPOT2", "10:00:20   SPOT3", "10:00:30   GONE"});
    for (const bool bOneStep : {false, true})
        for (int nRoom = 0; nRoom <= 3; ++nRoom)
        {
            SCOPED_TRACE(fmt::format("{} room {}", bOneStep ? "one step" : "a state a step", nRoom));
            Deck().Playlist().DeleteLines(0, kPlaylistLines);
            PutBreak(0, kTypeScheduledBreak, 10, 0, 0, 60, "Morning");
            Put(kPlaylistLines - 1 - nRoom, kTypeLabel);
            messages.clear();
            auto pImport = Prepare(kImportTraffic, log);
            if (bOneStep)
            {
                pImport->Step(rig.nTick);
                ASSERT_TRUE(pImport->IsFinished()) << "the whole import in one step";
            }
            else
                RunToEnd(*pImport);

            for (int nLine = 1; nLine <= 3; ++nLine)
            {
                if (nLine <= nRoom)
                    EXPECT_EQ(PlayedAt(nLine), InAudio(fmt::format("spot{}.wav", nLine)));
                else
                    EXPECT_EQ(Type(nLine), kTypeSkip) << nLine;
            }
            EXPECT_EQ(Type(kPlaylistLines - 1), kTypeLabel);
            EXPECT_EQ(Deck().Playlist().GetLineCount(), kPlaylistLines);
            EXPECT_EQ(messages, nRoom < 3 ? std::vector<std::string>{"Playlist Too Full: There is not enough room in "
                                                                     "the playlist for the requested cuts."}
                                          : std::vector<std::string>{});
            EXPECT_EQ(Section("Missing Cart Codes:").find("gone") != std::string::npos, nRoom == 3) << report;
        }
}

TEST_F(ImportLogEngineTest, OutOfDateCartsArePlacedOnlyWhenTheSettingAllowsIt)
{
    ini.PutBool("Automation", "ObeyStartAndStopDates", true);
    PutBreak(0, kTypeScheduledBreak, 10, 0, 0, 60, "Morning");
    TEST_CUT expired;
    expired.strStopDate = "01/01/2020 00:00:00";
    Cut("OLDSPOT.wav", expired);
    Cut("SPOT1.wav");
    const std::string log = WriteLog("day.log", {"10:00:00   OLDSPOT", "10:00:10   SPOT1"});
    struct CASE
    {
        int nFillMode;
        bool bScheduleOutOfDate;
    };
    for (const CASE& c : {CASE{0, false}, CASE{0, true}, CASE{1, false}, CASE{1, true}})
    {
        SCOPED_TRACE(testing::Message() << "fill mode " << c.nFillMode << ", schedule " << c.bScheduleOutOfDate);
        ini.PutInt("Automation", "ImportTrafficFillByMode", c.nFillMode);
        ini.PutBool("Automation", "bScheduleOutOfDateCarts", c.bScheduleOutOfDate);
        Import(kImportTraffic, log);
        if (c.bScheduleOutOfDate)
        {
            EXPECT_EQ(PlayedAt(1), InAudio("OLDSPOT.wav"));
            EXPECT_EQ(PlayedAt(2), InAudio("SPOT1.wav"));
            EXPECT_EQ(Section("Cart Codes with invalid start/stop date range:").find("oldspot"), std::string::npos);
        }
        else
        {
            EXPECT_EQ(PlayedAt(1), InAudio("SPOT1.wav"));
            EXPECT_EQ(Type(2), kTypeSkip);
            EXPECT_NE(Section("Cart Codes with invalid start/stop date range:").find(" oldspot"), std::string::npos)
                << report;
        }
    }
}

TEST_F(ImportLogEngineTest, LogFieldsAreWrittenIntoTheCartsAndAFailedWriteIsListedAndNotCached)
{
    ini.PutBool("Automation", "ImportTrafficUpdateDescriptionEnabled", true);
    ini.PutInt("Automation", "ImportTrafficDescriptionOffset", 20);
    ini.PutInt("Automation", "ImportTrafficDescriptionLength", 10);
    PutBreak(0, kTypeScheduledBreak, 10, 0, 0, 60, "Morning");
    const std::string spot1 = Cut("SPOT1.wav");
    const std::string spot2 = Cut("SPOT2.wav");
    const auto onDisk = [this](const std::string& path) {
        CAudioFileHeader header;
        EXPECT_TRUE(header.Read(path, rig.cache.GetMetadataSettings())) << path;
        return header.Description;
    };
    const std::string before = onDisk(spot2);
    {
        // Another program holds SPOT2 open and lets no one else write it.
        CFile holder;
        ASSERT_TRUE(holder.Open(spot2, CFile::modeRead | CFile::shareDenyWrite));
        Import(kImportTraffic, WriteLog("day.log", {"10:00:00   SPOT1   First", "10:00:10   SPOT2   Second"}));
    }
    EXPECT_EQ(onDisk(spot1), "First");
    EXPECT_EQ(onDisk(spot2), before);
    EXPECT_NE(Section("Failed To Update Cart Codes:").find("   spot2"), std::string::npos) << report;
    EXPECT_EQ(Section("Failed To Update Cart Codes:").find("spot1"), std::string::npos) << report;
    // The deck, looking the cart up under the name the import placed, goes on seeing what the
    // file holds, not the values that never reached it.
    ASSERT_EQ(PlayedAt(2), InAudio("SPOT2.wav"));
    const std::shared_ptr<CAudioFileHeader> pCached = rig.cache.GetHeader(FileAt(2), 3600000);
    ASSERT_TRUE(pCached);
    EXPECT_EQ(pCached->Description, before);
}

// A cart whose header already holds the log's values is not written again: a cart that another
// program keeps from writers fails only when a value really changes, and the placed line then
// shows what the file holds.
TEST_F(ImportLogEngineTest, AHeaderAlreadyHoldingTheLogsValuesIsNotWrittenAgain)
{
    ini.PutBool("Automation", "ImportTrafficUpdateDescriptionEnabled", true);
    ini.PutInt("Automation", "ImportTrafficDescriptionOffset", 20);
    ini.PutInt("Automation", "ImportTrafficDescriptionLength", 10);
    PutBreak(0, kTypeScheduledBreak, 10, 0, 0, 60, "Morning");
    const std::string spot1 = Cut("SPOT1.wav");
    Import(kImportTraffic, WriteLog("day.log", {"10:00:00   SPOT1   First"}));
    ASSERT_EQ(Section("Failed To Update Cart Codes:").find("spot1"), std::string::npos) << report;
    struct CASE
    {
        const char* value;
        bool bWriteFails;
    };
    for (const CASE& c : {CASE{"First", false}, CASE{"Other", true}})
    {
        SCOPED_TRACE(c.value);
        CFile holder;
        ASSERT_TRUE(holder.Open(spot1, CFile::modeRead | CFile::shareDenyWrite));
        Import(kImportTraffic, WriteLog("day.log", {std::string("10:00:00   SPOT1   ") + c.value}));
        EXPECT_EQ(Section("Failed To Update Cart Codes:").find("   spot1") != std::string::npos, c.bWriteFails)
            << report;
        ASSERT_EQ(PlayedAt(1), InAudio("SPOT1.wav"));
        std::shared_ptr<CAudioFileHeader> pHeader;
        ASSERT_TRUE(PlayAt(1)->LookForFileHeader(&pHeader, nullptr, 1, false, false, true));
        ASSERT_TRUE(pHeader);
        EXPECT_EQ(pHeader->Description, "First");
    }
}

// A placed line, handed the header its cart's lookup has just found, comes to what its own lookup
// of the same name gives: file, length, and whether the cut may play at the line's date (the
// deck's own date rule, not the import's).
TEST_F(ImportLogEngineTest, APlacedLineTakesTheLookupsHeaderAndResolvesAsItsOwnLookupWould)
{
    PutBreak(0, kTypeScheduledBreak, 10, 0, 0, 60, "Morning");
    Cut("SPOT1.wav", 7000);
    TEST_CUT expired;
    expired.nLengthMs = 5000;
    expired.strStopDate = "01/01/2020 00:00:00";
    Cut("OLDSPOT.wav", expired);
    struct RESOLVED
    {
        int nFound = 0;
        std::string name;
        int64_t nHeaderLength = -1;
        int64_t nLineLength = -1;
        bool operator==(const RESOLVED&) const = default;
    };
    const auto resolve = [this](int nLine) {
        RESOLVED resolved;
        std::shared_ptr<CAudioFileHeader> pHeader;
        CCommandPlayWave* pPlay = PlayAt(nLine);
        resolved.nFound = pPlay->LookForFileHeader(&pHeader, &resolved.name, nLine, false, false, true);
        resolved.nHeaderLength = pHeader ? pHeader->LengthInMS : -1;
        resolved.nLineLength = pPlay->m_nLength;
        return resolved;
    };
    Import(kImportTraffic, WriteLog("day.log", {"10:00:00   SPOT1"}));
    ASSERT_EQ(PlayedAt(1), InAudio("SPOT1.wav"));
    const RESOLVED placedSpot = resolve(1);

    // The import ignores the dates; the deck obeys them.
    settings.bObeyStartAndStopDates = true;
    Import(kImportTraffic, WriteLog("day.log", {"10:00:00   SPOT1", "10:00:10   OLDSPOT"}));
    ASSERT_EQ(PlayedAt(2), InAudio("OLDSPOT.wav"));
    const RESOLVED placedOld = resolve(2);

    // The same names on lines of the deck's own, which look them up.
    PutPlay(4, FileAt(1));
    PutPlay(5, FileAt(2));
    const RESOLVED ownSpot = resolve(4);
    const RESOLVED ownOld = resolve(5);
    EXPECT_EQ(placedSpot, ownSpot);
    EXPECT_EQ(placedSpot.nFound, 1);
    EXPECT_EQ(placedSpot.nHeaderLength, 7000);
    EXPECT_EQ(placedSpot.nLineLength, 7000);
    EXPECT_EQ(placedOld, ownOld);
    EXPECT_EQ(placedOld.nFound, 0); // out of date for the deck
}

// A cart the log names again within one step (the tick stands still while the import works) is
// usable or not at each line's own time, and its alternate never stands in for its own file.
TEST_F(ImportLogEngineTest, ACartNamedAgainInOneStepResolvesAtEachLinesOwnTime)
{
    ini.PutBool("Automation", "ObeyStartAndStopDates", true);
    PutBreak(0, kTypeScheduledBreak, 10, 0, 0, 60, "Morning");
    TEST_CUT window;
    window.strStartDate = "03/11/2025 10:00:20";
    window.strStopDate = "03/11/2025 10:00:40";
    Cut("SPOT1.wav", window);
    Cut("SPOT1_1.wav");
    auto pImport = Prepare(kImportTraffic, WriteLog("day.log", {"10:00:10   SPOT1", "10:00:30   SPOT1",
                                                                "10:00:35   SPOT1", "10:00:50   SPOT1"}));
    pImport->Step(rig.nTick);
    ASSERT_TRUE(pImport->IsFinished()) << "the whole import in one step";
    EXPECT_EQ(PlayedAt(1), InAudio("SPOT1_1.wav"));
    EXPECT_EQ(PlayedAt(2), InAudio("SPOT1.wav"));
    EXPECT_EQ(PlayedAt(3), InAudio("SPOT1.wav"));
    EXPECT_EQ(PlayedAt(4), InAudio("SPOT1_1.wav"));
}

// A header write that fails leaves the cart's next line in the same step with what the file
// holds, as a lookup of its own finds it.
TEST_F(ImportLogEngineTest, ACartsNextLineInTheStepAfterAFailedWriteSeesWhatTheFileHolds)
{
    ini.PutBool("Automation", "ImportTrafficUpdateDescriptionEnabled", true);
    ini.PutInt("Automation", "ImportTrafficDescriptionOffset", 20);
    ini.PutInt("Automation", "ImportTrafficDescriptionLength", 10);
    PutBreak(0, kTypeScheduledBreak, 10, 0, 0, 60, "Morning");
    const std::string spot1 = Cut("SPOT1.wav");
    CAudioFileHeader onDisk;
    ASSERT_TRUE(onDisk.Read(spot1, rig.cache.GetMetadataSettings()));
    CFile holder;
    ASSERT_TRUE(holder.Open(spot1, CFile::modeRead | CFile::shareDenyWrite));
    auto pImport =
        Prepare(kImportTraffic, WriteLog("day.log", {"10:00:00   SPOT1   First", "10:00:10   SPOT1   First"}));
    pImport->Step(rig.nTick);
    ASSERT_TRUE(pImport->IsFinished()) << "the whole import in one step";
    for (int nLine : {1, 2})
    {
        SCOPED_TRACE(nLine);
        ASSERT_EQ(PlayedAt(nLine), InAudio("SPOT1.wav"));
        std::shared_ptr<CAudioFileHeader> pHeader;
        ASSERT_TRUE(PlayAt(nLine)->LookForFileHeader(&pHeader, nullptr, nLine, false, false, true));
        ASSERT_TRUE(pHeader);
        EXPECT_EQ(pHeader->Description, onDisk.Description);
    }
}

// A cart that is a rotation as well as a cut takes the rotation at each line that can read it,
// even after a line of the same step found the list held open and took the cut.
TEST_F(ImportLogEngineTest, ARotationUnreadableForOneLineOfAStepIsTakenAtTheNext)
{
    ini.PutBool("Timing Log", "Import Enable", true);
    PutBreak(0, kTypeScheduledBreak, 10, 0, 0, 60, "Morning");
    Cut("SPOT1.wav");
    Cut("R1.wav");
    const std::string list = WriteFile("audio/SPOT1.rpl", "[" + audio + "R1.wav]\r\n");
    auto holder = std::make_unique<CFile>();
    ASSERT_TRUE(holder->Open(list, CFile::modeRead | CFile::shareExclusive));
    auto pImport = Prepare(kImportTraffic, WriteLog("day.log", {"10:00:10   SPOT1", "10:00:20   SPOT1"}));
    // Whoever held the list lets it go before the second line's lookup.
    onTiming = [&holder, this] {
        if (timing.find("FindLogFile called 2.") != std::string::npos)
            holder.reset();
    };
    pImport->Step(rig.nTick);
    ASSERT_TRUE(pImport->IsFinished()) << "the whole import in one step";
    EXPECT_EQ(PlayedAt(1), InAudio("SPOT1.wav"));
    EXPECT_EQ(PlayedAt(2), InAudio("R1.wav"));
}

// A cart's file rewritten between the steps that look it up is read again by the later one: a
// step's lookups stand for one moment, not the whole import.
TEST_F(ImportLogEngineTest, ACartRewrittenBetweenStepsIsReadAgain)
{
    ini.PutBool("Automation", "ObeyStartAndStopDates", true);
    ini.PutBool("Timing Log", "Import Enable", true);
    PutBreak(0, kTypeScheduledBreak, 10, 0, 0, 60, "Morning");
    Cut("SPOT1.wav");
    Cut("SPOT1_1.wav");
    auto pImport = Prepare(kImportTraffic, WriteLog("day.log", {"10:00:10   SPOT1", "10:00:30   SPOT1"}));
    for (int n = 0; n < 1000 && timing.find("FindLogFile called 1.") == std::string::npos; ++n)
        pImport->Step(0);
    ASSERT_EQ(timing.find("FindLogFile called 2."), std::string::npos) << "one lookup a step";
    TEST_CUT ended;
    ended.strStopDate = "03/11/2025 10:00:20";
    // As when the cache has checked the file again since.
    rig.cache.RemoveFile(Cut("SPOT1.wav", ended));
    RunToEnd(*pImport);
    EXPECT_EQ(PlayedAt(1), InAudio("SPOT1.wav"));
    EXPECT_EQ(PlayedAt(2), InAudio("SPOT1_1.wav"));
}

// However the import is cut into steps (the whole log in one, or a record a step), the deck gets
// the same lines, files, lengths and end times and the report reads the same: carts named again
// with other dates, day parts, alternates, rotations, own and further folders, missing carts and
// header writes between two lines of one cart.
TEST_F(ImportLogEngineTest, AnImportInOneStepPlacesAndReportsAsOneRecordAStep)
{
    ini.PutBool("Automation", "ObeyStartAndStopDates", true);
    ini.PutInt("Automation", "ImportTrafficCartLength", 200);
    ini.PutBool("Automation", "ImportTrafficUpdateDescriptionEnabled", true);
    ini.PutInt("Automation", "ImportTrafficDescriptionOffset", 213);
    ini.PutInt("Automation", "ImportTrafficDescriptionLength", 10);
    ini.PutBool("Automation Import", "CheckMultiplePathsForImports", true);
    const auto run = [this](const std::string& name, bool bOneStep) {
        const std::string root = folder.Path(name + "/");
        audio = root + "audio/";
        rotation.m_settings.strDefaultPlayPath = audio;
        customFolders = {root + "far/"};
        for (const char* sub : {"audio", "other", "far"})
            std::filesystem::create_directories(root + sub);
        Deck().Playlist().Clear();
        PutBreak(0, kTypeScheduledBreak, 10, 0, 0, 120, "Morning");
        PutBreak(1, kTypeScheduledBreak, 10, 5, 0, 60, "Next");
        TEST_CUT window;
        window.strStartDate = "03/11/2025 10:00:20";
        window.strStopDate = "03/11/2025 10:00:40";
        Cut("SPOT1.wav", window);
        Cut("SPOT1_1.wav", 2000);
        Cut("SPOT2.wav", 3000);
        TEST_CUT tuesdayTen;
        tuesdayTen.offHours = {2 * 24 + 10};
        Cut("DAYP.wav", tuesdayTen);
        Cut("DAYP_1.wav", 4000);
        Cut("R1.wav", 5000);
        Cut("R2.wav", 6000);
        WriteFile(name + "/audio/ROT.rpl", "[" + audio + "R1.wav]\r\n[" + audio + "R2.wav]\r\n");
        TEST_CUT elsewhere;
        elsewhere.nLengthMs = 7000;
        WriteTestCut(root + "other/SPOT2.wav", elsewhere);
        elsewhere.nLengthMs = 8000;
        WriteTestCut(root + "far/FAR1.wav", elsewhere);
        const auto line = [](const std::string& time, const std::string& cart, const std::string& text = "") {
            return fmt::sprintf("%-11s%-201s%s", time, cart, text);
        };
        const std::string log = WriteLog(
            name + ".log",
            {line("10:00:10", "SPOT1"), line("10:00:15", "SPOT2", "First"), line("10:00:20", "ROT"),
             line("10:00:25", "SPOT2", "Second"), line("10:00:30", "SPOT1"), line("10:00:35", root + "other/SPOT2"),
             line("10:00:40", "SPOT2", "Second"), line("10:00:45", "ROT"), line("10:00:50", "FAR1"),
             line("10:00:55", "SPOT1"), line("10:01:00", "GONE1"), line("10:01:05", "DAYP"), line("10:05:00", "SPOT2"),
             line("10:05:10", "FAR1"), line("11:00:00", "LATE1")});
        auto pImport = Prepare(kImportTraffic, log);
        if (bOneStep)
        {
            pImport->Step(rig.nTick);
            EXPECT_TRUE(pImport->IsFinished()) << "the whole import in one step";
        }
        else
            RunToEnd(*pImport);
        const auto relative = [&root](std::string text) {
            for (size_t at = 0; (at = Lower(text).find(Lower(root), at)) != std::string::npos;)
                text.replace(at, root.size(), "<root>/");
            return text;
        };
        std::vector<std::string> placed;
        for (int nLine = 0; nLine < 20; ++nLine)
        {
            std::string entry = std::to_string(Type(nLine));
            if (CCommandPlayWave* pPlay = PlayAt(nLine))
            {
                std::shared_ptr<CAudioFileHeader> pHeader;
                std::string resolved;
                const int nFound = pPlay->LookForFileHeader(&pHeader, &resolved, nLine, false, false, true);
                entry += " " + relative(pPlay->m_strFileName) + " " + relative(resolved) + " " +
                         std::to_string(nFound) + " " + std::to_string(pPlay->m_nLength) + " " +
                         std::to_string(pPlay->GetEndTime(nLine)) + " " + (pHeader ? pHeader->Description : "-") +
                         " [" + relative(pPlay->m_strImportLogLine) + "]";
            }
            placed.push_back(entry);
        }
        placed.push_back(relative(report));
        return placed;
    };
    const std::vector<std::string> byRecord = run("record", false);
    const std::vector<std::string> inOne = run("single", true);
    EXPECT_EQ(inOne, byRecord);
    ASSERT_EQ(byRecord.size(), 21u);
    EXPECT_EQ(byRecord[1].rfind("36 <root>/audio/SPOT1_1.wav ", 0), 0u) << byRecord[1];
    EXPECT_EQ(byRecord[6].rfind("36 <root>/other/SPOT2.wav ", 0), 0u) << byRecord[6];
    EXPECT_NE(Lower(byRecord[20]).find("missing cart codes:\r\n\r\n   gone1\r\n"), std::string::npos) << byRecord[20];
}

// The lines an import places and the lines made elsewhere between its steps (another deck, the
// clipboard) each take an id of their own, past every id made before them, while the clock moves
// on and its tick's low digits wrap.
TEST_F(ImportLogEngineTest, LinesMadeDuringAnImportAndBetweenItsStepsTakeRisingIds)
{
    PutBreak(0, kTypeScheduledBreak, 10, 0, 0, 60, "Morning");
    PutBreak(1, kTypeScheduledBreak, 10, 1, 0, 60, "Next");
    for (const char* name : {"SPOT1.wav", "SPOT2.wav", "SPOT3.wav"})
        Cut(name);
    auto pImport = Prepare(kImportTraffic, WriteLog("day.log", {"10:00:00   SPOT1", "10:00:10   SPOT2", "10:00:20   SPOT1",
                                                                "10:01:00   SPOT3", "10:01:10   SPOT2"}));
    CPlaylist otherDeck(services);
    std::vector<std::unique_ptr<CPlaylistCommand>> clipboard;
    std::set<const CPlaylistCommand*> known;
    std::set<int64_t> ids;
    int64_t nLast = CreatePlaylistCommand(kTypeSkip)->m_n64CommandId;
    // Every line not seen before holds an id past the last one seen, and no id is held twice.
    const auto takeNew = [&](const CPlaylistCommand& line) {
        if (!known.insert(&line).second)
            return;
        EXPECT_GT(line.m_n64CommandId, nLast);
        EXPECT_TRUE(ids.insert(line.m_n64CommandId).second) << line.m_n64CommandId;
        nLast = std::max(nLast, line.m_n64CommandId);
    };
    for (int nLine = 0; nLine < Deck().Playlist().GetLineCount(); ++nLine)
        known.insert(Deck().Playlist().GetLine(nLine));
    int nPlaced = 0;
    for (int n = 0; n < 1000 && !pImport->IsFinished(); ++n)
    {
        pImport->Step(0);
        std::vector<const CPlaylistCommand*> lines;
        for (int nLine = 0; nLine < Deck().Playlist().GetLineCount(); ++nLine)
            if (!known.count(Deck().Playlist().GetLine(nLine)))
                lines.push_back(Deck().Playlist().GetLine(nLine));
        // Among themselves the lines of one step are taken by id: each is still past every id
        // made before the step.
        std::sort(lines.begin(), lines.end(), [](const CPlaylistCommand* a, const CPlaylistCommand* b) {
            return a->m_n64CommandId < b->m_n64CommandId;
        });
        for (const CPlaylistCommand* pLine : lines)
        {
            nPlaced += dynamic_cast<const CCommandPlayWave*>(pLine) != nullptr;
            takeNew(*pLine);
        }
        rig.nTick += 3333;
        otherDeck.InsertLine(0, kTypeComment, true, false);
        takeNew(*otherDeck.GetLine(0));
        clipboard.push_back(CreatePlaylistCommand(kTypeComment));
        takeNew(*clipboard.back());
    }
    ASSERT_TRUE(pImport->IsFinished());
    EXPECT_EQ(nPlaced, 5);
}

TEST_F(ImportLogEngineTest, FirstLinesAreSkippedAndMissingCartsCanBeReadAsComments)
{
    ini.PutInt("Automation Import", "SkipFirstNLines", 1);
    PutBreak(0, kTypeScheduledBreak, 10, 0, 0, 60, "Morning");
    for (const char* name : {"SPOT1.wav", "SPOT2.wav", "SPOT3.wav"})
        Cut(name);
    const std::string log =
        WriteLog("day.log", {"10:00:00   SPOT1", "10:00:05   SPOT2", "10:00:10   NOCART", "10:00:20   SPOT3"});
    for (const bool bAsComments : {false, true})
    {
        SCOPED_TRACE(bAsComments ? "missing carts as comments" : "missing carts reported");
        ini.PutBool("Automation Import", "TreatMissingFilesAsComments", bAsComments);
        Import(kImportTraffic, log);
        EXPECT_EQ(PlayedAt(1), InAudio("SPOT2.wav"));
        EXPECT_EQ(PlayedAt(2), InAudio("SPOT3.wav"));
        EXPECT_EQ(Type(3), kTypeSkip);
        EXPECT_EQ(Lower(report).find("spot1"), std::string::npos) << report;
        EXPECT_EQ(Section("Missing Cart Codes:").find("nocart") != std::string::npos, !bAsComments) << report;
    }
}

TEST_F(ImportLogEngineTest, MissingCartsAreScheduledUnderGeneratedNamesOrByRange)
{
    PutBreak(0, kTypeScheduledBreak, 10, 0, 0, 60, "Break");
    ini.PutBool("Automation Import", "Schedule-Missing-Files-Enable", true);
    ini.PutString("Automation Import", "Autoname-Prefix", "VT");
    ini.PutString("Automation Import", "Autoname-Prefix-Path", "V:\\Tracks\\");
    ini.PutBool("Automation", "ImportTrafficAutoname-Prefix-Prompt-For-Prefix-Prefix", true);
    promptAnswer = "AM";
    auto pImport = Prepare(kImportTraffic, WriteLog("vt.log", {"10:00:00   VT", "10:00:20   vt"}));
    pImport->m_nYear = 2019;
    pImport->m_nMonth = 4;
    pImport->m_nDay = 30;
    RunToEnd(*pImport);
    EXPECT_EQ(FileAt(1), "V:\\Tracks\\VT-AM-20190430-0001.wav");
    EXPECT_EQ(FileAt(2), "V:\\Tracks\\vt-AM-20190430-0002.wav");
    EXPECT_NE(report.find("Missing Cart Codes That Were Scheduled:\r\n\r\nvt\r\n\f\r\n"), std::string::npos) << report;

    // With the numeric range on, the range's bounds are not inside it.
    ini.PutBool("Automation Import", "Schedule-Numeric-Range-Enable", true);
    Import(kImportTraffic, WriteLog("range.log", {"10:00:00   9000", "10:00:10   9001"}));
    EXPECT_EQ(Lower(FileAt(1)), InAudio("9001"));
    EXPECT_EQ(Type(2), kTypeSkip);
    EXPECT_NE(report.find("Missing Cart Codes:\r\n\r\n    9000\r\n\f\r\n"), std::string::npos) << report;
}

TEST_F(ImportLogEngineTest, SuperRotatorListExpandsIntoItsCartsAtTheLogLinesTime)
{
    PutBreak(0, kTypeScheduledBreak, 10, 0, 0, 60, "Break");
    ini.PutBool("Super Rotator", "Enable", true);
    ini.PutBool("Super Rotator", "UsePrefix", true);
    Cut("A1.wav");
    Cut("B2.wav");
    WriteFile("audio/SRP12.srp", "[A1]\r\n10:00:00\r\n[B2]\r\n");
    Import(kImportTraffic, WriteLog("day.log", {"10:00:05   SRP12"}));
    EXPECT_EQ(PlayedAt(1), InAudio("A1.wav"));
    EXPECT_EQ(PlayedAt(2), InAudio("B2.wav"));
    EXPECT_EQ(PlayAt(2)->m_strImportLogLine, "10:00:05   SRP12");
    EXPECT_EQ(Type(3), kTypeSkip);
}

TEST_F(ImportLogEngineTest, CartsThatLeaveTheirFolderAreRefusedAndCustomFoldersAreSearched)
{
    PutBreak(0, kTypeScheduledBreak, 10, 0, 0, 60, "Break");
    ini.PutBool("Automation Import", "CheckMultiplePathsForImports", true);
    customFolders = {folder.Path("first/"), folder.Path("second/")};
    WriteTestCut(folder.Path("second/FAR1.wav"));
    WriteTestCut(folder.Path("x.wav"));
    Import(kImportTraffic, WriteLog("day.log", {"10:00:00   FAR1", "10:00:01   ../x", "10:00:02   FAR1"}));
    EXPECT_EQ(PlayedAt(1), Lower(folder.Path("second/FAR1.wav")));
    EXPECT_EQ(PlayedAt(2), Lower(folder.Path("second/FAR1.wav")));
    EXPECT_EQ(Type(3), kTypeSkip);
    EXPECT_NE(report.find("Missing Cart Codes:\r\n\r\n    ../x\r\n\f\r\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Search Multiple Paths In Order To Find Them:\r\n\r\n    far1\r\n\f\r\n"), std::string::npos)
        << report;
}

TEST_F(ImportLogEngineTest, ReportHoldsItsSectionsInOrderSortedAndUnique)
{
    std::vector<std::string> list = {"     B12", "   A1234", "     B12"};
    CImportLogStatusDlg::SortReportList(list);
    EXPECT_EQ(list, (std::vector<std::string>{"     b12", "   a1234"}));

    PutBreak(0, kTypeScheduledBreak, 10, 0, 0, 60, "Break");
    PutBreak(1, kTypeScheduledBreak, 10, 1, 0, 60, "Next");
    Import(kImportTraffic, WriteLog("day.log", {"10:00:00   A1234", "10:00:10   B12", "10:01:00   B12"}));
    const char* headings[] = {"Missing Cart Codes:\r\n\r\n     b12\r\n   a1234\r\n\f\r\n",
                              "Missing Cart Codes That Were Scheduled:\r\n\r\n\f\r\n",
                              "Cart Codes with invalid start/stop date range:\r\n\r\n\f\r\n",
                              "Cart Codes with out of range Air Times:\r\n\r\nCode     Air Time\r\n\f\r\n",
                              "Scheduled Breaks:\r\n\r\nTime     Description           Length    Secs Off  > +/-  End "
                              "Time\r\n10:00:00 break                   01:00     -60      y     10:00:00\r\n",
                              "Failed To Update Cart Codes:\r\n\r\n\f\r\n"};
    size_t at = 0;
    for (const char* heading : headings)
    {
        const size_t found = report.find(heading, at);
        ASSERT_NE(found, std::string::npos) << heading << "\n--- in ---\n" << report;
        at = found;
    }
    EXPECT_EQ(report.find("Search Multiple Paths"), std::string::npos);
    EXPECT_EQ(reportTitle, "Import Log Report for log file: " + folder.Path("day.log"));
}

// A day's report runs to many times the piece it is written in: every entry is there once, in
// order, with its line end, wherever the pieces meet.
TEST_F(ImportLogEngineTest, ALongReportIsWrittenWhole)
{
    PutBreak(0, kTypeScheduledBreak, 10, 0, 0, 60, "Break");
    std::vector<std::string> lines;
    std::string section = "Cart Codes with out of range Air Times:\r\n\r\nCode     Air Time\r\n";
    for (int n = 0; n < 3000; ++n)
    {
        const std::string time = fmt::format("09:{:02}:{:02}", n / 60, n % 60);
        lines.push_back(fmt::format("{}   E{:04}", time, n));
        section += fmt::format("   e{:04} {}\r\n", n, time);
    }
    section += "\f\r\n";
    Import(kImportTraffic, WriteLog("day.log", lines));
    const size_t at = report.find(section);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(report.find(section, at + 1), std::string::npos);
    EXPECT_EQ(report.find("Missing Cart Codes:"), 0u);
    EXPECT_EQ(report.find("Missing Cart Codes:", 1), std::string::npos);
    const std::string last = "Failed To Update Cart Codes:\r\n\r\n\f\r\n";
    ASSERT_GE(report.size(), last.size());
    EXPECT_EQ(report.substr(report.size() - last.size()), last);
}

// A NUL in a SMARTS day file's cart code ends that entry's text, as the line writer takes a
// text; the entries and sections after it are all there.
TEST_F(ImportLogEngineTest, ANulInACartCodeCutsOnlyItsOwnEntry)
{
    std::string day(kSmartsFileSize, '9');
    day.replace(7 * 600 + 2 * 50, 10, std::string("GO\0NELOST ", 10));
    ini.PutString("Automation", "ImportMusicLogFormat", "SMARTS");
    PutBreak(0, kTypeScheduledMusic, 7, 15, 0, 600, "SM0703");
    Import(kImportMusic, WriteFile("day.dat", day));
    EXPECT_EQ(report.find('\0'), std::string::npos);
    EXPECT_EQ(Section("Missing Cart Codes:"), "missing cart codes:\r\n\r\n    lost\r\n   go\r\n") << report;
    EXPECT_NE(Section("Scheduled Breaks:").find("07:15:00 sm0703"), std::string::npos) << report;
    const std::string last = "Failed To Update Cart Codes:\r\n\r\n\f\r\n";
    ASSERT_GE(report.size(), last.size());
    EXPECT_EQ(report.substr(report.size() - last.size()), last);
}

// A report the disk does not take whole (here a file size limit stops it part-way, as a disk
// that fills up would) is neither shown nor kept under its dated name: the import says so.
TEST_F(ImportLogEngineTest, AReportTheDiskDoesNotTakeWholeIsNeitherShownNorKept)
{
    PutBreak(0, kTypeScheduledBreak, 10, 0, 0, 60, "Break");
    std::vector<std::string> lines;
    for (int n = 0; n < 3000; ++n)
        lines.push_back(fmt::format("09:{:02}:{:02}   E{:04}", n / 60, n % 60, n));
    const std::string log = WriteLog("day.log", lines);
    for (const bool bShow : {true, false})
    {
        SCOPED_TRACE(bShow ? "shown" : "kept");
        messages.clear();
        auto pImport = Prepare(kImportTraffic, log);
        pImport->m_bShowReport = bShow;
        pImport->m_bSaveReport = !bShow;
        pImport->m_settings.strReportFileName = folder.Path("Rep_Deck.txt");
        {
            const FileSizeLimit limit(20000);
            RunToEnd(*pImport);
        }
        EXPECT_TRUE(report.empty()) << report.size();
        EXPECT_FALSE(std::filesystem::exists(folder.Path("Rep_Deck.txt")));
        ASSERT_EQ(messages.size(), 1u);
        const std::string said = "File Write Error: Can't write the selected Report file \n" + folder.Dir().string() +
                                 "/$$QVTempImportReport";
        EXPECT_EQ(messages[0].rfind(said, 0), 0u) << messages[0];
        for (const auto& entry : std::filesystem::directory_iterator(folder.Dir()))
            EXPECT_EQ(entry.path().filename().string().find("$$QVTempImportReport"), std::string::npos);
    }
    // With room for it the same report is shown whole.
    auto pImport = Prepare(kImportTraffic, log);
    RunToEnd(*pImport);
    EXPECT_GT(report.size(), 20000u);
}

TEST_F(ImportLogEngineTest, AnUnattendedImportKeepsTheDatedReportLocallyOrByFtp)
{
    PutBreak(0, kTypeScheduledBreak, 10, 0, 0, 60, "Break");
    const std::string log = WriteLog("day.log", {"10:00:00   GONE1"});
    auto pImport = Prepare(kImportTraffic, log);
    pImport->m_bShowReport = false;
    pImport->m_bSaveReport = true;
    pImport->m_settings.strReportFileName = folder.Path("Rep_Deck.txt");
    RunToEnd(*pImport);
    EXPECT_TRUE(report.empty()); // no window
    EXPECT_NE(ReadAll(folder.Path("Rep_Deck.txt")).find("   gone1\r\n"), std::string::npos);
    // The temporary report is gone again.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Dir()))
        EXPECT_EQ(entry.path().filename().string().find("$$QVTempImportReport"), std::string::npos);

    FtpServerPeer server(folder.Path("ftp"), FtpServerOptions{true});
    ASSERT_TRUE(server.IsRunning());
    pImport = Prepare(kImportTraffic, log);
    pImport->m_bShowReport = false;
    pImport->m_bSaveReport = true;
    pImport->m_settings.strReportFileName = server.Url("/|test|secret|/Rep_Deck.txt");
    RunToEnd(*pImport);
    EXPECT_NE(ReadAll((server.Root() / "Rep_Deck.txt").string()).find("   gone1\r\n"), std::string::npos);
}

// Damaged logs of every form, made from a fixed seed, never bring the import down, and a damaged
// line is passed over while the others are placed.
TEST_F(ImportLogEngineTest, DamagedLogsOfEveryFormArePassedOver)
{
    PutBreak(0, kTypeScheduledBreak, 10, 0, 0, 3600, "Break");
    Cut("SPOT1.wav");
    ini.PutBool("Timing Log", "Import Enable", true);
    ini.PutBool("Import", "GoTo Line 0 After Importing", true);
    Deck().Playlist().m_nCurrentCommand = 7;
    Import(kImportTraffic, WriteLog("mixed.log", {"10:00:00   SPOT1", "1x:9:::   SPOT1", std::string("10:00:0\0   SPOT1", 16),
                                                  "10:00:05   SP"}));
    EXPECT_EQ(PlayedAt(1), InAudio("SPOT1.wav"));
    EXPECT_EQ(Type(2), kTypeSkip) << FileAt(2);
    EXPECT_NE(timing.find("Passed over damaged line 3."), std::string::npos) << timing;
    EXPECT_NE(timing.find("CImportLogStatusDlg::Init Time in ms:"), std::string::npos);
    EXPECT_NE(timing.find("Find File Log Calls = "), std::string::npos) << timing;
    EXPECT_EQ(Deck().Playlist().m_nCurrentCommand, 0);
    ini.PutBool("Timing Log", "Import Enable", false);

    std::mt19937 random(62);
    const char* formats[] = {"User Defined", "CSV", "CounterPoint", "SMARTS"};
    const std::string good = "10:00:00   SPOT1,10:00:00,SPOT1\r\n";
    for (int nRun = 0; nRun < 40; ++nRun)
    {
        ini.PutString("Automation", "ImportTrafficLogFormat", formats[nRun % 4]);
        std::string bytes;
        const size_t size = nRun % 4 == 3 ? kSmartsFileSize : random() % 2000;
        for (size_t n = 0; n < size; ++n)
            bytes += random() % 3 == 0 ? good[random() % good.size()] : static_cast<char>(random() % 256);
        Import(kImportTraffic, WriteFile("fuzz.log", bytes));

        // Whatever the bytes, the break stays, only the one real cut is placed after it, and the
        // rest of the playlist is the Skip lines it was.
        const int nCount = Deck().Playlist().GetLineCount();
        ASSERT_EQ(nCount, kPlaylistLines) << "run " << nRun;
        ASSERT_EQ(Type(0), kTypeScheduledBreak) << "run " << nRun;
        int nLine = 1;
        for (; nLine < nCount && Type(nLine) == kTypePlayWave; ++nLine)
            ASSERT_EQ(PlayedAt(nLine), InAudio("SPOT1.wav")) << "run " << nRun << " line " << nLine;
        for (; nLine < nCount; ++nLine)
            ASSERT_EQ(Type(nLine), kTypeSkip) << "run " << nRun << " line " << nLine;
    }
}

} // namespace

namespace
{

// With a cold cache, a lookup that has to read a header from its file has the headers of the
// log's next carts read at once, a batch at a time, each file once; the import places and
// reports as it does with the cache warm.
TEST_F(ImportLogEngineTest, AHeaderReadFromItsFileHasTheLogsNextCartsReadAhead)
{
    PutBreak(0, kTypeScheduledBreak, 10, 0, 0, 3600, "Hour");
    constexpr int kCarts = 300;
    std::vector<std::string> lines;
    for (int i = 0; i < kCarts; ++i)
        Cut(fmt::format("SPOT{}.wav", 1000 + i), 1000);
    for (int i = 0; i < 2 * kCarts; ++i)
        lines.push_back(fmt::format("10:{:02}:{:02}   SPOT{}", i * 5 / 60, i * 5 % 60, 1000 + i % kCarts));
    lines.push_back("10:59:00   MISSING1");
    const std::string log = WriteLog("day.log", lines);

    const size_t nHeld = rig.cache.GetEntryCount();
    auto pImport = Prepare(kImportTraffic, log);
    for (int n = 0; n < 100 && pImport->CartsProduced() == 0; ++n)
        pImport->Step(0);
    ASSERT_EQ(pImport->CartsProduced(), 1);
    const size_t nAfterFirst = rig.cache.GetEntryCount() - nHeld;
    EXPECT_GT(nAfterFirst, 50u) << "the carts after the first are read with it";
    EXPECT_LT(nAfterFirst, static_cast<size_t>(kCarts)) << "a batch, not the whole log in one step";
    RunToEnd(*pImport);
    EXPECT_EQ(rig.cache.GetEntryCount() - nHeld, static_cast<size_t>(kCarts));
    EXPECT_EQ(rig.cache.GetStatistics().nFilesReadFromDisk, kCarts) << "each file once";

    const auto placed = [this] {
        std::vector<std::string> files;
        for (int nLine = 1; Type(nLine) == kTypePlayWave; ++nLine)
            files.push_back(PlayedAt(nLine));
        return files;
    };
    const std::vector<std::string> coldFiles = placed();
    const std::string coldReport = report;
    ASSERT_EQ(coldFiles.size(), 2u * kCarts);
    EXPECT_EQ(coldFiles[7], InAudio("SPOT1007.wav"));
    EXPECT_EQ(coldFiles[kCarts + 7], InAudio("SPOT1007.wav"));
    EXPECT_EQ(coldFiles.back(), InAudio("SPOT1299.wav"));
    EXPECT_EQ(Section("Missing Cart Codes:"), "missing cart codes:\r\n\r\nmissing1\r\n");

    Import(kImportTraffic, log);
    EXPECT_EQ(rig.cache.GetStatistics().nFilesReadFromDisk, kCarts) << "the second import finds them all";
    EXPECT_EQ(placed(), coldFiles);
    EXPECT_EQ(report, coldReport);
}

} // namespace
