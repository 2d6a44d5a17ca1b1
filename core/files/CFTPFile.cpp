/*
 * Opens, reads, positions and closes a file that may live on an FTP server. Open fetches a remote
 * file into a temporary copy and holds the connection, and closing sends the copy back if it was
 * opened for writing. All reading passes through a buffer in front of the base class: m_nAheadPos
 * is the next unread byte, m_nAheadCount the number of unread bytes, and m_bAheadEnd records that
 * the base gave less than asked. The base position therefore runs ahead of the logical one, which
 * Seek, Flush and GetReadPosition make up for.
 */
#include "core/files/CFTPFile.h"

#include "core/files/CFtpConnection.h"
#include "core/files/CFtpSocketClient.h"
#include "platform/CFileFind.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

CFTPFile::CFTPFile() = default;

CFTPFile::~CFTPFile()
{
    // A remote file still open is neither sent nor its copy removed: only Close commits it.
    ReleaseConnection();
}

bool CFTPFile::Open(const std::string& path, unsigned flags, CFileException* pError)
{
    m_strPath = NormalizeSlashes(path);
    m_nOpenFlags = flags;
    m_bRemoteFile = IsRemotePath(m_strPath);
    ResetReadAhead();
    if (!m_bRemoteFile)
        return CFileString::Open(m_strPath, flags, pError);

    if (!Connect(m_strPath, m_strRemotePath))
        return FailRemoteOpen(pError);
    const bool bCreating = (flags & modeCreate) != 0;
    m_strTempPath = MakeDownloadPath();
    // With modeCreate a failed fetch is no error, since the file need not exist on the server yet;
    // the local copy then starts it.
    if (!m_pConnection->GetFile(m_strRemotePath, m_strTempPath) && !bCreating)
    {
        // The connection is questioned before it is given up, because both answers come from it.
        m_bLogonRefused = m_pConnection->IsLogonRefused();
        if (m_pConnection->IsConnectionError())
            DropConnection();
        ReleaseConnection();
        ::unlink(m_strTempPath.c_str());
        m_strTempPath.clear();
        return FailRemoteOpen(pError);
    }
    // The connection stays held until Close, which sends the copy back.
    return CFileString::Open(m_strTempPath, flags, pError);
}

// The error record is touched only for a refused logon; after other failures it keeps what the
// caller put there.
bool CFTPFile::FailRemoteOpen(CFileException* pError) const
{
    if (pError && m_bLogonRefused)
        *pError = CFileException(CFileException::accessDenied, 0, MaskCredentials(m_strPath));
    return false;
}

void CFTPFile::Close()
{
    CloseWithResult();
}

// The base closes first, so that the copy is complete before it is sent. The copy is deleted even
// when sending failed, so after false the data exists only with the caller. A second call finds
// m_bRemoteFile cleared and returns true.
bool CFTPFile::CloseWithResult()
{
    CFileString::Close();
    ResetReadAhead();
    bool bSent = true;
    // The access mode sits in the low two bits; flags such as modeCreate have to be masked off
    // before comparing.
    const unsigned access = m_nOpenFlags & 3;
    const bool bWritten = m_bRemoteFile && (access == modeWrite || access == modeReadWrite);
    if (m_bRemoteFile && m_pConnection)
    {
        if (bWritten)
            bSent = m_pConnection->PutFile(m_strTempPath, m_strRemotePath);
        DeleteFile(m_strTempPath);
        ReleaseConnection();
    }
    else if (bWritten)
        bSent = false; // the connection was given up in between: nothing reached the server
    m_strTempPath.clear();
    m_bRemoteFile = false;
    m_strPath.clear();
    return bSent;
}

void CFTPFile::ResetReadAhead()
{
    m_nAheadCount = 0;
    m_nAheadPos = 0;
    m_bAheadEnd = false;
}

// The wanted count only decides whether to read at all; a refill then asks for as much as fits.
// With position 60000 and 500 unread, 1524 bytes move to the front, the position becomes 1024 and
// the room is 65535 - 1524 = 64011.
void CFTPFile::RefillReadAhead(unsigned wanted)
{
    if (static_cast<unsigned>(m_nAheadCount) >= wanted)
        return;
    if (m_readAhead.empty())
        m_readAhead.resize(kReadAheadSize);
    char* data = m_readAhead.data();
    if (m_nAheadCount > 0 && m_nAheadPos > static_cast<int32_t>(kSmallRead))
    {
        // Keep the last kSmallRead bytes handed out in front of the unread ones.
        std::memmove(data, data + m_nAheadPos - kSmallRead, kSmallRead + m_nAheadCount);
        m_nAheadPos = kSmallRead;
    }
    else if (m_nAheadCount == 0)
        m_nAheadPos = 0;
    if (m_bAheadEnd)
        return;
    const unsigned room = static_cast<unsigned>(kReadAheadSize - 1 - (m_nAheadPos + m_nAheadCount));
    const unsigned got = CFileString::Read(data + m_nAheadPos + m_nAheadCount, room);
    m_nAheadCount += static_cast<int32_t>(got);
    if (got < room)
        m_bAheadEnd = true;
}

