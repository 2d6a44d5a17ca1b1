#pragma once

#include "shell/frame/CView.h"
#include "audio/IAudioObjectOwner.h"
#include "core/CTimers.h"
#include "platform/CTime.h"
#include "library/CWaveLogRefresh.h"
#include "ui/CUiHooks.h"
#include "ui/IQuickSearchOwner.h"

#include <QPointer>

#include <array>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CAudioFileHeader;
class CAudioObject;
class CWaitDlg;
class CWaitDlgLines;
class CWaveLogDoc;
class CWaveLogFrame;
class CFileSelectDlg;
class CWaveLogList;
class CWaveLogModel;
class CWaveLogView;
class CWavelogEditor;
class IPlayRotationEngine;
class IRotationCutLookup;
struct ROTATION_CHECK_ENTRY;
class CTextFileHeader;
class QKeyEvent;
class QAction;
class QMenu;
class QMimeData;
class QMenuBar;
class QPoint;
class QPrinter;
class QStatusBar;
class QTimer;
class QToolBar;
class QVBoxLayout;

// The outside services the media log calls; each window copies the program's set when it is
// made, so a test can answer them.
struct WAVE_LOG_VIEW_HOOKS
{
    CUiHooks ui = CUiHooks::Default();
    // The shell's "open" of a file; false when nothing opened it, and refused (when given) runs
    // when the desktop's opener refuses it later.
    std::function<bool(const std::string& path, std::function<void()> refused)> ShellOpen;
    // A double-clicked rotation list: the notepad window that shows it comes forward, or the
    // list opens in a new one.
    std::function<void(const std::string& path)> OpenNotepad;
    // Edit Sound of a rotation list: the file log window opens it (a file log window is opened
    // first when none is).
    std::function<void(const std::string& path)> OpenInFileLog;
    // Reports an audition to the deck's now-playing writer; nothing until it is there.
    std::function<void(int nDeck, const std::string& path, const CAudioFileHeader* pHeader)> WriteNowPlaying;
    // A file to write, offered under the file name: the chosen path, or "" for Cancel. The
    // dialog asks before overwriting.
    std::function<std::string(const std::string& filter, const std::string& defaultExtension,
                              const std::string& folder, const std::string& fileName)>
        ChooseSaveFile;
    // "Print Options": false for Cancel.
    std::function<bool(bool& bPrinter, int& nMode, bool& bAllRecords)> ChoosePrintOptions;
    // The print dialog; true to print.
    std::function<bool(QPrinter& printer)> PrintDialog;
    // The quick-search box, opened with the first character typed.
    std::function<void(const std::string& text)> QuickSearch;
    // Shows a popup menu at a screen point until a choice or a click elsewhere ends it.
    std::function<void(QMenu& menu, const QPoint& screenPoint)> TrackPopupMenu;
    // Runs a configured audio-file chooser; IDOK or IDCANCEL.
    std::function<int(CFileSelectDlg& chooser)> RunChooser;
    // The metadata editor reviewing the header a new cut is to carry (mode 2).
    std::function<void(CAudioFileHeader& header, const std::string& name, const std::string& source,
                       const std::string& destinationFolder)>
        ReviewMetadata;
    // Tells the newsroom link what became of a media file ("DELETED").
    std::function<void(const std::string& path, const std::string& status)> SendObjectStatus;
    // The metadata editor on a file in a mode of its own; true on OK.
    std::function<bool(const std::string& path, int nMode)> EditInformation;
    // "Choose method" of Dup: 0 copy, 1 move, -1 Cancel.
    std::function<int()> ChooseDupMethod;
    // Hands a cut to an open notepad window of the person's choice (checked: a resolved cut,
    // otherwise a plain file); nothing until the notepads take cuts.
    std::function<void(const std::string& path, bool bChecked)> EmbedInNotepad;
    // Starts an outside program from its argument vector in a working folder; false when it
    // could not start.
    std::function<bool(const std::vector<std::string>& args, const std::string& workingFolder)> StartProgram;
    // The program's rotation engine, which picks the cut a rotation list stands for; made on
    // first use, so only asked for when a list is resolved.
    std::function<IPlayRotationEngine*()> RotationEngine;
    // The folder of the program's own executables (the recording pop-up lives there).
    std::function<std::string()> ProgramFolder;
    // Moves the clip recorder window back to its stored place; nothing until it is there.
    std::function<void()> RestoreSnipwellWindow;
    // The main frame's "Zoom/Split with NotePad".
    std::function<void()> SplitWithNotepad;
    // Runs the folder synchronisation dialog.
    std::function<void()> SynchronizeFolders;
    // Hands a file to the stretch and squeeze job.
    std::function<void(const std::string& path)> StartStretch;
    // The capture alias picker: the in-path folder and the destination line; false for Cancel.
    std::function<bool(std::string& inPath, std::string& destinationLine)> ChooseCaptureAlias;
    // The story header dialog in its web-publish mode: edits the header and gives the command,
    // the archive choice (preset with the default) and the publish time; false for Cancel.
    std::function<bool(const std::string& destinationLine, CTextFileHeader& header, std::string& command,
                       bool& bArchive, std::time_t& publishTime)>
        EditStoryHeader;
    // The folder for the archive copy; false for Cancel.
    std::function<bool(std::string& folder)> ChooseArchiveFolder;

