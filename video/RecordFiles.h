#pragma once

#include <cstdint>
#include <string>

// The file checks of a recording that programs on the server machine write. Paths are in the
// form the line holds them (drive letters and '\' included); the file layer's mapping applies.

bool RecordFileExists(const std::string& path);
// 0 when the file is missing.
uint64_t RecordFileSize(const std::string& path);
// Deletes the file; a missing file is no error. Returns 0 or the error number.
int RemoveRecordFile(const std::string& path);
// Renames the file, replacing whatever holds the new name in one step, so that an older
// recording is only ever replaced by a newer one. 0, or the error number the rename left
// (2 not found, 13 access denied, 22 invalid name, others as the system gives them).
int RenameRecordFile(const std::string& from, const std::string& to);
// The first 4 bytes of the file as a little-endian count; false when the file does not open or
// is shorter. Tries a few times at once, never waits.
bool ReadFrameCounter(const std::string& path, int32_t& count);
// True when no other program holds the file: an exclusive lock is taken and let go at once.
bool IsFileFreeForExclusiveUse(const std::string& path);
