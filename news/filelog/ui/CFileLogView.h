#pragma once

#include "shell/frame/CView.h"
#include "shell/app/IFileLogView.h"
#include "news/filelog/CFileLogFolder.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTimer>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

class CFileLogDoc;
class CFileLogFrame;
class CFileLogView;
class QPrinter;
class QTableView;

// The list's rows: one row key each, every text asked of the folder when shown.
class CFileLogModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit CFileLogModel(CFileLogView& view);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const std::vector<uint64_t>& Keys() const { return m_keys; }
    enum class Change
    {
        None,
        // Rows were added after the ones shown, which keep their selection.
        Appended,
        // The same rows in another order (a sort): the selection goes with its rows.
        Reordered,
        // The rows were filled or ordered anew.
        Reset,
    };
    // Takes the folder's rows when they changed.
    Change Reload();
    // A worker is about to fill or sort the folder's rows: they may stand apart from the list's
    // until the next Reload after it, which takes them anew.
    void FolderRowsMoving() { m_bInStep = false; }
    // Shows again the texts of one row, after the folder read its story again.
    void RowChanged(int nRow);

private:
    // The keys are the shown ones, each once, in another order.
    bool IsReorderOf(const std::vector<uint64_t>& keys) const;

    CFileLogView& m_view;
    std::vector<uint64_t> m_keys;
    // The list's rows are the folder's, row for row, so a row number asks the folder for the
    // texts it shows (a story's re-read header included).
    bool m_bInStep = false;
    // The folder's fill of the rows shown: rows of another fill that begin like the shown ones
    // may still be other stories.
    uint64_t m_nFill = 0;
    uint64_t m_nIndexLoads = 0;
};

// Draws a row: stories changed in the last two minutes in red, texts cut with "...".
class CFileLogDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CFileLogDelegate(CFileLogView& view);
    void paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The longest prefix of the text that fits before "...", at least its first character.
    static std::string FitText(const std::string& text, const std::function<bool(const std::string&)>& fits);
    // True when the story of the row key changed less than two minutes before now.
    bool IsRecent(uint64_t rowKey) const;

private:
    // The current row, while the list has the focus, is framed.
    bool IsFocusRow(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void DrawFocusPart(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index,
                       const QColor& background) const;

    CFileLogView& m_view;
};

// The list window of a story folder: one row per story in the order of the folder's directory
// index or of its rundown, the current story that every command works on, the 50 ms timer
// (column widths, the next or prior story a notepad asked for, the automatic refresh), and the
// window's commands. The folder, its index and rows belong to the engine (CFileLogFolder).
class CFileLogView : public CView, public IFileLogView
{
    Q_OBJECT
public:
    enum Command
    {
        ID_FILELOG_SELECT = 2872,
        ID_REFRESH = 2873,
        ID_EDIT_INFO = 2878,
        ID_EDIT_TEXT = 2879,
        ID_NEW = 2886,
        ID_JUMP_NEXT_WINDOW = 2896,
        ID_LOCK_UNLOCK = 2900,
        ID_SWITCH = 2925,
        ID_SEARCH = 2933,
        ID_RUNDOWN = 2940,
        ID_INCREMENT = 2941,
        ID_DECREMENT = 2942,
        ID_NEXT = 2943,
        ID_PRIOR = 2944,
        ID_FONTS = 2945,
        ID_SPLIT = 2973,
        ID_HELP = 3059,
        ID_MAX_FILELOGS = 3407,
        ID_SHOW_ALL = 3553,
        ID_STORED_SEARCHES = 3576,
        ID_SET_SHOW_TIME = 4096,
        ID_SPLIT_SCREEN_MODE = 4106,
        ID_CLOSE_WINDOW = 2911,
        ID_ARCHIVE = 2948,
        ID_AUTO_UPDATE = 4284,
        ID_DISABLE_GRID_LINES = 4285,
        ID_DUPLICATE = 2901,
        ID_DELETE = 2875,
        ID_MOVE = 3152,
        ID_EDIT_COPY = 57634,
        ID_EDIT_PASTE = 57637,
        ID_LOAD_RUNDOWN = 4277,
        ID_SAVE_RUNDOWN = 4278,
        ID_SUPPRESS_DELETE_WARNING = 4283,
        ID_ARCHIVE_RUNDOWN = 4097,
        ID_EMAIL_STORY = 3499,
        ID_PRINT_BROWSER = 2946,
        ID_PRINT_STORIES = 3508,
        ID_RIP_READ = 2889,
        ID_LOG_IT = 2986,
        ID_CLEAR_OWNER = 3552,
        ID_CACHE_ALL = 4292,
        ID_PURGE_CACHE = 4293,
    };
    static constexpr const char* kOutOfDateText =
        "The rundown has been updated by someone else.\nWe will refresh the display.\nYou can try again after the "
        "refresh.";
    static constexpr const char* kMoveFailedText = "Unable to move file. File may be in use.";
    static constexpr const char* kDuplicateOntoItselfText = "%s cannot be copied onto itself.";
    static constexpr const char* kSameFolderPasteText =
        "You cannot paste files into the same directory they were copied from.";
    static constexpr int kTimerMs = 50;
    static constexpr uint64_t kNever = UINT64_MAX;
    static constexpr const char* kDeletedText = "The selected file has been deleted.\nClick OK to refresh the display";
    static constexpr const char* kIndexUnsavedText =
        "The folder's index %s cannot be written, so the list cannot be checked against other workstations.\n"
        "The story's information was not changed.";
    static constexpr const char* kCreateFailedText =
        "Can't create %s\nThe folder may be missing, full or closed to you. Nothing was written.";
    static constexpr const char* kLockFailedText = "Can't change the read-only property of %s";
    static constexpr const char* kNotOpenedText = "%s cannot be opened from the file log.";
    static constexpr const char* kNoSlugText = "Please enter a slug.";
    static constexpr const char* kTooManyText =
        "You have too many stories open.  Opening too many stories at once can\neffect the computers' performance... "
        "Please close some stories.  To close a\nstory, click WINDOW at the very top of your screen, and choose one "
        "of your \nopen stories, and then hit ESC\nor click the X on the storie's window to close.  The number of "
        "stories\nyou can have open at any time is a configurable control in your user\nsettings.  Contact your "
        "administrator if you wish to change the number of\nstories you are allowed to have open.  Remember !! When "
        "opening stories\nfrom the FileLog always hit ESCape on them when done to close them or click\nthe X.";

