#pragma once

#include "peers/TcpPeer.h"

#include <chrono>
#include <string>
#include <thread>

// A playout server on a loopback port, as the station's video server behaves on the wire: it
// takes one client, keeps every byte it received, and sends the status replies the test scripts
// ("R2 1 1 <id> Play Successfully Completed"). Silence is simply sending nothing; Close hangs up.
// A server that refuses connections is a port nobody listens on (TcpPeer::FreePort).
class PlayoutServerPeer
{
public:
    PlayoutServerPeer() : m_listener(TcpPeer::Listen()) {}

    int Port() const { return m_listener.Port(); }

    // Everything received by now, waiting (bounded) until at least count bytes are there.
    const std::string& Received(size_t count = 0)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;)
        {
            if (TakeClient())
                m_client.TakeArrived(m_received);
            if (m_received.size() >= count || std::chrono::steady_clock::now() >= deadline)
                return m_received;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // The received bytes cut into lines at LF, each without its LF.
    std::vector<std::string> Lines(size_t count = 0)
    {
        std::vector<std::string> lines;
        const std::string& got = Received(count);
        for (size_t start = 0, end; (end = got.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(got.substr(start, end - start));
        return lines;
    }
    void Forget() { m_received.clear(); }

    // One status reply; the line end is added.
    void Reply(const std::string& line)
    {
        TakeClient();
        ASSERT_TRUE(m_client.IsValid()) << "no client connected to reply to";
        m_client.Write(line + "\n");
    }
    void Close() { m_client.Close(); }

private:
    bool TakeClient()
    {
        if (!m_client.IsValid())
        {
            pollfd wait{m_listener.Fd(), POLLIN, 0};
            if (::poll(&wait, 1, 0) > 0)
                m_client = m_listener.Accept();
        }
        return m_client.IsValid();
    }

    TcpPeer m_listener;
    TcpPeer m_client;
    std::string m_received;
};
