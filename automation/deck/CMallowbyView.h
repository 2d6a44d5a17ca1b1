#pragma once

#include "automation/AutomationServices.h"
#include "audio/CPumpedAudioQueue.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CommandLockdowns.h"
#include "automation/deck/DeckReports.h"
#include "automation/deck/DeckPasswords.h"
#include "automation/deck/DeckRowStyle.h"
#include "automation/playlist/IPlaylistView.h"
#include "core/CBufferedLog.h"
#include "core/CTimers.h"
#include "core/settings/IniTypes.h"
#include "stationio/NowPlayingDeckSettings.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CIniCache;
class CMallowbyPasteDlg;
class CUserPlaylistSelectionDlg;
class CWarnIfOverwritingPlaylistName;
class CMallowbyView;
class IDeckBulkDialogs;
class CAutomationReplaceTextDlg;
class IDeckDisplay;
class IVoiceTrackSession;

// A save dialog as the deck's file commands open it: title, filter ("Name (*.ext)|*.ext||"), the
// extension added to a name typed without one, and where it opens; after OK the chosen path.
struct DECK_SAVE_FILE_DIALOG
{
    std::string strTitle;
    std::string strFilter;
    std::string strDefaultExtension; // empty: none
    std::string strFolder;
    std::string strName;
    bool bOverwritePrompt = false; // the dialog itself asks before an existing file is chosen
    std::string strPath;
};

// The common audio-file chooser as Load Rotation opens it; after OK the folder and name chosen.
struct DECK_AUDIO_FILE_CHOICE
{
    std::string strPrompt;
    std::string strSettingsName; // the chooser's own settings section
    std::string strExtensions;   // "|"-separated
    std::string strFolder;
    std::string strName;
};

// What a deck uses of the application besides its playlist's services. An empty function takes
// the safe answer each names.
struct DECK_HOOKS
{
    // The profiler's counter and its counts per second; none: the system's monotonic clock.
    CTimers::Counter Counter;
    int64_t nCounterFrequency = 1000;
    // The application is closing: the timer does nothing more. None: never.
    std::function<bool()> IsAppClosing;
    // The application has finished starting up; the timer starts only then. None: it has.
    std::function<bool()> IsStartupDone;
    // Video mode of the program. None: off.
    std::function<bool()> IsVideoMode;
    // The name of the playlist another open deck (index 0 to 49) runs; false when that deck is
    // not open or not running.
    std::function<bool(int nDeckIndex, std::string& name)> GetRunningPlaylistName;
    // A task-modal question with Yes and No, No the default; none: No.
    std::function<bool(const std::string& text, const std::string& caption)> AskYesNo;
    // The same with the question icon and Yes the default; none: No.
    std::function<bool(const std::string& text, const std::string& caption)> AskYesNoQuestion;
    // The password dialog: heading, text and the stored password (empty: no check); true on OK.
    // None: cancelled.
    std::function<bool(const std::string& heading, const std::string& text, const std::string& password)> AskPassword;
    // The password dialog in the mode the prompt asks for; true on OK with the typed text in the
    // prompt. None: cancelled.
    std::function<bool(PASSWORD_PROMPT& prompt)> RunPasswordPrompt;
    // The application's "Warn On Exit" flag, one for every deck. None: off, and not changed.
    std::function<bool()> GetWarnOnExit;
    std::function<void(bool bWarn)> SetWarnOnExit;
    // "Started", "Stopped" and the like in the deck's activity log. None: the deck appends them
    // to its yearly log in ActivityLogFolder.
    std::function<void(int nDeckIndex, const std::string& text)> LogDeckActivity;
    // The application's log folder, which holds the decks' activity logs. None: no log.
    std::function<std::string()> ActivityLogFolder;
    // The application's title-bar text.
    std::function<std::string()> GetTitleBarText;
    std::function<void(const std::string& text)> SetTitleBarText;
    // The deck's paste command, run when the paste countdown ends.
    std::function<void()> RunPaste;
    // The newsroom link's last rundown: the tick it arrived and each item's media path. False
    // when none arrived.
    std::function<bool(uint64_t& nReceivedTick, std::vector<std::string>& mediaPaths)> GetRundown;
    // The save dialog of the MOS export: title, filter and the path to start from; true on OK
    // with the chosen path.
    std::function<bool(const std::string& title, const std::string& filter, std::string& path)> SaveFileDialog;
    // Runs the job once the current timer tick has returned, so that a dialog it opens does not
    // hold the deck's ticks. None: at once.
    std::function<void(std::function<void()> job)> RunAfterTick;
    // Start-before-end: runs the dialog on the line's length and end time; true on OK with the
    // seconds before the end. None: cancelled.
    std::function<bool(int nLengthSeconds, int64_t n64EndTimeMs, int& nSecondsBeforeEnd)> AskStartBeforeEnd;
    // Opens the shared serial port of that COM number at that speed, 8 data bits, no parity, one
    // stop bit (the RDS encoder's line); false when it does not open.
    std::function<bool(int nPort, int nBaud)> OpenSerialPort;
    // Asks for a connected client to the address and port (the RTF viewer's pre-connect).
    std::function<void(const std::string& address, int nPort)> PreConnect;
    // The user's name: the file-based now-playing output's name when its key is empty.
    std::function<std::string()> UserName;
    // The user's folder, ending with a separator: the file-based output's default folder holds
    // its "RDS" folder.
    std::function<std::string()> UserFolder;
    // The program's trace log, for a tick that failed.
    std::function<void(const std::string& text)> WriteTrace;

