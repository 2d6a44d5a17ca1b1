/*
 * Starts programs, waits for them or gathers their output, and finds and ends processes by
 * executable name through /proc. Every start goes through one spawn helper, whose handle owns the
 * child and collects its exit status once, keeping it for later calls. Ending by name also reaches
 * processes that are not children, where waitpid cannot help, so it watches /proc and takes
 * process id and start time together as the identity.
 */
#include "platform/Processes.h"

#include "platform/PathMap.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace
{
constexpr size_t kMaxProcessName = 260;

std::string ToUpper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// A signal's death gives 128 plus its number, as shells report it: SIGKILL (9) becomes 137.
int ExitCodeOf(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

// State and start time of a process from /proc/<pid>/stat; false when it is gone.
bool ReadProcessStat(pid_t pid, char& state, unsigned long long& startTime)
{
    // Read with plain calls: a process reaped between open and read fails the read with ESRCH,
    // which a file stream would throw.
    std::string stat;
    const int file = ::open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    char buffer[1024];
    ssize_t got = 0;
    while ((got = ::read(file, buffer, sizeof buffer)) > 0)
        stat.append(buffer, static_cast<size_t>(got));
    ::close(file);
    // The command name in parentheses may itself hold blanks and ')', so fields are counted from
    // the last ')'; the state letter stands two characters after it.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size())
        return false;
    state = stat[close + 2];
    // Field 22 is the start time; the state is field 3.
    size_t at = close + 2;
    // Each of the 19 passes moves to the next blank, which ends on the one just before field 22.
    for (int field = 3; field < 22 && at != std::string::npos; ++field)
        at = stat.find(' ', at + 1);
    startTime = at == std::string::npos ? 0 : std::strtoull(stat.c_str() + at + 1, nullptr, 10);
    return true;
}

// True once the process has ended, even while its parent has not collected it yet, or when its
// id now belongs to another process.
bool HasEnded(pid_t pid, unsigned long long startTime)
{
    char state = 0;
    unsigned long long now = 0;
    return !ReadProcessStat(pid, state, now) || state == 'Z' || state == 'X' || now != startTime;
}

// The process is looked at before the clock, so a grace of 0 still returns true for one that has
// already ended.
bool WaitForEnd(pid_t pid, unsigned long long startTime, int graceMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMs);
    while (!HasEnded(pid, startTime))
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The file name of the process's executable, upper case; empty when it cannot be read (another
// user's process, a kernel thread, an ended process).
std::string ExecutableName(pid_t pid)
{
    char target[4096];
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    // readlink writes no terminating zero, so the path is built from the length it returns.
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
    if (length <= 0)
        return {};
    std::string path(target, static_cast<size_t>(length));
    // Linux adds this to the link once the executable's file has been removed; cutting it lets a
    // program still running from a replaced file match its name.
    const std::string deleted = " (deleted)";
    if (path.ends_with(deleted))
        path.resize(path.size() - deleted.size());
    return ToUpper(path.substr(path.rfind('/') + 1));
}

// Process ids of this user, lowest first; false when /proc cannot be listed.
bool ListOwnProcesses(std::vector<pid_t>& pids)
{
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return false;
    const uid_t user = ::geteuid();
    while (const dirent* entry = ::readdir(proc))
    {
        const std::string name = entry->d_name;
        if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        struct stat status{};
        // A process that ended since the folder was read fails the stat and drops out.
        if (::stat(("/proc/" + name).c_str(), &status) == 0 && status.st_uid == user)
            pids.push_back(static_cast<pid_t>(std::stol(name)));
    }
    ::closedir(proc);
    // The caller acts on its first match, so this order decides which process that is.
    std::sort(pids.begin(), pids.end());
    return true;
}

// How long a program killed with SIGKILL gets to end before the kill counts as failed.
constexpr int kKilledEndMs = 2000;

// Asks with SIGTERM and forces with SIGKILL when the process outlasts graceMs. The start time is
// read before the first signal, so that the waits do not mistake a later process with the same id
// for this one. After SIGKILL a grace of 500 is raised to 2000 ms, while 5000 stays.
int Terminate(pid_t pid, int graceMs)
{
    char state = 0;
    unsigned long long startTime = 0;
    if (!ReadProcessStat(pid, state, startTime))
        return kProcessTerminated;
    // ESRCH means the process ended after its stat was read, which is the result wanted.
    if (::kill(pid, SIGTERM) != 0)
        return errno == ESRCH ? kProcessTerminated : errno == EPERM ? kProcessOpenFailed : kProcessTerminateFailed;
    if (WaitForEnd(pid, startTime, graceMs))
        return kProcessTerminated;
    if (::kill(pid, SIGKILL) != 0 && errno != ESRCH)
        return kProcessTerminateFailed;
    // A killed program cannot refuse, but on a busy machine it may need more than a short grace to go.
    return WaitForEnd(pid, startTime, std::max(graceMs, kKilledEndMs)) ? kProcessTerminated : kProcessTerminateFailed;
}
} // namespace

CProcessHandle::CProcessHandle(CProcessHandle&& other) noexcept
    : m_pid(other.m_pid), m_bReaped(other.m_bReaped), m_nExitCode(other.m_nExitCode)
{
    // Only one handle may own a child; with -1 the source's destructor leaves it alone.
    other.m_pid = -1;
}

CProcessHandle& CProcessHandle::operator=(CProcessHandle&& other) noexcept
{
    if (this != &other)
    {
        // The child held so far must be let go before its id is overwritten, or nothing would
        // collect it.
        Release();
        m_pid = other.m_pid;
        m_bReaped = other.m_bReaped;
        m_nExitCode = other.m_nExitCode;
        other.m_pid = -1;
    }
    return *this;
}

CProcessHandle::~CProcessHandle()
{
    Release();
}

// Lets go of the child without ending it. IsRunning collects one that has already ended; for one
// still running a detached thread waits, so that it does not stay a zombie. The thread gets a copy
// of the id because the handle may be gone by then.
void CProcessHandle::Release()
{
    if (IsValid() && IsRunning())
    {
        const pid_t pid = m_pid;
        std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    }
    m_pid = -1;
}

bool CProcessHandle::IsRunning()
{
    if (!IsValid() || m_bReaped)
        return false;
    int status = 0;
    // With WNOHANG, 0 means still running. The child's id or an error both end the watch, since a
    // status can be collected only once; an error leaves the exit code at -1.
    const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
    if (done == 0)
        return true;
    m_bReaped = true;
    m_nExitCode = done == m_pid ? ExitCodeOf(status) : -1;
    return false;
}

// Blocks until the child ends; later calls, or a call after IsRunning has collected it, return the
// kept code.
int CProcessHandle::Wait()
{
    if (!IsValid())
        return -1;
    if (!m_bReaped)
    {
        int status = 0;
        pid_t done = 0;
        do
            done = ::waitpid(m_pid, &status, 0);
        while (done < 0 && errno == EINTR);
        m_bReaped = true;
        m_nExitCode = done == m_pid ? ExitCodeOf(status) : -1;
    }
    return m_nExitCode;
}

std::vector<std::string> SplitCommandLine(const std::string& commandLine)
{
    std::vector<std::string> args;
    std::string current;
    bool inQuotes = false;
    // Tells an empty argument from none: a pair of quotes alone gives an empty argument, repeated
    // blanks give nothing.
    bool haveArg = false;
    for (size_t i = 0; i < commandLine.size(); ++i)
    {
        const char c = commandLine[i];
        if (c == '\\')
        {
            size_t run = 0;
            while (i + run < commandLine.size() && commandLine[i + run] == '\\')
                ++run;
            const bool beforeQuote = i + run < commandLine.size() && commandLine[i + run] == '"';
            // Backslashes are halved only before a quote, so \\server\share keeps all of its own.
            // Three and a quote give one backslash and a literal quote; two and a quote give one
            // backslash, and the quote then opens or closes quoting.
            current.append(beforeQuote ? run / 2 : run, '\\');
            i += run - 1;
            if (beforeQuote && run % 2 == 1)
            {
                current += '"';
                ++i;
            }
            haveArg = true;
        }
        else if (c == '"')
        {
            // Inside quotes a doubled quote is one literal quote and quoting goes on: "a""b" gives
            // a"b.
            if (inQuotes && i + 1 < commandLine.size() && commandLine[i + 1] == '"')
            {
                current += '"';
                ++i;
            }
            else
                inQuotes = !inQuotes;
            haveArg = true;
        }
        else if ((c == ' ' || c == '\t') && !inQuotes)
        {
            if (haveArg)
                args.push_back(current);
            current.clear();
            haveArg = false;
        }
        else
        {
            current += c;
            haveArg = true;
        }
    }
    if (haveArg)
        args.push_back(current);
    return args;
}

CProcessHandle RunProgram(const std::string& commandLine, bool /*bShowWindow*/)
{
    return RunProgramArguments(SplitCommandLine(commandLine));
}

namespace
{

// Starts the program; a standard-output descriptor that is not -1 becomes the program's output.
CProcessHandle SpawnProgram(std::vector<std::string> args, const std::string& workingFolder, int outputFd,
                            int* pError)
{
    if (pError)
        *pError = 0;
    if (args.empty() || args[0].empty())
    {
        if (pError)
            *pError = ENOENT;
        return {};
    }
    // A name with a separator is a path and goes through the drive table; a bare name is searched
    // for in PATH by posix_spawnp.
    const bool hasFolder = args[0].find_first_of("/\\") != std::string::npos;
    const std::string program = hasFolder ? ResolvePath(args[0]) : args[0];
    std::vector<char*> argv;
    // These pointers lead into the strings of args, which must stay unchanged until the spawn
    // returns.
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    // The program starts with no blocked signals and every signal at its default, whatever this
    // program's threads have set up for themselves.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string folder = workingFolder.empty() ? std::string() : ResolvePath(workingFolder);
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    if (outputFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    pid_t pid = -1;
    // Both calls return the error number instead of setting errno.
    const int result = hasFolder ? ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ)
                                 : ::posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (result != 0 && pError)
        *pError = result;
    return result == 0 ? CProcessHandle(pid) : CProcessHandle();
}

} // namespace

CProcessHandle RunProgramArguments(std::vector<std::string> args, const std::string& workingFolder, int* pError)
{
    return SpawnProgram(std::move(args), workingFolder, -1, pError);
}

// Reads the program's standard output until it ends or the limit passes; a limit of zero or less
// means none. Output read before a timeout stays in pOutput.
int RunProgramForOutput(std::vector<std::string> args, std::string* pOutput, std::chrono::milliseconds timeLimit)
{
    using Clock = std::chrono::steady_clock;
    pOutput->clear();
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    // This side's write end is closed straight after the start, or the read below would never see
    // the end of the output. When the start failed no writer is left, so the loop ends at once.
    CProcessHandle process = SpawnProgram(std::move(args), {}, fds[1], nullptr);
    ::close(fds[1]);
    const bool bLimited = timeLimit > std::chrono::milliseconds::zero();
    const Clock::time_point deadline = Clock::now() + timeLimit;
    bool bTimedOut = false;
    char buffer[4096];
    for (;;)
    {
        if (bLimited)
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            pollfd readable{fds[0], POLLIN, 0};
            const int nReady = left.count() > 0 ? ::poll(&readable, 1, static_cast<int>(left.count())) : 0;
            if (nReady < 0 && errno == EINTR)
                continue;
            // Zero means the time is up; a poll error only ends the reading.
            if (nReady <= 0)
            {
                bTimedOut = nReady == 0;
                break;
            }
        }
        const ssize_t nRead = ::read(fds[0], buffer, sizeof buffer);
        if (nRead == 0)
            break;
        if (nRead > 0)
            pOutput->append(buffer, static_cast<size_t>(nRead));
        else if (errno != EINTR)
            break;
    }
    ::close(fds[0]);
    if (!process)
        return -1;
    // A program may close its output and still go on.
    while (bLimited && !bTimedOut && process.IsRunning())
    {
        if (Clock::now() >= deadline)
            bTimedOut = true;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The child has not been collected on any way here, so its id still belongs to it when the
    // signal is sent.
    if (bTimedOut)
    {
        ::kill(process.GetPid(), SIGKILL);
        process.Wait();
        return kProgramTimedOut;
    }
    return process.Wait();
}


// Compares without ASCII case and takes a trailing .exe as optional in the running program:
// "Tarn.exe" finds tarn, but "tarn" does not find tarn.exe. Only the first match is reported or
// ended.
int KillProcessByName(const std::string& name, bool bCheckOnly, int graceMs)
{
    if (name.empty() || name.size() > kMaxProcessName)
        return kProcessBadName;
    const std::string target = ToUpper(name);
    const std::string withoutExe = target.ends_with(".EXE") ? target.substr(0, target.size() - 4) : target;
    std::vector<pid_t> pids;
    if (!ListOwnProcesses(pids))
        return kProcessListFailed;
    for (const pid_t pid : pids)
    {
        const std::string executable = ExecutableName(pid);
        // The empty check matters for the name ".exe", whose withoutExe is empty and would equal
        // an unreadable executable name.
        if (executable.empty() || (executable != target && executable != withoutExe))
            continue;
        return bCheckOnly ? kProcessRunning : Terminate(pid, graceMs);
    }
    return kProcessNotFound;
}
