/*
 * Exercises the engine that turns a cut name into the next file to play, using real list and audio
 * files in a test folder. The fixture supplies the engine's clock and tick counter, so a test
 * moves time by assigning to now or tick. Lookup gathers the out values of GetNextFile in one
 * RESULT, and an advancing lookup also rewrites the list on disk, so successive lookups in a test
 * build on each other. The RotationEngineChild tests are second processes started by a parent
 * test, which passes the folder in an environment variable and reads their progress line by line.
 * The last two tests cover answers given without opening a cut, from a folder listing or from a
 * held header.
 */
#include "RotationTestSupport.h"

#include "audio/CAudioFileHeaderCache.h"
#include "automation/playlist/CPlayRotationEngine.h"
#include "core/RotationList.h"
#include "platform/FileShare.h"
#include "support/CrashChild.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>

namespace
{

// Held as a std::string so that string literals can be joined to it with + when the text of a list
// is put together.
const std::string kMarker(kPlayNextMarker);

// A cut that differs from the default one only in its stop date, written month/day/year and then
// the time. Against the fixture's clock of 10 March 2025, "03/01/2025 00:00:00" is therefore nine
// days expired.
TEST_CUT StoppingAt(const std::string& stop)
{
    TEST_CUT cut;
    cut.strStopDate = stop;
    return cut;
}

class RotationEngineTest : public ::testing::Test
{
protected:
    // The cache is declared before the engine, so it exists when the engine is built on it and
    // outlives it. now and tick are declared after the engine and get their values later, which is
    // why the hooks that read them are set in the body, when all members are ready.
    RotationEngineTest() : engine(cache, 30000)
    {
        dir = folder.Path("audio/");
        engine.m_settings.strDefaultPlayPath = dir;
        // Both hooks capture this and read the members at the moment of the call, so a later
        // assignment to now or tick takes effect in the engine without setting the hooks again.
        engine.Now = [this] { return now; };
        engine.TickMs = [this] { return tick; };
        engine.m_nOpenRetryWaitMs = 1;
    }

    // The out values of one lookup, preset to "nothing found". For an empty path FileName gives an
    // empty string, so a table can expect "" where no file is picked.
    struct RESULT
    {
        int result = 0;
        std::string path;
        std::string listPath;
        std::string extension;
        int found = 0, valid = 0, invalid = 0;
        bool bFromRotation = false;
        std::string FileName() const { return std::filesystem::path(path).filename().string(); }
    };

    // Runs the full lookup in the fixture's folder. It advances by default and so may rewrite the
    // list; pass false for bAdvance to look without a trace. bIgnore lets a cut pass in its off
    // hours, as ValidityOfCuts shows. Each call also checks that a header comes back exactly when
    // a path does, even for a cut that is found but not valid.
    RESULT Lookup(const std::string& name, bool bAdvance = true, bool bAllowRotations = true, bool bIgnore = false)
    {
        RESULT r;
        CPlayRotationEngine::HeaderPtr header;
        r.result = engine.GetNextFile(dir, name, bIgnore, &now, true, bAllowRotations, bAdvance, &r.listPath, &r.path,
                                      &header, &r.found, &r.valid, &r.invalid, &r.bFromRotation,
                                      CPlayRotationEngine::kDefaultDepth, &r.extension);
        EXPECT_EQ(header != nullptr, !r.path.empty()) << name;
        return r;
    }

    // Without a second argument this writes a cut that is valid at the fixture's time and 1000 ms
    // long.
    void Cut(const std::string& name, const TEST_CUT& cut = {}) { WriteTestCut(dir + name, cut); }
    void List(const std::string& name, const std::string& text) { TestFolder::Write(dir + name, text); }
    std::string Read(const std::string& name) { return TestFolder::Read(dir + name); }

    TestFolder folder;
    std::string dir;
    CAudioFileHeaderCache cache;
    CPlayRotationEngine engine;
    // The weekday matters as well as the date, because off hours are stored by hour of the week.
    CTime now{CTime(2025, 3, 10, 9, 0, 0)}; // a Monday
    uint64_t tick = 1000000;
};

TEST_F(RotationEngineTest, AdvancingMovesTheMarkerPastThePick)
{
    for (const char* name : {"A.wav", "B.wav", "C.wav"})
        Cut(name);
    const std::string original = "[A.wav]\r\n[B.wav]\r\n" + kMarker + "\r\n[C.wav]\r\n";
    List("30.rpl", original);

    // The marker stands before the entry to play next, here C. The lookup without advance comes
    // first, so that the same pick can be seen again afterwards.
    RESULT r = Lookup("30", false);
    EXPECT_EQ(r.FileName(), "C.wav");
    EXPECT_EQ(Read("30.rpl"), original) << "a lookup without advance changes nothing";

    r = Lookup("30");
    EXPECT_EQ(r.FileName(), "C.wav");
    EXPECT_TRUE(r.bFromRotation);
    EXPECT_EQ(r.extension, ".rpl");
    EXPECT_EQ(r.listPath, dir + "30.rpl");
    // C is the last entry, so the old marker is removed and no new one is written. A list without
    // a marker starts from the top, which is why the next pick is A and the marker then appears
    // after A.
    EXPECT_EQ(Read("30.rpl"), "[A.wav]\r\n[B.wav]\r\n[C.wav]\r\n");

    r = Lookup("30");
    EXPECT_EQ(r.FileName(), "A.wav");
    EXPECT_EQ(Read("30.rpl"), "[A.wav]\r\n" + kMarker + "\r\n[B.wav]\r\n[C.wav]\r\n");
}

TEST_F(RotationEngineTest, UnusableEntriesArePassedOver)
{
    Cut("B.wav");
    Cut("C.wav", StoppingAt("01/01/2020 00:00:00"));
    // The search starts behind the marker and wraps round: C has expired, 30 would lead the list
    // into itself, A has no file, and B is the first that can play.
    List("30.rpl", "[A.wav]\r\n[B.wav]\r\n" + kMarker + "\r\n[C.wav]\r\n[30]\r\n");
    EXPECT_EQ(Lookup("30").FileName(), "B.wav") << "C expired, the list's own name skipped, A missing";
    // The marker goes right after the pick. B already had it there, so the advanced text equals
    // the one written above.
    EXPECT_EQ(Read("30.rpl"), "[A.wav]\r\n[B.wav]\r\n" + kMarker + "\r\n[C.wav]\r\n[30]\r\n");

    List("E.rpl", "; nothing here\r\n[A.wav]\r\n");
    const RESULT r = Lookup("E");
    // The list itself was found, so result and found are 1 although its only entry has no file. A
    // caller has to look at valid or the path to know whether there is something to play.
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.found, 1);
    EXPECT_EQ(r.valid, 0);
    EXPECT_TRUE(r.path.empty());
}