// Position and count change by the same amount in opposite directions, so their sum, the end of
// the buffered data, stays fixed until the next refill.
unsigned CFTPFile::TakeReadAhead(char* out, unsigned count)
{
    const unsigned taken = std::min(count, static_cast<unsigned>(m_nAheadCount));
    if (taken > 0 && out)
        std::memcpy(out, m_readAhead.data() + m_nAheadPos, taken);
    m_nAheadPos += static_cast<int32_t>(taken);
    m_nAheadCount -= static_cast<int32_t>(taken);
    return taken;
}

unsigned CFTPFile::Read(void* buffer, unsigned count)
{
    if (!buffer)
    {
        RefillReadAhead(count);
        return 0;
    }
    if (m_nAheadCount == 0 && m_bAheadEnd)
        return 0;
    // Requests of kSmallRead bytes or more skip the refill: with 300 bytes buffered, a request for
    // 5000 takes those 300 and reads 4700 directly into the caller's memory.
    if (static_cast<unsigned>(m_nAheadCount) < count && count < kSmallRead)
        RefillReadAhead(count);
    auto* out = static_cast<char*>(buffer);
    unsigned done = TakeReadAhead(out, count);
    if (done < count && !m_bAheadEnd)
    {
        // Large requests go straight to the file behind what was buffered.
        const unsigned got = CFileString::Read(out + done, count - done);
        if (got < count - done)
            m_bAheadEnd = true;
        done += got;
        m_nAheadCount = 0;
        m_nAheadPos = 0;
    }
    return done;
}

const char* CFTPFile::FindLineFeed() const
{
    if (m_nAheadCount <= 0)
        return nullptr;
    return static_cast<const char*>(
        std::memchr(m_readAhead.data() + m_nAheadPos, '\n', static_cast<size_t>(m_nAheadCount)));
}

bool CFTPFile::ReadString(std::string& line)
{
    if (m_nAheadCount == 0 && m_bAheadEnd)
        return false;
    if (m_nAheadCount < static_cast<int32_t>(kSmallRead))
        RefillReadAhead(kSmallRead);
    if (m_nAheadCount == 0)
        return false;
    const char* start = m_readAhead.data() + m_nAheadPos;
    const char* lineFeed = FindLineFeed();
    // Without a line feed everything buffered becomes the line, which is how a last line with no
    // line end is delivered. For "ab", CR, LF, CR, "cd" the length starts at 3 and is trimmed to
    // 2, while 5 bytes are consumed.
    size_t length = lineFeed ? static_cast<size_t>(lineFeed - start) : static_cast<size_t>(m_nAheadCount);
    size_t consumed = length;
    if (lineFeed)
    {
        ++consumed;
        // Lines ended LF CR give the CR to the line end, not to the next line.
        if (consumed < static_cast<size_t>(m_nAheadCount) && start[consumed] == '\r')
            ++consumed;
    }
    while (length > 0 && start[length - 1] == '\r')
        --length;
    line.assign(start, length);
    TakeReadAhead(nullptr, static_cast<unsigned>(consumed));
    return true;
}

// Unlike the other overload this one keeps the line feed and a CR before it. At most size - 1
// bytes are copied, and the rest of a longer line waits for the next call.
char* CFTPFile::ReadString(char* buffer, unsigned size)
{
    if (size == 0)
        return nullptr;
    if (m_nAheadCount < static_cast<int32_t>(kSmallRead))
        RefillReadAhead(kSmallRead);
    if (m_nAheadCount == 0)
    {
        buffer[0] = '\0';
        return nullptr;
    }
    const char* start = m_readAhead.data() + m_nAheadPos;
    const char* lineFeed = FindLineFeed();
    const auto available = static_cast<unsigned>(lineFeed ? lineFeed - start + 1 : m_nAheadCount);
    const unsigned copied = TakeReadAhead(buffer, std::min(size - 1, available));
    buffer[copied] = '\0';
    return buffer;
}

int64_t CFTPFile::GetReadPosition()
{
    // What the base has handed to this class, less what this class still holds.
    return CFileString::GetReadPosition() - m_nAheadCount;
}

uint64_t CFTPFile::Seek(int64_t offset, unsigned from)
{
    // A relative move has to be made absolute while the unread count is still known. With the base
    // at 65535 and 60000 bytes unread the logical position is 5535, so moving by 100 goes to 5635.
    if (from == current)
    {
        offset += GetReadPosition();
        from = begin;
    }
    ResetReadAhead();
    return CFileString::Seek(offset, from);
}

// The position comes back cut to 32 bits; from 4 GB on only Seek returns it whole.
uint32_t CFTPFile::SeekBuffered(int32_t offset, unsigned origin)
{
    return static_cast<uint32_t>(Seek(offset, origin));
}

uint64_t CFTPFile::SeekToBegin()
{
    return SeekBuffered(0, begin);
}

uint32_t CFTPFile::SeekToEnd()
{
    return SeekBuffered(0, end);
}

void CFTPFile::Flush()
{
    // Moving by 0 is not idle: it drops the buffer and takes the base back to the logical
    // position.
    if (m_nAheadCount > 0)
        Seek(0, current);
    // A write may lengthen the file, so an end seen earlier no longer holds.
    m_bAheadEnd = false;
    CFileString::Flush();
}
