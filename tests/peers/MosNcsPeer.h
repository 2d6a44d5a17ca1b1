#pragma once

#include "peers/TcpPeer.h"

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// A newsroom computer on loopback: tests/peers/mos/ncs.js under node, the MOS library in its NCS
// role (ID "INCEPTION"). The program connects to one address and port per MOS port and listens on
// another address with the same port numbers, while the library listens on every address; so
// the library runs on ports of its own and two socat relays on 127.0.0.1 Lower() and Upper()
// forward to it. The library connects back to the program's listeners on deviceHost with the
// same two port numbers. Every message it receives is recorded as the library decoded it;
// Received() joins them (UTF-8). All three
// processes die with the test and are stopped by their process ids.
class MosNcsPeer
{
public:
    MosNcsPeer(const std::filesystem::path& folder, const std::string& deviceId, const std::string& deviceHost)
        : m_recordFolder(folder / "ncs-received"), m_nLower(TcpPeer::FreePort()), m_nUpper(TcpPeer::FreePort())
    {
        std::filesystem::create_directories(m_recordFolder);
        const int libraryLower = TcpPeer::FreePort();
        const int libraryUpper = TcpPeer::FreePort();
        const int libraryQuery = TcpPeer::FreePort();
        const std::filesystem::path config = folder / "ncs.json";
        std::ofstream(config) << "{\"ports\":{\"lower\":" << libraryLower << ",\"upper\":" << libraryUpper
                              << ",\"query\":" << libraryQuery << "},\"device\":{\"id\":\"" << deviceId
                              << "\",\"host\":\"" << deviceHost << "\",\"lower\":" << m_nLower
                              << ",\"upper\":" << m_nUpper << "}}";
        if (!StartNcs(config))
            return;
        m_bReady = StartRelay(m_nLower, libraryLower) && StartRelay(m_nUpper, libraryUpper);
    }
    ~MosNcsPeer()
    {
        if (m_toNcs >= 0)
            ::close(m_toNcs);
        for (pid_t pid : m_pids)
        {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    MosNcsPeer(const MosNcsPeer&) = delete;
    MosNcsPeer& operator=(const MosNcsPeer&) = delete;

    bool IsRunning() const { return m_bReady; }
    // The library's own traffic with the program's listeners, its warnings and errors.
    std::string LogFile() const { return (m_recordFolder.parent_path() / "ncs.log").string(); }
    // The ports the program connects to on 127.0.0.1 and listens on at deviceHost.
    int Lower() const { return m_nLower; }
    int Upper() const { return m_nUpper; }

    // The library connects to the program's listeners and sends its heartbeats; Connected() once
    // they have been answered on both ports.
    void ConnectToDevice() const { Say("connect\n"); }
    bool Connected() const { return std::filesystem::exists(m_recordFolder / "connected"); }
    // The library asks the program for its machine information; MachineInfo() is the answer as
    // the library read it (JSON), empty until it has one.
    void AskMachineInfo() const { Say("machine info\n"); }
    std::string MachineInfo() const { return ReadFile(m_recordFolder / "machine-info.json"); }
    // The last objects announced to the library and the last item status, as it read them (JSON).
    std::string Objects() const { return ReadFile(m_recordFolder / "objects.json"); }
    std::string ItemStatus() const { return ReadFile(m_recordFolder / "item-status.json"); }

    // Everything the library has received so far, in arrival order.
    std::string Received() const
    {
        std::string all;
        for (int n = 1; std::filesystem::exists(RecordPath(n)); ++n)
            all += ReadFile(RecordPath(n));
        return all;
    }

private:
    static std::string ReadFile(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void Say(const std::string& line) const
    {
        if (m_toNcs >= 0 && ::write(m_toNcs, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return;
    }

    std::filesystem::path RecordPath(int n) const { return m_recordFolder / (std::to_string(n) + ".msg"); }

    static pid_t Spawn(const std::vector<std::string>& arguments, int stdoutFd, const std::string& stderrFile = {},
                       int stdinFd = -1)
    {
        const pid_t pid = ::fork();
        if (pid == 0)
        {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (stdinFd >= 0)
                ::dup2(stdinFd, STDIN_FILENO);
            if (stdoutFd >= 0)
                ::dup2(stdoutFd, STDOUT_FILENO);
            if (!stderrFile.empty())
            {
                const int log = ::open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                ::dup2(log, STDERR_FILENO);
            }
            std::vector<char*> argv;
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        return pid;
    }

    // Ready once the script's "ready" line arrives; a script that died early closes the pipe.
    bool StartNcs(const std::filesystem::path& config)
    {
        const std::string script = std::string(STATION_PEERS_DIR) + "/mos/ncs.js";
        int out[2];
        int in[2];
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(in, O_CLOEXEC) != 0)
            return false;
        const pid_t pid = Spawn({"node", script, config.string(), m_recordFolder.string()}, out[1], LogFile(), in[0]);
        ::close(out[1]);
        ::close(in[0]);
        m_toNcs = in[1];
        if (pid > 0)
            m_pids.push_back(pid);
        FILE* stream = ::fdopen(out[0], "r");
        if (!stream)
        {
            ::close(out[0]);
            return false;
        }
        char line[32] = {};
        const bool ready = std::fgets(line, sizeof line, stream) && std::string(line) == "ready\n";
        std::fclose(stream);
        return ready;
    }

    static bool Accepts(int port)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = TcpPeer::Address("127.0.0.1", port);
        const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return connected;
    }

    // A relay from 127.0.0.1:port to the library; ready once a connection to it succeeds.
    bool StartRelay(int port, int libraryPort)
    {
        const pid_t pid = Spawn({"socat", "TCP-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1,reuseaddr,fork",
                                 "TCP:127.0.0.1:" + std::to_string(libraryPort)},
                                -1);
        if (pid <= 0)
            return false;
        m_pids.push_back(pid);
        for (int wait = 0; wait < 1000; ++wait)
        {
            if (::waitpid(pid, nullptr, WNOHANG) == pid)
            {
                m_pids.pop_back();
                return false;
            }
            if (Accepts(port))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    std::filesystem::path m_recordFolder;
    int m_nLower;
    int m_nUpper;
    std::vector<pid_t> m_pids;
    bool m_bReady = false;
    int m_toNcs = -1;
};