TEST_F(RotationEngineTest, NamesResolveByTypeOrder)
{
    Cut("30.wav");
    Cut("X.wav");
    List("30.rpl", "[X.wav]\r\n");
    // A bare name tries the list before the audio file, and the .wav answers when rotations are
    // not allowed. A name with its own extension goes to that type, with letter case ignored:
    // 30.WAV finds 30.wav.
    struct CASE
    {
        const char* name;
        bool bRotations;
        int result;
        const char* file;
        const char* extension;
    } cases[] = {
        {"30", true, 1, "X.wav", ".rpl"},
        {"30", false, 1, "30.wav", ".wav"},
        {"30.wav", true, 1, "30.wav", ".wav"},
        {"30.WAV", true, 1, "30.wav", ".wav"},
        {"SONG.aif", true, 0, "", ""},
        {"", true, 0, "", ""},
    };
    for (const CASE& c : cases)
    {
        const RESULT r = Lookup(c.name, false, c.bRotations);
        EXPECT_EQ(r.result, c.result) << c.name;
        EXPECT_EQ(r.FileName(), c.file) << c.name;
        EXPECT_EQ(r.extension, c.extension) << c.name;
    }
    // With this setting on, the bare name gives the .wav beside the list even though the list has
    // a playable entry. It is switched off again because the engine is shared by the rest of the
    // test.
    engine.m_settings.bUseWaveIfRotationIsInvalid = true;
    EXPECT_EQ(Lookup("30", false).extension, ".wav");
    engine.m_settings.bUseWaveIfRotationIsInvalid = false;

    // A ".txt" list is tried only when switched on, and a ".rpl" of the same name wins over it.
    Cut("Y.wav");
    List("T.txt", "[Y.wav]\r\n");
    EXPECT_EQ(Lookup("T", false).result, 0);
    engine.m_settings.bLookForTxt = true;
    RESULT r = Lookup("T", false);
    EXPECT_EQ(r.FileName(), "Y.wav");
    EXPECT_EQ(r.extension, ".txt");
    List("T.rpl", "[X.wav]\r\n");
    // Asking for T.txt by its full name still ends at T.rpl, so the extension given does not
    // protect a .txt list from the .rpl beside it.
    r = Lookup("T.txt", false);
    EXPECT_EQ(r.FileName(), "X.wav");
    EXPECT_EQ(r.listPath, dir + "T.rpl");
}

TEST_F(RotationEngineTest, ListsThatAreNoRotationListsAreNotRead)
{
    // Both spellings exist as files, so a result of 0 below can only come from the list being
    // refused, not from a missing cut.
    Cut("JAZZ01.wav");
    Cut("jazz01.wav");
    List("L.rpl", "[jazz01.wav]\r\n");
    EXPECT_EQ(Lookup("L").result, 0) << "z is 122, above the first line's range";
    // The same z is harmless in the second line. The first line now has w, 119, as its highest
    // character, and that is still accepted.
    List("L.rpl", "[JAZZ01.wav]\r\n[jazz01.wav]\r\n");
    EXPECT_EQ(Lookup("L").FileName(), "JAZZ01.wav");
    List("L.rpl", "\xC3\xA9[JAZZ01.wav]\r\n");
    EXPECT_EQ(Lookup("L").result, 0) << "bytes of 128 and up count as below 32";

    for (size_t size : {kMaxRotationListBytes, kMaxRotationListBytes + 1})
    {
        std::string text = "[JAZZ01.wav]\r\n";
        // The entry line takes 14 bytes and the closing line break 2, so the filler is size - 16
        // semicolons and the file has exactly the wanted size. The limit itself is still read; one
        // byte more is not.
        text += std::string(size - text.size() - 2, ';') + "\r\n";
        ASSERT_EQ(text.size(), size);
        List("L.rpl", text);
        EXPECT_EQ(Lookup("L", false).valid, size == kMaxRotationListBytes ? 1 : 0) << size;
    }
}

