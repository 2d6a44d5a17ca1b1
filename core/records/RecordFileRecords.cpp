/*
 * Carries a record of the slot file through its life: reserving space, moving its bytes,
 * publishing it, renaming it and removing it. In the data area a record is a marker, a copy of its
 * slot entry, then the caller's bytes, and dwLength and dwCursor count all three. Creating and
 * replacing reserve blocks and write that start, but the slot table names the new blocks once
 * RecordClose has run. Transfers share the handle's cursor, where 0 means that the start has not
 * been checked or written through this handle yet.
 */
#include "core/records/RecordFile.h"

#include "core/records/RecordFileIo.h"

#include <algorithm>
#include <cstring>

namespace
{

// Slot entries moved per pass when RecordDelete closes the gap; also the size of its stack buffer.
constexpr uint32_t kMoveRun = 20;

template <typename T>
T Succeed(RECORD_FILE* file, T result)
{
    file->nLastError = 0;
    return result;
}

// Keeps the code and gives the 0 that the operations answering 1 / 0 or a count report.
int Refuse(RECORD_FILE* file, int code)
{
    // Since the caller gets 0 here, a failed read or write looks like an empty one until
    // nLastError is consulted.
    RecordFail(file, code);
    return 0;
}

// In shared mode a record may be rewritten by this process, or by anyone once its creator has
// closed it (a finished record carries owner 0).
bool OwnedHere(const RECORD_FILE* file, const RECORD_SLOT& entry)
{
    // With the file open exclusively the owner is not looked at.
    return !file->wShared || entry.wOwner == 0 || entry.wOwner == RecordFileSettings().wOwner;
}

int WriteRecordStart(RECORD_FILE* file, const RECORD_SLOT& entry)
{
    unsigned char start[kRecordOverhead];
    std::memcpy(start, kRecordMarker, kRecordMarkerSize);
    std::memcpy(start + kRecordMarkerSize, &entry, sizeof entry);
    // Marker and entry go out in one transfer. One clipped at the end of the data area counts as a
    // failure, because a partial start could not pass RecordCheckStart.
    const long written = RecordWriteData(file, entry.dwPosition, start, sizeof start);
    if (written < 0)
        return static_cast<int>(written);
    return written == sizeof start ? 0 : recordWriteFailed;
}

int ReadEntry(RECORD_FILE* file, uint32_t slot, RECORD_SLOT* entry)
{
    // A count of 0, as clipping at the capacity can give, becomes a failure, so callers do not go
    // on with an unfilled entry.
    const long read = RecordReadEntries(file, slot, entry, 1);
    if (read < 0)
        return static_cast<int>(read);
    return read == 1 ? 0 : recordReadFailed;
}

int WriteEntry(RECORD_FILE* file, uint32_t slot, const RECORD_SLOT& entry)
{
    const long written = RecordWriteEntries(file, slot, &entry, 1);
    if (written < 0)
        return static_cast<int>(written);
    return written == 1 ? 0 : recordWriteFailed;
}

int CreateRecord(RECORD_FILE* file, RECORD_HANDLE* handle, const char* key, uint32_t dataSize)
{
    if (const int code = RecordReadHeader(file))
        return code;
    // Tested before any block is marked, so a full table costs no space. RecordTakeSlot tests
    // again with the header locked.
    if (file->header.dwUsed >= file->header.dwCapacity)
        return recordNoRoom;
    // Summed in 64 bits: a dataSize of 0xFFFFFFFF plus the overhead would wrap to a tiny length in
    // 32.
    const uint64_t length = uint64_t{dataSize} + kRecordOverhead;
    if (length > UINT32_MAX)
        return recordNoRoom;
    const long position = RecordAllocateBlocks(file, length);
    if (position < 0)
        return static_cast<int>(position);
    // Must come before the entry is built: taking the slot rereads the header and raises dwSerial,
    // and that new serial is what ties the slot to its blocks.
    const long slot = RecordTakeSlot(file);
    if (slot < 0)
        return static_cast<int>(slot);

    // Zeroed, so the owner is 0 and others may rewrite the record once it is closed. Until then
    // the table holds the pending entry that RecordTakeSlot wrote.
    RECORD_SLOT entry{};
    entry.dwLength = static_cast<uint32_t>(length);
    entry.dwPosition = static_cast<uint32_t>(position);
    entry.dwSerial = file->header.dwSerial;
    // Copies exactly kRecordKeySize bytes without looking for a terminator, so the key must be at
    // least that long.
    std::memcpy(entry.key, key, kRecordKeySize);
    *handle = RECORD_HANDLE{};
    // Points into the file object, which therefore has to outlive the handle.
    handle->pPath = &file->strPath;
    handle->entry = entry;
    handle->wState = kHandleNew;
    handle->dwSlot = static_cast<uint32_t>(slot);
    return WriteRecordStart(file, entry);
}

// The old record stays whole and named by its slot while the new one is written to other blocks.
// Key and serial carry over from the old entry.
int ReplaceRecord(RECORD_FILE* file, RECORD_HANDLE* handle, uint32_t slot, uint32_t dataSize)
{
    RECORD_SLOT entry;
    if (const int code = ReadEntry(file, slot, &entry))
        return code;
    if (!OwnedHere(file, entry))
        return recordNotOwner;
    if (entry.wState != kRecordReadable)
        return recordLocked;
    const uint64_t length = uint64_t{dataSize} + kRecordOverhead;
    if (length > UINT32_MAX)
        return recordNoRoom;
    const long position = RecordAllocateBlocks(file, length);
    if (position < 0)
        return static_cast<int>(position);

    *handle = RECORD_HANDLE{};
    handle->pPath = &file->strPath;
    // Saved before the entry is redirected: RecordClose needs them to give the old blocks back.
    handle->dwOldPosition = entry.dwPosition;
    handle->dwOldLength = entry.dwLength;
    entry.dwPosition = static_cast<uint32_t>(position);
    entry.dwLength = static_cast<uint32_t>(length);
    handle->entry = entry;
    handle->wState = kHandleReplacing;
    handle->dwSlot = slot;
    return WriteRecordStart(file, entry);
}

// Where the next byte of the record goes: the data position of the cursor, or a negative code.
long CursorPosition(const RECORD_FILE* file, const RECORD_HANDLE* handle)
{
    // With a record at 1024 and the cursor at 100 the result is 1124, which needs a data area of
    // at least 1125 bytes.
    const uint64_t position = uint64_t{handle->entry.dwPosition} + handle->dwCursor;
    return position >= file->header.dwDataSize ? recordOutOfRange : static_cast<long>(position);
}

} // namespace

