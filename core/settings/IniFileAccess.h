#pragma once

#include <chrono>
#include <string>
#include <vector>

// The file steps of the settings store's write-back, in one place. No exception leaves them.

// Keeps the write-backs of one settings file apart, across processes and threads: held, through
// an open-file-description lock on the lock file "<path>.lck" beside it, from the read of the
// file to its replacement, so that no writer replaces keys another has just written. The lock
// file is created once and left in place. A remote file has no lock file and counts as held.
class CIniWriteLock
{
public:
    // Waits at most `wait` while another writer holds the lock.
    CIniWriteLock(const std::string& path, std::chrono::milliseconds wait);
    ~CIniWriteLock();
    CIniWriteLock(const CIniWriteLock&) = delete;
    CIniWriteLock& operator=(const CIniWriteLock&) = delete;

    bool Held() const { return m_held; }

private:
    int m_fd = -1;
    bool m_held = false;
};

bool IniFileExists(const std::string& path);
// Every line without its line end; false when the file cannot be opened.
bool ReadAllLines(const std::string& path, std::vector<std::string>& lines);
// Writes the text, every LF as CR LF, under a name of this writer's own in the file's folder and
// moves it over the file in one step, keeping the file's permissions, so readers see the old or
// the new file, never half of one. False, with the file unchanged, when a step fails.
bool ReplaceIniFile(const std::string& path, const std::string& text);
// Copies the file unless the destination exists.
bool CopyIniFile(const std::string& from, const std::string& to);
