#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

// The program's command-line switches: the user name that stands in for the login dialog, the
// secure login's name and password, the home folder, a second instance, a reset of the main
// window's placement and a forced TV mode. Start-up parses one and reads its fields.
class CQVCommandLineInfo
{
public:
    // Where the secure login's password may come from instead of the command line, which other
    // users of the machine can read; "-p -" reads it from standard input.
    static constexpr const char* kPasswordVariable = "STATION_LOGIN_PASSWORD";

    // Parses argv[1..argc-1]: a leading '/' or '-' is stripped and flags the argument; each one
    // goes to ParseParam. Afterwards the password's argument is wiped in argv, and a password
    // from the environment variable or standard input is taken when none was given.
    void ParseCommandLine(int argc, char** argv);
    void ParseCommandLine(int argc, char** argv, std::istream& passwordInput);
    // One argument without its prefix; the values of "u", "l" and "p" are the next argument
    // as it stands.
    void ParseParam(const std::string& param, bool bFlag, bool bLast);

    std::string m_strUserName;
    std::string m_strLoginName;
    std::string m_strPassword;
    std::string m_strHomeFolder;
    int32_t m_nMultipleInstances = 0;
    uint8_t m_bResetWindow = 0;
    uint8_t m_bTVModeGiven = 0;
    uint8_t m_bTVMode = 0;

private:
    std::string NextArgument() const;

    std::vector<std::string> m_args;
    size_t m_nCurrent = 0;
    std::vector<size_t> m_passwordArgs; // indexes in argv of the password's arguments
};
