#pragma once

#include "library/FolderEntries.h"
#include "library/tagIndexStruct.h"
#include "platform/FileIdentity.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CAudioFileHeader;
class CAudioFileHeaderCache;
class CClaimingThreads;
class IWaitLines;

// The media log's index of one folder, "$Wavelog125.idx" in the folder itself: one line per file,
// "1," and 25 comma-separated fields, in no particular order, read and rewritten by every
// workstation that shows the folder. The object holds the records of the lines (the records
// list) and the sorted, filtered selection of them that the window shows (the view list).
//
// The object takes no lock: its owner keeps its operations from overlapping. A refresh on a
// worker thread is meant to fill a new object that the user-interface thread then takes over.
// The metadata cache takes no lock either, so the cache given here is one that nothing else uses
// while a scan runs.
class CWaveLogIdxData
{
public:
    using MessageHandler = std::function<void(const std::string&)>;
    using TickSource = std::function<uint64_t()>;
    using Sleeper = std::function<void(unsigned ms)>;

    static constexpr const char* kIndexFileName = "$Wavelog125.idx";
    static constexpr size_t kMaxLineLength = 10000;
    // Lines with fewer commas are not records.
    static constexpr int kMinCommas = 21;
    static constexpr int kProgressEvery = 100;
    // Peak files of this many days or more are deleted by a scan.
    static constexpr int64_t kPeakFileDays = 30;
    static constexpr const char* kCouldNotUpdate = "Could not update %s. It might be Read-Only.";
    static constexpr const char* kCouldNotRename =
        "%s\ncontains commas in the name.\nCommas are not allowed in an audio file name.\nWe tried to rename the "
        "file, but could not.\nThe file cannot be viewed at this time.\nPlease hit <Enter> to continue.";
    static constexpr const char* kScanningLine = "Scanning Directory. Picking up latest.";
    static constexpr const char* kProgressLine = "Files processed so far: %d out of %d";

    // How the last scan ended.
    enum class ScanStatus
    {
        NotRun,
        Complete,
        Stopped,
        // The folder could not be listed: nothing is known about its files, so the index is not
        // saved until the next load.
        FolderUnreadable,
    };

    // Sort column codes.
    enum : int
    {
        kSortFilename = 1,
        kSortDescription,
        kSortLength,
        kSortStartDate,
        kSortStopDate,
        kSortCategory,
        kSortChanged,
        kSortOutCue,
        kSortLastPlayed,
        kSortTimesPlayed,
        kSortCreationDate,
        kSortFileSize,
        kSortSavedBy,
        kSortStatus,
        kSortArtist,
        kSortIntroLength,
        kSortOutroLength,
        kSortIntroFade,
        kSortOutroFade,
        kSortSampleRate,
        kSortAttribute,
        kSortAlbum,
        kSortYear,
        kSortISRC,
    };

    // The folder's files are folder + name; a scan ends early once the stop flag is not 0.
    CWaveLogIdxData(const std::string& folder, const std::atomic<int32_t>& stopFlag, CAudioFileHeaderCache& cache);
    ~CWaveLogIdxData();
    CWaveLogIdxData(const CWaveLogIdxData&) = delete;
    CWaveLogIdxData& operator=(const CWaveLogIdxData&) = delete;

    const std::string& GetFolder() const { return m_strFolder; }
    // Where the messages of the index go (the loader's "locked" error, a failed save or rename);
    // without a handler they are dropped. Called on the thread that runs the operation.
    void SetMessageHandler(MessageHandler handler) { m_showMessage = std::move(handler); }
    // The loader's wait for a locked index; the program's own clock unless a test sets one.
    void SetLoaderClock(TickSource tick, Sleeper sleep);

    // Deletes every record and forgets the last sort.
    void Clear();
    // True when the index was read (a missing index reads as empty); false, with the records
    // left as they were, when it stayed locked by another workstation or could not be read.
    // The file these records were read from, unchanged since and with no record added, rebuilt or
    // deleted here meanwhile, is not read again: its records would be the same.
    bool LoadIndex(const std::string& path);
    // The last load failed: the records do not reflect the index another workstation may be
    // writing, so the index is not saved until a load succeeds.
    bool IndexLoadFailed() const { return m_bLoadFailed; }
    // Writes the marked records: through path + "2" and a rename over the index when one exists.
    // False when nothing could be written or the new index could not take the old one's place
    // (then the old index stays and the user is told), after a scan that could not list the
    // folder, and while the last load failed. An index file that already holds exactly these
    // lines, still as it was read, is left as it is.
    bool SaveIndex(const std::string& path);

    int GetCount() const { return static_cast<int>(m_view.size()); }
    int GetRecordCount() const { return static_cast<int>(m_records.size()); }
    // The record at position i of the view list, or of the records list; null outside them.
    tagIndexStruct* GetAt(int i) const;
    tagIndexStruct* GetRecordAt(int i) const;
    // The record of a file name, letter case ignored; the record found last is tried first.
    tagIndexStruct* FindRecord(const std::string& name);

    // The record's line without its line feed.
    static std::string FormatLine(const tagIndexStruct& record);
    // Reads one index line (split in place) into a new record at the end of both lists.
    tagIndexStruct* ParseLine(char* line);
    static void MakeNameKey(const std::string& lowerName, int32_t key[3]);

