#pragma once

#include "platform/CTime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CAudioFileHeader;
class CMyAsyncSocket;
class CIniCache;
struct INGEST_ENGINE_LINK;

// The program's settings that the video lines follow, as start-up read them.
struct VIDEO_SETTINGS
{
    int32_t nPlayVideoSdnTimeoutSeconds = 20;     // [Marex] "Play Video SDN Communication Timeout In Seconds"
    bool bAllowPlayVideoLookAhead = true;         // [Automation] "Allow Play Video Command Look Ahead"
    int32_t nAddToEndTimeOfPlayVideoMs = 200;     // [Automation] "Add To End Time Of Play Video Commands In MS"
    bool bMulticolumnAudioInfo = false;           // [Automation] "MulticolumnAudioInfo"
    bool bHideAudioPathsExtensions = false;       // [Automation] "HideAudioPathsExtensions"
    bool bEnableTextDisplayDialog = false;        // [Live-Read-Announcements] "EnableTextDisplayDialog"
    bool bTextToDisplayDescription = false;       // [Live-Read-Announcements] "Text To Display" is "Description"
    bool bSendAutomationErrorsEmail = false;      // the automation-error alert switch
    std::string strDefaultAudioFolder;            // ends with a separator
    // Record lines.
    int32_t nVideoRecordingMode = 0;              // [Automation] "Video Recording Mode": None 0, Merlin 1, Marex 2
    int32_t nRecordStartupDelayMs = 20000;        // [Marex] "Record Startup Delay In MS"
    int32_t nRecordVideoSdnTimeoutSeconds = 90;   // [Marex] "Record Video SDN Communication Timeout In Seconds"
    std::string strHomeFolder;                    // the capture and muxing programs' folder
};

// The local six-pane text display of live reads; panes are numbered from 1.
class ITextDisplay
{
public:
    virtual ~ITextDisplay() = default;
    virtual void ClearAll() = 0;
    virtual void ClearPane(int nPane) = 0;
    virtual int GetCurrentPane() const = 0;
    virtual void SetCurrentPane(int nPane) = 0;
    virtual void HighlightPane(int nPane) = 0;
    // Puts the text into the current pane and moves on, wrapping to pane 1.
    virtual void AddText(const std::string& text) = 0;
};

// What a video line asks of the common file chooser: the prompt, the settings name (also its help
// topic), the extensions listed, the start folder and name, and extra buttons that act while the
// chooser stays open. On OK the chosen folder and name come back.
struct VIDEO_FILE_CHOICE
{
    std::string strPrompt;
    std::string strSettingsName;
    std::string strExtensions;
    std::string strFolder;
    std::string strName;
    std::vector<std::pair<std::string, std::function<void()>>> buttons;
};

// What the video lines use of the program around them. The application fills one; tests fill
// their own with loopback connections and a clock of their own. An empty function does nothing.
struct VIDEO_SERVICES
{
    const VIDEO_SETTINGS* pSettings = nullptr;
    // The pooled connection of an endpoint, made and connected when missing; null for an empty
    // address, "0.0.0.0" or a connection that cannot be opened. Looked up at each use: the pool
    // may drop a connection between two steps.
    std::function<CMyAsyncSocket*(const std::string& address, int nPort)> GetConnection;
    // Sends a line to both servers (either may be null, which counts as reached); the error
    // text, when given, receives the message of a server that was not reached.
    std::function<bool(CMyAsyncSocket* pPrimary, CMyAsyncSocket* pSecondary, const std::string& text,
                       std::string* pError)>
        SendTcpServerString;
    // Sends on one connection with one reconnect.
    std::function<bool(CMyAsyncSocket& socket, const std::string& text)> SendToPlayoutConnection;
    // The last time a reply came for no deck or line of ours: the server is alive.
    std::function<CTime()> ServerAliveTime;
    // An automation-error alert mail with this body; the caller checks the switch.
    std::function<void(const std::string& body)> SendAlertMail;
    // The media header of a video file; null when it has none.
    std::function<std::shared_ptr<CAudioFileHeader>(const std::string& path)> GetHeader;
    // Forgets the kept header of a file, so that the next GetHeader reads the file again.
    std::function<void(const std::string& path)> InvalidateHeader;
    // The local text display, made when missing; null when it cannot be shown.
    std::function<ITextDisplay*()> TextDisplay;
    // The item a deck started, for the now-playing outputs.
    std::function<void(int nDeck, const std::string& file, const std::shared_ptr<CAudioFileHeader>& header)>
        WriteNowPlaying;
    // The full weekday name (0 = Sunday) in the user's locale; none: the C++ user locale's.
    std::function<std::string(int nDay)> WeekdayName;
    // The station's ingest folders: their aliases and paths, in order; none: no folders.
    std::function<void(std::vector<std::string>& aliases, std::vector<std::string>& paths)> IngestFolders;
    // The common file chooser; true on OK with the folder and name chosen. None: nothing chosen.
    std::function<bool(VIDEO_FILE_CHOICE& choice)> ChooseVideoFile;
    // The program's settings store (the Record editors' channel and preset cache); may be null.
    CIniCache* pIni = nullptr;
    // Where the ingest engine answers, how its programs restart, and the client key; false when
    // the engine is not used or no key can be read.
    std::function<bool(INGEST_ENGINE_LINK& link, std::string& key)> IngestEngine;
    // The names of custom commands 1 to 100, in order; none: unnamed.
    std::function<std::vector<std::string>()> CustomCommandNames;
    // Opens the topmost encoder-jammed warning with the message, over the main window.
    std::function<void(const std::string& message)> ShowEncoderJammed;

    const VIDEO_SETTINGS& Settings() const
    {
        static const VIDEO_SETTINGS defaults;
        return pSettings ? *pSettings : defaults;
    }
};

// Registers the video playlist commands (types 59, 61, 63, 64, 65, 67, 69 and 72) with the automation
// command factory; their lines use the services, which must outlive them. Null puts the
// placeholders back.
void RegisterVideoCommands(const VIDEO_SERVICES* pServices);
