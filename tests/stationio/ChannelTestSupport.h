/*
 * Supplies the test doubles that station tests put around a driver: pulse timers that need no
 * clock and an owner that records what it is told. A test passes SteppedTimers::Factory() to the
 * driver and then steps the timers it finds in made. Messages may be posted from another thread,
 * so RecordingOwner keeps them under a lock and wakes WaitForPosted, which lets a test await a
 * count instead of sleeping.
 */
#pragma once

#include "stationio/CMyAsyncSocket.h"
#include "stationio/CPulseTimer.h"
#include "stationio/IChannelOwner.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The pulse timer's test form: the test steps it tick by tick.
class CSteppedPulseTimer : public IPulseTimer
{
public:
    // Starting again replaces the tick and sets a stopped timer running.
    void Start(Tick tick) override
    {
        m_tick = std::move(tick);
        m_bRunning = true;
    }
    void Stop() override { m_bRunning = false; }
    // One tick, when running; false once the timer stopped itself.
    bool Step()
    {
        // The tick's result becomes the running state, so a tick returning false ends the timer
        // without a call of Stop().
        if (m_bRunning)
            m_bRunning = m_tick();
        return m_bRunning;
    }
    bool IsRunning() const { return m_bRunning; }

private:
    Tick m_tick;
    bool m_bRunning = false;
};

// Hands out stepped timers and keeps them for the test to step.
struct SteppedTimers
{
    PulseTimerFactory Factory()
    {
        return [this] {
            auto timer = std::make_unique<CSteppedPulseTimer>();
            made.push_back(timer.get());
            return timer;
        };
    }
    // Not owned: a timer belongs to whoever called the factory, and its pointer here is valid just
    // as long as that owner keeps it. The order is that of creation.
    std::vector<CSteppedPulseTimer*> made;
};

struct POSTED_MESSAGE
{
    uint32_t nMessage;
    int nChannel;
    int nState;
    bool operator==(const POSTED_MESSAGE&) const = default;
};

// An owner that records what it is told, with a clock the test sets, and a socket pool of its own.
class RecordingOwner : public IChannelOwner
{
public:
    void PostChannelMessage(uint32_t nMessage, int nChannel, int nState) override
    {
        std::lock_guard lock(m_lock);
        m_posted.push_back({nMessage, nChannel, nState});
        m_changed.notify_all();
    }
    bool AskYesNoDefaultNo(const std::string& text) override
    {
        questions.push_back(text);
        return answer;
    }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void WriteTraceLog(const std::string& line) override
    {
        std::lock_guard lock(m_lock);
        trace.push_back(line);
    }
    // The test sets this counter by hand, while GetCurrentTime below gives the real time of day.
    uint64_t GetTickCount64Ms() override { return tick; }
    CTime GetCurrentTime() override { return CTime::GetCurrentTime(); }
    void RepaintChannelDisplay() override { ++repaints; }
    // Runs the job at once on the calling thread, so its effects are there when the call returns
    // and no message loop is needed.
    void RunOnOwnerThread(std::function<void()> job) override { job(); }
    // The socket stays in sockets and the caller gets a plain pointer, valid until
    // ReleaseTcpConnection. The results of Connect and Open are not looked at, so connectionsMade
    // counts sockets handed out, not links that came up.
    CMyAsyncSocket* GetTcpConnection(const std::string& address, int nPort, bool bClient) override
    {
        if (refuseSockets)
            return nullptr;
        ++connectionsMade;
        auto socket = std::make_unique<CMyAsyncSocket>();
        if (bClient)
            socket->Connect(address, nPort);
        else
            socket->Open(address, nPort);
        sockets.push_back(std::move(socket));
        return sockets.back().get();
    }
    // Destroys the matching socket and nulls the caller's own pointer; a pointer that is not in
    // the list is nulled too.
    void ReleaseTcpConnection(CMyAsyncSocket*& pSocket) override
    {
        std::erase_if(sockets, [pSocket](const auto& socket) { return socket.get() == pSocket; });
        pSocket = nullptr;
    }

    std::vector<POSTED_MESSAGE> Posted()
    {
        std::lock_guard lock(m_lock);
        return m_posted;
    }
    void ClearPosted()
    {
        std::lock_guard lock(m_lock);
        m_posted.clear();
    }
    // Waits (at most 5 s) until count messages were posted; then what was.
    std::vector<POSTED_MESSAGE> WaitForPosted(size_t count)
    {
        std::unique_lock lock(m_lock);
        // The condition is tested before waiting, so messages already posted count. On a timeout
        // the shorter list is returned, and the caller's comparison fails instead of hanging.
        m_changed.wait_for(lock, std::chrono::seconds(5), [&] { return m_posted.size() >= count; });
        return m_posted;
    }
    std::vector<std::string> Trace()
    {
        std::lock_guard lock(m_lock);
        return trace;
    }

    uint64_t tick = 1000000;
    bool answer = false;
    bool refuseSockets = false;
    int connectionsMade = 0;
    int repaints = 0;
    std::vector<std::string> questions;
    std::vector<std::string> messages;
    std::vector<std::string> trace;
    std::vector<std::unique_ptr<CMyAsyncSocket>> sockets;

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<POSTED_MESSAGE> m_posted;
};

// One write may take fewer bytes than asked, so the next goes on from where it stopped. An error
// ends the loop without a report and shows up as bytes missing at the other end.
inline void WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}
