/*
 * Turns the argument list into the fields that start-up reads. The parsing loop hands each
 * argument to ParseParam, which looks one argument ahead through m_nCurrent for switches with a
 * separate value. Only after the loop is the password wiped from argv and, if still needed,
 * fetched from the given stream or the environment.
 */
#include "shell/startup/CQVCommandLineInfo.h"

#include "core/PathText.h"

#include <cstdlib>
#include <cstring>
#include <iostream>

namespace
{

bool BeginsWithNoCase(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

// Reads one line without its line end.
std::string ReadPasswordLine(std::istream& in)
{
    std::string line;
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

} // namespace

void CQVCommandLineInfo::ParseCommandLine(int argc, char** argv)
{
    ParseCommandLine(argc, argv, std::cin);
}

void CQVCommandLineInfo::ParseCommandLine(int argc, char** argv, std::istream& passwordInput)
{
    // These are copies, so wiping argv later does not touch the values already taken.
    m_args.assign(argv, argv + argc);
    for (m_nCurrent = 1; m_nCurrent < m_args.size(); ++m_nCurrent)
    {
        const std::string& arg = m_args[m_nCurrent];
        const bool bFlag = !arg.empty() && (arg[0] == '/' || arg[0] == '-');
        ParseParam(bFlag ? arg.substr(1) : arg, bFlag, m_nCurrent + 1 == m_args.size());
    }
    // The password must not stay readable in the process's command line.
    for (size_t n : m_passwordArgs)
        std::memset(argv[n], 0, std::strlen(argv[n]));
    m_passwordArgs.clear();
    // A password of "-" reads one line and never falls back to the environment, even when that
    // line is empty.
    if (m_strPassword == "-")
        m_strPassword = ReadPasswordLine(passwordInput);
    else if (m_strPassword.empty())
        if (const char* value = std::getenv(kPasswordVariable))
        {
            // Copied before the variable is removed, because the pointer from getenv may not stay
            // valid after that.
            m_strPassword = value;
            ::unsetenv(kPasswordVariable);
        }
    m_args.clear();
}

std::string CQVCommandLineInfo::NextArgument() const
{
    // Empty when the switch is the last argument.
    return m_nCurrent + 1 < m_args.size() ? m_args[m_nCurrent + 1] : std::string();
}

void CQVCommandLineInfo::ParseParam(const std::string& param, bool /*bFlag*/, bool /*bLast*/)
{
    // Every test is made; one argument may match more than one.
    if (CompareNoCase(param, "u") == 0)
        m_strUserName = NextArgument();
    if (BeginsWithNoCase(param, "s="))
        m_strHomeFolder = param.substr(2);
    if (CompareNoCase(param, "l") == 0)
        m_strLoginName = NextArgument();
    if (CompareNoCase(param, "p") == 0)
    {
        m_strPassword = NextArgument();
        // The index fits argv as well, as m_args copies it from element 0; without a following
        // argument there is nothing to wipe.
        if (m_nCurrent + 1 < m_args.size())
            m_passwordArgs.push_back(m_nCurrent + 1);
    }
    if (CompareNoCase(param, "m") == 0)
        m_nMultipleInstances = 1;
    if (CompareNoCase(param, "R") == 0)
        m_bResetWindow = 1;
    if (BeginsWithNoCase(param, "tv="))
    {
        // A value other than yes or no leaves both fields alone. "tv=no" still sets
        // m_bTVModeGiven, which tells a forced off from no switch at all.
        const std::string value = param.substr(3);
        if (CompareNoCase(value, "yes") == 0)
            m_bTVModeGiven = m_bTVMode = 1;
        else if (CompareNoCase(value, "no") == 0)
        {
            m_bTVModeGiven = 1;
            m_bTVMode = 0;
        }
    }
}
