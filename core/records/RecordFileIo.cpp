/*
 * Moves headers, slot entries, record data and block map bytes between a record file and memory,
 * taking and releasing byte-range locks on the way. The public functions check or clip the range,
 * turn a lock setting into bits and hand over to ReadItems or WriteItems, which seek, lock, move
 * and release in that order. Held locks stand in one list for the whole process, told apart by
 * descriptor. Slot and data positions are worked out from the header in the context, so it must
 * have been read first.
 */
#include "core/records/RecordFileIo.h"

#include "core/DescriptorIo.h"
#include "platform/FileShare.h"

#include <algorithm>
#include <list>
#include <new>
#include <vector>

namespace
{

// Keeps the exact range of a held lock, because the unlock is given the same position and length.
struct RECORD_LOCK
{
    int fd;
    uint64_t position;
    uint64_t length;
};

// Newest first, as the release of "the latest lock" expects.
std::list<RECORD_LOCK>& LockList()
{
    static std::list<RECORD_LOCK> locks;
    return locks;
}

bool TakeLock(int fd, uint64_t position, uint64_t length)
{
    const RECORD_FILE_SETTINGS& settings = RecordFileSettings();
    // The limit counts the locks of every descriptor in the process, and reaching it fails at once
    // without an attempt.
    if (static_cast<int>(LockList().size()) >= settings.nMaxLocks)
        return false;
    for (int attempt = 0; attempt < settings.nLockAttempts; ++attempt)
    {
        if (LockFileRegion(fd, position, length) != 0)
            continue;
        try
        {
            LockList().push_front({fd, position, length});
            return true;
        }
        catch (const std::bad_alloc&)
        {
            // A lock that could not be listed would never be found by the release functions, so it
            // is given back here.
            UnlockFileRegion(fd, position, length);
            return false;
        }
    }
    return false;
}

// Lock bits in force for a kind of access: the setting becomes the current one, and an exclusive
// file takes no locks and never retries.
unsigned ActiveBits(const RECORD_FILE* file, unsigned setting)
{
    RecordFileSettings().nCurrentLocks = setting;
    // The default 25 is 1 + 8 + 16: a shared file retries empty reads without locking them, and
    // locks each write and releases it. An exclusive file has a mask of 0, which leaves no bits.
    return setting & file->wShared;
}

enum Bits : unsigned
{
    retryRead = 1,
    lockBeforeRead = 2,
    releaseAfterRead = 4,
    lockBeforeWrite = 8,
    releaseAfterWrite = 16,
};

// Moves whole items at a file position under the given lock bits: the number of items moved, or
// the seek failure.
long ReadItems(const RECORD_FILE* file, unsigned bits, uint64_t at, void* buffer, size_t itemSize, size_t count)
{
    // A failed seek returns before the lock is taken, so it leaves none behind.
    if (!SeekTo(file->fd, at))
        return recordSeekFailed;
    const size_t bytes = itemSize * count;
    // A lock that cannot be had looks like a read that moved nothing; the callers turn the 0 into
    // their own error code.
    if ((bits & lockBeforeRead) && !TakeLock(file->fd, at, bytes))
        return 0;
    // At least one attempt is made even if the setting is 0 or negative.
    const int attempts = (bits & retryRead) ? std::max(1, RecordFileSettings().nReadAttempts) : 1;
    size_t moved = 0;
    // Each attempt seeks again, and the first one that moves any bytes ends the loop, even if it
    // came up short.
    for (int attempt = 0; attempt < attempts && moved == 0; ++attempt)
        if (SeekTo(file->fd, at))
            moved = ReadAll(file->fd, buffer, bytes);
    if (bits & releaseAfterRead)
        RecordReleaseLatestLock(file->fd);
    // An incomplete item is not counted: 200 bytes of 96-byte slots give 2, though the buffer also
    // holds 8 bytes of the third.
    return static_cast<long>(moved / itemSize);
}

long WriteItems(const RECORD_FILE* file, unsigned bits, uint64_t at, const void* buffer, size_t itemSize, size_t count)
{
    if (!SeekTo(file->fd, at))
        return recordSeekFailed;
    const size_t bytes = itemSize * count;
    if ((bits & lockBeforeWrite) && !TakeLock(file->fd, at, bytes))
        return 0;
    const size_t moved = WriteAll(file->fd, buffer, bytes);
    // This bit works without lockBeforeWrite: with setting 18 the write takes no lock and releases
    // the newest one of the descriptor, such as the one an earlier read kept.
    if (bits & releaseAfterWrite)
        RecordReleaseLatestLock(file->fd);
    return static_cast<long>(moved / itemSize);
}

uint64_t EntryPosition(const RECORD_FILE* file, uint32_t slot)
{
    // Slot 3 of a table at offset 2048 with 96-byte entries lies at 2048 + 288 = 2336.
    return uint64_t{file->header.dwSlotTableOffset} + uint64_t{slot} * file->header.dwSlotEntrySize;
}

} // namespace

