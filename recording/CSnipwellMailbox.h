#pragma once

#include <functional>
#include <mutex>
#include <vector>

// Calls posted by the clip writers for the user-interface thread, which runs them on its next
// step. Calls posted while those run wait for the step after.
class CSnipwellMailbox
{
public:
    void Post(std::function<void()> call)
    {
        std::lock_guard guard(m_lock);
        m_calls.push_back(std::move(call));
    }

    void RunPosted()
    {
        std::vector<std::function<void()>> calls;
        {
            std::lock_guard guard(m_lock);
            calls.swap(m_calls);
        }
        for (auto& call : calls)
            call();
    }

private:
    std::mutex m_lock;
    std::vector<std::function<void()>> m_calls;
};
