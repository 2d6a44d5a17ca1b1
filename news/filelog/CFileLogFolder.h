#pragma once

#include "core/CCommaDelimit.h"
#include "core/settings/CIniCache.h"
#include "core/StationConfig.h"
#include "news/browser/WireSearchRecord.h"
#include "news/filelog/StoryScan.h"
#include "ui/CUiHooks.h"

#include <array>
#include <ctime>
#include <thread>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// What a folder's engine needs of the window that owns it: the program's version text (which
// names the rundown order file), the tick and pause of every time-out, the debug log and the
// task-modal messages. Tests replace the tick and the pause.
struct FileLogOwner
{
    std::string VersionText = "Version 13.014I";
    std::function<uint64_t()> Tick;
    std::function<void(unsigned ms)> Sleep;
    std::function<void(const std::string& text)> DebugLog;
    CUiHooks Hooks;
    // The user's settings, where the column widths go; none in tests that do not ask for them.
    CIniCache* Settings = nullptr;
    // Called after each open of the rundown's lock file, before its identity is checked: a test
    // stands in there for a workstation that replaces the file.
    std::function<void(const std::string& lockPath)> LockFileOpened;

    // The program's tick, a real pause and the program's debug log; no messages.
    static FileLogOwner Default();
};

// The engine of a file-log window: one story folder, its directory index "$Filelog_12.idx" with
// the texts of the list's cells, and, when the folder runs as a rundown, the shared running order
// "$Filerun_<version>.idx" under its lock file.
//
// A row key holds the index line number in its low 32 bits and the row's position in the running
// order in its high 32 bits (0 in folder mode). Keys are valid until the next refresh.
class CFileLogFolder
{
public:
    static constexpr const char* kIndexName = "$Filelog_12.idx";
    static constexpr int kColumnCount = 17;
    static constexpr int kHiddenTimeColumn = 89;
    static constexpr size_t kTextSize = 2000;
    static constexpr int kIndexFields = 15;
    static constexpr uint64_t kLockWaitMs = 3000;
    static constexpr unsigned kLockRetryMs = 200;
    static constexpr uint64_t kOrderWaitMs = 3000;
    static constexpr unsigned kOrderRetryMs = 10;
    static constexpr uint64_t kMoveRepeatMs = 100;
    static constexpr const char* kLockFailedText = "We are currently unable to lock the Rundown. Please try again later.";
    static constexpr const char* kLockFailedCaption = "Fatal Error";
    static constexpr const char* kRundownChangedText =
        "The rundown has changed. Please redo your operation with the new rundown.";
    static constexpr const char* kRundownChangedCaption = "Rundown Change";

    explicit CFileLogFolder(FileLogOwner owner = FileLogOwner::Default());
    // Stops and waits for the search threads.
    ~CFileLogFolder();
    CFileLogFolder(const CFileLogFolder&) = delete;
    CFileLogFolder& operator=(const CFileLogFolder&) = delete;

    // A folder path; a separator is added when it has none at its end.
    void SetFolder(const std::string& folder);
    const std::string& GetFolder() const { return m_strFolder; }

    // True for a story's file name: it contains ".txt", ".rtf", ".rpl", ".htm" or ".srp" in any case.
    static bool IsStoryName(std::string_view name);

    // --- directory index ---

    // Brings the index file and the in-memory index up to date with the folder, reading the header
    // only of stories that are new or changed. False when the index could not be used (held by
    // another workstation, no memory, the folder could not be listed); nothing is saved then.
    bool UpdateFileIndex();
    // The text of one cell; it stays valid until three further calls.
    const char* GetRowText(uint64_t rowKey, int column);
    // Milliseconds of "hh:mm:ss", optionally followed by a point and one or two digits.
    static int ParseShowTime(const char* text);
    // The story length of an index line (field 5) in milliseconds.
    static int LineTimeMs(const std::string& line);
    // "%02d:%02d:%02d.%02d" of hours, minutes, seconds and milliseconds.
    static std::string FormatDuration(int ms);
    // The index line of a row key; empty when there is none.
    std::string GetIndexLine(uint64_t rowKey) const;

