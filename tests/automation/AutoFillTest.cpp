#include "AutomationTestSupport.h"
#include "RotationTestSupport.h"

#include "audio/CAudioFileHeaderCache.h"
#include "automation/commands/CCommandComment.h"
#include "automation/commands/CCommandScheduledBreak.h"
#include "automation/playlist/CPlayRotationEngine.h"
#include "automation/commands/CommandTypes.h"

#include <filesystem>

namespace
{

// A Play Wave line as far as a slot sees it: its file, its cut's header from the cache, and an
// end time of the line before it plus the cut's length.
class TestPlayWave : public CPlaylistCommand
{
public:
    // Static because the factory makes lines without passing them a cache. The cache belongs to
    // the fixture and dies with it, so the fixture's destructor sets this back to null.
    static inline CAudioFileHeaderCache* s_pCache = nullptr;

    // Plays nothing: the line counts as done at once and the playlist moves on.
    int Process(int) override
    {
        m_bDone = 1;
        Advance();
        return 1;
    }
    int Edit(int*) override { return 0; }
    int GetType() const override { return kTypePlayWave; }
    void GetName(std::string& text) const override { text = "Play Wave"; }
    bool SetFileName(const std::string& path) override
    {
        m_strFile = path;
        return true;
    }
    std::shared_ptr<CAudioFileHeader> GetAudioInfo(int) override
    {
        return s_pCache ? s_pCache->GetHeader(m_strFile, 30000) : nullptr;
    }
    int64_t CalculateEndTime(int nLine) override
    {
        // Zero means not calculated yet. A first line starts from 1 instead of 0, so even without
        // a header its result differs from that mark.
        if (m_n64CachedEndTime != 0)
            return m_n64CachedEndTime;
        CPlaylistCommand* pPrevious = PreviousLine(nLine);
        const std::shared_ptr<CAudioFileHeader> pHeader = GetAudioInfo(nLine);
        // Goes back through the lines above until one knows its end. After a break at 10:00:00,
        // which ends at 36000000, a cut of 45000 ms ends at 36045000. A line without a header adds
        // no time.
        m_n64CachedEndTime = (pPrevious ? pPrevious->GetEndTime(nLine - 1) : 1) + (pHeader ? pHeader->LengthInMS : 0);
        return m_n64CachedEndTime;
    }
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end) override
    {
        ReadTextTaggedRecord(data, position, end, 0, m_strFile);
        return 1;
    }
    // The file name is all that this line saves, and ReadTaggedRecord has to read it in the same
    // form.
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override
    {
        WriteTextTaggedRecord(buffer, position, 0, m_strFile);
        return 1;
    }

    std::string m_strFile;
};

// Milliseconds since midnight: 36000000.
constexpr int64_t kTenAm = 10 * 3600 * 1000LL;

class AutoFillTest : public PlaylistFixture
{
protected:
    // The fill folder is given both to the view and to the rotation engine, because the rotations
    // written here name their cuts without a folder. Tolerances and clock are reached through a
    // pointer or a lambda, so a test can change them after the setup.
    AutoFillTest() : engine(cache, 30000)
    {
        TestPlayWave::s_pCache = &cache;
        fill = folder.Path("fill/");
        audio = folder.Path("audio/");
        engine.m_settings.strDefaultPlayPath = fill;
        engine.Now = [this] { return clock.now; };
        services.pRotationEngine = &engine;
        services.pImportTrafficBreakTolerance = &nLongTolerance;
        services.SysdatFolder = [this] { return folder.Path("sysdat/"); };
        services.ShowMessage = [this](const std::string& text, const std::string& caption) {
            messages.push_back(caption + ": " + text);
        };
        view.autoFill.strAutoFillPath = fill;
        view.autoFill.bAllowDynamicAutoFill = true;
        AttachView();
    }
    ~AutoFillTest() override { TestPlayWave::s_pCache = nullptr; }

