/*
 * Appends time-stamped lines to the program's daily log or to the log of one deck, and puts lists
 * of audio devices into the same logs. A null deck selects the program's log and its switch;
 * otherwise the deck supplies the switch, the file name and parts of the prefix. WriteTraceLog
 * does the writing, and the device methods only build the text for it.
 */
#include "shell/app/AppStrings.h"
#include "audio/AudioDeviceList.h"
#include "shell/app/CQVApp.h"
#include "core/CFileString.h"
#include "platform/Processes.h"

#include <fmt/printf.h>

#include <algorithm>
#include <unistd.h>

namespace
{

// The running program's file, at most 300 characters.
std::string ProgramFilePath()
{
    char path[301] = {};
    // readlink adds no terminator, so the string is built from the returned length. On failure the
    // length is negative and the result is empty.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

std::string TraceLogFileName(const std::string& folder, const CTime& day, const TRACE_LOG_DECK* deck)
{
    if (!deck)
        return fmt::sprintf("%sApp_%d_%d_%d.log", folder, day.GetYear(), day.GetMonth(), day.GetDay());
    // Decks count from 0 but are named from 1: deck 0 without a playlist name gets a file that
    // starts with "1_" and ends with "Playlist_ply.LOG".
    return fmt::sprintf("%s%d_%d_%d_%d_", folder, deck->nDeckNumber + 1, day.GetYear(), day.GetMonth(),
                        day.GetDay()) +
           (deck->strPlaylistName.empty() ? "Playlist_ply" : deck->strPlaylistName) + ".LOG";
}

// "-d:hh:mm:ss" since a running deck was started; empty otherwise.
std::string RunningTimePart(const TRACE_LOG_DECK* deck, const CTime& now)
{
    if (!deck || !deck->bRunning || !deck->bHasWindow)
        return {};
    // A start time later than now counts as 0. As an example, 93784 seconds are 1 day, 2 hours, 3
    // minutes and 4 seconds and give "- 1:02:03:04", the day padded to two places.
    const int64_t elapsed = std::max<int64_t>(now - deck->lastStarted, 0);
    return fmt::sprintf("-%2d:%02d:%02d:%02d", elapsed / 86400, elapsed / 3600 % 24, elapsed / 60 % 60,
                        elapsed % 60);
}


} // namespace

void CQVApp::WriteTraceLog(std::string message, int /*nUnused*/, const TRACE_LOG_DECK* deck)
{
    const CTime now = m_clock.Now();
    const uint64_t tick = m_clock.Tick();
    if (deck ? !deck->bLogEnabled : !m_bAppTraceLog)
        return;
    const std::string linePart = deck ? fmt::sprintf("%d-", deck->nCurrentLine + 1) : std::string();
    const std::string prefix = fmt::sprintf("%llu %s%02d:%02d:%02d%s ", static_cast<unsigned long long>(tick),
                                            linePart, now.GetHour(), now.GetMinute(), now.GetSecond(),
                                            RunningTimePart(deck, now));

    // Opened and closed for every line, so the log survives a crash up to its last line and
    // other copies of the program can append between lines.
    const std::string fileName = TraceLogFileName(m_strLogsPath, now, deck);
    // modeNoTruncate keeps the existing lines when modeCreate meets a file that is already there;
    // without it each message would wipe the log.
    const unsigned flags = CFile::modeWrite | CFile::modeCreate | CFile::modeNoTruncate | CFile::typeText;
    CFileString file;
    // If both tries fail the message is dropped silently. The hour mark below is then untouched,
    // so the next line that gets through still brings the heading.
    if (!file.Open(fileName, flags) && !file.Open(fileName, flags))
        return;
    file.Seek(0, CFile::end);

    // Slot 0 belongs to the program and deck n uses n + 1, with the window's index preferred when
    // there is a window. An index outside the array only skips the heading; the message is still
    // written.
    const int index = !deck ? 0 : (deck->bHasWindow ? deck->nWindowDeckIndex : deck->nDeckNumber) + 1;
    if (index >= 0 && index < kTraceLogCount && m_lastTraceHour[index] != now.GetHour())
    {
        m_lastTraceHour[index] = now.GetHour();
        file.WriteString(prefix + "EXE: " + ProgramFilePath() + "\n");
        file.WriteString(prefix + "ROOT DIRECTORY: " + m_stationConfig.szHomeFolder + "\n");
        file.WriteString(prefix + "VERSION: " + kVersionText + "\n");
    }
    file.WriteString(prefix + message + "\n");
    file.Close();
}

// Needs its own switch as well as the one WriteTraceLog checks, whereas the list of input devices
// depends on the latter alone.
void CQVApp::LogAudioOutDevices(const std::vector<std::string>& deviceNames, int nUnused,
                                const TRACE_LOG_DECK* deck)
{
    if (!m_bLogAllAudioChannelDescriptions)
        return;
    WriteTraceLog(AudioDeviceListText("        List of all audio Out devices:\n", deviceNames), nUnused, deck);
}

void CQVApp::LogAudioInDevices(const std::vector<std::string>& deviceNames, int nUnused,
                               const TRACE_LOG_DECK* deck)
{
    WriteTraceLog(AudioDeviceListText("        List of all audio In devices:\n", deviceNames), nUnused, deck);
}

int CQVApp::FindOrTerminateProcess(const std::string& fileName, bool bCheckOnly)
{
    return KillProcessByName(fileName, bCheckOnly);
}
