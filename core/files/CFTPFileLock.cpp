/*
 * Locks a folder among processes through a file in it that holds the 4-byte id of its holder.
 * LockDirectory looks at that file and, when it is absent, stale, unreadable or its own, lets
 * TakeLock write the id to a temporary file and move it into place; otherwise it sleeps and tries
 * again until the deadline. UnlockDirectory removes the file. The file work runs on separate
 * CFTPFile objects that are given this object's user and password, so a file open in this object
 * is left alone.
 */
#include "core/files/CFTPFile.h"

#include "core/TickCount.h"
#include "platform/PathMap.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace
{
constexpr const char* kLockFileName = "$LockDir.dat";

// The folder of path with its separator; the whole path when it has none (or only a leading one).
std::string LockFolderOf(const std::string& path)
{
    // "/news/today/a.txt" gives "/news/today/", but "/news/today" gives "/news/": to lock a folder
    // itself, its path must end with a separator.
    const size_t separator = path.find_last_of("\\/");
    if (separator == std::string::npos || separator == 0)
        return path;
    return path.substr(0, separator + 1);
}

// The running hash goes in and comes out, so several pieces of data can be chained into one value.
uint32_t Fnv1a(uint32_t hash, const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 16777619u;
    return hash;
}
} // namespace

uint32_t CFTPFile::GetOwnerId()
{
    // Host, process and its start make the id; a forked child gets an id of its own.
    static std::mutex lock;
    static pid_t owner = 0;
    static uint32_t id = 0;
    std::lock_guard guard(lock);
    const pid_t pid = ::getpid();
    // The statics survive a fork, so the child sees a foreign process id here and computes afresh;
    // otherwise the id is made once per process.
    if (pid != owner)
    {
        char host[256] = {};
        ::gethostname(host, sizeof host - 1);
        struct timespec start{};
        ::clock_gettime(CLOCK_REALTIME, &start);
        uint32_t hash = 2166136261u;
        hash = Fnv1a(hash, host, std::char_traits<char>::length(host));
        hash = Fnv1a(hash, &pid, sizeof pid);
        hash = Fnv1a(hash, &start, sizeof start);
        // Zero is never handed out, so an owner variable still at its initial 0 cannot pass for
        // this process.
        id = hash == 0 ? 1 : hash;
        owner = pid;
    }
    return id;
}

bool CFTPFile::ReadLockOwner(const std::string& lockFile, uint32_t& owner)
{
    CFTPFile reader;
    reader.m_strUser = m_strUser;
    reader.m_strPassword = m_strPassword;
    if (!reader.Open(lockFile, modeRead | typeBinary))
        return false;
    unsigned char bytes[4] = {};
    const bool whole = reader.Read(bytes, sizeof bytes) == sizeof bytes;
    reader.Close();
    // The lowest byte comes first on every machine, as TakeLock writes it: 78 56 34 12 in hex
    // reads as 0x12345678. The top byte is made unsigned before the shift, which could otherwise
    // run into the sign bit of an int.
    owner = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    return whole;
}