    // The application's cart categories, read again from their file. None: no category.
    std::function<std::vector<std::string>()> LoadCategoryNames;
    // The application's "MulticolumnAudioInfo" switch. None: off.
    std::function<bool()> IsMulticolumnAudioInfo;
    // Every open deck of the application's deck table, this one included. None: this deck only.
    std::function<void(const std::function<void(CMallowbyView&)>& visit)> ForEachDeck;
    // The program-wide name of a deck ("Deck %d Name"). None: "1st Automation Deck" and so on.
    std::function<std::string(int nDeckIndex)> DeckName;
    // The device channels posted a message from their own thread: the window drains the deck's
    // queue on its own thread soon. Must only schedule. None: the next timer tick drains it.
    std::function<void()> WakeAudio;

    // The clipboard under the decks' block format (DeckClipboard): puts a block there, or fetches
    // the one there; false when the clipboard holds none. None: no clipboard.
    std::function<void(const std::vector<uint8_t>& block)> SetClipboardBlock;
    std::function<bool(std::vector<uint8_t>& block)> GetClipboardBlock;
    // The paste dialog; true on OK. None: cancelled.
    std::function<bool(CMallowbyPasteDlg& dialog)> RunPasteDialog;
    // A text file shown read-only in the file display dialog (an in-use marker's warning).
    std::function<void(const std::string& path)> ShowFile;
    // The computer's name for the in-use marker. None: the system's host name.
    std::function<std::string()> ComputerName;

    // The find, path and bulk-edit dialogs. None: each is cancelled.
    IDeckBulkDialogs* pBulkDialogs = nullptr;
    // The program-wide act-as-skip table that the skip dialog edits for the run of the program.
    // None: the dialog is not offered.
    std::array<bool, kPlaylistCommandTypeCount>* pCommandsToSkip = nullptr;
    // The program-wide characters per line of the live-read display. None: 24, not kept.
    std::function<int()> GetCharactersPerLine;
    std::function<void(int nChars)> SetCharactersPerLine;
    // The name of custom-command entry 0 to 99; none: empty.
    std::function<std::string(int nEntry)> CustomCommandName;
    // Music scheduling into the deck: the log import bound to the deck with kind 2 and the day's
    // date, run modally. None: nothing is scheduled.
    std::function<void(CMallowbyView& deck, int nYear, int nMonth, int nDay)> ScheduleMusic;
    // The file commands' dialogs and questions. None: cancelled.
    std::function<bool(DECK_SAVE_FILE_DIALOG& dialog)> RunSaveFileDialog;
    std::function<bool(DECK_AUDIO_FILE_CHOICE& choice)> ChooseAudioFile;
    std::function<bool(CUserPlaylistSelectionDlg& dialog)> RunUserPlaylistDialog;
    // kAnswerYes, kAnswerNo or kAnswerCancel.
    std::function<int(CWarnIfOverwritingPlaylistName& dialog)> RunOverwriteWarning;
    // A task-modal warning with Yes, No and Cancel under the caption.
    std::function<int(const std::string& text, const std::string& caption)> AskYesNoCancel;
    // A task-modal warning with OK and Cancel, Cancel the default; true for OK.
    std::function<bool(const std::string& text, const std::string& caption)> AskOkCancel;
    // The application's default play folder, ending with a separator. None: empty.
    std::function<std::string()> DefaultPlayFolder;

    // Printing and the CSV file: the print range (1-based start and end, Skip lines printed),
    // the CSV line range (first, last, Skip lines included), the line parts dialog under its
    // settings section, and the printer, which asks for the printer and prints the lines. None:
    // each is cancelled.
    std::function<bool(int& nStart, int& nEnd, bool& bPrintSkips)> RunPrintRangeDialog;
    std::function<bool(int& nFirst, int& nLast, bool& bIncludeSkips)> RunLineSelectionDialog;
    std::function<bool(const std::string& section, LINE_PARTS& parts)> ChooseLineParts;
    std::function<bool(const std::vector<std::string>& lines)> PrintLines;
    // The desktop's "open" of a file (notes, logs). None: nothing opens.
    std::function<void(const std::string& path)> ShellOpen;
    // The program's live-assist console on a deck (Ctrl+A) and its macro custom command for a deck
    // (Ctrl+M), read when the command runs so that one the program sets later reaches open decks.
    // None, or an empty function: the command is not offered.
    const std::function<void(int nDeckIndex)>* pShowLiveAssist = nullptr;
    const std::function<void(int nDeckIndex)>* pRunMacroCommand = nullptr;
    // The confirmation log of the deck for a day; empty while confirmation logging is off.
    // None: off.
    std::function<std::string(int nDeckIndex, const CTime& day)> ConfirmationLogPath;
    // The metadata editor on a Play Wave line's file (true after OK), and the import-log
    // information of a Play Wave line. None: the command does nothing.
    std::function<bool(const std::string& path)> EditAudioInfo;
    std::function<void(CPlaylistCommand& line)> EditImportLogInfo;
};

