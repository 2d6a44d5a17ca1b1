#include "core/CBufferedLog.h"

#include "core/TickCount.h"
#include "platform/FileShare.h"
#include "platform/PathMap.h"

#include <fmt/printf.h>

namespace
{
// The byte whose lock a writer holds while it appends a piece: two workstations writing one file
// never interleave inside a piece.
constexpr uint64_t kAppendLock = uint64_t{1} << 61;
} // namespace

CBufferedLog::CBufferedLog() : CBufferedLog(&GetTickCount64Ms, &CTime::GetCurrentTime) {}

CBufferedLog::CBufferedLog(TickSource tick, Clock clock) : m_tick(std::move(tick)), m_clock(std::move(clock)) {}

std::string CBufferedLog::EventFileName(const CTime& day) const
{
    int deckIndex = -1;
    CTime started;
    if (!m_pOwner || !m_pOwner->GetDeckInfo(deckIndex, started))
        deckIndex = -1;
    const std::string playlist = m_pOwner ? m_pOwner->GetPlaylistName() : std::string();
    return fmt::sprintf("%s%d_%d_%d_%d_", m_strLogFolder, deckIndex + 1, day.GetYear(), day.GetMonth(),
                        day.GetDay()) +
           (playlist.empty() ? "Playlist_ply" : playlist) + ".LOG";
}

void CBufferedLog::WriteEvent(const std::string& text, int lineNumber)
{
    // Without a log folder the file would land in whatever folder the program runs in.
    if (!m_bEnabled || m_strLogFolder.empty())
        return;
    const CTime now = m_clock();
    int64_t elapsed = 0;
    int deckIndex = 0;
    CTime started;
    if (m_pOwner && m_pOwner->GetDeckInfo(deckIndex, started))
        elapsed = std::max<int64_t>(now - started, 0);
    const std::string line =
        fmt::sprintf("%d-%02d:%02d:%02d-%2d:%02d:%02d:%02d %d ms ", lineNumber + 1, now.GetHour(), now.GetMinute(),
                     now.GetSecond(), elapsed / 86400, elapsed / 3600 % 24, elapsed / 60 % 60, elapsed % 60,
                     m_tick()) +
        text + "\r\n";

    m_strFileName = EventFileName(now);
    if (!m_pending && m_active && (m_active->fileName != m_strFileName || m_active->bytes.size() > kHandOverFill))
        HandOver();
    WriteLine(line);
}

void CBufferedLog::WriteLine(const std::string& text)
{
    if (!m_bEnabled)
        return;
    if (m_active && m_active->bytes.size() > kHandOverFill && m_pending)
        WritePending(); // rather than let the hand-over below replace the piece unwritten
    if (!m_pending || (m_active && m_active->bytes.size() > kHandOverFill))
        HandOver();
    if (!m_active)
    {
        m_active = Piece{m_strFileName, {}};
        m_active->bytes.reserve(kBufferSize);
    }
    m_active->bytes += text;
    m_nLastAppend = m_tick();
}

void CBufferedLog::Flush()
{
    if (!m_bEnabled)
        return;
    if (!m_pending && m_active && m_tick() - m_nLastAppend > kIdleHandOverMs)
        HandOver();
    WritePending();
}

void CBufferedLog::Close()
{
    if (!m_bEnabled)
        return;
    WritePending();
    if (m_pending)
        return; // both stay for the next flush
    HandOver();
    WritePending();
}

void CBufferedLog::HandOver()
{
    // A pending piece still there is lost; callers write it first where they can.
    m_pending = std::move(m_active);
    m_active.reset();
    m_nFailedWrites = 0;
}

void CBufferedLog::WritePending()
{
    if (!m_pending)
        return;
    if (Append(*m_pending) || ++m_nFailedWrites >= kMaxFailedWrites)
    {
        m_pending.reset();
        m_nFailedWrites = 0;
    }
}

bool CBufferedLog::Append(const Piece& piece)
{
    // A log deleted or moved away while held open would take the lines where nobody finds them.
    if (m_file.IsOpen() && (m_strOpenName != piece.fileName || !PathNamesOpenFile(m_strOpenPath, m_file.m_hFile)))
        m_file.Abort();
    if (!m_file.IsOpen())
    {
        if (!m_file.Open(piece.fileName, CFile::modeWrite | CFile::modeCreate | CFile::modeNoTruncate |
                                             CFile::shareDenyNone))
            return false;
        m_strOpenName = piece.fileName;
        m_strOpenPath = ResolvePath(piece.fileName);
    }
    if (LockFileRegionWaiting(m_file.m_hFile, kAppendLock, 1, std::chrono::milliseconds(kBusyLimitMs)) != 0)
        return false;
    bool bWritten = true;
    try
    {
        m_file.SeekToEnd();
        m_file.Write(piece.bytes.data(), static_cast<unsigned>(piece.bytes.size()));
    }
    catch (const CFileException&)
    {
        bWritten = false;
    }
    UnlockFileRegion(m_file.m_hFile, kAppendLock, 1);
    if (!bWritten)
        m_file.Abort(); // opened again for the next try
    return bWritten;
}