TEST_F(RotationEngineTest, LegacyRotFilesAreConverted)
{
    engine.m_settings.bLookForRot = true;
    for (const char* name : {"AB.wav", "CDE.wav", "F.wav"})
        Cut(name);
    // A record is nine bytes, the name filled up with NULs: AB takes seven of them. A name longer
    // than nine characters would make the unsigned subtraction wrap round and the string
    // constructor throw.
    const auto record = [](const std::string& name) { return name + std::string(9 - name.size(), '\0'); };
    const std::string header(kRotHeaderBytes, 'h');
    List("R.rot", header + record("AB") + record("CDE") + record("F"));
    // The conversion writes R.rpl even though this lookup does not advance, and it leaves the .rot
    // file in place.
    const RESULT r = Lookup("R.rot", false);
    EXPECT_EQ(r.FileName(), "AB.wav");
    EXPECT_EQ(Read("R.rpl"), "[AB.wav]\r\n[CDE.wav]\r\n[F.wav]\r\n");
    EXPECT_TRUE(std::filesystem::exists(dir + "R.rot"));

    // The two bytes left after the last whole record are dropped instead of becoming a name.
    EXPECT_EQ(ConvertRotToList(header + record("AB") + record("CDE") + "xy"), "[AB.wav]\r\n[CDE.wav]\r\n");
    engine.m_settings.bLookForRot = false;
    List("S.rot", header + record("AB"));
    EXPECT_EQ(Lookup("S.rot").result, 0);
}

TEST_F(RotationEngineTest, ValidityOfCuts)
{
    // The expired JINGLE.wav hands over to JINGLE_1.wav, and only the cut that answered is counted
    // as valid.
    Cut("JINGLE.wav", StoppingAt("03/01/2025 00:00:00"));
    Cut("JINGLE_1.wav");
    RESULT r = Lookup("JINGLE");
    EXPECT_EQ(r.FileName(), "JINGLE_1.wav");
    EXPECT_EQ(r.valid, 1);

    // Start and stop form a half-open range: 09:00:00 sharp is inside, 10:00:00 sharp is outside.
    // The fixture's clock starts exactly on the first of the two.
    TEST_CUT edge = StoppingAt("03/10/2025 10:00:00");
    edge.strStartDate = "03/10/2025 09:00:00";
    Cut("EDGE.wav", edge);
    EXPECT_EQ(Lookup("EDGE").valid, 1) << "the start itself is valid";
    now = CTime(2025, 3, 10, 10, 0, 0);
    r = Lookup("EDGE");
    EXPECT_EQ(r.valid, 0) << "the stop itself is not";
    EXPECT_EQ(r.invalid, 1);
    EXPECT_EQ(r.found, 1);

    TEST_CUT day;
    // An off hour is the weekday times 24 plus the hour, with Monday as 1, so this one is 31. It
    // covers the whole hour: 07:30 is barred and 08:30 is free again.
    day.offHours = {1 * 24 + 7}; // Monday 07:00
    Cut("DAY.wav", day);
    now = CTime(2025, 3, 10, 7, 30, 0);
    EXPECT_EQ(Lookup("DAY").valid, 0);
    EXPECT_EQ(Lookup("DAY", true, true, true).valid, 1);
    now = CTime(2025, 3, 10, 8, 30, 0);
    EXPECT_EQ(Lookup("DAY").valid, 1);
}

// The second name (NAME_1) answers only when the first is missing, empty or invalid; a valid
// first name ends the lookup even when a second exists.
TEST_F(RotationEngineTest, TheSecondNameAnswersOnlyForAFirstThatDoesNot)
{
    const TEST_CUT expired = StoppingAt("03/01/2025 00:00:00");
    TEST_CUT empty;
    empty.nLengthMs = 0;
    // One name with the cuts written for NAME.wav and NAME_1.wav. ALONE has an expired first cut
    // and no second, and its path is still returned with valid 0, so a path alone does not mean
    // that the cut may play.
    struct CASE
    {
        const char* name;
        const TEST_CUT* first; // null: no first file
        const TEST_CUT* second;
        const char* expected;
        int valid;
    };
    const TEST_CUT plain;
    for (const CASE& c : {CASE{"BOTH", &plain, &plain, "BOTH.wav", 1}, CASE{"OLD", &expired, &plain, "OLD_1.wav", 1},
                          CASE{"NONE", nullptr, &plain, "NONE_1.wav", 1}, CASE{"ZERO", &empty, &plain, "ZERO_1.wav", 1},
                          CASE{"ALONE", &expired, nullptr, "ALONE.wav", 0}})
    {
        if (c.first)
            Cut(std::string(c.name) + ".wav", *c.first);
        if (c.second)
            Cut(std::string(c.name) + "_1.wav", *c.second);
        const RESULT r = Lookup(c.name);
        EXPECT_EQ(r.FileName(), c.expected) << c.name;
        EXPECT_EQ(r.valid, c.valid) << c.name;
        // Only the file that answers is counted, so found stays 1 even where both names exist.
        EXPECT_EQ(r.found, 1) << c.name;
    }
}

