#pragma once

#include "platform/CFileException.h"

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>

// The operating system's file: a descriptor with the open flags, seek origins and error
// reporting that the file classes of the program are built on. Failures throw CFileException.
class CFile
{
public:
    enum OpenFlags : unsigned
    {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition : unsigned
    {
        begin = 0,
        current = 1,
        end = 2
    };
    static constexpr int hFileNull = -1;

    CFile() = default;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    virtual ~CFile();

    // Opens the file; on failure fills pError (when given) and returns false, never throws.
    virtual bool Open(const std::string& path, unsigned flags, CFileException* pError = nullptr);
    virtual uint64_t Seek(int64_t offset, unsigned from);
    virtual void SetLength(uint64_t newLength);
    virtual uint64_t GetLength() const;
    virtual unsigned Read(void* buffer, unsigned count);
    virtual void Write(const void* buffer, unsigned count);
    // Writes at offset, in one system call where the system allows, without moving the position.
    virtual void WriteAt(uint64_t offset, const void* buffer, unsigned count);
    // The pieces one after another from offset, as WriteAt would write them joined, in as few
    // system calls as the system allows.
    virtual void WriteGatheredAt(uint64_t offset, std::span<const std::span<const uint8_t>> pieces);
    virtual void LockRange(uint64_t position, uint64_t count);
    virtual void UnlockRange(uint64_t position, uint64_t count);
    // Closes without throwing.
    virtual void Abort();
    // Forces written data to the disk.
    virtual void Flush();
    virtual void Close();
    virtual uint64_t GetPosition() const;

    uint64_t SeekToEnd() { return Seek(0, end); }
    bool IsOpen() const { return m_hFile != hFileNull; }
    const std::string& GetFilePath() const { return m_strFileName; }
    void SetFilePath(const std::string& path) { m_strFileName = path; }
    // The last path component.
    std::string GetFileName() const;

    int m_hFile = hFileNull;

protected:
    [[noreturn]] void ThrowErrno(int error) const;
    // A positioned write's result: false when a signal interrupted it (write again); an error, or
    // a write of nothing (the disk full), throws.
    bool PositionedWriteWentThrough(ssize_t written) const;

    std::string m_strFileName;
};
