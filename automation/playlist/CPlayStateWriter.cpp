// The play state's own writer thread.
#include "automation/playlist/CPlayStateWriter.h"

#include "platform/WriteFileReplacing.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace
{

std::mutex s_holdLock;
std::function<void(const std::string&)> s_hold;
// A state that could not be written is tried again at least this often.
constexpr std::chrono::seconds kRetryInterval{1};

} // namespace

CPlayStateWriter::~CPlayStateWriter()
{
    {
        std::lock_guard lock(m_lock);
        m_bStopping = true;
    }
    m_queued.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void CPlayStateWriter::HoldBeforeEachWrite(std::function<void(const std::string&)> hold)
{
    std::lock_guard lock(s_holdLock);
    s_hold = std::move(hold);
}

uint64_t CPlayStateWriter::Write(const std::string& path, const std::string& text)
{
    std::unique_lock lock(m_lock);
    // A state not yet begun is only replaced: the file need not pass through it. It keeps its
    // number, so that what waits for the older state also waits for this one's retry.
    if (!m_items.empty() && !m_items.back().job && m_items.back().path == path)
    {
        m_items.back().text = text;
        return m_items.back().nNumber;
    }
    lock.unlock();
    ITEM item;
    item.path = path;
    item.text = text;
    return Queue(std::move(item));
}

uint64_t CPlayStateWriter::Then(std::function<void()> job)
{
    return Then(
        [job = std::move(job)] {
            job();
            return true;
        },
        {});
}

uint64_t CPlayStateWriter::Then(std::function<bool()> job, std::string path)
{
    ITEM item;
    item.job = std::move(job);
    item.path = std::move(path);
    return Queue(std::move(item));
}

uint64_t CPlayStateWriter::Queue(ITEM item)
{
    uint64_t nNumber = 0;
    {
        std::lock_guard lock(m_lock);
        nNumber = item.nNumber = ++m_nQueued;
        m_items.push_back(std::move(item));
        if (!m_thread.joinable())
            m_thread = std::thread([this] { Run(); });
    }
    m_queued.notify_one();
    return nNumber;
}

uint64_t CPlayStateWriter::Queued() const
{
    std::lock_guard lock(m_lock);
    return m_nQueued;
}

std::string CPlayStateWriter::TakeFailure()
{
    std::lock_guard lock(m_lock);
    return std::exchange(m_strFailed, std::string());
}

void CPlayStateWriter::Wait()
{
    std::unique_lock lock(m_lock);
    m_done.wait(lock, [this] { return m_nDone.load() >= m_nQueued; });
}

void CPlayStateWriter::WaitFor(uint64_t nNumber)
{
    std::unique_lock lock(m_lock);
    m_done.wait(lock, [this, nNumber] { return m_nTried >= nNumber; });
}

void CPlayStateWriter::NoteTried()
{
    uint64_t nTried = m_nDone.load();
    for (const ITEM& item : m_unwritten)
        if (item.nTries < 2)
            nTried = std::min(nTried, item.nNumber - 1);
    m_nTried = nTried;
    m_done.notify_all();
}

void CPlayStateWriter::Run()
{
    std::unique_lock lock(m_lock);
    for (;;)
    {
        const auto ready = [this] { return m_bStopping || !m_items.empty(); };
        if (m_unwritten.empty())
            m_queued.wait(lock, ready);
        else
            m_queued.wait_for(lock, kRetryInterval, ready);
        if (m_items.empty())
        {
            const bool bLast = m_bStopping;
            lock.unlock();
            RetryUnwritten(ITEM());
            lock.lock();
            // Given up: nothing waits for it any longer.
            if (bLast)
                m_unwritten.clear();
            NoteTried();
            if (bLast)
                return;
            continue;
        }
        ITEM item = std::move(m_items.front());
        m_items.pop_front();
        lock.unlock();
        // A state not yet on disk still goes before what was queued after it.
        RetryUnwritten(item);
        const uint64_t nNumber = item.nNumber;
        item.nTries = 1;
        const bool bDone = Do(item);
        lock.lock();
        if (item.job && bDone && !item.path.empty())
            std::erase_if(m_unwritten, [&](const ITEM& unwritten) { return unwritten.path == item.path; });
        if (!bDone && !item.job)
        {
            // Told once; what comes after it does not wait for it.
            m_strFailed = item.path;
            m_unwritten.push_back(std::move(item));
        }
        m_nDone.store(nNumber);
        NoteTried();
    }
}

void CPlayStateWriter::RetryUnwritten(const ITEM& next)
{
    std::erase_if(m_unwritten, [&](ITEM& item) {
        // A job's own state may not come: the older one waits to see, and is not let out.
        if (item.path == next.path)
            return !next.job;
        ++item.nTries;
        return Do(item);
    });
}

bool CPlayStateWriter::Do(ITEM& item)
{
    std::function<void(const std::string&)> hold;
    {
        std::lock_guard lock(s_holdLock);
        hold = s_hold;
    }
    if (hold)
        hold(item.path);
    if (!item.job)
        return WriteFileReplacing(item.path, item.text);
    try
    {
        return item.job();
    }
    catch (...)
    {
        // A job that fails must not take the deck's play state down with it.
        return false;
    }
}