TEST_F(RotationEngineTest, NestedRotationsStopAtTheDepth)
{
    Cut("END.wav");
    // Writes N1 to Nn, each list naming the next and the last naming END.wav. A longer chain
    // overwrites the shorter one: after chain(11), N10 names N11 instead of the cut.
    const auto chain = [&](int n) {
        for (int k = 1; k <= n; ++k)
            List("N" + std::to_string(k) + ".rpl", "[" + (k == n ? std::string("END.wav") : "N" + std::to_string(k + 1)) + "]\r\n");
    };
    chain(10);
    // Lookup passes the default depth, which follows ten lists in a row. With the eleventh the
    // search gives up and returns no path, though END.wav is there.
    EXPECT_EQ(Lookup("N1").FileName(), "END.wav");
    chain(11);
    const RESULT r = Lookup("N1");
    EXPECT_EQ(r.valid, 0);
    EXPECT_TRUE(r.path.empty());
}

TEST_F(RotationEngineTest, RewriteKeepsEveryOtherByte)
{
    for (const char* name : {"A.wav", "B.wav", "C.wav"})
        Cut(name);
    // Lines without brackets are not entries. They must come through a rewrite byte for byte, and
    // so must the blank line between B and C.
    const std::string head = "QVTEXTHEADER\r\nFILEOWNR:someone\r\n\r\n; fill\r\n";
    List("R.rpl", head + "[A.wav]\r\n" + kMarker + "\r\n[B.wav]\r\n   \r\n[C.wav]\r\n");
    EXPECT_EQ(Lookup("R").FileName(), "B.wav");
    // The marker is set directly behind the pick and ahead of the blank line, not in front of the
    // next entry.
    EXPECT_EQ(Read("R.rpl"), head + "[A.wav]\r\n[B.wav]\r\n" + kMarker + "\r\n   \r\n[C.wav]\r\n");

    // Of several markers the last counts; the others stay where they are.
    List("M.rpl", "[A.wav]\r\n" + kMarker + "\r\n[B.wav]\r\n" + kMarker + "\r\n[C.wav]\r\n");
    // The search starts at the second marker and picks C, the last entry. That marker is removed
    // without a replacement, while the first one is left standing.
    EXPECT_EQ(Lookup("M").FileName(), "C.wav");
    EXPECT_EQ(Read("M.rpl"), "[A.wav]\r\n" + kMarker + "\r\n[B.wav]\r\n[C.wav]\r\n");
}

TEST_F(RotationEngineTest, FuzzedListsAreReadWithinTheirBounds)
{
    Cut("A.wav");
    // The fixed seed gives the same lists on each run, so the round printed with a failure leads
    // back to the same text.
    std::mt19937 random(38);
    const std::string pieces[] = {"[A.wav]", kMarker, "\r\n", "\n", "\r", "[", "]", "{A.wav}", "\xFF\x80", "[  ]",
                                  std::string(5000, 'x'), "A.wav", std::string(1, '\0')};
    // Takes the lines by value, so the caller's list keeps its markers. The comparison leaves all
    // markers out, since the text may hold several; the place of the new one is checked
    // separately.
    const auto withoutMarkers = [](std::vector<std::string> lines) {
        std::erase(lines, kMarker);
        return lines;
    };
    for (int round = 0; round < 300; ++round)
    {
        std::string text;
        const int count = static_cast<int>(random() % 40);
        for (int n = 0; n < count; ++n)
            text += pieces[random() % std::size(pieces)];
        // The test for an empty text has to come first, because the remainder by a size of 0 is
        // undefined.
        if (!text.empty() && random() % 3 == 0)
            text.resize(random() % text.size()); // cut short
        List("F.rpl", text);
        const RESULT r = Lookup("F", random() % 2 == 0);
        // A.wav is the only cut in the folder, so however broken the list is, a valid pick can be
        // nothing else.
        if (r.valid)
        {
            EXPECT_EQ(r.FileName(), "A.wav");
        }
        // Rebuilt with the marker after any line: the same lines without the old marker, and the
        // new marker right after the chosen line unless that line is the last.
        const std::vector<std::string> lines = SplitRotationLines(text);
        const int nMarker = FindPlayNextMarker(lines);
        const int nLast = static_cast<int>(lines.size()) - 1;
        for (int chosen = 0; chosen <= nLast; ++chosen)
        {
            // The old marker's line is taken out by the rewrite and so cannot be the line the new
            // marker follows.
            if (chosen == nMarker)
                continue;
            const std::vector<std::string> rebuilt = SplitRotationLines(BuildAdvancedList(lines, nMarker, chosen));
            std::vector<std::string> expected = lines;
            if (nMarker >= 0)
                expected.erase(expected.begin() + nMarker);
            ASSERT_EQ(withoutMarkers(rebuilt), withoutMarkers(expected)) << round << " " << chosen;
            // Removing a marker that stood before the chosen line moves that line up by one. With
            // the marker at 2 and the choice at 4, the line ends at 3 and the new marker belongs
            // at 4.
            const int nChosenAfter = chosen - (nMarker >= 0 && nMarker < chosen ? 1 : 0);
            const bool bMarked = chosen != nLast;
            // This has to be an ASSERT: the index used below is in range only when the rebuilt
            // list really has the extra line.
            ASSERT_EQ(rebuilt.size(), expected.size() + (bMarked ? 1 : 0)) << round << " " << chosen;
            if (bMarked)
            {
                ASSERT_EQ(rebuilt[static_cast<size_t>(nChosenAfter) + 1], kMarker) << round << " " << chosen;
            }
        }
    }
}

