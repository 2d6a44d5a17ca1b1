#pragma once

#include <bit>
#include <cstdint>
#include <string>

// The slot record file: variable-length records in one preformatted file, each found through a
// 96-byte slot that holds its 80-byte key, its place and its length. Record data lives in
// 512-byte blocks managed through a block map of one byte per block; every record starts with a
// marker and a copy of its slot entry, so a record can be checked against its slot before it is
// read. Plain functions over a context; a file may be opened exclusively (no locks taken) or
// shared (byte-range locks around reads and writes, as the process-wide settings say).
//
// Operations return 0 or a negative code, or 1 / 0, or a count; the code of a failure is kept as
// the context's last error.
static_assert(std::endian::native == std::endian::little, "record files are little-endian");

// Result codes.
inline constexpr int recordCannotOpen = -1;
inline constexpr int recordCannotClose = -2;
inline constexpr int recordInconsistent = -5;
inline constexpr int recordNotOpen = -6;
inline constexpr int recordSeekFailed = -7;
inline constexpr int recordWriteFailed = -8;
inline constexpr int recordReadFailed = -9;
inline constexpr int recordOutOfRange = -10;
inline constexpr int recordNoRoom = -12;
inline constexpr int recordNoRecords = -13;
inline constexpr int recordMismatch = -14;
inline constexpr int recordPastEnd = -15;
inline constexpr int recordNoHandle = -16;
inline constexpr int recordBadMode = -17;
inline constexpr int recordBadVersion = -19;
inline constexpr int recordDeleteNeedsMode1 = -20;
inline constexpr int recordHeaderUnreadable = -21;
inline constexpr int recordLocked = -24;
inline constexpr int recordNotOwner = -25;

inline constexpr char kRecordMarker[] = "!@#$ RECORD_START $#@!";
inline constexpr unsigned kRecordMarkerSize = 22;
inline constexpr unsigned kRecordBlockSize = 512;
inline constexpr unsigned kRecordKeySize = 80;
inline constexpr uint16_t kRecordVersion = 2;
// Record states in the slot entry.
inline constexpr uint16_t kRecordReadable = 0;
inline constexpr uint16_t kRecordBeingCreated = 3;
// Handle states.
inline constexpr uint16_t kHandleReading = 0;
inline constexpr uint16_t kHandleNew = 1;
inline constexpr uint16_t kHandleReplacing = 2;
// After RecordClose: a second close must not write the slot or free the old blocks again.
inline constexpr uint16_t kHandleClosed = 3;

#pragma pack(push, 1)

// Bytes 2 to 53 of the file, read and written as one block.
struct RECORD_FILE_HEADER
{
    uint16_t wVersion;
    uint16_t wReserved;
    uint16_t wCreator;
    uint16_t wMode;
    uint32_t dwDataOffset;
    uint32_t dwDataSize;
    uint32_t dwSlotTableOffset;
    uint32_t dwSlotEntrySize;
    uint32_t dwBlockMapOffset;
    uint32_t dwBlockCount;
    uint32_t dwCapacity;
    uint32_t dwUsed;
    uint32_t dwReserved;
    uint32_t dwFreeSlots;
    uint32_t dwSerial;
};

// A slot entry, also the header of the record on disk after the marker.
struct RECORD_SLOT
{
    uint16_t wOwner;
    uint16_t wState;
    uint32_t dwPosition;
    uint32_t dwLength;
    uint32_t dwSerial;
    char key[kRecordKeySize];
};

#pragma pack(pop)

static_assert(sizeof(RECORD_FILE_HEADER) == 52);
static_assert(sizeof(RECORD_SLOT) == 96);

inline constexpr unsigned kRecordHeaderAt = 2;
inline constexpr unsigned kRecordOverhead = kRecordMarkerSize + sizeof(RECORD_SLOT);

struct RECORD_FILE
{
    int32_t nLastError = 0;
    uint32_t nErrorCount = 0;
    std::string strPath;
    int fd = -1;
    // All bits set when shared, 0 when exclusive; ANDed with the lock settings.
    uint16_t wShared = 0;
    // File position of the slot entry last read or taken.
    uint32_t dwSlotPosition = 0xFFFFFFFFu;
    uint16_t wFileFlag = 0;
    RECORD_FILE_HEADER header{};
};

struct RECORD_HANDLE
{
    const std::string* pPath = nullptr;
    RECORD_SLOT entry{};
    uint16_t wState = kHandleReading;
    uint32_t dwSlot = 0;
    // Bytes of the record passed so far, marker and header included.
    uint32_t dwCursor = 0;
    uint32_t dwOldPosition = 0;
    uint32_t dwOldLength = 0;
};

// Lock settings are bit masks: 1 retry a read that moved nothing, 2 lock before reading (and keep
// the lock), 4 release the latest lock after reading, 8 lock before writing, 16 release the latest
// lock after writing.
inline constexpr unsigned kRecordLockDefault = 25;
inline constexpr unsigned kRecordLockAcrossAllocation = 18;

// Shared by every context of the process.
struct RECORD_FILE_SETTINGS
{
    unsigned nHeaderLocks = kRecordLockDefault;
    unsigned nSlotLocks = kRecordLockDefault;
    unsigned nDataLocks = kRecordLockDefault;
    unsigned nCurrentLocks = kRecordLockDefault;
    int nReadAttempts = 10;
    int nLockAttempts = 100;
    int nMaxLocks = 20;
    uint16_t wOwner = 65535;
};
RECORD_FILE_SETTINGS& RecordFileSettings();

// A context that is open already is closed first.
int RecordFileOpen(RECORD_FILE* file, const std::string& path, bool shared);
int RecordFileClose(RECORD_FILE* file);
int RecordFileUnlockAll(RECORD_FILE* file);
int RecordFileGetError(const RECORD_FILE* file);
// Read the header first; a failure gives its negative code.
long RecordFileGetCapacity(RECORD_FILE* file);
long RecordFileGetCount(RECORD_FILE* file);
// Reads up to count slot entries from the first slot, clipped at the capacity: the number read,
// or 0 on failure.
long RecordReadSlots(RECORD_FILE* file, RECORD_SLOT* buffer, uint32_t firstSlot, uint32_t count);

// 1 or 0.
int RecordCreate(RECORD_FILE* file, RECORD_HANDLE* handle, const char* key, uint32_t dataSize);
int RecordOpen(RECORD_FILE* file, RECORD_HANDLE* handle, uint32_t slot);
int RecordReplace(RECORD_FILE* file, RECORD_HANDLE* handle, uint32_t slot, uint32_t dataSize);
// Bytes moved, 0 on failure.
long RecordRead(RECORD_FILE* file, RECORD_HANDLE* handle, void* buffer, uint32_t count);
long RecordWrite(RECORD_FILE* file, RECORD_HANDLE* handle, const void* buffer, uint32_t count);
// 0 or a negative code; closing a closed handle does nothing.
int RecordClose(RECORD_FILE* file, RECORD_HANDLE* handle);
int RecordDelete(RECORD_FILE* file, uint32_t slot);
int RecordSetKey(RECORD_FILE* file, uint32_t slot, const char* key);