// The default name of a deck in the window title: "1st Automation Deck", "2nd ...", "3rd ...",
// then "%dth Automation Deck".
std::string DefaultDeckName(int nDeckIndex);
// The deck index-th number (from 0) of a comma list in [AudioPlayer]; the last number present
// when the list is shorter, 0 when it holds none or the deck is past the list's eight.
int GetAudioBoardFromList(CIniCache* pSettings, const std::string& key, int nDeckIndex);

// The outro (3536), played (3537) and left (3538) pane of the channel that ends first, from its
// milliseconds left, length and outro time; the bare captions while nothing plays.
std::string PlayTimePaneText(int nPaneId, bool bPlaying, int nRemainingMs, int nLengthMs, int nOutroMs);
// Whether the status line of device slot 0 to 2 has its pane, from the slots' sound-card numbers (a
// negative number: no card there). Slot 0 always has it; slots 1 and 2 only for a card that no
// lower slot has.
bool DevicePaneShown(int nSlot, const std::array<int, 3>& deviceNumbers);

// One column of the deck's list: its order key, heading and width key.
struct DECK_COLUMN
{
    const char* pszOrderKey; // null: the column has no key in the common order section
    int nCommonDefault;
    const char* pszHeading;
    const char* pszWidthKey;
    int nDefaultWidth;
};

// An automation deck: it reads the deck's settings, owns the playlist and runs it from the
// window's 50 ms timer within a line and time budget, keeps the display and the play state up
// to date, and carries out the run controls (start, stop, single step, fade to stop, start before
// end). No widgets: the window hands it the timer's ticks and shows what it asks for.
// Who starts, stops or pauses a deck, as the deck's tech and activity logs name them.
inline constexpr const char* kByF3Start = "User presses F3 Start";
inline constexpr const char* kByF4Stop = "User pressed F4 Stop";
inline constexpr const char* kByFadeToStop = "User pressed Shift+F4 Fade To Stop";
inline constexpr const char* kByRemoteControl = "Remote control start";
inline constexpr const char* kByDeckSelectorStart = "Deck selector Start";
inline constexpr const char* kByDeckSelectorStop = "Deck selector Stop";
inline constexpr const char* kByResume = "The deck was running when the program last ended";

class CMallowbyView : public IPlaylistView
{
public:
    static constexpr int kColumns = 16;
    static constexpr int kTimerId = 50;
    static constexpr int kTimerIntervalMs = 50;
    static constexpr int kMaxDecks = 50;
    static constexpr uint64_t kMosCountdownTicks = 99999999;
    static const std::array<DECK_COLUMN, kColumns> kColumnTable;

    CMallowbyView(const AUTOMATION_SERVICES& services, DECK_HOOKS hooks, int nDeckIndex);
    ~CMallowbyView() override;
    CMallowbyView(const CMallowbyView&) = delete;
    CMallowbyView& operator=(const CMallowbyView&) = delete;

    void SetDisplay(IDeckDisplay* pDisplay) { m_pDisplay = pDisplay; }
    // Reads every setting of the deck, loads its playlist and play state; bListCreated false
    // (the list window failed) leaves the playlist unloaded.
    void Create(bool bListCreated = true);
    // Restarts a deck whose play state says it was running, else shows line 0.
    void ShowInitialState();
    // True once the timer may run: the window starts its timer then.
    bool StartTimer();

    // The window's timer, with the application's tick.
    void OnTimer(int nTimerId, uint64_t now);

    // Each writes one tech-log and one activity-log line naming who (or what) did it.
    void StartDeck(const std::string& by = kByF3Start);
    void StopDeck(const std::string& reason) override;
    void RunAfterTick(std::function<void()> job) override;
    void OnStart(const std::string& by = kByF3Start);
    void OnStop(const std::string& by = kByF4Stop);
    void OnStep();
    void OnFadeToStop(const std::string& by = kByFadeToStop);
    // The console's Pause: the deck's audio holds, or goes on when it held.
    void ToggleAudioPause(const std::string& by);
    void OnStartBeforeEnd();
    // Alt+F3 (command 3055): the program-wide hot key that every Wait For Hot Key line waits for.
    void OnHotKey();
    // The second half of "Get MOS Playlist...": the request was sent; the timer exports when the
    // rundown arrives or the countdown ends.
    void RequestMosPlaylist();
    void ExportMosPlaylist(bool bRundownArrived);

    // A width the user gave a column, kept and stored in [Automation] when it changed.
    void SetColumnWidth(int nColumnId, int nWidth);

