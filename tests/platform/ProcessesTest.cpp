/*
 * Starts real programs and checks how command lines are split, how arguments, working folder,
 * output and time limits are handled, and how a program is found and ended by name. A
 * CProcessHandle stands for a started program: it tests false if the start failed, and its Wait
 * gives the exit code, or 128 plus the signal number when a signal ended the program. File and
 * program names carry the test's process id, so runs side by side do not meet.
 */
#include "platform/Processes.h"

#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <filesystem>
#include <unistd.h>

namespace
{

std::string UpperCase(std::string text)
{
    // toupper is undefined for negative values other than EOF, and a plain char may be negative,
    // hence the cast to unsigned char.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

TEST(ProcessesTest, CommandLinesSplitLikeTheStationsPlatform)
{
    // Backslashes are ordinary unless they run up to a double quote. There each pair gives one
    // backslash, and an odd one left over makes the quote literal: a\"b becomes a"b, while in
    // c\\"d e" the pair gives one backslash and the quote opens, so the result is c\d e. An empty
    // pair of quotes is an argument of its own.
    const struct
    {
        const char* line;
        std::vector<std::string> args;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"vCard.exe -x  7", {"vCard.exe", "-x", "7"}},
        {R"("C:\Program Files\Tool\t.exe" "a b" c)", {R"(C:\Program Files\Tool\t.exe)", "a b", "c"}},
        {R"(x.exe C:\Tarn\Audio\ "")", {"x.exe", R"(C:\Tarn\Audio\)", ""}},
        {R"(x a\"b c\\"d e" f)", {"x", "a\"b", R"(c\d e)", "f"}},
        {"x 'single quotes' stay", {"x", "'single", "quotes'", "stay"}},
        {"x a;rm -rf b", {"x", "a;rm", "-rf", "b"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitCommandLine(c.line), c.args) << c.line;
}

TEST(ProcessesTest, RunProgramPassesArgumentsWithoutAShell)
{
    const std::string marker = std::filesystem::temp_directory_path() / ("station-run-" + std::to_string(::getpid()));
    std::filesystem::remove(marker);
    // A shell would expand $HOME and run the second command; the argument vector does neither.
    CProcessHandle touch = RunProgram("touch \"" + marker + "$HOME;\"", false);
    ASSERT_TRUE(touch);
    EXPECT_EQ(touch.Wait(), 0);
    EXPECT_TRUE(std::filesystem::exists(marker + "$HOME;"));
    std::filesystem::remove(marker + "$HOME;");

    CProcessHandle failing = RunProgram("false", false);
    EXPECT_EQ(failing.Wait(), 1);
    // An empty line, a missing path and a name not on the search path all fail at the start,
    // unlike "false" above, which starts and then exits with 1.
    EXPECT_FALSE(RunProgram("", false));
    EXPECT_FALSE(RunProgram("/no/such/program", false));
    EXPECT_FALSE(RunProgram("no-such-program-anywhere", false));
}

TEST(ProcessesTest, OutputIsKeptAndAProgramOverItsTimeLimitIsKilled)
{
    std::string output;
    EXPECT_EQ(RunProgramForOutput({"sh", "-c", "echo one; exit 3"}, &output, std::chrono::seconds(30)), 3);
    EXPECT_EQ(output, "one\n");
    // Neither one that keeps its output open nor one that closes it and goes on is waited for.
    EXPECT_EQ(RunProgramForOutput({"sleep", "600"}, &output, std::chrono::milliseconds(100)), kProgramTimedOut);
    // Time enough for the shell to write its line on a busy machine; the sleep outlasts it anyway.
    EXPECT_EQ(RunProgramForOutput({"sh", "-c", "echo two; exec sleep 600 >/dev/null"}, &output,
                                  std::chrono::seconds(5)),
              kProgramTimedOut);
    // The string held "one\n" earlier, so an exact match shows that old contents are replaced, and
    // that text written before the time limit survives the kill.
    EXPECT_EQ(output, "two\n");
    EXPECT_EQ(RunProgramForOutput({"no-such-program-here"}, &output, std::chrono::seconds(30)), -1);
}

TEST(ProcessesTest, AWorkingFolderBecomesTheProgramsCurrentFolder)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("station-cwd-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // A relative name lands in the current folder.
    CProcessHandle touch = RunProgramArguments({"touch", "made-here"}, folder.string() + "/");
    ASSERT_TRUE(touch);
    // The file is made by another process, so it can be looked for only once that process has
    // ended.
    EXPECT_EQ(touch.Wait(), 0);
    EXPECT_TRUE(std::filesystem::exists(folder / "made-here"));
    std::filesystem::remove_all(folder);
}

// A copy of sleep under a name of its own, so that no other program on the machine matches.
class KillProcessByNameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() / ("station-kill-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // Seven letters and a process id of up to seven digits stay within the 15 characters Linux
        // keeps of a process name.
        name = "StSleep" + std::to_string(::getpid());
        std::filesystem::copy_file("/bin/sleep", folder / name, std::filesystem::copy_options::overwrite_existing);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
    std::string name;
};

TEST_F(KillProcessByNameTest, CheckOnlyFindsARunningProgramAndLeavesItRunning)
{
    CProcessHandle sleeper = RunProgram((folder / name).string() + " 30", false);
    ASSERT_TRUE(sleeper);
    EXPECT_EQ(KillProcessByName(name, true), kProcessRunning);
    // Letter case and an ending of .exe do not count: with process id 42, STSLEEP42.exe finds
    // StSleep42.
    EXPECT_EQ(KillProcessByName(UpperCase(name) + ".exe", true), kProcessRunning);
    EXPECT_TRUE(sleeper.IsRunning());

    EXPECT_EQ(KillProcessByName(name, false), kProcessTerminated);
    EXPECT_EQ(sleeper.Wait(), 128 + SIGTERM);
    // Wait has already collected the ended child, so nothing of that name is left to find.
    EXPECT_EQ(KillProcessByName(name, true), kProcessNotFound);
    EXPECT_EQ(KillProcessByName(name, false), kProcessNotFound);
}

TEST_F(KillProcessByNameTest, AProgramThatIgnoresSigtermIsKilled)
{
    // Ignored signals stay ignored across exec, so the copy of sleep ignores SIGTERM.
    CProcessHandle sleeper =
        RunProgram("sh -c \"trap '' TERM; exec " + (folder / name).string() + " 30\"", false);
    ASSERT_TRUE(sleeper);
    // The shell first has to set its trap and exec the copy, so finding the name means SIGTERM is
    // already ignored. The loop gives this about 30 seconds, in 1 ms sleeps.
    for (int tries = 0; tries < 30000 && KillProcessByName(name, true) != kProcessRunning; ++tries)
        usleep(1000);
    EXPECT_EQ(KillProcessByName(name, false, 50), kProcessTerminated);
    EXPECT_EQ(sleeper.Wait(), 128 + SIGKILL);
}

TEST(KillProcessByNameNamesTest, BadNamesAreRefusedBeforeLookingAtProcesses)
{
    EXPECT_EQ(KillProcessByName("", true), kProcessBadName);
    // 260 characters is the longest name accepted: one of that length is searched for and not
    // found, one more is refused.
    EXPECT_EQ(KillProcessByName(std::string(261, 'a'), true), kProcessBadName);
    EXPECT_EQ(KillProcessByName(std::string(260, 'a'), true), kProcessNotFound);
}

} // namespace
