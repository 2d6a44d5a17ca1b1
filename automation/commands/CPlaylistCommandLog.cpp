// A line's entries in its deck's tech log.
#include "automation/commands/CPlaylistCommand.h"

#include "automation/AutomationServices.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/playlist/IPlaylistView.h"

#include <fmt/printf.h>

namespace
{

constexpr uint64_t kLogHeaderIntervalMs = 3600000;
constexpr size_t kMaxProgramPath = 300;

} // namespace

// Drops the text quietly when there is no deck or view, the tech log is off or nFlag is 0, so
// callers need not test for a view first.
void CPlaylistCommand::LogEvent(int nLine, const std::string& text, int nFlag)
{
    if (!m_pPlaylist || !m_pPlaylist->m_pView || !m_pPlaylist->m_bTechLog || nFlag == 0)
        return;
    m_pPlaylist->m_pView->TechLog().WriteEvent(text, nLine);
}

void CPlaylistCommand::LogStart(int nLine)
{
    if (!m_pPlaylist || !m_pPlaylist->m_bTechLog)
        return;
    std::string name;
    std::string parameters;
    GetName(name);
    GetParameters(parameters, nLine);
    LogStartAs(nLine, name + " " + parameters);
}

// The header goes out before the text so that it stands above the entry it introduces. The view is
// tested here because WriteLogHeader dereferences it without a check.
void CPlaylistCommand::LogStartAs(int nLine, const std::string& text)
{
    if (!m_pPlaylist || !m_pPlaylist->m_bTechLog)
        return;
    if (m_pPlaylist->m_pView)
        WriteLogHeader(nLine);
    LogEvent(nLine, text, 1);
}

void CPlaylistCommand::WriteLogHeader(int nLine)
{
    IPlaylistView& view = *m_pPlaylist->m_pView;
    const AUTOMATION_SERVICES& services = Services();
    const uint64_t tick = services.GetTick();
    // A tick of 0 means no header has been written yet. After one at tick 1,000,000, the next is
    // due from 4,600,000 on, with the first line that logs its start.
    if (view.GetLogHeaderTick() != 0 && tick - view.GetLogHeaderTick() < kLogHeaderIntervalMs)
        return;
    view.SetLogHeaderTick(tick);
    std::string program;
    std::string home;
    std::string version;
    if (services.ProgramIdentity)
        services.ProgramIdentity(program, home, version);
    LogEvent(nLine, fmt::sprintf("EXE: %s", program.substr(0, kMaxProgramPath)), 1);
    LogEvent(nLine, fmt::sprintf("ROOT DIRECTORY: %s", home), 1);
    LogEvent(nLine, fmt::sprintf("VERSION: %s", version), 1);
}
