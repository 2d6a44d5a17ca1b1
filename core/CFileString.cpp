/*
 * Keeps the unread bytes of the file in one window of m_buffer, starting at m_nReadPos and
 * m_nBuffered long. FillBuffer and ReadFromFile bring bytes in; TakeBuffered and the line readers
 * hand them out from the front. Writing and closing first go through Flush, which steps the
 * platform position back over the unread bytes. Platform exceptions end here: failed reads count
 * as no bytes, and failed writes set m_bWriteFailed, which stays set until the next Open.
 */
#include "core/CFileString.h"

#include <algorithm>
#include <cstring>

bool CFileString::Open(const std::string& path, unsigned flags, CFileException* pError)
{
    // Bytes read ahead from a previous file must not show up in this one.
    EmptyBuffer();
    m_bWriteFailed = false;
    return CFile::Open(path, flags & ~static_cast<unsigned>(typeText | typeBinary), pError);
}

uint64_t CFileString::Seek(int64_t offset, unsigned from)
{
    // The platform stands m_nBuffered bytes ahead of the caller. With the platform at 20000 and
    // 15000 bytes unread, the caller is at 5000, so a step of 100 becomes -14900 and lands at
    // 5100.
    if (from == current)
        offset -= m_nBuffered;
    EmptyBuffer();
    try
    {
        return CFile::Seek(offset, from);
    }
    catch (const CFileException&)
    {
        return kSeekFailed;
    }
}

unsigned CFileString::Read(void* buffer, unsigned count)
{
    auto* out = static_cast<char*>(buffer);
    unsigned done = TakeBuffered(out, count);
    // If bytes are still missing, the buffer is now empty and the platform stands at the logical
    // position, so a direct read continues in order. A request for 12000 with 3000 buffered reads
    // the other 9000 directly.
    if (count - done > kDirectReadLimit)
        done += ReadFromFile(out + done, count - done);
    // A small remainder comes through the buffer, which also reads ahead for the next call. After
    // a short direct read this makes one more attempt at the file.
    if (done < count)
    {
        FillBuffer();
        done += TakeBuffered(out + done, count - done);
    }
    return done;
}

void CFileString::Write(const void* buffer, unsigned count)
{
    // The write must land at the logical position, not behind the read-ahead.
    Flush();
    try
    {
        CFile::Write(buffer, count);
    }
    catch (const CFileException&)
    {
        m_bWriteFailed = true;
    }
}

void CFileString::WriteAt(uint64_t offset, const void* buffer, unsigned count)
{
    Flush();
    try
    {
        CFile::WriteAt(offset, buffer, count);
    }
    catch (const CFileException&)
    {
        m_bWriteFailed = true;
    }
}

void CFileString::WriteGatheredAt(uint64_t offset, std::span<const std::span<const uint8_t>> pieces)
{
    Flush();
    try
    {
        CFile::WriteGatheredAt(offset, pieces);
    }
    catch (const CFileException&)
    {
        m_bWriteFailed = true;
    }
}

void CFileString::Flush()
{
    if (m_nBuffered > 0)
    {
        try
        {
            // This calls the base Seek on purpose: the override would subtract m_nBuffered a
            // second time.
            CFile::Seek(-static_cast<int64_t>(m_nBuffered), current);
        }
        catch (const CFileException&)
        {
        }
    }
    EmptyBuffer();
}

void CFileString::Close()
{
    Flush();
    try
    {
        CFile::Close();
    }
    catch (const CFileException&)
    {
        m_bWriteFailed = true;
    }
}

uint64_t CFileString::SeekToBegin()
{
    return Seek(0, begin);
}

int64_t CFileString::GetReadPosition()
{
    int64_t position = 0;
    try
    {
        position = static_cast<int64_t>(CFile::GetPosition());
    }
    catch (const CFileException&)
    {
    }
    return position - m_nBuffered;
}

char* CFileString::ReadString(char* buffer, unsigned size)
{
    // Without room for the NUL the buffer is not touched at all.
    if (size == 0)
        return nullptr;
    const char* lineFeed = FindLineFeed();
    if (!lineFeed)
        FillBuffer();
    if (m_nBuffered == 0)
    {
        buffer[0] = '\0';
        return nullptr;
    }
    if (!lineFeed)
        lineFeed = FindLineFeed();
    // Taken only after FillBuffer, which may move the unread bytes to the front of m_buffer.
    const char* start = m_buffer + m_nReadPos;
    // The count includes the LF: in "ab\r\n" it is at offset 3, so 4 bytes are available. With a
    // size of 3 this call returns "ab" and the next one "\r\n".
    const auto available = static_cast<unsigned>(lineFeed ? lineFeed - start + 1 : m_nBuffered);
    const unsigned copied = TakeBuffered(buffer, std::min(size - 1, available));
    buffer[copied] = '\0';
    return buffer;
}

