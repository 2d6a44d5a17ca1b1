/*
 * Holds one set of log settings for the whole program and appends prefixed lines to the file they
 * name. The setters and WriteDebugLog share these settings under one mutex. A write copies the
 * path and builds the prefix while it holds the lock, then appends after releasing it, so a wait
 * for a busy file does not block other threads that change the settings.
 */
#include "core/DebugLog.h"

#include "core/ExclusiveAppend.h"
#include "platform/ProcessClock.h"

#include <fmt/printf.h>

#include <mutex>

namespace
{
struct ProgramDebugLog
{
    std::mutex mutex;
    bool enabled = false;
    std::string path;
    std::string tag;
};

ProgramDebugLog& TheDebugLog()
{
    static ProgramDebugLog log;
    return log;
}
} // namespace

std::string FormatDebugLogPrefix(const std::string& tag, const CTime& now, uint64_t runningMs)
{
    const std::tm local = now.Local();
    // A tag longer than 8 characters is not cut and shifts the columns. A runningMs of 90061001
    // prints as 1.01:01:01.001.
    return fmt::sprintf("%-8s %02u/%02u/%u %02u:%02u:%02u %u.%02u:%02u:%02u.%03u  ", tag,
                        local.tm_mon + 1, local.tm_mday, local.tm_year + 1900, local.tm_hour,
                        local.tm_min, local.tm_sec, runningMs / 86400000u, runningMs / 3600000u % 24,
                        runningMs / 60000u % 60, runningMs / 1000u % 60, runningMs % 1000u);
}

void EnableDebugLog()
{
    std::lock_guard lock(TheDebugLog().mutex);
    TheDebugLog().enabled = true;
}

void DisableDebugLog()
{
    std::lock_guard lock(TheDebugLog().mutex);
    TheDebugLog().enabled = false;
}

void SetDebugLogFile(const std::string& path)
{
    std::lock_guard lock(TheDebugLog().mutex);
    TheDebugLog().path = path;
}

void SetDebugLogTag(const std::string& tag)
{
    std::lock_guard lock(TheDebugLog().mutex);
    TheDebugLog().tag = tag;
}

void WriteDebugLog(const std::string& text)
{
    std::string path;
    std::string line;
    {
        std::lock_guard lock(TheDebugLog().mutex);
        if (!TheDebugLog().enabled)
            return;
        path = TheDebugLog().path;
        line = FormatDebugLogPrefix(TheDebugLog().tag, CTime::GetCurrentTime(), GetProcessRunningMs());
    }
    line += text;
    line += '\n';
    AppendToExclusiveFile(path, {line}, kDebugLogBusyLimitMs);
}
