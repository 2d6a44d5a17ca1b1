#pragma once

#include "platform/CTime.h"

#include <cstdint>
#include <string>

// Deletes every file (never a folder) of the folder whose age in whole days, from its creation
// (or, where the file system keeps none, its last change) to now, is greater than days.
void DeleteFilesOlderThan(const std::string& folder, int days, const CTime& now = CTime::GetCurrentTime());

// Appends one line to a small log file while enabled, prefixed with the local date, time and
// millisecond tick when bTimeStamp is set, ending with CR LF. A file that has grown beyond
// maxSize bytes is started afresh first. A file that cannot be opened gets nothing.
void AppendTimestampedLine(bool bEnabled, const std::string& path, const std::string& text, bool bTimeStamp,
                           uint64_t maxSize);