bool CFileString::ReadString(std::string& line)
{
    const char* lineFeed = FindLineFeed();
    if (!lineFeed)
        FillBuffer();
    if (m_nBuffered == 0)
    {
        line.clear();
        return false;
    }
    if (!lineFeed)
        lineFeed = FindLineFeed();
    const char* start = m_buffer + m_nReadPos;
    if (!lineFeed)
    {
        // No line end in reach: hand out what is buffered; a long line comes in pieces.
        line.assign(start, static_cast<size_t>(m_nBuffered));
        m_nReadPos += m_nBuffered;
        m_nBuffered = 0;
        return true;
    }
    size_t length = static_cast<size_t>(lineFeed - start);
    // Consumes the LF as well, while length excludes it: "ab\r\n" gives length 3 and consumes 4
    // bytes, and dropping the CR below leaves "ab".
    const auto consumed = static_cast<int32_t>(length + 1);
    m_nReadPos += consumed;
    m_nBuffered -= consumed;
    // The length check keeps an empty line from reading the byte before start. One CR at most is
    // dropped.
    if (length > 0 && start[length - 1] == '\r')
        --length;
    line.assign(start, length);
    return true;
}

void CFileString::WriteString(const char* text)
{
    if (!text)
        return;
    const size_t length = std::strlen(text);
    std::string out;
    // Reserves for the worst case, a text of nothing but LFs, which doubles in size.
    out.reserve(2 * length + 2);
    // Line by line: a report of thousands of lines is written in one piece.
    const char* const end = text + length;
    for (const char* p = text; p < end;)
    {
        const char* const newline = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        if (!newline)
        {
            // The rest after the last LF is written as it is; no line end is added.
            out.append(p, end);
            break;
        }
        out.append(p, newline).append("\r\n", 2);
        p = newline + 1;
    }
    Write(out.data(), static_cast<unsigned>(out.size()));
}

void CFileString::WriteString(const std::string& text)
{
    // The qualified call stays with this class's version even when a derived class overrides the
    // virtual one. Going through c_str means the text ends at its first NUL.
    if (!text.empty())
        CFileString::WriteString(text.c_str());
}

void CFileString::FillBuffer()
{
    if (m_nBuffered >= kRefillThreshold)
        return;
    // Moves the unread bytes to the front so that all free space lies behind them. With 9000 bytes
    // at position 5000 the two ranges overlap, hence memmove, and up to 11000 bytes can then be
    // read. Pointers into m_buffer taken earlier no longer fit.
    if (m_nReadPos != 0)
    {
        std::memmove(m_buffer, m_buffer + m_nReadPos, static_cast<size_t>(m_nBuffered));
        m_nReadPos = 0;
    }
    m_nBuffered += static_cast<int32_t>(
        ReadFromFile(m_buffer + m_nBuffered, static_cast<unsigned>(kBufferSize - m_nBuffered)));
}

unsigned CFileString::ReadFromFile(char* buffer, unsigned count)
{
    try
    {
        return CFile::Read(buffer, count);
    }
    catch (const CFileException&)
    {
        // Callers cannot tell a read error from the end of the file.
        return 0;
    }
}

unsigned CFileString::TakeBuffered(char* out, unsigned count)
{
    const unsigned taken = std::min(count, static_cast<unsigned>(m_nBuffered));
    if (taken == 0)
        return 0;
    std::memcpy(out, m_buffer + m_nReadPos, taken);
    m_nReadPos += static_cast<int32_t>(taken);
    m_nBuffered -= static_cast<int32_t>(taken);
    return taken;
}

const char* CFileString::FindLineFeed() const
{
    // Searches the unread window only, since consumed bytes remain in m_buffer and could hold an
    // older LF.
    if (m_nBuffered <= 0)
        return nullptr;
    return static_cast<const char*>(
        std::memchr(m_buffer + m_nReadPos, '\n', static_cast<size_t>(m_nBuffered)));
}
