#include "core/ClaimingThreads.h"

#include <sched.h>

#include <algorithm>
#include <system_error>

namespace
{
// The cores this thread may run on, which its helpers inherit: a program held to fewer than the
// machine has (taskset, a container's cores) would otherwise start helpers that only take turns
// with it on the same core.
unsigned UsableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof(set), &set) == 0)
        return static_cast<unsigned>(std::max(CPU_COUNT(&set), 1));
    return std::max(std::thread::hardware_concurrency(), 1u);
}
} // namespace

CClaimingThreads::CClaimingThreads(unsigned helpers)
{
    try
    {
        const unsigned cores = UsableCores();
        for (unsigned i = 0; i < std::min(helpers, cores - 1); ++i)
            m_threads.emplace_back([this, i](std::stop_token stop) { Serve(stop, i); });
    }
    catch (const std::system_error&)
    {
    }
}

CClaimingThreads::~CClaimingThreads() = default;

void CClaimingThreads::Run(size_t count, size_t claim, const Work& work)
{
    if (count == 0)
        return;
    claim = std::max<size_t>(claim, 1);
    // A helper woken for nothing still has to be waited for.
    const size_t claims = (count + claim - 1) / claim;
    {
        const std::lock_guard lock(m_mutex);
        m_pWork = &work;
        m_count = count;
        m_claim = claim;
        m_next.store(0, std::memory_order_relaxed);
        m_called = std::min(m_threads.size(), claims - 1);
        m_busy = m_called;
        ++m_generation;
    }
    if (m_called > 0)
        m_wake.notify_all();
    Claim();
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [this] { return m_busy == 0; });
    m_pWork = nullptr;
}

void CClaimingThreads::Serve(std::stop_token stop, size_t helper)
{
    uint64_t seen = 0;
    std::unique_lock lock(m_mutex);
    while (m_wake.wait(lock, stop, [&] { return m_generation != seen && helper < m_called; }))
    {
        seen = m_generation;
        lock.unlock();
        Claim();
        lock.lock();
        if (--m_busy == 0)
            m_done.notify_one();
    }
}

void CClaimingThreads::Claim()
{
    for (;;)
    {
        const size_t first = m_next.fetch_add(m_claim, std::memory_order_relaxed);
        if (first >= m_count)
            return;
        (*m_pWork)(first, std::min(first + m_claim, m_count));
    }
}
