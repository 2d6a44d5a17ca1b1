#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// The text a writer stores under a key for a tag: the same bytes on both sides of the pipe.
inline std::string WriterData(const std::string& key, const std::string& tag, size_t length)
{
    const std::string unit = key + "/" + tag + ";";
    std::string data;
    while (data.size() < length)
        data += unit;
    data.resize(length);
    return data;
}

// Writers rest between their tries, so that they leave the processors to the test and each other.
inline void PauseMicroseconds(unsigned us)
{
    const timespec pause{0, static_cast<long>(us) * 1000};
    ::nanosleep(&pause, nullptr);
}

// Said by a writer process to the test around each change: before it makes the change and once
// the call that makes it has returned. Lines are short, so each write reaches the pipe whole.
class WriterLog
{
public:
    explicit WriterLog(int fd) : m_fd(fd) {}
    // The change about to be made: the key gets the tag's data of that length, or goes.
    void Begin(const std::string& key, const std::optional<std::string>& tag, size_t length = 0)
    {
        Say("B " + key + (tag ? " " + *tag + " " + std::to_string(length) : std::string(" -")) + "\n");
    }
    void End() { Say("E\n"); }

private:
    void Say(const std::string& line) { (void)!::write(m_fd, line.data(), line.size()); }
    int m_fd;
};

// Writers in processes of their own change one shared file; each round one of them is killed at
// a random moment and started again as its next generation. The test side keeps, for every key,
// the values that the file may hold: the committed one, and the one of a change that a kill cut
// short. A writer that ends by itself has found a fault; its exit code says which.
class KilledWriters
{
public:
    using Body = std::function<int(int writer, int generation, WriterLog& log)>;
    // What a key may hold; nullopt is "no record".
    using Values = std::set<std::optional<std::string>>;

    KilledWriters(int writers, uint32_t seed, Body body) : m_random(seed), m_body(std::move(body))
    {
        m_writers.resize(static_cast<size_t>(writers));
        for (int w = 0; w < writers; ++w)
            Start(w);
    }
    ~KilledWriters() { StopAll(); }

    // Rounds of a random pause (below maxPauseUs), a kill and a restart; stops early once a
    // writer has failed. A writer that has said it is inside a change is killed first, so that
    // most kills land in a change rather than between them.
    void Run(int rounds, unsigned maxPauseUs)
    {
        for (int round = 0; round < rounds && m_failures.empty(); ++round)
        {
            PauseMicroseconds(std::uniform_int_distribution<unsigned>(0, maxPauseUs)(m_random));
            CheckNoneEnded();
            if (!m_failures.empty())
                break;
            const int w = PickWriter();
            Kill(w);
            CheckNoneEnded();
            Start(w);
        }
        CheckNoneEnded();
    }
    void StopAll()
    {
        for (size_t w = 0; w < m_writers.size(); ++w)
            if (m_writers[w].pid > 0)
                Kill(static_cast<int>(w));
    }

    const std::map<std::string, Values>& Expected() const { return m_expected; }
    const std::vector<std::string>& Failures() const { return m_failures; }
    int Changes() const { return m_changes; }

private:
    struct Writer
    {
        pid_t pid = -1;
        int fd = -1;
        int generation = 0;
        std::string pending;
        std::optional<std::pair<std::string, std::optional<std::string>>> change;
    };

    void Start(int w)
    {
        Writer& writer = m_writers[static_cast<size_t>(w)];
        int fds[2];
        if (::pipe(fds) != 0)
        {
            m_failures.push_back("no pipe");
            return;
        }
        const int generation = ++writer.generation;
        const pid_t pid = ::fork();
        if (pid == 0)
        {
            // The test itself goes first when it wants to kill or start a writer.
            (void)!::nice(10);
            ::close(fds[0]);
            WriterLog log(fds[1]);
            ::_exit(m_body(w, generation, log));
        }
        ::close(fds[1]);
        ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
        writer.pid = pid;
        writer.fd = fds[0];
        if (pid < 0)
            m_failures.push_back("no fork");
    }

    void Kill(int w)
    {
        Writer& writer = m_writers[static_cast<size_t>(w)];
        if (writer.pid <= 0)
            return; // never signal -1 or 0: that would reach every process or the whole group
        ::kill(writer.pid, SIGKILL);
        int status = 0;
        ::waitpid(writer.pid, &status, 0);
        Settle(writer);
        // A writer that ended by itself just before the kill has found a fault all the same.
        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL)
            ReportEnded(w, status);
    }

    // Once the writer's process is gone: what it said last counts, and a change that its end cut
    // short may have landed or not.
    void Settle(Writer& writer)
    {
        writer.pid = -1;
        Drain(writer);
        ::close(writer.fd);
        writer.fd = -1;
        if (writer.change)
            m_expected[writer.change->first].insert(writer.change->second);
        writer.change.reset();
        writer.pending.clear();
    }

    int PickWriter()
    {
        std::vector<int> changing;
        for (size_t w = 0; w < m_writers.size(); ++w)
            if (m_writers[w].change)
                changing.push_back(static_cast<int>(w));
        if (changing.empty())
            return std::uniform_int_distribution<int>(0, static_cast<int>(m_writers.size()) - 1)(m_random);
        return changing[std::uniform_int_distribution<size_t>(0, changing.size() - 1)(m_random)];
    }

    void CheckNoneEnded()
    {
        for (size_t w = 0; w < m_writers.size(); ++w)
        {
            Writer& writer = m_writers[w];
            int status = 0;
            if (writer.pid <= 0 || ::waitpid(writer.pid, &status, WNOHANG) != writer.pid)
            {
                if (writer.pid > 0)
                    Drain(writer);
                continue;
            }
            Settle(writer);
            ReportEnded(static_cast<int>(w), status);
        }
    }

    void ReportEnded(int w, int status)
    {
        std::ostringstream text;
        text << "writer " << w << " generation " << m_writers[static_cast<size_t>(w)].generation << " ended with "
             << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        m_failures.push_back(text.str());
    }

    void Drain(Writer& writer)
    {
        char buffer[4096];
        for (;;)
        {
            const ssize_t got = ::read(writer.fd, buffer, sizeof buffer);
            if (got <= 0)
                break;
            writer.pending.append(buffer, static_cast<size_t>(got));
        }
        for (size_t end; (end = writer.pending.find('\n')) != std::string::npos;)
        {
            Apply(writer, writer.pending.substr(0, end));
            writer.pending.erase(0, end + 1);
        }
    }

    void Apply(Writer& writer, const std::string& line)
    {
        std::istringstream in(line);
        std::string kind, key, tag;
        size_t length = 0;
        in >> kind;
        if (kind == "E" && writer.change)
        {
            m_expected[writer.change->first] = {writer.change->second};
            writer.change.reset();
            ++m_changes;
            return;
        }
        in >> key >> tag >> length;
        m_expected.try_emplace(key, Values{std::nullopt});
        if (tag == "-")
            writer.change.emplace(key, std::nullopt);
        else
            writer.change.emplace(key, WriterData(key, tag, length));
    }

    std::mt19937 m_random;
    Body m_body;
    std::vector<Writer> m_writers;
    std::map<std::string, Values> m_expected;
    std::vector<std::string> m_failures;
    int m_changes = 0;
};
