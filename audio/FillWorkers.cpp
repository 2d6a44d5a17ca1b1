#include "audio/FillWorkers.h"

#include <algorithm>

namespace
{
// Fifty MP3 starts on one tick wrote their rests in some 80 ms of one thread's time, far within
// the third of a second each had to play. A second thread halves that; more only made that
// tick longer, taking cores from the thread that opens and starts the cuts.
constexpr int kMostThreads = 2;
} // namespace

class FILL_WORKERS::JOB
{
public:
    explicit JOB(WORK work) : m_work(std::move(work)) {}

    enum class STATE
    {
        kQueued,
        kRunning,
        kDone,
    };

    WORK m_work;
    std::atomic<bool> m_bCancel{false};
    STATE m_state = STATE::kQueued; // under the pool's lock
};

int FILL_WORKERS::ThreadsFor(unsigned nCores)
{
    return std::clamp(static_cast<int>(nCores) - 1, 1, kMostThreads);
}

FILL_WORKERS::FILL_WORKERS(int nThreads)
{
    for (int n = 0; n < nThreads; ++n)
        m_threads.emplace_back([this] { Run(); });
}

FILL_WORKERS::~FILL_WORKERS()
{
    {
        std::lock_guard guard(m_lock);
        m_bEnding = true;
        for (const std::shared_ptr<JOB>& pJob : m_jobs)
            pJob->m_state = JOB::STATE::kDone;
        m_jobs.clear();
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

std::shared_ptr<FILL_WORKERS::JOB> FILL_WORKERS::Submit(WORK work)
{
    auto pJob = std::make_shared<JOB>(std::move(work));
    {
        std::lock_guard guard(m_lock);
        m_jobs.push_back(pJob);
    }
    m_wake.notify_one();
    return pJob;
}

bool FILL_WORKERS::Finish(JOB& job, bool bCancel)
{
    std::unique_lock guard(m_lock);
    if (job.m_state == JOB::STATE::kQueued)
    {
        std::erase_if(m_jobs, [&job](const std::shared_ptr<JOB>& pJob) { return pJob.get() == &job; });
        if (bCancel)
        {
            job.m_state = JOB::STATE::kDone;
            return false;
        }
        job.m_state = JOB::STATE::kRunning;
        guard.unlock();
        job.m_work(job.m_bCancel);
        guard.lock();
        job.m_state = JOB::STATE::kDone;
        return true;
    }
    if (bCancel)
        job.m_bCancel = true;
    m_done.wait(guard, [&job] { return job.m_state == JOB::STATE::kDone; });
    return true;
}

void FILL_WORKERS::Run()
{
    for (;;)
    {
        std::shared_ptr<JOB> pJob;
        {
            std::unique_lock guard(m_lock);
            m_wake.wait(guard, [this] { return m_bEnding || !m_jobs.empty(); });
            if (m_bEnding)
                return;
            pJob = std::move(m_jobs.front());
            m_jobs.pop_front();
            pJob->m_state = JOB::STATE::kRunning;
        }
        pJob->m_work(pJob->m_bCancel);
        {
            std::lock_guard guard(m_lock);
            pJob->m_state = JOB::STATE::kDone;
        }
        m_done.notify_all();
    }
}
