#pragma once

#include "platform/CFile.h"

#include <cstdint>
#include <string>

// The line rules of CFileString over a file that someone else owns and keeps open (the header
// of a story file inside an archive, for example). The file is never closed or deleted here,
// and its exceptions reach the caller. Before handing the file back to other code, call Flush
// (or Seek) so that the file stands at the logical position.
class CFileStringFromPtr
{
public:
    static constexpr int32_t kBufferSize = 20000;
    static constexpr int32_t kRefillThreshold = 10000;

    CFileStringFromPtr() = default;
    CFileStringFromPtr(const CFileStringFromPtr&) = delete;
    CFileStringFromPtr& operator=(const CFileStringFromPtr&) = delete;

    // Binds the file; what is buffered stays as it is.
    void SetFile(CFile* pFile) { m_pFile = pFile; }
    // At most kBufferSize bytes a call; fewer when the file has no more.
    unsigned Read(void* buffer, unsigned count);
    // One line without its line end; false at the end, with the line emptied.
    bool ReadString(std::string& line);
    // Writes the text up to its first NUL with every LF as CR LF, in one write.
    bool WriteString(const std::string& text);
    // Offsets from the current position count from the logical position.
    uint64_t Seek(int64_t offset, unsigned from);
    // Moves the file back to the logical position and empties the buffer.
    void Flush();

private:
    // Moves the buffered bytes to the front and reads behind them; returns the count read.
    unsigned Refill();

    CFile* m_pFile = nullptr;
    char m_buffer[kBufferSize];
    int32_t m_nReadPos = 0;
    int32_t m_nBuffered = 0;
    // Set once a refill for a line read came back short: the file has nothing more.
    bool m_bEnd = false;
};