int RecordCheckStart(RECORD_FILE* file, const RECORD_SLOT& entry, RECORD_SLOT* stored)
{
    unsigned char start[kRecordOverhead];
    const long read = RecordReadData(file, entry.dwPosition, start, sizeof start);
    if (read < 0)
        return static_cast<int>(read);
    if (read != sizeof start)
        return recordReadFailed;
    std::memcpy(stored, start + kRecordMarkerSize, sizeof *stored);
    // The marker shows that a record starts here, the serial that it is this one and not a later
    // record in reused blocks. Key and length are not compared, and stored is filled even on a
    // mismatch.
    if (std::memcmp(start, kRecordMarker, kRecordMarkerSize) != 0 || stored->dwSerial != entry.dwSerial)
        return recordMismatch;
    return 0;
}

int RecordCreate(RECORD_FILE* file, RECORD_HANDLE* handle, const char* key, uint32_t dataSize)
{
    RecordFileUnlockAll(file);
    if (!handle)
        return Refuse(file, recordNoHandle);
    if (file->fd < 0)
        return Refuse(file, recordNotOpen);
    if (const int code = CreateRecord(file, handle, key, dataSize))
        return Refuse(file, code);
    return Succeed(file, 1);
}

// Copies the slot entry into the handle without touching the data area; the record's start is
// checked by the first RecordRead.
int RecordOpen(RECORD_FILE* file, RECORD_HANDLE* handle, uint32_t slot)
{
    RecordFileUnlockAll(file);
    if (!handle)
        return Refuse(file, recordNoHandle);
    if (const int code = RecordReadHeader(file))
        return Refuse(file, code);
    if (file->header.dwUsed == 0)
        return Refuse(file, recordNoRecords);
    RECORD_SLOT entry;
    if (const int code = ReadEntry(file, slot, &entry))
        return Refuse(file, code);
    // With a table at offset 100 and entries of 40 bytes, slot 3 gives 220. It is set even when
    // the record is then refused as locked.
    file->dwSlotPosition = file->header.dwSlotTableOffset + slot * file->header.dwSlotEntrySize;
    if (entry.wState != kRecordReadable)
        return Refuse(file, recordLocked);
    *handle = RECORD_HANDLE{};
    handle->pPath = &file->strPath;
    handle->entry = entry;
    handle->wState = kHandleReading;
    handle->dwSlot = slot;
    return Succeed(file, 1);
}

