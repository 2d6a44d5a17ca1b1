#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The alert state of the main frame. Any program or person drops a text file into the shared
// "ALERT" folder; every workstation keeps only the newest file there, shows its first line and
// beeps, and shows the rest on request.
class CMainFrameAlerts
{
public:
    // Frequency in Hz and duration in ms of one beep.
    using Beeper = std::function<void(int nFrequency, int nDurationMs)>;

    CMainFrameAlerts(std::string alertFolder, Beeper beeper);

    void SetSound(bool bSound) { m_bSound = bSound; }
    void SetRepeat(bool bRepeat) { m_bRepeat = bRepeat; }

    // Deletes every alert file but the newest (the last found among equally new ones), takes
    // up the survivor when its path is new, and beeps.
    void CheckAlerts();
    void ClearAlert();
    void ClearAlertForAllUsers();
    // The popup text: the lines after the first, run together. False when the file could not
    // be read; the text is left alone when no alert is there to read.
    bool ReadAlertFile(std::string& text) const;
    // The pane text at a tick: the alert text in the odd 200 ms phases while an alert is active.
    std::string PaneText(uint64_t tick) const;

    int32_t m_bAlertActive = 0;
    std::string m_strAlertText;
    std::string m_strCurrentAlertFile;
    std::string m_strAlertPopupFile;

private:
    std::string m_strAlertFolder;
    Beeper m_beeper;
    bool m_bSound = true;
    bool m_bRepeat = true;
};

// Every CR shown as CR LF.
std::string ExpandAlertLineBreaks(const std::string& text);

// Writes the local time "HH:MM:SS" over the first 8 bytes of the heartbeat file, keeping any
// bytes after them. A file that cannot be opened is silently skipped.
void WriteHeartBeatFile(const std::string& path, int nHour, int nMinute, int nSecond);