RECORD_FILE_SETTINGS& RecordFileSettings()
{
    static RECORD_FILE_SETTINGS settings;
    return settings;
}

int RecordFail(RECORD_FILE* file, int code)
{
    // The code is handed back so that a caller can record and return it in one statement.
    file->nLastError = code;
    ++file->nErrorCount;
    return code;
}

void RecordReleaseLatestLock(int fd)
{
    auto& locks = LockList();
    // The list runs from newest to oldest, so the first match is the latest lock of this
    // descriptor; locks of other files are passed over.
    const auto found = std::find_if(locks.begin(), locks.end(), [fd](const RECORD_LOCK& lock) { return lock.fd == fd; });
    if (found == locks.end())
        return;
    UnlockFileRegion(fd, found->position, found->length);
    locks.erase(found);
}

void RecordReleaseLocks(int fd)
{
    auto& locks = LockList();
    for (auto lock = locks.begin(); lock != locks.end();)
    {
        if (lock->fd != fd)
        {
            ++lock;
            continue;
        }
        UnlockFileRegion(fd, lock->position, lock->length);
        // Erasing invalidates the iterator, so the walk goes on from the one that erase returns.
        lock = locks.erase(lock);
    }
}

int RecordReadHeader(RECORD_FILE* file)
{
    if (file->fd < 0)
        return recordNotOpen;
    const unsigned bits = ActiveBits(file, RecordFileSettings().nHeaderLocks);
    // Read into a local copy, so that a failed or short read leaves the context's header as it
    // was.
    RECORD_FILE_HEADER fresh;
    const long moved = ReadItems(file, bits, kRecordHeaderAt, &fresh, sizeof fresh, 1);
    if (moved < 0)
        return static_cast<int>(moved);
    if (moved == 0)
        return file->wShared ? recordHeaderUnreadable : recordReadFailed;
    file->header = fresh;
    return 0;
}

int RecordWriteHeader(RECORD_FILE* file)
{
    if (file->fd < 0)
        return recordNotOpen;
    const unsigned bits = ActiveBits(file, RecordFileSettings().nHeaderLocks);
    const long moved = WriteItems(file, bits, kRecordHeaderAt, &file->header, sizeof file->header, 1);
    // Every lock of the descriptor goes, whether the write succeeded or not, including those
    // RecordReadMap kept. Work that relies on them must be finished before the header is written.
    RecordReleaseLocks(file->fd);
    RecordFileSettings().nCurrentLocks = kRecordLockDefault;
    if (moved < 0)
        return static_cast<int>(moved);
    return moved == 1 ? 0 : recordWriteFailed;
}

long RecordReadEntries(RECORD_FILE* file, uint32_t first, RECORD_SLOT* entries, uint32_t count)
{
    if (file->fd < 0)
        return recordNotOpen;
    if (first >= file->header.dwCapacity)
        return recordOutOfRange;
    // The test above keeps the subtraction from wrapping. With a capacity of 100, five entries
    // from slot 98 become two.
    count = std::min(count, file->header.dwCapacity - first);
    const unsigned bits = ActiveBits(file, RecordFileSettings().nSlotLocks);
    const long moved = ReadItems(file, bits, EntryPosition(file, first), entries, sizeof(RECORD_SLOT), count);
    // A seek failure passes through as its negative code, and a short read as the smaller count.
    return moved == 0 && count > 0 ? recordReadFailed : moved;
}