int RecordReplace(RECORD_FILE* file, RECORD_HANDLE* handle, uint32_t slot, uint32_t dataSize)
{
    RecordFileUnlockAll(file);
    if (!handle)
        return Refuse(file, recordNoHandle);
    if (file->fd < 0)
        return Refuse(file, recordNotOpen);
    if (const int code = ReplaceRecord(file, handle, slot, dataSize))
        return Refuse(file, code);
    return Succeed(file, 1);
}

long RecordRead(RECORD_FILE* file, RECORD_HANDLE* handle, void* buffer, uint32_t count)
{
    if (!handle)
        return Refuse(file, recordNoHandle);
    if (handle->dwCursor == 0)
    {
        RECORD_SLOT stored;
        // On failure the cursor stays 0, so the next call checks again. On success it skips the
        // start, which the caller does not receive.
        if (const int code = RecordCheckStart(file, handle->entry, &stored))
            return Refuse(file, code);
        handle->dwCursor = kRecordOverhead;
    }
    if (handle->dwCursor >= handle->entry.dwLength)
        return Refuse(file, recordPastEnd);
    const long position = CursorPosition(file, handle);
    if (position < 0)
        return Refuse(file, static_cast<int>(position));
    // With a length of 100, the cursor at 90 and 30 bytes asked for, 10 are read; the next call
    // then reports recordPastEnd.
    const uint32_t wanted = std::min(count, handle->entry.dwLength - handle->dwCursor);
    const long read = RecordReadData(file, static_cast<uint32_t>(position), buffer, wanted);
    if (read < 0)
        return Refuse(file, static_cast<int>(read));
    handle->dwCursor += static_cast<uint32_t>(read);
    return Succeed(file, read);
}

long RecordWrite(RECORD_FILE* file, RECORD_HANDLE* handle, const void* buffer, uint32_t count)
{
    if (!handle)
        return Refuse(file, recordNoHandle);
    if (handle->dwCursor == 0)
    {
        if (const int code = WriteRecordStart(file, handle->entry))
            return Refuse(file, code);
        handle->dwCursor = kRecordOverhead;
    }
    // Stands before the end test, so an empty write succeeds even on a full record.
    if (count == 0)
        return Succeed(file, 0L);
    if (handle->dwCursor >= handle->entry.dwLength)
        return Refuse(file, recordPastEnd);
    const long position = CursorPosition(file, handle);
    if (position < 0)
        return Refuse(file, static_cast<int>(position));
    // A record does not grow past the size it was reserved with: the excess is dropped, and the
    // returned count tells the caller.
    const uint32_t wanted = std::min(count, handle->entry.dwLength - handle->dwCursor);
    const long written = RecordWriteData(file, static_cast<uint32_t>(position), buffer, wanted);
    if (written < 0)
        return Refuse(file, static_cast<int>(written));
    handle->dwCursor += static_cast<uint32_t>(written);
    return Succeed(file, written);
}

// Publishes a new or replaced record, and answers 0 or the error code instead of 1 or 0. After a
// failure the state is unchanged, so closing can be tried again; closing a closed handle does
// nothing.
int RecordClose(RECORD_FILE* file, RECORD_HANDLE* handle)
{
    if (!handle)
        return RecordFail(file, recordNoHandle);
    if (handle->wState == kHandleClosed)
        return Succeed(file, 0);
    RecordFileUnlockAll(file);
    if (handle->wState == kHandleNew || handle->wState == kHandleReplacing)
    {
        if (const int code = WriteEntry(file, handle->dwSlot, handle->entry))
            return RecordFail(file, code);
    }
    if (handle->wState == kHandleReplacing)
    {
        // Follows the slot write, so a death in between leaves unnamed blocks rather than a slot
        // naming freed ones.
        if (const int code = RecordFreeBlocks(file, handle->dwOldPosition, handle->dwOldLength))
            return RecordFail(file, code);
    }
    handle->wState = kHandleClosed;
    RecordFileUnlockAll(file);
    return Succeed(file, 0);
}

