/*
 * Turns each text into one prefixed line and appends it to the file named after the day of
 * writing. Start must come first, since Write does nothing while the log is disabled or has no
 * name.
 */
#include "core/CDailyDebugLog.h"

#include "core/DebugLog.h"
#include "core/ExclusiveAppend.h"
#include "platform/ProcessClock.h"

#include <fmt/printf.h>

void CDailyDebugLog::Start(const std::string& folder, const std::string& name, const std::string& tag)
{
    m_strFolder = folder;
    // The empty test comes first because back() on an empty string is undefined.
    if (m_strFolder.empty() || (m_strFolder.back() != '/' && m_strFolder.back() != '\\'))
        m_strFolder += '/';
    m_strName = name;
    m_strTag = tag;
    m_bEnabled = 1;
}

std::string CDailyDebugLog::GetFilePath(const CTime& day) const
{
    // With the name "x", 7 March 2024 gives "03-07-2024.x.log".
    return fmt::sprintf("%s%02u-%02u-%u.%s.log", m_strFolder, day.GetMonth(), day.GetDay(), day.GetYear(),
                        m_strName);
}

void CDailyDebugLog::Write(const std::string& text)
{
    Write(text, CTime::GetCurrentTime(), GetProcessRunningMs());
}

void CDailyDebugLog::Write(const std::string& text, const CTime& now, uint64_t runningMs)
{
    if (!m_bEnabled || m_strName.empty())
        return;
    // The same moment picks the file and forms the prefix, so a line written around midnight
    // cannot have the two disagree.
    AppendToExclusiveFile(GetFilePath(now), {FormatDebugLogPrefix(m_strTag, now, runningMs), text, "\r\n"},
                          kDebugLogBusyLimitMs);
}
