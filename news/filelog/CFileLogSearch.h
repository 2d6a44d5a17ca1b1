#pragma once

#include "news/browser/CWireSearch.h"

#include <string>
#include <vector>

// The saved searches of the story folders, "$FileLogSearch.dat" of the home folder: a record file
// with one record per search in the text form of the saved wire searches, and the list that the
// search dialogs show, which begins with three one-off searches (numbers -3 to -1) before the
// saved ones (their 0-based slots). The record, text and file operations are the wire search's;
// only the list and the creation of a new file are the folders' own.
//
// Load, FindByName, Add, Replace and Delete work on the file that the caller opened with
// OpenFile and closes with CloseFile; changes are made only under the searches' lock file
// "$FileLogSearch.lck" (CSearchFileLock).
class CFileLogSearch
{
public:
    static constexpr const char* kFileName = "$FileLogSearch.dat";
    static constexpr const char* kLockName = "$FileLogSearch.lck";
    static constexpr const char* kOneOffNames[3] = {"Category Search", "Slug Search", "Text Search"};
    static constexpr uint32_t kCreatedSlots = 100;
    static constexpr uint32_t kCreatedBlocks = 400;

    void SetConfig(const STATION_CONFIG& config)
    {
        m_search.SetConfig(config);
        m_nStoryCategoryCount = config.values.nStoryCategoryCount;
    }
    void SetFilePath(const std::string& path) { m_search.SetFilePath(path); }
    const std::string& GetFilePath() const { return m_search.GetFilePath(); }
    // Makes an empty searches file of 100 slots; refuses (false) a path that exists, so that
    // another workstation's searches are never overwritten.
    static bool CreateFile(const std::string& path);

    int OpenFile() { return m_search.OpenFile(); }
    void CloseFile() { m_search.CloseFile(); }
    void OpenAndList();
    // Rebuilds the list from the open file.
    void BuildList();
    int GetListCount() const { return static_cast<int>(m_list.size()); }
    const SEARCH_LIST_ENTRY& GetListEntry(int i) const { return m_list[static_cast<std::size_t>(i)]; }
    std::string GetListName(int i) const;

    void Reset() { m_search.Reset(); }
    void Clear() { m_search.Clear(); }
    bool Load(int n) { return m_search.Load(n); }
    int FindByName(const std::string& name) { return m_search.FindByName(name); }
    // True only when the record was stored (a full file refuses it).
    bool Add() { return m_search.Add(); }
    bool Replace(int n) { return m_search.Replace(n); }
    bool Delete(int n) { return m_search.Delete(n); }
    int WriteText(std::string& text, std::size_t nBufferSize = CWireSearch::kTextBufferSize) const
    {
        return m_search.WriteText(text, nBufferSize);
    }
    int ParseText(const std::string& text) { return m_search.ParseText(text); }
    void MakeKey(char key[kRecordKeySize]) const { m_search.MakeKey(key); }
    // The one-off searches: story category i alone, or one slug or text word. The category is an
    // entry of the story-category table, which may be longer than the wire table: its bit is set
    // whenever the story table has it, so the search never falls back to every story.
    void MakeSetSearch(int nIndex);
    void MakeWordSearch(const std::string& text, CWireSearch::WordKind kind) { m_search.MakeWordSearch(text, kind); }

    WIRE_SEARCH_RECORD& Search() { return m_search.Search(); }
    const WIRE_SEARCH_RECORD& Search() const { return m_search.Search(); }

private:
    CWireSearch m_search;
    int m_nStoryCategoryCount = 0;
    std::vector<SEARCH_LIST_ENTRY> m_list;
};