    // A break at 10:00:00 of the length in line 0, then Play Wave lines of the given lengths,
    // then a Comment.
    CCommandScheduledBreak& Break(int nLengthSeconds, const std::vector<int>& playMs, const TEST_CUT& last = {})
    {
        // The cast relies on Put having made a line of exactly this type.
        auto& slot = static_cast<CCommandScheduledBreak&>(Put(0, kTypeScheduledBreak));
        slot.m_slot.nHour = 10;
        slot.m_slot.nLength = nLengthSeconds;
        slot.m_slot.bAutoFill = true;
        int nLine = 1;
        for (int ms : playMs)
        {
            // Only the last audio line takes the outro given by the caller; the lines before it
            // get a plain cut.
            TEST_CUT cut = nLine == static_cast<int>(playMs.size()) ? last : TEST_CUT{};
            cut.nLengthMs = ms;
            // A new name each time: the metadata cache holds a header it read moments ago.
            const std::string path = audio + "play" + std::to_string(nLine) + "-" + std::to_string(++nCuts) + ".wav";
            WriteTestCut(path, cut);
            Put(nLine, kTypePlayWave).SetFileName(path);
            ++nLine;
        }
        // Ends the run of audio lines. PlayedFiles stops here, so lines left further down by an
        // earlier layout in the same test are not counted.
        Put(nLine, kTypeComment);
        return slot;
    }

    void FillCut(const std::string& name, int nLengthMs)
    {
        TEST_CUT cut;
        cut.nLengthMs = nLengthMs;
        WriteTestCut(fill + name, cut);
    }

    // The files of the Play Wave lines from line 1 on, until the first other line.
    std::vector<std::string> PlayedFiles()
    {
        std::vector<std::string> files;
        // No check for the playlist's end is needed as long as Break has put its Comment after the
        // audio lines.
        for (int n = 1; Playlist().GetLine(n)->GetType() == kTypePlayWave; ++n)
        {
            std::string name = std::filesystem::path(static_cast<TestPlayWave*>(Playlist().GetLine(n))->m_strFile).filename().string();
            // Takes out the running number that Break adds: "play1-7.wav" becomes "play1.wav". One
            // digit is kept, which allows for nine audio lines.
            if (name.starts_with("play"))
                name = "play" + name.substr(4, 1) + ".wav";
            files.push_back(name);
        }
        return files;
    }

    ScopedCommandClass playWave{kTypePlayWave, [](int) { return std::make_unique<TestPlayWave>(); }};
    // Has to stand before the engine, which is constructed from it: members are built in the order
    // of their declaration.
    CAudioFileHeaderCache cache;
    CPlayRotationEngine engine;
    std::string fill;
    std::string audio;
    int32_t nLongTolerance = 1;
    int nCuts = 0;
    std::vector<std::string> messages;
};

TEST_F(AutoFillTest, FillSizesFollowTheTimeLeft)
{
    // A size of -1 asks for the first choice, otherwise for the next one below the size given; 0
    // means that none is left. With 75 s to fill, -1 gives 60 and 60 gives 30. With 13 s, 30 skips
    // to 10, and 4 gives 0, since the sizes below 4 have to wait until less time is left.
    struct CASE
    {
        int nSize;
        int nRemainingMs;
        int nExpected;
    } cases[] = {
        {-1, 75000, 60}, {-1, 44000, 30}, {-1, 13000, 10}, {-1, 3000, 3}, {-1, 800, 0}, {-1, -5000, 0},
        {60, 75000, 30}, {30, 44000, 20}, {20, 44000, 15}, {15, 44000, 10}, {10, 13000, 5}, {5, 13000, 4},
        {5, 6000, 4},    {5, 5000, 4},    {4, 13000, 0},   {30, 13000, 10},
    };
    for (const CASE& c : cases)
    {
        int nSize = c.nSize;
        CPlaylist::ChooseFillSize(&nSize, c.nRemainingMs);
        EXPECT_EQ(nSize, c.nExpected) << c.nSize << " " << c.nRemainingMs;
    }
}