    // The maintenance commands' dialogs and services.
    // "Check Rotations": the chosen day, the days of warning and the scope (0 all, 1 selected);
    // false for Cancel.
    std::function<bool(CTime& date, int& nDays, int& nScope)> ChooseRotationCheck;
    // "Delete" for one entry the check found; the button's number.
    std::function<int(const ROTATION_CHECK_ENTRY& entry)> AskDeleteRotationEntry;
    // The rotation engine's look-up of rotation entries.
    std::function<IRotationCutLookup*()> RotationCutLookup;
    // "Move Rotations", which does its work itself.
    std::function<void()> RelocateRotations;
    // Shows a report the maintenance wrote: a notepad window, or the shell's "open".
    std::function<void(const std::string& path)> OpenReport;
    // "Scan, Audition, Modify, or Delete Audio Cuts": the reference moment; false for Cancel.
    std::function<bool(CTime& moment)> ChooseExpiryMoment;
    // "Out of Date Audio Found": the action (0-4), or -1 for Cancel Purge.
    std::function<int(const std::string& folder, const std::string& name, const std::string& expiry)> PurgeOption;
    // The purge is over, however it ended: its dialog goes.
    std::function<void()> PurgeEnded;
    // The folder a purged cut moves to; false for Cancel.
    std::function<bool(std::string& folder)> ChooseMoveFolder;
    // "Search And Destroy" with the name preset; the name is read back afterwards.
    std::function<void(std::string& name)> SearchAndDestroy;
    // The metadata editor in its bulk form; on OK it hands the editor to apply before it goes,
    // and answers true.
    std::function<bool(const std::function<void(const CWavelogEditor& editor)>& apply)> RunMassUpdateEditor;
    // "Path To Info" with the three codes; false for Cancel.
    std::function<bool(std::array<int, 3>& codes)> ChoosePathIntoInfoFields;
};

// The media log window: the cuts of one folder as an owner-data list over the folder's index,
// refreshed on a worker thread, sorted by any column, with type-ahead, quick search, preview on
// the preview device, copy to the automation decks and the reports.
//
// The window owns the index it shows and only ever acts on that one; the refresh worker builds a
// new index and hands it over when it is done.
class CWaveLogView : public CView, public IQuickSearchOwner, public IAudioObjectOwner
{
    Q_OBJECT

public:
    enum Command
    {
        ID_REFRESH = 2847,
        ID_PREVIEW = 2851,
        ID_SETUP = 1552,
        ID_SORT_BY_MODIFY_DATE = 4287,
        ID_EDIT_COPY = 57634,
        ID_PRINT = 3549,
        ID_EXPORT_CSV = 4351,
        ID_DIAGNOSTIC_TIMING = 3672,
        ID_HELP = 3064,
        ID_REPLACE = 4108,
        ID_ADD = 4109,
        ID_DELETE = 2849,
        ID_RENAME = 2963,
        ID_SELECT_FOLDER = 2846,
        ID_NEW = 2904,
        ID_DUP = 2902,
        ID_LOCK = 2903,
        ID_IMPORT = 3082,
        ID_EDIT_INFORMATION = 2859,
        ID_EDIT_SOUND = 2860,
        ID_EMBED_WAVE_ALIAS = 2863,
        ID_LOG_IT = 2986,
        ID_STRETCH_SQUEEZE = 4242,
        ID_PREVIEW_DEVICE = 3406,
        ID_COLUMN_ORDER = 3939,
        ID_NAME_FILTER = 3154,
        ID_TEST = 4307,
        ID_COMPRESSED_WARNING = 4291,
        ID_INGEST = 1600,
        ID_REINGEST = 4095,
        ID_INDEX_FILE = 3922,
        ID_RESTORE_SNIPWELL = 4197,
        ID_SPLIT_WITH_NOTEPAD = 2973,
        ID_NEXT_WINDOW = 2896,
        ID_FILE_SAVE = 57603,
        ID_FILE_SAVE_AS = 57604,
        ID_SEND = 3280,
        ID_ADD_TO_ROTATION = 4227,
        ID_CHECK_ROTATIONS = 3990,
        ID_RELOCATE_ROTATIONS = 4377,
        ID_PURGE_EXPIRED = 3573,
        ID_SEARCH_AND_DESTROY = 3664,
        ID_MASS_UPDATE = 3562,
        ID_IMPORT_PATH_INTO_INFO = 3925,
        ID_PATH_INTO_INFO_SETUP = 3927,
        ID_EXTRACT_INFO = 3679,
    };
    // The job value of an index job started from the media log.
    static constexpr int kIndexJobFromMediaLog = 6;
    // "MediaLog Right Mouse".
    static constexpr int IDR_CONTEXT_MENU = 4256;
    static constexpr int kTimerId = 53;
    static constexpr int kTimerMs = 50;
    static constexpr int kPreviewId = 1;
    static constexpr unsigned WM_PREVIEW_ENDED = 0x8001;
    static constexpr unsigned WM_PREVIEW_BUFFER_DONE = 0x8002;
    static constexpr const char* kSortSection = "CommonWaveLog";

