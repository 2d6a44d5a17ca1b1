/*
 * Appends one line to a trace file when an object is created and another when it is destroyed. A
 * program-wide atomic counter, raised by the constructor and lowered by the destructor, gives the
 * indent, which both lines share.
 */
#include "core/CScopeTrace.h"

#include "platform/CFile.h"
#include "platform/UptimeClock.h"

#include <fmt/printf.h>

#include <atomic>

namespace
{
// How many traces are open, program-wide.
std::atomic<int32_t> g_nTraceDepth{0};
} // namespace

CScopeTrace::CScopeTrace(const std::string& path, const std::string& name)
    : m_start(CTime::GetCurrentTime()), m_nStartTick(ReadUptimeMs32()), m_strName(name), m_strPath(path)
{
    // fetch_add returns the count before this trace, so the outermost gets no indent and one
    // inside it four blanks.
    const int32_t depth = g_nTraceDepth.fetch_add(1);
    m_strIndent.assign(static_cast<size_t>(std::max(depth, 0)) * 4, ' ');
    WriteLine(fmt::sprintf("%s%02d:%02d: %s starting.\r\n", m_strIndent, m_start.GetMinute(), m_start.GetSecond(),
                           m_strName));
}

CScopeTrace::~CScopeTrace()
{
    g_nTraceDepth.fetch_sub(1);
    m_nEndTick = ReadUptimeMs32();
    m_end = CTime::GetCurrentTime();
    // The unsigned difference stays right when the 32-bit tick wraps: from 0xFFFFFFF0 to 0x10 is
    // 32.
    WriteLine(fmt::sprintf("%s%02d:%02d - %02d:%02d: %s took %d msec.\r\n", m_strIndent, m_start.GetMinute(),
                           m_start.GetSecond(), m_end.GetMinute(), m_end.GetSecond(), m_strName,
                           static_cast<int32_t>(m_nEndTick - m_nStartTick)));
}

void CScopeTrace::WriteLine(const std::string& line) const
{
    if (m_strPath.empty())
        return;
    // The destructor also comes through here, so a file exception must not escape.
    try
    {
        CFile file;
        if (!file.Open(m_strPath, CFile::modeReadWrite | CFile::modeCreate | CFile::modeNoTruncate |
                                      CFile::shareDenyNone))
            return;
        file.SeekToEnd();
        file.Write(line.data(), static_cast<unsigned>(line.size()));
        file.Close();
    }
    catch (const CFileException&)
    {
    }
}
