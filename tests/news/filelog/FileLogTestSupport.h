#pragma once

#include "news/filelog/CFileLogFolder.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// A folder engine on a test clock whose pauses move the tick on, with its messages and debug
// lines collected.
struct FileLogProbe
{
    uint64_t tick = 1000;
    std::vector<std::string> messages;
    std::vector<std::string> captions;
    std::vector<std::string> debug;
    // Runs at each message, for a test that acts at that moment.
    std::function<void()> onMessage;

    FileLogOwner Owner()
    {
        FileLogOwner owner;
        owner.Tick = [this] { return tick; };
        owner.Sleep = [this](unsigned ms) { tick += ms; };
        owner.DebugLog = [this](const std::string& text) { debug.push_back(text); };
        owner.Hooks.MessageBox = [this](const std::string& text) {
            if (onMessage)
                onMessage();
            messages.push_back(text);
            captions.push_back("");
        };
        owner.Hooks.MessageBoxCaptioned = [this](const std::string& text, const std::string& caption) {
            messages.push_back(text);
            captions.push_back(caption);
        };
        return owner;
    }
};

// A story file with a tagged header; its modification time is set to the seconds given.
inline void WriteStory(const std::string& path, const std::string& slug, const std::string& time, int64_t mtime,
                       const std::string& body = "Body text.\r\n")
{
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << "KT32_SCRIPT1\r\n";
        if (!slug.empty())
            out << "FILESLUG:" << slug << "\r\n";
        if (!time.empty())
            out << "FILETIME:" << time << "\r\n";
        out << "FILEWRIT:Pat\r\n" << body;
    }
    const auto when = std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(mtime)));
    std::filesystem::last_write_time(path, when);
}

inline void SetModified(const std::string& path, int64_t mtime)
{
    std::filesystem::last_write_time(
        path, std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(mtime))));
}

inline std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A second process, standing in for another workstation: it runs its work, tells the test it is
// done, and keeps what it opened until Release().
class SecondProcess
{
public:
    explicit SecondProcess(const std::function<bool()>& work)
    {
        if (::pipe(m_done) != 0 || ::pipe(m_release) != 0)
            return;
        m_child = ::fork();
        if (m_child == 0)
        {
            const char result = work() ? 'y' : 'n';
            [[maybe_unused]] ssize_t n = ::write(m_done[1], &result, 1);
            char c;
            n = ::read(m_release[0], &c, 1);
            ::_exit(0);
        }
        char result = 0;
        m_bOk = m_child > 0 && ::read(m_done[0], &result, 1) == 1 && result == 'y';
    }
    ~SecondProcess()
    {
        Release();
        for (int fd : {m_done[0], m_done[1], m_release[0], m_release[1]})
            if (fd >= 0)
                ::close(fd);
    }
    SecondProcess(const SecondProcess&) = delete;
    SecondProcess& operator=(const SecondProcess&) = delete;

    bool Ok() const { return m_bOk; }
    void Release()
    {
        if (m_child <= 0)
            return;
        [[maybe_unused]] ssize_t n = ::write(m_release[1], "x", 1);
        ::waitpid(m_child, nullptr, 0);
        m_child = -1;
    }

private:
    int m_done[2] = {-1, -1};
    int m_release[2] = {-1, -1};
    pid_t m_child = -1;
    bool m_bOk = false;
};
