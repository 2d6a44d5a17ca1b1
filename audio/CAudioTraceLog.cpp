/*
 * Appends trace lines to a text file whose name carries the local date and hour. Write stamps the
 * text, then under m_lock derives the file name from the path and opens, extends and closes the
 * file. The same lock guards the path, so SetPath may be called while other threads write.
 */
#include "audio/CAudioTraceLog.h"

#include "core/files/CFTPFile.h"
#include "core/TickCount.h"
#include "platform/AudioLibraryErrors.h"

#include <fmt/printf.h>

CAudioTraceLog::CAudioTraceLog(std::function<std::time_t()> now) : m_now(std::move(now))
{
    // An empty std::function would throw when called, so Write can rely on m_now.
    if (!m_now)
        m_now = [] { return std::time(nullptr); };
}

CAudioTraceLog::~CAudioTraceLog()
{
    // The sink holds a pointer to this object and must not outlive it.
    ClearAudioLibraryErrorSink(this);
}

void CAudioTraceLog::TakeAudioLibraryErrors()
{
    SetAudioLibraryErrorSink(this, [this](const std::string& line) { Write(0, line); });
}

void CAudioTraceLog::SetPath(const std::string& path)
{
    std::lock_guard guard(m_lock);
    m_strPath = path;
}

std::string CAudioTraceLog::GetPath() const
{
    std::lock_guard guard(m_lock);
    return m_strPath;
}

namespace
{
std::string HourlyName(std::string base, const std::tm& local)
{
    // The ending is matched in lower case only: "Audio.TXT" keeps it and becomes
    // "Audio.TXT_2024_5_7_14.txt".
    if (base.size() >= 4 && base.compare(base.size() - 4, 4, ".txt") == 0)
        base.resize(base.size() - 4);
    return fmt::sprintf("%s_%d_%d_%d_%d.txt", base, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                        local.tm_hour);
}
} // namespace

std::string CAudioTraceLog::FileNameFor(const std::tm& local) const
{
    // GetPath takes m_lock, so Write, which already holds it, calls HourlyName directly.
    return HourlyName(GetPath(), local);
}

void CAudioTraceLog::Write(uintptr_t nChannelId, const std::string& text)
{
    if (!m_bOn)
        return;
    const std::time_t now = m_now();
    std::tm local{};
    // One time value serves both the line and the file name, so a line stamped 14:59:59 lands in
    // the file of hour 14 even if the lock is won later.
    localtime_r(&now, &local);
    const std::string line = fmt::sprintf("%d\t  CAudioObject:%X %02d:%02d:%02d %s\n",
                                          static_cast<long long>(GetTickCount64Ms()), nChannelId, local.tm_hour,
                                          local.tm_min, local.tm_sec, text);
    // One writer at a time, so that lines from the devices' threads land whole.
    std::lock_guard guard(m_lock);
    if (m_strPath.empty())
        return;
    try
    {
        CFTPFile file;
        const size_t separator = m_strPath.find_last_of("\\/");
        if (separator != std::string::npos)
            file.CreateDirectoryPath(m_strPath.substr(0, separator));
        if (!file.Open(HourlyName(m_strPath, local),
                       CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::typeText))
            return;
        // The open keeps existing content, so without this the line would overwrite the start of
        // the file.
        file.SeekToEnd();
        file.WriteString(line);
        file.Close();
    }
    catch (...)
    {
        // A trace line that cannot be written is lost; the caller never hears of it.
    }
}