long RecordWriteEntries(RECORD_FILE* file, uint32_t first, const RECORD_SLOT* entries, uint32_t count)
{
    if (file->fd < 0)
        return recordNotOpen;
    if (first >= file->header.dwCapacity)
        return recordOutOfRange;
    // Clipping is not an error, so a caller that needs all its entries written must compare the
    // returned count.
    count = std::min(count, file->header.dwCapacity - first);
    const unsigned bits = ActiveBits(file, RecordFileSettings().nSlotLocks);
    const long moved = WriteItems(file, bits, EntryPosition(file, first), entries, sizeof(RECORD_SLOT), count);
    return moved == 0 && count > 0 ? recordWriteFailed : moved;
}

long RecordReadData(RECORD_FILE* file, uint32_t position, void* buffer, uint32_t count)
{
    if (file->fd < 0)
        return recordNotOpen;
    if (position >= file->header.dwDataSize)
        return recordOutOfRange;
    // Positions count from the start of the data area: with 4096 bytes of data, 200 bytes from
    // 4000 become 96.
    count = std::min(count, file->header.dwDataSize - position);
    const unsigned bits = ActiveBits(file, RecordFileSettings().nDataLocks);
    const long moved = ReadItems(file, bits, uint64_t{file->header.dwDataOffset} + position, buffer, 1, count);
    return moved == 0 && count > 0 ? recordReadFailed : moved;
}

long RecordWriteData(RECORD_FILE* file, uint32_t position, const void* buffer, uint32_t count)
{
    if (file->fd < 0)
        return recordNotOpen;
    if (position >= file->header.dwDataSize)
        return recordOutOfRange;
    count = std::min(count, file->header.dwDataSize - position);
    const unsigned bits = ActiveBits(file, RecordFileSettings().nDataLocks);
    // The item size is 1, so a partial write is reported in bytes.
    const long moved = WriteItems(file, bits, uint64_t{file->header.dwDataOffset} + position, buffer, 1, count);
    return moved == 0 && count > 0 ? recordWriteFailed : moved;
}

long RecordReadMap(RECORD_FILE* file, uint32_t firstBlock, unsigned char* bytes, uint32_t count)
{
    // These bits do not come from the settings: a shared file's map piece stays locked after the
    // read, so that the blocks found free can be marked before another process takes them. The
    // caller keeps the range inside the map.
    const unsigned bits = file->wShared ? (retryRead | lockBeforeRead) : 0;
    const long moved = ReadItems(file, bits, uint64_t{file->header.dwBlockMapOffset} + firstBlock, bytes, 1, count);
    return moved == 0 && count > 0 ? recordReadFailed : moved;
}

// The map pieces are still locked by the search for free blocks: no further lock is taken.
int RecordWriteMap(RECORD_FILE* file, uint32_t firstBlock, unsigned char value, uint32_t count)
{
    // Written as a subtraction because firstBlock + count could wrap. Of 100 blocks, three from
    // block 98 are refused, not clipped.
    if (firstBlock > file->header.dwBlockCount || count > file->header.dwBlockCount - firstBlock)
        return recordInconsistent;
    try
    {
        const std::vector<unsigned char> bytes(count, value);
        const long moved = WriteItems(file, 0, uint64_t{file->header.dwBlockMapOffset} + firstBlock, bytes.data(), 1, count);
        if (moved < 0)
            return static_cast<int>(moved);
        // A run marked in part counts as a failure.
        return moved == static_cast<long>(count) ? 0 : recordWriteFailed;
    }
    catch (const std::bad_alloc&)
    {
        return recordWriteFailed;
    }
}
