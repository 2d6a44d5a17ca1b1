#pragma once

#include "core/records/RecordFile.h"
#include "core/StationConfig.h"
#include "news/browser/WireSearchRecord.h"

#include <cstdint>
#include <string>
#include <vector>

class CWireStoryFile;

// One name of the list that the search dialogs and the browser's buttons show: the four built-in
// searches (numbers -4 to -1), then the saved searches with their 0-based slots.
struct SEARCH_LIST_ENTRY
{
    char szName[16];
    int16_t nNumber;
};

// One wire search of a browser window: the current search record and the two matching steps
// that the window's search worker calls for each story of the ring. Words are compared upper-
// cased on both sides with the one Windows-1252 upper-casing, and held upper-cased once a
// search has run.
class CWireSearch
{
public:
    enum SetKind
    {
        kCategory,
        kPriority,
    };
    enum WordKind
    {
        kHeadline,
        kBody,
    };
    // Results of MatchStoryText.
    enum
    {
        kNoMatch = 0,
        kMatch = 1,
        kUnreadable = 3,
    };

    CWireSearch();

    // Search loop state 1 and no list.
    void Init();
    void SetStore(CWireStoryFile* pStore) { m_pStore = pStore; }
    // Takes the wire category and priority tables that the sets index, and resets the search
    // to their defaults.
    void SetConfig(const STATION_CONFIG& config);

    // The defaults: "UNTITLED SEARCH", no words, OR, every table entry chosen, 1/1/80 to
    // 12/31/99, target 2, every day and time.
    void Reset();
    // Reset with both sets emptied, before a saved search is read into it.
    void Clear();
    // A one-off search for table entry i alone (the other set keeps every entry); the text to
    // show, such as "Category Search [SPORTS]".
    std::string MakeSetSearch(int nIndex, SetKind kind);
    // A one-off search for one headline or body word; the text to show.
    std::string MakeWordSearch(const std::string& text, WordKind kind);

    // The ring slot the worker is testing.
    void SetSlot(uint16_t nSlot) { m_nSlot = nSlot; }
    uint16_t GetSlot() const { return m_nSlot; }
    // 1 when the slot's record passes the category set, the priority set and the headline
    // words; else 0.
    int MatchIndexRecord();
    // Step 0: 1 when body words are set (the text must be scanned), else 0. Step 1: 1 when the
    // story's text, read through cursor 1, matches, 0 when not, 3 when it cannot be read.
    int MatchStoryText(int nStep);

    // The saved searches of a record file ("$search2.dat" of the home folder). Load, FindByName,
    // Add, Replace and Delete work on the file that the caller opened with OpenFile and closes
    // with CloseFile; changes are made only under the search file's lock (CSearchFileLock).
    void SetFilePath(const std::string& path) { m_strFilePath = path; }
    const std::string& GetFilePath() const { return m_strFilePath; }
    // 0, or the engine's negative code. Never shared: no other process writes while it is open.
    int OpenFile();
    void CloseFile();
    bool IsFileOpen() const { return m_file.fd >= 0; }
    // Opens, rebuilds the list and closes; nothing changes when the file does not open.
    void OpenAndList();
    void BuildList();
    int GetListCount() const { return static_cast<int>(m_list.size()); }
    const SEARCH_LIST_ENTRY& GetListEntry(int i) const { return m_list[static_cast<std::size_t>(i)]; }
    std::string GetListName(int i) const;
    // n = 0: the defaults; n >= 1: slot n - 1 read into a cleared search. False when the slot
    // could not be read (the cleared search stays).
    bool Load(int n);
    // The slot whose key is the whole name (its first 15 characters, case ignored), or -1;
    // an empty name is never found.
    int FindByName(const std::string& name);
    // Stores the current search as a new record: true only when the engine took it.
    bool Add();
    // Rewrites slot n - 1 with the current search and its key: true only when written.
    bool Replace(int n);
    // Removes slot n - 1; later slots move down by one.
    bool Delete(int n);
    // The tagged text of the current search: 0, or -1 (text emptied) when it does not fit a
    // buffer of the size less 80 bytes.
    int WriteText(std::string& text, std::size_t nBufferSize = kTextBufferSize) const;
    // 1 when read (tagged or older form), 0 when refused or cut short.
    int ParseText(const std::string& text);
    // The 80-byte slot key of the current search.
    void MakeKey(char key[kRecordKeySize]) const;
    static constexpr std::size_t kTextBufferSize = 32000;

    WIRE_SEARCH_RECORD& Search() { return m_search; }
    const WIRE_SEARCH_RECORD& Search() const { return m_search; }
    int m_nState = 1;

    static constexpr const char* kBuiltInNames[4] = {"Category Search", "Priority Search", "Headline Search",
                                                     "Text Search"};

private:
    int PrepareBodyScan();
    int ScanBody();
    // Position of the code in a table, or -1.
    static int FindCode(const CONFIG_CODE_ENTRY* table, int32_t count, int32_t capacity, char code);

    void AddListEntry(const char* name, int16_t nNumber);
    int ParseTagged(const std::string& text);
    int ParseOlder(const std::string& text);
    // Sets the bit of the first table entry with the code at the start of the line.
    void SetBitForCode(bool bCategory, const std::string& line);
    bool WriteRecord(uint32_t nSlot, bool bNew);

    WIRE_SEARCH_RECORD m_search{};
    std::string m_strFilePath;
    RECORD_FILE m_file;
    std::vector<SEARCH_LIST_ENTRY> m_list;
    CWireStoryFile* m_pStore = nullptr;
    uint16_t m_nSlot = 0;
    CONFIG_CODE_ENTRY m_categories[kMaxWireCategories] = {};
    int32_t m_nCategoryCount = 0;
    CONFIG_CODE_ENTRY m_priorities[kMaxWirePriorities] = {};
    int32_t m_nPriorityCount = 0;

    // The body scan of one story.
    std::size_t m_wordLengths[kSearchWordCount] = {};
    bool m_bFound[kSearchWordCount] = {};
    bool m_bFirstBlock = false;
    uint16_t m_nFirstBlock = 0;
    uint16_t m_nSequence = 0;
};