TEST_F(RotationEngineTest, FastLookupUsesTheFolderListing)
{
    Cut("Jingle.WAV");
    List("30.rpl", "[JINGLE]\r\n");
    RESULT r;
    CPlayRotationEngine::HeaderPtr header;
    // Starts each call from a fresh RESULT, so that values left by the lookup before cannot
    // satisfy a check. It does not advance, and the time of the listing follows the fixture's
    // tick.
    const auto fast = [&](const std::string& name) {
        r = RESULT{};
        r.result = engine.GetAudioFileFast(dir, name, false, &now, true, true, false, &r.listPath, &r.path, &header,
                                           &r.found, &r.valid, &r.invalid, &r.bFromRotation, 10, &r.extension);
    };
    fast("JINGLE");
    EXPECT_EQ(r.valid, 1) << "names compare without letter case";
    EXPECT_EQ(r.path, dir + "Jingle.WAV") << "the file found is named as the folder holds it";
    fast("30");
    EXPECT_EQ(r.valid, 1) << r.result << r.found << r.path << r.listPath;
    EXPECT_FALSE(r.bFromRotation) << "the final lookup describes the picked file itself";
    EXPECT_EQ(r.extension, ".wav");

    // The listing was read at tick 1000000, before this file existed. 10000 later it is still in
    // use and the file is unknown; another 20000 brings its age to 30000, and the folder is read
    // again.
    Cut("NEW.wav");
    tick += 10000;
    fast("NEW");
    EXPECT_EQ(r.result, 0) << "the listing is younger than its age limit";
    tick += 20000;
    fast("NEW");
    EXPECT_EQ(r.result, 1) << "a listing of the age limit is read again";
    Cut("NEWER.wav");
    fast("NEWER");
    EXPECT_EQ(r.result, 0);
    // Dropping the listings makes the new file visible at once, without the tick moving on.
    engine.DeleteAllpDirCaches();
    fast("NEWER");
    EXPECT_EQ(r.result, 1);
}

// Fast lookups that go from folder to folder each use the listing of their own folder, and a name
// with a folder of its own is looked for under the folder given.
TEST_F(RotationEngineTest, FastLookupsFolderAfterFolderUseEachFoldersListing)
{
    const std::string other = folder.Path("other/");
    Cut("A.wav");
    WriteTestCut(other + "B.wav");
    WriteTestCut(folder.Path("audio/sub/") + "C.wav");
    RESULT r;
    CPlayRotationEngine::HeaderPtr header;
    const auto fast = [&](const std::string& in, const std::string& name) {
        r = RESULT{};
        r.result = engine.GetAudioFileFast(in, name, false, &now, true, true, false, &r.listPath, &r.path, &header,
                                           &r.found, &r.valid, &r.invalid, &r.bFromRotation, 10, &r.extension);
        return r.result != 0 ? r.path : std::string();
    };
    // The tick stands still, so the second round works from listings that are already held and
    // shows that none of them is used for the wrong folder.
    for (int round = 0; round < 2; ++round)
    {
        EXPECT_EQ(fast(dir, "A"), dir + "A.wav") << round;
        EXPECT_EQ(fast(other, "B"), other + "B.wav") << round;
        EXPECT_EQ(fast(dir, "B"), "") << round;
        EXPECT_EQ(fast(other, "A"), "") << round;
        EXPECT_EQ(fast(dir, "sub/C"), dir + "sub/C.wav") << round;
        EXPECT_EQ(fast(other, "sub/C"), "") << round;
    }
}

TEST_F(RotationEngineTest, PlayEngineLookupsAdvanceAndChoicesDoNot)
{
    Cut("A.wav");
    Cut("B.wav");
    List("30.rpl", "[A.wav]\r\n[B.wav]\r\n");
    IPlayRotationEngine& rotations = engine;
    std::string path;
    CPlayRotationEngine::HeaderPtr header;
    // The choice comes first and must leave the marker alone: the play lookup after it still gives
    // A, and only that one moves the list on to B. These calls name no folder and use the default
    // play path.
    ASSERT_EQ(rotations.GetNextFileForChoice("30", false, 0, path, header), 1);
    EXPECT_EQ(path, dir + "A.wav");
    ASSERT_EQ(rotations.GetNextFile("30", 0, path, header), 1);
    EXPECT_EQ(path, dir + "A.wav");
    ASSERT_TRUE(header);
    EXPECT_EQ(header->LengthInMS, 1000);
    ASSERT_EQ(rotations.GetNextFile("30", 0, path, header), 1);
    EXPECT_EQ(path, dir + "B.wav");
    EXPECT_EQ(rotations.GetNextFile("NONE", 0, path, header), 0);
}

// Two workstations on one list: the child holds it or advances it alongside this process.
constexpr const char* kFolderVariable = "ROTATION_TEST_FOLDER";

// Does its work only as a child process. The check comes before getenv, since the variable is set
// by the parent and a std::string must not be built from null. The descriptor is kept open on
// purpose, because the hold lasts as long as it does.
TEST(RotationEngineChild, HoldList)
{
    if (!CrashChild::IsChild())
        GTEST_SKIP() << "run by RotationEngineProcessTest";
    const std::string dir = std::getenv(kFolderVariable);
    const int fd = OpenShared(dir + "30.rpl", O_RDWR, FileShare::Exclusive);
    ASSERT_GE(fd, 0);
    // Sent only after the file is open, so a parent that has read this line knows the list is
    // held.
    CrashChild::Report("held");
    // Held until the parent kills this process.
    for (;;)
        ::pause();
}