    // Reads one story's header again and sets the texts of its row's cells (all but "Changed",
    // "Attributes" and the computed columns) until the rows are filled again; the index is not
    // changed. The row of the first row showing the file name (case-sensitive), or -1 when no row
    // shows it or the story could not be opened (the header reader has reported it).
    int RefreshFileRow(const std::string& path);
    // The text a row shows in a column: the one RefreshFileRow set, else the cell's own.
    std::string GetCellText(int row, int column);
    // On the window's timer and when it closes: stores each column width that changed since it was
    // last stored as "Width<column>" in "File Log Columns", once the delay the window set is over.
    void SaveColumnWidths(const std::function<int(int column)>& currentWidth);
    std::array<int, kColumnCount> m_anColumnWidth{};
    int m_nWidthSaveDelay = 0;

    CCommaDelimit& GetIndex() { return *m_pFileIndex; }
    // Fills the rows with every index line in index order (the folder view before a search sorts it).
    void LoadFolderRows();
    std::vector<uint64_t> GetRowKeys() const;
    // The same, with the number of times the rows were emptied and filled again so far (rows of
    // the same number only ever had rows added after them) and the number of index loads (a key
    // names the same story as long as that number stays).
    std::vector<uint64_t> GetRowKeys(uint64_t& fill, uint64_t& indexLoads) const;

    bool m_bRundown = false;
    std::string m_strFolderTitle;
    std::string m_strShowLength = "00:00:00";
    int m_nShowLengthMs = 0;
    int m_nFolderLengthMs = 0;
    std::string m_strFolderLength = "Show / Folder Length: 00:00:00/00:00:00";
    std::string m_strFreeSpace;
    int m_nSortColumn = 9;
    bool m_bSortAscending = false;
    int64_t m_IndexFileTime = 0;
    uint32_t m_nIndexFileSize = 0;
    // The last refresh could not write the index file: the list cannot be compared with it.
    bool m_bIndexUnsaved = false;

    // --- rundown order ---

    std::string GetOrderFilePath() const;
    // Takes the lock, merges the order file with the folder, writes the result back when it
    // changed and reloads the rows; true when the order changed.
    bool ReadRundownOrder(const std::string& path);
    bool ReReadRundownOrder() { return ReadRundownOrder(GetOrderFilePath()); }
    // Writes the running order to a path through its ".tmp" file; false when nothing was written.
    bool WriteRundownOrder(const std::string& path);
    // Writes the order file when there is at least one row.
    bool SaveRundownOrder();
    // Writes "$Filerun_YYYY_MM_DD__hh_mm_ss.idx" of the local time given when there is at least
    // one row; the order file's remembered size and time stay those of the order file.
    bool SaveDatedCopy(std::time_t now);
    static std::string DatedCopyName(std::time_t now);
    bool LockRundown(bool bOnce, bool bWarn);
    void UnLockRundown();
    // Moves the selected row up (-1) or down (+1) in the running order.
    void MoveCurrentLine(int delta);
    void GetSelectedStory(int& index, std::string& name);
    void RestoreSelection(int& index, const std::string& name);

    // The list's selection, kept by the window.
    int GetSelectedItem() const { return m_nSelectedRow; }
    void SetSelectedItem(int row) { m_nSelectedRow = row; }

    std::vector<std::string> m_RundownOrder;
    int m_nRundownLockCount = 0;
    int64_t m_OrderFileTime = 0;
    uint32_t m_nOrderFileSize = 0;
    bool m_bReadingOrder = false;
    // The last ReadRundownOrder read and merged the order file.
    bool m_bOrderRead = false;
    // The merged order could not be written; the next read writes it.
    bool m_bOrderWritePending = false;
    std::string m_strLastFolder;
    uint64_t m_nNextMoveAllowed = 0;
    uint64_t m_nNextAutoRefresh = 0;
    std::atomic<bool> m_bKillSearch{false};
    std::atomic<bool> m_bSearchActive{false};
    // Set when a move found the order changed under it: the window runs its refresh command.
    bool m_bRefreshRequested = false;

    // --- searches ---