// The slot goes first and the blocks after it: a death in between leaves blocks that no slot
// names, which the next exclusive open gives back, never a slot that names freed blocks. Until the
// header is written the moved slots only repeat one another, and the count still holds them all.
int RecordDelete(RECORD_FILE* file, uint32_t slot)
{
    if (const int code = RecordReadHeader(file))
        return RecordFail(file, code);
    // Later records move down one slot number, so a dwSlot kept from before the delete would name
    // a different record.
    if (file->wShared || slot >= file->header.dwUsed)
        return RecordFail(file, recordOutOfRange);
    // Mode 1 takes slot dwUsed next, which holds only while the counted slots lie without gaps
    // from 0.
    if (file->header.wMode != 1)
        return RecordFail(file, recordDeleteNeedsMode1);
    // Read before the move overwrites it; its position and length are needed at the end to free
    // the blocks.
    RECORD_SLOT entry;
    if (const int code = ReadEntry(file, slot, &entry))
        return RecordFail(file, code);

    RECORD_SLOT run[kMoveRun];
    const uint32_t capacity = file->header.dwCapacity;
    // Deleting slot 5 copies slots 6 to 25 onto 5 to 24, then goes on from 26. Going upwards, each
    // entry is read before it is overwritten. The move runs to the capacity, so in a table with
    // room a free slot lands on the last counted one.
    for (uint32_t from = slot + 1; from < capacity; from += kMoveRun)
    {
        const long read = RecordReadEntries(file, from, run, std::min(kMoveRun, capacity - from));
        if (read <= 0)
            return RecordFail(file, read < 0 ? static_cast<int>(read) : recordReadFailed);
        const long written = RecordWriteEntries(file, from - 1, run, static_cast<uint32_t>(read));
        if (written != read)
            return RecordFail(file, written < 0 ? static_cast<int>(written) : recordWriteFailed);
    }
    // In a full table the last slot, about to leave the count, would still name a record (the
    // one the slot below it now names, or the deleted one). It is filled while still counted, so
    // a death before the header leaves a counted filler, which the next exclusive open drops,
    // never a slot past the count that names blocks.
    if (file->header.dwUsed == capacity)
    {
        RECORD_SLOT filler;
        std::memset(&filler, 0x40, sizeof filler);
        if (const int code = WriteEntry(file, capacity - 1, filler))
            return RecordFail(file, code);
    }
    --file->header.dwUsed;
    if (const int code = RecordWriteHeader(file))
        return RecordFail(file, code);
    if (const int code = RecordFreeBlocks(file, entry.dwPosition, entry.dwLength))
        return RecordFail(file, code);
    return Succeed(file, 0);
}

// The key is stored twice, in the record's start and in its slot, and the start is written first.
// A death between the two leaves differing keys but a record that still passes RecordCheckStart,
// as the serial is unchanged.
int RecordSetKey(RECORD_FILE* file, uint32_t slot, const char* key)
{
    RECORD_SLOT entry;
    if (const int code = ReadEntry(file, slot, &entry))
        return RecordFail(file, code);
    if (!OwnedHere(file, entry))
        return RecordFail(file, recordNotOwner);
    RECORD_SLOT stored;
    // Keeps the write below out of blocks that do not hold this record; the stored copy itself is
    // not used.
    if (const int code = RecordCheckStart(file, entry, &stored))
        return RecordFail(file, code);
    std::memcpy(entry.key, key, kRecordKeySize);
    // Starts just past the marker, which stays as it is.
    const long written = RecordWriteData(file, entry.dwPosition + kRecordMarkerSize, &entry, sizeof entry);
    if (written != sizeof entry)
        return RecordFail(file, written < 0 ? static_cast<int>(written) : recordWriteFailed);
    if (const int code = WriteEntry(file, slot, entry))
        return RecordFail(file, code);
    return Succeed(file, 0);
}
