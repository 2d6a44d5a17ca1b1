/*
 * Keeps callbacks tied to the thread that added them and runs the calling thread's own when it
 * pumps, in the order added. The table is shared between threads under one lock; the pumping flag
 * belongs to each thread.
 */
#include "platform/WaitPump.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

struct WAIT_WORK
{
    int nId = 0;
    std::thread::id owner;
    std::function<void()> work;
};

struct WaitPumpTable
{
    std::mutex lock;
    std::vector<WAIT_WORK> works;
    int nNextId = 1;
};

WaitPumpTable& Table()
{
    static WaitPumpTable table;
    return table;
}

thread_local bool t_bPumping = false;

} // namespace

int AddWaitPumpWork(std::function<void()> work)
{
    WaitPumpTable& table = Table();
    std::lock_guard lock(table.lock);
    const int id = table.nNextId++;
    table.works.push_back({id, std::this_thread::get_id(), std::move(work)});
    return id;
}

void RemoveWaitPumpWork(int id)
{
    WaitPumpTable& table = Table();
    std::lock_guard lock(table.lock);
    std::erase_if(table.works, [id](const WAIT_WORK& entry) { return entry.nId == id; });
}

// Each work is looked up again just before it runs, so work removed by an earlier one in the
// same turn (its owner closed) never runs on a freed owner.
void RunWaitPump()
{
    // A work that pumps again returns here at once, so works never nest on one thread.
    if (t_bPumping)
        return;
    WaitPumpTable& table = Table();
    // Ids stay good while works change the table; a work added during the turn waits for the next
    // one.
    std::vector<int> mine;
    {
        std::lock_guard lock(table.lock);
        for (const WAIT_WORK& entry : table.works)
            if (entry.owner == std::this_thread::get_id())
                mine.push_back(entry.nId);
    }
    t_bPumping = true;
    for (int id : mine)
    {
        std::function<void()> work;
        {
            std::lock_guard lock(table.lock);
            const auto found = std::find_if(table.works.begin(), table.works.end(),
                                            [id](const WAIT_WORK& entry) { return entry.nId == id; });
            if (found == table.works.end())
                continue;
            // Copied so that it runs with the lock released: a work may add or remove entries,
            // itself included, and would otherwise deadlock on the mutex.
            work = found->work;
        }
        work();
    }
    t_bPumping = false;
}
