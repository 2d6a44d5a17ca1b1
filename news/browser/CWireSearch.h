#pragma once

#include "core/StationConfig.h"
#include "news/browser/WireSearchRecord.h"

#include <cstdint>
#include <string>

class CWireStoryFile;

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

    WIRE_SEARCH_RECORD m_search{};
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
