#pragma once

#include "platform/CTime.h"

#include <cstdint>
#include <string>

// The confirmation log of an on-air player: one line for every item played, in one file a day
// ("MM-DD-YY.LOG") in the data folder's CONFIRM folder. Entries wait in a ring of 20 until the
// owner flushes, so that playing never waits for the disk. Used from one thread.

constexpr int kConfirmLogEntries = 20;

// Results of the operations below.
enum
{
    kConfirmLogOk = 0,
    kConfirmLogFull = 1,
    kConfirmLogAlreadyOpen = 2,
    kConfirmLogNotOpen = 3,
    kConfirmLogNoFolder = 5,
    kConfirmLogWriteFailed = 6,
};

struct CONFIRM_LOG_ENTRY
{
    uint8_t bUsed = 0;        // 1 while the entry waits to be written
    char szFileName[13] = {}; // "%02u-%02u-%02u.LOG": month, day, two-digit year
    char szLine[80] = {};     // "%02u:%02u:%02u %-25s %-40s", at most 79 characters
};

struct CONFIRM_LOG
{
    uint8_t bOpen = 0;
    CONFIRM_LOG_ENTRY entries[kConfirmLogEntries];
    int32_t nWriteIndex = 0; // the next entry to fill
    int32_t nFlushIndex = 0; // the next entry to write out
    std::string strFolder;   // the data folder + "CONFIRM" + separator
    uint8_t bFolderPresent = 0;
};

// Closed, no folder, nothing waiting.
void ConfirmLogInit(CONFIRM_LOG& log);
// dataFolder ends with a separator. 2 when already open, 5 when it has no CONFIRM folder (logging
// then stays off without errors), else 0.
int ConfirmLogOpen(CONFIRM_LOG& log, const std::string& dataFolder);
// Queues "hh:mm:ss name text" of the moment given; the text is cut to 39 characters, the line to
// 79. 0 when queued or when there is no folder, 3 when closed, 1 when the ring stays full after a
// flush (the entry is lost).
int ConfirmLogAdd(CONFIRM_LOG& log, const std::string& name, const std::string& text,
                  const CTime& now = CTime::GetCurrentTime());
// Writes every waiting entry in order, each to its day's file. 0, or 6 when a file could not be
// opened or written; that entry and those after it keep waiting.
int ConfirmLogFlush(CONFIRM_LOG& log);
// 0 when not open; otherwise flushes, empties the ring, closes and returns the flush result.
int ConfirmLogClose(CONFIRM_LOG& log);
