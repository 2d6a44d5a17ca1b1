#pragma once

#include "platform/FileShare.h"

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

// File handling shared by the sales utility's statistics, old-call and backup files. Names are
// found ignoring letter case through the file layer; new files and folders get the case given.

// OpenShared, tried again while another open's share mode refuses it, until the wait has passed.
// The descriptor, or -1 with errno set (kSharingViolation when the file stayed in use).
int OpenSharedRetrying(const std::string& path, int flags, FileShare share, std::chrono::milliseconds wait);
// An old-call file is tried this often, this far apart, while another workstation writes to it.
inline constexpr int kOldCallTries = 10;
inline constexpr std::chrono::milliseconds kOldCallTryGap{100};

// OpenShared of a file that writers replace by renaming a new one over it (old-call files), tried
// up to that many times kOldCallTryGap apart while it is in use. Opened again while the file held
// is no longer the one the path names, so a write never lands in a file renamed away meanwhile.
// Every writer of such a file opens it this way.
int OpenSharedCurrent(const std::string& path, int flags, FileShare share, int tries = kOldCallTries);
// Run by OpenSharedCurrent after each open, once the share marks are held; for tests.
std::function<void()>& SalesFileOpenedHook();
// The rest of the file from the descriptor's position; false on a read error.
bool ReadRest(int fd, std::string& text);
// Replaces the whole contents of the open file with the text.
bool ReplaceContents(int fd, std::string_view text);
// An account's notes or old-call file left under an earlier name: another name of the folder with
// the same three-letter extension (never the current name itself). Empty when there is none.
std::string EarlierAccountFile(const std::string& folder, const std::string& currentName);
// Creates the folder and its parents when missing; true when it exists afterwards.
bool MakeFolder(const std::string& folder);

// Closes the descriptor when it goes.
class SalesFileHandle
{
public:
    explicit SalesFileHandle(int fd = -1) : m_fd(fd) {}
    SalesFileHandle(SalesFileHandle&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    SalesFileHandle& operator=(SalesFileHandle&& other) noexcept;
    SalesFileHandle(const SalesFileHandle&) = delete;
    SalesFileHandle& operator=(const SalesFileHandle&) = delete;
    ~SalesFileHandle();
    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }

private:
    int m_fd;
};
