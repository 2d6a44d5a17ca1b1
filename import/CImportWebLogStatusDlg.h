#pragma once

#include "core/CFileString.h"
#include "platform/CTime.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CIniCache;
class CPlaylist;

// What the web-log import asks of the windows around it. An empty function: the default each
// one names.
struct WEB_IMPORT_HOOKS
{
    // The log file chooser (title, filter, folder, proposed name in and chosen path out); none:
    // cancelled.
    std::function<bool(const std::string& title, const std::string& filter, const std::string& folder,
                       std::string& path)>
        ChooseLogFile;
    // "Import Date" with tomorrow proposed; none: the proposal.
    std::function<void(int& nYear, int& nMonth, int& nDay)> AskDate;
    // A task-modal error message.
    std::function<void(const std::string& text, const std::string& caption)> ShowMessage;
    // The report viewer: title, file shown, save-to path, caption.
    std::function<void(const std::string& title, const std::string& file, const std::string& saveTo,
                       const std::string& caption)>
        ShowReport;
};

// One entry of a web log: the cart code and its air time. Hour 25 marks the end of the log.
struct WEB_LOG_ENTRY
{
    std::string strCart;
    int nHour = 0;
    int nMinute = 0;
    int nSecond = 0;
    int Seconds() const { return nHour * 3600 + nMinute * 60 + nSecond; }
};

// The web-publish log import: reads a traffic log (a cart code and an air time per line, in
// fixed columns) and, right after each Scheduled Web Break line of a deck's playlist, places a
// Web Publish line for every entry whose air time falls inside the break and whose cart text
// file exists in the source folder. Web Publish lines of an earlier import after a break are
// replaced. Entries outside every break and carts without a file are reported at the end. Its
// window calls Step on every tick of its timer and closes once Step says it has ended.
class CImportWebLogStatusDlg
{
public:
    enum
    {
        kStateStart = 0,
        kStateFill = 1,
        kStateReport = 2,
        kStateDone = 3,
        kStateCancelled = 9,
    };
    static constexpr int kTimerId = 56;
    static constexpr int kTimerIntervalMs = 50;
    static constexpr int kEndOfLogHour = 25;

    CImportWebLogStatusDlg(CIniCache* pSettings, WEB_IMPORT_HOOKS hooks, std::function<CTime()> now);
    ~CImportWebLogStatusDlg();
    CImportWebLogStatusDlg(const CImportWebLogStatusDlg&) = delete;
    CImportWebLogStatusDlg& operator=(const CImportWebLogStatusDlg&) = delete;

    // Binds the import to the deck's playlist; the deck number (1-based) names its section.
    void SetDeck(CPlaylist& playlist, int nDeckNumber);

    // One timer tick: the step of the current state; true once the import has ended. A tick
    // inside another (a window opened by a step lets timers through) returns at once.
    bool Step();
    bool IsFinished() const { return m_nState >= kStateDone; }
    int State() const { return m_nState; }
    int EntriesRead() const { return m_nEntriesRead; }
    int TotalLines() const { return m_nTotalLines; }

    // The entry of a log line at the 1-based columns; the cart is empty when its field is blank.
    static WEB_LOG_ENTRY ParseEntry(const std::string& line, int nCartOffset, int nCartLength, int nAirTimeOffset,
                                    int nAmPmOffset);
    // The report as written at the end.
    std::string ReportText() const;

    // What the caller sets before the first step.
    int m_nCartOffset = 1;
    int m_nCartLength = 1;
    int m_nAirTimeOffset = 1;
    int m_nAmPmOffset = 1;
    std::string m_strReportFileName;
    std::string m_strAlias;
    std::string m_strSourceFolder;
    int m_nBreaksPerTick = 0; // below 1: one

    // The input log; the date asked for at the start.
    std::string m_strLogPath;
    int m_nYear = 0;
    int m_nMonth = 0;
    int m_nDay = 0;

    // The report lists, as they are written.
    std::vector<std::string> m_missing;
    std::vector<std::string> m_outOfRange;
    std::vector<std::string> m_breaks;

private:
    void StartImport();
    bool ChooseLog();
    void AskDate();
    bool OpenLog();
    void FillNextBreak();
    void FillBreak(int nBreakLine);
    void PlaceEntry();
    void ReadNextEntry();
    void AllRemainingOutOfRange();
    void AddOutOfRange();
    void ShowReport();
    bool IsLogEnded() const { return m_entry.nHour >= kEndOfLogHour; }
    void Message(const std::string& text, const std::string& caption) const;

    CIniCache* m_pSettings;
    WEB_IMPORT_HOOKS m_hooks;
    std::function<CTime()> m_now;
    CPlaylist* m_pPlaylist = nullptr;
    std::string m_strSection;

    int m_nState = kStateStart;
    int m_nPosition = 0;
    CFileString m_log;
    bool m_bLogOpen = false;
    int m_nTotalLines = 0;
    int m_nEntriesRead = 0;

    WEB_LOG_ENTRY m_entry;
    std::string m_strCartFile;
    bool m_bFound = false;

    static bool s_bInsideStep;
};
