// A deck that goes down while a cut is on air must come back on that cut alone: the play-state
// file names each play line before the line goes on air and the line after it once it is done,
// the trace lines of a start and a finish reach the disk at once, and the cut that plays again
// is reported as resumed. Also the start lines of the trace: a cut shorter than its header says.
#include "PlayWaveTestSupport.h"

#include "automation/commands/CCommandLabel.h"
#include "automation/playlist/CPlaylist.h"
#include "stationio/NowPlayingItem.h"

#include <filesystem>
#include <map>

namespace
{

class PlayWaveResumeTest : public PlayWaveFixture
{
protected:
    // The play-state file as a crash would leave it: its running flag and its line (from 0).
    struct SAVED_STATE
    {
        int bRunning = -1;
        int nLine = -1;
    };
    SAVED_STATE Saved()
    {
        Deck().Playlist().WaitForPlayState();
        const std::string text = TestFolder::Read(Deck().Playlist().PlayStateFileName());
        std::vector<std::string> fields(1);
        for (char c : text)
        {
            if (c == ',')
                fields.emplace_back();
            else
                fields.back().push_back(c);
        }
        if (fields.size() < 3)
            return {};
        return {std::atoi(fields[1].c_str()), std::atoi(fields[2].c_str()) - 1};
    }

    void Start(int nLine)
    {
        display.nSelected = nLine;
        Deck().OnStart();
        display.nSelected = -1;
    }

    // The deck's trace log files, as they are on disk now.
    std::string TraceOnDisk()
    {
        std::string text;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path("logs")))
            if (entry.path().extension() == ".LOG")
                text += TestFolder::Read(entry.path().string());
        return text;
    }

    // Cut A overlaps the next line by its outro; B and C play to their ends.
    void PutThreeCutsWithFlowBetween(const std::function<void(int nLine, const std::string& file)>& putPlay)
    {
        TEST_CUT a;
        a.nLengthMs = 2000;
        a.nOutroMs = 500;
        a.nOutroType = kFadeEndOfMusic;
        cutA = Cut("A.wav", a);
        cutB = Cut("B.wav", 1500);
        cutC = Cut("C.wav", 1000);
        putPlay(0, cutA);
        Put(1, kTypeComment);
        dynamic_cast<CCommandLabel&>(Put(2, kTypeLabel)).m_strName = "B";
        putPlay(3, cutB);
        putPlay(4, cutC);
        Put(5, kTypeStop);
    }

    std::string cutA, cutB, cutC;
};

} // namespace

TEST_F(PlayWaveResumeTest, ThePlayStateOnDiskNamesEachCutBeforeItGoesOnAirAndNeverOneThatHasFinished)
{
    std::map<std::string, SAVED_STATE> savedAtReport;
    play.WriteNowPlaying = [&](int, const std::string& file, const CAudioFileHeader*, const std::string&,
                               const std::string&, const std::string&, const std::string&) {
        savedAtReport[file] = Saved();
    };
    UseDevices();
    PutThreeCutsWithFlowBetween([this](int nLine, const std::string& file) { PutPlay(nLine, file); });
    const std::map<std::string, int> lineOf = {{cutA, 0}, {cutB, 3}, {cutC, 4}};

    Start(0);
    int nSteps = 0;
    std::string firstLag;
    while (Deck().IsRunning() && ++nSteps < 400)
    {
        Step();
        // A line the deck has moved past is done: a crash now must not play it again.
        const int nCurrent = Deck().Playlist().m_nCurrentCommand;
        const SAVED_STATE saved = Saved();
        for (const auto& [file, nLine] : lineOf)
            if (nLine < nCurrent && Deck().IsRunning() && saved.nLine <= nLine && firstLag.empty())
                firstLag = "step " + std::to_string(nSteps) + ": the deck is on line " + std::to_string(nCurrent + 1) +
                           ", the file names line " + std::to_string(saved.nLine + 1);
    }
    EXPECT_EQ(firstLag, "");
    ASSERT_FALSE(Deck().IsRunning()) << "the deck reaches its Stop line";
    ASSERT_EQ(savedAtReport.size(), 3u);
    for (const auto& [file, nLine] : lineOf)
    {
        EXPECT_EQ(savedAtReport[file].bRunning, 1) << file;
        EXPECT_EQ(savedAtReport[file].nLine, nLine) << file << " goes on air only once the file names it";
    }
}

TEST_F(PlayWaveResumeTest, ADeckBackFromACrashPlaysTheCutOnAirAgainMarkedResumedAndNothingBeforeIt)
{
    UseDevices();
    PutThreeCutsWithFlowBetween([this](int nLine, const std::string& file) { PutPlay(nLine, file); });
    // B was on air when the deck went down.
    TestFolder::Write(Deck().Playlist().PlayStateFileName(), "New Playlist,1,4,0,0,,,,");
    Deck().Playlist().RestorePlayState();
    Deck().ShowInitialState();
    ASSERT_TRUE(StepUntil([this] { return !Deck().IsRunning(); }));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].file, cutB);
    EXPECT_EQ(reports[0].code, "");
    EXPECT_EQ(reports[0].status, kNowPlayingResumedStatus);
    EXPECT_EQ(reports[1].file, cutC);
    EXPECT_EQ(reports[1].status, "") << "only the cut that was on air is a resume";

    // Started again by hand on B, the deck airs B anew.
    reports.clear();
    Start(3);
    ASSERT_TRUE(StepUntil([this] { return !Deck().IsRunning(); }));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].file, cutB);
    EXPECT_EQ(reports[0].status, "");
}

