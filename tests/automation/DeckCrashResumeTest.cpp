// A deck killed at any moment resumes from whole files: a child runs a deck through a looping
// playlist with nested GoSubs, the test kills it with SIGKILL at seeded random moments and starts
// the next child on the same folder. The deck is deterministic on its virtual clock, so the test
// replays the round itself to know which play states the kill may have left.
#include "automation/commands/CCommandGoSub.h"
#include "automation/commands/CCommandGoto.h"
#include "automation/commands/CCommandLabel.h"
#include "automation/deck/CMallowbyView.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CreatePlaylistCommand.h"
#include "core/settings/CIniCache.h"
#include "support/CrashChild.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <random>

namespace
{
constexpr const char* kFolderVariable = "DECK_CRASH_FOLDER";
constexpr uint64_t kFirstTick = 1000000;
constexpr int kDefaultSaveEveryTicks = 10;

CPlaylistCommand& Put(CPlaylist& playlist, int nLine, int nType)
{
    playlist.ReplaceLine(nLine, CreatePlaylistCommand(nType));
    return *playlist.GetLine(nLine);
}

void PutJump(CPlaylist& playlist, int nLine, int nType, int nTarget)
{
    dynamic_cast<CJumpCommand&>(Put(playlist, nLine, nType)).m_nTarget = nTarget;
}

// A loop that calls a subroutine, which calls another.
void BuildLoop(CPlaylist& playlist)
{
    dynamic_cast<CCommandLabel&>(Put(playlist, 0, kTypeLabel)).m_strName = "Top";
    PutJump(playlist, 1, kTypeGoSub, 10);
    Put(playlist, 2, kTypeComment);
    PutJump(playlist, 3, kTypeGoSub, 20);
    PutJump(playlist, 4, kTypeGoto, 0);
    dynamic_cast<CCommandLabel&>(Put(playlist, 10, kTypeLabel)).m_strName = "Outer";
    PutJump(playlist, 11, kTypeGoSub, 20);
    Put(playlist, 12, kTypeReturnSub);
    dynamic_cast<CCommandLabel&>(Put(playlist, 20, kTypeLabel)).m_strName = "Inner";
    for (int nLine = 21; nLine < 26; ++nLine)
        Put(playlist, nLine, kTypeComment);
    Put(playlist, 26, kTypeReturnSub);
}

bool IsLoop(CPlaylist& playlist)
{
    std::string name;
    return playlist.GetLine(0)->GetLabelText(name) && name == "Top";
}

// Runs a deck on the folder for nTicks ticks of 50 ms (for ever when negative): the first run
// builds the loop and starts it, a later one resumes from the files. Reports the state it resumed
// with, then the play-state file after every tick; the default file is saved again every few
// ticks, as edits do.
// A play state as one report line: its second line, when it has one, joined by a '|'.
std::string OneLine(std::string state)
{
    std::replace(state.begin(), state.end(), '\n', '|');
    return state;
}

void RunDeck(const std::string& folder, int64_t nTicks, const std::function<void(const std::string&)>& report)
{
    uint64_t tick = kFirstTick;
    CIniCache ini;
    ini.m_strDefaultFile = folder + "user.ini";
    ini.PutInt("Automation Throttling DO NOT MODIFY", "PlayStateUpdateIntervalMS", 1000);
    std::array<bool, kPlaylistCommandTypeCount> skip{};
    AUTOMATION_SERVICES services;
    services.pCommandsToSkip = &skip;
    services.pSettings = &ini;
    services.Now = [&tick] { return CTime(2025, 3, 10, 0, 0, 0) + static_cast<int64_t>((tick - kFirstTick) / 1000); };
    services.TickMs = [&tick] { return tick; };
    services.AppTickMs = [&tick] { return tick; };
    services.SysdatFolder = [&folder] { return folder; };
    SetPlaylistCommandServices(&services);
    DECK_HOOKS hooks;
    hooks.Counter = [&tick] { return static_cast<int64_t>(tick); };
    {
        CMallowbyView deck(services, hooks, 0);
        deck.Create();
        CPlaylist& playlist = deck.Playlist();
        if (!IsLoop(playlist))
        {
            BuildLoop(playlist);
            playlist.SaveToDefault();
            deck.OnStart();
        }
        else
        {
            deck.ShowInitialState();
        }
        report("resume " + OneLine(playlist.PlayStateLine()));
        for (int64_t n = 1; nTicks < 0 || n <= nTicks; ++n)
        {
            tick += CMallowbyView::kTimerIntervalMs;
            deck.OnTimer(CMallowbyView::kTimerId, tick);
            if (n % kDefaultSaveEveryTicks == 0)
                playlist.SaveToDefault();
            // The tick's play state reaches the disk on the deck's writer: reported once it has.
            playlist.WaitForPlayState();
            report("tick " + std::to_string(n) + " " + OneLine(TestFolder::Read(playlist.PlayStateFileName())));
        }
    }
    SetPlaylistCommandServices(nullptr);
}

void CopyFolderFiles(const std::string& from, const std::string& to)
{
    std::filesystem::remove_all(to);
    std::filesystem::create_directories(to);
    for (const char* name : {"$PLAY30.DAT", "WinPlayState0.DAT"})
        if (std::filesystem::exists(from + name))
            std::filesystem::copy_file(from + name, to + name);
}

// The play-state file after each tick of a replay of the round from its starting files.
std::map<int64_t, std::string> Replay(const std::string& start, const std::string& scratch, int64_t nTicks,
                                      std::string& defaultFile)
{
    CopyFolderFiles(start, scratch);
    std::map<int64_t, std::string> states;
    RunDeck(scratch, nTicks, [&states](const std::string& line) {
        if (line.starts_with("tick "))
        {
            const size_t space = line.find(' ', 5);
            states[std::stoll(line.substr(5, space - 5))] = line.substr(space + 1);
        }
    });
    defaultFile = TestFolder::Read(scratch + "$PLAY30.DAT");
    return states;
}
// Return lines held in a play-state line (its last four fields).
int GoSubDepth(const std::string& state)
{
    std::vector<std::string> fields(1);
    for (char c : state)
    {
        if (c == ',')
            fields.emplace_back();
        else
            fields.back().push_back(c);
    }
    int depth = 0;
    for (size_t n = fields.size() >= 4 ? fields.size() - 4 : 0; n < fields.size(); ++n)
        depth += fields[n].empty() ? 0 : 1;
    return depth;
}
} // namespace