    CWaveLogView();
    ~CWaveLogView() override;

    // The program's hooks, copied by every window made afterwards.
    static WAVE_LOG_VIEW_HOOKS& ProgramHooks();

    void OnInitialUpdate() override;
    bool OnCommand(int nId) override;
    // Applies a font the document changed.
    void OnUpdate();
    // The frame's bars, laid out around the list.
    void CreateFrameBars(CWaveLogFrame* pFrame, int nResource, QMenuBar*& pMenuBar, QToolBar*& pToolBar,
                         QStatusBar* pStatusBar);

    // Refresh requests, taken by the next timer tick.
    void RequestRefresh() { m_bRefreshRequest = true; }
    void OnRefresh();
    // The timer's step (every 50 ms).
    void OnTimer();
    // Chooses the folder shown and refreshes it.
    void SelectFolder(const std::string& folder);
    // The name filter (lower case), applied by the next refresh.
    void SetNameFilter(const std::string& filter);

    void UpdateSelectedPath();
    // Re-reads one file into its record; one that arrives during a refresh waits for its end.
    void UpdateRecordFromFile(const std::string& path);
    void SelectMatchingItems(const std::string& text, int nMode) override;
    std::string GetCurrentFileName() const override;
    QWidget* GetWindow() const override;
    void PostAudioMessage(unsigned nMessage, int nIdentifier) override;
    void CopySelectionToClipboard();
    void WriteEditorDirGroups();

    void OnColumnClick(int nColumn);
    void OnSortByModifyDate();
    void OnPreview();
    void OnSetup();
    void OnDoubleClick();
    void OnPrint();
    void OnExportCsv();
    void OnDiagnosticTiming();
    // Add (F11) and Replace (F12): a file from any folder into a library folder, through two
    // choosers; the verified copy finishes in the background.
    void OnAdd() { AddOrReplace(true); }
    void OnReplace() { AddOrReplace(false); }
    void AddOrReplace(bool bAdd);
    // The file commands on the selection, the folder and the window's settings.
    void OnDelete();
    void OnRename();
    void OnSelectFolder();
    void OnNew();
    void OnPreviewDevice();
    void OnDup();
    void OnLock();
    void OnImport();
    void OnEditInformation();
    void OnEditSound();
    void OnEmbedWaveAlias();
    void OnLogIt();
    void OnStretchSqueeze();
    void OnColumnOrder();
    void OnNameFilter();
    void OnTest();
    void OnToggleCompressedWarning();
    void OnIngest();
    void OnIndexFile();
    // Send: the selected cuts to a capture in-path with their work files.
    void OnSend();
    // Rotation maintenance, the expired-cut purge, Search And Destroy and the bulk updates.
    void OnAddToRotation();
    void OnCheckRotations();
    void OnRelocateRotations();
    void OnPurgeExpiredCuts();
    void OnSearchAndDestroy();
    void OnMassUpdate();
    void OnImportPathIntoInfo();
    void OnPathIntoInfoSetup();
    void OnExtractInfoFromFilenames();
    bool OnMaintenanceCommand(int nId);
    // Runs a file command; false for a number that is not one.
    bool OnFileCommand(int nId);
    // A key the list was given; true when the list must not handle it.
    bool OnKeyDown(QKeyEvent* pEvent);
    // The left button in the list: the press copies the selection for the automation decks and,
    // when they take drops, marks a drag; the release ends it where the button came up.
    void OnLeftButtonDown();
    void OnLeftButtonUp(unsigned nFlags, const QPoint& screenPoint);
    // The right-button menu, built fresh for each use.
    std::unique_ptr<QMenu> CreateContextMenu();
    void OnContextMenu(const QPoint& screenPoint);
    // Enables the window's commands for the folder, the selection and the output devices.
    void UpdateCommands();