    // The quick search and the stored search, each walking the index lines on a thread of its own
    // and filling the rows; both end by sorting the rows with CompareRows.
    void StartSearch();
    void StartStoredSearch(const STATION_CONFIG& config);
    // Waits for every search thread started so far.
    void JoinSearches();
    // Asks the search threads to stop and waits for them.
    void StopSearches();
    // The search threads not yet joined, and whether one of them is still working.
    size_t GetWorkerCount() const { return m_workers.size(); }
    bool AnyWorkerRunning() const;
    void Search();
    void RunStoredSearch(const STATION_CONFIG& config);
    int CompareRows(uint64_t key1, uint64_t key2);
    // Sorts the rows with CompareRows (a column click of the window).
    void SortRows();
    // The story date of the date filter: that day at 00:01:10 local time, 01/01/1980 for a text
    // that is not "MM/DD/YYYY".
    static std::time_t ParseStoryDate(const std::string& text);
    // The folder length and free space texts, read safely while a search runs.
    std::string GetFolderLengthText() const;
    std::string GetFreeSpaceText() const;

    std::string m_strSearchText;
    bool m_bDateFilter = false;
    std::time_t m_FromDate = 0;
    std::time_t m_ToDate = 0;
    bool m_bCategoryFilter = false;
    std::string m_strCategory;
    bool m_bSearchInsideFiles = false;
    WIRE_SEARCH_RECORD m_StoredSearch{};
    std::atomic<int> m_nSearchPercent{0};
    std::atomic<int> m_nFilesFound{0};
    std::atomic<bool> m_bWindowIsClosing{false};
    std::atomic<int> m_nFilelogBusy{0};
    static constexpr size_t kQuickChunk = 20000;
    static constexpr size_t kStoredChunk = 2000;

    // Serialises order reads, writes and index refreshes of every folder of the program; the
    // thread that holds it may take it again, as a move re-reads the order.
    static std::recursive_mutex& RundownMutex();

private:
    struct NEW_LINE
    {
        std::string text;
        int timeMs = 0;
        bool read = false;
    };

    void Log(const std::string& text) const;
    std::unique_ptr<CCommaDelimit> NewIndex();
    std::unique_ptr<CCommaDelimit> MarkedLinesOf(const CCommaDelimit& index);
    std::string FormatIndexLine(size_t story, int& timeMs);
    void ReadNewStories(const std::vector<size_t>& fresh, std::vector<NEW_LINE>& lines);
    std::vector<size_t> NewestFirst(const std::vector<size_t>& fresh, const std::vector<NEW_LINE>& lines) const;
    void SetFolderLength(int ms);
    void RememberIndexStatus();
    int AccumulatedMs(uint64_t rowKey);

    bool WriteRundownOrderInt(const std::string& path);
    bool OpenOrderTemporary(const std::string& path, const std::string& temporary, int& fd);
    bool AdoptOrphanedTemporary(const std::string& path);
    void ReloadRundownRows(const std::string& path);
    int FindRowByName(const std::string& name) const;

    std::string CellText(uint64_t rowKey, int column);
    void ResetFolderLength();
    void AddFolderLength(const char* timeField);
    void AppendRow(uint64_t key, const char* timeField);
    bool FileContains(const std::string& name, const std::string& text);
    bool StoryBodyMatches(const std::string& name, const std::vector<std::string>& words, bool bAnd);
    struct WORKER
    {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    void StartWorker(std::function<void()> work);
    void QueryFreeSpace();
    std::vector<WORKER> m_workers;
    FileLogOwner m_owner;
    std::string m_strFolder;
    // Replaced whole by each refresh that loads it, so that a load that fails leaves the lines
    // the rows show.
    std::unique_ptr<CCommaDelimit> m_pFileIndex;
    CStoryListing m_listing;
    CIndexLookup m_lookup;
    std::atomic<int> m_nSelectedRow{-1};
    int m_nLockFd = -1;

    mutable std::mutex m_RowMutex;
    std::vector<uint64_t> m_RowKeys;
    std::vector<uint32_t> m_RowTimes;
    uint64_t m_nRowFill = 0;
    uint64_t m_nIndexLoads = 0;
    // Texts RefreshFileRow set, by row key, until the rows are filled again.
    std::map<uint64_t, std::array<std::string, kColumnCount>> m_RowCellTexts;

    std::array<std::array<char, kTextSize>, 3> m_szText{};
    int m_nTextSlot = 0;
};
