#pragma once

#include "platform/CFile.h"

#include <cstdint>
#include <string>

// The file class for the program's text files and small binary files: the operating system's
// file with a read-ahead buffer, line reading that accepts LF or CR LF, and line writing that
// turns every LF into CR LF. File errors are caught here and come back as short counts, -1 or
// false, so that no caller has to handle a file exception.
//
// The platform position runs ahead of what the caller has consumed by exactly the buffered
// count; every operation that moves the platform position or writes empties the buffer first or
// corrects for it.
class CFileString : public CFile
{
public:
    static constexpr int32_t kBufferSize = 20000;
    // A refill is skipped while at least this much is buffered; so a line shorter than this
    // always comes back whole.
    static constexpr int32_t kRefillThreshold = 10000;
    // Reads of more than this bypass the buffer, so that bulk data is not copied twice.
    static constexpr unsigned kDirectReadLimit = 5000;
    static constexpr uint64_t kSeekFailed = static_cast<uint64_t>(-1);

    CFileString() = default;

    // The text-mode and binary-mode flags mean nothing here and are dropped.
    bool Open(const std::string& path, unsigned flags, CFileException* pError = nullptr) override;
    // Offsets from the current position count from the logical position. Returns the new
    // position, or kSeekFailed.
    uint64_t Seek(int64_t offset, unsigned from) override;
    unsigned Read(void* buffer, unsigned count) override;
    void Write(const void* buffer, unsigned count) override;
    // Drops the read-ahead, which the write may make stale; the logical position stays.
    void WriteAt(uint64_t offset, const void* buffer, unsigned count) override;
    void WriteGatheredAt(uint64_t offset, std::span<const std::span<const uint8_t>> pieces) override;
    // Gives the read-ahead back to the file; nothing is forced to disk.
    void Flush() override;
    void Close() override;

    virtual uint64_t SeekToBegin();
    // The logical position: what the caller has consumed.
    virtual int64_t GetReadPosition();
    // One line including its line end, NUL-terminated, at most size - 1 bytes (a longer line
    // comes over several calls). Returns nullptr at the end, with an empty text in the buffer.
    virtual char* ReadString(char* buffer, unsigned size);
    // One line without its line end; false at the end, with the line emptied.
    virtual bool ReadString(std::string& line);
    // Writes the text up to its NUL with every LF as CR LF, in one write.
    virtual void WriteString(const char* text);
    // As the text form; an empty string writes nothing.
    void WriteString(const std::string& text);
    // Whether a write or the close failed since the file was opened: the file may not hold all
    // that was written to it.
    bool HasWriteFailed() const { return m_bWriteFailed; }

protected:
    // Tops the buffer up from the file unless kRefillThreshold bytes are already buffered.
    void FillBuffer();
    void EmptyBuffer()
    {
        m_nReadPos = 0;
        m_nBuffered = 0;
    }

private:
    // The platform read with file errors counted as 0 bytes.
    unsigned ReadFromFile(char* buffer, unsigned count);
    // Copies up to count buffered bytes out and consumes them.
    unsigned TakeBuffered(char* out, unsigned count);
    // The LF among the buffered bytes, or nullptr.
    const char* FindLineFeed() const;

    char m_buffer[kBufferSize];
    int32_t m_nReadPos = 0;
    int32_t m_nBuffered = 0;
    bool m_bWriteFailed = false;
};