// Makes 30 picks on the shared list with an engine of its own and reports each as a line. A pick
// that could not move the marker gets the prefix "held ", so that the parent leaves it out of its
// count.
TEST(RotationEngineChild, AdvanceList)
{
    if (!CrashChild::IsChild())
        GTEST_SKIP() << "run by RotationEngineProcessTest";
    const std::string dir = std::getenv(kFolderVariable);
    CAudioFileHeaderCache cache;
    CPlayRotationEngine engine(cache, 30000);
    engine.m_settings.strDefaultPlayPath = dir;
    bool bHeld = false;
    engine.TimingLine = [&](const std::string& line) { bHeld = bHeld || line.starts_with("Rotation list in use"); };
    // Counted only on success: while the other process has the list to itself, a lookup may find
    // no rotation and return 0, and is then simply tried again.
    for (int picks = 0; picks < 30;)
    {
        std::string path;
        CPlayRotationEngine::HeaderPtr header;
        // Cleared before each lookup, since the timing hook only ever sets it and one busy moment
        // would otherwise mark all later picks.
        bHeld = false;
        if (engine.GetNextFile("30", 0, path, header))
        {
            CrashChild::Report((bHeld ? "held " : "") + std::filesystem::path(path).filename().string());
            ++picks;
        }
    }
    CrashChild::Report("done");
}

TEST_F(RotationEngineTest, ASecondProcessHoldingTheListMakesItNoRotation)
{
    Cut("A.wav");
    Cut("30.wav");
    List("30.rpl", "[A.wav]\r\n");
    CrashChild holder("RotationEngineChild.HoldList", {{kFolderVariable, dir}});
    ASSERT_TRUE(holder.IsStarted());
    std::string line;
    ASSERT_TRUE(holder.ReadLine(line));
    ASSERT_EQ(line, "held");
    // The list cannot be opened while the child has it exclusively, so the name falls through to
    // 30.wav. Once the child is gone its hold is gone too, and the list answers again.
    EXPECT_EQ(Lookup("30").FileName(), "30.wav");
    holder.Kill();
    EXPECT_EQ(Lookup("30").FileName(), "A.wav");
}

TEST_F(RotationEngineTest, TwoProcessesAdvancingShareOneMarker)
{
    for (const char* name : {"A.wav", "B.wav", "C.wav"})
        Cut(name);
    List("30.rpl", "[A.wav]\r\n[B.wav]\r\n[C.wav]\r\n");
    CrashChild other("RotationEngineChild.AdvanceList", {{kFolderVariable, dir}});
    ASSERT_TRUE(other.IsStarted());
    // A pick made while the other process held the list reads it without moving the marker (and
    // says so in the timing log); only the picks that advanced are counted.
    bool bHeld = false;
    // The hook is the only sign that a pick left the marker in place; GetNextFile returns success
    // in both cases.
    engine.TimingLine = [&](const std::string& line) { bHeld = bHeld || line.starts_with("Rotation list in use"); };
    std::map<std::string, int> counts;
    for (int picks = 0; picks < 30;)
    {
        std::string path;
        CPlayRotationEngine::HeaderPtr header;
        bHeld = false;
        if (engine.GetNextFile("30", 0, path, header))
        {
            if (!bHeld)
                ++counts[std::filesystem::path(path).filename().string()];
            ++picks;
        }
    }
    std::string line;
    while (other.ReadLine(line) && line != "done")
        if (!line.starts_with("held "))
            ++counts[line];
    // Tells a child that finished its picks from one whose output ended early, which would make
    // the counts below meaningless.
    EXPECT_EQ(line, "done");
    // Every advance moved the one marker exactly one entry on, whoever made it.
    int advances = 0;
    for (const auto& [name, count] : counts)
        advances += count;
    // The picks run A, B, C from the top, so the counts follow from their sum. With 59 advances A
    // has 61 / 3 = 20, B 60 / 3 = 20 and C 59 / 3 = 19. A marker move lost between the processes
    // would shift these shares.
    EXPECT_EQ(counts, (std::map<std::string, int>{
                          {"A.wav", (advances + 2) / 3}, {"B.wav", (advances + 1) / 3}, {"C.wav", advances / 3}}));
    const std::string lines[] = {"[A.wav]\r\n", "[B.wav]\r\n", "[C.wav]\r\n"};
    std::string expected;
    // The remainder gives the last pick: 1 puts the marker after A and 2 after B. After 59
    // advances it is 2. With 0 the last pick was C, the end of the list, and there is no marker; n
    // == 2 can therefore never match.
    for (int n = 0; n < 3; ++n)
        expected += lines[n] + (advances % 3 == n + 1 ? kMarker + "\r\n" : "");
    EXPECT_EQ(Read("30.rpl"), expected);
}

// Appends N0.wav to N29.wav while the parent advances the same list. "started" follows the first
// append, so the parent begins while the rest are still to come. A "failed" line turns up where
// the parent expects "started" or "done" and so fails its test.
TEST(RotationEngineChild, AppendToList)
{
    if (!CrashChild::IsChild())
        GTEST_SKIP() << "run by RotationEngineProcessTest";
    const std::string dir = std::getenv(kFolderVariable);
    for (int n = 0; n < 30; ++n)
    {
        if (!AppendRotationEntry(dir + "30.rpl", "N" + std::to_string(n) + ".wav", "", 1000, 1))
            CrashChild::Report("failed");
        if (n == 0)
            CrashChild::Report("started");
    }
    CrashChild::Report("done");
}

