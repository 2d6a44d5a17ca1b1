/*
 * Forks a child process that takes a folder's lock through CFTPFile and keeps it, so that a test
 * can meet a lock owned by another process. Two pipes carry the handshake: the child reports 'y'
 * or 'n' on m_locked, then blocks on m_release until Release() sends a byte. The constructor waits
 * for the report, so IsHeld() is settled once it returns.
 */
#pragma once

#include "core/files/CFTPFile.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// A second process that holds the folder lock of a file's folder until Release().
class FolderLockHolder
{
public:
    explicit FolderLockHolder(const std::string& path) : m_path(path)
    {
        if (::pipe(m_locked) != 0 || ::pipe(m_release) != 0)
            return;
        m_child = ::fork();
        if (m_child == 0)
        {
            CFTPFile holder;
            const char taken = holder.LockDirectory(path, 3600, 10, 10000) ? 'y' : 'n';
            [[maybe_unused]] ssize_t n = ::write(m_locked[1], &taken, 1);
            char c;
            n = ::read(m_release[0], &c, 1);
            // Must be called explicitly, because _exit() runs no destructors.
            holder.UnlockDirectory(path);
            ::_exit(0);
        }
        char taken = 0;
        m_bHeld = m_child > 0 && ::read(m_locked[0], &taken, 1) == 1 && taken == 'y';
        // However slowly the test runs, the holder's lock must not count as abandoned.
        if (m_bHeld)
            std::filesystem::last_write_time(LockFile(), std::filesystem::file_time_type::clock::now() +
                                                             std::chrono::hours(1));
    }
    ~FolderLockHolder()
    {
        Release();
        for (int fd : {m_locked[0], m_locked[1], m_release[0], m_release[1]})
            if (fd >= 0)
                ::close(fd);
    }
    // A copy would close the same descriptors and release the same child a second time.
    FolderLockHolder(const FolderLockHolder&) = delete;
    FolderLockHolder& operator=(const FolderLockHolder&) = delete;

    bool IsHeld() const { return m_bHeld; }
    std::string LockFile() const { return (std::filesystem::path(m_path).parent_path() / "$LockDir.dat").string(); }
    // Lets the holder unlock and waits until it has ended.
    void Release()
    {
        if (m_child <= 0)
            return;
        [[maybe_unused]] ssize_t n = ::write(m_release[1], "x", 1);
        ::waitpid(m_child, nullptr, 0);
        // Makes a second call, such as the destructor's after an explicit Release(), do nothing;
        // waitpid() with -1 would otherwise wait for any child.
        m_child = -1;
    }

private:
    std::string m_path;
    int m_locked[2] = {-1, -1};
    int m_release[2] = {-1, -1};
    pid_t m_child = -1;
    bool m_bHeld = false;
};