    CWaveLogList* GetList() const { return m_pList; }
    CWaveLogIdxData* GetIndex() const { return m_pIndex.get(); }
    CWaveLogFrame* GetFrame() const;
    CAudioObject* GetPreviewPlayer() const { return m_pPreview.get(); }
    CWaveLogRefresh& GetRefreshWorker() { return m_refresh; }
    // The worker runs, or the result it handed over is not yet shown: the window's index is not
    // the one to act on.
    bool IsBusy() const { return m_refresh.IsBusy() || m_bAwaitingResult; }
    // A refresh or sort is asked for, running, or its result is not yet shown.
    bool IsRefreshing() const { return m_bRefreshRequest || m_bAwaitingResult; }
    // The rows name the current folder's cuts: no listing is asked for, running or waiting.
    bool IsListed() const { return !m_bRefreshRequest && !IsBusy(); }
    // The selected rows the row commands act on; none until the current folder is listed.
    std::vector<int> ListedSelection() const;
    // The frame is going: the worker is stopped and the folder and column widths are kept.
    void OnFrameDestroy();
    const std::vector<int>& GetColumnFields() const { return m_columnFields; }
    // How the scan of the refresh shown last ended.
    CWaveLogIdxData::ScanStatus GetLastScanStatus() const { return m_lastScanStatus; }

    WAVE_LOG_VIEW_HOOKS m_hooks;
    std::string m_strCurrentFolder;
    std::string m_strSelectedPath;
    std::string m_strNameFilter;
    std::string m_strTotalLength = "00:00:00";
    std::string m_strFreeSpace;
    int m_nSortField = CWaveLogIdxData::kSortChanged;
    int m_nSortColumn = 0;
    bool m_bAscending = false;
    bool m_bHundredths = false;
    bool m_bRefreshRequest = false;
    bool m_bRedrawRequest = false;
    bool m_bRepaintRequest = false;
    bool m_bPendingSelection = false;
    // The list's last copy on the clipboard, null once anything has replaced it.
    QPointer<QMimeData> m_pCopied;
    int m_nPendingRow = 0;
    bool m_bSkipScanOnce = false;
    // The timing of the last refresh.
    CTimers m_profiler;

private:
    void CreateList();
    void SetUpColumns();
    void SetUpPreviewPlayer();
    void StartRefresh();
    // Waits for the run just started when it did start.
    void AwaitResult(bool bStarted);
    void OnRefreshDone();
    void AfterSort();
    void SaveSortSettings();
    void CheckColumnWidths();
    void OnAudioMessage(unsigned nMessage, int nIdentifier);
    void TypeAhead(char ch);
    std::string PathOfRow(int nRow) const;
    // Hands a file to the shell, or tells why it is not opened; false when it was not.
    bool OpenWithShell(const std::string& path);
    void ShowMessage(const std::string& text);
    bool AskDefaultNo(const std::string& text);
    // After a delete: the row to select next, the free space and a repaint.
    void AfterDelete(int nLastRow);
    void ShowError(const std::string& text, const std::string& caption);
    bool RunPrint(bool bPrinter, int nMode, bool bAllRecords);
    std::vector<int> RowsToPrint(bool bAllRecords, bool& bNoneSelected) const;

    CWaveLogDoc* GetWaveLogDoc() const;
    // The window's folder and the file names of the selected rows, in order.
    std::vector<std::string> SelectedNames() const;
    // Writes a header the bulk commands changed; true when it reached the file.
    bool WriteHeader(CAudioFileHeader& header, const std::string& path);

    QVBoxLayout* m_pLayout = nullptr;
    CWaveLogList* m_pList = nullptr;
    CWaveLogModel* m_pModel = nullptr;
    QTimer* m_pTimer = nullptr;
    std::vector<int> m_columnFields;
    // Every menu and toolbar item of the window's commands, for their update rules.
    std::vector<QAction*> m_commandActions;
    std::array<int, 24> m_lastWidths{};
    // Declared before the index: the indexes it made use its metadata cache and stop flag.
    CWaveLogRefresh m_refresh;
    std::unique_ptr<CWaveLogIdxData> m_pIndex;
    std::vector<std::string> m_pendingFileUpdates;
    bool m_bExpireCacheOnNextRefresh = false;
    bool m_bAwaitingResult = false;
    // The run whose result the window waits for; a result of any other is stale.
    int m_nAwaitedRun = 0;
    CWaveLogIdxData::ScanStatus m_lastScanStatus = CWaveLogIdxData::ScanStatus::NotRun;
    bool m_bFrameDestroyed = false;
    std::unique_ptr<CAudioObject> m_pPreview;
    std::unique_ptr<CWaitDlg> m_pWaitDlg;
    std::unique_ptr<CWaitDlgLines> m_pWaitLines;
};