CFTPFile::LockTake CFTPFile::TakeLock(const std::string& folder, const std::string& lockFile, bool bReplaceOwn)
{
    CFTPFile writer;
    writer.m_strUser = m_strUser;
    writer.m_strPassword = m_strPassword;
    std::string temp = folder;
    // The id goes to a temporary file first, so that the lock file does not appear under its own
    // name half written.
    if (!writer.MakeTempName(temp) || !writer.Open(temp, modeCreate | modeWrite | shareExclusive | typeBinary))
        return LockTake::failed;
    const uint32_t id = GetOwnerId();
    const unsigned char bytes[4] = {static_cast<unsigned char>(id), static_cast<unsigned char>(id >> 8),
                                    static_cast<unsigned char>(id >> 16), static_cast<unsigned char>(id >> 24)};
    writer.Write(bytes, sizeof bytes);
    // A remote file is sent only on closing, so this result tells whether the id arrived.
    if (!writer.CloseWithResult())
    {
        writer.Remove(temp);
        return LockTake::failed;
    }

    if (IsRemotePath(temp))
    {
        // FTP has no exclusive create: whoever's id the lock file holds after the rename has it.
        const bool renamed = writer.Rename(temp, lockFile) == 0;
        uint32_t owner = 0;
        // The content decides, not the rename: if that failed because our own lock is already
        // there, the lock still counts as taken.
        const bool ours = ReadLockOwner(lockFile, owner) && owner == id;
        if (!renamed)
            writer.Remove(temp);
        return ours ? LockTake::taken : LockTake::busy;
    }
    const std::string from = ResolvePath(temp);
    const std::string to = ResolvePath(lockFile);
    // Renaming over our own lock renews it without a moment in which the folder is unlocked, and
    // the new file's later time puts off its going stale.
    if (bReplaceOwn)
    {
        const bool renamed = std::rename(from.c_str(), to.c_str()) == 0;
        if (!renamed)
            ::unlink(from.c_str());
        return renamed ? LockTake::taken : LockTake::failed;
    }
    // A hard link appears whole or not at all, and never over another holder's lock.
    const int linked = ::link(from.c_str(), to.c_str());
    // The error is saved at once, because the unlink that follows may overwrite errno.
    const int error = errno;
    ::unlink(from.c_str());
    if (linked == 0)
        return LockTake::taken;
    return error == EEXIST ? LockTake::busy : LockTake::failed;
}

bool CFTPFile::LockDirectory(const std::string& path, int staleSeconds, int retryDelayMs, int timeoutMs)
{
    std::string plain = NormalizeSlashes(path);
    if (!SetCredentialsFromPath(plain))
        return false;
    const std::string folder = LockFolderOf(plain);
    const std::string lockFile = folder + kLockFileName;
    // A negative timeout counts as 0. The deadline is tested only after an attempt, so at least
    // one is made.
    const uint64_t deadline = GetTickCount64Ms() + static_cast<uint64_t>(std::max(timeoutMs, 0));
    CFTPFile work;
    work.m_strUser = m_strUser;
    work.m_strPassword = m_strPassword;
    bool bLocked = false;
    for (;;)
    {
        // Another holder's fresh lock matches no branch below, so busy stands and the loop waits.
        // With staleSeconds at 60, a lock 59 seconds old is respected and one of 60 is taken over.
        LockTake take = LockTake::busy;
        uint32_t owner = 0;
        // A refused logon also yields an empty name; it ends the loop as failed instead of being
        // retried until the deadline.
        if (work.FindFirst(lockFile).empty())
            take = work.m_bLogonRefused ? LockTake::failed : TakeLock(folder, lockFile, false);
        else if (CTime::GetCurrentTime() - work.GetFoundTime() >= staleSeconds || !ReadLockOwner(lockFile, owner))
        {
            // A holder that never let go, or a lock file that cannot be read: it is taken over.
            work.Remove(lockFile);
            take = TakeLock(folder, lockFile, false);
        }
        else if (owner == GetOwnerId())
            take = TakeLock(folder, lockFile, true);
        if (take != LockTake::busy)
        {
            bLocked = take == LockTake::taken;
            break;
        }
        if (GetTickCount64Ms() > deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::max(retryDelayMs, 0)));
    }
    work.FindClose();
    return bLocked;
}

// The owner in the file is not compared, so this belongs only after a LockDirectory that returned
// true for the same path.
void CFTPFile::UnlockDirectory(const std::string& path)
{
    std::string plain = NormalizeSlashes(path);
    SetCredentialsFromPath(plain);
    CFTPFile work;
    work.m_strUser = m_strUser;
    work.m_strPassword = m_strPassword;
    work.Remove(LockFolderOf(plain) + kLockFileName);
}
