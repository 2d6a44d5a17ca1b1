#pragma once

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

// A python3 server script of tests/peers that writes its port number into a file once it listens.
// It dies with its owner, and with the test process if that ends without stopping it.
class PythonPeerProcess
{
public:
    PythonPeerProcess() = default;
    ~PythonPeerProcess()
    {
        if (m_pid > 0)
        {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    PythonPeerProcess(const PythonPeerProcess&) = delete;
    PythonPeerProcess& operator=(const PythonPeerProcess&) = delete;

    // Runs "python3 <peers>/<script> <arguments...>" and waits for the port file.
    void Start(const std::string& script, std::vector<std::string> arguments, const std::filesystem::path& portFile)
    {
        arguments.insert(arguments.begin(), {"python3", std::string(STATION_PEERS_DIR) + "/" + script});
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        m_pid = ::fork();
        if (m_pid == 0)
        {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::execv("/usr/bin/python3", argv.data());
            ::_exit(127);
        }
        // Ready once the port file appears; a server that died early ends the wait at once.
        for (int wait = 0; wait < 1000 && !std::filesystem::exists(portFile); ++wait)
        {
            if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid)
            {
                m_pid = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::ifstream(portFile) >> m_nPort;
    }

    bool IsRunning() const { return m_pid > 0 && m_nPort > 0; }
    int Port() const { return m_nPort; }

private:
    pid_t m_pid = -1;
    int m_nPort = 0;
};
