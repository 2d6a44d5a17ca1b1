#pragma once

#include "core/CFileString.h"
#include "core/CTimers.h"
#include "import/ImportLogSettings.h"
#include "platform/CTime.h"

#include <fmt/printf.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CAudioFileHeader;
class CIniCache;
class CMallowbyView;
class CPlaylist;
class CPlaylistCommand;
class CPlayRotationEngine;
class CCommandPlayWave;
struct AUTOMATION_SERVICES;

// What the import asks of the windows and tools around it. An empty function takes the default
// each one names.
struct IMPORT_LOG_HOOKS
{
    // The log file chooser (title, filter, folder, proposed name in and chosen path out); none:
    // the automation services' file dialog.
    std::function<bool(const std::string& title, const std::string& filter, const std::string& folder,
                       std::string& path)>
        ChooseLogFile;
    // "Import Date" with the proposal and the explanation; the date it closes with is the run
    // date. None: the proposal.
    std::function<void(int& nYear, int& nMonth, int& nDay, const std::string& text)> AskRunDate;
    // The voice-track name prefix prompt; its text whichever button closed it. None: the
    // services' one-line prompt.
    std::function<std::string()> PromptPrefix;
    // A task-modal message; none: the services' message box.
    std::function<void(const std::string& text, const std::string& caption)> ShowMessage;
    // The report viewer: title, file shown, save-to path, caption.
    std::function<void(const std::string& title, const std::string& file, const std::string& saveTo,
                       const std::string& caption)>
        ShowReport;
    // The recording tools' voice-track names: whether a label names a voice track, and the line
    // that plays one (false when no line went in). None: labels are not checked.
    std::function<bool(const std::string& name)> IsValidVoiceTrackName;
    std::function<bool(CPlaylist& playlist, int nLine, const std::string& name)> SetVoiceTrackLine;
    // The application's timing log; none: nothing is written.
    std::function<void(const std::string& text)> TimingLog;
    // The station's custom folders, in order.
    std::function<std::vector<std::string>()> CustomFolders;
    // The deck shows line 0 and refreshes every line ([Import] "GoTo Line 0 After Importing").
    std::function<void()> ShowLineZero;
};

// The log import: places the carts of a scheduler's log as Play Wave lines after the deck's
// Scheduled Break (traffic) or Scheduled Music Sweep (music) lines, writes the log's metadata into
// the carts' headers and reports what it could not place. It works in small steps: its window
// calls Step on every tick of its timer and closes once Step says the import has ended. The
// lines placed so far stay in the playlist whenever the window is closed.
class CImportLogStatusDlg
{
public:
    enum
    {
        kPhaseInit = 0,
        kPhaseProcess = 1,
        kPhaseReport = 2,
        kPhaseDone = 3,
    };
    static constexpr int kTimerId = 56;
    static constexpr int kTimerIntervalMs = 50;

    CImportLogStatusDlg(const AUTOMATION_SERVICES& services, IMPORT_LOG_HOOKS hooks);
    ~CImportLogStatusDlg();
    CImportLogStatusDlg(const CImportLogStatusDlg&) = delete;
    CImportLogStatusDlg& operator=(const CImportLogStatusDlg&) = delete;

    // Binds the import to the deck's playlist and kind and reads the kind's settings.
    void LoadSettings(CMallowbyView& deck, int nKind);
    void LoadSettings(CPlaylist& playlist, int nKind);

    // One timer tick: works until the throttle's share of the tick has passed (at least one
    // step); true once the import has ended. A tick inside another (a window opened by a step
    // lets timers through) returns at once.
    bool Step(uint64_t nowMs);
    bool IsFinished() const { return m_nPhase >= kPhaseDone; }

    // The counters the window shows: carts produced of the log's total, line read of the last.
    int CartsProduced() const { return m_nCartsProduced; }
    int CartsTotal() const { return m_nCartsTotal; }
    int LineShown() const { return m_nLineShown; }
    int LastLine() const { return m_nLastLine; }

    // Lower-cases the entries and keeps each distinct one once, in ascending byte order.
    static void SortReportList(std::vector<std::string>& list);

