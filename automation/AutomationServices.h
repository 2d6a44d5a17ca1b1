#pragma once

#include "audio/PlayEngineSettings.h"
#include "automation/commands/CommandCatalogue.h"
#include "automation/commands/CommandTypes.h"
#include "core/TickCount.h"
#include "platform/CTime.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CCommandDlg;
class CPlaylistCommandSecondaryEventsDlg;
class IDeckLogImport;
class CIniCache;
class IClockSetter;
class IInputChannels;
class CPlaylist;
class CPlayStateWriter;
class CPlaylistCommand;
class CMallowbyView;
class CPlayRotationEngine;

// Answers of a Yes/No/Cancel question.
enum
{
    kAnswerYes = 6,
    kAnswerNo = 7,
    kAnswerCancel = 2,
};

// The primary and secondary playout servers a deck talks to. An empty address or "0.0.0.0" is
// a server that is not configured.
struct PLAYOUT_SERVERS
{
    std::string strPrimaryAddress;
    int nPrimaryPort = 0;
    std::string strSecondaryAddress;
    int nSecondaryPort = 0;
};

bool IsPlayoutServerConfigured(const std::string& address);

// Everything the automation engine uses of the program around it. The application fills one
// for the whole program; tests fill their own with fake clocks and scripted answers. An empty
// function or a null pointer takes the system's own or does nothing, as each says.
struct AUTOMATION_SERVICES
{
    // The act-as-skip flag of each type id ([Automation Commands To Skip]); none: no type.
    const std::array<bool, kPlaylistCommandTypeCount>* pCommandsToSkip = nullptr;
    // [Log] "Verbose Command Advance Logging"; none: off.
    const bool* pVerboseCommandAdvanceLogging = nullptr;
    // [Automation] "Use New Playlist File Format"; none: off.
    const bool* pUseNewPlaylistFileFormat = nullptr;
    // How long a line's cached end time holds; the log import raises it while it runs.
    int64_t nEndTimeRefreshMs = 5000;

    std::function<CTime()> Now;          // the wall clock
    std::function<uint64_t()> TickMs;    // the core's 64-bit tick: end times, tech-log headers
    std::function<uint64_t()> AppTickMs; // the application's own 64-bit tick: command ids

    CIniCache* pSettings = nullptr; // the user's settings; none: every key reads its default
    // The system data folder of the deck files.
    std::function<std::string()> SysdatFolder;
    // The program's writer of the decks' play states and files; none: each playlist has its own.
    CPlayStateWriter* pStateWriter = nullptr;
    // The program's file path, home folder and version for the tech log's hourly header.
    std::function<void(std::string& program, std::string& home, std::string& version)> ProgramIdentity;

    // The command of custom-command entry 0 to 99 bound to the playlist; null when none.
    std::function<std::unique_ptr<CPlaylistCommand>(int nEntry, CPlaylist* pPlaylist)> NewCustomCommand;
    // The custom-command picker over the table: caption, the table's file shown to the user, the
    // playlist its rows are built for, and the entry chosen (in and out); true on OK. None:
    // cancelled.
    std::function<bool(const std::string& caption, const std::string& fileName, CPlaylist* pPlaylist, int& nIndex)>
        ChooseCustomCommand;
    // The name of custom-command entry 0 to 99; empty for none.
    std::function<std::string(int nEntry)> CustomCommandName;
    // The deck window of a deck index (0 to 49), opened through the application's deck opener
    // when it is closed; null when it cannot be had.
    std::function<CMallowbyView*(int nDeckIndex)> OpenDeck;
    // The user's folder, ending with a separator (its "Confirm" folder takes import reports).
    std::function<std::string()> UserFolder;
    // Sends a text to the configured servers; true when it went out.
    std::function<bool(const PLAYOUT_SERVERS& servers, const std::string& text)> SendPlayoutServer;
    // Hands a text for the configured servers to a sender that does not wait for them (the deck's
    // stop). None: SendPlayoutServer.
    std::function<void(const PLAYOUT_SERVERS& servers, const std::string& text)> PostPlayoutServer;
    // A task-modal warning with Yes, No and Cancel under a caption (empty: the program's name);
    // none: Cancel.
    std::function<int(const std::string& text, const std::string& caption)> AskYesNoCancel;
    // The one-line prompt dialog; true on OK with the entered text.
    std::function<bool(const std::string& caption, const std::string& prompt, std::string& text)> PromptInput;
    // Runs a command's editor dialog modally; true on OK.
    std::function<bool(CCommandDlg& dialog)> RunEditor;
    // Runs the secondary events editor modally; true on OK. None: cancelled.
    std::function<bool(CPlaylistCommandSecondaryEventsDlg& dialog)> RunSecondaryEventsDialog;
    // A task-modal message box on the main window; none: nothing shown.
    std::function<void(const std::string& text, const std::string& caption)> ShowMessage;
    // The platform's file-open dialog over the folder, with the file name to propose; true on OK
    // with the chosen file's path.
    std::function<bool(const std::string& title, const std::string& filter, const std::string& folder,
                       std::string& path)>
        OpenFileDialog;
    // The home folder, ending with '/': the shared files and "Confirm" folders are under it.
    std::function<std::string()> HomeFolder;
    // [Automation] "HideLogicParameters"; none: off.
    const bool* pHideLogicParameters = nullptr;
    // The station's input channels; none: the If command's channel tests see no input.
    IInputChannels* pInputChannels = nullptr;

