#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CMyAsyncSocket;

// Shared resources of the application object that must exist once: the client sockets shared by
// every device that talks to the same host and port, the object's own 64-bit tick, and the
// worker threads of the now-playing web requests.
class CQVAppSharedServices
{
public:
    CQVAppSharedServices();
    CQVAppSharedServices(const CQVAppSharedServices&) = delete;
    CQVAppSharedServices& operator=(const CQVAppSharedServices&) = delete;
    // Waits for the web requests still running; each has a time-out of its own.
    ~CQVAppSharedServices();

    // The socket of that peer, or a new one when create is set (connecting, or listening on
    // the address and port when connect is clear); null for no address or "0.0.0.0".
    CMyAsyncSocket* GetTcpConnection(const std::string& address, int nPort, bool bCreate = true,
                                     bool bConnect = true);
    // Closes, unregisters and deletes the socket; the caller's pointer becomes null.
    void CloseSocket(CMyAsyncSocket*& pSocket);

    // Low half: the last 32-bit count read; high half: the wraps seen.
    uint64_t GetTickCount64();

    // Fires the web request of m_strNowPlayingUrl on a worker thread; the answer is not read.
    void StartUrlRequest();
    // The worker's body: a GET of the URL with the server's certificate checked.
    static int RequestUrlThreadProc(const std::string& url);

    std::vector<std::unique_ptr<CMyAsyncSocket>> m_sockets;
    // Where every socket the program makes logs its events and retries (the newsroom-link log).
    std::function<void(const std::string& text, const CMyAsyncSocket& socket, const std::string& detail)> m_socketLog;
    uint64_t m_tick64 = 0;
    std::string m_strNowPlayingUrl;
    // The system's 32-bit millisecond uptime, the clock of the program-wide tick, so that the
    // play engines' end ticks and this tick compare; tests set it.
    std::function<uint32_t()> m_tickSource32;

private:
    struct REQUEST
    {
        std::shared_ptr<std::atomic<bool>> pDone;
        std::jthread thread;
    };
    std::mutex m_requestsLock;
    std::vector<REQUEST> m_requests;
};