TEST_F(AutoFillTest, ABreakRunFillsItsSlotAfterItsAudioLines)
{
    // The slot has 120 - 45 = 75 s left. There is no file for 60, so the 30 rotation gives A31,
    // leaving 44 s, and then B31, leaving 13 s. That is too short for 15.wav, and the smaller
    // sizes have no files.
    Break(120, {45000});
    FillCut("A31.wav", 31000);
    FillCut("B31.wav", 31000);
    FillCut("15.wav", 15000);
    TestFolder::Write(fill + "30.rpl", "[A31.wav]\r\n[B31.wav]\r\n");
    Playlist().m_nCurrentCommand = 0;
    Playlist().GetLine(0)->Process(0);

    EXPECT_EQ(PlayedFiles(), (std::vector<std::string>{"play1.wav", "A31.wav", "B31.wav"}));
    EXPECT_EQ(Playlist().GetLine(4)->GetType(), kTypeComment);
    EXPECT_EQ(TestFolder::Read(fill + "30.rpl"), "[A31.wav]\r\n[B31.wav]\r\n") << "the rotation moved on twice";
    Playlist().WaitForPlayState();
    EXPECT_TRUE(std::filesystem::exists(Playlist().DefaultFileName()));
    // The count does not grow, so the two inserted lines have pushed two others off the end.
    EXPECT_EQ(Playlist().GetLineCount(), kPlaylistLines);
}

TEST_F(AutoFillTest, SmallSizesAreTriedOnlyAtTheEnd)
{
    // 12.5 s are left: 10.wav leaves 2.5 s, and only then does 2.wav get its turn.
    Break(60, {47500});
    FillCut("10.wav", 10000);
    FillCut("2.wav", 2000);
    Playlist().GetLine(0)->Process(0);
    EXPECT_EQ(PlayedFiles(), (std::vector<std::string>{"play1.wav", "10.wav", "2.wav"}));

    Break(60, {59200});
    Playlist().GetLine(0)->Process(0);
    EXPECT_EQ(PlayedFiles(), (std::vector<std::string>{"play1.wav"})) << "0.8 s left";

    Break(60, {65000});
    Playlist().GetLine(0)->Process(0);
    EXPECT_EQ(PlayedFiles(), (std::vector<std::string>{"play1.wav"})) << "the target already passed";
}

TEST_F(AutoFillTest, AnEndOfMusicOutroCountsAsTimeLeft)
{
    FillCut("15.wav", 15000);
    TEST_CUT eom;
    eom.nOutroMs = 3000;
    eom.nOutroType = kFadeEndOfMusic;
    // The audio leaves 57 - 45 = 12 s, too little for 15.wav. The end-of-music outro of 3 s is
    // added to that, and the file fits exactly.
    Break(57, {45000}, eom);
    Playlist().GetLine(0)->Process(0);
    EXPECT_EQ(PlayedFiles(), (std::vector<std::string>{"play1.wav", "15.wav"}));
}

TEST_F(AutoFillTest, NothingIsFilledWhereTheRulesSayNo)
{
    FillCut("15.wav", 15000);
    Break(60, {45000});
    // 15 s are free and 15.wav would fit, so the switch alone keeps the slot as it is.
    view.autoFill.bAllowDynamicAutoFill = false;
    Playlist().GetLine(0)->Process(0);
    EXPECT_EQ(PlayedFiles(), (std::vector<std::string>{"play1.wav"}));
    EXPECT_FALSE(std::filesystem::exists(Playlist().DefaultFileName())) << "nothing saved either";

    view.autoFill.bAllowDynamicAutoFill = true;
    // Inserting pushes lines off the end, so a last line that is not a skip would be lost; the
    // fill refuses and says so.
    Put(kPlaylistLines - 1, kTypeComment);
    // The first run moved the current command on, so it is put back before the break is processed
    // again.
    Playlist().m_nCurrentCommand = 0;
    Playlist().GetLine(0)->Process(0);
    EXPECT_EQ(PlayedFiles(), (std::vector<std::string>{"play1.wav"}));
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "Playlist Full: The last line of this Playlist is not a skip.\nNo more autofilling will take place."}));
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(Playlist().GetLine(0)->m_bDone, 1);
    EXPECT_EQ(Playlist().m_nCurrentCommand, 1) << "the line moves on all the same";
}