    CFileLogView();
    ~CFileLogView() override;

    // Builds the list in the frame, reads the folder and its settings and refreshes.
    void Create(CFileLogFrame* pFrame);
    void OnInitialUpdate() override;
    // Applies and saves the document's new font.
    void OnUpdate();
    // Saves the widths and folder, stops and joins the search worker, frees the window slot.
    void OnDestroy();
    bool OnCommand(int nId) override;
    bool IsCommandEnabled(int nId) const;
    bool IsCommandChecked(int nId) const;
    // The menu's and toolbar's actions take the commands' enabled and checked states.
    void UpdateCommandStates();

    // IFileLogView.
    std::string GetCurrentFolder() const override { return m_folder.GetFolder(); }
    void RefreshFileRow(const std::string& path) override;

    CFileLogFolder& Folder() { return m_folder; }
    const CFileLogFolder& Folder() const { return m_folder; }
    CFileLogFrame* GetFrame() const { return m_pFrame; }
    CFileLogDoc* GetFileLogDocument() const;
    QTableView* GetTable() const { return m_pTable; }
    CFileLogModel* GetModel() const { return m_pModel; }
    QTimer& GetTimer() { return m_timer; }
    // Shows another folder (the Select command's result) and refreshes.
    void SetFolder(const std::string& folder);

    // One tick of the 50 ms timer.
    void OnTimer();
    // Takes the folder's rows into the list and updates the panes and title.
    void SyncRows();
    void OnButtonFilelogRefresh();
    void OnColumnClick(int nColumn);
    // Opens a story of this window: a notepad for text stories, the desktop for the others.
    void OpenStory(const std::string& path);
    void OnLButtonDblClk();
    // The import folder ("OPENCCNEWS"); 0.
    int OnOpenImportsFolder();
    void RememberFramePlacement();

    // Story commands.
    void OnFilelogEditInfo();
    void OnFilelogNew();
    void OnFilelogEditText();
    void OnFilelogNext();
    void OnFilelogLockUnlock();

    // Archive, folder and notice commands.
    void OnFilelogArchive();
    void OnFilelogSelect();
    void OnFilelogAutoUpdate();
    void OnFilelogDisableGridLines();
    void OnFilelogDuplicate();
    // Leaves a notice for the wire browser in the notice folder when notices are on.
    void WriteNotice(const std::string& name, const std::string& text, char mark1, char mark2,
                     const std::string& source);

    // File commands.
    void OnFilelogDelete();
    void OnFilelogMove();
    void OnEditCopy();
    // The names of the stories pasted.
    std::vector<std::string> OnEditPaste();
    // The stories of the folder copied in front of the selected one; the names of those pasted.
    std::vector<std::string> PasteStories(std::string source, const std::vector<std::string>& names);
    void OnLoadRundown();
    // A copy of the rundown order under the date and time of the moment, for Load Rundown.
    void OnFilelogSaveRundown();
    void OnSuppressDeleteWarning();
    // "$Clip.dat" in the Sysdat folder.
    static std::string ClipFilePath();

    // Output and story commands.
    void OnArchiveRundown();
    void OnEmailStory();
    void OnPrintBrowser();
    // F5: each selected story opens in a file-log notepad, which prints it and closes.
    void OnPrintStories();
    // Prints the list's file names on the printer; the rows on each page.
    std::vector<int> PrintBrowserTo(QPrinter& printer);
    void OnRipRead();
    void OnLogIt();
    void OnClearOwner();
    void OnCacheAllEmbeddedFilesLocally();
    void OnPurgeLocalAudioCache();
    void OnFilelogPrior();
    // The selected rows in list order, and their file names.
    std::vector<int> SelectedRows() const;
    std::vector<std::string> SelectedNames();

