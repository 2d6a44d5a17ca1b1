// End times of a line for the deck's time columns, cached for the refresh interval, and the
// column texts of times and lengths.
#include "automation/commands/CPlaylistCommand.h"

#include "automation/AutomationServices.h"
#include "automation/playlist/CPlaylist.h"

#include <fmt/printf.h>

namespace
{

constexpr int64_t kMsPerHour = 3600000;
constexpr int64_t kMsPerMinute = 60000;

} // namespace

// Each form is padded to eight characters so the column lines up: 3,725,000 ms gives " 1:02:05",
// 65,000 gives "    1:05" and 0 gives "     :00".
std::string FormatColumnTime(int64_t ms)
{
    const int h = static_cast<int>(ms / kMsPerHour);
    const int m = static_cast<int>((ms / kMsPerMinute) % 60);
    const int s = static_cast<int>((ms / 1000) % 60);
    if (h != 0)
        return fmt::sprintf("%2d:%02d:%02d", h, m, s);
    if (m != 0)
        return fmt::sprintf("   %2d:%02d", m, s);
    return fmt::sprintf("     :%02d", s);
}

// With bMinutesOnly the hours are folded into the minutes, so 3,725,000 ms gives " 62:05".
// Anything under a full second gives an empty text, unlike FormatColumnTime, which shows ":00".
std::string FormatColumnLength(int64_t ms, bool bMinutesOnly)
{
    const int h = static_cast<int>(ms / kMsPerHour);
    const int m = static_cast<int>((ms / kMsPerMinute) % 60);
    const int s = static_cast<int>((ms / 1000) % 60);
    if (!bMinutesOnly && h != 0)
        return fmt::sprintf("%2d:%02d:%02d", h, m, s);
    if (h != 0 || m != 0)
        return bMinutesOnly ? fmt::sprintf("%3d:%02d", h * 60 + m, s) : fmt::sprintf("   %2d:%02d", m, s);
    if (s != 0)
        return fmt::sprintf("     :%02d", s);
    return {};
}

// Counts in whole seconds: 13:02:05 gives 46,925,000.
int64_t CPlaylistCommand::NowMsOfDay() const
{
    const CTime now = Services().GetNow();
    return (now.GetHour() * 3600LL + now.GetMinute() * 60LL + now.GetSecond()) * 1000LL;
}

int64_t CPlaylistCommand::GetEndTime(int nLine)
{
    const AUTOMATION_SERVICES& services = Services();
    const uint64_t tick = services.GetTick();
    // A last refresh of 0 means nothing has been calculated since the last reset, so the cached
    // value isn't used whatever the tick.
    if (m_n64LastRefresh != 0 && tick - static_cast<uint64_t>(m_n64LastRefresh) < static_cast<uint64_t>(services.nEndTimeRefreshMs))
        return m_n64CachedEndTime;
    m_n64LastRefresh = static_cast<int64_t>(tick);
    m_bTimesClearedByPass = false;
    // A stale cache is computed afresh, not returned as it stands.
    m_n64CachedEndTime = 0;
    m_n64CachedEndTime = CalculateEndTime(nLine);
    return m_n64CachedEndTime;
}

int64_t CPlaylistCommand::CalculateEndTime(int nLine)
{
    if (m_n64CachedEndTime != 0)
        return m_n64CachedEndTime;
    int64_t end = 0;
    if (!m_pPlaylist || (m_pPlaylist->m_bRunning && m_pPlaylist->m_nCurrentCommand == nLine))
        end = NowMsOfDay();
    else if (CPlaylistCommand* pPrevious = PreviousLine(nLine))
        end = pPrevious->GetEndTime(nLine - 1);
    else
        end = 1; // 0 would read as nothing cached
    m_n64CachedEndTime = end;
    return end;
}

int64_t CPlaylistCommand::RecalculateEndTime(int nLine)
{
    return GetEndTime(nLine);
}

// Both values must go: the tick makes GetEndTime calculate again, and the zeroed time keeps a
// direct call of CalculateEndTime from returning the old result.
int CPlaylistCommand::ResetTimes()
{
    m_n64CachedEndTime = 0;
    m_n64LastRefresh = 0;
    return 1;
}

// A line starts when the one before it ends; a line with none before it gets 0.
int64_t CPlaylistCommand::GetStartTime(int nLine)
{
    CPlaylistCommand* pPrevious = PreviousLine(nLine);
    return pPrevious ? pPrevious->GetEndTime(nLine - 1) : 0;
}

int64_t CPlaylistCommand::GetLengthMs(int)
{
    return 0;
}

void CPlaylistCommand::FormatLength(std::string& text, int nLine, bool bMinutesOnly)
{
    text = FormatColumnLength(GetLengthMs(nLine), bMinutesOnly);
}

void CPlaylistCommand::FormatStartTime(std::string& text, int nLine, bool bForce)
{
    text = m_bHasTimes || bForce ? FormatColumnTime(GetStartTime(nLine)) : std::string();
}

void CPlaylistCommand::FormatEndTime(std::string& text, int nLine, bool bForce)
{
    text = m_bHasTimes || bForce ? FormatColumnTime(GetEndTime(nLine)) : std::string();
}
