#pragma once

#include "platform/CTime.h"

#include <cstdint>
#include <string>
#include <vector>

// Lists the entries of one folder that match a name pattern ('*' and '?' in the last component;
// "*.*" matches every name), comparing names without regard to ASCII letter case as the station's
// original file system does. The folder part goes through ResolvePath. Like its original, it is
// advanced before each entry is read: FindFile, then FindNextFile before the first access; a
// FindNextFile that returns false has still moved to the last entry.
class CFileFind
{
public:
    // True when anything matches.
    bool FindFile(const std::string& pattern = "*.*");
    // Moves to the next entry; false when that entry is the last.
    bool FindNextFile();
    void Close();

    // Name without folder, as the folder holds it.
    std::string GetFileName() const { return Current().name; }
    std::string GetFilePath() const { return m_strFolder + Current().name; }
    uint64_t GetLength() const { return Current().length; }
    bool IsDirectory() const { return Current().directory; }
    bool IsDots() const { return Current().name == "." || Current().name == ".."; }
    // Birth time where the file system keeps one, else the last modification.
    CTime GetCreationTime() const { return CTime(Current().created); }
    CTime GetLastWriteTime() const { return CTime(Current().modified); }

    // '*' any run, '?' any one character, ASCII letter case ignored.
    static bool MatchesPattern(const std::string& pattern, const std::string& name);

private:
    struct Entry
    {
        std::string name;
        bool directory = false;
        uint64_t length = 0;
        int64_t created = 0;
        int64_t modified = 0;
    };
    const Entry& Current() const;
    bool AddEntry(const std::string& name);

    std::string m_strFolder; // resolved, ends with '/' unless empty
    std::vector<Entry> m_entries;
    int m_nCurrent = -1;
};