    // The list's display: a cell's text at a display position (" " when empty, cut to the
    // list's buffer), the position of a column id (16 when not shown), each row's colours.
    static constexpr int kCellTextBuffer = 260;
    std::string GetCellText(int nLine, int nPosition);
    int PositionOfColumn(int nColumnId) const;
    DECK_ROW_STYLE GetRowStyle(int nLine, bool bSelected);
    void LoadCommandColors();
    void LoadCategoryColors();
    bool IsMulticolumnAudioInfo() const;
    // The overflow of long texts into empty cells ([Automation] setting of the application).
    bool m_bColumnOverflow = false;
    // Column widths: [Automation] "Column_Width_" keys. ApplyColumnWidths hides or shows the
    // information columns (ids 5 to 14); SyncColumnWidths takes the list's widths by position
    // and returns true when it stored a change and the list must be redrawn.
    void LoadColumnWidths();
    void SaveColumnWidths();
    void ApplyColumnWidths(bool bShowInformation);
    bool SyncColumnWidths(const std::array<int, kColumns>& currentByPosition);
    // Show All Columns: every listed column narrower than 40 gets 40, and the widths are stored.
    void WidenNarrowColumns();
    // DJ View: sequence, parameters, outcue, dates and intro/outro types closed and the widths
    // applied with the information columns shown. Refused (false) while a tick of this deck runs.
    bool SetDjViewColumns();
    std::array<int, kColumns> ShownColumnWidths(bool bShowInformation) const;
    bool m_bSkipWidthCheck = false;
    std::array<COLORREF, kPlaylistCommandTypeCount> m_crCommandColors{};
    std::array<COLORREF, 26> m_crCategoryColors{};
    std::vector<std::string> m_categoryNames;

    // Devices: chosen from [Automation Deck N] and given to the play engine.
    void SetupAudioBoards();
    std::array<int, 3> m_nAudioDevices{99, 99, 99};
    int m_nRecordingDevice = 99;
    // The device channels' messages, handled on the user-interface thread.
    void DrainAudioMessages() { m_audioQueue.Drain(); }
    IAudioObjectOwner& AudioOwner() { return m_audioQueue; }

    // A playout-server reply (the whole line, then its text) for this deck: the video line of that
    // number (counted from 1) when its command id matches, else the first video or Record line
    // with that id (lines may have moved since); false when no line takes it.
    bool OnServerReply(const std::string& lineText, const std::string& replyText, int nDeck, int nLineNumber,
                       int64_t n64Id);

    // The title the frame shows, and whether it is due to change.
    std::string BuildTitle() const;
    std::string m_strLastTitle;
    std::string m_strTitlePlaylistName;
    uint64_t m_n64NextTitleUpdate = 0;
    // The rotation loaded into the deck; empty when none.
    std::string m_strRotationName;

    // Voice track: the line that will carry the voice track for the first selected row, and
    // Ctrl+T with the recording tools' session.
    int VoiceTrackLine() const;
    void OnVoiceTrack(IVoiceTrackSession& session);

    bool IsRunning() const { return m_Playlist.m_bRunning != 0; }
    CPlaylist& Playlist() { return m_Playlist; }
    int GetDeckIndex() const { return m_nDeckIndex; }

    // IPlaylistView
    void RedrawRows(int nFirst, int nLast) override;
    void SelectLine(int nLine) override;
    void DeselectAll() override;
    void ShowLine(int nLine) override;
    // Scrolls the list just enough that the line is in view.
    void EnsureLineVisible(int nLine);
    void SetInsideStep(bool bInside) override { m_bInsideStep = bInside; }
    void UpdateTitle() override;
    CBufferedLog& TechLog() override { return m_TechLog; }
    uint64_t GetLogHeaderTick() const override { return m_n64LogHeaderTick; }
    void SetLogHeaderTick(uint64_t nTick) override { m_n64LogHeaderTick = nTick; }
    bool IsVideoServerMode() const override;
    PLAYOUT_SERVERS GetPlayoutServers() const override;
    void ClearQueueMark() override { m_bQueueMark = false; }
    DECK_AUTOFILL_SETTINGS GetAutoFillSettings() const override;
    DECK_VIDEO_SETTINGS GetVideoSettings() const override;
    bool GetRecordDefaults(DECK_RECORD_DEFAULTS& defaults) const override;
    DECK_RECORDING_SETTINGS GetRecordingSettings() const override
    {
        return {m_nRecordingDevice, m_bPipelinedRecording, m_bEnableExtraRecordNameLogging};
    }
    void SetRecordDefaults(const DECK_RECORD_DEFAULTS& defaults) override;
    bool IsPaused() const override { return m_bPaused; }
    void SetPaused(bool bPaused) override { m_bPaused = bPaused; }

    // The servers the setup dialog confirmed: kept and written to the deck's section, all four
    // keys even when unchanged.
    void StorePlayoutServers(const PLAYOUT_SERVERS& servers);
    // Puts a new line of the type on the selected line when its editor confirms it (the same
    // type only runs the line's editor); a locked line or type is refused with a message.
    void PutCommandOnSelectedLine(int nType);

