#pragma once

#include <cstdint>
#include <string>

// The lock file beside a shared searches file ("$search2.lck"): whoever holds it may change the
// searches, and its text names the holder for the others. The lock is a write lock on the whole
// file, so it ends with the holder's process, and a file left behind by a program that ended
// blocks no one. The file is opened without truncation and cut only once the lock is held, so
// a refused attempt never erases the holder's name.
//
// The change check compares the searches file's modification time with the one remembered at
// the last own listing, so that an edit made on an old list is refused.
class CSearchFileLock
{
public:
    CSearchFileLock() = default;
    ~CSearchFileLock();
    CSearchFileLock(const CSearchFileLock&) = delete;
    CSearchFileLock& operator=(const CSearchFileLock&) = delete;

    void SetPaths(const std::string& lockPath, const std::string& dataPath);
    // True when this object now holds the lock (the user's name written in the file); false
    // with the holder's name (empty when even that cannot be read).
    bool Lock(const std::string& userName, std::string& holder);
    void Unlock();
    bool IsHeld() const { return m_fd >= 0; }

    // Notes the data file's modification time; none when its status cannot be read.
    void RememberDataTime();
    // True when the data file's status cannot be read or its time differs from the one noted.
    bool IsDataChanged() const;

private:
    static bool ModifiedTime(const std::string& path, int64_t& time);

    std::string m_strLockPath;
    std::string m_strDataPath;
    int m_fd = -1;
    bool m_bTimeKnown = false;
    int64_t m_nDataTime = 0;
};