TEST_F(AutoFillTest, APlayWaveThatCannotHoldAFileLeavesThePlaylistAsItWas)
{
    FillCut("15.wav", 15000);
    Break(60, {45000});
    {
        // In this block a new Play Wave line is no TestPlayWave and cannot take a file name, while
        // the line that Break made earlier is untouched. The block ends before PlayedFiles, whose
        // cast needs real TestPlayWave lines.
        ScopedCommandClass placeholder(kTypePlayWave, nullptr);
        Playlist().GetLine(0)->Process(0);
    }
    EXPECT_EQ(PlayedFiles(), (std::vector<std::string>{"play1.wav"}));
    EXPECT_EQ(Playlist().GetLine(2)->GetType(), kTypeComment);
    EXPECT_EQ(Playlist().GetLine(kPlaylistLines - 1)->GetType(), kTypeSkip);
}

TEST_F(AutoFillTest, StatusTellsHowTheSlotIsFilled)
{
    struct CASE
    {
        int nPlayMs;
        int nShortTolerance;
        int32_t nLongTolerance;
        const char* status;
    } cases[] = {
        {90000, 0, 1, "SHORT 00:00:30"},
        {90000, 30, 1, "Filled within tolerance"},
        {125000, 0, 1, "LONG 00:00:04"},
        {121000, 0, 1, "Filled within tolerance"},
        {120000, 0, 1, "Filled within tolerance"},
    };
    // The tolerances count as inside the limit: 30 s short with a tolerance of 30 is filled, and
    // so is 1 s long with 1. Beyond that, the long text counts only the excess: 125 s in a slot of
    // 120 is 5 s over, less 1 s of tolerance, which gives 00:00:04.
    for (const CASE& c : cases)
    {
        CCommandScheduledBreak& slot = Break(120, {c.nPlayMs});
        // Break turns auto-fill on; here only the state of the slot is wanted.
        slot.m_slot.bAutoFill = false;
        view.autoFill.nScheduledBreakTolerance = c.nShortTolerance;
        nLongTolerance = c.nLongTolerance;
        // Lines keep the end times they have worked out, so these are dropped before the status is
        // taken from the new layout.
        Playlist().ResetTimesFrom(0);
        std::string text;
        slot.GetStatusText(0, text);
        EXPECT_EQ(text, c.status) << c.nPlayMs;
        // The break takes no time of its own: it ends when it starts, and the lines after it count
        // from there.
        EXPECT_EQ(slot.GetEndTime(0), kTenAm);
    }
}


TEST_F(AutoFillTest, TheSwitchesForDatesAndRotationsChooseTheFill)
{
    struct CASE
    {
        bool bObeyDates;
        bool bUseRotations;
        const char* expected;
    } cases[] = {
        {true, true, "20.wav"},   // every cut of the rotation expired: the next size, not 30.wav
        {false, true, "X30.wav"}, // dates ignored: the expired cut plays
        {true, false, "30.wav"},  // rotations off: only the audio file of the size
        {false, false, "30.wav"},
    };
    TEST_CUT expired;
    expired.nLengthMs = 30000;
    // A stop date this far back makes the cut count as expired whenever the dates are obeyed.
    expired.strStopDate = "01/01/2000 00:00:00";
    WriteTestCut(fill + "X30.wav", expired);
    FillCut("30.wav", 30000);
    FillCut("20.wav", 20000);
    TestFolder::Write(fill + "30.rpl", "[X30.wav]\r\n");
    bool bObey = true;
    bool bRotations = true;
    // The switches are handed over as pointers, so each case takes effect by assigning to the two
    // variables.
    services.pObeyStartAndStopDates = &bObey;
    services.pUseRotationsInLogs = &bRotations;
    for (const CASE& c : cases)
    {
        bObey = c.bObeyDates;
        bRotations = c.bUseRotations;
        // 45 s are left, so 30 is the first size tried and its rotation comes before 30.wav.
        Break(60, {15000});
        Playlist().GetLine(0)->Process(0);
        const std::vector<std::string> files = PlayedFiles();
        // Stops the test here when nothing was filled, as the next check reads the second entry.
        // Only the first fill is compared, since more may follow it.
        ASSERT_GE(files.size(), 2u) << c.bObeyDates << c.bUseRotations;
        EXPECT_EQ(files[1], c.expected) << c.bObeyDates << c.bUseRotations;
    }
}

} // namespace