    // Editing the lines. Each refuses the executing line of a running deck and a line its
    // lockdowns guard with a message, and leaves a changed playlist saved to its default file.
    void OnChangeLine();   // Enter, double click: pick a command for the selected line
    void OnEditLine();     // F6: the selected line's editor
    void OnInsertLine();   // Insert: a Skip line at the selected line (line 0 when none)
    void OnDeleteLines();  // Delete: the selected line and the adjacent selected lines below it
    void OnCopyLines();    // Ctrl+C: the contiguous selection to the clipboard
    void OnCutLines();     // Ctrl+X: copy, then delete
    void OnPaste();        // Ctrl+V: the paste dialog, then PasteLines
    void OnNewPlayLine();  // F1: a new play line in place of the selected line, edited at once
    // F1 of the radio keys: the start when [Automation] "F1Key-same-as-F3Key" is on.
    void OnF1Key();
    // The Command menu's type id of a menu id; -1 for another id.
    static int CommandMenuType(int nMenuId);

    // Lines first to last (0-based, inclusive) to the clipboard as a deck block.
    void CopyLinesToClipboard(int nFirst, int nLast);
    // Deletes lines first to last and refills the playlist with Skip lines at the end.
    void DeleteLines(int nFirst, int nLast);
    // Inserts a block of lines at the destination (1-based): the clipboard's block, or lines
    // starting to ending of this deck; increments the pasted lines' hours when asked.
    void PasteLines(bool bUseClipboard, int nDestination, int nStarting, int nEnding, bool bIncrementHours,
                    int nHours);
    bool m_bPastedSinceCopy = false;

    // Playlist files and the deck's traces of them.
    // Dated copies of a playlist file (empty: the deck's default file) in every audit folder.
    void BackupPlaylist(const std::string& prefix, const std::string& playlistPath);
    // "<title>_InUse.Txt", in the deck's playlist load folder when bInLoadFolder.
    std::string InUseFileName(const std::string& playlistPath, bool bInLoadFolder) const;
    // Warns other workstations that this deck has the playlist open.
    void WriteInUseWarning(const std::string& playlistPath);
    // One line in the deck's activity log of this year.
    void LogDeckActivity(const std::string& text) override { LogActivity(text); }
    // F8: loads a playlist chosen in the open dialog.
    void LoadPlaylistWithDialog();
    // Joins the WAV files of the play and record lines into one WAV file; false when nothing
    // was written.
    bool SpliceAudio(std::string targetPath);
    // The File menu: Open/Load (F8), Save (F9), Clear (Ctrl+E), the user playlists, Load
    // Rotation and the export to one WAV file.
    void OnOpenLoad();
    void OnSave();
    void OnClear();
    void OnOpenUserPlaylist();
    void OnSaveUserPlaylist();
    void OnLoadRotation();
    void OnExportToWav();
    // The Import menu: music (kind 0) or traffic (kind 1) log, web log, the playlist builder.
    void OnImportLog(int nKind);
    void OnImportWebLog();
    void OnBuildPlaylist();
    // After an import: the cached end times cleared from the last line up to line 1, stopping at
    // the first line that had none, and every row redrawn.
    void RefreshTimesFromEnd();
    // The file and import commands by menu or key id: whether the deck offers one now (none for
    // another id), and running it (false for another id).
    std::optional<bool> FileCommandEnabled(int nId) const;
    bool OnFileCommand(int nId);
    // Set by Open User Playlist, cleared by Open/Load: Save User Playlist writes back there.
    bool m_bUserPlaylistLoaded = false;
    int m_nUserPlaylistUser = 0;
    int m_nUserPlaylistDeck = 0;
    std::string m_strUserPlaylistFolder;

    // Moves the selection to the next line whose texts hold the find text.
    void FindText();
    std::string m_strFindText; // upper case
    bool m_bFindUp = false;
    // Find Text and Find Next: the dialog's text, upper-cased, then the search.
    void OnFind();
    void OnFindNext() { FindText(); }
    // Ctrl+S: the "Line Number" dialog, then that row selected and shown (clamped to 1..2400).
    void OnGoToLine();
    int m_nGoToLine = 1;
    // Alt+Home, Alt+End: the first or last line that is not a Skip.
    void OnFirstCommand();
    void OnLastCommand();
    // "Change Command Paths": the prefix of every file path of the lines, then saved.
    void OnChangeCommandPaths();
    void ChangeCommandPaths(const std::string& oldPath, const std::string& newPath);
    // Ctrl+R: the "Refresh Range" dialog, then RefreshLines.
    void OnRefresh();
    // Drops the metadata and folder caches, re-reads lines first to last and redraws every row.
    void RefreshLines(int nFirst, int nLast);

