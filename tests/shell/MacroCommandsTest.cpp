/*
 * Checks that a macro is stepped from its start to its end, by direct polls or through the main
 * frame's timers. The fixture fills a slot of the command table, and the runner calls the
 * fixture's factory, which turns that slot into a command with a set number of steps. Each step
 * appends its line number to a shared vector, whose length tells the tests how far a macro got.
 * Starting a macro already takes its first step, so polls only supply the rest.
 */
#include "AppTestSupport.h"
#include "FakeAutomationEngine.h"

#include "shell/services/CMacroRunner.h"
#include "shell/frame/CMainFrame.h"

namespace
{

// A command that runs a given number of steps; its type and its stored body come from the slot.
class StepCommand : public IMacroCommand
{
public:
    StepCommand(int nType, int nSteps, std::vector<int>& lines) : m_nType(nType), m_nSteps(nSteps), m_lines(lines) {}
    int Process(int nLine) override
    {
        m_lines.push_back(nLine);
        // The count drops before it is compared, so 3 steps go 2, 1, 0 and the third call ends the
        // command; a count of 0 still takes one call.
        m_bDone = --m_nSteps <= 0;
        return m_bDone ? 1 : 0;
    }
    // Does not end the command itself: the next Process call takes the count to -1 and reports the
    // end.
    void Stop(int) override { m_nSteps = 0; }
    int GetType() const override { return m_nType; }
    bool IsDone() const override { return m_bDone; }
    void SetDone(bool bDone) override { m_bDone = bDone; }
    void SetNoAdvance(bool bNoAdvance) override { bNoAdvanceSet = bNoAdvance; }

    bool bNoAdvanceSet = false;

private:
    int m_nType;
    int m_nSteps;
    bool m_bDone = false;
    std::vector<int>& m_lines;
};

class MacroCommandsTest : public ::testing::Test
{
protected:
    // The factory runs later, when a command is created, and reaches lines and playlists through
    // this. Both are declared before runner, so they outlive it.
    MacroCommandsTest()
        : runner(commands, [this](int nType, const std::vector<uint8_t>& body, int, void* pPlaylist) {
              playlists.push_back(pPlaylist);
              // The body's first byte says how many steps the command takes.
              return std::make_unique<StepCommand>(nType, body.empty() ? 1 : body[0], lines);
          })
    {
    }
    void Store(int nSlot, int nType, int nSteps)
    {
        commands[static_cast<size_t>(nSlot)] = {"Macro", nType, {static_cast<uint8_t>(nSteps)}};
    }

    CustomCommandTable commands;
    std::vector<int> lines;
    std::vector<void*> playlists;
    CMacroRunner runner;
    int playlist = 0;
};

TEST_F(MacroCommandsTest, MacroIsStartedAndPolledToItsEndOnTheLastLine)
{
    Store(3, 20, 3);
    runner.StartMacroCommand(3, &playlist);
    ASSERT_TRUE(runner.m_bMacroRunning);
    // The cast holds because the factory builds nothing but StepCommand, and it must come before
    // the last poll, which drops the command.
    EXPECT_TRUE(static_cast<StepCommand*>(runner.m_macroCommand.get())->bNoAdvanceSet);
    EXPECT_EQ(playlists, std::vector<void*>{&playlist});

    runner.PollMacroCommand();
    EXPECT_TRUE(runner.m_bMacroRunning);
    runner.PollMacroCommand();
    EXPECT_FALSE(runner.m_bMacroRunning);
    EXPECT_EQ(runner.m_macroCommand, nullptr);
    EXPECT_EQ(lines, (std::vector<int>{2399, 2399, 2399}));

    runner.PollMacroCommand();
    EXPECT_EQ(lines.size(), 3u);
}

TEST_F(MacroCommandsTest, TheHeartbeatStepsTheRunningMacroButNotOnTheMessageTimer)
{
    TestHome home;
    TestApp test(home.Path());
    test.app->m_bAlerts = false;
    CMainFrame frame(*test.app);
    frame.SetMacroRunner(&runner);
    Store(2, 20, 3);
    runner.StartMacroCommand(2, &playlist);
    // The start logged one line and this timer must add none; the two timers after it add one
    // each, giving 3.
    frame.OnTimer(CMainFrame::kMessageTimer);
    EXPECT_EQ(lines.size(), 1u);
    frame.OnTimer(CMainFrame::kTitleTimer);
    frame.OnTimer(CMainFrame::kIdleTimer);
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_FALSE(runner.m_bMacroRunning);
}

TEST_F(MacroCommandsTest, CommandsThatEndInTheirFirstStepNeverRun)
{
    struct Case
    {
        int nType, nSteps;
    };
    // The second case has 5 steps, yet the runner must drop it after one because of its type.
    for (const Case& c : {Case{20, 1}, Case{CMacroRunner::kControlDeckType, 5}})
    {
        lines.clear();
        Store(0, c.nType, c.nSteps);
        runner.StartMacroCommand(0, &playlist);
        EXPECT_FALSE(runner.m_bMacroRunning) << c.nType;
        EXPECT_EQ(runner.m_macroCommand, nullptr);
        EXPECT_EQ(lines.size(), 1u);
    }
}

TEST_F(MacroCommandsTest, StopEndsTheMacroAtTheNextPoll)
{
    Store(1, 20, 100);
    runner.StartMacroCommand(1, &playlist);
    runner.StopMacroCommand();
    EXPECT_TRUE(runner.m_bMacroRunning);
    runner.PollMacroCommand();
    EXPECT_FALSE(runner.m_bMacroRunning);
    // Slots count from 0, so 100 is one past the last of a hundred and yields no command.
    EXPECT_EQ(runner.NewCustomCommand(100, &playlist), nullptr);
}

TEST(DefaultCustomCommandsTest, HundredNamelessSkipCommands)
{
    TestHome home;
    TestApp test(home.Path());
    FakeAutomationEngine automation;
    test.app->m_pAutomation = &automation;
    // A changed name shows that the reset overwrites existing entries.
    test.app->m_customCommands[5].strName = "Old";
    test.app->ResetCustomCommands();
    ASSERT_EQ(test.app->m_customCommands.size(), 100u);
    for (const CustomCommandEntry& entry : test.app->m_customCommands)
    {
        EXPECT_EQ(entry.strName, "");
        EXPECT_EQ(entry.nType, 10);
        EXPECT_EQ(entry.data, (std::vector<uint8_t>{9, 9}));
    }
}

} // namespace