    // Search commands.
    void OnSearch();
    void OnShowAll();
    void OnStoredSearches();
    void OnRundown();
    void OnMaxFileLogs();
    void OnSetShowTime();

    // The searches run on the folder's own threads, so that the folder's stops reach them too.
    bool IsSearchRunning() const { return m_folder.AnyWorkerRunning(); }
    // Stops the running worker and waits for it.
    void StopAndJoinSearch();
    // The sort the title shows: a column clicked during a search is applied when the search ends.
    int ShownSortColumn() const { return m_nPendingSortColumn >= 0 ? m_nPendingSortColumn : m_folder.m_nSortColumn; }
    bool ShownSortAscending() const
    {
        return m_nPendingSortColumn >= 0 ? m_bPendingSortAscending : m_folder.m_bSortAscending;
    }

    // The custom-folder label of a folder (its alias and the rest of the path), empty outside
    // every custom folder.
    static std::string FolderTitle(const std::string& folder);

    // Selection helpers.
    int FirstSelectedRow() const;
    void SelectRow(int nRow);
    std::string RowFileName(int nRow);

    // The drag gesture on the list: a press on a selected row arms it, a move or a release more
    // than 5 pixels away makes it a drag, and the release drops it on the row below the point:
    // in this window a move in the rundown, over another file-log window's list a copy of the
    // selected stories there, a move with Ctrl held.
    bool OnLButtonDown(const QPoint& point);
    void OnMouseMove();
    void OnLButtonUp(const QPoint& point, bool bCtrl = false);
    // The stories dragged from the other window, dropped at a point of this window's list.
    void DropFrom(CFileLogView& source, const QPoint& point, bool bCtrl);
    // The file-log window whose list is under a point of the screen, if any.
    static CFileLogView* ListAt(const QPoint& global);
    static constexpr int kDragThreshold = 5;
    static constexpr const char* kDropOutsideText =
        "Drag and Drop requires the drop \nto be on top of an existing entry.";

    // Notepad windows of the file-log kind that are open.
    static int OpenFileLogNotepads();
    // A notepad's request to step to the next (or prior) story from its row.
    void RequestStep(int nRow, bool bNext);

    std::string m_strCurrentFile;
    int m_nMaxEditWindows = 20;
    int m_nNextCountdown = 0;
    int m_nPriorCountdown = 0;
    int m_nStepRow = 0;
    uint64_t m_nRefreshNotBefore = 0;
    uint64_t m_nNextWidthCheck = 0;
    bool m_bRefreshInProgress = false;
    // A refresh met a running search: the timer runs it again once the search has stopped.
    bool m_bRefreshPending = false;
    bool m_bUpdateIndexFirst = false;
    int m_nTopIndex = 0;

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override;

private:
    enum class Worker
    {
        Quick,
        Stored,
    };
    void BuildActions();
    void ReadShowLength();
    void ApplyPendingSort();
    void StartWorker(Worker kind);
    void PostCommand(int nId);
    uint64_t Now() const;
    void Message(const std::string& text) const;
    void ApplyFont();
    // The width the folder stores for a column; 0 for a hidden one.
    int CurrentWidth(int nColumn) const;
    void UpdateCurrentFile();
    // The custom-folder form of a folder, or the folder itself outside every custom folder.
    std::string CustomFolderForm(const std::string& folder) const;
    // The row's story path, whatever row key the list holds.
    std::string RowPath(int nRow);
    bool IsListCurrent();
    void SetFileTimeAfterEdit(const std::string& path, int64_t keptTime);
    // The copy of a changed story left for the wire browser: the slug line, then contents.
    void WriteChangeCopy(const std::string& name, const std::string& slug, const std::string& contents);
    void WriteChangeCopyOf(const std::string& path, const std::string& name, const std::string& slug);

    CFileLogFolder m_folder;
    CFileLogFrame* m_pFrame = nullptr;
    QTableView* m_pTable = nullptr;
    CFileLogModel* m_pModel = nullptr;
    QTimer m_timer;
    int m_nPendingSortColumn = -1;
    bool m_bPendingSortAscending = true;
    bool m_bDestroyed = false;
    // Selects the rows of the stories named, and only those.
    void SelectNamedRows(const std::vector<std::string>& names);

    bool m_bDragArmed = false;
    bool m_bDragging = false;
    QPoint m_pressPoint;
    // The selection before the list took the press, and the stories the drag carries: the list
    // narrows its selection at a press and widens it while the pointer moves, but a press on one
    // of several selected stories drags them all.
    std::vector<std::string> m_pressSelection;
    std::vector<std::string> m_dragStories;
    int m_nScreenSlot = -1;
};