    // The program's rotation engine (AutoFill, the play lines); none: no rotation resolves.
    CPlayRotationEngine* pRotationEngine = nullptr;
    // [Automation] "UseRotationsInLogs" and "ObeyStartAndStopDates"; none: on and off.
    const bool* pUseRotationsInLogs = nullptr;
    const bool* pObeyStartAndStopDates = nullptr;
    // [Automation] "ImportTrafficBreakTolerance" and "ImportMusicBreakTolerance" (seconds);
    // none: 1.
    const int32_t* pImportTrafficBreakTolerance = nullptr;
    const int32_t* pImportMusicBreakTolerance = nullptr;

    // The program's count of Alt+F3 presses in the deck windows and the live-assist console. A
    // Wait For Hot Key line goes on once the count has moved since the line started: one press
    // releases every waiting line, even one that starts after another deck was released, and a
    // press made while no line waited is not taken. None: never pressed.
    unsigned* pHotKeyPresses = nullptr;
    // [Automation] "WaitUntilEarlyStartMS"; none: 0.
    const int32_t* pWaitUntilEarlyStartMs = nullptr;
    // Sets the workstation's clock (Set Clock lines); none: the clock is never changed.
    IClockSetter* pClockSetter = nullptr;
    // The station's folder chooser opened on the folder; true on OK with the chosen folder.
    std::function<bool(std::string& folder)> ChooseFolder;

    // The command pickers' windows (SelectPlaylistCommand and its kind); none: cancelled.
    COMMAND_PICKERS commandPickers;
    // Video mode of the program; none: off.
    std::function<bool()> IsVideoMode;

    // What the deck's play engine is made with.
    PLAY_ENGINE_SERVICES playEngine;
    // The log import and playlist builder the decks' Import menu runs; none: those commands are
    // not offered.
    IDeckLogImport* pLogImport = nullptr;

    CTime GetNow() const { return Now ? Now() : CTime::GetCurrentTime(); }
    uint64_t GetTick() const { return TickMs ? TickMs() : GetTickCount64Ms(); }
    uint64_t GetAppTick() const { return AppTickMs ? AppTickMs() : GetTickCount64Ms(); }
    bool IsSkipType(int nType) const;
    bool VerboseAdvanceLogging() const { return pVerboseCommandAdvanceLogging && *pVerboseCommandAdvanceLogging; }
    bool UseNewPlaylistFileFormat() const { return pUseNewPlaylistFileFormat && *pUseNewPlaylistFileFormat; }
    bool HideLogicParameters() const { return pHideLogicParameters && *pHideLogicParameters; }
    int32_t WaitUntilEarlyStartMs() const { return pWaitUntilEarlyStartMs ? *pWaitUntilEarlyStartMs : 0; }
    unsigned HotKeyPresses() const { return pHotKeyPresses ? *pHotKeyPresses : 0; }
    void PressHotKey() const
    {
        if (pHotKeyPresses)
            ++*pHotKeyPresses;
    }
    std::string GetHomeFolder() const { return HomeFolder ? HomeFolder() : std::string(); }
    // "<home>USERS/PUBLIC/FILES/": where Load and Start finds its playlists.
    std::string SharedFilesFolder() const { return GetHomeFolder() + "USERS/PUBLIC/FILES/"; }
    void Message(const std::string& text, const std::string& caption) const
    {
        if (ShowMessage)
            ShowMessage(text, caption);
    }
};

// Sends the text to the configured servers of the two; false, with nothing sent, when neither is
// configured or the program has no sender.
bool SendToPlayoutServers(const AUTOMATION_SERVICES& services, PLAYOUT_SERVERS servers, const std::string& text);
// The same without waiting for the servers; false when neither is configured.
bool PostToPlayoutServers(const AUTOMATION_SERVICES& services, PLAYOUT_SERVERS servers, const std::string& text);

// The services of commands made before any were handed over: system clocks, no settings.
const AUTOMATION_SERVICES& DefaultAutomationServices();
