#pragma once

#include "platform/CTime.h"

#include <cstdint>
#include <string>

// The program-wide debug log that traces the shared-folder features. It is off until start-up
// enables it; every line opens, appends to and closes the file, so writers on several
// workstations never interleave. Safe to call from any thread.

// How long a write waits for another writer that holds the file.
constexpr int kDebugLogBusyLimitMs = 1000;

void EnableDebugLog();
void DisableDebugLog();
void SetDebugLogFile(const std::string& path);
void SetDebugLogTag(const std::string& tag);
// Appends prefix + text + "\n" while the log is on; a file that cannot be written loses the line.
void WriteDebugLog(const std::string& text);

// The column in front of every debug log line: the tag in 8 columns, the local date and time and
// the program's running time as days.hh:mm:ss.mmm, then two blanks.
std::string FormatDebugLogPrefix(const std::string& tag, const CTime& now, uint64_t runningMs);
