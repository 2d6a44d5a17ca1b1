#pragma once

#include "news/browser/CSearchFileLock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Another workstation: a child process that takes the saved searches' lock with its user name and
// holds it until it is ended. Its end does not release the lock itself, as a crash would not.
class SearchLockHolder
{
public:
    SearchLockHolder(const std::string& lockPath, const std::string& user)
    {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        m_pid = ::fork();
        if (m_pid == 0)
        {
            CSearchFileLock lock;
            lock.SetPaths(lockPath, {});
            std::string holder;
            const char result = lock.Lock(user, holder) ? 'y' : 'n';
            (void)!::write(ready[1], &result, 1);
            ::pause();
            ::_exit(0);
        }
        char result = 0;
        EXPECT_EQ(::read(ready[0], &result, 1), 1);
        EXPECT_EQ(result, 'y');
        ::close(ready[0]);
        ::close(ready[1]);
    }
    ~SearchLockHolder()
    {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    SearchLockHolder(const SearchLockHolder&) = delete;
    SearchLockHolder& operator=(const SearchLockHolder&) = delete;

private:
    pid_t m_pid = -1;
};