    // Bulk edits over the whole playlist or a line range.
    void OnSelectCommandsToSkip();
    void OnReplaceChannel();
    void OnReplaceCustom();
    void OnReplaceText();
    // Replaces the kept find text in the files of the kept types over the kept line range; the
    // number of lines changed.
    int ReplaceText(const CAutomationReplaceTextDlg& dialog);
    void OnScheduleMusic();
    void OnSetCharactersPerLine();
    IDeckBulkDialogs* BulkDialogs() const { return m_hooks.pBulkDialogs; }
    // The common audio-file chooser, for the editors of the deck's lines; false when cancelled.
    bool ChooseAudioFile(DECK_AUDIO_FILE_CHOICE& choice) const
    {
        return m_hooks.ChooseAudioFile && m_hooks.ChooseAudioFile(choice);
    }
    void SetBulkDialogs(IDeckBulkDialogs* pDialogs) { m_hooks.pBulkDialogs = pDialogs; }

    // Chooses the line the deck plays next, or clears the choice when it is chosen again.
    void SetNextLine(int nLine, bool bForce);

    // Printing (F5) and the CSV file of a line range with the parts chosen for each.
    void OnPrint();
    void OnOutputToCsv();
    // Writes the CSV file of lines first to last (1-based); false when it cannot be written.
    bool WriteCsvFile(const std::string& path, int nFirst, int nLast, bool bIncludeSkips, const LINE_PARTS& parts);
    // The printed lines of a range (1-based start and end): heading, a blank line, the rows.
    std::vector<std::string> PrintedLines(int nStart, int nEnd, bool bPrintSkips, const LINE_PARTS& parts);
    // Shift+Ctrl+S: the Play Wave lines as a rotation list (".rpl"), with the play-next markers of
    // "Play The Following File Next" labels; WriteRotationFile is false when it cannot be written.
    void OnSaveRotation();
    bool WriteRotationFile(const std::string& path);

    // Run shortcuts and the deck's files and logs.
    void OnBreakAway();     // Ctrl+B, Tab: the deck stops when the current line ends
    void OnNextLine();      // F7: stop, then start at the jump target or the line after the selection
    void OnJump();          // Ctrl+J: the selected line plays next
    void OnDeckNotes();     // Ctrl+N: "Deck<n>Notes.rtf" (or ".txt") of the shared files, opened
    void OnLiveAssist();    // Ctrl+A
    void OnMacroCommand();  // Ctrl+M
    // Ctrl+I and Ctrl+O: the audio and import-log information of the first selected line, when
    // it is a Play Wave line. Offered while that line is one, or while nothing is selected.
    bool AudioInfoEnabled() const;
    void OnAudioInfo();
    void OnImportLogInfo();
    // "<Logs Path><deck>_<year>_<month>_<day>_<playlist>.LOG" of the day.
    std::string TechLogPath(const CTime& day) const;
    // Today's (0) or yesterday's (1) tech or confirmation log opened with the shell.
    void OnOpenTechLog(int nDaysAgo);
    void OnOpenConfirmationLog(int nDaysAgo);
    // A past confirmation (0), tech (1) or sync (2) log chosen in the open dialog.
    void OnOpenPastLog(int nKind);
    bool HasHook(int nId) const;
    // PageUp: the line a page above the first selected one (line 0 when none is), selected and shown.
    void OnPageUp(int nRowsPerPage);
    // The text of status pane 3535 (logic locked), 3539 (break away) or 4225 (jump) at the
    // millisecond tick: the last two blink, shown while (tick / 200) is odd. Panes 3536 to 3538
    // give the outro, played and left times of the channel that ends first, 3542 to 3544 the
    // status lines of the deck's devices. Empty for others.
    std::string StatusPaneText(int nPaneId, uint64_t n64Tick);
    // "Font...": the list font chosen, stored in [Automation] "Font", with the warning that a
    // restart may be needed. The window measures its rows again.
    void SetListFont(const LOGFONT& font);
    bool m_bFontChosen = false;
    // The first selected row; 0 when none is.
    int FirstSelectedLine() const;
    // After a click in the list: selected rows with a gap between them are refused, with the
    // message, and every row is deselected. A running deck under its edit lock is left alone.
    void CheckSelectionContiguous();
    bool m_bF1SameAsF3 = false;

    // Protections. The three command lockdowns are this window's copy of the program-wide keys.
    static constexpr int ID_LOCK_LOGIC = 3310;
    static constexpr int ID_LOCK_PLAY_COMMANDS = 4102;
    static constexpr int ID_LOCK_ALL_COMMANDS = 4101;
    static constexpr int ID_LOCK_DECK = 3757;
    static constexpr int ID_WARN_ON_STOP = 3689;
    static constexpr int ID_WARN_ON_EXIT = 3690;
    static constexpr int ID_WARN_IF_OVERWRITING = 4297;
    static constexpr int ID_EDIT_LOCK = 3087; // Ctrl+L
    CommandLockdowns GetCommandLockdowns() const
    {
        return {m_bLogicLockdown, m_bLockdownPlayCommands, m_bLockdownAllCommands};
    }
    bool IsCommandLocked(int nType, LOCK_GROUPING grouping) const
    {
        return GetCommandLockdowns().IsLocked(nType, grouping);
    }
    // The program's "Use New Playlist File Format", or a playlist read in the tagged format.
    bool UsesNewPlaylistFormat() const
    {
        return m_services.UseNewPlaylistFileFormat() || m_Playlist.m_bTaggedFormat != 0;
    }
    // The edit lock holds while the deck runs.
    bool IsEditLocked() const { return IsRunning() && m_Playlist.m_bLocked != 0; }
    // "These commands have been locked and can not be changed." under "Command Lock".
    void ShowCommandLockRefusal();
    // The deck lockdown's question before an operation that changes the deck; true when the deck
    // is not locked down or the operator confirmed (with the deck's password when one is set).
    bool ConfirmDeckLockdown(const std::string& operationText);
    // The protections' menu commands and Ctrl+L; false for any other command.
    bool OnLockdownCommand(int nId);
    // The check mark and enabled state of those commands; none for any other command.
    std::optional<bool> LockdownCheck(int nId) const;
    std::optional<bool> LockdownEnabled(int nId) const;

