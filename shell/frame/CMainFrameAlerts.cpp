/*
 * Keeps the alert state behind the main frame's alert pane, fed by text files in a shared folder.
 * CheckAlerts thins the folder out to one file and takes up its first line when the path is new;
 * PaneText makes that line blink, and ReadAlertFile fetches the rest for the popup. Two paths are
 * kept apart: m_strCurrentAlertFile remembers the file last taken up, while m_strAlertPopupFile
 * names the one to read and is emptied on clearing.
 */
#include "shell/frame/CMainFrameAlerts.h"

#include "core/CFileString.h"
#include "core/PathText.h"

#include <filesystem>
#include <fmt/printf.h>

namespace fs = std::filesystem;

CMainFrameAlerts::CMainFrameAlerts(std::string alertFolder, Beeper beeper)
    : m_strAlertFolder(std::move(alertFolder)), m_beeper(std::move(beeper))
{
}

void CMainFrameAlerts::CheckAlerts()
{
    // Every workstation deletes all but the newest, so the shared folder converges on one file.
    std::error_code error;
    fs::path kept;
    fs::file_time_type keptTime{};
    // The error-code overloads keep a missing folder from throwing. The loop then finds nothing,
    // and the alert is cleared as for an empty folder.
    for (fs::directory_iterator it(m_strAlertFolder, error), endIt; !error && it != endIt; it.increment(error))
    {
        std::error_code entryError;
        if (it->is_directory(entryError))
            continue;
        const fs::file_time_type time = it->last_write_time(entryError);
        if (kept.empty())
        {
            kept = it->path();
            keptTime = time;
        }
        else if (time >= keptTime)
        {
            fs::remove(kept, entryError);
            kept = it->path();
            keptTime = time;
        }
        else
            fs::remove(it->path(), entryError);
    }

    bool bNewAlert = false;
    if (kept.empty())
        ClearAlert();
    else
    {
        const std::string path = m_strAlertFolder + kept.filename().string();
        // Only the path is compared, so a new alert needs a different file name from the last one
        // taken up.
        if (CompareNoCase(path, m_strCurrentAlertFile) != 0)
        {
            m_strAlertPopupFile = path;
            CFileString file;
            if (file.Open(path, CFile::modeRead | CFile::shareDenyNone))
            {
                std::string line;
                file.ReadString(line);
                const size_t lf = line.find('\n');
                if (lf != std::string::npos)
                    line.resize(lf);
                m_strAlertText = line;
                // Set only after a successful open, so a file that could not be opened is tried
                // again at the next check.
                m_strCurrentAlertFile = path;
                m_bAlertActive = 1;
                bNewAlert = true;
            }
        }
    }

    // With repeat on, an active alert beeps at each check, otherwise only when newly taken up.
    if (m_bSound && (bNewAlert || (m_bRepeat && m_bAlertActive)) && m_beeper)
    {
        m_beeper(1000, 100);
        m_beeper(400, 100);
    }
}

void CMainFrameAlerts::ClearAlert()
{
    // The current file is kept, so a cleared alert stays cleared until another file arrives.
    m_strAlertText.clear();
    m_strAlertPopupFile.clear();
    m_bAlertActive = 0;
}

void CMainFrameAlerts::ClearAlertForAllUsers()
{
    std::error_code error;
    fs::remove(m_strCurrentAlertFile, error);
    ClearAlert();
}

bool CMainFrameAlerts::ReadAlertFile(std::string& text) const
{
    if (m_strAlertPopupFile.empty())
        return true;
    text.clear();
    CFileString file;
    if (!file.Open(m_strAlertPopupFile, CFile::modeRead | CFile::shareDenyNone))
        return false;
    std::string line;
    // The first line is read and dropped, as the pane shows it.
    if (file.ReadString(line))
        while (file.ReadString(line))
            text += line;
    file.Close();
    return true;
}

std::string CMainFrameAlerts::PaneText(uint64_t tick) const
{
    // Ticks 200 to 399 give phase 1 and the text, ticks 400 to 599 give phase 2 and a blank.
    return m_bAlertActive && (tick / 200) % 2 == 1 ? m_strAlertText : std::string();
}

std::string ExpandAlertLineBreaks(const std::string& text)
{
    std::string result;
    for (char c : text)
    {
        result += c;
        if (c == '\r')
            result += '\n';
    }
    return result;
}

void WriteHeartBeatFile(const std::string& path, int nHour, int nMinute, int nSecond)
{
    CFile file;
    if (!file.Open(path, CFile::modeWrite | CFile::shareDenyNone | CFile::modeCreate | CFile::modeNoTruncate))
        return;
    try
    {
        // Zero padding keeps the length at 8, so 7:05:09 becomes "07:05:09" and covers the old
        // time completely.
        const std::string text = fmt::sprintf("%02d:%02d:%02d", nHour, nMinute, nSecond);
        file.Write(text.data(), static_cast<unsigned>(text.size()));
        file.Close();
    }
    catch (...)
    {
        // An outside watchdog reads this file; a failed write simply shows up there as a stale time.
        file.Abort();
    }
}
