/*
 * Hands out TCP sockets shared by address and port, widens a 32-bit uptime count to 64 bits, and
 * sends now-playing requests on worker threads. The socket list owns its sockets, and callers hold
 * plain pointers until CloseSocket removes the entry. Each request pairs a thread with a finished
 * flag; the next request clears out finished pairs, and the destructor joins the rest.
 */
#include "shell/app/CQVAppSharedServices.h"

#include "platform/UptimeClock.h"
#include "stationio/CMyAsyncSocket.h"

#include <curl/curl.h>

#include <chrono>

namespace
{

// Reporting all bytes as taken keeps libcurl from failing the transfer; without a callback it
// would write the answer to standard output.
size_t DropAnswer(char*, size_t size, size_t count, void*) { return size * count; }

// Bounds the join at exit.
constexpr long kRequestTimeoutSeconds = 30;

} // namespace

CQVAppSharedServices::CQVAppSharedServices() : m_tickSource32(ReadUptimeMs32) {}

CQVAppSharedServices::~CQVAppSharedServices()
{
    std::lock_guard lock(m_requestsLock);
    m_requests.clear(); // joins
}

CMyAsyncSocket* CQVAppSharedServices::GetTcpConnection(const std::string& address, int nPort, bool bCreate,
                                                       bool bConnect)
{
    if (address.empty() || address == "0.0.0.0")
        return nullptr;
    for (auto it = m_sockets.begin(); it != m_sockets.end();)
    {
        if (!*it)
        {
            it = m_sockets.erase(it);
            continue;
        }
        if ((*it)->m_strHost == address && (*it)->m_nPort == nPort)
            return it->get();
        ++it;
    }
    if (!bCreate)
        return nullptr;
    auto pSocket = std::make_unique<CMyAsyncSocket>();
    pSocket->Log = m_socketLog;
    if (bConnect)
    {
        // On failure the new socket is destroyed unregistered, so a later call tries afresh.
        if (!pSocket->Connect(address, nPort))
            return nullptr;
    }
    else
        pSocket->Open(address, nPort);
    // Growth of the list moves only the unique_ptrs, so pointers handed out earlier stay valid.
    m_sockets.push_back(std::move(pSocket));
    return m_sockets.back().get();
}

void CQVAppSharedServices::CloseSocket(CMyAsyncSocket*& pSocket)
{
    if (!pSocket)
        return;
    pSocket->Close();
    for (auto it = m_sockets.begin(); it != m_sockets.end(); ++it)
        if (it->get() == pSocket)
        {
            m_sockets.erase(it);
            pSocket = nullptr;
            return;
        }
    // Not registered: the caller owned it.
    delete pSocket;
    pSocket = nullptr;
}

uint64_t CQVAppSharedServices::GetTickCount64()
{
    const uint32_t count = m_tickSource32();
    uint64_t high = m_tick64 >> 32;
    // A count below the stored low half means a wrap: after 0xFFFFFFF0, a count of 0x10 gives
    // 0x100000010. Reads must come less than one wrap, about 49.7 days, apart, or a wrap goes
    // unseen.
    if (count < static_cast<uint32_t>(m_tick64))
        ++high;
    m_tick64 = (high << 32) | count;
    return m_tick64;
}

void CQVAppSharedServices::StartUrlRequest()
{
    std::lock_guard lock(m_requestsLock);
    // Erasing joins the thread, which is brief because the flag is set as its last step.
    std::erase_if(m_requests, [](const REQUEST& request) { return request.pDone->load(); });
    auto pDone = std::make_shared<std::atomic<bool>>(false);
    std::jthread thread([url = m_strNowPlayingUrl, pDone] {
        RequestUrlThreadProc(url);
        *pDone = true;
    });
    m_requests.push_back({std::move(pDone), std::move(thread)});
}

int CQVAppSharedServices::RequestUrlThreadProc(const std::string& url)
{
    CURL* pCurl = curl_easy_init();
    if (!pCurl)
        return 0;
    curl_easy_setopt(pCurl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(pCurl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(pCurl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(pCurl, CURLOPT_FRESH_CONNECT, 1L);
    // Keeps libcurl from using signals for time-outs, which do not suit a program with several
    // threads.
    curl_easy_setopt(pCurl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(pCurl, CURLOPT_TIMEOUT, kRequestTimeoutSeconds);
    curl_easy_setopt(pCurl, CURLOPT_WRITEFUNCTION, DropAnswer);
    // Errors are of no interest: the next title sends again.
    curl_easy_perform(pCurl);
    curl_easy_cleanup(pCurl);
    return 0;
}