    // Run-loop state.
    int m_nTimeBudget = 5;
    int m_nLineBudget = 50;
    int m_nMaxMSPerTimeSlice = 5;
    int m_nMaxBurstLines = 50;
    int m_nMaxContLines = 5;
    bool m_bBlockReleaseToOsBetweenCommands = true;
    int m_nPlayStateUpdateIntervalMS = 5000;
    int m_nDisplayUpdateIntervalMS = 250;
    int64_t m_n64MinTimeDelayBetweenStopAndStart = 0;
    uint64_t m_n64Now = 0;
    uint64_t m_n64NextDisplayRefresh = 0;
    uint64_t m_n64NextPlayStateSave = 0;
    uint64_t m_n64NextFullRedraw = 0;
    uint64_t m_n64NextOneSecondJob = 0;
    uint64_t m_n64NextTitleBarText = 0;
    bool m_bBusy = false;
    bool m_bPaused = false;
    uint64_t m_n64LastStop = 0;
    uint64_t m_n64PendingStart = 0;
    std::string m_strPendingStartBy; // who asked for the start the delay holds back
    CTime m_DeckStartTime;
    int m_nPasteCountdown = 0;
    uint64_t m_n64MosCountdown = 0;
    uint64_t m_n64MosRequestTick = 0;
    bool m_bTimerStarted = false;
    bool m_bRunningAtLastTitle = false;

    // Columns.
    std::array<int, kColumns> m_nColumnMap{};
    int m_nColumnCount = 0;
    std::array<int, kColumns> m_nColumnWidths{};
    bool m_bDisplayGridLines = false;

    // [Automation]
    bool m_bLogicLockdown = false;
    bool m_bLockdownPlayCommands = false;
    bool m_bLockdownAllCommands = false;
    bool m_bWarnIfOverwritingPlaylistName = true;
    bool m_bUseOldCommandSelectionDialog = true;
    int m_nDisplayAudioInfoDeck = 998;
    bool m_bDisplayAudioInfoInTitle = false;
    bool m_bEnableExtraRecordNameLogging = false;
    int m_nScheduledBreakTolerance = 0;
    int m_nScheduledMusicSweepTolerance = 0;
    LOGFONT m_listFont{};            // "Font"
    bool m_bUserSelectableFonts = false; // the list shows m_listFont
    bool m_bAllowDumpButton = true;
    int m_nTimeToAddToEndTimeOfPlayCommandsMs = 70;
    bool m_bPauseCommandSendsStopAllOperations = false;
    int m_nPauseCommandDelayBeforeStopMs = 1000;
    int m_nEmailCompressionSizeInKBps = 128;
    bool m_bDontResetEditCursorToStopPosition = false;
    int m_nMinTimeBetweenTitleBarUpdatesSeconds = 0;
    int m_nInfoCacheDisplayAgeMinutes = 5;
    int m_nFadeToStopMaxTimeSeconds = 5;

    // [Automation Deck N]
    bool m_bDeckLockdown = false;
    bool m_bStopLockdown = false;
    std::string m_strDeckLockdownPassword;
    std::string m_strStopPassword;
    std::string m_strAutoFillPath;
    bool m_bAllowDynamicAutoFill = true;
    bool m_bPipelinedRecording = false;
    bool m_bPlaylistInUseProtectionEnable = true;
    std::string m_strLogPath;
    std::string m_strFilenameExtensionOriginal;
    std::string m_strFilenameExtensionProcessed;
    PLAYOUT_SERVERS m_servers;
    bool m_bRecordMode = false;
    std::string m_strRtfAddress;
    int m_nRtfPort = 60101;
    std::string m_strPlaylistLoadPath;
    // The Record command's values, which its editor writes back.
    std::string m_strRecordCommandPath;
    int m_nRecordCommandStartingCustomCommand = 0;
    int m_nRecordCommandBoard = 0;
    std::array<bool, 7> m_bRecordCommandDays{}; // Sunday first
    int m_nRecordCommandType = 0;
    int m_nRecordCommandInput = 0;
    int m_nRecordCommandCodec = 2;
    int m_nRecordCommandGop = 0;
    int m_nRecordCommandFormat = 2;
    int m_nRecordCommandIToISpacing = 14;
    int m_nRecordCommandIToPSpacing = 2;
    int m_nRecordCommandVbrRate = 8000000;
    int m_nRecordCommandAudioChannels = 0;
    int m_nRecordCommandAudioBitRate = 13;

