/*
 * Queues confirmation lines in a ring and appends them to daily files on a flush. Adding fills the
 * entry at the write index, flushing empties the one at the flush index, and both wrap at the end
 * of the array. The bUsed flag tells a full ring from an empty one, since the two indexes are
 * equal in both cases.
 */
#include "core/ConfirmLog.h"

#include "platform/CFile.h"
#include "platform/CFileFind.h"
#include "platform/PathMap.h"

#include <fmt/printf.h>

#include <cstring>

namespace
{
void EmptyRing(CONFIRM_LOG& log)
{
    for (CONFIRM_LOG_ENTRY& entry : log.entries)
        entry.bUsed = 0;
    log.nWriteIndex = 0;
    log.nFlushIndex = 0;
}

template <size_t N>
void CopyCut(char (&destination)[N], const std::string& text)
{
    const size_t count = std::min(text.size(), N - 1);
    std::memcpy(destination, text.data(), count);
    destination[count] = '\0';
}

bool AppendLine(CFile& file, const CONFIRM_LOG_ENTRY& entry)
{
    try
    {
        file.Write(entry.szLine, static_cast<unsigned>(std::strlen(entry.szLine)));
        file.Write("\r\n", 2);
        return true;
    }
    catch (const CFileException&)
    {
        return false;
    }
}

bool OpenForAppend(CFile& file, const std::string& path)
{
    if (!file.Open(path, CFile::modeWrite | CFile::modeCreate | CFile::modeNoTruncate))
        return false;
    try
    {
        file.SeekToEnd();
        return true;
    }
    catch (const CFileException&)
    {
        file.Abort();
        return false;
    }
}
} // namespace

void ConfirmLogInit(CONFIRM_LOG& log)
{
    log.bOpen = 0;
    log.bFolderPresent = 0;
    log.strFolder.clear();
    EmptyRing(log);
}

int ConfirmLogOpen(CONFIRM_LOG& log, const std::string& dataFolder)
{
    if (log.bOpen)
        return kConfirmLogAlreadyOpen;
    const std::string folder = dataFolder + "CONFIRM";
    CFileFind find;
    if (!find.FindFile(folder))
    {
        log.bFolderPresent = 0;
        return kConfirmLogNoFolder;
    }
    log.strFolder = folder + "/";
    log.bOpen = 1;
    log.bFolderPresent = 1;
    EmptyRing(log);
    return kConfirmLogOk;
}

int ConfirmLogAdd(CONFIRM_LOG& log, const std::string& name, const std::string& text, const CTime& now)
{
    // Tested before bOpen, so that a missing folder gives no error. Closing leaves bFolderPresent
    // set, which is how a log closed after use gets the not-open result below.
    if (!log.bFolderPresent)
        return kConfirmLogOk;
    if (!log.bOpen)
        return kConfirmLogNotOpen;
    if (log.entries[log.nWriteIndex].bUsed)
        ConfirmLogFlush(log);
    CONFIRM_LOG_ENTRY& entry = log.entries[log.nWriteIndex];
    // The entry is looked at again instead of the flush result. In a full ring this is also the
    // oldest entry, so a flush that wrote even one line before failing has made room here.
    if (entry.bUsed)
        return kConfirmLogFull;

    const std::tm local = now.Local();
    // 7 March 2025 gives "03-07-25.LOG", 12 characters, which just fits the field with its NUL.
    CopyCut(entry.szFileName, fmt::sprintf("%02u-%02u-%02u.LOG", local.tm_mon + 1, local.tm_mday,
                                           (local.tm_year + 1900) % 100));
    // A name longer than 29 characters pushes the line past its 79; the end is cut.
    CopyCut(entry.szLine, fmt::sprintf("%02u:%02u:%02u %-25s %-40s", local.tm_hour, local.tm_min,
                                       local.tm_sec, name, text.substr(0, 39)));
    entry.bUsed = 1;
    log.nWriteIndex = (log.nWriteIndex + 1) % kConfirmLogEntries;
    return kConfirmLogOk;
}

int ConfirmLogFlush(CONFIRM_LOG& log)
{
    CFile file;
    std::string openName;
    int result = kConfirmLogOk;
    for (;;)
    {
        CONFIRM_LOG_ENTRY& entry = log.entries[log.nFlushIndex];
        if (!entry.bUsed)
            break;
        // The file stays open while entries share a name; entries from both sides of midnight make
        // it change files.
        if (!file.IsOpen() || !SameNameIgnoringCase(openName, entry.szFileName))
        {
            file.Abort();
            openName = entry.szFileName;
            if (!OpenForAppend(file, log.strFolder + entry.szFileName))
            {
                result = kConfirmLogWriteFailed;
                break;
            }
        }
        if (!AppendLine(file, entry))
        {
            result = kConfirmLogWriteFailed;
            break;
        }
        // Freed only after the line is written. On a failure the flag and the flush index stay as
        // they are, and the next flush starts with the same entry.
        entry.bUsed = 0;
        log.nFlushIndex = (log.nFlushIndex + 1) % kConfirmLogEntries;
    }
    file.Abort();
    return result;
}

int ConfirmLogClose(CONFIRM_LOG& log)
{
    if (!log.bOpen)
        return kConfirmLogOk;
    const int result = ConfirmLogFlush(log);
    // Entries that the flush could not write are dropped here; the returned result is the only
    // sign of it.
    EmptyRing(log);
    log.bOpen = 0;
    return result;
}
