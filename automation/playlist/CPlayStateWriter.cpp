// The play state's own writer thread.
#include "automation/playlist/CPlayStateWriter.h"

#include "platform/WriteFileReplacing.h"

#include <chrono>

namespace
{

std::mutex s_holdLock;
std::function<void()> s_hold;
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

void CPlayStateWriter::HoldBeforeEachWrite(std::function<void()> hold)
{
    std::lock_guard lock(s_holdLock);
    s_hold = std::move(hold);
}

uint64_t CPlayStateWriter::Write(const std::string& path, const std::string& text)
{
    std::unique_lock lock(m_lock);
    // A state not yet begun is only replaced: the file need not pass through it.
    if (!m_items.empty() && !m_items.back().job && m_items.back().path == path)
    {
        m_items.back().text = text;
        m_items.back().nNumber = ++m_nQueued;
        return m_nQueued;
    }
    lock.unlock();
    ITEM item;
    item.path = path;
    item.text = text;
    return Queue(std::move(item));
}

uint64_t CPlayStateWriter::Then(std::function<void()> job)
{
    ITEM item;
    item.job = std::move(job);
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
    m_done.wait(lock, [this] { return m_nDone.load() >= m_nQueued || m_bStuck; });
}

void CPlayStateWriter::Run()
{
    std::unique_lock lock(m_lock);
    for (;;)
    {
        m_queued.wait(lock, [this] { return m_bStopping || !m_items.empty(); });
        if (m_items.empty())
            return;
        ITEM item = std::move(m_items.front());
        m_items.pop_front();
        lock.unlock();
        const bool bDone = Do(item);
        lock.lock();
        if (!bDone && !Retry(lock, item))
        {
            // Nothing behind a state that is not on disk may reach it.
            m_items.clear();
            m_done.notify_all();
            return;
        }
        m_nDone.store(item.nNumber);
        m_done.notify_all();
    }
}

bool CPlayStateWriter::Retry(std::unique_lock<std::mutex>& lock, ITEM& item)
{
    m_strFailed = item.path;
    m_bStuck = true;
    m_done.notify_all();
    for (bool bLast = false; !bLast;)
    {
        bLast = m_bStopping;
        const uint64_t nSeen = m_nQueued;
        if (!bLast)
            m_queued.wait_for(lock, kRetryInterval, [&] { return m_bStopping || m_nQueued != nSeen; });
        lock.unlock();
        const bool bDone = Do(item);
        lock.lock();
        if (bDone)
        {
            m_bStuck = false;
            return true;
        }
    }
    return false;
}

bool CPlayStateWriter::Do(ITEM& item)
{
    std::function<void()> hold;
    {
        std::lock_guard lock(s_holdLock);
        hold = s_hold;
    }
    if (hold)
        hold();
    if (!item.job)
        return WriteFileReplacing(item.path, item.text);
    try
    {
        item.job();
    }
    catch (...)
    {
        // A job that fails must not take the deck's play state down with it.
    }
    return true;
}
