#pragma once

#include "core/records/RecordFile.h"

#include <cstddef>
#include <cstdint>

// The guarded transfers of the slot record file, shared by its .cpp files. They return a count or
// a negative code and leave recording the error to the public operation.

// Keeps the code as the context's last error and counts it; returns the code.
int RecordFail(RECORD_FILE* file, int code);

// Reads or writes header bytes 2 to 53. Writing ends by releasing every lock of the file.
int RecordReadHeader(RECORD_FILE* file);
int RecordWriteHeader(RECORD_FILE* file);
// Slot entries from a slot on, clipped at the capacity: the number moved, or a negative code.
long RecordReadEntries(RECORD_FILE* file, uint32_t first, RECORD_SLOT* entries, uint32_t count);
long RecordWriteEntries(RECORD_FILE* file, uint32_t first, const RECORD_SLOT* entries, uint32_t count);
// Bytes of the data area from a position relative to its start, clipped at its end.
long RecordReadData(RECORD_FILE* file, uint32_t position, void* buffer, uint32_t count);
long RecordWriteData(RECORD_FILE* file, uint32_t position, const void* buffer, uint32_t count);

// The block map: reads a piece (locked and kept in shared mode) and writes map bytes.
long RecordReadMap(RECORD_FILE* file, uint32_t firstBlock, unsigned char* bytes, uint32_t count);
int RecordWriteMap(RECORD_FILE* file, uint32_t firstBlock, unsigned char value, uint32_t count);

// Marks a first-fit run of free blocks for a record of the length in use: its data position, or a
// negative code.
long RecordAllocateBlocks(RECORD_FILE* file, uint64_t length);
// Overwrites a record's marker and gives its blocks back: 0 or a negative code.
int RecordFreeBlocks(RECORD_FILE* file, uint32_t position, uint32_t length);
// Reads the marker and stored entry of a record and checks them against its slot entry: 0, or
// recordMismatch, or the failure of the read.
int RecordCheckStart(RECORD_FILE* file, const RECORD_SLOT& entry, RECORD_SLOT* stored);
// Frees the counted slots that name no record of their own and gives back the blocks that no
// slot names (the file open exclusively, the header just read): 0 or a negative code.
int RecordRepair(RECORD_FILE* file);
// Takes a slot by the file's allocation mode and writes it as being created: the slot or a
// negative code.
long RecordTakeSlot(RECORD_FILE* file);

// The process-wide lock list.
void RecordReleaseLatestLock(int fd);
void RecordReleaseLocks(int fd);