    // [Web Publish Automation Deck N]
    std::string m_strWebImportSourcePath;
    std::string m_strWebImportInPath;
    std::string m_strWebImportAlias;

    // [Audit Playlist]
    std::array<bool, 5> m_bAudit{}; // loads, saves, imports, hot loads, ejects
    std::vector<std::string> m_auditFolders;

    // [RDS] and [SXM]
    NOW_PLAYING_DECK_SETTINGS m_nowPlaying;
    bool m_bRdsPortReady = false; // the encoder's serial port opened

private:
    // One protection's toggle: asks for, checks or sets its password, then inverts the flag.
    void ToggleProtection(int nId);
    bool RunPasswordPrompt(PASSWORD_PROMPT& prompt);
    void ReadColumnSettings();
    void ReadAutomationSettings();
    void ReadDeckSettings();
    void ReadRecordCommandSettings();
    void ReadWebPublishSettings();
    void ReadThrottlingSettings();
    // A throttling value that must be at least nLowest; below it the default, written back.
    int ReadPositiveThrottle(const char* key, int nDefault, int nLowest);
    void ReadAuditSettings();
    // Writes the deck's [RDS] and [SXM] keys that are missing with their defaults.
    void CreateNowPlayingKeys();
    void RunTick(int nTimerId, uint64_t now);
    void TraceTickFailure(const std::string& what);
    void RunLines();
    // Whether this tick's display refresh draws the current row.
    bool CurrentRowDue();
    void ShowTitleBarAudio(uint64_t n64Tick);
    void SettleBudgets();
    void RunCountdowns();
    // The run controls' enabling follows a start, stop, pause or pending stop at once, however
    // that came about (another deck's line, a fade), not only at the display refresh.
    void RefreshControlsOnStateChange();
    // The first selected row becomes the current line.
    void TakeSelection();
    // Selects the current line and scrolls to it.
    void ShowCurrentLine();
    // The display refresh of a stopped deck: the user's selection and view stay.
    void FollowStoppedDeck(bool bStoppedByItself);
    // Selects a row for the user (go to line, find, first and last command, PgUp): a stopped deck
    // takes it.
    void SelectLineForUser(int nLine);
    void TechLogLine(const std::string& text);
    // The tech-log and activity-log lines of a stop.
    void LogStop(const std::string& reason);
    // A run that ended since the last tick without StopDeck (the playlist's own end, a fade, a
    // line of another deck) is logged with the reason its playlist noted.
    void LogEndedRun();
    // Selects a line and shows it with the row twenty below it in view.
    void SelectAndShowFromTop(int nLine);
    // After a replacement changed lines: saved, marked changed, re-prepared and redrawn.
    void AfterBulkChange();
    // The question before unsaved changes are dropped; true to go on.
    bool AskUnsavedChanges();
    // The in-use marker of a playlist about to be taken: shown when protection is on, then
    // deleted.
    void ReleaseInUseMarker(const std::string& playlistPath);
    // The all-Skip question and the Load And Start check before a save; false when it must not
    // go on.
    bool CheckBeforeSave();
    void LogActivity(const std::string& text);
    // Appends one line to the deck's activity log of this year; a log that cannot be opened
    // after three tries loses the line, and the deck runs on.
    void AppendActivityLog(const std::string& text);
    bool AnotherDeckRunsThisPlaylist() const;
    std::string DeckSection() const;
    COLORREF LineColor(CPlaylistCommand& line, int nLine);
    void OnAudioMessage(unsigned nMessage, int nIdentifier);
    // One output device from its name key, migrating the legacy number when the name is empty.
    int ChooseOutputDevice(int nSlot, const std::array<int, 3>& chosen);

    const AUTOMATION_SERVICES& m_services;
    DECK_HOOKS m_hooks;
    int m_nDeckIndex;
    IDeckDisplay* m_pDisplay = nullptr;
    CBufferedLog m_TechLog;
    // Before the playlist: its play engine's channels post here until they are deleted.
    CPumpedAudioQueue m_audioQueue;
    CPlaylist m_Playlist;
    CTimers m_Profiler;
    bool m_bInsideStep = false;
    bool m_bSkippedLastTick = false; // the last tick gave way to waiting input
    bool m_bQueueMark = false;
    bool m_bStopDeckRan = false; // StopDeck ran during this tick's lines
    bool m_bRunLogged = false;   // a run is under way whose stop the logs have not had yet
    int m_nControlsState = -1;   // the run state the controls were last enabled for
    int m_nLastSelectedLine = -1; // the row the deck itself selected last
    int m_nShownCurrentLine = -1; // the current line the list last followed
    bool m_bUserSelected = false;  // a command selected a row for the user since the last refresh
    // What a stopped deck's current row was last drawn for: the line and the second of the clock.
    int m_nIdleRowDrawn = -1;
    int64_t m_n64IdleRowSecond = -1;
    uint64_t m_n64LogHeaderTick = 0;
};
