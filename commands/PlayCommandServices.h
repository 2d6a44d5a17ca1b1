#pragma once

#include "core/AudioFileTypes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CAudioFileHeader;
class CAudioFileHeaderCache;
class CMyAsyncSocket;

// The program's settings that the play lines follow, as start-up read them (section, key and
// default beside each). The age limits of the metadata, the overlap minimum and the negative
// timer come from the rotation engine's and the play engine's settings.
struct PLAY_COMMAND_SETTINGS
{
    bool bMulticolumnAudioInfo = false;              // [Automation] "MulticolumnAudioInfo"
    bool bHideAudioPathsExtensions = false;          // [Automation] "HideAudioPathsExtensions"
    bool bDisplayHundredthsInParameterColumn = false; // [Automation] "DisplayHundredthsInParameterColumn"
    bool bMp3AllowInPlaylist = false;                // [Automation] "mp3allowinplaylist"
    bool bPlayWaveNameCodeCanStoreRotations = false; // [Automation] "PlayWaveNameCodeCanStoreRotations"
    bool bObeyStartAndStopDates = false;             // [Automation] "ObeyStartAndStopDates"
    int nBeHereAtMarginSeconds = 3;                  // [Automation] "BeHereAt Margin In Seconds"
    int nBeHereAtToleranceSeconds = 5;               // [Automation] "BeHereAtTolerance"
    int nFadeToStopMaxMs = 5000;                     // [TalkOver] "FadeToStopMaxTimeInSeconds" × 1000
    int nNotAskingForDataOutput = 250;               // [Automation] "Audio Card Not Asking For Data Output Channel"
    bool bTextToDisplayDescription = false;          // [Live-Read-Announcements] "Text To Display" is "Description"
    bool bVerbosePlayCommandLogging = false;         // [Log] "Verbose Play Command Logging"
    bool bLogAllAudioChannelDescriptions = false;    // [Automation] "Log All Audio Channel Descriptions"
    std::string strAudioFileTypes = kProgramAudioFileTypes;
    int nSilenceSenseAutoResetSeconds = 600;         // [Automation] "Silence Sense Auto Reset In Seconds"
};

// What the Play Wave editor asks of the audio-file chooser: the prompt, the settings name (also
// its help topic), the extensions listed, and on OK the chosen folder (ending with a separator)
// and name.
struct PLAY_FILE_CHOICE
{
    std::string strPrompt;
    std::string strSettingsName;
    std::string strExtensions;
    bool bHideTextFiles = true;
    std::string strFolder;
    std::string strName;
    // Longer names are neither listed nor accepted; 0 for any length.
    int nMaxNameLength = 0;
    bool bMacrosButton = true;
    // A second name field, shown under its label; a click on a listed file puts the click text
    // back into it, and "&View Rotation" picks an entry of the chosen rotation (folder + name)
    // into it through ViewRotation.
    bool bSecondField = false;
    std::string strSecondLabel;
    std::string strSecondField;
    std::string strItemClickText;
    std::function<bool(const std::string& rotation, std::string& entry)> ViewRotation;
};

// The three texts of an imported log event, as the log-line dialog shows them; on OK it gives
// back the line and the log's file name.
struct IMPORT_LOG_LINE
{
    std::string strLine;
    std::string strFile;
    std::string strAudioFile;
};

// What the play lines use of the program around them. The application fills one; tests fill
// their own. An empty function does nothing (or answers no / none).
struct PLAY_COMMAND_SERVICES
{
    const PLAY_COMMAND_SETTINGS* pSettings = nullptr;
    CAudioFileHeaderCache* pHeaderCache = nullptr;
    // The now-playing outputs: deck number + 1, file, header, import-log line and file, code
    // letter and status text (both empty for a start).
    std::function<void(int nDeck, const std::string& file, const CAudioFileHeader* pHeader,
                       const std::string& logLine, const std::string& logFile, const std::string& code,
                       const std::string& status)>
        WriteNowPlaying;
    // The application's socket pool: the client of that address and port, made (and its
    // connection started) when asked; null for none. Drop closes and forgets one.
    std::function<CMyAsyncSocket*(const std::string& address, int nPort, bool bCreate, bool bConnect)>
        GetTcpConnection;
    std::function<void(CMyAsyncSocket*& pSocket)> DropTcpConnection;
    // Sends one text on the socket, waiting at most the socket's own bound; empty: the socket's
    // SendString.
    std::function<bool(CMyAsyncSocket& socket, const std::string& text)> SendString;
    // Pulses an output channel of the station's channel set.
    std::function<void(int nChannel, int nLengthMs, bool bState)> PulseOutput;
    // The live-read text display; nothing until it exists.
    std::function<void(const std::string& text)> ShowTextDisplay;
    // The audio-file chooser; true on OK with the folder and name chosen.
    std::function<bool(PLAY_FILE_CHOICE& choice)> ChooseAudioFile;
    // "Select File in Rotation" on a rotation list, opened on the entry; true on OK with the
    // entry chosen.
    std::function<bool(const std::string& rotation, std::string& entry)> ChooseRotationEntry;
    // The log-line dialog; true on OK with the line and file taken back.
    std::function<bool(IMPORT_LOG_LINE& texts)> EditImportLogLine;
    // The full weekday name (0 = Sunday) in the user's locale; empty: the C++ user locale's.
    std::function<std::string(int nDay)> WeekdayName;
    // The record name macros "!00" to "!99" of [RecordByNameMacros]; none: every one is empty.
    const std::array<std::string, 100>* pRecordNameMacros = nullptr;
    // Starts an outside program from its argument vector in the folder without waiting for it:
    // 0, or the errno of the failed start. None: the platform's own start.
    std::function<int(const std::vector<std::string>& args, const std::string& folder)> StartProgram;

    const PLAY_COMMAND_SETTINGS& Settings() const
    {
        static const PLAY_COMMAND_SETTINGS defaults;
        return pSettings ? *pSettings : defaults;
    }
};

// Registers the play lines (types 0, 23, 36, 41 and 71), Splice, Text To Wave, the recording
// lines (Record By Name/Code 1, Silence Sense 73, AutoRecord 37) and Run (52) with the automation
// command factory; its lines use the services, which must outlive them. Null puts the
// placeholder back.
void RegisterPlayCommands(const PLAY_COMMAND_SERVICES* pServices);
