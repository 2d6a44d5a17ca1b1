#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

// Outside programs: started from a command line as an argument vector (never through a shell),
// and found or ended by the file name of their executable through /proc.

// A started program. Dropping the handle of a program that still runs leaves a waiter behind,
// so that the program never lingers as a zombie after it ends.
class CProcessHandle
{
public:
    CProcessHandle() = default;
    explicit CProcessHandle(pid_t pid) : m_pid(pid) {}
    CProcessHandle(CProcessHandle&& other) noexcept;
    CProcessHandle& operator=(CProcessHandle&& other) noexcept;
    CProcessHandle(const CProcessHandle&) = delete;
    CProcessHandle& operator=(const CProcessHandle&) = delete;
    ~CProcessHandle();

    bool IsValid() const { return m_pid > 0; }
    explicit operator bool() const { return IsValid(); }
    pid_t GetPid() const { return m_pid; }
    // False once the program has ended (its status is then kept).
    bool IsRunning();
    // Waits for the end: the exit code, or 128 + the signal that ended it; -1 without a program.
    int Wait();

private:
    void Release();

    pid_t m_pid = -1;
    bool m_bReaped = false;
    int m_nExitCode = -1;
};

// Splits a command line as the station's original platform does: blanks separate arguments,
// double quotes group, a backslash escapes only a quote (in runs before a quote, pairs of
// backslashes stand for one); other backslashes stay, so "C:\Tools\x.exe" keeps its form.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

// Starts the command line's program with its arguments. A program named with a folder goes
// through the file layer's path mapping; a bare name is looked up on PATH. bShowWindow means
// nothing here. An empty line or a failed start gives an invalid handle.
CProcessHandle RunProgram(const std::string& commandLine, bool bShowWindow);
// The same from an argument vector (the program first), each argument passed as it stands; a
// working folder that is not empty becomes the program's current folder. A failed start leaves
// its errno in *pError when given (ENOENT for an empty program name).
CProcessHandle RunProgramArguments(std::vector<std::string> args, const std::string& workingFolder = {},
                                   int* pError = nullptr);
// Runs the program of an argument vector to its end and keeps what it wrote to its standard
// output in *pOutput: its exit code (128 + a signal that ended it), or -1 when it did not start.
// With a time limit above zero a program still running when it is up is killed and the result
// is kProgramTimedOut.
constexpr int kProgramTimedOut = -2;
int RunProgramForOutput(std::vector<std::string> args, std::string* pOutput,
                        std::chrono::milliseconds timeLimit = std::chrono::milliseconds::zero());

// KillProcessByName results.
enum
{
    kProcessTerminated = 0,
    kProcessRunning = 1,
    kProcessTerminateFailed = 602,
    kProcessNotFound = 603,
    kProcessOpenFailed = 604,
    kProcessBadName = 632,
    kProcessListFailed = 701,
};

// How long an ended program gets to go after SIGTERM before SIGKILL follows.
constexpr int kTerminateGraceMs = 3000;

// Finds the first process (lowest id) of this user whose executable's file name equals the
// name, ignoring letter case (a name ending in ".exe" also matches without it). With
// bCheckOnly it only reports it running (1); otherwise it ends it with SIGTERM, then SIGKILL
// after the grace time (0, or 604 when not permitted, 602 when it does not end). 603 when none
// runs, 632 for an empty name or one longer than 260 characters, 701 when /proc cannot be read.
int KillProcessByName(const std::string& name, bool bCheckOnly, int graceMs = kTerminateGraceMs);
