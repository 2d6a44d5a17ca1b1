#include "audio/HeaderReaders.h"

#include <algorithm>
#include <exception>
#include <system_error>

CHeaderReaders::~CHeaderReaders()
{
    {
        const std::lock_guard lock(m_mutex);
        m_bStop = true;
    }
    m_wake.notify_all();
    m_threads.clear();
}

void CHeaderReaders::Run(size_t nReaders, const std::function<void(size_t nReader)>& work)
{
    while (m_threads.size() + 1 < nReaders)
    {
        // A thread the system refuses leaves its share to the readers there are.
        try
        {
            m_threads.emplace_back([this, nReader = m_threads.size() + 1] { Serve(nReader); });
        }
        catch (const std::system_error&)
        {
            break;
        }
    }
    {
        const std::lock_guard lock(m_mutex);
        m_pWork = &work;
        m_nCalled = std::min(nReaders == 0 ? 0 : nReaders - 1, m_threads.size());
        m_nRunning = m_nCalled;
        ++m_nRound;
    }
    m_wake.notify_all();
    // The helpers may still be using the work: a failure of this share waits for them.
    std::exception_ptr failure;
    try
    {
        work(0);
    }
    catch (...)
    {
        failure = std::current_exception();
    }
    {
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [this] { return m_nRunning == 0; });
        m_pWork = nullptr;
    }
    if (failure)
        std::rethrow_exception(failure);
}

void CHeaderReaders::Serve(size_t nReader)
{
    uint64_t nSeen = 0;
    for (;;)
    {
        const std::function<void(size_t)>* pWork = nullptr;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_bStop || m_nRound != nSeen; });
            if (m_bStop)
                return;
            nSeen = m_nRound;
            if (nReader > m_nCalled)
                continue;
            pWork = m_pWork;
        }
        // The work keeps its failures to itself; whatever escapes it still ends this reader's share.
        try
        {
            (*pWork)(nReader);
        }
        catch (...)
        {
        }
        const std::lock_guard lock(m_mutex);
        if (--m_nRunning == 0)
            m_done.notify_one();
    }
}
