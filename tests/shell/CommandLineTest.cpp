/*
 * Runs the command line parser on argument lists and checks the fields it fills. Argv supplies
 * writable arguments, because the parser erases passwords in place, and Parse wraps the common
 * case with an empty input stream. The password tests cover its three sources: the arguments, a
 * line of input and an environment variable that is removed after use.
 */
#include "shell/startup/CQVCommandLineInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// argv as the process gets it: writable, with the program's name first.
class Argv
{
public:
    explicit Argv(std::vector<std::string> args) : m_args(std::move(args))
    {
        // The name goes in before the pointers are taken, as a later insertion would move the
        // strings and leave the pointers stale.
        m_args.insert(m_args.begin(), "stationsuite");
        for (std::string& arg : m_args)
            m_pointers.push_back(arg.data());
    }
    int Count() const { return static_cast<int>(m_pointers.size()); }
    char** Get() { return m_pointers.data(); }
    // The text still readable at argument n, as /proc shows the command line.
    std::string Visible(size_t n) const { return std::string(m_args[n].c_str()); }

private:
    std::vector<std::string> m_args;
    std::vector<char*> m_pointers;
};

CQVCommandLineInfo Parse(std::vector<std::string> args)
{
    Argv argv(std::move(args));
    // An empty stream keeps the parser from waiting on the real standard input.
    std::istringstream noInput;
    CQVCommandLineInfo info;
    info.ParseCommandLine(argv.Count(), argv.Get(), noInput);
    return info;
}

} // namespace

TEST(CommandLineTest, SwitchesSetTheirFields)
{
    struct Case
    {
        std::vector<std::string> args;
        std::string user, home;
        // modeGiven separates an explicit /tv=No (1, 0) from a missing or unknown value (0, 0).
        int multiple, reset, modeGiven, mode;
    };
    // Switches match in either case, after a slash, a dash or nothing, but the whole word must
    // match: /Rx, /mm and /uu set nothing, so the x after /uu is not taken as a user.
    const Case cases[] = {
        {{"/U", "Fred", "-s=/srv/station/", "/tv=YES"}, "Fred", "/srv/station/", 0, 0, 1, 1},
        {{"-u", "Fred"}, "Fred", "", 0, 0, 0, 0},
        {{"u", "Fred"}, "Fred", "", 0, 0, 0, 0},
        {{"/S="}, "", "", 0, 0, 0, 0},
        {{"/tv=maybe"}, "", "", 0, 0, 0, 0},
        {{"/tv="}, "", "", 0, 0, 0, 0},
        {{"/tv=No"}, "", "", 0, 0, 1, 0},
        // The user's value is examined too: "m" also allows a second instance.
        {{"/u", "m"}, "m", "", 1, 0, 0, 0},
        {{"/u"}, "", "", 0, 0, 0, 0},
        {{"/R", "-m"}, "", "", 1, 1, 0, 0},
        {{"/Rx", "/mm", "/uu", "x"}, "", "", 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        const CQVCommandLineInfo info = Parse(c.args);
        const std::string line = ::testing::PrintToString(c.args);
        EXPECT_EQ(info.m_strUserName, c.user) << line;
        EXPECT_EQ(info.m_strHomeFolder, c.home) << line;
        EXPECT_EQ(info.m_nMultipleInstances, c.multiple) << line;
        EXPECT_EQ(info.m_bResetWindow, c.reset) << line;
        EXPECT_EQ(info.m_bTVModeGiven, c.modeGiven) << line;
        EXPECT_EQ(info.m_bTVMode, c.mode) << line;
    }
}

TEST(CommandLineTest, SecureLoginPasswordIsWipedFromTheCommandLine)
{
    // The later -p wins, yet the earlier password has to be erased as well.
    Argv argv({"-p", "first", "-l", "joe", "-p", "s3cret", "/m"});
    std::istringstream noInput;
    CQVCommandLineInfo info;
    info.ParseCommandLine(argv.Count(), argv.Get(), noInput);
    EXPECT_EQ(info.m_strLoginName, "joe");
    EXPECT_EQ(info.m_strPassword, "s3cret");
    EXPECT_EQ(info.m_nMultipleInstances, 1);
    // Positions count the program's name as 0, so 2 is "first", 6 is "s3cret" and 4 is the login
    // name, which stays readable.
    EXPECT_EQ(argv.Visible(2), "");
    EXPECT_EQ(argv.Visible(6), "");
    EXPECT_EQ(argv.Visible(4), "joe");
}

TEST(CommandLineTest, PasswordFromStandardInputOrTheEnvironment)
{
    {
        // A lone dash as the password means one line is read from the input: the space inside is
        // kept, the line ending is dropped and "next" is not used.
        Argv argv({"-l", "joe", "-p", "-"});
        std::istringstream input("typed pass\r\nnext\n");
        CQVCommandLineInfo info;
        info.ParseCommandLine(argv.Count(), argv.Get(), input);
        EXPECT_EQ(info.m_strPassword, "typed pass");
    }
    ::setenv(CQVCommandLineInfo::kPasswordVariable, "from env", 1);
    EXPECT_EQ(Parse({"-l", "joe"}).m_strPassword, "from env");
    EXPECT_EQ(std::getenv(CQVCommandLineInfo::kPasswordVariable), nullptr) << "taken once, then gone";

    ::setenv(CQVCommandLineInfo::kPasswordVariable, "from env", 1);
    // An explicit password beats the variable. The variable is cleared afterwards so that no later
    // test picks it up.
    EXPECT_EQ(Parse({"-p", "given"}).m_strPassword, "given");
    ::unsetenv(CQVCommandLineInfo::kPasswordVariable);
}