TEST_F(PlayWaveResumeTest, TheTraceLinesOfAStartAndAFinishAreOnDiskTheMomentTheyHappen)
{
    ini.PutString("Log", "1", "Yes");
    UseDevices();
    PutThreeCutsWithFlowBetween([this](int nLine, const std::string& file) {
        auto pLine = std::make_unique<CCommandPlayWave>(play);
        pLine->m_strFileName = file;
        Deck().Playlist().ReplaceLine(nLine, std::move(pLine));
    });
    const auto Has = [](const std::string& trace, const std::string& start, const std::string& file) {
        for (size_t at = trace.find(start); at != std::string::npos; at = trace.find(start, at + 1))
            if (trace.substr(at, trace.find('\n', at) - at).find(file) != std::string::npos)
                return true;
        return false;
    };
    Start(0);
    ASSERT_TRUE(StepUntil([this] { return reports.size() == 1; }));
    EXPECT_TRUE(Has(TraceOnDisk(), "Play Wave", "A.wav")) << TraceOnDisk();
    ASSERT_TRUE(StepUntil([this] { return reports.size() == 2; }));
    const std::string trace = TraceOnDisk();
    EXPECT_TRUE(Has(trace, "Finished playing", "A.wav")) << trace;
    EXPECT_TRUE(Has(trace, "Play Wave", "B.wav")) << trace;
}

TEST_F(PlayWaveResumeTest, ACutShorterThanItsHeaderSaysIsLoggedSoAtItsStart)
{
    UseDevices();
    struct
    {
        const char* name;
        size_t nDataBytesKept; // of the 2000 ms at 8 bytes a millisecond; all: a whole cut
    } cuts[] = {{"whole.wav", 16000}, {"short.wav", 6400}};
    for (const auto& cut : cuts)
    {
        SCOPED_TRACE(cut.name);
        const std::string path = Cut(cut.name, 2000);
        const std::string whole = TestFolder::Read(path);
        const size_t nDataStart = whole.find("data") + 8;
        TestFolder::Write(path, whole.substr(0, nDataStart + cut.nDataBytesKept));
        RecordingPlayWave& line = PutPlay(0, path);
        Start(0);
        ASSERT_TRUE(StepUntil([&] { return !reports.empty(); }));
        std::vector<std::pair<std::string, int>> shortLines;
        for (const auto& entry : line.log)
            if (entry.first.find("shorter than its header says") != std::string::npos)
                shortLines.push_back(entry);
        if (cut.nDataBytesKept == 16000)
        {
            EXPECT_TRUE(shortLines.empty()) << shortLines.front().first;
        }
        else
        {
            ASSERT_EQ(shortLines.size(), 1u);
            EXPECT_EQ(shortLines[0].first,
                      path + " is shorter than its header says: it holds 800 ms of audio, its header says 2000 ms.");
            EXPECT_EQ(shortLines[0].second, 1) << "logged whatever the verbose setting";
        }
        Deck().OnStop();
        reports.clear();
    }
}

// The play state on disk while B is being started (the deck has moved to it, nothing of it has
// aired) and once it has started. A deck back from a crash at the first moment airs B as a
// first airing; at the second, as a repeat of the cut that was on air.
TEST_F(PlayWaveResumeTest, OnlyACutThatHadStartedIsMarkedResumedAfterACrash)
{
    std::string whileStarting;
    std::string started;
    play.WriteNowPlaying = [&](int, const std::string& file, const CAudioFileHeader*, const std::string&,
                               const std::string&, const std::string&, const std::string& status) {
        reports.push_back({0, file, "", status});
        if (file == cutB && whileStarting.empty())
        {
            Deck().Playlist().WaitForPlayState();
            whileStarting = TestFolder::Read(Deck().Playlist().PlayStateFileName());
        }
    };
    UseDevices();
    PutThreeCutsWithFlowBetween([this](int nLine, const std::string& file) { PutPlay(nLine, file); });
    Start(0);
    ASSERT_TRUE(StepUntil([&] { return !whileStarting.empty(); }));
    Deck().Playlist().WaitForPlayState();
    started = TestFolder::Read(Deck().Playlist().PlayStateFileName());
    Deck().OnStop();

    const struct
    {
        const char* moment;
        const std::string& state;
        const char* status;
    } cases[] = {
        {"B being started", whileStarting, ""},
        {"B on air", started, kNowPlayingResumedStatus},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.moment);
        reports.clear();
        // The deck's own writer has its stop to put on disk yet: the state a crash left comes after.
        Deck().Playlist().WaitForPlayState();
        TestFolder::Write(Deck().Playlist().PlayStateFileName(), c.state);
        Deck().Playlist().RestorePlayState();
        Deck().ShowInitialState();
        ASSERT_TRUE(StepUntil([this] { return !Deck().IsRunning(); }));
        ASSERT_EQ(reports.size(), 2u);
        EXPECT_EQ(reports[0].file, cutB);
        EXPECT_EQ(reports[0].status, c.status);
    }
}