    // What a caller may set before the first step.
    std::string m_strLogPath;
    std::string m_strLogFileName;
    int m_nYear = 0;
    int m_nMonth = 0;
    int m_nDay = 0;
    bool m_bShowReport = true;
    bool m_bSaveReport = false;

    IMPORT_SETTINGS m_settings;
    IMPORT_RUN_SETTINGS m_run;

    // The report lists.
    std::vector<std::string> m_missing;
    std::vector<std::string> m_scheduled;
    std::vector<std::string> m_invalidDates;
    std::vector<std::string> m_outOfRange;
    std::vector<std::string> m_breaks;
    std::vector<std::string> m_multiPath;
    std::vector<std::string> m_failedUpdates;

protected:
    // The schedule-music picks: the folder listing (true when it could start, *pDone once the
    // history is read), the next pick (false at the end), taking the last one back and writing
    // the history. Without a music scheduler no cart is picked.
    virtual bool ListMusicFolder(bool* pDone);
    virtual bool PickNextCart();
    virtual void UndoLastPick() {}
    virtual void WriteHistory() {}

    void Init();
    void Process();
    void Report();
    void ReadNextCart();
    bool FindLogFile();

    IMPORT_RECORD m_record;
    // The lookup of the current record's cart.
    std::string m_strResolvedName;
    std::string m_strResolvedPath;
    std::shared_ptr<CAudioFileHeader> m_pHeader;
    int m_bFound = 0;
    int m_bValid = 0;
    int m_bRejected = 0;
    std::string m_strExtension;
    // The header holds values its file refused: the placed line must read the file itself.
    bool m_bHeaderWriteFailed = false;

private:
    void InitSetup();
    void InitCount();
    bool OpenLog();
    void ProposeRunDate();
    void StartBreakSearch();
    void FindNextBreak();
    void BeginBreak(int nLine);
    void FillByAirTime();
    void AddPlayWithinBreak();
    void FillByLength();
    void StartAutoFill();
    void AutoFillStep();
    void ReportBreak();
    void DoneBreaks();
    void VoiceTrackPass();

    bool ReadLogRecord();
    bool ReadSuperRotatorLine();
    bool OpenSuperRotatorList();
    bool ReadSmartsEntry();
    bool IsScheduledAtReading(const std::string& cart) const;
    bool PlaceMissingCart(bool bByAirTime);
    bool UpdateHeader();
    // False when the playlist refused the new line. A line placed by air time may wait, with
    // the ones after it in the same break, until the break is done (FlushPlays): the playlist
    // then moves its lines once for the run instead of once per line.
    bool InsertPlay(bool bMayWait = false);
    void FillPlay(CCommandPlayWave& play);
    // Whether the run of waiting lines starting at nRunStart has room in the playlist for one
    // more, as the playlist's HasRoomFor would answer for the whole run.
    bool HasRoomForNextWaiting(int nRunStart, int nWaiting) const;
    // Puts the waiting lines in the playlist; false when it refused some of them.
    bool FlushPlays();
    void StopOnFullPlaylist(int nNextState);
    void ResetPreviousPlay();
    bool PlaylistFull() const;
    bool IsLogEnded() const { return m_record.nHour >= kEndOfLogHour; }
    bool Lookup(const std::string& folder, const std::string& cart);
    // The answer a lookup earlier in the step gave for the cart, taken when it stands for the
    // current record's time as a lookup would give it; false, with nothing written, otherwise.
    bool TakeStepLookup(const CPlayRotationEngine& engine, const std::string& folder, const std::string& cart);
    // The import folder with its separator, made again only when the setting changes.
    const std::string& ImportFolder();
    // Each time a lookup has had to read a header from its file, the headers of the next carts
    // the log names are read, several files at a time, instead of one lookup after another; a
    // batch at a time, so that no step waits for the files of the whole log.
    void ReadAheadLogCarts(CPlayRotationEngine& engine);
    // The files of the log's carts, in the order the log first names them.
    void ListLogCarts(CPlayRotationEngine& engine);
    void LineTimeFromRecord(int nHour, int nMinute, int nSecond);
    void Message(const std::string& text, const std::string& caption);
    void Timing(const std::string& text) const;
    // Formats the text only when timing is on: the lookups run once per cart.
    template <typename... Args>
    void Timing(const char* format, const Args&... args) const
    {
        if (m_bTiming && m_hooks.TimingLog)
            Timing(fmt::sprintf(format, args...));
    }
    // False when the report is not in the file whole; *pOpened tells whether the file was made.
    bool WriteReport(const std::string& path, bool* pOpened);

