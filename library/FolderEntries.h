#pragma once

#include "platform/CTime.h"

#include <cstdint>
#include <dirent.h>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One entry of a folder as the indexes see it: name, kind, last-write time, 64-bit size and the
// attributes that this file system has (read-only: the owner may not write it; hidden: the name
// starts with a dot).
struct FOLDER_ENTRY
{
    std::string name;
    bool bDirectory = false;
    bool bReadOnly = false;
    bool bHidden = false;
    CTime modified;
    // The part of the last-write time below the second, which tells two writes in one second apart.
    uint32_t modifiedNanoseconds = 0;
    uint64_t size = 0;
};

// The entries of one folder, one at a time, so that a caller can stop between any two. The
// folder goes through the file layer's path mapping. Entries that vanish while being listed are
// passed over; a folder that cannot be opened or read to its end makes Failed() true.
// The names are read a batch at a time; a full batch has its statuses taken by a few threads kept
// for the listing's life, which are idle whenever Next() has returned (an entry removed after its
// batch's statuses were taken is still listed). A folder smaller than one batch starts no thread.
class CFolderEntries
{
public:
    // Batches of 256 lost much of the gain to the threads' wake-ups; 4096 gained nothing on 1024.
    static constexpr size_t kBatchEntries = 1024;

    explicit CFolderEntries(const std::string& folder);
    ~CFolderEntries();
    CFolderEntries(const CFolderEntries&) = delete;
    CFolderEntries& operator=(const CFolderEntries&) = delete;

    // False at the end of the folder or on a failure.
    bool Next(FOLDER_ENTRY& entry);
    bool Failed() const { return m_bFailed; }
    // The open folder, whose entries can be opened by name while the listing lives; -1 when it
    // could not be opened.
    int FolderFd() const;

    // The entry of one file; false when it has no status.
    static bool ReadEntry(const std::string& path, FOLDER_ENTRY& entry);

private:
    struct BATCH;

    // Reads up to a batch of names; false when none was left.
    bool ReadBatch();

    DIR* m_pFolder = nullptr;
    bool m_bFailed = false;
    std::unique_ptr<BATCH> m_pBatch;
};

// The entries of a folder gathered for one pass, under the names they were listed with: walked in
// the order of those names and found by name, as a map of them would be, but in one block of
// memory. An entry's own name may change meanwhile (a rename); it stays under the listed one.
class CFolderEntryTable
{
public:
    using Item = std::pair<std::string, FOLDER_ENTRY>;

    // A second entry of a name already added is dropped.
    void Add(const FOLDER_ENTRY& entry) { m_items.emplace_back(entry.name, entry); }
    // Orders the entries by name; called once all are added, before any look-up.
    void Sort();
    // The entry listed under the name; null when there is none.
    FOLDER_ENTRY* Find(std::string_view name);

    std::vector<Item>::iterator begin() { return m_items.begin(); }
    std::vector<Item>::iterator end() { return m_items.end(); }
    std::vector<Item>::const_iterator begin() const { return m_items.begin(); }
    std::vector<Item>::const_iterator end() const { return m_items.end(); }

private:
    std::vector<Item> m_items;
};
