#pragma once

#include "platform/CTime.h"

#include <cstdint>
#include <dirent.h>
#include <string>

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
class CFolderEntries
{
public:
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
    DIR* m_pFolder = nullptr;
    bool m_bFailed = false;
};