TEST_F(RotationEngineTest, AppendsAndAdvancesOfTwoProcessesLoseNothing)
{
    for (const char* name : {"A.wav", "B.wav", "C.wav"})
        Cut(name);
    List("30.rpl", "[A.wav]\r\n[B.wav]\r\n[C.wav]\r\n");
    CrashChild other("RotationEngineChild.AppendToList", {{kFolderVariable, dir}});
    ASSERT_TRUE(other.IsStarted());
    std::string line;
    ASSERT_TRUE(other.ReadLine(line));
    ASSERT_EQ(line, "started");
    for (int picks = 0; picks < 30; ++picks)
    {
        std::string path;
        CPlayRotationEngine::HeaderPtr header;
        // The result is ignored because a lookup may find the list in use. What counts is that its
        // rewrite does not undo an append made meanwhile.
        engine.GetNextFile("30", 0, path, header);
    }
    ASSERT_TRUE(other.ReadLine(line));
    EXPECT_EQ(line, "done");
    std::vector<std::string> lines = SplitRotationLines(Read("30.rpl"));
    // Where the marker ends depends on how the two processes interleave, so only its number is
    // checked. It is then removed, and the entries must be complete and in the order they were
    // appended.
    EXPECT_LE(std::count(lines.begin(), lines.end(), kMarker), 1);
    std::erase(lines, kMarker);
    std::vector<std::string> expected = {"[A.wav]", "[B.wav]", "[C.wav]"};
    for (int n = 0; n < 30; ++n)
        expected.push_back("[N" + std::to_string(n) + ".wav]");
    EXPECT_EQ(lines, expected);
}

