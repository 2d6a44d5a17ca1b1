#pragma once

#include "library/FolderEntries.h"
#include "platform/CTime.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CAudioFileHeaderCache;
class CCommaDelimit;
class IWaitLines;

// What the chooser asks of one pass over a folder's "$FileSelect125.idx".
struct FILE_SELECT_REQUEST
{
    std::string strFolder;
    bool bExcludeTextFiles = false;
    // Extensions (without the dot) a listed name must have, letter case ignored; empty: any.
    std::vector<std::string> extensionFilter;
    // Longer names are not listed; 0: any length.
    int nMaxNameLength = 0;
    // Text a listed line must hold, letter case ignored; empty: every line.
    std::string strFilterText;
    // The index field each list column shows.
    std::vector<int> columnFields;
    // The Length column shows hundredths (the media log's display setting).
    bool bShowHundredths = false;
    // [FileSelect] "Display File Select Idx Missing Error Msg".
    bool bShowMissingIndexNotice = true;
};

// The outcome of a pass: the rows of the list and what the chooser shows about them. A pass
// makes a new one; the user-interface thread takes it over and shows it.
struct FILE_SELECT_LIST
{
    std::string strFolder; // with its trailing separator
    // One text per column of the request, in index order; a row's item data is its position.
    std::vector<std::vector<std::string>> rows;
    int nExamined = 0;   // index lines looked at by the display pass
    int nIndexLines = 0; // lines of the index it read
    bool bAborted = false;
    // The index stayed locked by another workstation; nothing was refreshed or shown.
    bool bIndexLocked = false;
    // The folder could not be listed; the index was left as it was.
    bool bFolderUnreadable = false;
    bool bRefreshed = false; // a refresh pass ran to its end
    bool bSaved = false;     // and the index holds what it found (written now, or already so)
    bool bListFilled = false;
    CTime refreshedTime;
    CTime listDrawnTime;
};

// The chooser's two passes over a folder's index, run on a worker thread: the refresh pass brings
// the index up to date with the folder (reading the metadata only of new and changed files) and
// then runs the display pass, which reads the index and fills the list rows. Both poll the abort
// flag once per file or line.
//
// The new-index notice and the message handler ("locked" message) are called on the pass's own
// thread, the worker thread under CFileSelectWorker: a window must pass them to the GUI thread.
//
// The metadata cache takes no lock: the one given here is used by nothing else while a pass runs.
class CFileSelectIndex
{
public:
    using MessageHandler = std::function<void(const std::string&)>;
    using TickSource = std::function<uint64_t()>;
    using Sleeper = std::function<void(unsigned ms)>;

    static constexpr const char* kIndexFileName = "$FileSelect125.idx";
    static constexpr int kFieldCount = 24;
    static constexpr int kLengthField = 6;
    static constexpr int kProgressEvery = 100;
    static constexpr int64_t kHeaderMaxAgeMs = 5000;
    static constexpr const char* kRefreshingLine = "Refreshing directory";
    static constexpr const char* kProgressLine = "Files processed so far: %d out of %d";
    static constexpr const char* kDisplayedLine = "%d of %d total files displayed.";
    // A field 24 shorter than a date-time compares as this.
    static constexpr const char* kEarliestMtxChanged = "01/01/2000 00:00:00";

    CFileSelectIndex(CAudioFileHeaderCache& cache, const std::atomic<bool>& abort);

    // The dialog's two status lines; none: not shown.
    void SetStatusLines(IWaitLines* pLines) { m_pLines = pLines; }
    // The loader's "locked" message; called on the pass's thread.
    void SetMessageHandler(MessageHandler handler) { m_showMessage = std::move(handler); }
    // Shows the new-index notice and returns when the user has answered it; called on the
    // pass's thread.
    void SetMissingIndexNotice(std::function<void()> notice) { m_missingIndexNotice = std::move(notice); }
    void SetLoaderClock(TickSource tick, Sleeper sleep);

    // The refresh pass, followed by the display pass unless it was aborted.
    std::unique_ptr<FILE_SELECT_LIST> RefreshIndex(const FILE_SELECT_REQUEST& request);
    // The display pass alone.
    std::unique_ptr<FILE_SELECT_LIST> ShowIndex(const FILE_SELECT_REQUEST& request);

    // The index line of a file, marked "1": fields 1 to 4 and 24 from the folder, 5 to 23 from
    // its metadata.
    std::string BuildLine(const std::string& folder, const FOLDER_ENTRY& entry, const FOLDER_ENTRY* pSidecar);
    // Names the index never lists; ".mtx" sidecars are read only with their files.
    static bool IsExcluded(const FOLDER_ENTRY& entry, bool bExcludeTextFiles);

private:

    void SetLine1(const std::string& text) const;
    void SetLine2(const std::string& text) const;
    void PrepareLoader(CCommaDelimit& loader, const std::string& path) const;
    // Marks the lines of unchanged files and collects the lines of the others.
    void MatchEntries(const std::string& folder, const std::vector<FOLDER_ENTRY>& entries, int total,
                      CCommaDelimit& index, std::vector<std::string>& newLines);
    bool IsLineCurrent(const char* line, const FOLDER_ENTRY& entry, const FOLDER_ENTRY* pSidecar) const;
    // The display pass over the lines of a loaded index.
    std::unique_ptr<FILE_SELECT_LIST> ShowLines(const FILE_SELECT_REQUEST& request, const CCommaDelimit& index);
    bool Aborted() const { return m_abort.load(); }

    CAudioFileHeaderCache& m_cache;
    const std::atomic<bool>& m_abort;
    IWaitLines* m_pLines = nullptr;
    MessageHandler m_showMessage;
    std::function<void()> m_missingIndexNotice;
    TickSource m_loaderTick;
    Sleeper m_loaderSleep;
};
