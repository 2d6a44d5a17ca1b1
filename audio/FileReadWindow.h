#pragma once

#include "platform/CFile.h"

#include <array>
#include <cstdint>

// A header reader's view of an open file: the first read takes a whole window of it, and later
// seeks and reads within the window come from memory. A read outside it moves the window there,
// so a tail block and its chunks cost one read too. While one lives, the header reader's reads of
// that file go through it (see Seek, Read and GetLength below); the file is not written meanwhile.
class CFileReadWindow
{
public:
    // Enough for the chunks before the audio data of most files, and for a whole tagged block.
    static constexpr unsigned kSize = 16 * 1024;

    explicit CFileReadWindow(CFile& file);
    ~CFileReadWindow();
    CFileReadWindow(const CFileReadWindow&) = delete;
    CFileReadWindow& operator=(const CFileReadWindow&) = delete;

    // The file's own calls, or the window's when one is open on that file on this thread.
    static uint64_t Seek(CFile& file, int64_t position);
    static unsigned Read(CFile& file, void* buffer, unsigned count);
    static uint64_t GetLength(CFile& file);

private:
    static CFileReadWindow* For(const CFile& file);
    unsigned ReadHere(void* buffer, unsigned count);
    bool Covers(uint64_t position, unsigned count) const;
    // Reads the window from the position; false when the system read failed.
    bool Fill(uint64_t position);

    CFile& m_file;
    CFileReadWindow* m_pOuter;
    // Kept in the object, which lives on the reader's stack: no allocation for each file.
    std::array<uint8_t, kSize> m_bytes;
    uint64_t m_nStart = 0;
    uint64_t m_nCount = 0;
    bool m_bFilled = false;
    // The last fill reached the end of the file, which is then known to end at the window's end.
    bool m_bEndSeen = false;
    uint64_t m_nPosition = 0;
    uint64_t m_nLength = 0;
    bool m_bLengthKnown = false;
};