TEST_F(RotationEngineTest, AListHeldElsewhereIsNotChangedAndSaysWhy)
{
    Cut("A.wav");
    Cut("B.wav");
    const std::string original = "[A.wav]\r\n[B.wav]\r\n";
    List("30.rpl", original);
    std::vector<std::string> timing;
    // Collects whole lines, so the comparison below also proves that the one lookup logged exactly
    // one message.
    engine.TimingLine = [&](const std::string& line) { timing.push_back(line); };
    {
        // A reader keeps writers out: the pick stands, the marker stays, the timing log tells.
        CRotationListFile reader;
        ASSERT_TRUE(reader.OpenOnce(dir + "30.rpl", false));
        EXPECT_EQ(Lookup("30").FileName(), "A.wav");
        EXPECT_EQ(Read("30.rpl"), original);
        EXPECT_EQ(timing, std::vector<std::string>{"Rotation list in use, not advanced: " + dir + "30.rpl"});

        // An append waits for the holder, and gives up without a change while it stays.
        std::string error;
        EXPECT_FALSE(AppendRotationEntry(dir + "30.rpl", "C.wav", "", 2, 1, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(Read("30.rpl"), original);
    }
    // The reader was closed at the end of the block above, so the same append now goes through.
    EXPECT_TRUE(AppendRotationEntry(dir + "30.rpl", "C.wav", "", 2, 1));
    // Entries compare without letter case. An entry that is already listed counts as success and
    // leaves the file as it is.
    EXPECT_TRUE(AppendRotationEntry(dir + "30.rpl", "c.WAV", "", 2, 1)) << "listed once";
    EXPECT_EQ(Read("30.rpl"), original + "[C.wav]\r\n");
    EXPECT_TRUE(AppendRotationEntry(dir + "N.rpl", "B.wav", "A.wav", 2, 1));
    EXPECT_EQ(Read("N.rpl"), original) << "a new list starts with the cut that was there";
}

TEST_F(RotationEngineTest, AnAdvancedListKeepsWhatItIs)
{
    for (const char* name : {"A.wav", "B.wav"})
        Cut(name);
    const std::string original = "[A.wav]\r\n[B.wav]\r\n";
    const std::string advanced = "[A.wav]\r\n" + kMarker + "\r\n[B.wav]\r\n";

    // A list linked from elsewhere stays a link; the list it names advances.
    const std::string shared = folder.Path("shared/");
    std::filesystem::create_directories(shared);
    TestFolder::Write(shared + "30.rpl", original);
    // A rewrite that put a new file in place of the path would turn the link into a plain file and
    // leave the shared list unmoved, so both the link and its target are checked.
    std::filesystem::create_symlink(shared + "30.rpl", dir + "30.rpl");
    EXPECT_EQ(Lookup("30").FileName(), "A.wav");
    EXPECT_TRUE(std::filesystem::is_symlink(dir + "30.rpl"));
    EXPECT_EQ(TestFolder::Read(shared + "30.rpl"), advanced);

    // Owner, group and permission bits stay those of the list, not of the one who advanced it.
    List("31.rpl", original);
    // Set explicitly, so that the umask has no say in the bits the list starts with.
    ASSERT_EQ(::chmod((dir + "31.rpl").c_str(), 0664), 0);
    // A group the process does not run under, so a list created anew during the advance would show
    // up with the wrong one. An ordinary account may not assign it, and the test then stops here
    // with the link part already checked.
    const gid_t otherGroup = ::getegid() + 4242;
    if (::chown((dir + "31.rpl").c_str(), static_cast<uid_t>(-1), otherGroup) != 0)
        GTEST_SKIP() << "this account cannot give a file another group";
    EXPECT_EQ(Lookup("31").FileName(), "A.wav");
    struct stat st{};
    ASSERT_EQ(::stat((dir + "31.rpl").c_str(), &st), 0);
    EXPECT_EQ(st.st_gid, otherGroup);
    // The mask removes the file type bits from st_mode and leaves the permissions to compare.
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    EXPECT_EQ(Read("31.rpl"), advanced);
}

} // namespace

namespace
{

// What a fast lookup would read first, told by the listing alone: the file the lookup then
// resolves to, or nothing where a rotation list comes first or no file is listed.
TEST_F(RotationEngineTest, TheListedCutPathIsTheFileTheFastLookupReads)
{
    Cut("Jingle.WAV");
    Cut("30.wav");
    List("30.rpl", "[JINGLE]\r\n");
    WriteTestCut(dir + "Song.mp3");
    WriteTestCut(folder.Path("audio/sub/") + "C.wav");
    // An empty expected path means that the listing offers no cut to read first. That holds for 30
    // while its list comes first, for jingle.mp3, whose extension is not swapped for .wav, and for
    // SONG while mp3 is switched off.
    struct CASE
    {
        const char* name;
        bool bAllowRotations;
        bool bLookForMp3;
        std::string expected;
    };
    const CASE cases[] = {
        {"JINGLE", true, true, dir + "Jingle.WAV"},
        {"jingle.wav", true, true, dir + "Jingle.WAV"},
        {"jingle.mp3", true, true, ""},
        {"30", true, true, ""},
        {"30", false, true, dir + "30.wav"},
        {"SONG", true, true, dir + "Song.mp3"},
        {"SONG", true, false, ""},
        {"sub/C", true, true, dir + "sub/C.wav"},
        {"NONE", true, true, ""},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + (c.bAllowRotations ? "" : " without rotations") +
                     (c.bLookForMp3 ? "" : " without mp3"));
        engine.m_settings.bLookForMp3 = c.bLookForMp3;
        // Taken before the call, since the full lookup further down reads headers and may raise
        // the number.
        const int nReads = cache.GetStatistics().nFilesReadFromDisk;
        EXPECT_EQ(engine.ListedCutPath(dir, c.name, c.bAllowRotations), c.expected);
        EXPECT_EQ(cache.GetStatistics().nFilesReadFromDisk, nReads) << "the listing alone answers";
        if (c.expected.empty())
            continue;
        RESULT r;
        CPlayRotationEngine::HeaderPtr header;
        engine.GetAudioFileFast(dir, c.name, false, &now, true, c.bAllowRotations, false, &r.listPath, &r.path,
                                &header, &r.found, &r.valid, &r.invalid, &r.bFromRotation, 10, &r.extension);
        EXPECT_EQ(r.path, c.expected);
        ASSERT_TRUE(header);
        // Compares the pointers, not the contents: the cache must hold the very object the lookup
        // returned, under the spelling that ListedCutPath gave.
        EXPECT_EQ(header, cache.FindCached(c.expected)) << "the header the lookup read is held under that path";
    }
}

// A held header answers for a name only where a lookup would take the name's own extension
// straight to the audio file test, and gives what that lookup gives.
TEST_F(RotationEngineTest, AHeldHeaderAnswersOnlyForANameWhoseOwnExtensionIsAnAudioType)
{
    Cut("Spot.wav");
    // A file without an extension in a folder with a dot in its name: the ".0/Spot" after that dot
    // must not be taken for an extension.
    WriteTestCut(folder.Path("audio/v1.0/") + "Spot");
    const CPlayRotationEngine::HeaderPtr header = cache.GetHeader(dir + "Spot.wav", 30000);
    ASSERT_TRUE(header);
    // The answer depends on the path's text and the settings, not on the disk: Spot.mp3 is
    // accepted without such a file existing, and refused once mp3 is off. A bare Spot.wav without
    // a folder is refused too.
    struct CASE
    {
        std::string path;
        bool bLookForMp3;
        bool bHeld;
    };
    const CASE cases[] = {
        {dir + "Spot.wav", true, true},
        {dir + "Spot.WAV", true, true},
        {dir + "Spot.mp3", true, true},
        {dir + "Spot.mp3", false, false},
        {dir + "Spot.rpl", true, false},
        {dir + "Spot.txt", true, false},
        {dir + "Spot.", true, false},
        {dir + "Spot", true, false},
        {dir + "v1.0/Spot", true, false},
        {"Spot.wav", true, false},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.path + (c.bLookForMp3 ? "" : " without mp3"));
        engine.m_settings.bLookForMp3 = c.bLookForMp3;
        // The starting values are ones the method would not produce, so an out value that was
        // never written shows. A refusal has to leave the path as it was.
        std::string path = "unchanged";
        CPlayRotationEngine::HeaderPtr held;
        int found = -1, valid = -1, invalid = -1;
        EXPECT_EQ(engine.ResolveHeldCut(c.path, header, false, &now, &path, &held, &found, &valid, &invalid), c.bHeld);
        if (!c.bHeld)
        {
            EXPECT_EQ(path, "unchanged");
            continue;
        }
        EXPECT_EQ(path, c.path);
        EXPECT_EQ(held, header);
        EXPECT_EQ(found, 1);
        EXPECT_EQ(valid, 1);
        EXPECT_EQ(invalid, 0);
    }
}

} // namespace
