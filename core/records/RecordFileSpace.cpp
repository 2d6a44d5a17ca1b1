#include "core/records/RecordFileIo.h"

#include <algorithm>
#include <cstring>

// Space in the slot record file: runs of free blocks in the block map and free slots in the table.

namespace
{

uint32_t BlocksFor(uint64_t length)
{
    return static_cast<uint32_t>((length + kRecordBlockSize - 1) / kRecordBlockSize);
}

long TakeSlotWithHeaderLocked(RECORD_FILE* file)
{
    if (const int code = RecordReadHeader(file))
        return code;
    RECORD_FILE_HEADER& header = file->header;
    uint32_t slot = 0;
    switch (header.wMode)
    {
    case 0:
        // From the top down; slot 0 is never taken.
        if (header.dwUsed + 1 >= header.dwCapacity)
            return recordNoRoom;
        slot = header.dwCapacity - header.dwUsed - 1;
        --header.dwFreeSlots;
        break;
    case 1:
        if (header.dwUsed >= header.dwCapacity)
            return recordNoRoom;
        slot = header.dwUsed;
        break;
    case 2:
        // A countdown from the top: the counter names the next slot and goes down with each take.
        if (header.dwFreeSlots == 0)
            return recordNoRoom;
        slot = header.dwUsed == 0 ? header.dwCapacity - 1 : header.dwFreeSlots - 1;
        --header.dwFreeSlots;
        break;
    default:
        return recordBadMode;
    }
    if (slot >= header.dwCapacity)
        return recordInconsistent;
    ++header.dwUsed;
    ++header.dwSerial;
    RECORD_SLOT pending{};
    pending.wState = kRecordBeingCreated;
    if (file->wShared)
        pending.wOwner = RecordFileSettings().wOwner;
    if (const long written = RecordWriteEntries(file, slot, &pending, 1); written != 1)
        return written < 0 ? written : recordWriteFailed;
    if (const int code = RecordWriteHeader(file))
        return code;
    file->dwSlotPosition = header.dwSlotTableOffset + slot * header.dwSlotEntrySize;
    return slot;
}

} // namespace

// First fit over the block map: returns the data position of a run of free blocks long enough for
// the length, marked in use, or a negative code. In shared mode the map pieces stay locked while
// a run is open across them, and are all let go at the end.
long RecordAllocateBlocks(RECORD_FILE* file, uint64_t length)
{
    const uint32_t needed = BlocksFor(length);
    const uint32_t blocks = file->header.dwBlockCount;
    int piecesLocked = 0;
    const auto releasePieces = [&] {
        for (; piecesLocked > 0; --piecesLocked)
            RecordReleaseLatestLock(file->fd);
    };
    unsigned char piece[kRecordBlockSize];
    uint32_t runStart = 0;
    uint32_t runLength = 0;
    for (uint32_t first = 0; first < blocks && runLength < needed; first += kRecordBlockSize)
    {
        if (first > 0 && runLength == 0)
            releasePieces();
        const uint32_t count = std::min<uint32_t>(kRecordBlockSize, blocks - first);
        const long read = RecordReadMap(file, first, piece, count);
        if (file->wShared && read > 0)
            ++piecesLocked;
        if (read != static_cast<long>(count))
        {
            releasePieces();
            return read < 0 ? read : recordReadFailed;
        }
        for (uint32_t i = 0; i < count && runLength < needed; ++i)
        {
            if (piece[i] != 0)
            {
                runLength = 0;
                continue;
            }
            if (runLength++ == 0)
                runStart = first + i;
        }
    }
    long result = 0;
    const uint64_t position = uint64_t{runStart} * kRecordBlockSize;
    if (runLength < needed)
        result = recordNoRoom;
    else if (length + position >= file->header.dwDataSize)
        result = recordInconsistent;
    else if (const int code = RecordWriteMap(file, runStart, 0xFF, needed))
        result = code;
    else
        result = static_cast<long>(position);
    releasePieces();
    return result;
}

// Overwrites the record's marker and gives its blocks back.
int RecordFreeBlocks(RECORD_FILE* file, uint32_t position, uint32_t length)
{
    unsigned char fill[kRecordMarkerSize];
    std::memset(fill, 0x40, sizeof fill);
    const long written = RecordWriteData(file, position, fill, sizeof fill);
    if (written < 0)
        return static_cast<int>(written);
    if (written != sizeof fill)
        return recordWriteFailed;
    return RecordWriteMap(file, position / kRecordBlockSize, 0, BlocksFor(length));
}

// The header stays locked from its read to its write, so two workstations never take one slot.
long RecordTakeSlot(RECORD_FILE* file)
{
    RECORD_FILE_SETTINGS& settings = RecordFileSettings();
    const unsigned saved = settings.nHeaderLocks;
    settings.nHeaderLocks = kRecordLockAcrossAllocation;
    const long slot = TakeSlotWithHeaderLocked(file);
    settings.nHeaderLocks = saved;
    if (slot < 0)
        RecordFileUnlockAll(file);
    return slot;
}