TEST(DeckCrashChild, Run)
{
    if (!CrashChild::IsChild())
        GTEST_SKIP() << "runs only as the child of the crash test";
    RunDeck(std::getenv(kFolderVariable), -1, CrashChild::Report);
}

TEST(DeckCrashResumeTest, AKilledDeckResumesFromWholeFilesWithItsGoSubStack)
{
    if (CrashChild::IsChild())
        GTEST_SKIP();
    TestFolder folder;
    const std::string deck = folder.Path("deck/");
    const std::string start = folder.Path("start/");
    std::filesystem::create_directories(deck);
    std::mt19937 random(36);
    std::uniform_int_distribution<int> ticksBeforeKill(1, 80);
    std::string resumeFrom;
    int nNestedResumes = 0;
    for (int round = 0; round < 20; ++round)
    {
        CopyFolderFiles(deck, start);
        CrashChild child("DeckCrashChild.Run", {{kFolderVariable, deck}});
        ASSERT_TRUE(child.IsStarted());
        std::string line;
        ASSERT_TRUE(child.ReadLine(line));
        if (round > 0)
        {
            EXPECT_EQ(line, "resume " + resumeFrom) << "round " << round;
        }
        int64_t nLastTick = 0;
        std::string lastState;
        const auto take = [&](const std::string& report) {
            const size_t space = report.find(' ', 5);
            nLastTick = std::stoll(report.substr(5, space - 5));
            lastState = report.substr(space + 1);
        };
        for (int n = ticksBeforeKill(random); n > 0 && child.ReadLine(line); --n)
            take(line);
        child.Kill();
        while (child.ReadLine(line))
            take(line);

        // The kill may land inside the tick after the last one reported, which may have saved.
        std::string defaultFile;
        const std::map<int64_t, std::string> states = Replay(start, folder.Path("replay/"), nLastTick + 1, defaultFile);
        ASSERT_EQ(states.at(nLastTick), lastState) << "the replay follows the child, round " << round;
        const std::string disk = OneLine(TestFolder::Read(deck + "WinPlayState0.DAT"));
        EXPECT_TRUE(disk == states.at(nLastTick) || disk == states.at(nLastTick + 1))
            << "round " << round << ": " << disk;
        EXPECT_EQ(TestFolder::Read(deck + "$PLAY30.DAT"), defaultFile) << "round " << round;
        EXPECT_NE(disk.find(",1,"), std::string::npos) << "saved as running: " << disk;
        resumeFrom = disk;
        nNestedResumes += GoSubDepth(disk) == 2 ? 1 : 0;
    }
    EXPECT_GT(nNestedResumes, 0) << "some round resumed inside the nested subroutine";
}
