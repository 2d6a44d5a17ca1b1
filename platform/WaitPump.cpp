#include "platform/WaitPump.h"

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

void RunWaitPump()
{
    if (t_bPumping)
        return;
    std::vector<std::function<void()>> mine;
    {
        WaitPumpTable& table = Table();
        std::lock_guard lock(table.lock);
        for (const WAIT_WORK& entry : table.works)
            if (entry.owner == std::this_thread::get_id())
                mine.push_back(entry.work);
    }
    t_bPumping = true;
    for (const std::function<void()>& work : mine)
        work();
    t_bPumping = false;
}
