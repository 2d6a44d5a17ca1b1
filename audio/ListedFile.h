#pragma once

#include <cstdint>
#include <string>

class CFile;
struct stat;

// A file as its folder's listing has just seen it: the folder's open descriptor, the name in it,
// its size and last-write time. While one lives on this thread, a header read of exactly that
// path trusts the listing instead of asking for the file's status by path, opens the name inside
// the folder without taking share marks, and keeps what it read only when the open file still
// has the listing's size and time once the read is over; otherwise it reads the file again the
// usual way. So a folder scan costs few system calls a file, and a file rewritten meanwhile is
// never indexed half-written.
class CListedFile
{
public:
    CListedFile(std::string path, int folderFd, std::string name, uint64_t size, int64_t modified,
                uint32_t modifiedNanoseconds);
    ~CListedFile();
    CListedFile(const CListedFile&) = delete;
    CListedFile& operator=(const CListedFile&) = delete;

    // The listed file of this path on this thread, unless a read has given it up.
    static CListedFile* For(const std::string& path);

    uint64_t GetSize() const { return m_nSize; }
    int64_t GetModified() const { return m_nModified; }
    // Opens the name inside the folder for reading into the file; false when it cannot be opened
    // or another open denies reading it.
    bool Open(CFile& file) const;
    // True when the status is the listing's: same size, same last-write time to the nanosecond.
    bool IsUnchanged(const struct stat& status) const;
    // The listing is no longer trusted for this path; the reads that follow go the usual way.
    void GiveUp() { m_bGivenUp = true; }

private:
    std::string m_strPath;
    int m_nFolderFd;
    std::string m_strName;
    uint64_t m_nSize;
    int64_t m_nModified;
    uint32_t m_nModifiedNanoseconds;
    bool m_bGivenUp = false;
    CListedFile* m_pOuter;
};