    // Brings the records up to date with the folder: unchanged files keep their records, new and
    // changed ones are read again, and records of vanished files go. True when the scan ran to
    // its end; false when the stop flag ended it or the folder could not be listed.
    bool ScanFolder(const std::string& folder, IWaitLines* pWait);
    ScanStatus GetScanStatus() const { return m_scanStatus; }
    // Fills the record from the file's entry, its sidecar's entry (or none) and its metadata.
    bool BuildRecord(const std::string& name, const FOLDER_ENTRY& entry, const FOLDER_ENTRY* pSidecar,
                     tagIndexStruct& record);
    // Rebuilds the view list: the records whose line holds the filter text (letter case
    // ignored), in the column's order. Nothing happens when the arguments equal the last ones.
    void Sort(int column, bool bAscending, const std::string& filter);
    // <0, 0 or >0 by the sort column; equal values go by name, last name first when ascending.
    int CompareRecords(const tagIndexStruct& a, const tagIndexStruct& b) const;
    // Reads one file into its record, adding one (to the records list only) when it has none.
    // False, with nothing changed, when the file is not there.
    bool RefreshFile(const std::string& path);
    // Deletes the record shown at view position i.
    void RemoveViewItem(int i);

private:
    // The metadata date texts met during one load, each turned into its time once: most cuts
    // share a few (none, or the same start and stop dates).
    using DateMemo = std::unordered_map<std::string, CTime>;

    tagIndexStruct* ParseLine(std::string_view line, DateMemo* pDates);

    void ForgetLastSort();
    // Takes the names of the records added since the last look-up into the name slots.
    void IndexNewNames();
    void ShowMessage(const std::string& text) const;
    tagIndexStruct* AddRecord();
    // The numbers the sorts use, from the record's texts (the sample rate and dates aside).
    static void SetNumbersFromTexts(tagIndexStruct& record);
    // After records were deleted: positions have moved.
    void RecordsRemoved();
    bool IsCurrent(const tagIndexStruct& record, const FOLDER_ENTRY& entry, const FOLDER_ENTRY* pSidecar) const;
    // Files whose names hold characters that no index line may carry get new names, their
    // sidecars with them; false, with the user told, when a name cannot be given.
    bool RenameForIndex(FOLDER_ENTRY& entry, FOLDER_ENTRY* pSidecar);
    bool ListFolder(CFolderEntries& folder, CFolderEntryTable& entries, int& total);
    // A file of the folder as the scan finds it against the records, before it is visited.
    struct tagVisit;
    // The visits of a stretch of the listed entries, sidecars passed over.
    void PlanVisits(std::vector<CFolderEntryTable::Item>::iterator first,
                    std::vector<CFolderEntryTable::Item>::iterator last, CFolderEntryTable& entries,
                    std::vector<tagVisit>& visits);
    // Reads the headers that the visits will need from the metadata cache and that it does not
    // hold, several at a time on the threads (made when first needed).
    void ReadAhead(std::vector<tagVisit>& visits, int folderFd, std::unique_ptr<CClaimingThreads>& pThreads);
    // BuildRecord's filling of the record, with the file's header (or none) at hand; on any thread.
    static void FillRecord(const std::string& name, const FOLDER_ENTRY& entry, const FOLDER_ENTRY* pSidecar,
                           const CAudioFileHeader* pHeader, tagIndexStruct& record);
    void DeleteUnmarked();
    std::vector<tagIndexStruct*> OrderInPasses(std::vector<tagIndexStruct*> candidates) const;
    // The lines of the marked records, as the index file holds them.
    std::string MarkedLines() const;
    // The records were read from the file and none was added, rebuilt or deleted since.
    void RecordsChanged() { m_bRecordsAsRead = false; }

    std::string m_strFolder;
    const std::atomic<int32_t>& m_stopFlag;
    CAudioFileHeaderCache& m_cache;
    MessageHandler m_showMessage;
    TickSource m_loaderTick;
    Sleeper m_loaderSleep;

    // Records go back to the blocks they were made in, for the next refresh's records.
    struct tagRecordDeleter
    {
        void operator()(tagIndexStruct* record) const;
    };
    using RecordPtr = std::unique_ptr<tagIndexStruct, tagRecordDeleter>;

    // A record not in the lists yet; AddRecord appends it to the records list.
    static RecordPtr NewRecord();
    tagIndexStruct* AddRecord(RecordPtr record);

    std::vector<RecordPtr> m_records;
    std::vector<tagIndexStruct*> m_view;
    int m_nLastFound = -1;
    // The position of the first record of each lower-case name, plus one, in the low half of a
    // slot found from the name's hash, whose high half holds that hash's top bits (0: a free
    // slot); covers the records before m_nNamesIndexed. No name is copied: a look-up compares the
    // records' own names, and only those whose hash bits match.
    std::vector<uint64_t> m_nameSlots;
    size_t m_nNamesIndexed = 0;

    std::string m_strFilter;
    int m_nSortColumn = kSortFilename;
    bool m_bAscending = true;
    int m_nLastSortColumn = -1;
    bool m_bLastAscending = true;
    std::string m_strLastFilter;
    ScanStatus m_scanStatus = ScanStatus::NotRun;
    bool m_bLoadFailed = false;

    // The index file the records were last read from: its path, its state then and its text.
    std::string m_strReadPath;
    std::optional<FILE_IDENTITY> m_readFile;
    std::string m_strReadText;
    bool m_bRecordsAsRead = false;
};
