/*
 * Serves reads of an open file from one block held in memory. A window joins a per-thread chain
 * while it lives; the static calls look the file up there and fall back on the CFile when none is
 * found. With a window, Seek records a position, and Read copies from the block, refilling it
 * first if needed.
 */
#include "audio/FileReadWindow.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace
{
thread_local CFileReadWindow* t_pWindow = nullptr;
} // namespace

CFileReadWindow::CFileReadWindow(CFile& file)
    : m_file(file), m_pOuter(t_pWindow)
{
    t_pWindow = this;
}

CFileReadWindow::~CFileReadWindow()
{
    // Windows must end in the reverse of the order they began, on the same thread, or the chain
    // would keep a dead one.
    t_pWindow = m_pOuter;
}

CFileReadWindow* CFileReadWindow::For(const CFile& file)
{
    // Matched by the CFile object's address, innermost first, so a second CFile on the same path
    // is not found.
    for (CFileReadWindow* window = t_pWindow; window; window = window->m_pOuter)
        if (&window->m_file == &file)
            return window;
    return nullptr;
}

uint64_t CFileReadWindow::Seek(CFile& file, int64_t position)
{
    CFileReadWindow* window = For(file);
    if (!window || position < 0)
        return file.Seek(position, CFile::begin);
    window->m_nPosition = static_cast<uint64_t>(position);
    return window->m_nPosition;
}

unsigned CFileReadWindow::Read(CFile& file, void* buffer, unsigned count)
{
    CFileReadWindow* window = For(file);
    return window ? window->ReadHere(buffer, count) : file.Read(buffer, count);
}

uint64_t CFileReadWindow::GetLength(CFile& file)
{
    CFileReadWindow* window = For(file);
    if (!window)
        return file.GetLength();
    if (!window->m_bLengthKnown)
    {
        window->m_nLength = window->m_bEndSeen ? window->m_nStart + window->m_nCount : file.GetLength();
        window->m_bLengthKnown = true;
    }
    return window->m_nLength;
}

// With bytes 0 to 16383 held and no end seen, 8 bytes at 16380 would reach 16388, so the window
// moves to 16380.
bool CFileReadWindow::Covers(uint64_t position, unsigned count) const
{
    if (!m_bFilled || position < m_nStart)
        return false;
    // Past the end of a file whose end the window holds, a read finds nothing, as the file's would.
    return m_bEndSeen || position + count <= m_nStart + m_nCount;
}

bool CFileReadWindow::Fill(uint64_t position)
{
    const ssize_t got = ::pread(m_file.m_hFile, m_bytes.data(), kSize, static_cast<off_t>(position));
    if (got < 0)
        return false;
    m_bFilled = true;
    m_nStart = position;
    m_nCount = static_cast<uint64_t>(got);
    m_bEndSeen = m_nCount < kSize;
    if (m_bEndSeen)
    {
        m_nLength = m_nStart + m_nCount;
        m_bLengthKnown = true;
    }
    return true;
}

unsigned CFileReadWindow::ReadHere(void* buffer, unsigned count)
{
    // A read larger than the window, or one the window cannot take, goes to the file as before.
    if (count > kSize || (!Covers(m_nPosition, count) && !Fill(m_nPosition)))
    {
        // Seeks on the window left the file's own position alone, so it is set here.
        m_file.Seek(static_cast<int64_t>(m_nPosition), CFile::begin);
        const unsigned got = m_file.Read(buffer, count);
        m_nPosition += got;
        return got;
    }
    const uint64_t end = m_nStart + m_nCount;
    // From the end on, the unsigned subtraction could wrap, hence the 0; with 100 bytes held from
    // 0, 8 asked at 96 give 4.
    const auto got = static_cast<unsigned>(m_nPosition >= end ? 0 : std::min<uint64_t>(count, end - m_nPosition));
    if (got > 0)
        std::memcpy(buffer, m_bytes.data() + (m_nPosition - m_nStart), got);
    m_nPosition += got;
    return got;
}