    const AUTOMATION_SERVICES& m_services;
    IMPORT_LOG_HOOKS m_hooks;
    CPlaylist* m_pPlaylist = nullptr;
    CIniCache* m_pIni = nullptr;

    int m_nPhase = kPhaseInit;
    // The tick the step last read (before its first state, then after each): the lines a state
    // places hold their lookups as of it, instead of reading the clock for each.
    uint64_t m_nStepTick = 0;
    int m_nInitStep = 0;
    int m_nProcessState = 0;
    int m_nPosition = 0;
    int m_nFirstPlayLine = 0; // the line after the current break
    // Play lines placed but not yet in the playlist; the first belongs at m_nWaitingAt. They
    // never outlive a Step, nor the state that places lines by air time.
    std::vector<std::unique_ptr<CPlaylistCommand>> m_waitingPlays;
    int m_nWaitingAt = 0;
    bool m_bStop = false;

    CFileString m_log;
    bool m_bLogOpen = false;
    int m_nLinesRead = 0;
    std::vector<uint8_t> m_smarts;
    int m_nSmartsHour = 0;
    int m_nSmartsSegment = 1;
    int m_nSmartsEntry = 0;
    bool m_bListMode = false;
    CFileString m_list;
    CTime m_runDate;
    // The run date's fields, and per hour of that day the time of its first second (0: not
    // worked out yet; -1: the zone's offset changes within that hour).
    int m_nRunYear = 0;
    int m_nRunMonth = 0;
    int m_nRunDay = 0;
    std::array<int64_t, 24> m_hourStarts{};

    // The break being filled.
    int m_nBreakHour = 0;
    int m_nBreakMinute = 0;
    int m_nBreakSecond = 0;
    int m_nBreakLength = 0;
    std::string m_strBreakDescription;
    bool m_bBreakAutoFill = false;
    bool m_bBreakDontAutoFillWhenEmpty = false;
    int64_t m_n64BreakStart = 0;
    int64_t m_n64CurrentEnd = 0;
    int64_t m_n64BreakEnd = 0;
    int m_nMsAdded = 0;
    int m_nAutoFillSize = -1;
    int m_nRetries = 0;
    int m_nMaxRetries = 100;

    std::string m_strPromptedPrefix;
    int m_nAutoNameCounter = 0;
    std::vector<std::string> m_customFolders;

    int m_nCartsProduced = 0;
    int m_nCartsTotal = 0;
    int m_nLineShown = 0;
    int m_nLastLine = 0;

    bool m_bTiming = false;
    bool m_bScheduleOutOfDateCarts = false;
    CTimers m_initTimers;
    CTimers m_processTimers;
    CTimers m_reportTimers;
    CTimers m_findTimers;
    int m_nFindCalls = 0;
    // The files of the log's carts (listed when a lookup first had to read a header) and the
    // first of them not read ahead yet.
    bool m_bLogCartsListed = false;
    std::vector<std::string> m_logCartPaths;
    size_t m_nReadAheadNext = 0;
    // The carts a step has found as plain files in one folder (the first it looked in), by cart:
    // a log names the same cart many times, and the lines of one step are taken as made at the
    // same time, so the cart's file and header found once answer for the others (each at its
    // own time). Emptied when a step begins and when a header is written.
    struct STEP_LOOKUP
    {
        std::string strPath;
        std::shared_ptr<CAudioFileHeader> pHeader;
        std::string strExtension;
    };
    std::string m_strStepLookupFolder;
    std::unordered_map<std::string, STEP_LOOKUP> m_stepLookups;
    std::string m_strImportFolder;
    std::string m_strImportFolderSetting;

    // One tick at a time for every import window: a message or viewer opened inside a step
    // lets the timer through.
    static bool s_bInsideStep;
};
