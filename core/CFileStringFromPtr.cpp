/*
 * Buffers reads from a borrowed CFile and splits them into lines, with Refill as the one place
 * that reads the file. The file stands m_nBuffered bytes ahead of the logical position, which Seek
 * corrects for and Flush undoes before a write. m_bEnd stops line reads from asking an exhausted
 * file again until Seek, or a Flush that gives bytes back, clears it. Without a file, reads
 * deliver nothing and WriteString does nothing but still returns true.
 */
#include "core/CFileStringFromPtr.h"

#include <algorithm>
#include <cstring>

unsigned CFileStringFromPtr::Read(void* buffer, unsigned count)
{
    if (!m_pFile)
        return 0;
    if (static_cast<unsigned>(m_nBuffered) < count)
        Refill();
    const unsigned taken = std::min(count, static_cast<unsigned>(m_nBuffered));
    std::memcpy(buffer, m_buffer + m_nReadPos, taken);
    m_nReadPos += static_cast<int32_t>(taken);
    m_nBuffered -= static_cast<int32_t>(taken);
    return taken;
}

bool CFileStringFromPtr::ReadString(std::string& line)
{
    // Here the caller's line keeps its old text, unlike at the end of the file, where it is
    // cleared.
    if (!m_pFile)
        return false;
    if (m_nBuffered < kRefillThreshold && !m_bEnd)
    {
        // Computed before Refill, which changes m_nBuffered. With 4000 bytes buffered 16000 are
        // wanted; if only 3000 arrive, the file has ended.
        const auto wanted = static_cast<unsigned>(kBufferSize - m_nBuffered);
        if (Refill() < wanted)
            m_bEnd = true;
    }
    if (m_nBuffered == 0)
    {
        line.clear();
        return false;
    }
    const char* start = m_buffer + m_nReadPos;
    const auto* lineFeed = static_cast<const char*>(std::memchr(start, '\n', static_cast<size_t>(m_nBuffered)));
    // Either the last line has no line end, or the line is longer than what is buffered and comes
    // in pieces.
    if (!lineFeed)
    {
        line.assign(start, static_cast<size_t>(m_nBuffered));
        m_nReadPos += m_nBuffered;
        m_nBuffered = 0;
        return true;
    }
    size_t length = static_cast<size_t>(lineFeed - start);
    const auto consumed = static_cast<int32_t>(length + 1);
    m_nReadPos += consumed;
    m_nBuffered -= consumed;
    if (length > 0 && start[length - 1] == '\r')
        --length;
    line.assign(start, length);
    return true;
}

bool CFileStringFromPtr::WriteString(const std::string& text)
{
    if (!m_pFile)
        return true;
    std::string out;
    out.reserve(2 * text.size() + 2);
    for (const char c : text)
    {
        // The text ends at its first NUL; "a\nb" goes out as the four bytes "a\r\nb".
        if (c == '\0')
            break;
        if (c == '\n')
            out += '\r';
        out += c;
    }
    // Write at the logical position, not behind the read-ahead.
    Flush();
    m_pFile->Write(out.data(), static_cast<unsigned>(out.size()));
    return true;
}

uint64_t CFileStringFromPtr::Seek(int64_t offset, unsigned from)
{
    if (from == CFile::current)
        offset -= m_nBuffered;
    m_nReadPos = 0;
    m_nBuffered = 0;
    // After a seek the file may have more to give, even when it had reached its end.
    m_bEnd = false;
    return m_pFile ? m_pFile->Seek(offset, from) : 0;
}

void CFileStringFromPtr::Flush()
{
    if (m_nBuffered > 0 && m_pFile)
    {
        // This must run before m_nBuffered is cleared below, as that count is the distance to go
        // back.
        m_pFile->Seek(-static_cast<int64_t>(m_nBuffered), CFile::current);
        // The bytes given back are unread again, so the end has not been reached.
        m_bEnd = false;
    }
    m_nReadPos = 0;
    m_nBuffered = 0;
}

unsigned CFileStringFromPtr::Refill()
{
    // Both callers have checked m_pFile before coming here. Moving the unread bytes forward frees
    // the rest of the buffer for one read.
    if (m_nReadPos != 0)
    {
        std::memmove(m_buffer, m_buffer + m_nReadPos, static_cast<size_t>(m_nBuffered));
        m_nReadPos = 0;
    }
    const unsigned read =
        m_pFile->Read(m_buffer + m_nBuffered, static_cast<unsigned>(kBufferSize - m_nBuffered));
    m_nBuffered += static_cast<int32_t>(read);
    return read;
}
