/*
 * Opens and closes a record file's context and answers simple questions about its header and
 * slots. An open takes the descriptor, reads the header, checks its counters and then its areas,
 * and repairs the file if it is exclusive; a failure after the descriptor is taken goes through
 * CloseAfterFailure, which leaves the context closed. The capacity and count queries read the
 * header again, while slot reads rely on the header already in the context.
 */
#include "core/records/RecordFile.h"

#include "core/DescriptorIo.h"
#include "core/records/RecordFileIo.h"
#include "platform/FileShare.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The counters must agree with the allocation mode.
int CheckCounters(const RECORD_FILE_HEADER& header)
{
    if (header.wVersion != kRecordVersion)
        return recordBadVersion;
    if (header.wMode > 2)
        return recordBadMode;
    // This comes before the mode 0 test, so that capacity minus used cannot wrap there.
    if (header.dwUsed > header.dwCapacity)
        return recordInconsistent;
    // With a capacity of 100 and one slot used, 100 free slots are refused; an empty file may have
    // them all free.
    if (header.dwFreeSlots >= header.dwCapacity && header.dwUsed != 0)
        return recordInconsistent;
    if (header.wMode == 0 && header.dwFreeSlots != header.dwCapacity - header.dwUsed)
        return recordInconsistent;
    if (header.wMode == 1 && header.dwFreeSlots != 0)
        return recordInconsistent;
    return 0;
}

// The areas must follow each other without overlapping and lie inside the file, so that no
// position worked out from a damaged header points anywhere else.
int CheckGeometry(const RECORD_FILE_HEADER& header, int fd)
{
    // The sums are made in 64 bits, since two 32-bit header values could wrap and pass for a small
    // offset.
    const uint64_t dataEnd = uint64_t{header.dwDataOffset} + header.dwDataSize;
    const uint64_t slotsEnd = uint64_t{header.dwSlotTableOffset} + uint64_t{header.dwCapacity} * sizeof(RECORD_SLOT);
    const uint64_t mapEnd = uint64_t{header.dwBlockMapOffset} + header.dwBlockCount;
    struct stat st{};
    // Gaps between the areas are allowed, overlaps are not. The entry size must match because
    // positions are stepped by the header's value while buffers hold RECORD_SLOT.
    if (header.dwDataOffset < kRecordBlockSize || header.dwSlotEntrySize != sizeof(RECORD_SLOT) ||
        uint64_t{header.dwBlockCount} * kRecordBlockSize != header.dwDataSize ||
        header.dwSlotTableOffset < dataEnd || header.dwBlockMapOffset < slotsEnd || ::fstat(fd, &st) != 0 ||
        static_cast<uint64_t>(st.st_size) < mapEnd)
        return recordInconsistent;
    return 0;
}

int CloseAfterFailure(RECORD_FILE* file, int code)
{
    // The list of locks is keyed by descriptor number, which the system may give out again after
    // the close, so its entries go first.
    RecordReleaseLocks(file->fd);
    ::close(file->fd);
    file->fd = -1;
    return RecordFail(file, code);
}

} // namespace

int RecordFileOpen(RECORD_FILE* file, const std::string& path, bool shared)
{
    // A context that is still open lets its file go first, or the descriptor and its share marks
    // would stay behind with nobody to close them.
    if (file->fd >= 0)
        RecordFileClose(file);
    RecordFileUnlockAll(file);
    // The mask must stand before the first header read, which already takes its lock bits from it.
    file->wShared = shared ? 0xFFFF : 0;
    file->fd = OpenShared(path, O_RDWR, shared ? FileShare::DenyNone : FileShare::DenyWrite);
    if (file->fd < 0)
        return RecordFail(file, recordCannotOpen);
    // These four bytes overlap the header, which starts at byte 2; the bit tested below lies in
    // byte 0.
    uint32_t flags = 0;
    if (!SeekTo(file->fd, 0) || ReadAll(file->fd, &flags, sizeof flags) != sizeof flags)
        return CloseAfterFailure(file, recordReadFailed);
    if (const int code = RecordReadHeader(file))
        return CloseAfterFailure(file, code);
    if (const int code = CheckCounters(file->header))
        return CloseAfterFailure(file, code);
    if (const int code = CheckGeometry(file->header, file->fd))
        return CloseAfterFailure(file, code);
    file->strPath = path;
    file->wFileFlag = (flags & 128) ? 1 : 0;
    file->dwSlotPosition = 0xFFFFFFFFu;
    // Shared, another workstation may be half way through a change that only looks like a death.
    if (!shared)
    {
        if (const int code = RecordRepair(file))
        {
            // The path was already stored for this open, and CloseAfterFailure does not clear it.
            file->strPath.clear();
            return CloseAfterFailure(file, code);
        }
    }
    file->nLastError = 0;
    return 0;
}

int RecordFileClose(RECORD_FILE* file)
{
    if (file->fd < 0)
        return RecordFail(file, recordNotOpen);
    RecordFileUnlockAll(file);
    const int fd = file->fd;
    // The context counts as closed even if the close below fails, so a second call gives
    // recordNotOpen.
    file->fd = -1;
    file->strPath.clear();
    if (::close(fd) != 0)
        return RecordFail(file, recordCannotClose);
    file->nLastError = 0;
    return 0;
}

int RecordFileUnlockAll(RECORD_FILE* file)
{
    // The current setting belongs to the process, so it is reset even when this context has no
    // open file.
    RecordFileSettings().nCurrentLocks = kRecordLockDefault;
    if (file->fd >= 0)
        RecordReleaseLocks(file->fd);
    return 0;
}

int RecordFileGetError(const RECORD_FILE* file)
{
    // A successful capacity or count query leaves an earlier code standing, so this is meaningful
    // after a call that reported failure.
    return file->nLastError;
}

long RecordFileGetCapacity(RECORD_FILE* file)
{
    // The fresh header replaces the one in the context, including changes there that were not yet
    // written.
    if (const int code = RecordReadHeader(file))
        return RecordFail(file, code);
    return file->header.dwCapacity;
}

long RecordFileGetCount(RECORD_FILE* file)
{
    if (const int code = RecordReadHeader(file))
        return RecordFail(file, code);
    return file->header.dwUsed;
}

long RecordReadSlots(RECORD_FILE* file, RECORD_SLOT* buffer, uint32_t firstSlot, uint32_t count)
{
    const long read = RecordReadEntries(file, firstSlot, buffer, count);
    if (read < 0)
    {
        // Both a failure and a request for no slots return 0; the last error tells them apart.
        RecordFail(file, static_cast<int>(read));
        return 0;
    }
    file->nLastError = 0;
    return read;
}
