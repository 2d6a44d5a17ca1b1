// Write-back: the timed flush thread and the merge of a cached file into its file on disk.
#include "core/settings/CIniCache.h"

#include "core/settings/IniFileAccess.h"
#include "core/settings/IniMerge.h"

#include <algorithm>
#include <chrono>
#include <fmt/printf.h>

void CIniCache::FlushIfDue(unsigned /*timerId*/)
{
    if (m_tick() < m_nFlushTick.load() + kFlushIntervalMs && !m_bRetrySoon.load())
        return;
    if (m_bFlushRunning.load())
        return;
    m_bRetrySoon.store(false);
    // Moves on by one interval only; an idle store therefore catches up over several calls.
    m_nFlushTick.fetch_add(kFlushIntervalMs);
    // The flag is set here rather than by the thread, so two calls can never start two threads.
    m_bFlushRunning.store(true);
    if (m_flushThread.joinable())
        m_flushThread.join();
    m_flushThread = std::jthread([this] { FlushThreadProc(this); });
}

unsigned CIniCache::FlushThreadProc(CIniCache* store)
{
    for (const std::shared_ptr<INI_FILE>& file : store->DirtyFilesLastFirst())
    {
        std::lock_guard writeLock(store->m_writeMutex);
        store->WriteFileEntry(file, false);
    }
    store->m_bFlushRunning.store(false);
    return 0;
}

bool CIniCache::FlushFile(const std::string& path, bool force, int nWaitMs)
{
    return WriteFile(GetFileIndex(path), force, nWaitMs);
}

bool CIniCache::WriteFile(int fileIndex, bool force, int nWaitMs)
{
    if (fileIndex < 0)
        return true;
    const std::shared_ptr<INI_FILE> file = SharedFileAt(fileIndex);
    const WriteOutcome outcome = WriteWithin(file, force, nWaitMs);
    if (outcome == WriteOutcome::Written)
        return true;
    ReportWriteFailure(*file, outcome, true);
    return false;
}

bool CIniCache::TryFlushFile(const std::string& path)
{
    return WriteWithin(SharedFileAt(GetFileIndex(path)), false, 0) == WriteOutcome::Written;
}

CIniCache::WriteOutcome CIniCache::WriteWithin(const std::shared_ptr<INI_FILE>& file, bool force, int nWaitMs)
{
    // A flush thread waiting on another writer's lock holds the mutex: the caller does not wait
    // that out.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nWaitMs);
    std::unique_lock writeLock(m_writeMutex, std::defer_lock);
    WriteOutcome outcome = WriteOutcome::LockHeld;
    if (writeLock.try_lock_until(deadline))
    {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        outcome = WriteFileEntry(file, force, static_cast<int>(std::max<int64_t>(0, left.count())));
    }
    if (outcome != WriteOutcome::Written)
        m_bRetrySoon.store(true);
    return outcome;
}

std::shared_ptr<INI_FILE> CIniCache::SharedFileAt(int fileIndex) const
{
    std::lock_guard lock(m_dataMutex);
    FileAtLocked(fileIndex);
    return m_files[fileIndex];
}

bool CIniCache::FlushAndUnload(const std::string& path, bool force)
{
    if (!FlushFile(path, force))
        return false;
    UnloadFile(path);
    return true;
}

bool CIniCache::FlushAll()
{
    WaitForFlush();
    bool bAllWritten = true;
    for (const std::shared_ptr<INI_FILE>& file : DirtyFilesLastFirst())
    {
        WriteOutcome outcome = WriteOutcome::Written;
        {
            std::lock_guard writeLock(m_writeMutex);
            outcome = WriteFileEntry(file, false);
        }
        if (outcome == WriteOutcome::Written)
            continue;
        bAllWritten = false;
        // The last write-back: its callers drop the files next.
        ReportWriteFailure(*file, outcome, false);
    }
    return bAllWritten;
}

void CIniCache::ReportWriteFailure(const INI_FILE& file, WriteOutcome outcome, bool bChangesKept) const
{
    if (!m_reportWriteFailure)
        return;
    const char* why = outcome == WriteOutcome::LockHeld ? "another write-back or writer held it"
                                                        : "it could not be read or replaced";
    const char* then = bChangesKept ? "Its changes wait for the next write-back." : "Its changes are lost.";
    m_reportWriteFailure(file.path, fmt::sprintf("Settings file %s could not be written: %s. %s", file.path, why, then));
}

void CIniCache::WaitForFlush()
{
    if (m_flushThread.joinable())
        m_flushThread.join();
}

std::vector<std::shared_ptr<INI_FILE>> CIniCache::DirtyFilesLastFirst() const
{
    std::lock_guard lock(m_dataMutex);
    std::vector<std::shared_ptr<INI_FILE>> dirty;
    for (auto it = m_files.rbegin(); it != m_files.rend(); ++it)
        if ((*it)->dirty)
            dirty.push_back(*it);
    return dirty;
}

CIniCache::WriteOutcome CIniCache::WriteFileEntry(const std::shared_ptr<INI_FILE>& file, bool force, int nLockWaitMs)
{
    // Merge a copy, so that the accessors can go on while the disk is written.
    INI_FILE copy;
    uint64_t changeCount = 0;
    {
        std::lock_guard lock(m_dataMutex);
        if (!file->dirty && !force)
        {
            m_nFlushTick.store(m_tick());
            return WriteOutcome::Written;
        }
        copy = *file;
        changeCount = file->changeCount;
    }

    std::vector<INI_DISCOVERED_KEY> discovered;
    const WriteOutcome outcome = MergeIntoDisk(copy, discovered, nLockWaitMs);

    std::lock_guard lock(m_dataMutex);
    // Keys that another writer put into the file join the cache, without making it dirty.
    for (const INI_DISCOVERED_KEY& key : discovered)
    {
        INI_SECTION* section = FindSection(file.get(), key.section);
        const uint32_t hash = HashName(key.name);
        if (!section->FindKey(key.name, hash))
            section->AddKey(key.name, hash, key.value);
    }
    if (outcome != WriteOutcome::Written)
        return outcome; // stays dirty; the next pass tries again
    // A change made while the copy was written is not on disk yet.
    if (file->changeCount == changeCount)
        file->dirty = false;
    m_nFlushTick.store(m_tick());
    return WriteOutcome::Written;
}

CIniCache::WriteOutcome CIniCache::MergeIntoDisk(INI_FILE& copy, std::vector<INI_DISCOVERED_KEY>& discovered,
                                                 int nLockWaitMs) const
{
    // Other processes and stores write the same file back: the lock keeps each read, merge and
    // replace whole, so no writer replaces a file that already holds another's keys.
    const CIniWriteLock lock(copy.path, std::chrono::milliseconds(nLockWaitMs));
    if (!lock.Held())
        return WriteOutcome::LockHeld;
    MakeBackupCopy(copy.path);
    std::vector<std::string> lines;
    const bool exists = IniFileExists(copy.path);
    if (exists && !ReadAllLines(copy.path, lines))
        return WriteOutcome::DiskRefused;
    const std::string contents = MergeIniFile(copy, exists ? &lines : nullptr, discovered);
    return ReplaceIniFile(copy.path, contents) ? WriteOutcome::Written : WriteOutcome::DiskRefused;
}

void CIniCache::MakeBackupCopy(const std::string& path) const
{
    if (m_strProgramVersion.empty())
        return;
    const std::string backupPath = fmt::sprintf("%s.%s", path, m_strProgramVersion);
    if (!IniFileExists(backupPath) && IniFileExists(path))
        CopyIniFile(path, backupPath);
}
